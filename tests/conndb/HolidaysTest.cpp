/*
 * Checks the built-in holiday lists of three countries and the reset that writes such a list into
 * table Feiertage. The lists are tested in memory first, by count, order and sample days. The
 * reset tests then build a database, change or damage its table, run BuildHolidayList and open the
 * file again to compare the rows with Holidays::builtIn. Both sides are in date order, so they can
 * be compared index by index. Errors of the reset reach the caller as DbError, and the old rows
 * then stay.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "conndb/ConnectionDatabase.h"
#include "conndb/Holidays.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Recordset.h"

using namespace vantrel;
using conndb::ConnectionDatabase;
using conndb::Holidays;
using db::Database;

namespace {

const QByteArray kHolidaysKey = QByteArrayLiteral("feiertage-key");

// Returns a null string for a day without a holiday. Qt compares that equal to "", so an expected
// name of "" means "no holiday on this day".
QString nameOn(const std::vector<conndb::Holiday>& list, const QDate& d)
{
    for (const auto& h : list)
        if (h.date == d)
            return h.name;
    return {};
}

// Sorted by Datum to match the order of the built-in lists.
std::vector<std::pair<QDate, QString>> rows(Database& db)
{
    std::vector<std::pair<QDate, QString>> out;
    db::Recordset rs = db.openRecordset("SELECT Datum, Feiertag FROM Feiertage ORDER BY Datum");
    for (; !rs.eof(); rs.moveNext())
        out.emplace_back(rs.field("Datum").toDate().date(), rs.field("Feiertag").toString());
    return out;
}

} // namespace

TEST(ConnDbHolidays, BuiltInListsPerCountry)
{
    struct Case { int country; std::size_t count; QDate first; QString firstName; };
    const Case cases[] = {
        { conndb::Germany, 28, QDate(2007, 5, 1), "Maifeiertag" },
        { conndb::Austria, 40, QDate(2007, 5, 1), "Staatsfeiertag" },
        { conndb::Switzerland, 30, QDate(2007, 5, 1), "Tag der Arbeit" },
    };
    for (const Case& c : cases) {
        const auto list = Holidays::builtIn(c.country);
        ASSERT_EQ(list.size(), c.count) << c.country;
        EXPECT_EQ(list.front().date, c.first);
        EXPECT_EQ(list.front().name, c.firstName);
        // The last entry is 26 December 2009 in each of the three lists.
        EXPECT_EQ(list.back().date, QDate(2009, 12, 26));
        for (std::size_t i = 1; i < list.size(); ++i)
            EXPECT_LT(list[i - 1].date, list[i].date) << c.country << " row " << i;   // date order, unique keys
    }
    // A code that belongs to none of the countries gives an empty list, not an error.
    EXPECT_TRUE(Holidays::builtIn(3).empty());
    EXPECT_TRUE(Holidays::builtIn(-1).empty());

    const auto de = Holidays::builtIn(conndb::Germany), at = Holidays::builtIn(conndb::Austria),
               ch = Holidays::builtIn(conndb::Switzerland);
    struct Named { const std::vector<conndb::Holiday>* list; QDate date; const char* name; };
    // The samples include movable feasts, whose dates differ from year to year, and names with
    // umlauts.
    const Named named[] = {
        { &de, QDate(2008, 5, 1), "Christi Himmelfahrt" },     // May Day and Ascension share the day
        { &de, QDate(2008, 3, 21), "Karfreitag" },
        { &de, QDate(2009, 6, 1), "Pfingstmontag" },
        { &de, QDate(2008, 10, 3), "Tag der Deutschen Einheit" },
        { &at, QDate(2008, 5, 22), "Fronleichnam" },
        { &at, QDate(2009, 12, 8), "Maria Empfängnis" },
        { &at, QDate(2008, 1, 6), "Heilige Drei Könige" },
        { &at, QDate(2008, 3, 21), "" },                        // no Good Friday in Austria
        { &ch, QDate(2008, 1, 2), "Berchtoldstag" },
        { &ch, QDate(2009, 1, 2), "Bechtoldstag" },
        { &ch, QDate(2009, 8, 1), "Bundesfeier" },
        { &ch, QDate(2008, 5, 1), "Auffahrt" },
    };
    for (const Named& n : named)
        EXPECT_EQ(nameOn(*n.list, n.date), QString(n.name)) << n.date.toString(Qt::ISODate).toStdString();
}

TEST(ConnDbHolidays, ResetDeletesUserRowsAndRestoresTheBuiltInOnes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Vantrel530.mdb");
    ASSERT_FALSE(ConnectionDatabase::BuildNewDB(path, kHolidaysKey, conndb::Germany, false).failed);
    {
        Database db = Database::open(path, {}, kHolidaysKey);
        // Four kinds of user change: a row added between the built-in ones, one deleted, one
        // renamed and one added after the end of the list. That makes 28 + 2 - 1 = 29 rows before
        // the reset.
        db.execute("INSERT INTO Feiertage (Datum, Feiertag) VALUES (?, ?)",
                   { OleDate::fromDate(QDate(2008, 8, 15)), "Mariä Himmelfahrt (Bayern)" });
        // Date literals in the SQL text are written month/day/year.
        db.execute("DELETE * FROM Feiertage WHERE Datum = #12/25/2008#");
        db.execute("UPDATE Feiertage SET Feiertag = 'Umbenannt' WHERE Datum = #01/01/2009#");
        db.execute("INSERT INTO Feiertage (Datum, Feiertag) VALUES (#01/01/2010#, 'Neujahr')");
    }
    ConnectionDatabase::BuildHolidayList(path, kHolidaysKey, conndb::Germany);

    Database db = Database::open(path, {}, kHolidaysKey);
    const auto now = rows(db);
    const auto list = Holidays::builtIn(conndb::Germany);
    // Must stop the test on a mismatch, because the loop indexes both lists with the same i.
    ASSERT_EQ(now.size(), 28u);
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(now[i].first, list[i].date);
        EXPECT_EQ(now[i].second, list[i].name);
    }
    EXPECT_EQ(now.front().first, QDate(2007, 5, 1));
    // Nothing after 26 December 2009 unless the user adds it.
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Feiertage WHERE Datum > #12/26/2009#").toLong(), 0);
}

// Another program reading the file does not stop the reset: it is one transaction.
TEST(ConnDbHolidays, ResetWhileAnotherProgramReadsTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Vantrel530.mdb");
    ASSERT_FALSE(ConnectionDatabase::BuildNewDB(path, kHolidaysKey, conndb::Germany, false).failed);
    // This connection stays open across the delete and the reset.
    Database reader = Database::open(path, db::OpenOptions{false, true}, kHolidaysKey);
    {
        Database db = Database::open(path, {}, kHolidaysKey);
        // Emptied first, so the 28 rows counted below can only come from the reset.
        db.execute("DELETE * FROM Feiertage");
    }
    ConnectionDatabase::BuildHolidayList(path, kHolidaysKey, conndb::Germany);
    // The count goes through the connection opened before the reset, so the new rows must be
    // committed and visible to it.
    EXPECT_EQ(reader.scalar("SELECT Count(*) FROM Feiertage").toLong(), 28);
}

TEST(ConnDbHolidays, ResetForOtherCountriesAndUnknownCode)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Vantrel530.mdb");
    ASSERT_FALSE(ConnectionDatabase::BuildNewDB(path, kHolidaysKey, conndb::Austria, false).failed);
    struct Case { int country; int count; };
    // The three resets run one after the other on the same file, which starts with the Austrian
    // list. Code 7 still deletes the old rows but has none to insert, so 0 remain.
    for (const Case c : { Case{ conndb::Switzerland, 30 }, Case{ conndb::Austria, 40 }, Case{ 7, 0 } }) {
        ConnectionDatabase::BuildHolidayList(path, kHolidaysKey, c.country);
        // Declared inside the loop, so it is closed before the next reset opens the file.
        Database db = Database::open(path, {}, kHolidaysKey);
        EXPECT_EQ(db.scalar("SELECT Count(*) FROM Feiertage").toLong(), c.count) << c.country;
    }
}

// An error after the delete no longer leaves the table half filled: the reset is all or nothing.
TEST(ConnDbHolidays, FailedResetKeepsTheOldRows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Vantrel530.mdb");
    {
        // A damaged table whose name field is too small for the built-in names.
        Database db = Database::create(path, kHolidaysKey);
        db::TableDef t;
        t.name = "Feiertage";
        // "Maifeiertag", the first German entry, has 11 characters and does not fit into 8;
        // "Eigener" has 7 and does. The reset therefore fails on an insert, after its delete.
        t.fields = { db::FieldDef::of("Datum", db::FieldType::Date), db::FieldDef::text("Feiertag", 8) };
        t.indexes = { db::IndexDef{ "Datum", "Datum", true, true } };
        db.createTable(t);
        db.execute("INSERT INTO Feiertage (Datum, Feiertag) VALUES (#08/15/2008#, 'Eigener')");
    }
    EXPECT_THROW(ConnectionDatabase::BuildHolidayList(path, kHolidaysKey, conndb::Germany), db::DbError);
    Database db = Database::open(path, {}, kHolidaysKey);
    const auto now = rows(db);
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0].second, "Eigener");
}

TEST(ConnDbHolidays, WrongKeyReachesTheCaller)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Vantrel530.mdb");
    ASSERT_FALSE(ConnectionDatabase::BuildNewDB(path, kHolidaysKey, conndb::Germany, false).failed);
    try {
        ConnectionDatabase::BuildHolidayList(path, "falsch", conndb::Germany);
        // Without this the test would pass when the call does not throw.
        FAIL();
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.number(), db::JetError::NotAValidPassword);
    }
}
