/*
 * Builds the provider database in a test folder and checks its structure, its example tariffs,
 * access by several programs and the later step that adds the data volume fields. The first build
 * creates the file and loads the examples; the second routine upgrades an existing file in place.
 * Results come back as a success flag with message texts, and the tests then reopen the file to
 * see what was stored. Open connections matter: blocks close them before a step runs, except where
 * a held file is the case under test.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "SchemaText.h"
#include "TestEnv.h"
#include "db/DbError.h"
#include "db/Recordset.h"
#include "userdb/ProviderDatabase.h"
#include "userdb/StarterTariffs.h"
#include "userdb/UserDatabase.h"

using namespace vantrel;
using namespace vantrel::userdb;

namespace {

const QDate kToday(2007, 3, 15);
const QStringList kProperties = {"DBVersion", "LetzteOnlineAktualisierung", "VNVersion", "Gesamtdatenstand"};

// Makes the folder but not the file, because the first build fails when a file is already there.
QString freshPath()
{
    QDir().mkpath(UserDatabase::dataFolder());
    return ProviderDatabase::defaultPath();
}

QStringList fieldNames(db::Database& d)
{
    QStringList names;
    for (const auto& f : d.tableDef("Provider").fields)
        names << f.name;
    return names;
}

// An empty db::Value stores NULL, which the upgrade treats differently from a number, as the
// older-file test shows.
void addTariff(db::Database& d, const QString& name, const db::Value& nutzbarkeit)
{
    db::Recordset rs = d.openTable("Provider");
    rs.addNew();
    rs.setField("Providername", name);
    rs.setField("Nutzbarkeit", nutzbarkeit);
    rs.update();
}

} // namespace

TEST(ProviderDatabase, LivesInTheSharedDataFolder)
{
    EXPECT_EQ(ProviderDatabase::defaultPath(), test::homeDir() + "/.local/share/vantrel/VNProvider.dat");
}

TEST(ProviderDatabase, MissingFileGivesTheDescribedDatabaseWithTheExamplesWithoutMessage)
{
    const QString path = freshPath();
    const ProviderBuildResult r = ProviderDatabase::BuildProviderDB2000(path, kToday);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join("\n").toStdString();
    EXPECT_FALSE(QFile::exists(UserDatabase::dataFolder() + "VNPrvKompr.dat"));

    db::Database d = ProviderDatabase::open(path);
    EXPECT_EQ(test::describeDatabase(d, kProperties, kToday.addDays(-1)).join("\n").toStdString(),
              test::readSchemaFile(VANTREL_SOURCE_DIR "/tests/userdb/VNProvider.schema.txt").join("\n").toStdString());
    // The older layout has 44 of these fields; the data volume fields make up the rest.
    EXPECT_EQ(fieldNames(d).size(), 54);
    // Only the example tariffs and their rates; no dial-in data, no ratings.
    EXPECT_EQ(d.scalar("SELECT COUNT(*) FROM Provider;").toLong(), StarterTariffs::names().size());
    EXPECT_GT(d.scalar("SELECT COUNT(*) FROM [Providertarife Werktage];").toLong(), 0);
    EXPECT_GT(d.scalar("SELECT COUNT(*) FROM [Providertarife Wochenenden];").toLong(), 0);
    EXPECT_EQ(d.scalar("SELECT COUNT(*) FROM Providereinwähldaten;").toLong(), 0);
    EXPECT_EQ(d.scalar("SELECT COUNT(*) FROM Providerbewertungen;").toLong(), 0);
}

// What each country's examples must be: one of each kind, rates for every hour
// of weekdays and weekends, and a description that says they are examples.
TEST(StarterTariffs, EachCountryHasTheFourKindsCoveringTheWholeDay)
{
    const QString path = freshPath();
    ASSERT_TRUE(ProviderDatabase::BuildProviderDB2000(path, kToday).ok);
    db::Database d = ProviderDatabase::open(path);
    for (int land : {0, 1, 2}) {
        SCOPED_TRACE(land);
        db::Recordset rs = d.openRecordset("SELECT * FROM Provider WHERE Land = ? ORDER BY Providername;", {db::Value(land)});
        QStringList kinds;
        for (; !rs.eof(); rs.moveNext()) {
            const QString name = rs.field("Providername").toString();
            SCOPED_TRACE(name.toStdString());
            EXPECT_TRUE(name.startsWith("Beispiel-"));
            EXPECT_TRUE(rs.field("Beschreibung").toString().startsWith("Beispieltarif, bitte an Ihren tatsächlichen Tarif anpassen."));
            EXPECT_EQ(rs.field("Nutzbarkeit").toLong(0), 0) << "no example claims to be a DSL tariff";
            // The order decides the kind: the flat-rate flag wins, then a volume tariff needs both
            // its quota and its unit price, then a connection charge means a minute tariff. What
            // is left counts as a second tariff.
            if (rs.field("Flatrate").toBool())
                kinds << "flat";
            else if (!rs.field("DatenvolumenZeitraumKontingentBytes").isNull() && !rs.field("DatenvolumenEinheitPreis").isNull())
                kinds << "volume";
            else if (!rs.field("Verbindungsentgelt").isNull())
                kinds << "minute";
            else
                kinds << "second";
            for (const char* table : {"Providertarife Werktage", "Providertarife Wochenenden"}) {
                db::Recordset rates = d.openRecordset(QStringLiteral("SELECT Beginn, Ende, Abrechnungstakt FROM [%1] "
                                                                     "WHERE Providername = ? ORDER BY Beginn;").arg(table),
                                                      {db::Value(name)});
                // Holds the hour up to which the day is covered. Rows 0-8, 8-18 and 18-24 pass,
                // because each start equals the previous end and the last end is 24. With 0-8 and
                // 9-24 the second row fails, 9 against 8; with no rows the hour stays 0 and fails
                // below.
                int hour = 0;
                for (; !rates.eof(); rates.moveNext()) {
                    EXPECT_EQ(rates.field("Beginn").toLong(), hour) << table;
                    hour = int(rates.field("Ende").toLong());
                    // kinds.last() is the kind just found for this tariff: second tariffs are
                    // billed in steps of 1, the other three in steps of 60.
                    EXPECT_EQ(rates.field("Abrechnungstakt").toDouble(), kinds.last() == "second" ? 1.0 : 60.0);
                }
                EXPECT_EQ(hour, 24) << table;
            }
        }
        // The rows come in name order, so both lists are compared alphabetically. Equality also
        // rules out a missing kind or a second one of the same kind.
        kinds.sort();
        EXPECT_EQ(kinds, QStringList({"flat", "minute", "second", "volume"}));
    }
}

TEST(StarterTariffs, NeverOverwriteATariffOfTheSameName)
{
    const QString path = freshPath();
    ASSERT_TRUE(ProviderDatabase::BuildProviderDB2000(path, kToday).ok);
    {
        db::Database d = ProviderDatabase::open(path);
        // Three different states: a tariff with a changed price, one that lost its weekday rates
        // but still has its own row, and one removed with all its rates. Only the last may be
        // loaded again, since the tariff's name decides.
        d.execute("UPDATE Provider SET Grundgebühr = 12.5 WHERE Providername = 'Beispiel-Flatrate (DE)';");
        d.execute("DELETE FROM [Providertarife Werktage] WHERE Providername = 'Beispiel-Minutentarif (DE)';");
        d.execute("DELETE FROM Provider WHERE Providername = 'Beispiel-Sekundentarif (AT)';");
        d.execute("DELETE FROM [Providertarife Werktage] WHERE Providername = 'Beispiel-Sekundentarif (AT)';");
        d.execute("DELETE FROM [Providertarife Wochenenden] WHERE Providername = 'Beispiel-Sekundentarif (AT)';");
    }
    const StarterTariffs::Result r = StarterTariffs::load(path);
    EXPECT_EQ(r.added, 1);
    EXPECT_EQ(r.skipped.size(), StarterTariffs::names().size() - 1);
    db::Database d = ProviderDatabase::open(path);
    // The raw amount counts ten-thousandths, so the user's 12.5 is 125000.
    EXPECT_EQ(d.scalar("SELECT Grundgebühr FROM Provider WHERE Providername = 'Beispiel-Flatrate (DE)';").toCurrency(),
              Currency::fromRaw(125000));
    // The lost rates are not filled in, because the tariff itself was skipped.
    EXPECT_EQ(d.scalar("SELECT COUNT(*) FROM [Providertarife Werktage] WHERE Providername = 'Beispiel-Minutentarif (DE)';")
                  .toLong(), 0);
    EXPECT_EQ(d.scalar("SELECT COUNT(*) FROM [Providertarife Werktage] WHERE Providername = 'Beispiel-Sekundentarif (AT)';")
                  .toLong(), 3);
}

TEST(ProviderDatabase, OpensWithoutKeyFromEveryProgram)
{
    const QString path = freshPath();
    ASSERT_TRUE(ProviderDatabase::BuildProviderDB2000(path, kToday).ok);
    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // The length is given because the header ends in a zero byte, which belongs to the 16 bytes
    // compared.
    EXPECT_TRUE(raw.read(16) == QByteArray("SQLite format 3\0", 16)) << "a plain, unencrypted file";

    // Several programs at once: shared, read-only and read-write, all without a key.
    db::OpenOptions readOnly;
    readOnly.readOnly = true;
    db::Database counter = ProviderDatabase::open(path);
    db::Database browser = ProviderDatabase::open(path, readOnly);
    addTariff(counter, "Flat", db::Value());
    // The read-only connection was opened before the tariff was added and still has to see it.
    EXPECT_EQ(browser.scalar("SELECT COUNT(*) FROM Provider WHERE Providername = 'Flat';").toLong(), 1);
    EXPECT_EQ(db::Database::open(path).property("VNVersion").toString(), "6.00.03");

    // Another process with the plain SQLite tool and no key reads it too (its own
    // collation aside, which only our layer registers).
    const QString tool = QStandardPaths::findExecutable("sqlcipher");
    // Skips just the part with the outside tool; the checks above have already run.
    if (tool.isEmpty())
        GTEST_SKIP() << "sqlcipher command not installed";
    QProcess p;
    p.start(tool, {path, "SELECT name FROM sqlite_master WHERE name = 'Provider';"});
    // Waits at most ten seconds and also fails if the tool could not be started.
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(p.readAllStandardOutput().trimmed(), "Provider");
}

TEST(ProviderDatabase, CreationFailsWhenTheFileExists)
{
    const QString path = freshPath();
    ASSERT_TRUE(ProviderDatabase::BuildProviderDB2000(path, kToday).ok);
    // The same call on the same path: an existing file is an error and is not silently replaced.
    const ProviderBuildResult r = ProviderDatabase::BuildProviderDB2000(path, kToday);
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.messages.size(), 1);
    // The message has a fixed first and last line. The middle one carries the error itself, so it
    // is only required to be non-empty.
    const QStringList lines = r.messages[0].split('\r');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "Es ist folgender Fehler beim Anlegen der Providerdatenbank aufgetreten:");
    EXPECT_FALSE(lines[1].isEmpty());
    EXPECT_EQ(lines[2], "Ihre Verbindungsdatenbank ist vermutlich ungültig.");
}

TEST(ProviderDatabase, DataVolumeStepOnAnOlderFile)
{
    // An older file: only the first 44 fields, an old version and a later data stand.
    const QString path = freshPath();
    {
        db::Database d = db::Database::create(path);
        d.createTable(ProviderDatabase::providerTable());
        d.createProperty("VNVersion", db::PropertyType::Text, db::Value("6.00.02"));
        d.createProperty("Gesamtdatenstand", db::PropertyType::Date, db::Value(OleDate::fromDate(QDate(2004, 1, 5))));
        // One of the new fields is there beforehand, so the step has to add just those that are
        // missing. Adding it twice would show in the name count below.
        d.appendField("Provider", ProviderDatabase::dataVolumeFields().back());   // Nutzbarkeit exists already
        // The four rows cover the rule for Nutzbarkeit: with "dsl" in the name, NULL and 0 both
        // become 1. Without it, the stored 3 stays 3 and NULL stays NULL.
        for (const auto& [name, value] : std::vector<std::pair<QString, db::Value>>{
                 {"T-DSL Flat", db::Value()}, {"Surf xDsLy", db::Value(0)}, {"ISDN Basis", db::Value(3)},
                 {"Modem Nacht", db::Value()}})
            addTariff(d, name, value);
    }
    // A leftover copy of an interrupted run does not block the compaction.
    QFile stale(UserDatabase::dataFolder() + "VNPrvKompr.dat");
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("Rest");
    stale.close();

    // The second run meets a file that is already upgraded and must succeed with the same result.
    for (int run = 0; run < 2; ++run) {
        const ProviderBuildResult r = ProviderDatabase::BuildProviderDB2004(path);
        EXPECT_TRUE(r.ok) << run;
        EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join("\n").toStdString();
        EXPECT_FALSE(QFile::exists(stale.fileName()));

        db::Database d = ProviderDatabase::open(path);
        const QStringList names = fieldNames(d);
        EXPECT_EQ(names.size(), 54) << run;
        EXPECT_EQ(names.count("Nutzbarkeit"), 1);
        EXPECT_EQ(d.property("VNVersion").toString(), "6.00.03");
        // The later data stand of 05.01.2004 is set back to 21.08.2003, and the second run leaves
        // it there.
        EXPECT_EQ(d.property("Gesamtdatenstand").toDate().date(), QDate(2003, 8, 21));
        const auto nutzbarkeit = [&](const char* name) {
            return d.scalar("SELECT Nutzbarkeit FROM Provider WHERE Providername = ?;", {db::Value(name)});
        };
        EXPECT_EQ(nutzbarkeit("T-DSL Flat").toLong(-1), 1);
        EXPECT_EQ(nutzbarkeit("Surf xDsLy").toLong(-1), 1) << "the test is made on the lower-cased name";
        EXPECT_EQ(nutzbarkeit("ISDN Basis").toLong(-1), 3);
        EXPECT_TRUE(nutzbarkeit("Modem Nacht").isNull());
    }
}

TEST(ProviderDatabase, EarlierDataStandStaysAndAHeldFileReportsTheError)
{
    const QString path = freshPath();
    ASSERT_TRUE(ProviderDatabase::BuildProviderDB2000(path, kToday).ok);
    {
        db::Database d = ProviderDatabase::open(path);
        // Lies before 21.08.2003, so the step must keep it; only a later date is set back. The
        // block closes the connection before the step runs.
        d.setProperty("Gesamtdatenstand", db::Value(OleDate::fromDate(QDate(2003, 5, 1))));
    }
    ASSERT_TRUE(ProviderDatabase::BuildProviderDB2004(path).ok);
    EXPECT_EQ(ProviderDatabase::open(path).property("Gesamtdatenstand").toDate().date(), QDate(2003, 5, 1));

    db::Database editor = ProviderDatabase::open(path);   // the tariff editor has it open
    // SQLite opens files lazily, so a query makes sure the connection has really read the file. It
    // stays open until the test ends and makes the step fail.
    editor.scalar("SELECT COUNT(*) FROM Provider;");
    const ProviderBuildResult r = ProviderDatabase::BuildProviderDB2004(path);
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.messages.size(), 1);
    // Only the fixed first line is compared, as the error text after it can vary.
    EXPECT_TRUE(r.messages[0].startsWith(
        "Es ist folgender Fehler beim Anlegen der Datenvolumen-Felder für Provider aufgetreten:\r"));
}
