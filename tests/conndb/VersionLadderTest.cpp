/*
 * Checks that a connection database of any older version climbs to the latest one with its
 * recorded connections unchanged. buildFixture writes a file as a given version left it, snapshot
 * turns its rows into comparable text, and Ladder supplies the environment for
 * UpgradeConnectionDatabase: country, date, Euro conversion and wait window. Each call stands for
 * one program start, so the tests call it repeatedly and compare version, fields and snapshot
 * after it. Other tests cancel the conversion, leave the re-typing half done or make it fail. Each
 * helper opens and closes its own connection, so the file is free for the next call.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "conndb/ConnectionDatabase.h"
#include "conndb/Holidays.h"
#include "conndb/VersionLadder.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Recordset.h"

using namespace vantrel;
using conndb::EuroConversionOutcome;
using conndb::UpgradeEnvironment;
using conndb::VersionLadder;
using db::Database;
using db::FieldDef;
using db::FieldType;

namespace {

// A raw 256-bit key, as every connection database has: no passphrase derivation at each open.
const QByteArray kLadderKey = QByteArrayLiteral("6c61646465722d6b65792d6c61646465722d6b65792d6c61646465722d6b6579");

// The index is named after its field, and a primary index is unique as well.
db::IndexDef idx(const QString& f, bool primary = false) { return db::IndexDef{ f, f, primary, primary }; }

// The fields of Verbindungen at "6.00" (fields 1 to 14), built here by hand through the layer.
db::TableDef verbindungen600()
{
    db::TableDef t;
    t.name = "Verbindungen";
    // The order matters, because the tests compare the final field list by position and these 14
    // come first.
    t.fields = {
        FieldDef::of("Beginn", FieldType::Date), FieldDef::of("Ende", FieldType::Date),
        FieldDef::of("Dauer", FieldType::Long), FieldDef::text("DauerStr", 50),
        FieldDef::of("Gebühren", FieldType::Currency), FieldDef::text("Verbindung", 255),
        FieldDef::text("Tarifzone", 50), FieldDef::text("Tarif", 50), FieldDef::of("Einheiten", FieldType::Integer),
        FieldDef::of("Telefongebühren", FieldType::Currency), FieldDef::of("Providergebühren", FieldType::Currency),
        FieldDef::text("Provider", 50), FieldDef::text("Kategorien", 255), FieldDef::text("Carriername", 50),
    };
    t.indexes = { idx("Beginn", true), idx("Dauer"), idx("Gebühren"), idx("Verbindung"), idx("Carriername") };
    return t;
}

// Turns a version into a number for comparing: "6.00" is 0 and "6.00.04" is 4. A version not in
// the list gives -1 and would be built like "6.00".
int rank(const QString& v)
{
    const QStringList order{ "6.00", "6.00.01", "6.00.02", "6.00.03", "6.00.04" };
    return int(order.indexOf(v));
}

// A connection database as an older version left it, with three rows and a user holiday.
void buildFixture(const QString& path, const QString& version)
{
    Database db = Database::create(path, kLadderKey);
    db.createTable(verbindungen600());
    db::TableDef feiertage;
    feiertage.name = "Feiertage";
    feiertage.fields = { FieldDef::of("Datum", FieldType::Date), FieldDef::text("Feiertag", 50) };
    feiertage.indexes = { idx("Datum", true) };
    db.createTable(feiertage);
    // No built-in list is written here, so the refill has to remove this row to reach the right
    // count.
    db.execute("INSERT INTO Feiertage (Datum, Feiertag) VALUES (#08/15/2008#, 'Eigener Feiertag')");

    const int r = rank(version);
    // "6.00.01" has rank 1 and therefore the same fields as "6.00". The comment and data fields
    // start with "6.00.02".
    if (r >= 2) {
        FieldDef kommentar = FieldDef::of("Kommentar", FieldType::Memo);
        // Needed for the third row, which stores an empty comment instead of Null.
        kommentar.allowZeroLength = true;
        db.appendField("Verbindungen", kommentar);
        const FieldType dataType = r >= 4 ? FieldType::Currency : FieldType::Long;
        // Before "6.00.04" the data fields are Long, stand right after Kommentar and have an index
        // on DatenGesamt. From then on they are Currency, stand at the end in reverse order and
        // have no index, as the re-typing leaves them.
        if (r < 4) {
            db.appendField("Verbindungen", FieldDef::of("DatenEmpfangen", dataType));
            db.appendField("Verbindungen", FieldDef::of("DatenGesendet", dataType));
            db.appendField("Verbindungen", FieldDef::of("DatenGesamt", dataType));
            db.createIndex("Verbindungen", idx("DatenGesamt"));
        }
        // Appended after the data fields for "6.00.03" but before them for "6.00.04", which is why
        // the three fields are added in two different places.
        if (r >= 3) {
            db.appendField("Verbindungen", FieldDef::of("Gekennzeichnet", FieldType::Byte));
            db.createIndex("Verbindungen", idx("Gekennzeichnet"));
            db.appendField("Verbindungen", FieldDef::text("IP-Adresse", 20, true));
        }
        if (r >= 4) {
            db.appendField("Verbindungen", FieldDef::of("DatenGesamt", dataType));
            db.appendField("Verbindungen", FieldDef::of("DatenGesendet", dataType));
            db.appendField("Verbindungen", FieldDef::of("DatenEmpfangen", dataType));
        }
    }

    const QString insert600 = "INSERT INTO Verbindungen (Beginn, Ende, Dauer, DauerStr, Gebühren, Verbindung, Tarifzone, "
        "Tarif, Einheiten, Telefongebühren, Providergebühren, Provider, Kategorien, Carriername) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    // The first row has a value in each of its 14 fields; its duration of 3723 seconds is
    // 01:02:03.
    const OleDate b1 = OleDate::fromDateTime(QDate(2008, 3, 1), QTime(20, 15, 3));
    db.execute(insert600, { b1, b1.addSeconds(3723), 3723, "01:02:03", Currency::fromRaw(12345), "T-Online DSL",
                            "City", "Mondscheintarif", 63, Currency{}, Currency::fromRaw(12345), "Flatrate Über",
                            "Arbeit, Privat", "Deutsche Telekom" });
    const OleDate b2 = OleDate::fromDateTime(QDate(2008, 3, 1), QTime(0, 0, 5));   // monthly base fee
    // nullptr stores Null. A step that turned Null into 0 or empty text would change the snapshot.
    db.execute(insert600, { b2, nullptr, nullptr, nullptr, Currency::fromUnits(9), "Grundgebühr",
                            nullptr, "Monatsgrundgebühr", nullptr, Currency{}, Currency::fromUnits(9), "Flatrate Über",
                            nullptr, nullptr });
    const OleDate b3 = OleDate::fromDateTime(QDate(2008, 4, 2), QTime(9, 0, 0));
    db.execute(insert600, { b3, b3.addSeconds(60), 60, "00:01:00", Currency::fromRaw(99), "ISDN 0190",
                            "Fern", "Normal", 1, Currency::fromRaw(9), Currency::fromRaw(90), nullptr,
                            nullptr, nullptr });
    // The first row gets real volumes (2000000 + 147483 = 2147483) and the third gets zeros and an
    // empty comment. The base fee row keeps Null, so value, zero and Null are all covered.
    if (r >= 2) {
        db.execute("UPDATE Verbindungen SET Kommentar = 'Ärger mit dem Modem', DatenEmpfangen = 2000000, "
                   "DatenGesendet = 147483, DatenGesamt = 2147483 WHERE Beginn = ?", { b1 });
        db.execute("UPDATE Verbindungen SET Kommentar = '', DatenEmpfangen = 0, DatenGesendet = 0, DatenGesamt = 0 "
                   "WHERE Beginn = ?", { b3 });
    }
    // The brackets are needed because the hyphen in IP-Adresse would otherwise read as a minus.
    if (r >= 3)
        db.execute("UPDATE Verbindungen SET Gekennzeichnet = 1, [IP-Adresse] = '10.0.0.7' WHERE Beginn = ?", { b3 });
    db.createProperty("VNVersion", db::PropertyType::Text, version);
}

// Null gets a text of its own, distinct from an empty string. Numbers have four decimals, so
// 2147483 gives "2147483.0000" whether it is stored as Long or as Currency.
QString text(const db::Value& v, bool number)
{
    if (v.isNull())
        return "<Null>";
    return number ? QString::number(v.toDouble(), 'f', 4) : v.toString();
}

// Every value the fixture wrote, row by row; data volumes compared as numbers (Long -> Currency).
QStringList snapshot(const QString& path)
{
    // Gives 17 + 3 = 20 entries per row for every version. A field the file does not have yet
    // counts as Null, which is also what it holds in old rows once a step adds it, so snapshots
    // before and after can be compared.
    const QStringList fields{ "Beginn", "Ende", "Dauer", "DauerStr", "Gebühren", "Verbindung", "Tarifzone", "Tarif",
                              "Einheiten", "Telefongebühren", "Providergebühren", "Provider", "Kategorien", "Carriername",
                              "Kommentar", "Gekennzeichnet", "IP-Adresse" };
    const QStringList numbers{ "DatenGesamt", "DatenGesendet", "DatenEmpfangen" };
    Database db = Database::open(path, {}, kLadderKey);
    QStringList present;
    for (const auto& f : db.tableDef("Verbindungen").fields)
        present << f.name;
    QStringList out;
    // The sort order makes row positions stable, and the star lets one query serve all versions.
    db::Recordset rs = db.openRecordset("SELECT * FROM Verbindungen ORDER BY Beginn");
    for (; !rs.eof(); rs.moveNext()) {
        for (const QString& f : fields)
            out << f + "=" + (present.contains(f) ? text(rs.field(f), false) : "<Null>");
        for (const QString& f : numbers)
            out << f + "=" + (present.contains(f) ? text(rs.field(f), true) : "<Null>");
    }
    return out;
}

// Reads the stored version from the file, independent of what an upgrade result claims.
QString version(const QString& path)
{
    Database db = Database::open(path, {}, kLadderKey);
    return db.property("VNVersion").toString();
}

// The types go into a second list parallel to the names. They are appended, so the caller has to
// pass an empty list.
QStringList fieldsOf(const QString& path, QStringList* types = nullptr)
{
    Database db = Database::open(path, {}, kLadderKey);
    QStringList names;
    for (const auto& f : db.tableDef("Verbindungen").fields) {
        names << f.name;
        if (types)
            *types << QString::number(int(f.type));
    }
    return names;
}

// The callbacks from env keep a pointer to this object, so it must outlive them and must not be
// moved. The counters add up over several starts.
struct Ladder {
    QTemporaryDir dir;
    // Uses dir in its initialiser and so has to be declared after it.
    QString path = dir.filePath("Vantrel530.mdb");
    int euroCalls = 0;
    int pleaseWaitShown = 0;
    EuroConversionOutcome euroAnswer = EuroConversionOutcome::Completed;

    UpgradeEnvironment env(int country)
    {
        UpgradeEnvironment e;
        e.country = country;
        // A fixed date, so that the computed vote date can be predicted.
        e.today = QDate(2009, 2, 27);
        // Reads euroAnswer when it is called, so a test can change the answer between two starts.
        // The call is counted even if it is cancelled.
        e.euroConversion = [this] {
            ++euroCalls;
            if (euroAnswer == EuroConversionOutcome::Completed) {
                // What the conversion writes into the connection database when it completes.
                Database db = Database::open(path, db::OpenOptions{ true, false }, kLadderKey);
                // The file is opened exclusively above, which works only while the ladder has no
                // connection of its own open.
                db.setProperty("VNVersion", QString("6.00.02"));
            }
            return euroAnswer;
        };
        // Only the call that shows the window is counted, not the one that hides it.
        e.pleaseWait = [this](bool show) { if (show) ++pleaseWaitShown; };
        return e;
    }
};

// The order is part of the check: the three data fields come last, at indexes 17 to 19, because
// re-typing appends them anew.
const QStringList kFinalFields{ "Beginn", "Ende", "Dauer", "DauerStr", "Gebühren", "Verbindung", "Tarifzone", "Tarif",
                                "Einheiten", "Telefongebühren", "Providergebühren", "Provider", "Kategorien",
                                "Carriername", "Kommentar", "Gekennzeichnet", "IP-Adresse", "DatenGesamt",
                                "DatenGesendet", "DatenEmpfangen" };

} // namespace

// Each start takes one step of the ladder; the recorded connections come through unchanged.
TEST(ConnDbLadder, EveryStartClimbsOneStepAndKeepsTheConnections)
{
    // versions holds the version expected after each start in turn, euroCalls the total over all
    // of them.
    struct Case { const char* start; int country; QStringList versions; int euroCalls; };
    // A German "6.00" file is at "6.00.02" after the first start, "6.00.04" after the second and
    // "6.00.05" after the third. A "6.00.01" file reaches "6.00.04" at once, because the
    // conversion comes before the later steps of the same pass. A repeated "6.00.05" shows that a
    // further start changes nothing.
    const Case cases[] = {
        // Germany: the Euro conversion writes "6.00.02" after the "6.00" steps, so one more pass.
        { "6.00", conndb::Germany, { "6.00.02", "6.00.04", "6.00.05", "6.00.05" }, 1 },
        { "6.00.01", conndb::Germany, { "6.00.04", "6.00.05", "6.00.05" }, 1 },
        { "6.00.02", conndb::Germany, { "6.00.04", "6.00.05" }, 0 },
        { "6.00.03", conndb::Germany, { "6.00.04", "6.00.05" }, 0 },
        { "6.00.04", conndb::Germany, { "6.00.05", "6.00.05" }, 0 },
        { "6.00", conndb::Austria, { "6.00.02", "6.00.04", "6.00.05" }, 1 },
        { "6.00", conndb::Switzerland, { "6.00.04", "6.00.05", "6.00.05" }, 0 },
        // A Swiss "6.00.01" file climbs the same ladder, only without the Euro step.
        { "6.00.01", conndb::Switzerland, { "6.00.04", "6.00.05" }, 0 },
        { "6.00.02", conndb::Switzerland, { "6.00.04", "6.00.05" }, 0 },
        { "6.00.03", conndb::Switzerland, { "6.00.04", "6.00.05" }, 0 },
        { "6.00.04", conndb::Switzerland, { "6.00.05" }, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " country " + std::to_string(c.country));
        Ladder l;
        buildFixture(l.path, c.start);
        // Taken before the first start; each later snapshot is compared with this one, so no loss
        // can creep in over several steps.
        const QStringList data = snapshot(l.path);
        ASSERT_EQ(data.size(), 3 * 20);
        QString before = c.start;
        for (const QString& expected : c.versions) {
            const auto r = VersionLadder::UpgradeConnectionDatabase(l.path, kLadderKey, l.env(c.country));
            EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join("\n").toStdString();
            EXPECT_FALSE(r.endProgram);
            EXPECT_EQ(r.versionBefore, before);
            EXPECT_EQ(r.versionAfter, expected);
            // The file is read again, since the result could name a version that was not stored.
            EXPECT_EQ(version(l.path), expected);
            EXPECT_EQ(snapshot(l.path), data) << "after the step to " << expected.toStdString();
            before = expected;
        }
        // Checked after the last start, so a completed conversion that was offered a second time
        // would be noticed.
        EXPECT_EQ(l.euroCalls, c.euroCalls);
        QStringList types;
        EXPECT_EQ(fieldsOf(l.path, &types), kFinalFields);
        // value(i) returns an empty string past the end, so a list that is too short fails the
        // check without a crash.
        for (int i = 17; i < 20; ++i)
            EXPECT_EQ(types.value(i), QString::number(int(FieldType::Currency))) << kFinalFields[i].toStdString();
        // The refill at "6.00.04" replaced the user's holiday with the country's list.
        Database db = Database::open(l.path, {}, kLadderKey);
        EXPECT_EQ(db.scalar("SELECT Count(*) FROM Feiertage").toLong(),
                  long(conndb::Holidays::builtIn(c.country).size()));
        QStringList indexes;
        for (const auto& i : db.tableDef("Verbindungen").indexes)
            indexes << i.name;
        indexes.sort();
        // DatenGesamt loses its index in the re-typing, and Gekennzeichnet has one even if the
        // file started without that field.
        EXPECT_EQ(indexes, QStringList({ "Beginn", "Carriername", "Dauer", "Gebühren", "Gekennzeichnet", "Verbindung" }));
    }
}

TEST(ConnDbLadder, NextProviderVoteIsCreatedOnceAndReadBack)
{
    Ladder l;
    buildFixture(l.path, "6.00.04");
    // Kept in a variable so that the date can be changed for the second start.
    auto env = l.env(conndb::Germany);
    auto r = VersionLadder::UpgradeConnectionDatabase(l.path, kLadderKey, env);
    EXPECT_TRUE(r.nextProviderVoteCreated);
    // Six days after the fixed date of 27 February 2009.
    EXPECT_EQ(r.nextProviderVote, QDate(2009, 3, 5));
    // By now the stored date has passed. It must still be returned as it is, not computed again.
    env.today = QDate(2009, 4, 1);
    r = VersionLadder::UpgradeConnectionDatabase(l.path, kLadderKey, env);
    EXPECT_FALSE(r.nextProviderVoteCreated);
    EXPECT_EQ(r.nextProviderVote, QDate(2009, 3, 5));
}

TEST(ConnDbLadder, MissingVersionReachesTheCallerAndChangesNothing)
{
    Ladder l;
    {
        Database db = Database::create(l.path, kLadderKey);
        db.createTable(verbindungen600());
    }
    try {
        // A missing version property throws, unlike a failed step, which ends up in the messages
        // of the result.
        VersionLadder::UpgradeConnectionDatabase(l.path, kLadderKey, l.env(conndb::Germany));
        FAIL();
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.number(), db::JetError::PropertyNotFound);
    }
    Database db = Database::open(l.path, {}, kLadderKey);
    EXPECT_FALSE(db.hasProperty("NextProviderVote"));
    // Still the 14 fields of "6.00", so no step ran before the version was read.
    EXPECT_EQ(fieldsOf(l.path).size(), 14);
}

// A cancelled conversion ends the program and is offered again at the next start.
TEST(ConnDbLadder, CancelledEuroConversionEndsTheProgramAndIsAskedAgain)
{
    for (const char* start : { "6.00", "6.00.01" }) {
        SCOPED_TRACE(start);
        Ladder l;
        l.euroAnswer = EuroConversionOutcome::Cancelled;
        buildFixture(l.path, start);
        const QStringList data = snapshot(l.path);
        auto r = VersionLadder::UpgradeConnectionDatabase(l.path, kLadderKey, l.env(conndb::Austria));
        EXPECT_TRUE(r.endProgram);
        EXPECT_EQ(r.endMessage, "Vantrel wurde beendet, da die Euro-Umstellung nicht abgeschlossen wurde.");
        // A "6.00" file keeps the step taken before the conversion. Cancelling does not undo it,
        // so both files now wait at "6.00.01".
        EXPECT_EQ(r.versionAfter, "6.00.01");
        EXPECT_EQ(l.euroCalls, 1);

        l.euroAnswer = EuroConversionOutcome::Completed;
        // The second start begins at "6.00.01", asks again, and after the conversion goes on to
        // "6.00.04" in the same pass.
        r = VersionLadder::UpgradeConnectionDatabase(l.path, kLadderKey, l.env(conndb::Austria));
        EXPECT_FALSE(r.endProgram);
        EXPECT_EQ(l.euroCalls, 2);
        EXPECT_EQ(r.versionAfter, "6.00.04");
        r = VersionLadder::UpgradeConnectionDatabase(l.path, kLadderKey, l.env(conndb::Austria));
        EXPECT_EQ(r.versionAfter, "6.00.05");
        EXPECT_EQ(fieldsOf(l.path), kFinalFields);
        // Compared with the data from before the cancelled start, so both starts are covered.
        EXPECT_EQ(snapshot(l.path), data);
    }
}

// A database fresh from BuildNewDB needs one start to reach the last version.
TEST(ConnDbLadder, FreshDatabaseReachesTheLastVersionAtTheFirstStart)
{
    Ladder l;
    ASSERT_FALSE(conndb::ConnectionDatabase::BuildNewDB(l.path, kLadderKey, conndb::Germany, false).failed);
    const auto r = VersionLadder::UpgradeConnectionDatabase(l.path, kLadderKey, l.env(conndb::Germany));
    // BuildNewDB already leaves the file at "6.00.04", so just the last step remains and neither
    // conversion nor re-typing is due.
    EXPECT_EQ(r.versionBefore, "6.00.04");
    EXPECT_EQ(r.versionAfter, "6.00.05");
    EXPECT_TRUE(r.nextProviderVoteCreated);
    EXPECT_TRUE(r.messages.isEmpty());
    EXPECT_EQ(l.euroCalls, 0);
    // A new file and a climbed one must end with the same fields in the same order.
    EXPECT_EQ(fieldsOf(l.path), kFinalFields);
}

TEST(ConnDbLadder, PleaseWaitWindowAroundTheRetyping)
{
    Ladder l;
    // The start from "6.00.03" is the one that re-types the data fields.
    buildFixture(l.path, "6.00.03");
    VersionLadder::UpgradeConnectionDatabase(l.path, kLadderKey, l.env(conndb::Germany));
    EXPECT_EQ(l.pleaseWaitShown, 1);
}

// A file left by an interrupted re-typing of an older program (AlterTempField still there)
// is finished properly instead of being stamped "6.00.04" with the fields half converted.
TEST(ConnDbLadder, InterruptedRetypingIsCompletedBeforeTheVersionMoves)
{
    // In the first case the temporary field exists but is still empty beside DatenGesamt. In the
    // second the values have been copied and DatenGesamt is gone, so only the rename is left to
    // do.
    struct Case { const char* what; bool columnDropped; };
    for (const Case c : { Case{ "copy unfinished", false }, Case{ "rename missing", true } }) {
        SCOPED_TRACE(c.what);
        Ladder l;
        buildFixture(l.path, "6.00.03");
        // Taken before the file is changed, so the volumes moved to AlterTempField must come back
        // under DatenGesamt.
        const QStringList data = snapshot(l.path);
        {
            Database db = Database::open(l.path, {}, kLadderKey);
            db.appendField("Verbindungen", FieldDef::of("AlterTempField", FieldType::Currency));
            if (c.columnDropped) {
                // The copy has to come before the field is deleted, because afterwards
                // AlterTempField holds the only values.
                db.execute("UPDATE Verbindungen SET AlterTempField = DatenGesamt");
                db.deleteIndex("Verbindungen", "DatenGesamt");
                db.deleteField("Verbindungen", "DatenGesamt");
            }
        }
        const auto r = VersionLadder::UpgradeConnectionDatabase(l.path, kLadderKey, l.env(conndb::Germany));
        EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join("\n").toStdString();
        EXPECT_EQ(r.versionAfter, "6.00.04");
        // The list has no AlterTempField, so the temporary field must be gone too.
        EXPECT_EQ(fieldsOf(l.path), kFinalFields);
        EXPECT_EQ(snapshot(l.path), data);
    }
}

// A re-typing that fails leaves the file as it was and the version where it was.
TEST(ConnDbLadder, FailedRetypingIsNotStamped)
{
    Ladder l;
    buildFixture(l.path, "6.00.03");
    {
        Database db = Database::open(l.path, {}, kLadderKey);
        db.deleteField("Verbindungen", "DatenEmpfangen");   // the last of the three cannot be converted
    }
    QStringList typesBefore;
    // Read after the field was deleted, since this is the state the failed start has to restore.
    const QStringList namesBefore = fieldsOf(l.path, &typesBefore);
    const auto r = VersionLadder::UpgradeConnectionDatabase(l.path, kLadderKey, l.env(conndb::Germany));
    // The failure comes back as one message and the start returns normally.
    ASSERT_EQ(r.messages.size(), 1);
    EXPECT_TRUE(r.messages[0].startsWith("Es ist folgender Fehler bei der Umwandlung der Datentransfer-Felder aufgetreten:\r"));
    EXPECT_EQ(r.versionAfter, "6.00.03");
    // The two fields that could be converted were rolled back with the third.
    QStringList types;
    // Re-typing also moves a field to the end, so a partial run would show in the order of the
    // names as well as in the types.
    EXPECT_EQ(fieldsOf(l.path, &types), namesBefore);
    EXPECT_EQ(types, typesBefore);
}
