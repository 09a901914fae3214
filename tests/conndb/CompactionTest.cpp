/*
 * Checks on which days a connection database is compacted and what is left on disk after success
 * and after failure. buildBloated makes a file with much free space and ten remaining rows; sizeOf
 * and rowsOf then show whether CompactIfDue shrank it and whether the data can still be read with
 * a key. The date is passed in, so the tests do not depend on the day they run. The listing of
 * each temporary folder reveals leftover work files. The midway test sets a hook that throws at a
 * named stage, and it has to clear that hook again.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "conndb/Compaction.h"
#include "conndb/ConnectionDatabase.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/TestHooks.h"

using namespace vantrel;
using conndb::CompactionResult;
using db::Database;

namespace {

const QByteArray kCompactionKey = QByteArrayLiteral("kompakt-key");

// A database with much free space: many long comments written and deleted again.
void buildBloated(const QString& path)
{
    // ASSERT macros need a function returning void, and they leave this helper, not the test that
    // called it.
    ASSERT_FALSE(conndb::ConnectionDatabase::BuildNewDB(path, kCompactionKey, conndb::Germany, false).failed);
    Database db = Database::open(path, {}, kCompactionKey);
    const QString big(4000, QLatin1Char('x'));
    // One transaction around the 400 inserts saves a commit per row.
    db.beginTrans();
    // Row i begins i seconds after midnight, which gives each row its own Beginn.
    for (int i = 0; i < 400; ++i)
        db.execute("INSERT INTO Verbindungen (Beginn, Verbindung, Kommentar) VALUES (?, 'DSL', ?)",
                   { OleDate::fromDate(QDate(2008, 1, 1)).addSeconds(i), big });
    db.commitTrans();
    // Rows 0 to 9 (00:00:00 to 00:00:09) stay and 390 are deleted. The tests below count on these
    // ten.
    db.execute("DELETE * FROM Verbindungen WHERE Beginn > #01/01/2008 00:00:09#");
}

qint64 sizeOf(const QString& path) { return QFileInfo(path).size(); }

// Opens the file anew with the given key, so it also tests the key: a wrong one throws.
int rowsOf(const QString& path, const QByteArray& key)
{
    Database db = Database::open(path, {}, key);
    return int(db.scalar("SELECT Count(*) FROM Verbindungen").toLong());
}

} // namespace

TEST(ConnDbCompaction, DueOnlyOnDaysDivisibleBySix)
{
    for (int day = 1; day <= 31; ++day) {
        const bool due = day == 6 || day == 12 || day == 18 || day == 24 || day == 30;
        EXPECT_EQ(conndb::compactionDue(QDate(2008, 1, day)), due) << day;
    }
    // A null date has day 0, which is divisible by six, so it must be ruled out separately.
    EXPECT_FALSE(conndb::compactionDue(QDate()));
}

TEST(ConnDbCompaction, CompactsOnTheThirtiethNotOnTheThirtyFirst)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Vantrel530.mdb");
    buildBloated(path);
    const qint64 bloated = sizeOf(path);

    auto r = conndb::CompactIfDue(path, kCompactionKey, QDate(2008, 1, 31));
    EXPECT_EQ(r.outcome, CompactionResult::Outcome::NotDue);
    EXPECT_EQ(sizeOf(path), bloated);

    r = conndb::CompactIfDue(path, kCompactionKey, QDate(2008, 1, 30));
    EXPECT_EQ(r.outcome, CompactionResult::Outcome::Compacted) << r.errorDescription.toStdString();
    EXPECT_LT(sizeOf(path), bloated / 2);
    // Same key, same data, nothing else left in the folder.
    EXPECT_EQ(rowsOf(path, kCompactionKey), 10);
    // The compacted file must still be encrypted; opening it with an empty key has to throw.
    EXPECT_THROW(rowsOf(path, QByteArray()), db::DbError);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{ "Vantrel530.mdb" });
}

TEST(ConnDbCompaction, UserWithoutKey)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Vantrel530.mdb");
    ASSERT_FALSE(conndb::ConnectionDatabase::BuildNewDB(path, {}, conndb::Germany, false).failed);
    EXPECT_EQ(conndb::CompactIfDue(path, {}, QDate(2008, 2, 6)).outcome, CompactionResult::Outcome::Compacted);
    EXPECT_EQ(rowsOf(path, {}), 0);
}

// A compaction that fails leaves the original where it was, readable with its data.
TEST(ConnDbCompaction, FailureKeepsTheOriginal)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Vantrel530.mdb");
    buildBloated(path);
    const qint64 bloated = sizeOf(path);
    {
        // Another program holds the file.
        Database holder = Database::open(path, db::OpenOptions{ true, false }, kCompactionKey);
        // The holder lives until the end of the block and so still has the file open here. The
        // 12th is a due day, otherwise the result would be NotDue.
        const auto r = conndb::CompactIfDue(path, kCompactionKey, QDate(2008, 1, 12));
        EXPECT_EQ(r.outcome, CompactionResult::Outcome::Failed);
        EXPECT_NE(r.errorNumber, 0);
    }
    {
        // Wrong key.
        const auto r = conndb::CompactIfDue(path, "falsch", QDate(2008, 1, 18));
        EXPECT_EQ(r.outcome, CompactionResult::Outcome::Failed);
    }
    EXPECT_EQ(sizeOf(path), bloated);
    EXPECT_EQ(rowsOf(path, kCompactionKey), 10);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{ "Vantrel530.mdb" });
}

// A compaction that breaks off at any stage, the last one just before the file is replaced
// included, leaves the original database in place and readable.
TEST(ConnDbCompaction, FailureMidwayKeepsTheOriginal)
{
    for (const char* stage : { "attached", "exported", "verified", "rename" }) {
        SCOPED_TRACE(stage);
        QTemporaryDir dir;
        const QString path = dir.filePath("Vantrel530.mdb");
        buildBloated(path);
        const qint64 bloated = sizeOf(path);
        bool reached = false;
        // The lambda refers to locals of this round, so it must not stay installed beyond it.
        db::setCompactionHookForTest([&](const QString& s) {
            if (s == QLatin1String(stage)) {
                reached = true;
                throw db::DbError(3000, "abgebrochen");
            }
        });
        // The exception from the hook does not come out of this call; it is turned into a Failed
        // result.
        const auto r = conndb::CompactIfDue(path, kCompactionKey, QDate(2008, 1, 24));
        db::setCompactionHookForTest({});
        // Shows that the stage was really reached, so the failure does not come from somewhere
        // earlier.
        EXPECT_TRUE(reached);
        EXPECT_EQ(r.outcome, CompactionResult::Outcome::Failed);
        EXPECT_EQ(sizeOf(path), bloated);
        EXPECT_EQ(rowsOf(path, kCompactionKey), 10);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{ "Vantrel530.mdb" });
    }
}
