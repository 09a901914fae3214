// Jet's general sort order and Like, for keys, comparisons, ORDER BY and GROUP BY.
#include "DbTestSupport.h"

#include <QRandomGenerator>

#include "db/Internal.h"

using namespace vantrel;
using namespace vantrel::db;
using namespace vantrel::db::test;

namespace {

// Checks how the database layer orders, equates and pattern-matches text, through SQL on a small
// table and by calling the comparison and Like functions directly. The SQL tests create that table
// in their own folder, insert rows and then look at sort order, counts or the error number of a
// refused insert. One test needs no database: it feeds random strings to two comparison functions
// and demands the same result from both.
Database namesDb(bool uniqueIndex)
{
    Database db = Database::create(dbPath("names.mdb"));
    TableDef t;
    t.name = "Kategorien";
    t.fields = {FieldDef::text("Kategorie", 50), FieldDef::of("Nr", FieldType::Long)};
    // The ordering test stores ZEBRA beside Zebra, which this unique index would refuse, so the
    // index is optional.
    if (uniqueIndex)
        t.indexes = {{"Kategorie", "Kategorie", true, false}};
    db.createTable(t);
    return db;
}

// Reads field 0 of each row, so the query must select the wanted value first; a query without rows
// gives an empty list.
QStringList column(Database& db, const QString& sql)
{
    QStringList out;
    for (Recordset rs = db.openRecordset(sql); !rs.eof(); rs.moveNext())
        out << rs.field(0).toString();
    return out;
}

} // namespace

TEST(Collation, OrderIsAlphabeticalIgnoringCaseWithUmlautsBesideTheirLetter)
{
    Database db = namesDb(false);
    const QStringList input = {"c", "Zebra", "B", "Äpfel", "a", "apfel", "Öl", "Ober", "ärger", "Arg", "10", "9 "};
    int n = 0;
    for (const auto& s : input)
        db.execute("INSERT INTO Kategorien (Kategorie, Nr) VALUES (?, ?)", {s, n++});
    // Nr, the insertion number, settles ties between names the collation calls equal.
    const QStringList sorted = column(db, "SELECT Kategorie FROM Kategorien ORDER BY Kategorie, Nr");
    auto before = [&](const char* a, const char* b) { return sorted.indexOf(a) < sorted.indexOf(b); };
    EXPECT_TRUE(before("a", "B"));
    EXPECT_TRUE(before("B", "c"));
    EXPECT_TRUE(before("Äpfel", "Zebra"));
    EXPECT_TRUE(before("apfel", "B"));
    EXPECT_TRUE(before("Arg", "ärger"));
    EXPECT_TRUE(before("Ober", "Öl"));
    // Digits sort as text, not by value: '1' comes before '9', whatever follows.
    EXPECT_TRUE(before("10", "9 "));
    // Finds Äpfel but not apfel: equality ignores case, yet an umlaut still differs from its plain
    // letter.
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Kategorien WHERE Kategorie = 'ÄPFEL'").toLong(), 1);
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Kategorien WHERE Kategorie = 'ZEBRA'").toLong(), 1);
    // B equals b, so the strict comparison leaves it out.
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Kategorien WHERE Kategorie > 'b'").toLong(), 4);   // c, Zebra, Ober, Öl
    db.execute("INSERT INTO Kategorien (Kategorie) VALUES ('ZEBRA')");
    // ZEBRA falls into the group of Zebra, the one name now stored twice.
    EXPECT_EQ(column(db, "SELECT Count(*) FROM Kategorien GROUP BY Kategorie HAVING Count(*) > 1"), QStringList{"2"});
}

TEST(Collation, UniqueIndexTreatsCaseAsEqual)
{
    Database db = namesDb(true);
    db.execute("INSERT INTO Kategorien (Kategorie) VALUES ('abc')");
    EXPECT_EQ(jetErrorOf([&] { db.execute("INSERT INTO Kategorien (Kategorie) VALUES ('ABC')"); }), JetError::DuplicateKey);
    db.execute("INSERT INTO Kategorien (Kategorie) VALUES ('äbc')");   // not the same as abc
    // Case is ignored beyond ASCII too.
    EXPECT_EQ(jetErrorOf([&] { db.execute("INSERT INTO Kategorien (Kategorie) VALUES ('ÄBC')"); }), JetError::DuplicateKey);
}

TEST(Collation, AsciiFastPathAgreesWithTheCollator)
{
    auto* rng = QRandomGenerator::global();
    const QString alphabet = QStringLiteral(" !-.,_09aAbBzZ~'\"()[]");
    for (int i = 0; i < 3000; ++i) {
        QString a, b;
        // bounded(5) yields 0 to 4, so empty strings are tried as well.
        for (int k = int(rng->bounded(5)); k > 0; --k)
            a += alphabet[int(rng->bounded(alphabet.size()))];
        // In about a third of the rounds b starts as a in upper case, giving equal and prefix
        // pairs that independent random strings would rarely produce.
        b = rng->bounded(3) == 0 ? a.toUpper() : QString();
        for (int k = int(rng->bounded(5)); k > 0; --k)
            b += alphabet[int(rng->bounded(alphabet.size()))];
        const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
        // The return values themselves must agree, not just their signs. The strings are printed
        // because a later run draws others.
        ASSERT_EQ(jetCompareUtf8(ua.constData(), ua.size(), ub.constData(), ub.size()), jetCompare(a, b))
            << a.toStdString() << " | " << b.toStdString();
    }
}

TEST(Collation, LikeFollowsJetPatterns)
{
    struct Case { const char* value; const char* pattern; bool match; };
    // A?or fails on Arcor because ? stands for exactly one character, while * also matches
    // nothing. The SQL wildcards % and _ are ordinary characters here.
    const Case cases[] = {
        {"T-Online", "t-online", true}, {"T-Online eco", "T-Online*", true}, {"xT-Online", "T-Online*", false},
        {"Arcor", "*rc*", true}, {"Arcor", "A?cor", true}, {"Arcor", "A?or", false}, {"ÄRGER", "ärger", true},
        {"Tarif 1", "Tarif #", true}, {"Tarif X", "Tarif #", false}, {"b", "[abc]", true}, {"d", "[abc]", false},
        {"d", "[!abc]", true}, {"m", "[a-z]", true}, {"M", "[a-z]", true}, {"5", "[a-z]", false},
        {"a*b", "a[*]b", true}, {"axb", "a[*]b", false}, {"50%", "50%", true}, {"5", "50%", false},
        {"", "*", true}, {"abc", "", false}, {"a_c", "a_c", true}, {"abc", "a_c", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(jetLike(QString::fromUtf8(c.value), QString::fromUtf8(c.pattern)), c.match) << c.value << " Like " << c.pattern;

    Database db = namesDb(false);
    for (const char* s : {"T-Online", "t-online eco", "Arcor", "Ärger"})
        db.execute("INSERT INTO Kategorien (Kategorie) VALUES (?)", {s});
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Kategorien WHERE Kategorie Like \"T-ONLINE*\"").toLong(), 2);
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Kategorien WHERE Kategorie Like ?", {"ä*"}).toLong(), 1);
    // The other three names contain an o, which leaves Ärger.
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Kategorien WHERE Kategorie Not Like '*o*'").toLong(), 1);
}
