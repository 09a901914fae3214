// The rows of a large list: kept compact without losing a value, and the first
// screen of them shown while the rest is still read.
#include "ListFormRig.h"

#include "connlist/ConnectionListModel.h"
#include "connlist/ConnectionListReader.h"
#include "connlist/ConnectionRows.h"

#include <QTableView>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::app::connlist;
using namespace vantrel::app::connlist::test;

namespace {

ConnectionRow fullRow(int i)
{
    ConnectionRow r;
    r.beginn = OleDate(46000.25 + i);
    r.ende = OleDate(46000.5 + i);
    r.dauer = 3600 + i;
    r.dauerStr = QStringLiteral("1 Stunde");
    r.einheiten = -7;
    r.einheitenListe = -7;
    r.fee = 1.16f;
    r.telefon = 0.5;
    r.providerFee = 0.0;               // a value of 0 is not Null
    r.provider = QStringLiteral("Flat");
    r.verbindung = QStringLiteral("DSL");
    r.kategorien = QString();          // an empty text is not Null either
    r.kommentar = QStringLiteral("Zeile %1").arg(i);
    r.ipAdresse = QStringLiteral("10.0.0.1");
    r.datenGesamt = Currency::fromRaw(20480000000LL);
    r.datenGesendet = Currency::fromRaw(-1);
    r.datenEmpfangen = Currency();
    r.datenListe = *r.datenGesamt;
    r.marked = true;
    r.unitsRunning = 99;
    r.feeRunning = 2.5f;
    r.dataRunning = Currency::fromRaw(123456789);
    r.smallImage = 9;
    r.largeImage = 4;
    return r;
}

ConnectionRow baseFeeRow()
{
    ConnectionRow r;
    r.baseFee = true;
    r.beginn = OleDate(46001.0);
    r.fee = 4.95f;
    r.smallImage = 6;
    r.largeImage = 5;
    return r;
}

void expectSame(const ConnectionRow& a, const ConnectionRow& b)
{
    EXPECT_EQ(a.baseFee, b.baseFee);
    EXPECT_EQ(a.beginn.serial(), b.beginn.serial());
    EXPECT_EQ(a.ende.serial(), b.ende.serial());
    EXPECT_EQ(a.dauer, b.dauer);
    EXPECT_EQ(a.dauerStr, b.dauerStr);
    EXPECT_EQ(a.einheiten, b.einheiten);
    EXPECT_EQ(a.einheitenListe, b.einheitenListe);
    EXPECT_EQ(a.fee, b.fee);
    EXPECT_EQ(a.telefon, b.telefon);
    EXPECT_EQ(a.providerFee, b.providerFee);
    EXPECT_EQ(a.provider, b.provider);
    EXPECT_EQ(a.provider.isNull(), b.provider.isNull());
    EXPECT_EQ(a.verbindung, b.verbindung);
    EXPECT_EQ(a.kategorien, b.kategorien);
    EXPECT_EQ(a.kommentar, b.kommentar);
    EXPECT_EQ(a.ipAdresse, b.ipAdresse);
    EXPECT_EQ(a.datenGesamt, b.datenGesamt);
    EXPECT_EQ(a.datenGesendet, b.datenGesendet);
    EXPECT_EQ(a.datenEmpfangen, b.datenEmpfangen);
    EXPECT_EQ(a.datenListe, b.datenListe);
    EXPECT_EQ(a.marked, b.marked);
    EXPECT_EQ(a.unitsRunning, b.unitsRunning);
    EXPECT_EQ(a.feeRunning, b.feeRunning);
    EXPECT_EQ(a.dataRunning, b.dataRunning);
    EXPECT_EQ(a.smallImage, b.smallImage);
    EXPECT_EQ(a.largeImage, b.largeImage);
}

} // namespace

TEST(ConnectionRows, KeepEveryValueAndEachTextOnce)
{
    ConnectionRows rows;
    const int n = 10000;   // more than two blocks
    for (int i = 0; i < n; ++i)
        rows.push_back(i % 1000 == 999 ? baseFeeRow() : fullRow(i));
    ASSERT_EQ(rows.size(), size_t(n));
    for (const int i : {0, 1, 999, 4095, 4096, 4097, 8191, 8192, n - 1}) {
        SCOPED_TRACE(i);
        expectSame(rows[size_t(i)], i % 1000 == 999 ? baseFeeRow() : fullRow(i));
    }
    // A repeated text is one string, whatever row it is read from.
    EXPECT_EQ(rows[0].provider.constData(), rows[size_t(n - 2)].provider.constData());
    EXPECT_EQ(rows.packed(0).verbindung, rows.packed(5000).verbindung);
    EXPECT_NE(rows.packed(0).kommentar, rows.packed(1).kommentar);

    // The first rows, a new order and a shorter list keep the values of their rows.
    const ConnectionRows head = rows.first(3);
    ASSERT_EQ(head.size(), 3u);
    expectSame(head[2], fullRow(2));
    rows.reorder({4097, 999, 0});
    ASSERT_EQ(rows.size(), 3u);
    expectSame(rows[0], fullRow(4097));
    expectSame(rows[1], baseFeeRow());
    expectSame(rows[2], fullRow(0));
    rows.truncate(1);
    ASSERT_EQ(rows.size(), 1u);
    expectSame(rows[0], fullRow(4097));
    int walked = 0;
    for (const ConnectionRow& r : rows) {
        EXPECT_EQ(r.dauer, 3600 + 4097);
        ++walked;
    }
    EXPECT_EQ(walked, 1);
    rows.clear();
    EXPECT_TRUE(rows.empty());
}

// A column's last text answers only for the very same bytes; any other text, the
// empty one too, gets the number the table gives it.
TEST(ConnectionRows, AColumnsLastTextAnswersOnlyForTheSameBytes)
{
    ConnectionRows rows;
    ConnectionRows::RecentText recent;
    const char* const column[] = {"", "", "Büro", "Büro", "Arbeit", "", "Büro", "Bür", "Büro ", "Arbeit"};
    for (const char* utf8 : column) {
        SCOPED_TRACE(utf8);
        const quint32 id = rows.text(QByteArrayView(utf8), recent);
        EXPECT_NE(id, 0u);
        EXPECT_EQ(id, rows.text(QByteArrayView(utf8)));
        EXPECT_EQ(rows.textOf(id), QString::fromUtf8(utf8));
    }
}

// The next read's rows land in the blocks of the rows that went: nothing of those may
// show through, in the rows written over them or in the rows left empty.
TEST(ConnectionRows, ANewListInKeptBlocksStartsEmpty)
{
    ConnectionRow empty;
    empty.provider = QString();
    empty.ipAdresse = QString();
    for (const bool released : {false, true}) {
        SCOPED_TRACE(released);
        {
            ConnectionRows old;
            for (int i = 0; i < 9000; ++i)
                old.push_back(fullRow(i));
        }
        if (released)
            ConnectionRows::releaseSpareBlocks();
        ConnectionRows rows;
        for (int i = 0; i < 9000; ++i) {
            PackedRow& r = rows.append();
            if (i % 2 == 0)
                r.dauer = i;
        }
        for (const int i : {1, 4095, 4097, 8999}) {
            SCOPED_TRACE(i);
            expectSame(rows[size_t(i)], empty);
        }
        EXPECT_EQ(rows[4096].dauer, 4096);
        EXPECT_EQ(rows.packed(8191).has, 0);
    }
    ConnectionRows::releaseSpareBlocks();
}

TEST(ConnectionListReading, TheFirstScreenComesBeforeTheRestIsRead)
{
    struct Events : ReadEvents {
        int startedWith = -1;
        std::vector<std::pair<int, int>> firstScreens;   // rows handed on, started() seen by then
        ConnectionRows shown;
        void started(int count) override { startedWith = count; }
        void progress(int) override {}
        void pause() override {}
        void euroNotice() override {}
        void firstRows(const ConnectionRows& rows) override
        {
            firstScreens.emplace_back(int(rows.size()), startedWith);
            shown = rows.first(rows.size());
        }
    };
    for (const int count : {250, 99}) {
        SCOPED_TRACE(count);
        FormRig rig;
        rig.rows(count);
        bool abort = false;
        Events events;
        const ReadResult r = readConnectionList({rig.f.folder, rig.f.key}, QStringLiteral("SELECT * FROM Verbindungen ORDER BY Beginn"),
                                                {}, false, abort, events);
        ASSERT_EQ(int(r.rows.size()), count);
        if (count < kFirstScreenRows) {
            EXPECT_TRUE(events.firstScreens.empty());   // the whole list comes at once
            continue;
        }
        ASSERT_EQ(events.firstScreens.size(), 1u);
        EXPECT_EQ(events.firstScreens[0], std::make_pair(kFirstScreenRows, -1));
        // With the running totals the finished read gives them.
        for (size_t i = 0; i < events.shown.size(); ++i)
            expectSame(events.shown[i], r.rows[i]);
    }
}

// In the window: the list with its first screen is painted while the read still
// runs (the clip and the count beside it), then holds every row.
TEST(ConnectionListForm, ShowsTheFirstScreenWhileReading)
{
    FormRig rig;
    rig.rows(250);
    frmVerbindungen& form = rig.load();
    form.resize(800, 600);
    form.show();
    struct FirstPaint : QObject {
        frmVerbindungen* form = nullptr;
        app::ConnectionListFlags* flags = nullptr;
        int rows = -1;
        bool reading = false;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint && rows < 0 && form->Verbindungsanzahl() > 0) {
                rows = form->Verbindungsanzahl();
                reading = flags->fWirdEingelesen;
            }
            return false;
        }
    } firstPaint;
    firstPaint.form = &form;
    firstPaint.flags = &rig.flags;
    form.Liste()->viewport()->installEventFilter(&firstPaint);
    form.VerbindungenEinlesen();
    EXPECT_EQ(firstPaint.rows, kFirstScreenRows);
    EXPECT_TRUE(firstPaint.reading);
    EXPECT_EQ(form.Verbindungsanzahl(), 250);
    EXPECT_FALSE(rig.flags.fWirdEingelesen);
    EXPECT_EQ(form.animation(), nullptr);
}
