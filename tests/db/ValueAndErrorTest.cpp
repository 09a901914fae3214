// Value coercions as VB makes them, and a German text for every Jet error number.
#include "DbTestSupport.h"

#include "db/Internal.h"

using namespace vantrel;
using namespace vantrel::db;
using namespace vantrel::db::test;

TEST(Value, CoercesAsVbDoes)
{
    // CLng rounds a half to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The pair pins that
    // down: rounding halves up would give 3 for the first, and cutting the fraction off would give
    // 3 for the second.
    EXPECT_EQ(Value(2.5).toLong(), 2);   // halves to even, as CLng
    EXPECT_EQ(Value(3.5).toLong(), 4);
    EXPECT_EQ(Value(-2.5).toLong(), -2);
    // VB stores True as -1 with all bits set, so the C++ value 1 would be wrong here.
    EXPECT_EQ(Value(true).toLong(), -1);
    EXPECT_EQ(Value("12,5").toDouble(), 12.5);
    // Text may use a decimal comma or a decimal point. Currency counts ten-thousandths, so raw
    // 125000 is 12.5.
    EXPECT_EQ(Value("12.5").toCurrency(), Currency::fromRaw(125000));
    // Text that is no number yields the caller's default instead of an error.
    EXPECT_EQ(Value("nix").toCurrency(Currency::fromUnits(7)), Currency::fromUnits(7));
    EXPECT_TRUE(Value("Wahr").toBool());
    // The word is recognised as a real False, so the default of true must not come through.
    EXPECT_FALSE(Value("false").toBool(true));
    EXPECT_TRUE(Value(std::int64_t(-1)).toBool());
    EXPECT_EQ(Value("24.12.2024").toDate(), OleDate::fromDate(QDate(2024, 12, 24)));
    EXPECT_EQ(Value("24.12.2024 13:05:00").toDate(), at(2024, 12, 24, 13, 5));
    EXPECT_EQ(Value(OleDate::fromDate(QDate(2024, 12, 24))).toString(), "24.12.2024");
    EXPECT_EQ(Value(at(2024, 12, 24, 13, 5, 9)).toString(), "24.12.2024 13:05:09");
    // Raw -15 is -0.0015: the text needs all four decimals and is written with a point, not with
    // the German comma.
    EXPECT_EQ(Value(Currency::fromRaw(-15)).toString(), "-0.0015");
    EXPECT_EQ(Value().toString("leer"), "leer");
    EXPECT_EQ(Value().toLong(9), 9);
    EXPECT_TRUE(Value(nullptr).isNull());
    EXPECT_EQ(Value(QByteArray("ab")).toBytes(), QByteArray("ab"));
    EXPECT_NE(Value(1), Value(1.0));   // typed values: Long 1 is not Double 1
}

TEST(DbErrorText, EveryNumberHasItsGermanText)
{
    struct Case { int number; const char* contains; };
    const Case cases[] = {
        {424, "Objekt erforderlich"}, {3010, "Tabelle 'X' ist bereits vorhanden."},
        {3019, "ohne einen aktuellen Index"}, {3020, "ohne AddNew oder Edit"}, {3021, "Kein aktueller Datensatz."},
        {3022, "doppelte Werte"}, {3024, "Datei 'X' nicht gefunden."}, {3026, "Speicherplatz"},
        {3027, "schreibgeschützt"}, {3031, "Kein gültiges Kennwort."}, {3034, "ohne BeginTrans"},
        {3043, "Datenträger"}, {3044, "'X' ist kein zulässiger Pfad."}, {3045, "Datei 'X' konnte nicht verwendet werden"},
        {3058, "Primärschlüssel darf keinen Nullwert"}, {3061, "Zu wenige Parameter."},
        {3075, "Syntaxfehler in Abfrageausdruck 'X'."}, {3078, "Eingabetabelle oder -abfrage 'X'"},
        {3163, "Das Feld ist zu klein"}, {3191, "Ein Feld namens 'X'"}, {3204, "Datenbank ist bereits vorhanden."},
        {3218, "gegenwärtig gesperrt"}, {3265, "Element in dieser Auflistung nicht gefunden."},
        {3270, "Eigenschaft nicht gefunden."}, {3284, "Index ist bereits vorhanden."}, {3314, "Das Feld 'X' kann keinen Nullwert"},
        {3315, "Das Feld 'X' darf keine leere Zeichenfolge sein."}, {3343, "Nicht erkanntes Datenbankformat 'X'."},
        {3349, "Numerischer Überlauf."}, {3367, "Objekt kann nicht angehängt werden"}, {3421, "Datentypkonvertierung"},
    };
    for (const auto& c : cases) {
        // "X" is the argument for the message. Numbers whose text takes none, such as 3021, get it
        // too and must simply ignore it.
        const QString text = jetErrorText(c.number, "X");
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.contains))) << c.number << ": " << text.toStdString();
        // A bar marks the place of the argument in Jet's message texts, so none may be left over
        // for the user to see.
        EXPECT_FALSE(text.contains(u'|')) << c.number;
        try {
            throwJet(c.number, "X");
        } catch (const DbError& e) {
            EXPECT_EQ(e.number(), c.number);
            EXPECT_EQ(e.description(), text);
            // EXPECT_STREQ compares the characters; EXPECT_EQ on two char pointers would compare
            // addresses.
            EXPECT_STREQ(e.what(), text.toStdString().c_str());
        }
    }
}
