// The Jet dialect: translation, and each construct run against a small fixture.
#include "DbTestSupport.h"

#include <sqlcipher/sqlite3.h>

using namespace vantrel;
using namespace vantrel::db;
using namespace vantrel::db::test;

namespace {

// Checks the SQL dialect in two ways: the translated text is compared word for word, and
// statements are run against a small database to compare values, stored data and error numbers.
// The fixture builds a fresh file with connections, holidays and tariffs and pins the clock to 1
// February 2024, 13:45:10, so that queries using the current date have fixed answers. That day is
// also the one holiday and the start date of two connections. Expected numbers follow from these
// few rows, so changing the fixture data changes the results in several tests.
struct Fixture {
    Database db;
    Fixture()
    {
        // Comes before the first query, since Date() and Now() are answered by this function.
        Database::setNowFunction([] { return at(2024, 2, 1, 13, 45, 10); });
        db = Database::create(dbPath("sql.mdb"));
        db.createTable(connectionsTable());
        TableDef f;
        f.name = "Feiertage";
        f.fields = {FieldDef::of("Datum", FieldType::Date), FieldDef::text("Feiertag", 50)};
        f.indexes = {{"Datum", "Datum", true, false}};
        db.createTable(f);
        TableDef p;
        p.name = "Providertarife Werktage";
        p.fields = {FieldDef::text("Providername", 120), FieldDef::of("Gebühren", FieldType::Currency),
                    FieldDef::of("Flatrate", FieldType::Boolean)};
        p.indexes = {{"Providername", "Providername", false, false}, {"Gebühren", "Gebühren", false, false}};
        db.createTable(p);
        fillConnections(db);
        db.execute("INSERT INTO Feiertage (Datum, Feiertag) VALUES (#02/01/2024#, \"Testtag\")");
        db.execute("INSERT INTO [Providertarife Werktage] (Providername, Gebühren, Flatrate) VALUES ('T-Online', 1.5, True)");
        // The tariff 0.0199 is held as 199 ten-thousandths, the raw value a later query expects.
        db.execute("INSERT INTO [Providertarife Werktage] (Providername, Gebühren, Flatrate) VALUES ('Arcor', 0.0199, False)");
    }
    // The clock function is static and would stay pinned for other tests in the same process.
    ~Fixture() { Database::setNowFunction({}); }
};

} // namespace

TEST(JetSql, TranslationLeavesLiteralsAlone)
{
    struct Case { const char* jet; const char* sqlite; };
    // Date literals are month first and become serial days: #01/05/2024 10:30:00# is 5 January,
    // day 45296, plus 10.5 / 24 = 0.4375. True becomes -1, as Jet stores it, and TOP moves to the
    // end as LIMIT. Text inside quotes stays as it is, even where it looks like a date, a
    // bracketed name or a keyword.
    const Case cases[] = {
        {"SELECT [Feiertag] FROM Feiertage WHERE [Datum] = #12/24/2024#;", "SELECT \"Feiertag\" FROM \"Feiertage\" WHERE \"Datum\" = 45650;"},
        {"SELECT a FROM t WHERE x = #01/05/2024 10:30:00#", "SELECT \"a\" FROM \"t\" WHERE \"x\" = 45296.4375"},
        {"SELECT a FROM t WHERE n=\"Admin \"\"x\"\" it's\"", "SELECT \"a\" FROM \"t\" WHERE \"n\"='Admin \"x\" it''s'"},
        {"SELECT a FROM t WHERE s = '#01/01/2024# [x] True & DISTINCTROW \"q\"'",
         "SELECT \"a\" FROM \"t\" WHERE \"s\" = '#01/01/2024# [x] True & DISTINCTROW \"q\"'"},
        {"SELECT [x] & \"a\", 7 Mod 3 FROM t WHERE b = True OR c = False", "SELECT \"x\" || 'a', 7 % 3 FROM \"t\" WHERE \"b\" = -1 OR \"c\" = 0"},
        {"DELETE * FROM Feiertage;", "DELETE FROM \"Feiertage\";"},
        {"DELETE Feiertage.* FROM Feiertage", "DELETE FROM \"Feiertage\""},
        {"UPDATE DISTINCTROW [Providertarife Werktage] SET [Providertarife Werktage].Providername = 'eco' WHERE x = 1",
         "UPDATE \"Providertarife Werktage\" SET \"Providername\" = 'eco' WHERE \"x\" = 1"},
        {"UPDATE Benutzer SET Benutzer.Angemeldet = Now() WHERE Benutzer.Benutzername=?",
         "UPDATE \"Benutzer\" SET \"Angemeldet\" = jet_now() WHERE \"Benutzer\".\"Benutzername\"=?"},
        {"SELECT TOP 5 a FROM t ORDER BY a DESC", "SELECT \"a\" FROM \"t\" ORDER BY \"a\" DESC LIMIT 5"},
        {"SELECT DISTINCTROW a FROM t WHERE z Like \"a*\"", "SELECT \"a\" FROM \"t\" WHERE \"z\" Like 'a*'"},
        {"SELECT a FROM t WHERE b = :name AND c = ?", "SELECT \"a\" FROM \"t\" WHERE \"b\" = :name AND \"c\" = ?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Database::translate(QString::fromUtf8(c.jet)), QString::fromUtf8(c.sqlite)) << c.jet;
    // An unclosed string, a date with month 13 and an unclosed bracket: each must be refused by
    // the translation, before SQLite sees anything.
    for (const char* bad : {"SELECT \"abc", "SELECT #13/45/2024#", "SELECT a FROM [t"}) {
        try {
            Database::translate(bad);
            // Reached only if no error was thrown.
            ADD_FAILURE() << bad;
        } catch (const DbError& e) {
            EXPECT_EQ(e.number(), JetError::MalformedQuery);
            // The message must quote the statement, so that a log entry shows which query failed.
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(bad))) << e.description().toStdString();
        }
    }
}

TEST(JetSql, ConstructsGiveJetResults)
{
    Fixture fx;
    Database& db = fx.db;
    struct Case { const char* sql; Value want; };
    // Some answers need a second look. BETWEEN up to #02/01/2024# ends at midnight, so the two
    // rows later that day are left out and 2 remain. CLng rounds halves to even: 2.5 gives 2 and
    // 3.5 gives 4, together 6. Int goes down and Fix towards zero, so -2.5 gives -3 and -2,
    // together -5. DateSerial(2024, 13, 0) is day 0 of January 2025, thus 31 December 2024. A sum
    // over no rows is Null, which Nz turns into 0.
    const Case cases[] = {
        {"SELECT [Feiertag] FROM Feiertage WHERE [Datum] = Date();", "Testtag"},
        {"SELECT Feiertag FROM Feiertage WHERE Feiertage.Datum = #02/01/2024#", "Testtag"},
        {"SELECT Now() FROM Feiertage", at(2024, 2, 1, 13, 45, 10)},
        {"SELECT Count(*) FROM Verbindungen WHERE Beginn BETWEEN #01/01/2024# AND #02/01/2024#", 2},
        {"SELECT Sum([Gebühren]) AS Gebührensumme From Verbindungen WHERE (Verbindungen.Beginn BETWEEN #01/01/2024# AND #02/02/2024#) AND (Verbindungen.Ende Is Not Null);",
         Currency::fromRaw(32350)},
        {"SELECT Max(Verbindungen.Ende) AS [V] From Verbindungen WHERE ((Verbindungen.Verbindung)=\"arcor\");", at(2024, 1, 5, 10, 30)},
        {"SELECT Max(Gebühren) FROM Verbindungen", Currency::fromRaw(99900)},
        {"SELECT Min(Gebühren) FROM Verbindungen", Currency::fromRaw(5)},
        {"SELECT Nz(Sum(Gebühren), 0) FROM Verbindungen WHERE Dauer > 99999", Currency::fromRaw(0)},
        {"SELECT Sum(Gebühren) FROM Verbindungen WHERE Dauer > 99999", Value()},
        {"SELECT Count(Ende) FROM Verbindungen", 3},
        {"SELECT Count(*) FROM Verbindungen WHERE Ende Is Null", 1},
        {"SELECT Count(*) FROM Verbindungen WHERE Not (Dauer > 100)", 2},
        {"SELECT Count(*) FROM Verbindungen WHERE Gebühren > 1.5", 2},
        {"SELECT Count(*) FROM Verbindungen WHERE Gebühren = 2", 1},
        {"SELECT Count(*) FROM Verbindungen WHERE Gebühren * 2 >= 4", 2},
        {"SELECT Sum(Gebühren * 2) FROM Verbindungen", 2 * 13.2250},
        {"SELECT Year(Beginn) & \"-\" & Month(Beginn) FROM Verbindungen WHERE Dauer = 90", "2024-1"},
        {"SELECT Day(Beginn) + Hour(Beginn) + Minute(Ende) FROM Verbindungen WHERE Dauer = 90", 20 + 22 + 1},
        {"SELECT Weekday(Beginn) FROM Verbindungen WHERE Dauer = 3600", 5},   // Thursday, Sunday = 1
        {"SELECT IIf(Dauer > 100, \"lang\", \"kurz\") FROM Verbindungen WHERE Dauer = 90", "kurz"},
        {"SELECT Nz(Ende, \"offen\") FROM Verbindungen WHERE Dauer = 0", "offen"},
        {"SELECT Int(-2.5) + Fix(-2.5) FROM Feiertage", -5.0},
        {"SELECT Len(Verbindung) FROM Verbindungen WHERE Dauer = 90", 3},
        {"SELECT Left(Verbindung, 2) & Right(Verbindung, 1) & Mid(Verbindung, 2, 2) FROM Verbindungen WHERE Dauer = 3600", "Zeaeb"},
        {"SELECT UCase(Verbindung) & LCase(\"ÄB\") FROM Verbindungen WHERE Dauer = 90", "ÄBCäb"},
        {"SELECT Trim(\"  x \") FROM Feiertage", "x"},
        {"SELECT CLng(2.5) + CLng(3.5) FROM Feiertage", 6},
        {"SELECT CDbl(\"1.25\") FROM Feiertage", 1.25},
        {"SELECT CCur(1.00015) FROM Feiertage", 1.0002},
        {"SELECT DateSerial(2024, 2, 1) FROM Feiertage", at(2024, 2, 1)},
        {"SELECT CDate(\"24.12.2024\") = #12/24/2024# FROM Feiertage", 1},
        {"SELECT DateSerial(2024, 13, 0) = #12/31/2024# FROM Feiertage", 1},
        {"SELECT Count(*) FROM [Providertarife Werktage] WHERE Flatrate = True", 1},
        {"SELECT Providername FROM [Providertarife Werktage] WHERE Flatrate = False", "Arcor"},
        {"SELECT Gebühren FROM [Providertarife Werktage] WHERE Providername = 'arcor'", Currency::fromRaw(199)},
        {"SELECT Flatrate FROM [Providertarife Werktage] WHERE Providername Like 't-*'", true},
        {"SELECT DISTINCTROW Count(*) FROM Verbindungen WHERE Verbindung Like \"*r*\"", 3},
        {"SELECT Count(*) FROM (SELECT DISTINCT Verbindung FROM Verbindungen)", 3},
        {"SELECT Ende - Beginn FROM Verbindungen WHERE Dauer = 3600", 1.0 / 24},
        {"SELECT 7 Mod 3 FROM Feiertage", 1},
        {"SELECT Dauer / 7 FROM Verbindungen WHERE Dauer = 90", 90.0 / 7},
        {"SELECT Count(*) FROM Verbindungen WHERE Verbindungen.Beginn Like Date() & \"*\"", 2},
        {"SELECT Count(*) FROM Verbindungen WHERE Verbindungen.Beginn Like Date()-1 & \"*\"", 0},
        {"SELECT Count(*) FROM Verbindungen WHERE Beginn Like \"20.01.2024*\"", 1},
        {"SELECT Dauer FROM Verbindungen WHERE Beginn = \"20.01.2024 22:00:00\"", 90},
        {"SELECT Null & \"x\" & Ende FROM Verbindungen WHERE Dauer = 3600", "x01.02.2024 09:00:00"},
        {"SELECT Format(Beginn, \"Short Date\") FROM Verbindungen WHERE Dauer = 90", "20.01.2024"},
        {"SELECT Format(Beginn, \"dd.mm.yyyy hh:nn\") FROM Verbindungen WHERE Dauer = 90", "20.01.2024 22:00"},
        {"SELECT Format(Beginn, \"dddd, d. mmmm yyyy\") FROM Verbindungen WHERE Dauer = 90", "Samstag, 20. Januar 2024"},
        {"SELECT Format(Gebühren, \"Standard\") FROM Verbindungen WHERE Dauer = 0", "9,99"},
        {"SELECT First(Verbindungen.Beginn) AS ErsteVerbindung FROM Verbindungen;", at(2024, 1, 5, 10)},
        {"SELECT Last(Gebühren) FROM Verbindungen", Currency::fromRaw(99900)},
    };
    for (const auto& c : cases) {
        // Catches errors per case, so that one failing query does not hide the results of the
        // others.
        try {
            const Value got = db.scalar(QString::fromUtf8(c.sql));
            // Expected doubles such as 1.0 / 24 have no exact binary form and are compared within
            // 1e-9. Any other kind, currency and dates included, must be equal.
            if (const auto* d = std::get_if<double>(&c.want.storage())) {
                EXPECT_NEAR(got.toDouble(), *d, 1e-9) << c.sql;
            } else {
                EXPECT_EQ(got, c.want) << c.sql << " -> " << got.toString("Null").toStdString();
            }
        } catch (const DbError& e) {
            ADD_FAILURE() << c.sql << ": " << e.number() << " " << e.description().toStdString();
        }
    }
}

// Corners of the dialect where a plain translation would give a silently wrong answer:
// each gives Jet's answer, or Jet's error.
TEST(JetSql, DialectCornersGiveJetsAnswerOrItsError)
{
    Fixture fx;
    Database& db = fx.db;
    // The fixture has no Single or Double field, and the overflow checks need both side by side.
    TableDef z;
    z.name = "Zahlen";
    z.fields = {FieldDef::text("Name", 20), FieldDef::of("Faktor", FieldType::Single),
                FieldDef::of("Genau", FieldType::Double)};
    db.createTable(z);
    db.execute("INSERT INTO Zahlen (Name, Faktor, Genau) VALUES ('a', 1.5, 2)");
    // An error of 0 means that want is the expected answer; otherwise want is ignored and the
    // statement must fail with that number.
    struct Case { const char* sql; Value want; int error; };
    // In the serial number case, 2 January 2024 is day 45293; one day less is still a date, 45292,
    // but doubling it makes a plain number, 90584. In (Beginn + 1) the row of 20 January becomes
    // 21 January before its text is compared.
    const Case cases[] = {
        // A Date field in parentheses compared with Like is still compared as its text.
        {"SELECT Count(*) FROM Verbindungen WHERE (Verbindungen.Beginn) Like \"20.01.2024*\"", 1, 0},
        {"SELECT Count(*) FROM Verbindungen WHERE ((Beginn)) Like Date() & \"*\"", 2, 0},
        {"SELECT Count(*) FROM Verbindungen WHERE (Verbindungen.Beginn) Not Like \"20.01.2024*\"", 3, 0},
        {"SELECT Count(*) FROM Verbindungen WHERE (Beginn + 1) Like \"21.01.2024*\"", 1, 0},
        // A date literal joined with & is the date's text, not its serial number.
        {"SELECT #01/20/2024# & \"*\" FROM Feiertage", "20.01.2024*", 0},
        {"SELECT (#02/01/2024 13:45:10#) & \"\" FROM Feiertage", "01.02.2024 13:45:10", 0},
        {"SELECT Count(*) FROM Verbindungen WHERE Beginn Like #01/20/2024# & \"*\"", 1, 0},
        // Date plus or minus days stays a Date; Date minus Date is a number.
        {"SELECT Date() - 1 & \"*\" FROM Feiertage", "31.01.2024*", 0},
        {"SELECT #01/02/2024 12:00:00# - #01/01/2024# & \" Tage\" FROM Feiertage", "1,5 Tage", 0},
        {"SELECT (#01/02/2024# - 1) * 2 & \"\" FROM Feiertage", "90584", 0},
        // Numbers joined with & are written as a German system writes them.
        {"SELECT 1.5 & \" €\" FROM Feiertage", "1,5 €", 0},
        {"SELECT Dauer / 8 & \"\" FROM Verbindungen WHERE Dauer = 90", "11,25", 0},
        {"SELECT Gebühren & \"\" FROM Verbindungen WHERE Dauer = 1800", "1,2345", 0},
        {"SELECT Dauer & \"s\" FROM Verbindungen WHERE Dauer = 90", "90s", 0},
        {"SELECT 2.0 & \"|\" & -0.25 & \"|\" & 1E+20 & \"|\" & 0.0 FROM Feiertage", "2|-0,25|1E+20|0", 0},
        {"SELECT Faktor & \"/\" & Genau FROM Zahlen", "1,5/2", 0},
        // A Single holds at most 3.402823466E+38; beyond that Jet overflows.
        {"SELECT CSng(2.5) FROM Feiertage", 2.5, 0},
        {"SELECT CSng(1E+39) FROM Feiertage", {}, JetError::NumericOverflow},
        {"SELECT CSng(\"zwei\") FROM Feiertage", {}, 3421},
    };
    for (const auto& c : cases) {
        try {
            const Value got = db.scalar(QString::fromUtf8(c.sql));
            // The query returned a value, so an expected error is missing.
            if (c.error)
                ADD_FAILURE() << c.sql << " gave " << got.toString("Null").toStdString() << ", not error " << c.error;
            else if (const auto* d = std::get_if<double>(&c.want.storage()))
                EXPECT_NEAR(got.toDouble(), *d, 1e-9) << c.sql;
            else
                EXPECT_EQ(got, c.want) << c.sql << " -> " << got.toString("Null").toStdString();
        } catch (const DbError& e) {
            // Also covers a case that expected a value: its error is 0, which no thrown number
            // should equal.
            EXPECT_EQ(e.number(), c.error) << c.sql << ": " << e.description().toStdString();
        }
    }

    struct Write { const char* sql; int error; };
    // The statements run in this order on the same table. The first stores 3E+38, which the
    // refused ones must leave in place. Genau * 1E+300 is 2E+300: it fits a Double and is known
    // only when the row is read, so checking literals alone would not catch it.
    const Write writes[] = {
        {"UPDATE Zahlen SET Faktor = 3E+38", 0},
        {"UPDATE Zahlen SET Faktor = 1E+39", JetError::NumericOverflow},
        {"UPDATE Zahlen SET Faktor = Genau * 1E+300", JetError::NumericOverflow},
        {"INSERT INTO Zahlen (Name, Faktor) VALUES ('b', -4E+38)", JetError::NumericOverflow},
        {"INSERT INTO Zahlen (Name, Genau) VALUES ('c', 1E+39)", 0},   // a Double holds it
    };
    for (const auto& w : writes)
        EXPECT_EQ(jetErrorOf([&] { db.execute(w.sql); }), w.error) << w.sql;
    // A bound value is not part of the SQL text, yet it must meet the same limit.
    EXPECT_EQ(jetErrorOf([&] { db.execute("UPDATE Zahlen SET Faktor = ?", {1e39}); }), JetError::NumericOverflow);
    // SQL that bypasses the translation meets the table's own rule.
    auto* raw = static_cast<sqlite3*>(db.nativeHandle());
    // This goes straight to SQLite, so it can only be checked for some SQLite error, not for a Jet
    // number.
    EXPECT_NE(sqlite3_exec(raw, "UPDATE Zahlen SET Faktor = 1e39", nullptr, nullptr, nullptr), SQLITE_OK);
    // Row a still holds the one accepted value. The tolerance of 1e30 is tiny beside 3e38.
    EXPECT_NEAR(db.scalar("SELECT Faktor FROM Zahlen WHERE Name = 'a'").toDouble(), 3e38, 1e30);
}

TEST(JetSql, WritesConvertToTheFieldType)
{
    Fixture fx;
    Database& db = fx.db;
    // The euro conversion: currency divided by a factor, rounded half-even to 4 decimals.
    db.execute("UPDATE Verbindungen SET Verbindungen.Gebühren = [Gebühren]/1.95583 WHERE Dauer = 1800");
    // 1.2345 / 1.95583 is about 0.63119, which rounds to 0.6312, or 6312 raw.
    EXPECT_EQ(db.scalar("SELECT Gebühren FROM Verbindungen WHERE Dauer = 1800"), Value(Currency::fromRaw(6312)));
    db.execute("UPDATE Verbindungen SET Gebühren = 0.00005 WHERE Dauer = 90");   // half -> even (0)
    EXPECT_EQ(db.scalar("SELECT Gebühren FROM Verbindungen WHERE Dauer = 90"), Value(Currency::fromRaw(0)));
    db.execute("UPDATE Verbindungen SET Gebühren = ? WHERE Dauer = 90", {0.00015});
    // 0.00015 is 1.5 ten-thousandths; the half goes to the even neighbour 2. Here the value
    // arrives as a parameter instead of a literal.
    EXPECT_EQ(db.scalar("SELECT Gebühren FROM Verbindungen WHERE Dauer = 90"), Value(Currency::fromRaw(2)));
    // The condition must find the amount just rounded to 0.0002, so literals are compared with
    // currency on the same scale.
    db.execute("UPDATE Verbindungen SET Gebühren = 1.5 WHERE Gebühren = 0.0002");
    EXPECT_EQ(db.scalar("SELECT Gebühren FROM Verbindungen WHERE Dauer = 90"), Value(Currency::fromRaw(15000)));
    db.execute("UPDATE Verbindungen SET Einheiten = Dauer / 7 WHERE Dauer = 90");   // 12.857 -> 13
    // The Integer field rounds the quotient; cutting it off would store 12.
    EXPECT_EQ(db.scalar("SELECT Einheiten FROM Verbindungen WHERE Dauer = 90").toLong(), 13);
    db.execute("UPDATE Verbindungen SET DauerStr = Dauer WHERE Dauer = 90");
    // A number written to a text field arrives as its digits.
    EXPECT_EQ(db.scalar("SELECT DauerStr FROM Verbindungen WHERE Dauer = 90"), Value("90"));
    db.execute("UPDATE [Providertarife Werktage] SET Flatrate = 5 WHERE Providername = 'Arcor'");
    // The stored 5 counts as True, so Arcor now matches along with T-Online. Kept as 5, it would
    // not equal Jet's True of -1.
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM [Providertarife Werktage] WHERE Flatrate = True").toLong(), 2);
    // Adding a day keeps the copied row clear of the unique index on Beginn and makes it the only
    // one after 2 February, 00:00. The amount passes from field to field and must not be scaled a
    // second time.
    db.execute("INSERT INTO Verbindungen (Beginn, Gebühren) SELECT Beginn + 1, Gebühren FROM Verbindungen WHERE Dauer = 3600");
    EXPECT_EQ(db.scalar("SELECT Gebühren FROM Verbindungen WHERE Beginn > #02/02/2024#"), Value(Currency::fromUnits(2)));
}

TEST(JetSql, DatesAndMoneyRoundTripThroughTheFile)
{
    Fixture fx;
    Database& db = fx.db;
    db.execute("DELETE * FROM Feiertage");
    // Edge values: day 0 is 30 December 1899, and before it the fraction still counts forward, so
    // -1.25 is 29 December, 06:00. The 2038 value is the last second of a signed 32-bit Unix time,
    // and -36522.5 is noon on 1 January 1800.
    const OleDate dates[] = {OleDate(0.0), OleDate(-1.25), at(1899, 12, 29, 23, 59, 59), at(2024, 2, 29, 0, 0, 1),
                             at(2038, 1, 19, 3, 14, 7), OleDate(-36522.5)};
    int n = 0;
    for (const auto& d : dates)
        db.execute("INSERT INTO Feiertage (Datum, Feiertag) VALUES (?, ?)", {d, QString::number(n++)});
    // Restarts the numbering so that it matches the order of insertion.
    n = 0;
    for (const auto& d : dates) {
        const Value got = db.scalar("SELECT Datum FROM Feiertage WHERE Feiertag = ?", {QString::number(n++)});
        EXPECT_EQ(got, Value(d)) << d.serial();
        // Besides the serial number, the calendar date and time must survive as well.
        EXPECT_EQ(got.toDate().toDateTime(), d.toDateTime());
    }
    // Raw values count ten-thousandths: 1 is 0.0001, the smallest step, and 922337203685477 is
    // 92233720368.5477, whose last digit a careless conversion would lose.
    const Currency amounts[] = {Currency::fromRaw(1), Currency::fromRaw(-1), Currency::fromRaw(922337203685477LL),
                                Currency::fromRaw(-12345678901234LL)};
    for (const auto& c : amounts) {
        db.execute("UPDATE [Providertarife Werktage] SET Gebühren = ? WHERE Providername = 'Arcor'", {c});
        EXPECT_EQ(db.scalar("SELECT Gebühren FROM [Providertarife Werktage] WHERE Providername = 'Arcor'"), Value(c));
        // Searching by the same amount checks that a bound currency value has the scale of the
        // stored one.
        Recordset rs = db.openRecordset("SELECT * FROM [Providertarife Werktage] WHERE Gebühren = ?", {c});
        EXPECT_EQ(rs.recordCount(), 1) << c.toPlainString().toStdString();
    }
}

TEST(JetSql, ParametersAreBoundNeverSpliced)
{
    Fixture fx;
    Database& db = fx.db;
    // Contains both kinds of quote and a second statement. Pasted into the SQL text it would end
    // the string early; bound, it is merely text.
    const QString evil = QStringLiteral("x\"; DELETE * FROM Verbindungen; --'");
    db.execute("UPDATE Verbindungen SET Kommentar = ? WHERE Dauer = ?", {evil, 90});
    // Names are given without the colon that marks them in the SQL.
    EXPECT_EQ(db.scalar("SELECT Kommentar FROM Verbindungen WHERE Dauer = :d", NamedParams{{"d", 90}}), Value(evil));
    EXPECT_EQ(db.scalar("SELECT Kommentar FROM Verbindungen WHERE Dauer = 90"), Value(evil));
    // The parameters are listed in the opposite order to their use, so they have to be matched by
    // name. ARCOR finds both Arcor rows, as case is ignored.
    Recordset rs = db.openRecordset("SELECT Count(*) AS n FROM Verbindungen WHERE Verbindung = :v AND Beginn < :b",
                                    NamedParams{{"b", at(2030, 1, 1)}, {"v", "ARCOR"}});
    EXPECT_EQ(rs.field("n").toLong(), 2);
    // execute returns the number of rows changed; one row has the amount 9.99.
    EXPECT_EQ(db.execute("DELETE FROM Verbindungen WHERE Gebühren = ?", {Currency::fromRaw(99900)}), 1);
    // The base-fee row was just deleted, which leaves the connections of 20 January and of 1
    // February, 08:00.
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Verbindungen WHERE Beginn >= ?", {at(2024, 1, 20)}).toLong(), 2);
    // No value is given for the placeholder. It must be reported, not silently taken as Null.
    EXPECT_EQ(jetErrorOf([&] { db.scalar("SELECT Count(*) FROM Verbindungen WHERE Dauer = ?"); }), 3061);
}

TEST(JetSql, ErrorsCarryJetNumbers)
{
    Fixture fx;
    Database& db = fx.db;
    // Caught here and not through jetErrorOf, because the message text is checked as well as the
    // number.
    try {
        db.execute("UPDATE Verbindungen SET WHERE");
        ADD_FAILURE();
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), JetError::MalformedQuery);
        EXPECT_TRUE(e.description().contains("UPDATE Verbindungen SET WHERE"));
    }
    EXPECT_EQ(jetErrorOf([&] { db.scalar("SELECT x FROM Nirgends"); }), 3078);
    // The same number as for a missing parameter: Jet takes a name it cannot resolve for a
    // parameter without a value. An unknown table has its own number, 3078.
    EXPECT_EQ(jetErrorOf([&] { db.scalar("SELECT Unbekannt FROM Verbindungen"); }), 3061);
}

TEST(JetSql, DailyOverviewGroupsByFormattedDate)
{
    Fixture fx;
    // The rows are grouped by the date's text but sorted by the date itself. Sorted as text in
    // descending order, 01.02.2024 would come last, although it is the latest day.
    Recordset rs = fx.db.openRecordset(
        "SELECT DISTINCTROW Format(Verbindungen.Beginn,\"Short Date\") AS Datum, Count(Verbindungen.Beginn) AS Verbindungen, "
        "Sum(Verbindungen.Dauer) AS Gesamtdauer, Sum(Verbindungen.Gebühren) AS Gebühren FROM Verbindungen "
        "WHERE (Verbindungen.Beginn>=#01/01/2024#) AND (Verbindungen.Ende<=#03/01/2024#) AND (Verbindungen.Ende Is Not Null) "
        "GROUP BY Format(Verbindungen.Beginn,\"Short Date\") ORDER BY Last(Verbindungen.Beginn) DESC;");
    QStringList days;
    // A new recordset already stands on its first row, so the loop needs no initial move.
    for (; !rs.eof(); rs.moveNext())
        days << rs["Datum"].toString() + u'=' + rs["Gebühren"].toCurrency().toPlainString();
    // The base fee of 9.99 on 1 February has no Ende and is filtered out, so that day shows 2 and
    // not 11.99. toPlainString writes a decimal point and no trailing zeros.
    EXPECT_EQ(days, (QStringList{"01.02.2024=2", "20.01.2024=0.0005", "05.01.2024=1.2345"}));
}

TEST(JetSql, GroupedSumOfCurrencyByMonth)
{
    Fixture fx;
    Recordset rs = fx.db.openRecordset(
        "SELECT Year(Beginn) AS J, Month(Beginn) AS M, Sum(Gebühren) AS S, Count(*) AS N FROM Verbindungen "
        "GROUP BY Year(Beginn), Month(Beginn) ORDER BY Year(Beginn), Month(Beginn)");
    // Stops the test unless both months are there, since the reads below depend on the two rows.
    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.field("M").toLong(), 1);
    // January: 12345 + 5 raw. The sum must come back as currency, not as a plain number.
    EXPECT_EQ(rs.field("S"), Value(Currency::fromRaw(12350)));
    rs.moveNext();
    // February: 20000 + 99900 raw. Without a condition on Ende the base fee counts here.
    EXPECT_EQ(rs.field("S"), Value(Currency::fromRaw(119900)));
    EXPECT_EQ(rs.field("N").toLong(), 2);
}
