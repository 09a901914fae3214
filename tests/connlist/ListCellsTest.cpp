// What the list shows of each record: every column code's cell text, the totals in
// the status bar panels, and the read's abort.
#include "ListFixture.h"

#include "connlist/ColumnCodes.h"
#include "connlist/ConnectionCells.h"
#include "connlist/ConnectionListQuery.h"
#include "connlist/ConnectionListReader.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

using namespace vantrel;
using namespace vantrel::app::connlist;

namespace {

// Counts the calls of a read; `onPause` runs in the n-th pause.
struct RecordingEvents : ReadEvents {
    // Minus one stays in place until `started` is called, so a read that never announced its count
    // differs from one that announced an empty list.
    int startedWith = -1;
    int lastProgress = 0;
    int pauses = 0;
    int notices = 0;
    // The default does nothing but must exist, because calling an empty std::function throws and
    // `pause` calls it without checking.
    std::function<void(int)> onPause = [](int) {};
    void started(int count) override { startedWith = count; }
    void progress(int rows) override { lastProgress = rows; }
    // The counter goes up before the call, so a handler sees 1 in the first pause, which lets a
    // test act in a chosen one.
    void pause() override { onPause(++pauses); }
    void euroNotice() override { ++notices; }
};

// Fixes country, currency sign and decimals, so the expected texts do not hang on the defaults of
// the settings. Tests that need another country or format copy the result and change the copy.
CellOptions germanOptions()
{
    CellOptions o;
    o.values.bLand = 0;
    o.values.sWaehrung = QStringLiteral("€");
    o.values.iCurrencyDecimals = 2;
    return o;
}

// Three rows of every kind: a full connection of 2006, a sparse one of 2007, a base fee.
ReadResult readThreeRows(ListFixture& f)
{
    // The amounts are chosen to add up: 0.50 for the telephone and 0.66 for the provider make the
    // fee of 1.16, and 2,048,000 bytes in all less twice 1,000,000 leave 48,000 for the lost-data
    // column.
    ListFixture::Row full;
    full.beginn = QDateTime(QDate(2006, 3, 6), QTime(10, 0, 0));
    full.seconds = 3723;
    // The wording is stored with the row and shown as it stands; the next row has a duration but
    // no wording, and its DUR cell stays empty.
    full.dauerStr = QStringLiteral("1 Stunde, 2 Minuten, 3 Sekunden");
    full.einheiten = 5;
    full.gebuehren = QStringLiteral("1.16");
    full.telefon = QStringLiteral("0.50");
    full.provider = QStringLiteral("0.66");
    full.kategorien = QStringLiteral("Arbeit");
    full.kommentar = QStringLiteral("Zeile 1\r\nZeile 2");
    full.ip = QStringLiteral("10.1.2.3");
    full.gesamt = 2048000;
    full.gesendet = 1000000;
    full.empfangen = 1000000;
    full.marked = 1;
    f.add(full);

    ListFixture::Row sparse;
    // One minute before midnight plus 61 seconds ends at 00:00:01 on the next day, so the END cell
    // has to cope with the change of date.
    sparse.beginn = QDateTime(QDate(2007, 1, 2), QTime(23, 59, 0));
    sparse.seconds = 61;
    sparse.gebuehren = QStringLiteral("1.19");
    sparse.provider = QStringLiteral("1.00");
    // Without a destination the cell reads "(Unbekannt)", which is not the same as the text of a
    // base fee.
    sparse.verbindung.reset();
    f.add(sparse);

    ListFixture::Row fee;
    fee.beginn = QDateTime(QDate(2007, 2, 1), QTime(0, 0, 0));
    fee.gebuehren = QStringLiteral("4.95");
    f.add(fee);

    // The flag starts out set to show that the read clears it; otherwise the callers would not get
    // a complete list. The ORDER BY fixes the indexes they use: 0 full, 1 sparse, 2 base fee.
    bool abort = true;
    RecordingEvents events;
    return readConnectionList({f.folder, f.key}, QStringLiteral("SELECT * FROM Verbindungen ORDER BY Beginn"), {}, true,
                              abort, events);
}

} // namespace

TEST(ConnectionListCells, EveryColumnCodeOfEveryKindOfRow)
{
    ListFixture f;
    const ReadResult r = readThreeRows(f);
    ASSERT_EQ(r.outcome, ReadOutcome::Complete);
    // The rows are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(r.rows.size(), 3u);
    const CellOptions o = germanOptions();

    struct Case {
        const char* code;
        const char* full;
        const char* sparse;
        const char* baseFee;
    };
    // CTR is the fee times 1.95583: 1.16 gives 2.2688, shown as 2,27. CTN takes off the tax of the
    // row's year: 1.16 / 1.16 and 1.19 / 1.19 are both 1,00, and 4.95 / 1.19 is 4,16. UNU, CTU and
    // DTU are running totals down the list, so the sparse row repeats 5 units and 2.048.000 bytes,
    // while the fees grow from 1,16 to 2,35 to 7,30. A base fee adds to the fees but shows no
    // running units or bytes. An unknown code gives an empty cell.
    const Case cases[] = {
        {"DAT", "Mo, 06.03.2006", "Di, 02.01.2007", "Do, 01.02.2007"},
        {"BEG", "10:00:00", "23:59:00", ""},
        {"END", "11:02:03", "00:00:01", ""},
        {"DUR", "1 Stunde, 2 Minuten, 3 Sekunden", "", ""},
        {"UNT", "5", "", ""},
        {"UNU", "5", "5", ""},
        {"EUR", "1,16 €", "1,19 €", "4,95 €"},
        {"CTR", "2,27 DM", "2,33 DM", "9,68 DM"},
        {"CTN", "1,00 €", "1,00 €", "4,16 €"},
        {"CTU", "1,16 €", "2,35 €", "7,30 €"},
        {"ISP", "Testtarif", "Testtarif", "Testtarif"},
        {"DST", "Büro", "(Unbekannt)", "(Monatsgrundgebühr)"},
        {"DTC", "2.048.000 Bytes", "", ""},
        {"DTS", "1.000.000 Bytes", "", ""},
        {"DTR", "1.000.000 Bytes", "", ""},
        {"DTD", "48.000 Bytes", "", ""},
        {"DTU", "2.048.000 Bytes", "2.048.000 Bytes", ""},
        {"IPA", "10.1.2.3", "", ""},
        {"CAT", "Arbeit", "", ""},
        {"COM", "Zeile 1  Zeile 2", "", ""},
        {"SEC", "3723", "61", ""},
        {"XYZ", "", "", ""},
    };
    for (const Case& c : cases) {
        const QString code = QString::fromLatin1(c.code);
        EXPECT_EQ(cellText(r.rows[0], code, o), QString::fromUtf8(c.full)) << c.code;
        EXPECT_EQ(cellText(r.rows[1], code, o), QString::fromUtf8(c.sparse)) << c.code;
        EXPECT_EQ(cellText(r.rows[2], code, o), QString::fromUtf8(c.baseFee)) << c.code;
    }

    // Short durations, MB and the per-row values.
    CellOptions shortMb = o;
    shortMb.dauerKurz = true;
    // A megabyte is 1,048,576 bytes here: 2,048,000 / 1,048,576 = 1.953, shown as 1,95.
    shortMb.datenInMB = true;
    EXPECT_EQ(cellText(r.rows[0], "DUR", shortMb), "01:02:03");
    EXPECT_EQ(cellText(r.rows[0], "DTC", shortMb), "1,95 MB");
    EXPECT_EQ(cellText(r.rows[0], "DTD", shortMb), "48.000 Bytes");   // always bytes
    EXPECT_EQ(infoTip(r.rows[0]), "Kategorien: Arbeit\r\n\r\nZeile 1\r\nZeile 2");
    EXPECT_EQ(infoTip(r.rows[1]), "");
    EXPECT_EQ(infoTip(r.rows[2]), "");
    // A category text that is present but empty still brings its caption, whereas one without a
    // value leaves the caption out, as the next check shows.
    EXPECT_EQ(infoTipText(QString(), std::nullopt), "Kategorien: ");
    EXPECT_EQ(infoTipText(std::nullopt, QStringLiteral("nur Kommentar")), "nur Kommentar");
    EXPECT_EQ(r.rows[0].smallImage, 9);   // marked
    EXPECT_EQ(r.rows[1].smallImage, 1);
    EXPECT_EQ(r.rows[2].smallImage, 6);
    EXPECT_EQ(r.rows[2].largeImage, 5);
    EXPECT_EQ(r.rows[2].einheitenListe, 0);
    EXPECT_EQ(r.rows[2].dauer, 0);

    // Austria: the net fee by 1.2 whatever the year.
    CellOptions at = o;
    // 1.16 / 1.2 = 0.96667, which is 0.9667 at four decimals. The factor from the options counts
    // here, not the 1.16 that the year 2006 gives in Germany.
    at.values.bLand = 1;
    at.mwStFaktor = 1.2f;
    EXPECT_EQ(netFee(r.rows[0], at), *Currency::parse("0.9667"));
}

// Comments as the properties panel stores them (LF) or imported (CR alone) are one
// line; the lost-data column needs all three data fields.
TEST(ConnectionListCells, LineBreaksOfCommentsAndDataFieldsWithoutValue)
{
    const CellOptions o = germanOptions();
    // Each break becomes two blanks, and CR LF counts as one break. In the last case two LFs give
    // four blanks between the letters and the closing CR LF leaves two at the end.
    const struct {
        const char* comment;
        const char* cell;
    } comments[] = {
        {"Zeile eins\nZeile zwei", "Zeile eins  Zeile zwei"},
        {"Zeile eins\r\nZeile zwei", "Zeile eins  Zeile zwei"},
        {"Zeile eins\rZeile zwei", "Zeile eins  Zeile zwei"},
        {"a\n\nb\r\n", "a    b  "},
    };
    for (const auto& c : comments) {
        ConnectionRow row;
        row.kommentar = QString::fromLatin1(c.comment);
        EXPECT_EQ(cellText(row, "COM", o), QString::fromLatin1(c.cell)) << c.comment;
        EXPECT_EQ(infoTip(row), QString::fromLatin1(c.comment));   // the tip keeps the break
    }

    // Byte counts are held as Currency in a row, so the plain numbers of the table are wrapped
    // here.
    const auto bytes = [](qint64 n) { return std::optional<Currency>(Currency::fromDouble(double(n))); };
    // 1099 - 500 - 500 = 99. When nothing was lost the cell is empty rather than "0 Bytes", so it
    // looks the same as a missing field.
    const struct {
        std::optional<Currency> total, sent, received;
        const char* dtd;
    } data[] = {
        {bytes(1099), bytes(500), bytes(500), "99 Bytes"},
        {bytes(1099), std::nullopt, bytes(500), ""},
        {std::nullopt, bytes(500), bytes(500), ""},
        {bytes(1099), bytes(500), std::nullopt, ""},
        {bytes(1000), bytes(500), bytes(500), ""},
    };
    for (const auto& d : data) {
        ConnectionRow row;
        row.datenGesamt = d.total;
        row.datenGesendet = d.sent;
        row.datenEmpfangen = d.received;
        EXPECT_EQ(cellText(row, "DTD", o), QString::fromLatin1(d.dtd))
            << d.total.has_value() << d.sent.has_value() << d.received.has_value();
    }
}

TEST(ConnectionListCells, StatusPanelsOfTheWholeList)
{
    ListFixture f;
    const ReadResult r = readThreeRows(f);
    const CellOptions o = germanOptions();
    EXPECT_EQ(r.totals.count, 3);
    // The base fee counts as a provider fee: 0.66 + 1.00 + 4.95 = 6.61. The two parts need not
    // reach the total, because the sparse row has a fee of 1.19 but only 1.00 of it assigned.
    EXPECT_EQ(feeTotalText(r.totals, o.values), "7,30 €  (Telefon: 0,50 € · Provider: 6,61 €)");
    const StatusPanels p = statusPanels(r.totals, o.values);
    // 3723 + 61 = 3784 seconds are 1 hour, 3 minutes and 4 seconds; the seconds are dropped once
    // there are hours. The base fee counts as one of the three connections.
    EXPECT_EQ(p, (StatusPanels{"3 Verbindungen", "1 Stunde, 3 Minuten", "7,30 €", "1,95 MB Daten", "2.048.000 Bytes",
                               "5 Tarifeinheiten"}));

    // One row takes the singular forms. A fee of zero is still written out, but data of zero
    // leaves both data panels empty.
    ListTotals one;
    one.count = 1;
    one.units = 1;
    one.duration = 59;
    EXPECT_EQ(statusPanels(one, o.values), (StatusPanels{"1 Verbindung", "59 Sekunden", "0,00 €", "", "", "1 Tarifeinheit"}));
    // With no rows even the fee panel is empty, unlike the list of one above.
    EXPECT_EQ(statusPanels(ListTotals(), o.values), (StatusPanels{"Keine Verbindungen vorhanden", "", "", "", "", ""}));
    ListTotals many;
    many.count = 1234;
    EXPECT_EQ(statusPanels(many, o.values).panel1, "1.234 Verbindungen");
}

TEST(ConnectionListCells, DurationsAndDataTexts)
{
    // Seconds appear only below one hour: 3661 loses its last second. Two blanks stand before the
    // seconds and one before the minutes, and large hour counts are grouped.
    const std::pair<int, const char*> words[] = {
        {0, ""}, {1, "1 Sekunde"}, {59, "59 Sekunden"}, {60, "1 Minute"}, {61, "1 Minute,  1 Sekunde"},
        {3600, "1 Stunde"}, {3661, "1 Stunde, 1 Minute"}, {7322, "2 Stunden, 2 Minuten"},
        {3600 * 1500, "1.500 Stunden"},
    };
    for (const auto& [s, text] : words)
        EXPECT_EQ(durationInWords(s), QString::fromUtf8(text)) << s;
    EXPECT_EQ(shortDuration(3723), "01:02:03");
    // The hours are not wrapped into days and may take more than two digits: 360000 / 3600 = 100.
    EXPECT_EQ(shortDuration(360000), "100:00:00");
    EXPECT_EQ(dataText(Currency(), false, 0), " Bytes");   // "#,###" gives no digits for 0
    // A row that no read has filled shows a single blank for the running data, not the empty cell
    // of a base fee.
    ConnectionRow fresh;
    EXPECT_EQ(cellText(fresh, "DTU", germanOptions()), " ");
}

TEST(ConnectionListCells, ColumnCodeLists)
{
    // The codes come back in the order of the list, after those unknown, repeated or not valid in
    // the country are taken out.
    const struct {
        const char* list;
        int bLand;
        QStringList codes;
    } cases[] = {
        {kDefaultColumnList, 0, {"DAT", "BEG", "END", "DUR", "UNT", "EUR", "ISP", "DST", "DTC", "CAT"}},
        {"-DAT-BEG-EN", 0, {"DAT", "BEG"}},        // a cut-off group is ignored
        {"", 0, {}},
        {"-DAT-CTR-EUR", 2, {"DAT", "EUR"}},       // no old currency in Switzerland
        {"-DAT-CTR-EUR", 0, {"DAT", "CTR", "EUR"}},
        {"xDURyXXX-SEC-DUR", 0, {"DUR", "SEC"}},   // the dash is not looked at; unknown and repeated codes skipped
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseColumnCodeList(QString::fromLatin1(c.list), c.bLand), c.codes) << c.list;
    EXPECT_EQ(columnHeader(*columnDef("EUR"), 2), "Gebühren");
    EXPECT_EQ(columnHeader(*columnDef("CTR"), 1), "Gebühren in öS");
    // The key takes no country, so the stored width is the same whichever old currency the header
    // names.
    EXPECT_EQ(columnWidthKey(*columnDef("CTR")), "ConnectionListColumnWidth_GebührenAlteWährung");
}

TEST(ConnectionListReading, AbortStopsAtTheNextPauseAndKeepsTheRowsRead)
{
    ListFixture f;
    {
        // The block closes this connection before the reads begin.
        auto d = f.connections();
        d.beginTrans();
        for (int i = 0; i < 250; ++i)
            d.execute(QStringLiteral("INSERT INTO Verbindungen (Beginn, Ende, Dauer, Gebühren) VALUES (?, ?, 10, 0.01)"),
                      {OleDate::fromDateTime(QDateTime(QDate(2026, 1, 1), QTime(0, 0)).addSecs(60 * i)),
                       OleDate::fromDateTime(QDateTime(QDate(2026, 1, 1), QTime(0, 0)).addSecs(60 * i + 10))});
        d.commitTrans();
    }
    const QString sql = QStringLiteral("SELECT * FROM Verbindungen ORDER BY Beginn");
    // A pause comes at every hundredth row, before that row is kept: stopping in the first leaves
    // 99 rows, in the second 199. The totals cover just those rows, so 99 rows of 10 seconds give
    // 990.
    for (const int abortIn : {1, 2}) {
        bool abort = true;   // a read starts afresh whatever the flag says
        RecordingEvents events;
        events.onPause = [&](int n) {
            if (n == abortIn)
                abort = true;
        };
        const ReadResult r = readConnectionList({f.folder, f.key}, sql, {}, false, abort, events);
        EXPECT_EQ(events.startedWith, 250);
        EXPECT_EQ(r.outcome, ReadOutcome::Aborted);
        EXPECT_EQ(int(r.rows.size()), 100 * abortIn - 1);
        EXPECT_EQ(r.totals.count, 100 * abortIn - 1);
        EXPECT_EQ(r.totals.duration, 10 * (100 * abortIn - 1));
        EXPECT_TRUE(abort);   // stays set: the sort sees the list is incomplete
    }
    bool abort = false;
    RecordingEvents events;
    // The file is not held across the pauses: the counter stores a connection in one without waiting.
    auto writer = f.connections();
    // Each pause stores a row on a day of its own in March. A writer kept waiting for the read
    // would run past the limit of one second.
    events.onPause = [&](int n) {
        QElapsedTimer t;
        t.start();
        const QDateTime at(QDate(2026, 3, n), QTime(0, 0));
        writer.execute(QStringLiteral("INSERT INTO Verbindungen (Beginn, Ende, Dauer) VALUES (?, ?, 60)"),
                       {OleDate::fromDateTime(at), OleDate::fromDateTime(at.addSecs(60))});
        EXPECT_LT(t.elapsed(), 1000);
    };
    const ReadResult full = readConnectionList({f.folder, f.key}, sql, {}, false, abort, events);
    EXPECT_EQ(full.outcome, ReadOutcome::Complete);
    // The rows stored in the pauses are not in the result: it holds the 250 that were there at the
    // start. With 250 rows the pauses fall at 100 and 200, hence two.
    EXPECT_EQ(full.rows.size(), 250u);
    EXPECT_EQ(events.pauses, 2);
    EXPECT_EQ(events.lastProgress, 250);
}

TEST(ConnectionListReading, VersionNoticeMissingAndDamagedDatabases)
{
    ListFixture f;
    const QString sql = QString::fromLatin1(kBaseQuery);
    // Every call gets its own flag and counter, so the notices of one read do not add to those of
    // the next.
    const auto read = [&](const ListSource& source, bool euroCheck, int* notices) {
        bool abort = false;
        RecordingEvents events;
        ReadResult r = readConnectionList(source, sql, {}, euroCheck, abort, events);
        *notices = events.notices;
        return r;
    };
    int notices = 0;
    // A fresh database is in Euro: no notice. Version 6.00.01 and a missing version give one.
    EXPECT_EQ(read({f.folder, f.key}, true, &notices).outcome, ReadOutcome::Complete);
    EXPECT_EQ(notices, 0);
    f.connections().setProperty("VNVersion", QStringLiteral("6.00.01"));
    read({f.folder, f.key}, true, &notices);
    EXPECT_EQ(notices, 1);
    read({f.folder, f.key}, false, &notices);   // Switzerland
    EXPECT_EQ(notices, 0);

    // A missing file and a wrong key are both reported in the result instead of being thrown; for
    // the key the error number comes along.
    const ReadResult missing = read({f.folder + QStringLiteral("nirgends/"), f.key}, true, &notices);
    EXPECT_EQ(missing.outcome, ReadOutcome::Missing);
    const ReadResult wrongKey = read({f.folder, QByteArrayLiteral("falsch-falsch-falsch-falsch-1234")}, true, &notices);
    EXPECT_EQ(wrongKey.outcome, ReadOutcome::Failed);
    EXPECT_EQ(wrongKey.errorNumber, 3031);

    // Shared and read-only: the counter can store a connection while the list reads.
    bool abort = false;
    RecordingEvents events;
    events.onPause = [](int) {};
    auto writer = f.connections();
    const ReadResult r = readConnectionList({f.folder, f.key}, sql, {}, false, abort, events);
    EXPECT_EQ(r.outcome, ReadOutcome::Complete);
    // The writer was open during the whole read and stores right after it, which would fail if the
    // read had kept the file locked.
    writer.execute(QStringLiteral("INSERT INTO Verbindungen (Beginn, Ende, Dauer) VALUES (#01/02/2026#, #01/02/2026 00:01:00#, 60)"));
}
