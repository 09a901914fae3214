// Marking, removing and the cleared assignments of a removed tariff.
#include "TariffFixture.h"

#include "tariffs/TariffActions.h"

#include "settings/SettingsStore.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::app::tariffs;
using vantrel::test::addRate;
using vantrel::test::addTariff;

TEST(TariffMarks, AppendAfterOthersRemoveOnlyOwn)
{
    struct Case {
        const char* marks;
        bool on;
        const char* result;
    };
    // A mark is a user name between two "+++", so neighbouring marks meet in six plus signs; the
    // split literals keep each mark readable. Taking a mark away removes each copy of it, as the
    // last case shows, and leaves the marks of others in their order.
    const Case cases[] = {
        {"", true, "+++eva+++"},
        {"+++Administrator+++", true, "+++Administrator+++" "+++eva+++"},
        {"+++anna+++" "+++eva+++" "+++max+++", false, "+++anna+++" "+++max+++"},
        {"+++Eva+++", false, "+++Eva+++"},   // another user's mark, by case
        {"+++eva+++" "+++eva+++", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(withMark(QString::fromUtf8(c.marks), QStringLiteral("+++eva+++"), c.on), QString::fromUtf8(c.result)) << c.marks;

    const QString path = test::emptyProviderDb();
    {
        // The block closes the database before setTariffMark opens the file.
        db::Database db = db::Database::open(path);
        // The apostrophe would break a statement that had the name pasted into its text.
        addTariff(db, QStringLiteral("TM O'Brien"), {{QStringLiteral("KennzeichnungBenutzernamen"), db::Value("+++anna+++")}});
    }
    // Opens the file anew on each call, so it reports what was really stored.
    const auto marks = [&] {
        db::Database db = db::Database::open(path);
        return db.scalar(QStringLiteral("SELECT KennzeichnungBenutzernamen FROM Provider WHERE Providername = ?"),
                         {db::Value(QStringLiteral("TM O'Brien"))}).toString();
    };
    // The last argument is the state before the call, the reverse of the flag of withMark: false
    // adds the mark, true takes it away.
    setTariffMark(path, 0, QStringLiteral("TM O'Brien"), QStringLiteral("+++eva+++"), false);
    EXPECT_EQ(marks(), "+++anna++++++eva+++");
    // The tariff was added for country 0, so country 1 matches no row and the call changes
    // nothing, without an error.
    setTariffMark(path, 1, QStringLiteral("TM O'Brien"), QStringLiteral("+++max+++"), false);   // another country
    EXPECT_EQ(marks(), "+++anna++++++eva+++");
    setTariffMark(path, 0, QStringLiteral("TM O'Brien"), QStringLiteral("+++eva+++"), true);
    EXPECT_EQ(marks(), "+++anna+++");
}

namespace {

// A table name cannot be bound as a parameter, so it goes into the text, in brackets because some
// names contain a blank. The tariff name is bound.
int rowsOf(const QString& path, const QString& table, const QString& name)
{
    db::Database db = db::Database::open(path);
    return int(db.scalar(QStringLiteral("SELECT Count(*) FROM [%1] WHERE Providername = ?").arg(table), {db::Value(name)})
                   .toLong());
}

// Two tariffs with one row in each of the five tables, so a count of 0 or 1 tells whether a
// tariff's row is gone. The second argument of addRate picks the weekday (false) or weekend (true)
// table. The database closes on return, which removeTariff needs.
QString tariffWithEverything()
{
    const QString path = test::emptyProviderDb();
    db::Database db = db::Database::open(path);
    for (const QString& name : {QStringLiteral("TR Weg"), QStringLiteral("TR Bleibt")}) {
        addTariff(db, name);
        addRate(db, false, name, 0, 24, 0.01, 1, db::Value(60.0));
        addRate(db, true, name, 0, 24, 0.01, 1, db::Value(60.0));
        db.execute(QStringLiteral("INSERT INTO Providerbewertungen (Providername, Stimmenanzahl) VALUES (?, 3)"), {db::Value(name)});
        db.execute(QStringLiteral("INSERT INTO Providereinwähldaten (Providername, Einwählnummer) VALUES (?, '0191')"),
                   {db::Value(name)});
    }
    return path;
}

// Providereinwähldaten must stay last: the rollback test drops that table and checks the four
// before it with mid(0, 4).
const QStringList kTables{QStringLiteral("Provider"), QStringLiteral("Providertarife Werktage"),
                          QStringLiteral("Providertarife Wochenenden"), QStringLiteral("Providerbewertungen"),
                          QStringLiteral("Providereinwähldaten")};

} // namespace

TEST(TariffRemoval, AllRowsOfTheTariffGoAndTheFileStays)
{
    const QString path = tariffWithEverything();
    removeTariff(path, QStringLiteral("TR Weg"));
    ASSERT_TRUE(QFileInfo::exists(path));
    for (const QString& table : kTables) {
        EXPECT_EQ(rowsOf(path, table, QStringLiteral("TR Weg")), 0) << table.toStdString();
        EXPECT_EQ(rowsOf(path, table, QStringLiteral("TR Bleibt")), 1) << table.toStdString();
    }
    // No work file may be left beside the database.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(path).path() + QStringLiteral("/VNProviderKompr.dat")));
}

TEST(TariffRemoval, FailureHalfwayRollsEverythingBack)
{
    const QString path = tariffWithEverything();
    {
        // The last of the five deletions fails: its table is gone.
        db::Database db = db::Database::open(path);
        db.deleteTable(QStringLiteral("Providereinwähldaten"));
    }
    EXPECT_THROW(removeTariff(path, QStringLiteral("TR Weg")), db::DbError);
    // The dropped table cannot be counted. One row in each of the others shows that the deletions
    // made before the failure were undone.
    for (const QString& table : kTables.mid(0, 4))
        EXPECT_EQ(rowsOf(path, table, QStringLiteral("TR Weg")), 1) << table.toStdString();
}

TEST(TariffRemoval, HeldByAnotherProgramChangesNothing)
{
    const QString path = tariffWithEverything();
    db::Database other = db::Database::open(path);   // the counter reading it
    // While another connection has the file open the removal throws instead of deleting a part.
    EXPECT_THROW(removeTariff(path, QStringLiteral("TR Weg")), db::DbError);
    other.close();
    EXPECT_EQ(rowsOf(path, QStringLiteral("Provider"), QStringLiteral("TR Weg")), 1);
}

TEST(TariffRemoval, AssignmentsOfTheUserAreEmptiedKeysStay)
{
    settings::SettingsStore settings(test::freshFile(test::homeDir() + QStringLiteral("/assign.ini")));
    const QString s = QStringLiteral("eva_Phonebook");
    // The lists name the keys to look at: Connections leads to RASProvider_, ISDN2Connections to
    // ISDN2Provider_ and ManualConnections to ManualProvider_. An entry counts if the separator
    // *#+ follows it, so "Rest" is not reached.
    settings.save(s, QStringLiteral("Connections"), QStringLiteral("Büro*#+Heim*#+Rest"));
    settings.save(s, QStringLiteral("RASProvider_Büro"), QStringLiteral("TR Weg"));
    settings.save(s, QStringLiteral("RASProvider_Heim"), QStringLiteral("TR Bleibt"));
    settings.save(s, QStringLiteral("RASProvider_Rest"), QStringLiteral("TR Weg"));   // after the last separator
    settings.save(s, QStringLiteral("ISDN2Connections"), QStringLiteral("0301234*#+"));
    settings.save(s, QStringLiteral("ISDN2Provider_0301234"), QStringLiteral("tr weg"));   // other case: kept
    settings.save(s, QStringLiteral("ManualConnections"), QStringLiteral("Hand*#+"));
    settings.save(s, QStringLiteral("ManualProvider_Hand"), QStringLiteral("TR Weg"));

    clearTariffAssignments(settings, s, QStringLiteral("TR Weg"));
    // With "x" as the default, an empty result means that the key is still there with an empty
    // value; a deleted key would give "x".
    EXPECT_EQ(settings.get(s, QStringLiteral("RASProvider_Büro"), QStringLiteral("x")), QString());
    EXPECT_EQ(settings.get(s, QStringLiteral("RASProvider_Heim")), "TR Bleibt");
    EXPECT_EQ(settings.get(s, QStringLiteral("RASProvider_Rest")), "TR Weg");
    EXPECT_EQ(settings.get(s, QStringLiteral("ISDN2Provider_0301234")), "tr weg");
    EXPECT_EQ(settings.get(s, QStringLiteral("ManualProvider_Hand"), QStringLiteral("x")), QString());
}
