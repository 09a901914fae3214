// The data tools of the connection list: the backup (a consistent copy that
// opens with its key) and its dialog, the import of older connection databases
// (files of ours built here in older schemas, and Jet files) and its dialog.
#include "ListFormRig.h"
#include "TextsFit.h"

#include "connlist/ConnectionImport.h"
#include "connlist/frmDatensicherung.h"
#include "connlist/frmImport.h"

#include "conndb/ConnectionBackup.h"
#include "db/Database.h"
#include "db/DbError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::app::connlist;
using namespace vantrel::app::connlist::test;

namespace {

// A connection database of an older version: the fields it had, no later ones,
// with or without VNVersion, plain or under a password.
QString olderDatabase(const QString& folder, const QString& name, const QString& version, int rows,
                      const QByteArray& password = {})
{
    // An earlier file of that name is removed first, so a test that builds the same name again
    // does not meet old rows.
    const QString path = folder + name;
    QFile::remove(path);
    db::Database d = db::Database::create(path, password);
    db::TableDef t;
    t.name = QStringLiteral("Verbindungen");
    // "Alt" is a field the import does not carry over, and "Kommentar" is left out on purpose, so
    // the import has to cope with a field too many and a field too few.
    t.fields = {db::FieldDef::of(QStringLiteral("Beginn"), db::FieldType::Date),
                db::FieldDef::of(QStringLiteral("Ende"), db::FieldType::Date),
                db::FieldDef::of(QStringLiteral("Dauer"), db::FieldType::Long),
                db::FieldDef::text(QStringLiteral("DauerStr"), 50),
                db::FieldDef::of(QStringLiteral("Gebühren"), db::FieldType::Currency),
                db::FieldDef::of(QStringLiteral("Telefongebühren"), db::FieldType::Currency),
                db::FieldDef::text(QStringLiteral("Verbindung"), 255),
                db::FieldDef::text(QStringLiteral("Tarif"), 50),
                db::FieldDef::of(QStringLiteral("Einheiten"), db::FieldType::Integer),
                db::FieldDef::text(QStringLiteral("Provider"), 50),
                db::FieldDef::text(QStringLiteral("Kategorien"), 255),
                db::FieldDef::text(QStringLiteral("Alt"), 50)};
    t.indexes = {{QStringLiteral("Beginn"), QStringLiteral("Beginn"), true, true}};
    d.createTable(t);
    // An empty version leaves the property out altogether rather than storing an empty text, as
    // the import treats a missing version as an old one.
    if (!version.isEmpty())
        d.createProperty(QStringLiteral("VNVersion"), db::PropertyType::Text, version);
    d.beginTrans();
    for (int i = 0; i < rows; ++i) {
        // One row a day keeps every Beginn distinct, and `day(i)` finds row i again. The fee of
        // row i is i whole units, with 0.10 for the telephone, so row 2 is expected to hold 2
        // before any conversion.
        const QDateTime b(QDate(2001, 3, 1).addDays(i), QTime(10, 0));
        // Row 0 a base fee with no fees at all; row 1 with categories; the rest plain.
        d.execute(QStringLiteral("INSERT INTO Verbindungen (Beginn, Ende, Dauer, Gebühren, Telefongebühren, Verbindung, "
                                 "Tarif, Provider, Kategorien, Alt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {OleDate::fromDateTime(b), i == 0 ? db::Value() : db::Value(OleDate::fromDateTime(b.addSecs(60))),
                   i == 0 ? db::Value() : db::Value(60), i == 0 ? db::Value() : db::Value(Currency::fromUnits(i)),
                   i == 0 ? db::Value() : db::Value(Currency::fromDouble(0.1)), QStringLiteral("Modem"),
                   QStringLiteral("Mondschein"), QStringLiteral("Altanbieter"),
                   i == 1 ? db::Value(QStringLiteral("A")) : db::Value(), QStringLiteral("nicht übernommen")});
    }
    d.commitTrans();
    return path;
}

// `rows` counts the whole target table, while the other values belong to the single row asked for.
struct Imported {
    qint64 rows;
    db::Value fee, phone, categories, comment;
};

Imported importedRow(ListFixture& f, const QDateTime& beginn)
{
    auto d = f.connections();
    auto rs = d.openRecordset(QStringLiteral("SELECT * FROM Verbindungen WHERE Beginn = ?"), {OleDate::fromDateTime(beginn)});
    const qint64 n = d.scalar(QStringLiteral("SELECT Count(*) FROM Verbindungen")).toLong();
    // A row that is not there gives Null in each value, just as a row with empty fields does. A
    // test that expects Null should therefore check the count as well.
    if (rs.eof())
        return {n, {}, {}, {}, {}};
    return {n, rs.field(QStringLiteral("Gebühren")), rs.field(QStringLiteral("Telefongebühren")),
            rs.field(QStringLiteral("Kategorien")), rs.field(QStringLiteral("Kommentar"))};
}

// Has to follow the start times that `olderDatabase` writes: 10:00 on 1 March 2001 plus i days.
// Higher numbers serve as times that no imported row has.
QDateTime day(int i)
{
    return QDateTime(QDate(2001, 3, 1).addDays(i), QTime(10, 0));
}

} // namespace

namespace {

// Stands in for the program around the import dialog: it holds the form rig and records the
// commands meant for the counter instead of sending them.
struct ImportRig : ImportHost {
    FormRig rig;
    QStringList sent;
    void sendCounterCommand(const QString& command) override { sent << command; }
    std::unique_ptr<frmImport> dialog()
    {
        // The dialog works on the rig's store, message boxes and output, and has the rig itself as
        // its host, so the rig must outlive each dialog made here. A new dialog reads the stored
        // settings afresh.
        return std::make_unique<frmImport>(*rig.f.store, rig.f.values, rig.boxes, rig.host.output, *this,
                                           ListSource{rig.f.folder, rig.f.key});
    }
};

} // namespace

TEST(ConnectionBackup, ACopyWhileTheDatabaseIsOpenHoldsEveryRowAndOpensWithItsKey)
{
    ListFixture f;
    for (int i = 0; i < 30; ++i)
        f.connection(QDateTime(QDate(2026, 12, 1), QTime(8, 0)).addSecs(600 * i));
    const QString folder = f.folder + QStringLiteral("sicherung/");
    // The folder has to be made first: a backup into a folder that does not exist fails, as shown
    // further down.
    QDir().mkpath(folder);
    const QString target = folder + QStringLiteral("Vantrel530.mdb");
    {
        // The counter or the list may hold the file meanwhile.
        db::Database open = f.connections();
        // The connection stays open across the backup, after it has really read from the file.
        open.scalar(QStringLiteral("SELECT Count(*) FROM Verbindungen"));
        conndb::backupConnectionDatabase(f.values.sVerbindungsDB, f.key, target);
    }
    {
        // The copy is opened by itself and counted, so a file that merely exists does not pass.
        db::Database copy = db::Database::open(target, db::OpenOptions{false, true}, f.key);
        EXPECT_EQ(copy.scalar(QStringLiteral("SELECT Count(*) FROM Verbindungen")).toLong(), 30);
    }
    // The copy must stay locked as the original is: without the key it does not open.
    EXPECT_THROW(db::Database::open(target, db::OpenOptions{false, true}, QByteArray()), db::DbError);

    // A second backup replaces the first; a failing one leaves it and no stray file.
    f.connection(QDateTime(QDate(2026, 12, 2), QTime(8, 0)));
    conndb::backupConnectionDatabase(f.values.sVerbindungsDB, f.key, target);
    EXPECT_EQ(db::Database::open(target, db::OpenOptions{false, true}, f.key)
                  .scalar(QStringLiteral("SELECT Count(*) FROM Verbindungen")).toLong(), 31);
    // Two ways to fail: the source does not open with this key, and the target folder does not
    // exist. After both, the earlier copy must still hold its 31 rows.
    EXPECT_THROW(conndb::backupConnectionDatabase(f.values.sVerbindungsDB, QByteArray("falsch"), target), db::DbError);
    EXPECT_THROW(conndb::backupConnectionDatabase(f.values.sVerbindungsDB, f.key, f.folder + QStringLiteral("fehlt/x.mdb")),
                 db::DbError);
    EXPECT_EQ(db::Database::open(target, db::OpenOptions{false, true}, f.key)
                  .scalar(QStringLiteral("SELECT Count(*) FROM Verbindungen")).toLong(), 31);
    // Hidden files are listed too, so a leftover working file with a leading dot would show up.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Vantrel530.mdb")});
}

TEST(ConnectionBackup, TheDialogAsksForAFolderStoresTheSwitchAndCopies)
{
    FormRig rig(true);   // the Administrator
    rig.f.connection(QDateTime(QDate(2026, 12, 1), QTime(8, 0)));
    FakeListOutput& out = rig.host.output;
    const QString cs = rig.f.values.sSectionCurrentSettings;
    // `shown` names the user whose list is on display; left empty, no other user is being viewed.
    // Each block makes its own dialog, so what carries over between them went through the settings
    // store.
    const auto dialog = [&](const QString& shown = QString()) {
        return std::make_unique<frmDatensicherung>(*rig.f.store, rig.f.values, rig.boxes, out, shown);
    };

    // First use without a folder: the chooser at once; cancelled, the dialog closes unchanged.
    {
        auto d = dialog();
        d->activate();
        EXPECT_EQ(out.folderChoosers, 1);
        EXPECT_EQ(out.chooserCalls.last(),
                  QStringLiteral("Wählen Sie den Ordner, in den die aktuellen Vantrel-Daten gesichert werden sollen."));
        EXPECT_EQ(d->result(), QDialog::Rejected);
        EXPECT_TRUE(rig.f.store->get(cs, QStringLiteral("BackupPath")).isEmpty());
    }
    // A folder picked, then "Abbrechen": the folder stays stored, no copy, the switch unchanged.
    const QString folder = rig.f.folder + QStringLiteral("sicher");
    QDir().mkpath(folder);
    // From here on the fake folder chooser answers with this folder; before, it had nothing to
    // give, which counts as cancelled.
    out.chosenFolder = folder;
    {
        auto d = dialog();
        d->activate();
        EXPECT_EQ(d->lblBackupPath->text(), folder);
        // The switch is on although nothing has been stored yet, so a missing setting means yes.
        EXPECT_TRUE(d->chkAutoBackup->isChecked());
        d->Command2->click();
        EXPECT_EQ(rig.f.store->get(cs, QStringLiteral("BackupPath")), folder);
        EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/Vantrel530.mdb")));
        // The folder is stored when it is picked, the switch only with OK, so "Abbrechen" keeps
        // the one and drops the other.
        EXPECT_TRUE(rig.f.store->get(cs, QStringLiteral("MakeDailyBackup")).isEmpty());
    }
    // The Administrator viewing another user's list: the question; Cancel keeps the dialog.
    {
        auto d = dialog(QStringLiteral("Anna"));
        d->activate();
        // No answer is queued for this question, and the fake message box then cancels, so nothing
        // is copied.
        d->Command1_Click();
        ASSERT_EQ(rig.boxes.shown.size(), 1);
        EXPECT_EQ(rig.boxes.shown[0].text, QStringLiteral("Bitte beachten Sie, dass Ihre eigene Verbindungsdatenbank "
                                                          "gesichert wird, nicht die des Benutzers 'Anna', dessen "
                                                          "Verbindungen gerade angezeigt werden."));
        EXPECT_EQ(d->result(), 0);
        EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/Vantrel530.mdb")));
        // OK: the own database is copied, the switch stored, the success message.
        rig.boxes.answers.append(sys::MessageBoxService::Answer::Ok);
        // Switched off before OK, so that a stored "0" can be told from the default, which is on.
        d->chkAutoBackup->setChecked(false);
        d->Command1_Click();
        EXPECT_EQ(rig.f.store->get(cs, QStringLiteral("MakeDailyBackup")), QStringLiteral("0"));
        EXPECT_EQ(d->result(), QDialog::Accepted);
        // The question came once with each of the two clicks, and the success message is the third
        // box.
        ASSERT_EQ(rig.boxes.shown.size(), 3);
        EXPECT_EQ(rig.boxes.shown[2].text,
                  QStringLiteral("Datensicherung erfolgreich durchgeführt!\n\nZielordner: ") + folder
                      + QStringLiteral("\nGesicherte Datei: Vantrel530.mdb\n\nWenn Sie die Sicherungskopie später "
                                       "wiederherstellen\nund in Vantrel verwenden möchten, kopieren Sie\ndiese Datei in "
                                       "den Vantrel-Programmordner\n(also in ")
                      + rig.f.folder.chopped(1) + QStringLiteral(") zurück."));
        EXPECT_EQ(db::Database::open(folder + QStringLiteral("/Vantrel530.mdb"), db::OpenOptions{false, true}, rig.f.key)
                      .scalar(QStringLiteral("SELECT Count(*) FROM Verbindungen")).toLong(), 1);
    }
    // A copy that fails: the stop message; the switch keeps what OK stored.
    rig.boxes.shown.clear();
    // A stored folder that does not exist makes the copy itself fail.
    rig.f.store->save(cs, QStringLiteral("BackupPath"), rig.f.folder + QStringLiteral("fehlt"));
    {
        auto d = dialog();
        d->activate();
        d->chkAutoBackup->setChecked(true);
        d->Command1_Click();
        ASSERT_EQ(rig.boxes.shown.size(), 1);
        // Only the start and the end of the message are compared, because the text of the database
        // error stands between them.
        EXPECT_TRUE(rig.boxes.shown[0].text.startsWith(QStringLiteral("Folgender Fehler ist bei der Datensicherung aufgetreten: ")));
        EXPECT_TRUE(rig.boxes.shown[0].text.endsWith(QStringLiteral(".\n\nDie Daten konnten nicht gesichert werden!")));
        // The switch is stored before the copy is tried, so it has changed from "0" to "1" even
        // though no backup was made.
        EXPECT_EQ(rig.f.store->get(cs, QStringLiteral("MakeDailyBackup")), QStringLiteral("1"));
        EXPECT_EQ(d->result(), QDialog::Rejected);
    }
}

// The blocks build on one another: the first import fills the target with days 0 to 2, and the
// later ones count their duplicates against those rows. A changed row count in one block changes
// the numbers expected in those after it.
TEST(ConnectionImport, OlderSchemasEuroConversionCategoriesDuplicatesAndDeletion)
{
    ListFixture f;
    const ListSource target{f.folder, f.key};
    const QString folder = f.folder + QStringLiteral("alt/");
    QDir().mkpath(folder);

    // Version 5 without VNVersion, converted by the German factor, with a category.
    const QString v5 = olderDatabase(folder, QStringLiteral("Vantrel510.mdb"), QString(), 3);
    {
        // The last argument is false here because the source is only read; the blocks that delete
        // at the source pass true.
        auto source = openImportSource(v5, QByteArray(), QString(), false);
        EXPECT_TRUE(source->version().isEmpty());
        EXPECT_FALSE(source->hasField(QStringLiteral("Kommentar")));
        ImportOptions o;
        // The fixed rate of German marks to the euro. Amounts are divided by it: a fee of 1
        // becomes 0.5113 and the 0.10 for the telephone 0.0511.
        o.euroFactor = 1.95583;
        o.categories = QStringLiteral("B");
        int last = 0;
        // The progress callback counts rows from 1, so its last value equals the number of rows
        // read.
        const ImportCounts c = importConnections(*source, target, o, [&](int row) { last = row; });
        EXPECT_EQ(c.rows, 3);
        EXPECT_EQ(c.inserted, 3);
        EXPECT_EQ(c.duplicates, 0);
        EXPECT_EQ(last, 3);
    }
    const Imported baseFee = importedRow(f, day(0));
    EXPECT_EQ(baseFee.rows, 3);
    EXPECT_TRUE(baseFee.fee.isNull());        // Null stays Null
    // The given category is added behind those a row has: "A" becomes "A, B", while a row without
    // categories gets "B" with no separator.
    EXPECT_EQ(baseFee.categories.toString(), QStringLiteral("B"));
    EXPECT_TRUE(baseFee.comment.isNull());    // a field the old file lacks
    const Imported one = importedRow(f, day(1));
    EXPECT_EQ(one.fee.toCurrency(), Currency::fromDouble(1 / 1.95583));   // 0.5113
    EXPECT_EQ(one.phone.toCurrency(), Currency::fromDouble(0.1 / 1.95583));
    EXPECT_EQ(one.categories.toString(), QStringLiteral("A, B"));

    // The same file again: every row a duplicate, nothing deleted at the source.
    {
        // Opened for deletion this time, so that the source staying whole comes from the
        // duplicates and not from the way it was opened. As no row was inserted, none is deleted
        // and the flag stays false.
        auto source = openImportSource(v5, QByteArray(), QString(), true);
        ImportOptions o;
        o.deleteAtSource = true;
        const ImportCounts c = importConnections(*source, target, o, {});
        EXPECT_EQ(c.inserted, 0);
        EXPECT_EQ(c.duplicates, 3);
        EXPECT_FALSE(c.deletedAtSource);
    }
    EXPECT_EQ(db::Database::open(v5).scalar(QStringLiteral("SELECT Count(*) FROM Verbindungen")).toLong(), 3);

    // A Euro file (6.00.02) under a password with new rows, deleted at the source;
    // one of its rows already in the target stays there and at the source.
    const QString v6 = olderDatabase(folder, QStringLiteral("Vantrel530.mdb"), QStringLiteral("6.00.02"), 5, "geheim");
    // This file has a password of its own, so the program's key does not open it and no password
    // is given.
    EXPECT_THROW(openImportSource(v6, f.key, QString(), true), db::DbError);
    try {
        openImportSource(v6, f.key, QStringLiteral("falsch"), true);
        ADD_FAILURE() << "opened with a wrong password";
    } catch (const db::DbError& e) {
        // A wrong password has its own error number, which tells it apart from other failures to
        // open.
        EXPECT_EQ(e.number(), db::JetError::NotAValidPassword);
    }
    {
        auto source = openImportSource(v6, f.key, QStringLiteral("geheim"), true);
        EXPECT_EQ(source->version(), QStringLiteral("6.00.02"));
        ImportOptions o;
        o.deleteAtSource = true;
        const ImportCounts c = importConnections(*source, target, o, {});
        EXPECT_EQ(c.rows, 5);
        // Days 0 to 2 are in the target already, so only days 3 and 4 are new. The duplicates were
        // stored with converted fees and still match, so the fee plays no part in finding them.
        // Just the two inserted rows are deleted, which leaves three at the source.
        EXPECT_EQ(c.inserted, 2);
        EXPECT_EQ(c.duplicates, 3);
        EXPECT_TRUE(c.deletedAtSource);
    }
    EXPECT_EQ(importedRow(f, day(4)).fee.toCurrency(), Currency::fromUnits(4));   // not converted
    EXPECT_EQ(db::Database::open(v6, {}, "geheim").scalar(QStringLiteral("SELECT Count(*) FROM Verbindungen")).toLong(), 3);
}

TEST(ConnectionImport, EachOlderSchemaBringsTheFieldsItHas)
{
    using FT = db::FieldType;
    struct Field {
        const char* name;
        FT type;
        db::Value value;
    };
    // The order matters: each version below takes the first so many of these fields. A new field
    // belongs at the place of the version that brought it, and the counts of that version and
    // later ones then go up. The amounts fit together: 34 + 1200 = 1234 for the fees, 600 + 400 =
    // 1000 for the data.
    const std::vector<Field> all{{"Ende", FT::Date, OleDate::fromDateTime(day(0).addSecs(90))},
                                 {"Dauer", FT::Long, 90},
                                 {"DauerStr", FT::Text, QStringLiteral("1 Minute,  30 Sekunden")},
                                 {"Gebühren", FT::Currency, Currency::fromRaw(1234)},
                                 {"Verbindung", FT::Text, QStringLiteral("Modem")},
                                 {"Tarifzone", FT::Text, QStringLiteral("City")},
                                 {"Tarif", FT::Text, QStringLiteral("Mondschein")},
                                 {"Einheiten", FT::Integer, 3},
                                 {"Provider", FT::Text, QStringLiteral("Altanbieter")},
                                 {"Telefongebühren", FT::Currency, Currency::fromRaw(34)},
                                 {"Providergebühren", FT::Currency, Currency::fromRaw(1200)},
                                 {"Kategorien", FT::Text, QStringLiteral("Arbeit")},
                                 {"Carriername", FT::Text, QStringLiteral("Telekom")},
                                 {"Kommentar", FT::Memo, QStringLiteral("alt")},
                                 {"DatenGesamt", FT::Currency, Currency::fromUnits(1000)},
                                 {"DatenEmpfangen", FT::Currency, Currency::fromUnits(600)},
                                 {"DatenGesendet", FT::Currency, Currency::fromUnits(400)},
                                 {"IP-Adresse", FT::Text, QStringLiteral("10.0.0.2")},
                                 {"Gekennzeichnet", FT::Byte, 1}};
    // How many of those fields (in that order) each version's table had.
    const struct {
        // 8 fields end with "Einheiten"; 11 add the provider and the two parts of the fee; 13 add
        // categories and carrier; 18 add comment, data and IP address; 19 add the mark.
        const char* file;
        size_t fields;
    } versions[] = {{"Vantrel300.mdb", 8}, {"Vantrel400.mdb", 11}, {"Vantrel500.mdb", 13}, {"Vantrel510.mdb", 18},
                    {"Vantrel530.mdb", 19}};
    for (const auto& v : versions) {
        // A new target for each version, because all of them use the same Beginn and would
        // otherwise be duplicates from the second on.
        ListFixture f;
        QDir().mkpath(f.folder + QStringLiteral("alt"));
        const QString path = f.folder + QStringLiteral("alt/") + QString::fromLatin1(v.file);
        {
            // The block closes the old file before the import opens it.
            db::Database d = db::Database::create(path);
            db::TableDef t;
            t.name = QStringLiteral("Verbindungen");
            t.fields = {db::FieldDef::of(QStringLiteral("Beginn"), FT::Date)};
            QStringList names{QStringLiteral("Beginn")};
            db::Params values{OleDate::fromDateTime(day(0))};
            // Definitions, names and values grow together in one loop, since the INSERT matches
            // names and values by position alone.
            for (size_t i = 0; i < v.fields; ++i) {
                db::FieldDef fd = db::FieldDef::of(QString::fromUtf8(all[i].name), all[i].type);
                fd.size = 255;
                t.fields.push_back(fd);
                // The brackets are needed for "IP-Adresse", whose hyphen would otherwise read as a
                // minus sign in the statement.
                names << QLatin1Char('[') + fd.name + QLatin1Char(']');
                values.push_back(all[i].value);
            }
            t.indexes = {{QStringLiteral("Beginn"), QStringLiteral("Beginn"), true, true}};
            d.createTable(t);
            QStringList marks;
            for (qsizetype i = 0; i < names.size(); ++i)
                marks << QStringLiteral("?");
            d.execute(QStringLiteral("INSERT INTO Verbindungen (") + names.join(QStringLiteral(", "))
                          + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
                      values);
        }
        auto source = openImportSource(path, QByteArray(), QString(), false);
        const ImportCounts c = importConnections(*source, ListSource{f.folder, f.key}, ImportOptions{}, {});
        EXPECT_EQ(c.inserted, 1) << v.file;
        auto d = f.connections();
        auto rs = d.openRecordset(QStringLiteral("SELECT * FROM Verbindungen"));
        ASSERT_FALSE(rs.eof()) << v.file;
        for (size_t i = 0; i < all.size(); ++i) {
            // Compared as text, so one check serves dates, numbers, amounts and strings alike.
            const db::Value got = rs.field(QString::fromUtf8(all[i].name));
            if (i < v.fields)
                EXPECT_EQ(got.toString(), all[i].value.toString()) << v.file << " " << all[i].name;
            else if (QString::fromUtf8(all[i].name) != QLatin1String("Gekennzeichnet"))
                EXPECT_TRUE(got.isNull()) << v.file << " " << all[i].name;   // a later field stays unset
        }
    }
}

TEST(ConnectionImport, TheEuroQuestionByVersionAndCountry)
{
    // In countries 0 and 1 the question comes for a missing version and for those before 6.00.02,
    // the first that needs none. In country 2 it does not come even without a version.
    const struct {
        int bLand;
        const char* version;
        bool asked;
    } cases[] = {{0, "", true},         {0, "6.00", true},     {0, "6.00.01", true}, {0, "6.00.02", false},
                 {0, "6.00.05", false}, {1, "5.20", true},     {2, "", false}};
    for (const auto& c : cases) {
        // A new rig for each case keeps targets and message boxes apart; day 2 would otherwise be
        // a duplicate after the first case.
        ImportRig r;
        r.rig.f.values.bLand = c.bLand;
        const QString path = olderDatabase(r.rig.f.folder, QStringLiteral("Vantrel510.mdb"),
                                           QString::fromLatin1(c.version), 3);
        auto d = r.dialog();
        // The fake file dialog returns this path when the browse button is pressed, so it has to
        // be set before that click.
        r.rig.host.output.chosenOpenFile = path;
        d->cmdDurchsuchen_Click();
        // Queued ahead, as the click does not return before the question is answered. Where no
        // question comes, the answer is simply left over.
        r.rig.boxes.answers.append(sys::MessageBoxService::Answer::Yes);
        d->Command1_Click();
        // The list is tested for being empty first, because its first entry is read next.
        const bool asked = !r.rig.boxes.shown.isEmpty()
                           && r.rig.boxes.shown[0].text.contains(QStringLiteral("in DM bzw. Schilling"));
        EXPECT_EQ(asked, c.asked) << c.bLand << " " << c.version;
        // Yes divides by the country's factor.
        const Currency fee = importedRow(r.rig.f, day(2)).fee.toCurrency();
        // The fixed rates of schilling and mark to the euro: the fee of 2 becomes 0.1453 or
        // 1.0226. Where the question is not asked it stays 2.
        const double factor = c.bLand == 1 ? 13.7603 : 1.95583;
        EXPECT_EQ(fee, c.asked ? Currency::fromDouble(2 / factor) : Currency::fromUnits(2)) << c.bLand << " " << c.version;
    }
}

TEST(ConnectionImport, AFailedCommitAddsNothing)
{
    ListFixture f;
    const QString old = olderDatabase(f.folder, QStringLiteral("Vantrel400.mdb"), QString(), 4);
    auto source = openImportSource(old, QByteArray(), QString(), true);
    // Another reader holds the target in a transaction: the commit cannot take the file.
    db::Database reader = f.connections();
    reader.beginTrans();
    // The read takes place inside the open transaction so that the file is held until the
    // rollback; it has to come before the import starts.
    reader.scalar(QStringLiteral("SELECT Count(*) FROM Verbindungen"));
    ImportOptions o;
    o.deleteAtSource = true;
    EXPECT_THROW(importConnections(*source, ListSource{f.folder, f.key}, o, {}), db::DbError);
    // The reader lets go of the file before the rows are counted through a new connection.
    reader.rollback();
    reader.close();
    EXPECT_EQ(f.connections().scalar(QStringLiteral("SELECT Count(*) FROM Verbindungen")).toLong(), 0);
    // Nothing was deleted at the source either.
    source.reset();
    EXPECT_EQ(db::Database::open(old).scalar(QStringLiteral("SELECT Count(*) FROM Verbindungen")).toLong(), 4);
}

// The import writes in short transactions: between them another program (the
// counter at a connection's end) stores its row without waiting. For the user it
// stays all or nothing: "Abbrechen" or a failure in a later transaction takes out
// what the import had added, and the source keeps every row; the other row stays.
TEST(ConnectionImport, ShortTransactionsLetOthersStoreAndStayAllOrNothing)
{
    struct Case {
        const char* name;
        int cancelAfter;   // transactions done when "Abbrechen" is seen; -1 never
        int failAtRow;     // the row whose progress fails; -1 none
        qint64 targetRows, sourceRows;
    };
    // The target ends with the other program's row in each case, plus the four imported ones only
    // when the import goes through. The source is emptied only then; otherwise it keeps its four
    // rows.
    const Case cases[] = {{"done", -1, -1, 4 + 1, 0}, {"Abbrechen", 2, -1, 1, 4}, {"failure", -1, 3, 1, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListFixture f;
        const QString old = olderDatabase(f.folder, QStringLiteral("Vantrel400.mdb"), QString(), 4);
        auto source = openImportSource(old, QByteArray(), QString(), true);
        ImportOptions o;
        o.deleteAtSource = true;
        o.transactionMs = 0;   // one row a transaction
        int between = 0;
        bool othersStored = false;
        // The import asks this between two transactions, so the file should be free at that
        // moment. Cancelling at the second call means rows were already committed and have to be
        // taken out again. Since the count starts at 1, a `cancelAfter` of -1 never matches.
        const auto cancelled = [&] {
            // Stored at the first call only, since a second row with the same Beginn would clash
            // with it.
            if (++between == 1) {
                // The counter's store, with its short wait for the file.
                db::Database counter =
                    db::Database::open(f.values.sVerbindungsDB, db::OpenOptions{false, false, false, 50}, f.key);
                // Day 100 lies outside the imported days 0 to 3, so this row is no duplicate of
                // theirs and can be found by its start time afterwards.
                counter.execute(QStringLiteral("INSERT INTO Verbindungen (Beginn, Ende, Dauer, Verbindung) "
                                               "VALUES (?, ?, 60, 'Büro')"),
                                {OleDate::fromDateTime(day(100)), OleDate::fromDateTime(day(100).addSecs(60))});
                othersStored = true;
            }
            return between == c.cancelAfter;
        };
        // Rows count from 1, so failing at row 3 of 4 comes when earlier one-row transactions are
        // already committed. An import that merely rolled back its current transaction would leave
        // them behind.
        const auto progress = [&](int row) {
            if (row == c.failAtRow)
                throw db::DbError(3035, QStringLiteral("Nicht genügend Systemressourcen."));
        };
        if (c.failAtRow >= 0) {
            EXPECT_THROW(importConnections(*source, ListSource{f.folder, f.key}, o, progress, cancelled), db::DbError);
        } else {
            const ImportCounts counts = importConnections(*source, ListSource{f.folder, f.key}, o, progress, cancelled);
            // A cancelled import reports no inserted rows, although some were in the target for a
            // while: the counts describe what is left, not what was tried.
            EXPECT_EQ(counts.cancelled, c.cancelAfter >= 0);
            EXPECT_EQ(counts.inserted, c.cancelAfter >= 0 ? 0 : 4);
            EXPECT_EQ(counts.deletedAtSource, c.cancelAfter < 0);
        }
        // Proves that the callback was reached. Without it an import in one long transaction could
        // pass the failing case.
        EXPECT_TRUE(othersStored);
        EXPECT_EQ(f.connections().scalar(QStringLiteral("SELECT Count(*) FROM Verbindungen")).toLong(), c.targetRows);
        EXPECT_EQ(f.connections()
                      .scalar(QStringLiteral("SELECT Count(*) FROM Verbindungen WHERE Beginn = ?"),
                              {OleDate::fromDateTime(day(100))})
                      .toLong(),
                  1);   // the other program's row stays
        // Closes the source before its file is opened again for counting.
        source.reset();
        EXPECT_EQ(db::Database::open(old).scalar(QStringLiteral("SELECT Count(*) FROM Verbindungen")).toLong(),
                  c.sourceRows);
    }
}

TEST(ConnectionImport, SourcesThatAreNoConnectionDatabases)
{
    ListFixture f;
    // Jet files of older versions go through the same source interface (read-only).
    const struct {
        QString path;
        int error;
    } cases[] = {{vantrel::test::jetFixture(QStringLiteral("nwind.mdb")), 3011},
                 {vantrel::test::jetFixture(QStringLiteral("DateTestDatabase.mdb")), 3011},
                 {f.folder + QStringLiteral("fehlt.mdb"), db::JetError::FileNotFound}};
    for (const auto& c : cases) {
        try {
            openImportSource(c.path, f.key, QString(), false);
            // Reached only when opening did not throw; the loop then goes on to the remaining
            // cases.
            ADD_FAILURE() << c.path.toStdString();
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.number(), c.error) << c.path.toStdString();
        }
    }
    // `openImportSource` takes both kinds of file, so the check has to say yes for a Jet file and
    // no for a database of our own.
    EXPECT_TRUE(isJetFile(vantrel::test::jetFixture(QStringLiteral("nwind.mdb"))));
    EXPECT_FALSE(isJetFile(f.values.sVerbindungsDB));
    // A short text file: no database.
    QFile text(f.folder + QStringLiteral("notiz.mdb"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // The name ends like a database's, but the content decides: it is refused as an unknown
    // format, not as a database without the table.
    text.write("keine Datenbank");
    text.close();
    try {
        openImportSource(text.fileName(), f.key, QString(), false);
        ADD_FAILURE() << "a text file opened";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.number(), db::JetError::UnrecognisedFormat);
    }
}

// One long session over several dialogs that share a store and a target. Later blocks rely on what
// earlier ones left: the remembered path and category, and the imported rows that count as
// duplicates afterwards.
TEST(ConnectionImport, TheDialogFromChoosingTheSourceToTheSummary)
{
    ImportRig r;
    FormRig& rig = r.rig;
    // Counted in the table rather than written as a number, so the check of the combo box follows
    // the categories the fixture creates.
    const qint64 categories = rig.f.connections().scalar(QStringLiteral("SELECT Count(*) FROM Kategorien")).toLong();
    const QString folder = rig.f.folder + QStringLiteral("alt/");
    QDir().mkpath(folder);
    const QString cs = rig.f.values.sSectionCurrentSettings;

    // First opening: folded, no source; "Importieren" asks for one.
    {
        auto d = r.dialog();
        EXPECT_EQ(d->Label4->text(), QStringLiteral("(Noch nicht festgelegt)"));
        EXPECT_FALSE(d->unfolded());
        // The dialog has not been shown, so `isVisible` would be false for each child.
        // `isVisibleTo` tells whether the box would appear once the dialog does.
        EXPECT_FALSE(d->cmbKategorien->isVisibleTo(d.get()));
        EXPECT_EQ(d->cmbKategorien->count(), categories);
        d->Command1_Click();
        ASSERT_EQ(rig.boxes.shown.size(), 1);
        EXPECT_TRUE(rig.boxes.shown[0].text.startsWith(QStringLiteral("Sie haben noch keine Verbindungsdatenbank ausgewählt")));
        // The own database is refused.
        rig.host.output.chosenOpenFile = rig.f.values.sVerbindungsDB;
        d->cmdDurchsuchen_Click();
        d->Command1_Click();
        EXPECT_TRUE(rig.boxes.shown.last().text.startsWith(QStringLiteral("Sie haben als Quelldatenbank die aktuell")));
        // Unfolding; categories composed from typing and picking.
        d->cmdErweitert_Click();
        EXPECT_TRUE(d->unfolded());
        EXPECT_EQ(d->cmdErweitert->text(), QStringLiteral("<< Reduzieren"));
        // Picking an entry replaces the text of an editable combo box, so the text before the pick
        // is kept here and the picked category is added to it. One that is already in the list,
        // first or last, is not added again.
        d->KategorienVorher = QStringLiteral("Urlaub");
        d->categoryPicked(QStringLiteral("Arbeit"));
        EXPECT_EQ(d->cmbKategorien->currentText(), QStringLiteral("Urlaub, Arbeit"));
        d->categoryPicked(QStringLiteral("Arbeit"));
        EXPECT_EQ(d->cmbKategorien->currentText(), QStringLiteral("Urlaub, Arbeit"));
        d->categoryPicked(QStringLiteral("Urlaub"));
        EXPECT_EQ(d->cmbKategorien->currentText(), QStringLiteral("Urlaub, Arbeit"));
    }
    EXPECT_TRUE(rig.f.store->get(cs, QStringLiteral("ImportPath")).isEmpty());   // nothing written without an import

    // An old file: the Euro question; Cancel leaves the dialog as it was.
    const QString v4 = olderDatabase(folder, QStringLiteral("Vantrel400.mdb"), QString(), 1200);
    // The boxes of the block before are dropped, so that the counts and indexes below start at
    // zero.
    rig.boxes.shown.clear();
    {
        auto d = r.dialog();
        rig.host.output.chosenOpenFile = v4;
        d->cmdDurchsuchen_Click();
        d->Command1_Click();
        // With no answer queued the question is cancelled: the button keeps its caption and the
        // source stays on display, so the same dialog can try again below.
        ASSERT_EQ(rig.boxes.shown.size(), 1);
        EXPECT_TRUE(rig.boxes.shown[0].text.startsWith(QStringLiteral("Die Verbindungsdatenbank, aus der importiert werden "
                                                                      "soll, enthält Beträge, die noch in DM")));
        EXPECT_EQ(d->Command1->text(), QStringLiteral("Importieren"));
        EXPECT_TRUE(d->Label4->isVisibleTo(d.get()));

        // Yes: converted, the category given, the summary, the counter told, the settings written.
        rig.boxes.answers.append(sys::MessageBoxService::Answer::Yes);
        d->cmdErweitert_Click();
        // The blanks around the name are trimmed before use: both the summary and the stored
        // setting have plain "Arbeit".
        d->cmbKategorien->setEditText(QStringLiteral("  Arbeit  "));
        d->Command1_Click();
        // The button that started the import now closes the dialog, so the next click on it must
        // not import again.
        EXPECT_EQ(d->Command1->text(), QStringLiteral("Schließen"));
        EXPECT_EQ(d->Label1->text(),
                  QStringLiteral("Es wurden 1.200 Verbindungen aus der Verbindungsdatenbank ") + v4
                      + QStringLiteral(" in die aktuell verwendete Verbindungsdatenbank importiert.\n\nNeu übernommen: "
                                       "1.200, bereits vorhanden: 0, fehlerhaft: 0.\n\nDie Verbindungen wurden in "
                                       "Euro-Beträge umgerechnet.\n\nAllen importierten Verbindungen wurde die "
                                       "Kategorie \"Arbeit\" zugewiesen."));
        // Comparing the whole list shows that the command went out exactly once, and not for the
        // attempt that was cancelled.
        EXPECT_EQ(r.sent, QStringList{QStringLiteral("BUDGETS_AKTUALISIEREN")});
        EXPECT_EQ(rig.f.store->get(cs, QStringLiteral("ImportPath")), v4);
        EXPECT_EQ(rig.f.store->get(cs, QStringLiteral("ImportDialogExpanded")), QStringLiteral("1"));
        EXPECT_EQ(rig.f.store->get(cs, QStringLiteral("ImportDialogCategories")), QStringLiteral("Arbeit"));
        d->Command1_Click();
        EXPECT_TRUE(d->closedAfterImport());
    }
    EXPECT_EQ(importedRow(rig.f, day(1)).rows, 1200);
    EXPECT_EQ(importedRow(rig.f, day(2)).fee.toCurrency(), Currency::fromDouble(2 / 1.95583));

    // Reopened: the remembered settings; a password file asks, a wrong entry gets the notice.
    const QString locked = olderDatabase(folder, QStringLiteral("Vantrel530.mdb"), QStringLiteral("6.00.05"), 2, "geheim");
    rig.boxes.shown.clear();
    {
        auto d = r.dialog();
        EXPECT_TRUE(d->unfolded());
        EXPECT_EQ(d->cmbKategorien->currentText(), QStringLiteral("Arbeit"));
        EXPECT_EQ(d->Label4->text(), v4);
        rig.host.output.chosenOpenFile = locked;
        d->cmdDurchsuchen_Click();
        d->cmbKategorien->setEditText(QString());
        // The fake prompt hands these out in order: the first is refused and brings the notice,
        // the second opens the file.
        rig.host.output.passwords = {QStringLiteral("falsch"), QStringLiteral("geheim")};
        d->Command1_Click();
        EXPECT_EQ(rig.host.output.passwordPrompts.size(), 2);
        ASSERT_EQ(rig.boxes.shown.size(), 1);   // the notice before the second prompt; no Euro question
        EXPECT_TRUE(rig.boxes.shown[0].text.startsWith(QStringLiteral("Das angegebene Kennwort ist falsch!")));
        // The first sentence counts the rows read from the source; that none of them was new shows
        // only in the counts after it.
        EXPECT_TRUE(d->Label1->text().startsWith(QStringLiteral("Es wurden 2 Verbindungen")));
        EXPECT_TRUE(d->Label1->text().contains(QStringLiteral("Neu übernommen: 0, bereits vorhanden: 2")));
    }

    // An empty source table, a sound database that holds no connections, a file that is
    // no database, and a damaged Jet file: each its message, the dialog closed.
    const QString empty = olderDatabase(folder, QStringLiteral("Vantrel300.mdb"), QString(), 0);
    const QString text = folder + QStringLiteral("Notizen.mdb");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Keine Datenbank, nur Text.\n");
    }
    // One catalog block copied over another: the library would take memory without end.
    const QString damaged =
        QDir::cleanPath(vantrel::test::jetFixture(QStringLiteral("../../../fuzz/regressions/jet_file/catalog-block-copied.mdb")));
    const QString foreign = QStringLiteral(" ist offenbar keine Vantrel-Verbindungsdatenbank!");
    // An empty message means that only the icon and the closing of the dialog are checked, not the
    // wording.
    const struct {
        QString path;
        QString message;
    } refusals[] = {
        {empty, QString()},
        {vantrel::test::jetFixture(QStringLiteral("nwind.mdb")), foreign},
        {text, foreign},
        {damaged, QStringLiteral("Die Datei '") + damaged + QStringLiteral("' ist beschädigt und kann nicht gelesen werden.")},
    };
    for (const auto& c : refusals) {
        // Cleared for each file, so a single box stands for this refusal alone.
        rig.boxes.shown.clear();
        auto d = r.dialog();
        rig.host.output.chosenOpenFile = c.path;
        d->cmdDurchsuchen_Click();
        d->Command1_Click();
        ASSERT_EQ(rig.boxes.shown.size(), 1) << c.path.toStdString();
        EXPECT_EQ(rig.boxes.shown[0].icon, sys::MessageBoxService::Icon::Critical);
        EXPECT_EQ(d->result(), QDialog::Rejected);
        if (!c.message.isEmpty()) {
            EXPECT_TRUE(rig.boxes.shown[0].text.contains(c.message)) << rig.boxes.shown[0].text.toStdString();
        }
    }
    // A Jet file offers no deletion at the source.
    {
        auto d = r.dialog();
        // The box is enabled until a file is chosen. Choosing a Jet file disables it at once,
        // before any import, and its text gives the reason.
        EXPECT_TRUE(d->chkLoeschen->isEnabled());
        rig.host.output.chosenOpenFile = vantrel::test::jetFixture(QStringLiteral("nwind.mdb"));
        d->cmdDurchsuchen_Click();
        EXPECT_FALSE(d->chkLoeschen->isEnabled());
        EXPECT_TRUE(d->chkLoeschen->text().contains(QStringLiteral("nicht möglich")));
    }
}

// Unfolded, at the font sizes of 96 and 120 dpi, with both texts of the deletion
// check box: the introduction, the captions, the category line and the check box
// show whole, each below the one before.
TEST(ConnectionImport, TheUnfoldedDialogShowsEveryTextWhole)
{
    for (const double scale : {1.0, 1.25}) {
        // Made before the rig, so the dialogs are built and laid out with the scaled font.
        const vantrel::test::ScaledFont font(scale);
        ImportRig r;
        // The stored setting opens the dialog unfolded, with no click needed.
        r.rig.f.store->save(r.rig.f.values.sSectionCurrentSettings, QStringLiteral("ImportDialogExpanded"), QStringLiteral("1"));
        // The Jet file switches the deletion check box to its other text, so both texts are
        // measured at both sizes.
        for (const bool jet : {false, true}) {
            auto d = r.dialog();
            if (jet) {
                r.rig.host.output.chosenOpenFile = vantrel::test::jetFixture(QStringLiteral("nwind.mdb"));
                d->cmdDurchsuchen_Click();
            }
            ASSERT_TRUE(d->unfolded());
            // The widgets get their final places only when the dialog is shown, so this has to
            // come before the measuring.
            d->show();
            const QStringList cut = vantrel::test::textsThatDoNotFit(d.get());
            EXPECT_TRUE(cut.isEmpty()) << scale << " " << jet << ": " << cut.join(QStringLiteral("; ")).toStdString();
            // Top to bottom without overlap: intro, source caption's frame, category line, check box, buttons.
            const QWidget* order[] = {d->Label1, d->Label3, d->Label4, d->cmdDurchsuchen, d->Label2, d->cmbKategorien,
                                      d->chkLoeschen, d->Command1};
            // Each widget is compared with the one before it, hence the start at 1. Qt's `bottom`
            // is the last row of pixels inside a widget, so one that follows directly passes.
            for (size_t i = 1; i < std::size(order); ++i)
                EXPECT_GE(order[i]->y(), order[i - 1]->geometry().bottom()) << scale << " " << i;
            // Saving does not create folders, so the folder is made first. The pictures are for
            // looking at and nothing checks them; scale and kind of file in the name keep the four
            // apart.
            QDir().mkpath(vantrel::test::outputDir());
            d->grab().save(vantrel::test::outputDir() + QStringLiteral("/import_dialog_%1_%2.png").arg(scale).arg(jet));
        }
    }
}
