// Deleting and marking many rows in short steps: each step whole or nothing, the
// file free for another program between steps, and what is left adds up.
#include "ListFixture.h"

#include "connlist/ConnectionBatch.h"
#include "connlist/ConnectionEditing.h"

#include "db/DbError.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vantrel;
using namespace vantrel::app::connlist;

namespace {

// `count` connections a minute apart, each 1.00 €; every third one marked.
std::vector<OleDate> fill(ListFixture& f, int count)
{
    std::vector<OleDate> keys;
    db::Database d = f.connections();
    d.beginTrans();
    const QDateTime first(QDate(2026, 11, 1), QTime(0, 0));
    for (int i = 0; i < count; ++i) {
        const OleDate key = OleDate::fromDateTime(first.addSecs(60LL * i));
        d.execute(QStringLiteral("INSERT INTO Verbindungen (Beginn, Ende, Dauer, Gebühren, Verbindung, Gekennzeichnet) "
                                 "VALUES (?, ?, 30, ?, ?, ?)"),
                  {key, OleDate::fromDateTime(first.addSecs(60LL * i + 30)), Currency::fromUnits(1),
                   QStringLiteral("Büro"), std::int64_t(i % 3 == 0 ? 1 : 0)});
        keys.push_back(key);
    }
    d.commitTrans();
    return keys;
}

struct Totals {
    qint64 rows = 0;
    Currency fees;
    qint64 marked = 0;
};

Totals totals(ListFixture& f)
{
    db::Database d = f.connections();
    db::Recordset rs = d.openRecordset(
        QStringLiteral("SELECT Count(*) AS n, Sum(Gebühren) AS s, Sum(Gekennzeichnet) AS m FROM Verbindungen"));
    return {rs.field(QStringLiteral("n")).toLong(), rs.field(QStringLiteral("s")).isNull() ? Currency() : rs.field(QStringLiteral("s")).toCurrency(),
            rs.field(QStringLiteral("m")).isNull() ? 0 : rs.field(QStringLiteral("m")).toLong()};
}

// Another program writes at once, without waiting for a lock.
void anotherProgramWrites(ListFixture& f)
{
    db::OpenOptions noWait;
    noWait.busyTimeoutMs = 0;
    db::Database other = db::Database::open(f.values.sVerbindungsDB, noWait, f.key);
    other.execute(QStringLiteral("UPDATE Verbindungen SET Kommentar = 'frei' WHERE Verbindung = 'Niemand'"));
}

} // namespace

// A step goes on while its time lasts (here each list of keys takes 30 ms on the
// clock, a step may take 100 ms) and then commits; between steps the file is free.
TEST(ConnectionBatch, DeletesInStepsSizedByTimeAndTheRestAddsUp)
{
    ListFixture f;
    const std::vector<OleDate> keys = fill(f, 2500);
    std::vector<OleDate> selected;
    for (size_t i = 0; i < keys.size(); ++i)
        if (i % 10 != 0)
            selected.push_back(keys[i]);   // 2250 of them
    qint64 clock = 0;
    ConnectionBatch batch = deletionBatch(ListSource{f.folder, f.key}, selected,
                                          {100, 200, [&] { return clock += 30; }});
    EXPECT_EQ(batch.total(), 2250);
    std::vector<int> doneAfterStep;
    bool more = true;
    while (more) {
        more = batch.step();
        doneAfterStep.push_back(batch.done());
        anotherProgramWrites(f);
    }
    // Start 30; lists end at 60, 90, 120, 150: the fourth ends the step.
    EXPECT_EQ(doneAfterStep, (std::vector<int>{800, 1600, 2250}));
    EXPECT_TRUE(batch.finished());
    EXPECT_FALSE(batch.step());
    const Totals left = totals(f);
    EXPECT_EQ(left.rows, 250);
    EXPECT_EQ(left.fees, Currency::fromUnits(250));
    EXPECT_EQ(left.marked, 84);   // every third of the kept tenth: i = 0, 30, 60, ... 2490
}

// "Abbrechen" after some steps: what those steps deleted is gone, every other row is
// whole, no transaction stays open, and deleting the rest later works.
TEST(ConnectionBatch, StoppingAfterAStepLeavesAConsistentFile)
{
    ListFixture f;
    const std::vector<OleDate> keys = fill(f, 1500);
    const ListSource source{f.folder, f.key};
    {
        ConnectionBatch batch = deletionBatch(source, keys, {0, 400, {}});
        ASSERT_TRUE(batch.step());
        ASSERT_TRUE(batch.step());
        EXPECT_EQ(batch.done(), 800);
        anotherProgramWrites(f);
    }   // stopped here
    Totals left = totals(f);
    EXPECT_EQ(left.rows, 700);
    EXPECT_EQ(left.fees, Currency::fromUnits(700));
    EXPECT_EQ(f.connections().scalar(QStringLiteral("SELECT Min(Beginn) FROM Verbindungen")).toDate(), keys[800]);

    deleteConnections(source, std::vector<OleDate>(keys.begin() + 800, keys.end()));
    EXPECT_EQ(totals(f).rows, 0);
}

// A key gone meanwhile rolls back the step it falls in (3021); earlier steps stay,
// and the file is free afterwards.
TEST(ConnectionBatch, AKeyGoneRollsBackItsStepOnly)
{
    ListFixture f;
    const std::vector<OleDate> keys = fill(f, 1000);
    f.connections().execute(QStringLiteral("DELETE FROM Verbindungen WHERE Beginn = ?"), {keys[700]});
    ConnectionBatch batch = deletionBatch(ListSource{f.folder, f.key}, keys, {0, 500, {}});
    ASSERT_TRUE(batch.step());
    try {
        batch.step();
        ADD_FAILURE() << "no error for the missing key";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.number(), db::JetError::NoCurrentRecord);
    }
    EXPECT_EQ(batch.done(), 500);
    EXPECT_EQ(totals(f).rows, 499);
    anotherProgramWrites(f);
}

// Marking goes the same way, Null marks included.
TEST(ConnectionBatch, MarksInStepsAndUnmarks)
{
    ListFixture f;
    const std::vector<OleDate> keys = fill(f, 1200);
    f.connections().execute(QStringLiteral("UPDATE Verbindungen SET Gekennzeichnet = Null WHERE Beginn = ?"), {keys[1]});
    const ListSource source{f.folder, f.key};
    ConnectionBatch marking = markingBatch(source, keys, true, {0, 300, {}});
    marking.runAll();
    EXPECT_EQ(marking.steps(), 4);
    EXPECT_EQ(totals(f).marked, 1200);
    markConnections(source, std::vector<OleDate>(keys.begin(), keys.begin() + 1000), false);
    EXPECT_EQ(totals(f).marked, 200);
    EXPECT_EQ(totals(f).rows, 1200);
}
