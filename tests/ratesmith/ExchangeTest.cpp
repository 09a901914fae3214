// Tariff files, renaming and dial-in numbers against a real VNProvider.dat
// (which also holds the starter tariffs: every query names its tariff).
#include "TariffFixture.h"
#include "TargetTariffs.h"

#include "ProviderStore.h"
#include "TariffEntries.h"
#include "TariffExport.h"
#include "TariffImport.h"
#include "TariffRename.h"
#include "TariffSave.h"
#include "BillingDate.h"

#include "TestEnv.h"

#include "db/Database.h"
#include "db/Recordset.h"
#include "settings/SettingsStore.h"
#include "tariffile/TariffFileReader.h"
#include "tariffile/TariffFileWriter.h"
#include "userdb/StarterTariffs.h"

#include <QFile>

#include <sqlcipher/sqlite3.h>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::ratesmith;
using namespace vantrel::ratesmith::test;
using db::Value;

namespace {

// A fixed day keeps the export stamp and the billing dates reproducible. The last day of a 30-day
// month is also what makes billing day 31 roll over in the divisor test.
const QDate kToday(2026, 4, 30);

// Opens its own connection for each call, so it sees what has been committed to the file and not
// what a ProviderStore may hold in memory. The SQL needs exactly one placeholder, which takes the
// tariff name.
Value cell(const QString& path, const QString& sql, const QString& name)
{
    db::Database d = db::Database::open(path);
    return d.scalar(sql, {Value(name)});
}

// The rows of a table for one tariff, as text, in a stable order.
QStringList rowsOf(const QString& path, const QString& table, const QString& name, const QString& columns)
{
    // The table name goes in brackets because some of these names contain a blank. ORDER BY 1
    // sorts by the first column passed in, so callers put the column that tells the rows apart
    // first.
    db::Database d = db::Database::open(path);
    db::Recordset rs = d.openRecordset(QString("SELECT %1 FROM [%2] WHERE Providername = ? ORDER BY 1").arg(columns, table),
                                       {Value(name)});
    QStringList out;
    for (; !rs.eof(); rs.moveNext()) {
        QStringList r;
        // Null is written out as a word, so a Null field and an empty string give different rows
        // when two lists are compared.
        for (const QString& f : rs.fieldNames())
            r << (rs.field(f).isNull() ? QString("Null") : rs.field(f).toString());
        out << r.join('|');
    }
    return out;
}

// Goes straight to the SQLite API, past db::Database, to plant and remove a trigger. ASSERT_EQ
// leaves only this function, so after a failed open the calling test still runs on.
void rawSql(const QString& path, const char* sql)
{
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &h), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    // The message belongs to SQLite and has to be released with its own function, which accepts
    // the null pointer left by a successful statement.
    sqlite3_free(err);
    sqlite3_close(h);
}

class ExchangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two weekday periods and one for the weekend. The rates come back in later expectations:
        // 0.0190 is the connection charge in the exported row, and divided by the DM rate it
        // becomes 0.0097.
        path = makeProviderDatabase("Testtarif", {hoursOf(0, 8, "0.0100"), hoursOf(8, 24, "0.0190")},
                                    {wholeDay("0.0050")}, true);
        state = testState(path);
    }
    // Builds the content in memory and writes no file, so a test can alter the entries beforehand
    // or single fields of the result afterwards.
    tariffile::TariffFileContent exported(const TariffEntries& e)
    {
        return TariffExport(state, format::localeTable(0), kToday).content(ProviderStore(path), e, "Testtarif");
    }
    // Reads the row anew on each call. What a test changes in the returned entries reaches the
    // database only through TariffSave.
    TariffEntries stored()
    {
        return entriesFromRow(ProviderStore(path).loadTariff("Testtarif"), state, format::localeTable(0));
    }

    QString path;
    EditorState state;
    RecordingServices services;
};

} // namespace

// Export, then import under the same name: the row, the periods and the dial-in
// numbers arrive with exactly the values that were exported.
TEST_F(ExchangeTest, ExportThenImportKeepsEveryValue)
{
    ProviderStore store(path);
    // Each number has just one of the two flags set, and not the same one, so swapped flags would
    // show up in the comparison at the end.
    store.replaceDialIns("Testtarif", {{"0193012", true, false, "surf", ""}, {"0191011", false, true, "", ""}});
    TariffEntries e = stored();
    // Gives the row a comment, so that the empty Beschreibung expected after the import shows it
    // was left out and not merely missing from the start.
    e.beschreibung = "Meine eigene Notiz";
    // Saved first, so the row holds what the dialog shows (the fixture leaves fields Null).
    ASSERT_FALSE(TariffSave(state, format::localeTable(0), kToday).write(store, "Testtarif", e, services));
    const QString file = vantrel::test::homeDir() + "/Testtarif.vnp";
    tariffile::TariffFileWriter::write(file, exported(e));

    // Moves the original aside. The import can then use the name without hitting the duplicate
    // check, and both rows stand in one database to be compared field by field.
    ASSERT_TRUE(store.rename("Testtarif", "Testtarif alt"));
    const tariffile::TariffFileContent read = tariffile::TariffFileReader::read(file);
    EXPECT_TRUE(read.inEuro());
    // The divisor 1.0 leaves the amounts as they are. The billing day passed here ends up in
    // Abschlusstag, which is among the compared fields, so it has to agree with the day in the
    // saved row.
    TariffImport::run(store, read, 1.0, 0, 15, QDate(2026, 5, 15));

    for (const char* f : {"Servicetelefon", "E-Mail", "Webseite", "FeiertageWieWochenenden", "Grundgebühr",
                          "Maximalgebühr", "Verbindungsentgelt", "EnthältTelefongebühren", "Land",
                          "FreisekundenSekundengenau", "Verfügbarkeit", "Anmeldepflichtig", "Flatrate",
                          "DatenvolumenZeitraumKontingentBytes", "DatenvolumenBasis", "DatenvolumenUmfang",
                          "Ablaufend", "Nutzbarkeit", "Abschlusstag"}) {
        const QString sql = QString("SELECT [%1] FROM Provider WHERE Providername = ?").arg(QString::fromUtf8(f));
        EXPECT_EQ(cell(path, sql, "Testtarif"), cell(path, sql, "Testtarif alt")) << f;
    }
    // Free time travels in whole minutes (25 h 1 min 1 s -> 1501 min) and starts full.
    EXPECT_EQ(cell(path, "SELECT Freisekunden FROM Provider WHERE Providername = ?", "Testtarif").toLong(), 90060);
    // 25 h 1 min 1 s are 90061 s, but 1501 whole minutes give 1501 * 60 = 90060. The lost second
    // is why Freisekunden is checked against a number here and is not in the list of fields
    // compared above.
    EXPECT_EQ(cell(path, "SELECT Übrig FROM Provider WHERE Providername = ?", "Testtarif").toLong(), 90060);
    EXPECT_EQ(cell(path, "SELECT Grundgebühr FROM Provider WHERE Providername = ?", "Testtarif").toCurrency(),
              *Currency::parse("4.9"));
    // The comment stays at home, the file carries the day of the export.
    EXPECT_EQ(cell(path, "SELECT Beschreibung FROM Provider WHERE Providername = ?", "Testtarif").toString(), "");
    EXPECT_EQ(cell(path, "SELECT Tarifstand FROM Provider WHERE Providername = ?", "Testtarif").toDate().date(), kToday);
    EXPECT_TRUE(cell(path, "SELECT SelbstAngelegtDatum FROM Provider WHERE Providername = ?", "Testtarif").isNull());
    for (const char* t : {"Providertarife Werktage", "Providertarife Wochenenden"})
        EXPECT_EQ(rowsOf(path, t, "Testtarif", "Beginn, Ende, Gebühren, Zeiteinheit, Abrechnungstakt"),
                  rowsOf(path, t, "Testtarif alt", "Beginn, Ende, Gebühren, Zeiteinheit, Abrechnungstakt"))
            << t;
    const QString dialIn = "Einwählnummer, Modemeinwahl, ISDNEinwahl, Benutzername, Kennwort";
    // Without the count, the comparison that follows would also pass if both tariffs had no
    // numbers at all.
    EXPECT_EQ(rowsOf(path, "Providereinwähldaten", "Testtarif", dialIn).size(), 2);
    EXPECT_EQ(rowsOf(path, "Providereinwähldaten", "Testtarif", dialIn),
              rowsOf(path, "Providereinwähldaten", "Testtarif alt", dialIn));
}

// The file's row follows its own rules where it differs from a save.
TEST_F(ExchangeTest, ExportRowRules)
{
    TariffEntries e = stored();
    // 10 h 30 min are 10 * 60 + 30 = 630 minutes, and 630 * 60 = 37800 seconds; the row carries
    // both figures.
    e.freistunden = true;
    e.freiStunden = "10";
    e.freiMinuten = "30";
    e.monatsgrundgebuehr = "0";
    e.anmeldegebuehr = "";
    // An unticked box is exported as Null and not as false or 0.
    e.aufrunden = false;
    // Filled in on purpose: the row is expected to hold Null for Mailaccounts although the dialog
    // has a 3.
    e.mailaccounts = "3";
    const tariffile::Row row = exported(e).provider;
    // The row is an ordered list of name and value pairs. Its length and first entry are fixed
    // here, so a field added to or dropped from the export needs this count changed as well.
    ASSERT_EQ(row.size(), 41u);
    EXPECT_EQ(row.front().first, "Providername");
    struct Expect { const char* field; Value value; };
    const std::vector<Expect> expected = {
        {"Freiminuten", Value(std::int64_t(630))},
        {"Freisekunden", Value(std::int64_t(37800))},
        {"Beschreibung", Value(QString())},
        {"Grundgebühr", Value()},                         // a 0 box is no fee
        {"Einrichtungsgebühr", Value(Currency())},        // an empty box is 0
        {"Verbindungsentgelt", Value(*Currency::parse("0.019"))},
        {"DatenvolumenAufrunden", Value()},
        {"WebspaceMB", Value()}, {"Mailaccounts", Value()}, {"Internetdomains", Value()},
        {"TransferlimitMB", Value()}, {"Anbieter", Value()}, {"FreistundenOhneTelefongb", Value()},
        {"Newsserver", Value(QString())}, {"Zusatzleistungen", Value(QString())},
        {"Einschränkungen", Value(QString())}, {"Kanalbündelung", Value(0)},
        {"Tarifstand", Value(OleDate::fromDate(kToday))},
        {"DatenvolumenZeitraumKontingentBytes", Value(Currency::fromUnits(1572864))},
    };
    for (const Expect& x : expected)
        EXPECT_EQ(tariffile::field(row, x.field), x.value) << x.field;

    // The hour and minute texts still say 10 and 30. Only the tick is gone, and that alone makes
    // the free time Null.
    e.freistunden = false;
    EXPECT_TRUE(tariffile::field(exported(e).provider, "Freiminuten").isNull());
    // Unlike the save, the export checks nothing first: a free volume that is no number fails it.
    e.kontingent = true;
    e.kontingentText = "viel";
    EXPECT_THROW(exported(e), db::DbError);
}

TEST(TariffExportNames, FileNamesStayInTheChosenFolder)
{
    // Each forbidden character becomes one underscore and runs are not merged, so ?< gives two. In
    // "../../etc/passwd" the slashes are replaced and the leading dots dropped, which leaves
    // "_.._etc_passwd". A name of which nothing remains, such as "..", falls back to "Tarif".
    const std::vector<std::pair<QString, QString>> cases = {
        {"Surf & Spar", "Surf & Spar.vnp"}, {"a/b", "a_b.vnp"}, {"../../etc/passwd", "_.._etc_passwd.vnp"},
        {"..", "Tarif.vnp"}, {"Tarif: 1*2?<3>\"|", "Tarif_ 1_2__3___.vnp"}, {"  Blanks  ", "Blanks.vnp"},
        {QString("Zeile") + QChar(10) + "zwei", "Zeile_zwei.vnp"},
    };
    for (const auto& [name, file] : cases)
        EXPECT_EQ(TariffExport::fileName(name), file) << name.toStdString();
    // A folder below Desktop is announced as the desktop, without its subfolder; for other folders
    // the text gives the full path.
    EXPECT_TRUE(TariffExport::doneText("T", "T.vnp", "/home/anna/Desktop/Tarife").contains("'T.vnp' auf dem Desktop"));
    EXPECT_TRUE(TariffExport::doneText("T", "T.vnp", "/tmp/tarife").contains("'T.vnp' im Ordner /tmp/tarife erstellt."));
}

// An old file without VNVersion: a German user converts DM amounts, the unit price stays.
TEST_F(ExchangeTest, EuroDivisorAndBillingDayOnImport)
{
    tariffile::TariffFileContent c = exported(stored());
    // The missing version is what brings up the currency question. Content exported with its
    // version gets an empty question for the same country further down.
    c.version.reset();
    // A name of its own keeps the import clear of the duplicate check, since Testtarif stays in
    // the database.
    tariffile::setField(c.provider, "Providername", QString("Alter DM-Tarif"));
    tariffile::setField(c.provider, "Grundgebühr", Value(*Currency::parse("4.9")));
    tariffile::setField(c.provider, "Einrichtungsgebühr", Value(*Currency::parse("10")));
    tariffile::setField(c.provider, "DatenvolumenEinheitPreis", Value(0.0123));
    // Only the minutes are changed. The import is expected to store 120 * 60 = 7200 s, so it works
    // the seconds out from Freiminuten and does not copy the Freisekunden field of the file.
    tariffile::setField(c.provider, "Freiminuten", Value(std::int64_t(120)));
    // With no country in the file, the one passed to run is stored, here 2.
    tariffile::setField(c.provider, "Land", Value());
    const QString file = vantrel::test::homeDir() + "/alt.vnp";
    tariffile::TariffFileWriter::write(file, c);
    const tariffile::TariffFileContent read = tariffile::TariffFileReader::read(file);

    // The last argument is the user's country: 0 asks about DM, 1 about Schilling, and 2 has no
    // euro amounts to convert to, so there is no question.
    EXPECT_TRUE(TariffImport::euroQuestion(read, "Alter DM-Tarif", 0).contains("auf DM-Basis"));
    EXPECT_TRUE(TariffImport::euroQuestion(read, "Alter DM-Tarif", 1).contains("auf Schilling-Basis"));
    EXPECT_TRUE(TariffImport::euroQuestion(read, "Alter DM-Tarif", 2).isEmpty());
    EXPECT_TRUE(TariffImport::euroQuestion(exported(stored()), "Testtarif", 0).isEmpty());

    const auto next = nextBillingDate(31, kToday);
    // Has to stop the test on failure, because the optional is dereferenced next. April has no day
    // 31, so the date moves on to 1 May instead of being cut back to 30 April.
    ASSERT_TRUE(next);
    EXPECT_EQ(*next, QDate(2026, 5, 1));
    // The divisor is that of country 0 while the country passed is 2, so the two act
    // independently. With 1.95583 DM to the euro and four decimals, 4.9 becomes 2.5053, 10 becomes
    // 5.1129, 0.019 becomes 0.0097 and 0.01 becomes 0.0051.
    TariffImport::run(ProviderStore(path), read, TariffImport::euroDivisor(0), 2, 31, next);
    const QString name = "Alter DM-Tarif";
    EXPECT_EQ(cell(path, "SELECT Grundgebühr FROM Provider WHERE Providername = ?", name).toCurrency(),
              *Currency::parse("2.5053"));
    EXPECT_EQ(cell(path, "SELECT Einrichtungsgebühr FROM Provider WHERE Providername = ?", name).toCurrency(),
              *Currency::parse("5.1129"));
    EXPECT_EQ(cell(path, "SELECT Verbindungsentgelt FROM Provider WHERE Providername = ?", name).toCurrency(),
              *Currency::parse("0.0097"));
    // The unit price is not divided, which would have given about 0.0063. The comparison is made
    // in single precision, so rounding in the last digits of the double does not matter.
    EXPECT_FLOAT_EQ(float(cell(path, "SELECT DatenvolumenEinheitPreis FROM Provider WHERE Providername = ?", name)
                              .toDouble()),
                    0.0123f);
    EXPECT_EQ(cell(path, "SELECT Freisekunden FROM Provider WHERE Providername = ?", name).toLong(), 7200);
    EXPECT_EQ(cell(path, "SELECT Übrig FROM Provider WHERE Providername = ?", name).toLong(), 7200);
    EXPECT_EQ(cell(path, "SELECT Land FROM Provider WHERE Providername = ?", name).toLong(), 2);   // none in the file
    EXPECT_EQ(cell(path, "SELECT Abschlusstag FROM Provider WHERE Providername = ?", name).toLong(), 31);
    EXPECT_EQ(cell(path, "SELECT NächsterAbschlusstermin FROM Provider WHERE Providername = ?", name).toDate().date(),
              QDate(2026, 5, 1));
    EXPECT_EQ(rowsOf(path, "Providertarife Werktage", name, "Beginn, Gebühren"),
              QStringList({"0|0.0051", "8|0.0097"}));
}

// A failure half-way leaves nothing behind, so the same file imports afterwards.
TEST_F(ExchangeTest, FailedImportLeavesNothingAndCanBeRepeated)
{
    ProviderStore store(path);
    // Gives the exported content a dial-in number, so that this table too has something to lose or
    // leave behind.
    store.replaceDialIns("Testtarif", {{"0193012", true, true, "", ""}});
    tariffile::TariffFileContent c = exported(stored());
    tariffile::setField(c.provider, "Providername", QString("Neuer Tarif"));
    // Refuses every insert into the weekend table and leaves the other tables alone, so whatever
    // the import wrote before that point has to be undone. The table name is quoted because it
    // contains a blank.
    rawSql(path, "CREATE TRIGGER stop BEFORE INSERT ON \"Providertarife Wochenenden\" "
                 "BEGIN SELECT RAISE(ABORT, 'Platte voll'); END");
    EXPECT_THROW(TariffImport::run(store, c, 1.0, 0, 0, std::nullopt), db::DbError);
    EXPECT_FALSE(store.tariffExists("Neuer Tarif"));
    for (const char* t : {"Providertarife Werktage", "Providertarife Wochenenden", "Providereinwähldaten"})
        EXPECT_TRUE(rowsOf(path, t, "Neuer Tarif", "*").isEmpty()) << t;

    // This runs on a separate connection and needs the write lock, so it also depends on the
    // failed import having ended its transaction.
    rawSql(path, "DROP TRIGGER stop");
    TariffImport::run(store, c, 1.0, 0, 0, std::nullopt);
    EXPECT_TRUE(store.tariffExists("Neuer Tarif"));
    EXPECT_EQ(rowsOf(path, "Providertarife Werktage", "Neuer Tarif", "Beginn").size(), 2);
    EXPECT_EQ(rowsOf(path, "Providereinwähldaten", "Neuer Tarif", "Einwählnummer"), QStringList{"0193012"});
    // A second import of the same name is a duplicate and changes nothing.
    EXPECT_THROW(TariffImport::run(store, c, 1.0, 0, 0, std::nullopt), db::DbError);
    // Four rows here would mean that the refused import had still added its periods to the
    // existing ones.
    EXPECT_EQ(rowsOf(path, "Providertarife Werktage", "Neuer Tarif", "Beginn").size(), 2);
}

TEST_F(ExchangeTest, ImportMessagesByErrorNumber)
{
    // The error number picks the text. 3343 and 3024 have fixed openings; 3045 has none of its own
    // and falls into the general message, which quotes the description and the number.
    EXPECT_TRUE(TariffImport::errorText(db::DbError(3343, "x")).startsWith("Die angegebene Tarifdatei ist ungültig"));
    // The reader's reason follows: the damaged file named, or the periods the save refuses.
    EXPECT_EQ(TariffImport::errorText(db::DbError(3343, "Die Datei '/tmp/a.vnp' ist beschädigt.")),
              TariffImport::invalidFileText() + "\r\rDie Datei '/tmp/a.vnp' ist beschädigt.");
    EXPECT_TRUE(TariffImport::errorText(db::DbError(3024, "x")).startsWith("Die Datenbank für die Tarife wurde nicht"));
    EXPECT_EQ(TariffImport::errorText(db::DbError(3045, "Datei belegt")),
              "Es ist folgender Fehler beim Hinzufügen des Tarifs aufgetreten: \rDatei belegt  (Fehlercode: 3045)\r\r"
              "Bitte setzen Sie sich mit dem Programmautor in Verbindung.");
}

// Renaming: the rule table of the name box, and every table follows the name.
TEST_F(ExchangeTest, RenameRules)
{
    ProviderStore store(path);
    store.replaceDialIns("Testtarif", {{"0193012", true, true, "", ""}});
    {
        db::Database d = db::Database::open(path);
        // Adds a rating, as the line above adds a dial-in number, because the check at the end
        // expects a row under the new name in all five tables. The inner block closes this
        // connection before the renames start.
        d.execute("INSERT INTO Providerbewertungen (Providername, Stimmenanzahl) VALUES (?, 3)", {Value("Testtarif")});
    }
    // A starter tariff is already in the database, so its name serves as one that is taken.
    const QString other = userdb::StarterTariffs::names().front();
    using O = RenameResult::Outcome;
    struct Case {
        const char* typed;
        bool confirm;
        O outcome;
        const char* nameAfter;
        int questions;
        const char* message;   // start of the message shown, "" none
    };
    // The rows build on each other: each starts with the name the previous one left. TESTTARIF is
    // renamed back by the last row, and the code after the loop relies on ending with "Testtarif".
    // Blank input and input that equals the name after trimming are settled without a question,
    // while "Neu" is asked about once and declined.
    const Case cases[] = {
        {"Testtarif", true, O::Unchanged, "Testtarif", 0, ""},
        {"  Testtarif ", true, O::Unchanged, "Testtarif", 0, ""},
        {"   ", true, O::Restored, "Testtarif", 0, ""},
        {"Neu", false, O::Cancelled, "Testtarif", 1, "Der Name des Tarifs wurde nicht geändert."},
        {"", true, O::Restored, "Testtarif", 0, ""},
        // Mended: only the case changes, the own row is no duplicate.
        {"TESTTARIF", true, O::Renamed, "TESTTARIF", 1, ""},
        {"Testtarif", true, O::Renamed, "Testtarif", 1, ""},
    };
    QString current = "Testtarif";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        RecordingServices s;
        s.okAnswer = c.confirm;
        const QString before = current;
        const RenameResult r = TariffRename::run(store, current, current, c.typed, s);
        // The result's name is the one in force after any outcome, so it can be carried on without
        // looking at the outcome.
        current = r.name;
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.name, c.nameAfter);
        EXPECT_EQ(s.asked.size(), c.questions);
        // Both texts are cut to 40 characters, so the table needs only the start of a message. An
        // empty entry requires that no text was shown.
        EXPECT_EQ(s.shown.empty() ? QString() : s.shown.front().text.left(40), QString(c.message).left(40));
        // The refusal's notice has no icon; only a rename moves the targets along.
        if (!s.shown.empty() && c.outcome == O::Cancelled) {
            EXPECT_EQ(s.shown.front().icon, EditorServices::Icon::None);
        }
        // A rename is recorded as "old|new"; every other outcome must leave the list empty.
        EXPECT_EQ(s.renamed, c.outcome == O::Renamed ? QStringList{before + "|" + c.nameAfter} : QStringList());
    }

    RecordingServices s;
    // The lower-case spelling shows that the search for a taken name ignores case. TESTTARIF
    // passed above only because the row it matched was the tariff's own.
    RenameResult r = TariffRename::run(store, "Testtarif", "Testtarif", other.toLower(), s);
    EXPECT_EQ(r.outcome, O::Duplicate);
    EXPECT_EQ(r.boxText, "Testtarif");
    EXPECT_TRUE(r.selectBox);
    EXPECT_EQ(s.shown.back().text, "Es ist bereits ein Tarif mit Namen '" + other.toLower()
                                        + "' vorhanden!\rWählen Sie einen anderen Namen für den Tarif.");
    // The question is put even for a name that turns out to be taken.
    EXPECT_EQ(s.asked.front(), "Der Name des Tarifs wird jetzt von 'Testtarif' in '" + other.toLower() + "' geändert.");

    r = TariffRename::run(store, "Testtarif", "Testtarif", " Mein Tarif ", s);
    ASSERT_EQ(r.outcome, O::Renamed);
    EXPECT_EQ(r.name, "Mein Tarif");
    for (const char* t : {"Provider", "Providerbewertungen", "Providereinwähldaten", "Providertarife Werktage",
                          "Providertarife Wochenenden"}) {
        EXPECT_TRUE(rowsOf(path, t, "Testtarif", "Providername").isEmpty()) << t;
        EXPECT_FALSE(rowsOf(path, t, "Mein Tarif", "Providername").isEmpty()) << t;
    }

    // The file held by another program: nothing changes, the box gets the old name back.
    db::OpenOptions o;
    o.exclusive = true;
    // The exclusive connection stays open until the end of the test, so the rename cannot get at
    // the file. run reports this as Failed instead of letting the database error through.
    db::Database holder = db::Database::open(path, o);
    r = TariffRename::run(store, "Mein Tarif", "Mein Tarif", "Noch einer", s);
    EXPECT_EQ(r.outcome, O::Failed);
    EXPECT_EQ(r.boxText, "Mein Tarif");
}

TEST_F(ExchangeTest, DialInNumbersAreReplacedAsAWhole)
{
    ProviderStore store(path);
    store.replaceDialIns("Testtarif", {{"0193012", true, false, "  ", "geheim"}, {"0191011", false, false, "a b", ""}});
    // The numbers come back in the order they were given, not sorted: 0193012 stays at index 0 and
    // the smaller 0191011 at index 1.
    const auto back = store.dialIns("Testtarif");
    ASSERT_EQ(back.size(), 2u);
    // Blank access data are stored as Null, inner blanks as typed.
    EXPECT_TRUE(cell(path, "SELECT Benutzername FROM [Providereinwähldaten] WHERE Providername = ? AND "
                           "Einwählnummer = '0193012'",
                     "Testtarif")
                    .isNull());
    EXPECT_EQ(back[1].benutzername, "a b");
    EXPECT_FALSE(back[1].modem);
    EXPECT_FALSE(back[1].isdn);
    EXPECT_EQ(back[0].kennwort, "geheim");

    // A refused value (a number longer than its field) keeps the old numbers.
    EXPECT_THROW(store.replaceDialIns("Testtarif", {{QString(51, '1'), true, true, "", ""}}), db::DbError);
    // Two rows are left only if the removal of the old numbers and the insertion of the new ones
    // succeed or fail together.
    EXPECT_EQ(store.dialIns("Testtarif").size(), 2u);

    // An empty list is a valid replacement and removes all numbers of the tariff.
    store.replaceDialIns("Testtarif", {});
    EXPECT_TRUE(store.dialIns("Testtarif").empty());
    EXPECT_FALSE(QFile::exists(path + ".compact"));
}

// The targets bound to a renamed tariff follow it: every user's dial-up, ISDN, modem and
// manual tariff keys; other keys, other tariffs and other sections keep their values.
TEST(TargetTariffs, EveryTargetKeyOfTheOldNameFollows)
{
    settings::SettingsStore store(vantrel::test::homeDir() + "/targets.ini");
    // A key follows when its section is Phonebook, with or without a user prefix such as Gast_,
    // its name starts with one of the four provider prefixes in any case (RasProvider_ counts),
    // and its value is the whole old name. "Surf Tag Nacht" merely begins with it and stays.
    const struct {
        const char* section;
        const char* key;
        const char* value;
        const char* after;
    } keys[] = {
        {"Phonebook", "RASProvider_Büro", "Surf Tag", "Surf Tag Plus"},
        {"Phonebook", "ISDN2Provider_0301234", "Surf Tag", "Surf Tag Plus"},
        {"Phonebook", "ModemProvider_Alt", "Surf Tag", "Surf Tag Plus"},
        {"Phonebook", "ManualProvider_Handy", "Surf Tag", "Surf Tag Plus"},
        {"Gast_Phonebook", "RasProvider_Modem", "Surf Tag", "Surf Tag Plus"},
        {"Phonebook", "RASProvider_Arbeit", "Surf Tag Nacht", "Surf Tag Nacht"},
        {"Phonebook", "RASConnection_Surf", "Surf Tag", "Surf Tag"},
        {"Options", "RASProvider_Büro", "Surf Tag", "Surf Tag"},
        {"CurrentSettings", "TarifinfoSelected", "Surf Tag", "Surf Tag"},
    };
    for (const auto& k : keys)
        store.save(k.section, k.key, k.value);
    store.sync();
    // Five is the number of rows whose last column differs from the stored value.
    EXPECT_EQ(moveTargetTariffs(store, "Surf Tag", "Surf Tag Plus"), 5);
    settings::SettingsStore written(vantrel::test::homeDir() + "/targets.ini");
    for (const auto& k : keys)
        EXPECT_EQ(written.get(k.section, k.key), QString::fromUtf8(k.after)) << k.section << " " << k.key;
    // The new name contains the old one, so a match on the beginning would find the keys again and
    // append a second "Plus". Comparing whole values makes a repeated run change nothing.
    EXPECT_EQ(moveTargetTariffs(written, "Surf Tag", "Surf Tag Plus"), 0);
}
