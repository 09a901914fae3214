// A long connection history in the real programs on a private X server: the
// counter with the scripted Remote Access backend starts the management program,
// whose connection list reads 100,000 rows (VANTREL_LONG_LIST_ROWS sets another
// number). Read through the accessibility bus as a screen reader reads it: the
// first screen of rows is there while the read still runs ("Abbrechen" usable),
// and the totals once it has ended. The process's own resident memory after ten
// re-reads is printed ("vnapp_rss_MB=…", which the list benchmark reads) and bounded.
#include "ManagementRoad.h"

#include "db/Database.h"
#include "settings/SettingsStore.h"
#include "types/Currency.h"
#include "types/OleDate.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdio>

using namespace vantrel;
using vantrel::ipc::MessageLinker;
using vantrel::test::AtBatch;
using vantrel::test::AtNode;
using vantrel::test::CounterProcess;

namespace {

// The list's first screen, as the read hands it on before its end.
constexpr int kFirstScreen = 100;
constexpr const char* kReread = "BUDGETS_UND_VERBINDUNGEN_AKTUALISIEREN";

int rowsWanted()
{
    const int n = qEnvironmentVariableIntValue("VANTREL_LONG_LIST_ROWS");
    return n > 0 ? n : 100000;
}

// A value of /proc/<pid>/status in MB ("VmRSS", "VmHWM").
double statusMB(qint64 pid, const char* field)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression line(QStringLiteral("^%1:\\s+(\\d+) kB").arg(QLatin1String(field)),
                                  QRegularExpression::MultilineOption);
    const auto m = line.match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? m.captured(1).toDouble() / 1024.0 : -1;
}

class ConnectionLongListRoad : public test::ManagementRoad {
protected:
    // `rows` connections to "Büro", one every ten minutes back from yesterday: five
    // minutes, 0.25 € and 1 MB each; the list opens on all of them.
    void prepare(int rows)
    {
        ASSERT_NO_FATAL_FAILURE(rig->prepareTargetAndTariff());
        const QByteArray key = rig->administratorKey();
        ASSERT_FALSE(key.isEmpty());
        auto d = db::Database::open(CounterProcess::dataFolder() + "Vantrel530.mdb", {}, key);
        const QDateTime newest(QDate::currentDate().addDays(-1), QTime(23, 50));
        d.beginTrans();
        for (int i = 0; i < rows; ++i) {
            const QDateTime b = newest.addSecs(-600LL * i);
            d.execute(QStringLiteral("INSERT INTO Verbindungen (Beginn, Ende, Dauer, DauerStr, Gebühren, DatenGesamt, "
                                     "Provider, Verbindung) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                      {OleDate::fromDateTime(b), OleDate::fromDateTime(b.addSecs(300)), 300,
                       QStringLiteral("5 Minuten"), Currency::fromRaw(2500), std::int64_t(1048576),
                       QStringLiteral("Testtarif"), QStringLiteral("Büro")});
        }
        d.commitTrans();
        d.close();
        settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
        settings.save("CurrentSettings", "MyConnTimeframe", "Alle meine Verbindungen");
        settings.save("DontShow", "ConnectionsStatusBarTip", "1");
        settings.sync();
    }

    QString appBox() const { return QString::number(appPid * 100 + 2); }

    // Wechseln zu > Verbindungsprotokoll; the list node once the whole history is in it.
    AtNode openListAndWaitForAll(int rows)
    {
        AtNode list;
        for (int attempt = 0; attempt < 3 && !list.valid(); ++attempt) {
            keys(window, {"Escape", "alt+w", "v"});
            list = reader->waitFor([&] {
                const AtNode t = mainWindow().table();
                return t.valid() && t.rowCount() == rows ? t : AtNode();
            }, 60000);
        }
        return list;
    }

    // The programs on `rows` connections, the list showing every one of them.
    void startOnTheWholeHistory(int rows, AtNode& list)
    {
        ASSERT_NO_FATAL_FAILURE(prepare(rows));
        ASSERT_NO_FATAL_FAILURE(readWindows());
        ASSERT_NO_FATAL_FAILURE(startWithManagementWindow());
        list = openListAndWaitForAll(rows);
        ASSERT_TRUE(list.valid()) << mainWindow().dump().toStdString() << rig->boxes().toStdString();
    }

    // A status bar panel whose text begins with `text`.
    bool panelShows(const QString& text) const
    {
        return mainWindow().find([&](const AtNode& n) { return n.name().startsWith(text); }).valid();
    }
};

} // namespace

TEST_F(ConnectionLongListRoad, FirstScreenShowsWhileTheReadRunsAndTotalsAtItsEnd)
{
    const int rows = rowsWanted();
    AtNode list;
    ASSERT_NO_FATAL_FAILURE(startOnTheWholeHistory(rows, list));
    const AtNode abort = mainWindow().findByName(QStringLiteral("Abbrechen"));
    ASSERT_TRUE(abort.valid());
    EXPECT_FALSE(abort.has(QStringLiteral("enabled")));

    // A re-read, watched from its start. The program answers only in the short pauses
    // after its rows are stepped, so each look asks its questions together and gets
    // the answers of one moment: the first screen, "Abbrechen" usable, and then the
    // first screen's texts while it still shows. A busy machine may let a whole read
    // pass between two looks: another read is watched then.
    bool firstScreenWhileReading = false;
    QStringList seen;
    for (int attempt = 0; attempt < 10 && !firstScreenWhileReading; ++attempt) {
        ASSERT_TRUE(MessageLinker::post(appBox(), QString::fromLatin1(kReread)));
        bool began = false;
        reader->waitUntil([&] {
            AtBatch look(*reader);
            const int shownQ = look.addRowCount(list), abortQ = look.addStates(abort);
            const int firstQ = look.addCell(list, 0, 1), lastQ = look.addCell(list, kFirstScreen - 1, 1);
            look.ask();
            const int shown = look.rowCount(shownQ);
            began = began || shown != rows;
            if (shown != kFirstScreen)
                return began && shown == rows;   // ended before it was caught
            const bool abortable = look.states(abortQ).contains(QStringLiteral("enabled"));
            AtBatch texts(*reader);
            const int firstTextQ = texts.addText(look.cell(firstQ)), lastTextQ = texts.addText(look.cell(lastQ));
            const int stillQ = texts.addRowCount(list);
            texts.ask();
            const QString first = texts.text(firstTextQ), last = texts.text(lastTextQ);
            const bool still = texts.rowCount(stillQ) == kFirstScreen;
            seen << QStringLiteral("%1 rows, first %2, last %3, Abbrechen %4, still %5")
                        .arg(shown)
                        .arg(first, last)
                        .arg(abortable)
                        .arg(still);
            firstScreenWhileReading = abortable && still && !first.isEmpty() && !last.isEmpty();
            return firstScreenWhileReading;
        }, 20000);
        // The read runs to its end before the next one is watched.
        ASSERT_TRUE(reader->waitUntil([&] { return list.rowCount() == rows && !abort.has(QStringLiteral("enabled")); },
                                      60000));
    }
    EXPECT_TRUE(firstScreenWhileReading) << seen.join('\n').toStdString();
    photograph("long_list_road_read.png");

    // After the read: every row, the totals in the status bar, "Abbrechen" off again.
    EXPECT_EQ(list.rowCount(), rows);
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_TRUE(reader->waitUntil([&] { return panelShows(german.toString(rows) + QStringLiteral(" Verbindungen")); }))
        << mainWindow().dump().toStdString();
    // Amounts show without thousands separators.
    EXPECT_TRUE(panelShows(QString::number(rows * 0.25, 'f', 2).replace(u'.', u',') + QStringLiteral(" €")))
        << mainWindow().dump().toStdString();
    EXPECT_TRUE(panelShows(german.toString(double(rows), 'f', 2) + QStringLiteral(" MB Daten")));
    EXPECT_FALSE(list.cell(rows - 1, 1).text().isEmpty());
}

// Ten re-reads through the program's command box, each answered once it has read
// every row. The figure is printed for the list benchmark; memory follows the rows
// shown, so it neither grows from read to read nor passes what the rows need.
TEST_F(ConnectionLongListRoad, ResidentMemoryAfterTenReadsStaysBounded)
{
    const int rows = rowsWanted();
    AtNode list;
    ASSERT_NO_FATAL_FAILURE(startOnTheWholeHistory(rows, list));

    double afterThird = 0;
    for (int i = 1; i <= 10; ++i) {
        ASSERT_GT(MessageLinker::send(appBox(), QString::fromLatin1(kReread), QString(), 120000), 0) << "read " << i;
        if (i == 3)
            afterThird = statusMB(appPid, "VmRSS");
    }
    ASSERT_EQ(list.rowCount(), rows);
    const double rss = statusMB(appPid, "VmRSS");
    const double hwm = statusMB(appPid, "VmHWM");
    std::printf("vnapp_rows=%d vnapp_rss_MB=%.1f vnapp_hwm_MB=%.1f\n", rows, rss, hwm);
    std::fflush(stdout);
    ASSERT_GT(rss, 0);
    // 80 MB for 100,000 rows; a longer history may take its rows' share on top.
    const double limit = 80.0 + std::max(0, rows - 100000) * 170.0 / 900000.0;
    EXPECT_LE(rss, limit);
    EXPECT_LE(rss, afterThird + 8.0) << "grew from " << afterThird << " MB after the third read";
}
