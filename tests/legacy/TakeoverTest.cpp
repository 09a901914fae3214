/*
 * Runs the takeover of old connection databases from start to finish in a temporary folder and
 * checks boxes, files, settings and rows afterwards. The builders write an old file, TakeoverSetup
 * supplies settings, a fixed environment and a scripted user interface, and run() drives
 * OldDataTakeover with them. Answers and folders have to be queued before run(), since an empty
 * queue counts as a refusal. The order of the recorded boxes shows which path the takeover took.
 */
#include <gtest/gtest.h>

#include <deque>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "EuroConverter.h"
#include "LegacyFixtures.h"
#include "LegacySource.h"
#include "TestEnv.h"
#include "OldDataTakeover.h"
#include "TakeoverTexts.h"
#include "TakeoverUi.h"
#include "conndb/ConnectionDatabase.h"
#include "conndb/ConnectionSchema.h"
#include "conndb/Holidays.h"
#include "conndb/VersionLadder.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "settings/SettingsStore.h"

using namespace vantrel;
using namespace vantrel::legacy;
using namespace vantrel::legacytest;
using db::Database;
using db::FieldType;
namespace schema = conndb::schema;

namespace {

// Records every box and answers from queues (empty queue: Cancel / No / cancelled picker).
class ScriptedTakeoverUi : public TakeoverUi {
public:
    // The kind is a short tag that kinds() lists, so a test can check the sequence of boxes apart
    // from their texts.
    struct Shown { QString kind; QString text; };
    QList<Shown> shown;
    std::deque<bool> answers;       // welcome and yes/no, in order
    std::deque<QString> folders;    // picker results

    // Welcome and yes/no boxes draw from the same queue. With { true, false } the welcome is
    // accepted and the first question after it is declined.
    bool welcome(const QString& t) override { shown.append({"welcome", t}); return next(); }
    void information(const QString& t) override { shown.append({"information", t}); }
    void warning(const QString& t) override { shown.append({"warning", t}); }
    void error(const QString& t) override { shown.append({"error", t}); }
    bool askYesNo(const QString& t) override { shown.append({"question", t}); return next(); }
    // The wait notice and the progress are only remembered and not added to shown, so they do not
    // disturb the box sequences the tests compare.
    void pleaseWait(bool on) override { waitShown = on; }
    void progress(int value, int) override { lastProgress = value; }
    bool waitShown = false;
    int lastProgress = -1;
    // The title is recorded before the queue is looked at, so a cancelled picker still appears in
    // kinds(). The null string returned then stands for the cancelled choice.
    QString pickFolder(const QString& title) override
    {
        shown.append({"picker", title});
        if (folders.empty())
            return {};
        const QString f = folders.front();
        folders.pop_front();
        return f;
    }
    QStringList kinds() const
    {
        QStringList k;
        for (const Shown& s : shown)
            k << s.kind;
        return k;
    }

private:
    // Takes the oldest answer off the queue. With none left it refuses, so an unexpected question
    // does not block the test but shows up as an extra box.
    bool next()
    {
        if (answers.empty())
            return false;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
};

// Verbindungen as versions 3 and 4 kept it: Dauer a short Integer, Tarifzone Text(50).
void buildVersion3(const QString& path)
{
    // Starts from the schema's base columns and narrows only Dauer. A short Integer ends at 32767,
    // which holds the 120 and 3600 seconds inserted below but not the 100000 a later test writes
    // after the upgrade.
    schema::Columns verbindungen = schema::verbindungenBase();
    for (schema::Column& c : verbindungen)
        if (c.field.name == "Dauer")
            c.field.type = FieldType::Integer;
    Database database = Database::create(path, kKey);
    database.createTable(schema::tableDef(schema::names::Verbindungen, verbindungen));
    database.createTable(schema::tableDef(schema::names::Feiertage, schema::feiertage()));
    database.createTable(schema::tableDef(schema::names::Budgets, schema::budgets()));
    database.execute("INSERT INTO Verbindungen (Beginn, Ende, Dauer, Gebühren, Verbindung, Tarifzone, Tarif, Einheiten) "
                     "VALUES (#02/01/1999 20:00:00#, #02/01/1999 20:02:00#, 120, 1.5, 'T-Online', 'City', 'Mondschein', 5)");
    // Tarifzone is left out here on purpose for the checks: it has to stay null through the
    // upgrade, while the first row's 'City' has to be carried over. The two charges add up to 1.5
    // + 7.2 = 8.7.
    database.execute("INSERT INTO Verbindungen (Beginn, Ende, Dauer, Gebühren, Verbindung) "
                     "VALUES (#02/02/1999 09:00:00#, #02/02/1999 10:00:00#, 3600, 7.2, 'Büro')");
    // This made-up entry marks the old holiday table; it has to be gone once the table has been
    // refilled.
    database.execute("INSERT INTO Feiertage (Datum, Feiertag) VALUES (#12/25/1998#, 'Alt')");
    database.close();
}

// A file as version 5.10 to 5.20 left it: the steps of those versions run on a version 3 file.
void buildVersion51(const QString& path)
{
    buildVersion3(path);
    // These steps take the path, so they run after buildVersion3 has closed the file and before it
    // is opened below. A failing ASSERT_TRUE leaves only this helper, not the test that called it.
    ASSERT_TRUE(conndb::ConnectionDatabase::BuildProviderDB(path, kKey).ok);
    ASSERT_TRUE(conndb::ConnectionDatabase::BuildCarrierDB(path, kKey).ok);
    ASSERT_TRUE(conndb::ConnectionDatabase::BuildCategoriesDB(path, kKey).ok);
    Database database = Database::open(path, {}, kKey);
    // The old tariff name goes into the provider table and both rate tables, so that a rename
    // which misses one of them is noticed.
    database.execute("INSERT INTO Provider (Providername, Grundgebühr) VALUES ('T-Online', 8)");
    database.execute("INSERT INTO [Providertarife Werktage] (Providername, Beginn, Ende, Gebühren) VALUES ('T-Online', 0, 24, 0.06)");
    database.execute("INSERT INTO [Providertarife Wochenenden] (Providername, Beginn, Ende, Gebühren) VALUES ('T-Online', 0, 24, 0.04)");
    database.close();
}

// Holds one test's private world. Members are initialised in the order declared, so dir must stay
// first: data and settings take their paths from it. The temporary folder is removed along with
// the object.
struct TakeoverSetup {
    QTemporaryDir dir;
    QString data = dir.path() + "/daten/";
    settings::SettingsStore settings{dir.path() + "/Vantrel.ini"};
    ScriptedTakeoverUi ui;
    int recomputed = 0;
    int tariffWindowClosed = 0;

    // The path string alone creates nothing; the builders need the folder to exist before they
    // write into it.
    TakeoverSetup() { QDir().mkpath(data); }

    QString file(const QString& name) const { return data + name; }

    // Builds a new environment for the call with a fixed date, so that dates derived from today
    // can be compared as plain text. The callbacks only count their calls; they capture this,
    // which outlives the local takeover object.
    TakeoverResult run(const QString& version)
    {
        TakeoverEnvironment env;
        env.dataFolder = data;
        env.key = kKey;
        env.userKey = "Anna_";
        env.programFolder = "/opt/vantrel/";
        env.country = 0;
        env.today = QDate(2008, 3, 1);
        env.recomputeBudgets = [this] { ++recomputed; };
        env.closeTariffUpdateWindow = [this] { ++tariffWindowClosed; };
        OldDataTakeover takeover(settings, ui, env);
        return takeover.UpgradeFromOldVersion(version);
    }

    // Sorted by name, so the result compares directly with an expected list. Besides showing that
    // the new file exists, a one-entry list shows that no other .mdb file stayed behind in the
    // data folder.
    QStringList files() const
    {
        return QDir(data).entryList({"*.mdb"}, QDir::Files, QDir::Name);
    }
};

// Returns nullptr for a missing field, which the tests also use to show that a column is absent.
// The pointer leads into def, so def has to be a named object that lives as long as the pointer is
// used.
const db::FieldDef* field(const db::TableDef& def, const QString& name)
{
    for (const db::FieldDef& f : def.fields)
        if (f.name == name)
            return &f;
    return nullptr;
}

} // namespace

// Version 3.10 passes every stage; its rows, settings and welcome come out as the old
// versions' upgrade gave them, and the next starts climb the version ladder.
TEST(LegacyTakeover, FromVersion310ThroughEveryStageAndUpTheLadder)
{
    TakeoverSetup s;
    buildVersion3(s.file("Vantrel300.mdb"));
    s.settings.save("Anna_Budget", "MBudgetDM", " 100");
    s.settings.save("Anna_Budget", "MBudgetTyp", "1");
    // In these lists a connection name is followed by "*#+", and the same name ends the key of its
    // own entry: "Netz*#+" belongs to RasConnection_Netz.
    s.settings.save("Anna_Phonebook", "RasConnections", "Netz*#+");
    s.settings.save("Anna_Phonebook", "RasConnection_Netz", "Deutsche Telekom\\Inlandstarife\\CityCall");
    s.settings.save("Anna_Phonebook", "ISDN2Connections", "Büro*#+");
    s.settings.save("Anna_Phonebook", "ISDN2Connection_Büro", "Deutsche Telekom\\Inlandstarife\\GermanCall");
    s.settings.save("Anna_Options", "UserHasISDN", "1");
    // One answer is enough, because the information box that follows the welcome asks nothing.
    s.ui.answers = { true };

    const TakeoverResult r = s.run("3.10");

    // Asserted rather than expected, since the checks below make no sense after an ended takeover.
    ASSERT_FALSE(r.endProgram);
    EXPECT_FALSE(r.freshDatabase);
    EXPECT_TRUE(r.userHasIsdn);
    ASSERT_EQ(s.ui.kinds(), QStringList({"welcome", "information"}));
    EXPECT_EQ(s.ui.shown[0].text,
              "Willkommen bei einer neuen Version von Vantrel!\r\rSie upgraden von Vantrel 97, Version 3.10 auf\r"
              "Vantrel Version 2.71.\r\rVantrel wird Ihre bisherige Verbindungsdatenbank\rin ein neues Format umwandeln.");
    EXPECT_EQ(s.ui.shown[1].text, takeovertexts::monthBudgetCleared());
    // The start file Vantrel300.mdb is gone as well; only the file under the current name is left.
    EXPECT_EQ(s.files(), QStringList({"Vantrel530.mdb"}));

    // Settings
    EXPECT_EQ(s.settings.get("Anna_Global", "Version"), "6.00");
    // MBudgetTyp and MBudgetDM held real values before the run, so their zeros show the clearing
    // that the information box announced.
    for (const char* key : { "MBudgetTyp", "MBudgetStart", "MBudgetEnd", "MBudgetDM" })
        EXPECT_EQ(s.settings.get("Anna_Budget", key), "0") << key;
    EXPECT_EQ(s.settings.get("Anna_Options", "ConnTimeShow"), "1");
    EXPECT_EQ(s.settings.get("Anna_Options", "ModemHandshakeTime"), "0");
    EXPECT_FALSE(s.settings.contains("Anna_Options", "UnitWarnSymbol"));   // only version 3.00
    // Ten days before the fixed date: 2008 is a leap year, so 1 March minus 10 days is 20
    // February.
    EXPECT_EQ(s.settings.get("Anna_Global", "LastTarifCheck"), "20.02.2008");
    EXPECT_EQ(s.settings.get("Anna_Global", "LastUpgradeCheck"), "20.02.2008");
    EXPECT_FALSE(s.settings.get("Anna_Global", "LastUpgradeCheckVersionFound").isEmpty());
    // The old tariff names at the end of the target are replaced, CityCall by City and GermanCall
    // by Deutschland, while the path before them stays.
    EXPECT_EQ(s.settings.get("Anna_Phonebook", "RasConnection_Netz"), "Deutsche Telekom\\Inlandstarife\\City");
    EXPECT_EQ(s.settings.get("Anna_Phonebook", "ISDN2Connection_Büro"), "Deutsche Telekom\\Inlandstarife\\Deutschland");
    EXPECT_EQ(s.recomputed, 1);

    // Rows and schema
    const QString current = s.file("Vantrel530.mdb");
    {
        // The surrounding block ends this handle's life before the ladder opens the same file
        // further down.
        Database database = Database::open(current, {}, kKey);
        EXPECT_EQ(database.property("VNVersion").toString(), "6.00");
        for (const char* t : { "Provider", "Providertarife Werktage", "Carrier", "Tarifzonen", "Tarifzeiten Werktage",
                               "Kategorien", "Ausführen", "Erinnerungen" })
            EXPECT_TRUE(database.tableExists(t)) << t;
        // Kept as a named local because field() returns pointers into it.
        const db::TableDef def = database.tableDef("Verbindungen");
        ASSERT_NE(field(def, "Dauer"), nullptr);
        EXPECT_EQ(field(def, "Dauer")->type, FieldType::Long);
        ASSERT_NE(field(def, "Tarifzone"), nullptr);
        EXPECT_EQ(field(def, "Tarifzone")->size, 60);
        // Neither of these two columns may be left in the table once Dauer and Tarifzone have
        // their new types.
        EXPECT_EQ(field(def, "DauerNeu"), nullptr);
        EXPECT_EQ(field(def, "TarifzoneNeu"), nullptr);
        db::Recordset rs = database.openRecordset("SELECT * FROM Verbindungen ORDER BY Beginn");
        ASSERT_EQ(rs.recordCount(), 2);
        EXPECT_EQ(rs["Dauer"].toLong(), 120);
        EXPECT_EQ(rs["Tarifzone"].toString(), "City");
        EXPECT_EQ(rs["Tarif"].toString(), "Mondschein");
        // The file had only Gebühren filled; after the upgrade the same amount stands in
        // Telefongebühren.
        EXPECT_EQ(rs["Telefongebühren"].toCurrency(), Currency::parse("1.5").value());
        rs.moveNext();
        EXPECT_EQ(rs["Dauer"].toLong(), 3600);
        EXPECT_TRUE(rs["Tarifzone"].isNull());
        EXPECT_EQ(rs["Telefongebühren"].toCurrency(), Currency::parse("7.2").value());
        rs.close();
        // Durations beyond the old short Integer fit now.
        database.execute("UPDATE Verbindungen SET Dauer = 100000 WHERE Verbindung = 'Büro'");
        // A count equal to the built-in list shows that the old entry was replaced and not kept
        // beside the new ones.
        EXPECT_EQ(database.scalar("SELECT Count(*) FROM Feiertage").toLong(),
                  static_cast<qint64>(conndb::Holidays::builtIn(0).size()));
    }

    // The next starts: 6.00 → 6.00.04 with the Euro conversion (DM), which leaves the
    // version the ladder reached → 6.00.05.
    s.settings.save("Anna_Budget", "MBudgetDM", " 100");
    // The takeover set MBudgetDM to 0, so it was saved again just above to give the conversion an
    // amount to work on.
    EuroTarget target;
    target.connectionDatabase = current;
    target.key = kKey;
    target.dataFolder = s.data;
    target.providerDatabase = s.dir.path() + "/VNProvider.dat";
    buildProviderDatabase(target.providerDatabase, "6.00");
    target.budgetSection = "Anna_Budget";
    target.currentSettingsSection = "Anna_CurrentSettings";
    EuroConverter converter(s.settings, target);
    int euroShown = 0;
    conndb::UpgradeEnvironment env;
    env.country = 0;
    env.today = QDate(2008, 3, 1);
    // Stands in for the dialog: it converts at once and reports Completed, and the counter shows
    // how often the ladder asked.
    env.euroConversion = [&] {
        ++euroShown;
        converter.convert(0, false);
        return conndb::EuroConversionOutcome::Completed;
    };
    // The first start stops at 6.00.04 and the second reaches 6.00.05. The last two show that
    // further starts leave the version alone and raise no message.
    const QStringList expected{ "6.00.04", "6.00.05", "6.00.05", "6.00.05" };
    for (const QString& version : expected) {
        const conndb::UpgradeResult up = conndb::VersionLadder::UpgradeConnectionDatabase(current, kKey, env);
        EXPECT_EQ(up.versionAfter, version);
        EXPECT_TRUE(up.messages.isEmpty()) << up.messages.join(" | ").toStdString();
        EXPECT_FALSE(up.endProgram);
    }
    // Four starts, but one conversion; a second one would divide the amounts again.
    EXPECT_EQ(euroShown, 1);
    Database database = Database::open(current, {}, kKey);
    // 7.2 / 1.95583 is about 3.6813. The expected value goes through Currency as well, so both
    // sides are rounded alike.
    EXPECT_EQ(database.scalar("SELECT Gebühren FROM Verbindungen WHERE Verbindung = 'Büro'").toCurrency(),
              Currency::fromDouble(7.2 / 1.95583));
    // 100 / 1.95583 is about 51.129, stored here with one decimal and the same leading blank as
    // the original value.
    EXPECT_EQ(s.settings.get("Anna_Budget", "MBudgetDM"), " 51.1");
}

// Version 5.20: one welcome, the last stage on Vantrel510.mdb, holidays refilled, the old
// "T-Online" tariff renamed in the file and in the targets, the target values otherwise kept.
TEST(LegacyTakeover, FromVersion520RenamesTheTariffAndKeepsTargets)
{
    TakeoverSetup s;
    buildVersion51(s.file("Vantrel510.mdb"));
    {
        // The block closes the file, so its content is on disk before the takeover runs.
        QFile stale(s.file("Vantrel530.mdb"));   // a leftover of an earlier attempt is replaced
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("alt");
    }
    s.settings.save("Anna_Phonebook", "RasConnections", "Netz*#+");
    s.settings.save("Anna_Phonebook", "RasConnection_Netz", "Deutsche Telekom\\Inlandstarife\\CityCall");
    // Two targets of different connection kinds carry the old name, and "Netz AG" below is the
    // counter-check that other providers are not renamed.
    s.settings.save("Anna_Phonebook", "RasProvider_Netz", "T-Online");
    s.settings.save("Anna_Phonebook", "ManualConnections", "Büro*#+Andere*#+");
    s.settings.save("Anna_Phonebook", "ManualProvider_Büro", "T-Online");
    s.settings.save("Anna_Phonebook", "ManualProvider_Andere", "Netz AG");
    s.ui.answers = { true };

    const TakeoverResult r = s.run("5.20");

    ASSERT_FALSE(r.endProgram);
    EXPECT_FALSE(r.userHasIsdnRead);
    ASSERT_EQ(s.ui.kinds(), QStringList({"welcome"}));
    EXPECT_EQ(s.ui.shown[0].text,
              "Sie updaten von Vantrel 98,\rVersion 5.20 auf Vantrel Version 2.71.\r\r"
              "Vantrel wird Ihre bisherige Verbindungsdatenbank\rin ein neues Format umwandeln.");
    EXPECT_EQ(s.files(), QStringList({"Vantrel530.mdb"}));
    EXPECT_EQ(s.settings.get("Anna_Global", "Version"), "6.00");
    // Coming from 3.10 this date is written; from 5.20 it is not.
    EXPECT_FALSE(s.settings.contains("Anna_Global", "LastTarifCheck"));
    // CityCall stays here, although the same target is rewritten when the takeover starts from
    // 3.10.
    EXPECT_EQ(s.settings.get("Anna_Phonebook", "RasConnection_Netz"), "Deutsche Telekom\\Inlandstarife\\CityCall");
    EXPECT_EQ(s.settings.get("Anna_Phonebook", "RasProvider_Netz"), "T-Online eco");
    EXPECT_EQ(s.settings.get("Anna_Phonebook", "ManualProvider_Büro"), "T-Online eco");
    EXPECT_EQ(s.settings.get("Anna_Phonebook", "ManualProvider_Andere"), "Netz AG");
    EXPECT_EQ(s.tariffWindowClosed, 1);

    Database database = Database::open(s.file("Vantrel530.mdb"), {}, kKey);
    EXPECT_EQ(database.property("VNVersion").toString(), "6.00");
    // Counting both names proves a rename: a copy added beside the old row would leave the second
    // count at 1.
    EXPECT_EQ(database.scalar("SELECT Count(*) FROM Provider WHERE Providername = 'T-Online eco'").toLong(), 1);
    EXPECT_EQ(database.scalar("SELECT Count(*) FROM Provider WHERE Providername = 'T-Online'").toLong(), 0);
    // scalar() is enough, as the builder put a single row into each rate table.
    EXPECT_EQ(database.scalar("SELECT Providername FROM [Providertarife Werktage]").toString(), "T-Online eco");
    EXPECT_EQ(database.scalar("SELECT Providername FROM [Providertarife Wochenenden]").toString(), "T-Online eco");
    EXPECT_EQ(database.scalar("SELECT Count(*) FROM Verbindungen").toLong(), 2);
    EXPECT_EQ(database.scalar("SELECT Count(*) FROM Feiertage WHERE Feiertag = 'Alt'").toLong(), 0);
}

// No answer is queued, so next() refuses the welcome. File, budget and the absent version setting
// must then be just as before the run.
TEST(LegacyTakeover, WelcomeCancelledEndsWithoutTouchingAnything)
{
    TakeoverSetup s;
    buildVersion3(s.file("Vantrel300.mdb"));
    s.settings.save("Anna_Budget", "MBudgetDM", " 100");

    const TakeoverResult r = s.run("3.10");

    EXPECT_TRUE(r.endProgram);
    EXPECT_EQ(s.ui.kinds(), QStringList({"welcome"}));
    EXPECT_EQ(s.files(), QStringList({"Vantrel300.mdb"}));
    EXPECT_EQ(s.settings.get("Anna_Budget", "MBudgetDM"), " 100");
    EXPECT_FALSE(s.settings.contains("Anna_Global", "Version"));
}

// The data folder is empty, so the search starts at once. The first folder chosen lacks the file,
// which has to bring a second warning and another picker instead of ending the takeover.
TEST(LegacyTakeover, MissingFileIsSoughtInAChosenFolder)
{
    TakeoverSetup s;
    const QString elsewhere = s.dir.path() + "/alt";
    const QString empty = s.dir.path() + "/leer";
    QDir().mkpath(elsewhere);
    QDir().mkpath(empty);
    buildVersion51(elsewhere + "/Vantrel510.mdb");
    s.ui.answers = { true };
    s.ui.folders = { empty, elsewhere };

    const TakeoverResult r = s.run("5.10");

    ASSERT_FALSE(r.endProgram);
    // A warning comes before each picker: the first says the file was not found, the second names
    // the folder that was chosen in vain.
    ASSERT_EQ(s.ui.kinds(), QStringList({"welcome", "warning", "picker", "warning", "picker"}));
    EXPECT_EQ(s.ui.shown[1].text, takeovertexts::notFound("Vantrel510.mdb"));
    EXPECT_EQ(s.ui.shown[2].text,
              "Wählen Sie den Ordner, in dem sich Ihre bisherige Verbindungsdatenbank \"Vantrel510.mdb\" befindet.");
    EXPECT_EQ(s.ui.shown[3].text,
              "Im gewählten Ordner " + empty + " wurde keine Datei mit dem Namen Vantrel510.mdb gefunden! Wählen Sie "
              "einen anderen Ordner, in dem sich Ihre bisherige Verbindungsdatenbank befindet, oder klicken Sie auf "
              "\"Abbrechen\", wenn Sie diese nicht mehr haben.");
    EXPECT_EQ(s.files(), QStringList({"Vantrel530.mdb"}));
    EXPECT_TRUE(QFile::exists(elsewhere + "/Vantrel510.mdb"));   // copied, not moved
    EXPECT_EQ(versionOf(s.file("Vantrel530.mdb"), kKey), "6.00");
}

// A search given up or a failing step: No ends the program with the stage's text; Yes goes
// on with a new empty database.
TEST(LegacyTakeover, GivingUpEndsOrStartsAFreshDatabase)
{
    // One entry is one whole takeover. The kinds list gives the exact path, and failure is null
    // where the program goes on.
    const struct {
        const char* version;
        bool withFile;          // the stage's file is there (its step then fails)
        bool yes;
        QStringList kinds;
        const char* failure;    // the last box's text when ending
    } cases[] = {
        { "3.10", false, false, {"welcome", "information", "warning", "picker", "question", "error"},
          "Das Upgrade konnte nicht korrekt abgeschlossen werden!" },
        { "5.10", false, false, {"welcome", "warning", "picker", "question", "error"},
          "Das Update auf die neue Version von Vantrel konnte nicht korrekt abgeschlossen werden!" },
        { "5.0", true, false, {"welcome", "error", "question", "error"},
          "Das Update konnte nicht korrekt abgeschlossen werden!" },
        { "3.10", false, true, {"welcome", "information", "warning", "picker", "question"}, nullptr },
        // The new database is noted, so the last stage does not look for Vantrel510.mdb.
        { "5.0", true, true, {"welcome", "error", "question"}, nullptr },
    };
    for (const auto& c : cases) {
        // Names the case in a failure message, since the checks below are shared by the whole
        // table.
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.version).arg(c.withFile).arg(c.yes).toStdString());
        // Created inside the loop, so files, settings and recorded boxes of one case do not reach
        // the next.
        TakeoverSetup s;
        s.settings.save("Anna_Budget", "MBudgetDM", " 100");
        if (c.withFile) {
            // Version 5.0's file already has the categories table: its step fails.
            buildVersion51(s.file("Vantrel500.mdb"));
        }
        // The first answer accepts the welcome and the second decides the question. The third
        // repeats that choice, so a further question would get the same reply and show up as an
        // extra entry in kinds.
        s.ui.answers = { true, c.yes, c.yes };

        const TakeoverResult r = s.run(c.version);

        EXPECT_EQ(s.ui.kinds(), c.kinds);
        EXPECT_EQ(r.endProgram, !c.yes);
        if (c.failure) {
            EXPECT_EQ(s.ui.shown.last().text, c.failure);
            // Ending must leave neither a new database nor a version setting behind.
            EXPECT_FALSE(QFile::exists(s.file("Vantrel530.mdb")));
            EXPECT_FALSE(s.settings.contains("Anna_Global", "Version"));
        } else {
            // The setting and the file differ here: the takeover notes 6.00, while the fresh file
            // already stands at 6.00.04.
            EXPECT_TRUE(r.freshDatabase);
            EXPECT_EQ(s.settings.get("Anna_Global", "Version"), "6.00");
            // The new database keeps the version it was built with.
            EXPECT_EQ(versionOf(s.file("Vantrel530.mdb"), kKey), "6.00.04");
        }
    }
}

// A version 3 database found under the current name: stage A only, no welcome, and the
// file comes back under the current name with the version the ladder starts from.
TEST(LegacyTakeover, Version3UnderTheCurrentName)
{
    TakeoverSetup s;
    buildVersion3(s.file("Vantrel300.mdb"));

    // A special value takes the place of a version number. No answers are queued, and none are
    // needed since no box may appear.
    const TakeoverResult r = s.run(takeovertexts::upgradeFrom3x());

    EXPECT_FALSE(r.endProgram);
    EXPECT_TRUE(s.ui.shown.isEmpty());
    EXPECT_EQ(s.files(), QStringList({"Vantrel530.mdb"}));
    // Unlike a full takeover, this path does not write the version setting.
    EXPECT_FALSE(s.settings.contains("Anna_Global", "Version"));
    Database database = Database::open(s.file("Vantrel530.mdb"), {}, kKey);
    EXPECT_EQ(database.property("VNVersion").toString(), "6.00");
    EXPECT_TRUE(database.tableExists("Provider"));
    EXPECT_TRUE(database.tableExists("Erinnerungen"));
    // 1.5 + 7.2 = 8.7, so the charges of both rows arrived in Telefongebühren.
    EXPECT_EQ(database.scalar("SELECT Sum(Telefongebühren) FROM Verbindungen").toCurrency(),
              Currency::parse("8.7").value());
}

// Version 3.00 gets the unit-warning settings; the month-budget notice belongs to 3.01 to 3.20 only.
TEST(LegacyTakeover, Version300SettingsAndNoBudgetNotice)
{
    TakeoverSetup s;
    buildVersion3(s.file("Vantrel300.mdb"));
    s.settings.save("Anna_Budget", "MBudgetDM", " 100");
    s.ui.answers = { true };

    // The run sits inside the assertion, so the checks below are reached only if the takeover went
    // through.
    ASSERT_FALSE(s.run("3.00").endProgram);

    EXPECT_EQ(s.ui.kinds(), QStringList({"welcome"}));
    EXPECT_EQ(s.settings.get("Anna_Options", "UnitWarnSymbol"), "1");
    EXPECT_EQ(s.settings.get("Anna_Options", "UnitWarnSound"), "0");
    // The file name is appended to programFolder, which run() sets with its closing slash.
    EXPECT_EQ(s.settings.get("Anna_Options", "UnitWarnAudio"), "/opt/vantrel/Einheitenwarnton.wav");
    EXPECT_EQ(s.settings.get("Anna_Options", "ConnTimeShow"), "1");
    // Starting from 3.10 the same value is cleared to 0; here it has to survive.
    EXPECT_EQ(s.settings.get("Anna_Budget", "MBudgetDM"), " 100");
    EXPECT_EQ(versionOf(s.file("Vantrel530.mdb"), kKey), "6.00");
}

// A stage file that is a real Jet file is read into our own format before its step runs.
// nwind.mdb has no connection tables, so the step then fails and the user gives up.
TEST(LegacyTakeover, JetStageFileIsReadIntoOurFormatFirst)
{
    TakeoverSetup s;
    const QString stage = s.file("Vantrel510.mdb");
    ASSERT_TRUE(QFile::copy(test::jetFixture("nwind.mdb"), stage));
    // The copy takes over the fixture's permissions, which may be read-only, but the conversion
    // has to replace this file.
    QFile::setPermissions(stage, QFile::ReadOwner | QFile::WriteOwner);
    // The welcome is accepted, and the question after the failed step is answered with No.
    s.ui.answers = { true, false };

    const TakeoverResult r = s.run("5.20");

    EXPECT_TRUE(r.endProgram);
    ASSERT_EQ(s.ui.kinds(), QStringList({"welcome", "error", "question", "error"}));
    // Only the end of the text is compared, so the wording before it is left open.
    EXPECT_TRUE(s.ui.shown[1].text.endsWith("Ihre Verbindungsdatenbank ist vermutlich ungültig."));
    EXPECT_EQ(s.ui.shown[3].text, "Das Update konnte nicht korrekt abgeschlossen werden!");
    // The step failed, yet the file is no longer Jet, which shows that the conversion came first
    // and was not undone.
    EXPECT_FALSE(isJetFile(stage));
    Database database = Database::open(stage, {}, kKey);
    // All 830 orders are there, the same number the Jet source reads from nwind.mdb, and the file
    // opens with the takeover's key.
    EXPECT_EQ(database.scalar("SELECT Count(*) FROM Orders").toLong(), 830);
}
