/*
 * Checks the creation of a new connection database: its schema, its encryption, the message of
 * each build step and the question asked before a missing file is replaced. The schema test turns
 * both the real database and a written description into SchemaText, formats both with normalised
 * and compares two strings. The other tests run BuildNewDB, single steps or DBNeuAngelegt in a
 * Folder of their own and look at the result, the stored version and the files left behind. A
 * failure is reported in the returned result, not thrown, and BuildNewDB removes what it had built
 * so far.
 */
#include <gtest/gtest.h>

#include <map>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include "conndb/ConnDbTexts.h"
#include "conndb/ConnectionDatabase.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Recordset.h"

using namespace vantrel;
using conndb::ConnectionDatabase;
using db::Database;
using db::DbError;

namespace {

const QByteArray kKey = QByteArrayLiteral("0123456789abcdef0123456789abcdef");

// Text carries its size, so a changed length shows up as a difference. With no default label a
// compiler can warn about a new type that is missing here.
QString typeText(const db::FieldDef& f)
{
    switch (f.type) {
    case db::FieldType::Boolean: return "Boolean";
    case db::FieldType::Byte: return "Byte";
    case db::FieldType::Integer: return "Integer";
    case db::FieldType::Long: return "Long";
    case db::FieldType::Currency: return "Currency";
    case db::FieldType::Single: return "Single";
    case db::FieldType::Double: return "Double";
    case db::FieldType::Date: return "Date";
    case db::FieldType::Text: return QString("Text(%1)").arg(f.size);
    case db::FieldType::Memo: return "Memo";
    case db::FieldType::Binary: return "Binary";
    }
    return "?";
}

// One table in a canonical text: fields in order, then the indexes sorted by name.
struct TableText {
    QStringList fields;
    QStringList indexes;
};
using SchemaText = std::map<QString, TableText>;

// Both sides of the comparison pass through here, so they cannot differ in layout. The map orders
// the tables by name and the indexes are sorted without regard to case, while fields and extra
// lines keep their order.
QString normalised(const SchemaText& s, const QStringList& extra)
{
    QString out;
    for (const auto& [name, t] : s) {
        out += "table: " + name + "\n";
        for (const QString& f : t.fields)
            out += "  field: " + f + "\n";
        QStringList idx = t.indexes;
        idx.sort(Qt::CaseInsensitive);
        for (const QString& i : idx)
            out += "  index: " + i + "\n";
    }
    for (const QString& e : extra)
        out += e + "\n";
    return out;
}

// Reads the written schema line by line; a field or index belongs to the last table named above
// it. Blank lines and lines starting with # are skipped.
QString goldenText()
{
    // The macro gives a fixed path, so the working directory of the test run does not matter. If
    // the file cannot be opened, the text stays empty and the comparison fails too.
    QFile f(QStringLiteral(VANTREL_SOURCE_DIR "/tests/conndb/fresh-schema.txt"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    SchemaText s;
    QStringList extra;
    QString table;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith("table: ")) {
            // "table: ", "field: " and "index: " are each 7 characters long, hence mid(7) in the
            // three branches.
            table = line.mid(7);
            // The bare access creates the entry, so a table without fields is still listed.
            s[table];
        } else if (line.startsWith("field: ")) {
            s[table].fields << line.mid(7);
        } else if (line.startsWith("index: ")) {
            s[table].indexes << line.mid(7);
        } else {
            // Lines of other kinds, such as those about properties, are compared literally. They
            // must stand in the order in which actualText adds them.
            extra << line;
        }
    }
    return normalised(s, extra);
}

// Writes the real schema in the line format of the description. A text field of size 20 that
// accepts empty text gives "name | Text(20) | zerolength".
QString actualText(Database& db)
{
    SchemaText s;
    for (const QString& name : db.tableNames()) {
        const db::TableDef def = db.tableDef(name);
        TableText& t = s[name];
        for (const db::FieldDef& f : def.fields) {
            QStringList parts{ f.name, typeText(f) };
            // The flags are added in a fixed order, which the description has to follow:
            // zerolength, autoincrement, required, default.
            QStringList flags;
            if (f.allowZeroLength)
                flags << "zerolength";
            if (f.autoIncrement)
                flags << "autoincrement";
            if (f.required)
                flags << "required";
            // Records that there is a default, not its value.
            if (!f.defaultValue.isNull())
                flags << "default";
            if (!flags.isEmpty())
                parts << flags.join(", ");
            t.fields << parts.join(" | ");
        }
        for (const db::IndexDef& i : def.indexes) {
            // An index with neither property has two parts; a primary one that is also unique ends
            // in "primary unique".
            QStringList parts{ i.name, i.field };
            if (i.primary || i.unique)
                parts << QString(i.primary ? "primary" : "") + (i.primary && i.unique ? " " : "") + (i.unique ? "unique" : "");
            t.indexes << parts.join(" | ");
        }
    }
    QStringList extra;
    extra << "property: VNVersion | Text | " + db.property("VNVersion").toString();
    // A fresh file must not have this property yet, since the first start creates it. If it were
    // there, this line would be missing and the texts would differ.
    if (!db.hasProperty("NextProviderVote"))
        extra << "absent: NextProviderVote";
    return normalised(s, extra);
}

// Declare it before the databases and files of a test. Locals are destroyed in reverse order, so
// those are closed before the folder is deleted.
struct Folder {
    QTemporaryDir dir;
    QString path(const QString& name = conndb::texts::kFileName) const { return dir.filePath(name); }
};

} // namespace

TEST(ConnDbSchema, FreshDatabaseMatchesTheWrittenSchema)
{
    Folder f;
    const auto r = ConnectionDatabase::BuildNewDB(f.path(), kKey, conndb::Germany, false);
    ASSERT_FALSE(r.failed) << r.errorNumber << " " << r.errorDescription.toStdString();
    EXPECT_TRUE(r.messages.isEmpty());
    EXPECT_TRUE(r.resetBudgetSums);

    Database db = Database::open(f.path(), {}, kKey);
    // Compared as std::string so that a failure prints the differing lines in readable form.
    EXPECT_EQ(actualText(db).toStdString(), goldenText().toStdString());

    // Only the holidays are filled.
    for (const QString& t : db.tableNames()) {
        // The brackets keep table names valid in SQL whatever characters they contain.
        const int rows = db.scalar(QString("SELECT Count(*) FROM [%1]").arg(t)).toLong();
        EXPECT_EQ(rows, t == "Feiertage" ? 28 : 0) << t.toStdString();
    }
    // Only the new file is left in the folder: no temporary file of the build.
    EXPECT_EQ(QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{ conndb::texts::kFileName });
}

TEST(ConnDbSchema, FreshDatabaseIsEncryptedWithTheKeyAndRejectsEmptyText)
{
    Folder f;
    ASSERT_FALSE(ConnectionDatabase::BuildNewDB(f.path(), kKey, conndb::Switzerland, true).failed);
    try {
        Database::open(f.path());
        FAIL() << "opened without the key";
    } catch (const DbError& e) {
        // Opening without the key must not be reported as an unknown file format, or the user
        // would take an encrypted database for a broken one.
        EXPECT_NE(e.number(), db::JetError::UnrecognisedFormat);
    }
    Database db = Database::open(f.path(), {}, kKey);
    // Text fields without zero length refuse "", as the writers expect; Memo Kommentar takes it.
    EXPECT_THROW(db.execute("INSERT INTO Verbindungen (Beginn, Verbindung) VALUES (#05/01/2008#, '')"), DbError);
    EXPECT_EQ(db.execute("INSERT INTO Verbindungen (Beginn, Verbindung, Kommentar) VALUES (#05/01/2008#, 'a', '')"), 1);
    EXPECT_THROW(db.execute("INSERT INTO Verbindungen (Beginn) VALUES (#05/01/2008#)"), DbError);   // key
}

TEST(ConnDbCreation, ExistingFileIsLeftUntouchedAndReportedAsFailure)
{
    Folder f;
    {
        QFile file(f.path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a database");
    }
    const auto r = ConnectionDatabase::BuildNewDB(f.path(), kKey, conndb::Germany, false);
    EXPECT_TRUE(r.failed);
    // The failure is carried by the failed flag here; messages holds the texts of build steps.
    EXPECT_TRUE(r.messages.isEmpty());
    EXPECT_FALSE(r.resetBudgetSums);
    QFile file(f.path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The content is compared in full, because cleaning up after the failure must not delete or
    // empty a file that was there before.
    EXPECT_EQ(file.readAll(), QByteArray("not a database"));
}

TEST(ConnDbCreation, FailingStepLeavesNoFileAndReportsItsMessage)
{
    Folder f;
    Database holder;
    // The last argument is called with the name of a step and the file being built, early enough
    // for the step to run into whatever it does.
    const auto r = ConnectionDatabase::BuildNewDB(f.path(), kKey, conndb::Germany, false,
        [&](const QString& step, const QString& file) {
            // Uses the file name it is handed, since that is the one the step is going to open.
            // The exclusive hold lasts until close below and makes this step fail.
            if (step == "BuildCarrierDB")   // another program holds the file open
                holder = Database::open(file, db::OpenOptions{ true, false }, kKey);
        });
    holder.close();
    EXPECT_TRUE(r.failed);
    EXPECT_FALSE(r.resetBudgetSums);
    ASSERT_EQ(r.messages.size(), 1);
    // The message has three parts separated by carriage returns: the headline of the step, the
    // description of the error and a closing warning.
    const QStringList lines = r.messages[0].split('\r');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "Es ist folgender Fehler beim Anlegen der Tabellen für die Telefongesellschaften aufgetreten:");
    EXPECT_EQ(lines[1], r.errorDescription);
    EXPECT_FALSE(lines[1].isEmpty());
    EXPECT_EQ(lines[2], "Ihre Verbindungsdatenbank ist vermutlich ungültig.");
    // The tables of the earlier steps are gone as well, because the whole file is removed.
    EXPECT_TRUE(QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(ConnDbCreation, MissingFolderFailsWithoutMessage)
{
    Folder f;
    // The folder "fehlt" does not exist and is not created; the error number is the one for an
    // invalid path.
    const auto r = ConnectionDatabase::BuildNewDB(f.dir.filePath("fehlt/Vantrel530.mdb"), kKey, conndb::Germany, false);
    EXPECT_TRUE(r.failed);
    EXPECT_TRUE(r.messages.isEmpty());
    EXPECT_EQ(r.errorNumber, db::JetError::InvalidPath);
}

// Each step run a second time meets what it created and fails with its own first line.
TEST(ConnDbCreation, EveryStepReportsItsOwnMessage)
{
    Folder f;
    ASSERT_FALSE(ConnectionDatabase::BuildNewDB(f.path(), kKey, conndb::Austria, false).failed);
    using Step = conndb::StepResult (*)(const QString&, const QByteArray&);
    // A number of 0 means that only the message is checked. Steps are plain function pointers with
    // two parameters, so a step with another signature is wrapped in a lambda without captures.
    struct Case { const char* name; Step step; const char* firstLine; int number = 0; };
    const Case cases[] = {
        { "BuildProviderDB", &ConnectionDatabase::BuildProviderDB,
          "Es ist folgender Fehler beim Anlegen der Tabellen für Provider aufgetreten:" },
        { "BuildCarrierDB", &ConnectionDatabase::BuildCarrierDB,
          "Es ist folgender Fehler beim Anlegen der Tabellen für die Telefongesellschaften aufgetreten:",
          db::JetError::FieldExists },   // Carriername in Verbindungen
        { "BuildCategoriesDB", &ConnectionDatabase::BuildCategoriesDB,
          "Es ist folgender Fehler beim Anlegen der Tabellen für die Kategorien aufgetreten:", 3010 },   // table exists
        { "BuildProviderExtDB", &ConnectionDatabase::BuildProviderExtDB,
          "Es ist folgender Fehler beim Anlegen der erweiterten Tabellen für Provider aufgetreten:" },
        { "BuildErinnerungenDB", &ConnectionDatabase::BuildErinnerungenDB,
          "Es ist folgender Fehler beim Anlegen der Tabellen für die Online-Erinnerungen aufgetreten:" },
        { "BuildVerbindungenExtDB", [](const QString& p, const QByteArray& k) { return ConnectionDatabase::BuildVerbindungenExtDB(p, k); },
          "Es ist folgender Fehler beim Anlegen der erweiterten Felder für die Tabelle \"Verbindungen\" aufgetreten:",
          db::JetError::FieldExists },
    };
    // All cases run on the same complete file, so each step has to fail on what BuildNewDB already
    // created.
    for (const Case& c : cases) {
        const auto r = c.step(f.path(), kKey);
        EXPECT_FALSE(r.ok) << c.name;
        if (c.number) {
            EXPECT_EQ(r.errorNumber, c.number) << c.name;
        }
        EXPECT_EQ(r.message, QString(c.firstLine) + "\r" + r.errorDescription + "\r"
                  + "Ihre Verbindungsdatenbank ist vermutlich ungültig.") << c.name;
    }
    // The re-typing step on a file whose data fields are missing.
    {
        // The block closes the database before the step opens the file itself.
        Database db = Database::open(f.path(), {}, kKey);
        db.deleteField("Verbindungen", "DatenGesendet");
    }
    const auto r = ConnectionDatabase::BuildVerbindungenExtDBVersion25(f.path(), kKey);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.startsWith("Es ist folgender Fehler bei der Umwandlung der Datentransfer-Felder aufgetreten:\r"));
    Database db = Database::open(f.path(), {}, kKey);
    EXPECT_EQ(db.property("VNVersion").toString(), "6.00.04");   // unchanged by the failed step
}

TEST(ConnDbCreation, SecondVersion21RunOnlySetsTheVersion)
{
    Folder f;
    ASSERT_FALSE(ConnectionDatabase::BuildNewDB(f.path(), kKey, conndb::Germany, false).failed);
    // The lambda is called on the spot and closes its database on return, before the step runs.
    const QStringList before = [&] { Database db = Database::open(f.path(), {}, kKey);
        QStringList n; for (const auto& fd : db.tableDef("Verbindungen").fields) n << fd.name; return n; }();
    // Unlike the steps above, this one accepts fields that already exist and succeeds.
    const auto r = ConnectionDatabase::BuildVerbindungenExtDBVersion21(f.path(), kKey);
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    Database db = Database::open(f.path(), {}, kKey);
    // The file was at "6.00.04"; the step writes its own number without comparing, so the version
    // goes down.
    EXPECT_EQ(db.property("VNVersion").toString(), "6.00.03");
    QStringList after;
    for (const auto& fd : db.tableDef("Verbindungen").fields)
        after << fd.name;
    EXPECT_EQ(after, before);
}

TEST(ConnDbCreation, DBNeuAngelegtAsksAndReportsTheRealResult)
{
    // The wording is fixed in full, including the carriage returns between the paragraphs.
    const QString question = QString("Ihre Vantrel-Verbindungsdatenbank mit dem Dateinamen 'Vantrel530.mdb' wurde nicht gefunden! "
        "Ohne diese Datenbank kann Vantrel nicht korrekt ausgeführt werden.\r\r"
        "Es wird empfohlen, jetzt von Vantrel automatisch eine neue leere Verbindungsdatenbank erzeugen zu lassen, "
        "damit Sie wieder ordnungsgemäß mit Vantrel arbeiten können. Beachten Sie jedoch: Die von Vantrel neu erzeugte "
        "Datenbank wird keinerlei gespeicherte Verbindungen, Kategorien, Budgets, Providereinträge und "
        "benutzerdefinierte Telefongesellschaften enthalten! Sie werden also alle Ihre früheren Daten manuell in die "
        "neue Verbindungsdatenbank nachtragen müssen.\r\r"
        "Soll jetzt eine neue, komplett leere Verbindungsdatenbank von Vantrel erzeugt werden?");
    Folder f;
    QString asked;
    // Both answers record the question, so the text can be checked without a dialog.
    auto no = [&](const QString& q) { asked = q; return false; };
    auto yes = [&](const QString& q) { asked = q; return true; };

    auto r = ConnectionDatabase::DBNeuAngelegt(f.dir.path(), kKey, conndb::Germany, no);
    EXPECT_EQ(asked, question);
    EXPECT_FALSE(r.created);
    EXPECT_FALSE(QFile::exists(f.path()));

    // The first argument is the folder, not the file; the path in the result shows that the
    // standard file name is appended.
    r = ConnectionDatabase::DBNeuAngelegt(f.dir.path(), kKey, conndb::Germany, yes);
    EXPECT_TRUE(r.created);
    EXPECT_TRUE(r.build.resetBudgetSums);
    EXPECT_EQ(r.build.path, f.path());
    EXPECT_TRUE(QFile::exists(f.path()));

    // Yes, but the database cannot be created: no longer reported as success.
    r = ConnectionDatabase::DBNeuAngelegt(f.dir.filePath("fehlt"), kKey, conndb::Germany, yes);
    EXPECT_FALSE(r.created);
    // A refusal also leaves created false, so build.failed is what names the reason here.
    EXPECT_TRUE(r.build.failed);
}
