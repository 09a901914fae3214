// Tariff exchange files: what the writer stores comes back exactly, and files
// from outside that are broken, hostile or simply something else are refused
// with 3343 and a German reason before any of their values is used.
#include "TestEnv.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Recordset.h"
#include "tariff/PeriodRules.h"
#include "tariffile/TariffFileReader.h"
#include "tariffile/TariffFileWriter.h"
#include "types/OleDate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlcipher/sqlite3.h>

#include <gtest/gtest.h>

#include <functional>

using namespace vantrel;
using namespace vantrel::tariffile;
using db::Value;

namespace {

// Creates the folder if needed; mkpath also succeeds when it exists. The overwrite test expects
// exactly one file in here, so files of other tests must not be present when it runs.
QString folder()
{
    const QString dir = vantrel::test::homeDir() + "/tarife";
    QDir().mkpath(dir);
    return dir;
}

// One period row from hour beginn up to, but not including, hour ende. The price is passed as text
// and parsed to an exact Currency, so it must be text that Currency::parse accepts. Passing
// std::nullopt for takt gives an empty value, not zero.
Row period(int beginn, int ende, const char* price, std::int64_t unit = 1, std::optional<double> takt = 60.0)
{
    return {{"Beginn", Value(beginn)}, {"Ende", Value(ende)}, {"Gebühren", Value(*Currency::parse(price))},
            {"Zeiteinheit", Value(unit)}, {"Abrechnungstakt", takt ? Value(*takt) : Value()}};
}

// A tariff using every kind of field the file has.
TariffFileContent sample()
{
    TariffFileContent c;
    // Gives each field of the layout an empty value first, so the fields not set below are still
    // present and the round trip compares them as empty.
    for (const db::FieldDef& f : providerLayout().fields)
        c.provider.emplace_back(f.name, Value());
    setField(c.provider, "Providername", QString("Surf & Spar 24"));
    setField(c.provider, "Beschreibung", QString());
    setField(c.provider, "Servicetelefon", QString("0800 111 22 33"));
    setField(c.provider, "E-Mail", QString("hilfe@example.org"));
    setField(c.provider, "Webseite", QString("https://example.org/tarif"));
    setField(c.provider, "Freiminuten", Value(std::int64_t(630)));
    setField(c.provider, "FeiertageWieWochenenden", Value(1));
    setField(c.provider, "Grundgebühr", Value(*Currency::parse("4.9500")));
    setField(c.provider, "Verbindungsentgelt", Value(*Currency::parse("0.0990")));
    setField(c.provider, "EnthältTelefongebühren", Value(0));
    setField(c.provider, "Tarifstand", Value(OleDate::fromDate(QDate(2026, 12, 17))));
    setField(c.provider, "Land", Value(1));
    // The same allowance as Freiminuten above, in seconds: 630 times 60 is 37800.
    setField(c.provider, "Freisekunden", Value(std::int64_t(37800)));
    setField(c.provider, "FreisekundenSekundengenau", Value(true));
    setField(c.provider, "Verfügbarkeit", QString("Wien"));
    setField(c.provider, "Einrichtungsgebühr", Value(Currency()));
    setField(c.provider, "MindestvertragslaufzeitMonate", Value(12.0));
    setField(c.provider, "Rechnungsstellung", QString("Eigene Provider-Rechnung"));
    setField(c.provider, "Flatrate", Value(false));
    // 1610612736 is 1.5 times 1024 to the third power; the rounding step further down, 1048576, is
    // 1024 squared.
    setField(c.provider, "DatenvolumenZeitraumKontingentBytes", Value(Currency::fromUnits(1610612736)));
    setField(c.provider, "DatenvolumenEinheitPreis", Value(0.0123));
    setField(c.provider, "DatenvolumenBasis", Value(1024));
    setField(c.provider, "DatenvolumenAufrunden", Value(Currency::fromUnits(1048576)));
    setField(c.provider, "Ablaufend", Value(true));
    setField(c.provider, "Nutzbarkeit", Value(1));
    c.version = QString(kEuroVersion);
    // The two weekday periods meet at 8 and the weekend period fills the whole day. The reader
    // refuses open hours and overlaps, so a change here must keep both days complete or the tests
    // starting from this sample fail. The second weekday period has no Abrechnungstakt, which
    // covers the empty value in a row.
    c.weekdays = {period(0, 8, "0.0100"), period(8, 24, "0.0190", 1, std::nullopt)};
    c.weekends = {period(0, 24, "0.0050", 2, 1.0)};
    // The number is text because its leading zero has to survive.
    c.dialIns = std::vector<Row>{{{"Einwählnummer", QString("019301234")}, {"Modemeinwahl", Value(true)},
                                  {"ISDNEinwahl", Value(false)}, {"Benutzername", QString("surf")},
                                  {"Kennwort", QString("surf")}}};
    return c;
}

// Runs a raw statement on a closed file, past every check of the layer (as a hostile writer could).
void raw(const QString& path, const char* sql)
{
    sqlite3* h = nullptr;
    // On failure the ASSERT leaves this helper alone; the test goes on with the unspoiled file and
    // fails at its own checks.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &h), SQLITE_OK);
    char* err = nullptr;
    // A hostile writer keeps none of the layer's checks.
    sqlite3_exec(h, "PRAGMA ignore_check_constraints = ON", nullptr, nullptr, nullptr);
    EXPECT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    // sqlite3_free accepts the null pointer that is left when no error occurred.
    sqlite3_free(err);
    sqlite3_close(h);
}

// Returns the number of the DbError that reading raises, or 0 when the file is accepted. On 0 the
// description stays as the caller passed it. Exceptions of other types are not caught and fail the
// test.
int errorOf(const QString& path, QString* description = nullptr)
{
    try {
        TariffFileReader::read(path);
    } catch (const db::DbError& e) {
        if (description)
            *description = e.description();
        return e.number();
    }
    return 0;
}

} // namespace

TEST(TariffFile, WrittenFileReadsBackExactly)
{
    const QString path = folder() + "/Surf.vnp";
    const TariffFileContent in = sample();
    TariffFileWriter::write(path, in);
    const TariffFileContent out = TariffFileReader::read(path);

    // The loop below walks the written fields, so this count is what would reveal fields added on
    // reading.
    ASSERT_EQ(out.provider.size(), 41u);
    for (const auto& [name, value] : in.provider)
        EXPECT_EQ(field(out.provider, name), value) << name.toStdString();
    EXPECT_EQ(out.name(), "Surf & Spar 24");
    EXPECT_TRUE(out.inEuro());
    // The sizes are asserted first because the loop below uses the index of the written rows for
    // the rows read back.
    ASSERT_EQ(out.weekdays.size(), 2u);
    ASSERT_EQ(out.weekends.size(), 1u);
    // Pairs of pointers let one loop check both tables without copying the rows.
    for (const auto& [a, b] : {std::pair{&in.weekdays, &out.weekdays}, std::pair{&in.weekends, &out.weekends}})
        for (size_t i = 0; i < a->size(); ++i)
            for (const auto& [name, value] : (*a)[i])
                EXPECT_EQ(field((*b)[i], name), value) << name.toStdString() << " row " << i;
    ASSERT_TRUE(out.dialIns);
    ASSERT_EQ(out.dialIns->size(), 1u);
    EXPECT_EQ(field(out.dialIns->front(), "Einwählnummer").toString(), "019301234");
    // A stored false must come back as false, not as an empty value.
    EXPECT_EQ(field(out.dialIns->front(), "ISDNEinwahl"), Value(false));
}

TEST(TariffFile, OverwritingReplacesTheFileAndAFailedWriteKeepsTheOldOne)
{
    const QString path = folder() + "/Surf.vnp";
    // The price tells which write the file holds: 4.9500 from the first, 9.9 from the second.
    TariffFileContent first = sample();
    TariffFileWriter::write(path, first);
    TariffFileContent second = sample();
    setField(second.provider, "Grundgebühr", Value(*Currency::parse("9.9")));
    TariffFileWriter::write(path, second);
    EXPECT_EQ(field(TariffFileReader::read(path).provider, "Grundgebühr"), Value(*Currency::parse("9.9")));

    // A value the file refuses (a name longer than 120 characters) fails the write:
    // the complete old file stays, no temporary file is left beside it.
    TariffFileContent broken = sample();
    setField(broken.provider, "Providername", QString(121, 'x'));
    EXPECT_THROW(TariffFileWriter::write(path, broken), db::DbError);
    EXPECT_EQ(field(TariffFileReader::read(path).provider, "Grundgebühr"), Value(*Currency::parse("9.9")));
    // QDir::Hidden is included so that a leftover temporary file with a leading dot would be
    // listed too.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"Surf.vnp"});

    // The writer does not create a missing folder; it throws.
    EXPECT_THROW(TariffFileWriter::write(folder() + "/fehlt/Surf.vnp", sample()), db::DbError);
}

TEST(TariffFile, DialInTableAndVersionAreOptional)
{
    const QString path = folder() + "/alt.vnp";
    TariffFileWriter::write(path, sample());
    {
        // The block closes the database before the reader opens the file.
        db::Database d = db::Database::open(path);
        d.deleteTable("Providereinwähldaten");
        d.setProperty("VNVersion", Value(QString("5.10")));
    }
    const TariffFileContent c = TariffFileReader::read(path);
    // Without the table the optional itself is empty, which differs from a table that has no rows.
    EXPECT_FALSE(c.dialIns);
    EXPECT_EQ(c.weekdays.size(), 2u);
    // The version text decides the currency: sample() writes kEuroVersion and is in euro, "5.10"
    // is not.
    EXPECT_FALSE(c.inEuro());
}

// Malformed and hostile files: each is refused as a whole with 3343.
TEST(TariffFile, MalformedFilesAreRefusedWithAReason)
{
    // One way to spoil a file. The spoil function gets the path of a freshly written good file,
    // and reasonPart must occur in the description of the error.
    struct Case {
        const char* what;
        std::function<void(const QString&)> spoil;   // applied to a good file
        const char* reasonPart;
    };
    // Builds a step that changes the file with a raw statement. It captures the pointer, so it has
    // to be given string literals, which live as long as the program.
    const auto sql = [](const char* s) { return [s](const QString& p) { raw(p, s); }; };
    // Builds a step that works through db::Database. The database closes when the step returns,
    // before the reader opens the file.
    const auto layer = [](std::function<void(db::Database&)> f) {
        return [f](const QString& p) {
            db::Database d = db::Database::open(p);
            f(d);
        };
    };
    // The limits are crossed by clear margins: the flood adds 300 periods to the sample's two, 302
    // against 240, and the long name has 200 characters against 120. Provider is removed twice,
    // once through the layer and once by a raw statement, because the two routes can leave
    // different traces in the file.
    const std::vector<Case> cases = {
        {"no Provider table", layer([](db::Database& d) { d.deleteTable("Provider"); }), "keine Tabelle 'Provider'"},
        {"no weekday table", layer([](db::Database& d) { d.deleteTable("Providertarife Werktage"); }),
         "Providertarife Werktage"},
        {"required field missing", layer([](db::Database& d) { d.deleteField("Provider", "Freiminuten"); }),
         "Freiminuten"},
        {"table gone behind the engine's back", sql("DROP TABLE Provider"), ""},
        {"no tariff row", sql("DELETE FROM Provider"), "keinen Tarif"},
        {"blank name", sql("UPDATE Provider SET Providername = '   '"), "keinen Namen"},
        {"control character in the name", sql("UPDATE Provider SET Providername = 'A' || char(10) || 'B'"),
         "unzulässige Zeichen"},
        {"name too long", sql("UPDATE Provider SET Providername = printf('%.200c', 'x')"), "länger als 120"},
        {"text where a number belongs", sql("UPDATE Provider SET Grundgebühr = 'viel'"), "Grundgebühr"},
        {"byte out of range", sql("UPDATE Provider SET Land = 300"), "Land"},
        {"text where a whole number belongs", sql("UPDATE Provider SET Freiminuten = '12abc'"), "Freiminuten"},
        {"date out of range", sql("UPDATE Provider SET Tarifstand = 1e12"), "Tarifstand"},
        {"amount beyond reason", sql("UPDATE Provider SET Maximalgebühr = 9e18"), "Maximalgebühr"},
        {"period beyond the day", sql("UPDATE \"Providertarife Werktage\" SET Ende = 25"), "Tarifzeit"},
        {"period ending before it begins", sql("UPDATE \"Providertarife Wochenenden\" SET Beginn = 12, Ende = 12"),
         "Tarifzeit"},
        {"period without time unit", sql("UPDATE \"Providertarife Werktage\" SET Zeiteinheit = 0"), "Zeiteinheit"},
        {"flood of periods",
         sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
             "INSERT INTO \"Providertarife Werktage\" (Beginn, Ende, Gebühren, Zeiteinheit) SELECT 0, 24, 100, 1 FROM n"),
         "mehr als 240"},
        {"dial-in number too long", sql("UPDATE \"Providereinwähldaten\" SET Einwählnummer = printf('%.60c', '1')"),
         "Einwählnummer"},
        {"too big to be a tariff file",
         [](const QString& p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             // One byte above the limit. The front of the file is still the good database, so size
             // alone is the reason to refuse it.
             ASSERT_TRUE(f.resize(TariffFileReader::kMaxFileBytes + 1));
         },
         "zu groß"},
        {"damaged database",
         [](const QString& p) {
             QFile f(p);
             // ReadWrite keeps the content; WriteOnly by itself would truncate the file.
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             // An SQLite file starts with a header of 100 bytes. It stays intact, so the file
             // still presents itself as a database and the damage begins right behind it.
             f.seek(100);
             f.write(QByteArray(4000, '\xff'));
         },
         ""},
        {"something else entirely",
         [](const QString& p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write("Dies ist keine Tarifdatei.\n");
         },
         ""},
        {"empty file",
         [](const QString& p) {
             QFile f(p);
             // Opening with Truncate is the whole step; it leaves a file of length zero.
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
         },
         ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own file, fall0.vnp, fall1.vnp and so on, so no damage carries over to
        // the next.
        const QString path = folder() + QString("/fall%1.vnp").arg(n++);
        TariffFileWriter::write(path, sample());
        c.spoil(path);
        QString reason;
        // The number is the same for each kind of damage; the description is what tells the cases
        // apart.
        EXPECT_EQ(errorOf(path, &reason), db::JetError::UnrecognisedFormat);
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_TRUE(reason.contains(QString::fromUtf8(c.reasonPart))) << reason.toStdString();
    }
}

TEST(TariffFile, JetFilesGoThroughTheJetReader)
{
    // A real Jet database that is no tariff file: read through mdbtools, refused for its content.
    QString reason;
    EXPECT_EQ(errorOf(vantrel::test::jetFixture("nwind.mdb"), &reason), db::JetError::UnrecognisedFormat);
    EXPECT_TRUE(reason.contains("keine Tabelle 'Provider'")) << reason.toStdString();
    EXPECT_EQ(errorOf(vantrel::test::jetFixture("DateTestDatabase.mdb")), db::JetError::UnrecognisedFormat);
    // A file that is not there has its own number, so a caller can tell it from one that is
    // refused for its content.
    EXPECT_EQ(errorOf(folder() + "/fehlt.vnp"), db::JetError::FileNotFound);
}

// A file's periods pass the editor's own rules or the file is refused whole, with
// the save's message for hours left uncovered.
TEST(TariffFile, PeriodsThatOverlapOrLeaveHoursOpenAreRefused)
{
    // Must equal the Providername in sample(), because the expected messages are built with it.
    const QString name = "Surf & Spar 24";
    struct Case {
        const char* what;
        std::vector<Row> weekdays, weekends;
        QString message;   // empty: accepted
    };
    // The first case lists its periods out of order and lets them touch at 8 and 18, which is
    // allowed. In the second, 0 to 9 and 8 to 24 share the hour from 8 to 9. In the third the day
    // is fully covered, yet 10 to 12 lies inside 0 to 24, so complete cover does not excuse an
    // overlap. In the fourth, 0 to 8 and 9 to 24 cover 23 hours.
    const Case cases[] = {
        {"whole day in three pieces", {period(0, 8, "0.01"), period(18, 24, "0.02"), period(8, 18, "0.03")},
         {period(0, 24, "0.01")}, {}},
        {"weekday periods share an hour", {period(0, 9, "0.01"), period(8, 24, "0.02")}, {period(0, 24, "0.01")},
         tariff::overlappingPeriodsText(name)},
        {"weekend period inside another", {period(0, 24, "0.01")}, {period(0, 24, "0.01"), period(10, 12, "0.02")},
         tariff::overlappingPeriodsText(name)},
        {"weekdays leave 8 to 9 open", {period(0, 8, "0.01"), period(9, 24, "0.02")}, {period(0, 24, "0.01")},
         tariff::incompletePeriodsText(name)},
        {"weekends end at 23", {period(0, 24, "0.01")}, {period(0, 23, "0.01")}, tariff::incompletePeriodsText(name)},
        {"no weekend periods", {period(0, 24, "0.01")}, {}, tariff::noWeekendPeriodsText()},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TariffFileContent content = sample();
        content.weekdays = c.weekdays;
        content.weekends = c.weekends;
        const QString path = folder() + QString("/zeiten%1.vnp").arg(n++);
        // The writer stores these periods without complaint; the rules are applied on reading.
        TariffFileWriter::write(path, content);
        QString reason;
        EXPECT_EQ(errorOf(path, &reason), c.message.isEmpty() ? 0 : db::JetError::UnrecognisedFormat);
        // For the accepted case errorOf leaves reason untouched, and a null QString equals the
        // empty message.
        EXPECT_EQ(reason, c.message);
    }
    // A flat rate needs no full day, but its periods still may not overlap.
    TariffFileContent flat = sample();
    setField(flat.provider, "Flatrate", Value(true));
    // Twelve of 24 hours are covered; with Flatrate false this would be refused as incomplete.
    flat.weekends = {period(0, 12, "0")};
    TariffFileWriter::write(folder() + "/flat.vnp", flat);
    EXPECT_EQ(errorOf(folder() + "/flat.vnp"), 0);
    // 11 to 13 shares the hour from 11 to 12 with the period 0 to 12.
    flat.weekends.push_back(period(11, 13, "0"));
    TariffFileWriter::write(folder() + "/flat.vnp", flat);
    EXPECT_EQ(errorOf(folder() + "/flat.vnp"), db::JetError::UnrecognisedFormat);
}
