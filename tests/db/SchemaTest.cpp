// Table definitions, Jet's field rules on every write path, field changes, properties.
#include "DbTestSupport.h"

#include "db/Internal.h"

using namespace vantrel;
using namespace vantrel::db;
using namespace vantrel::db::test;

namespace {

// The table starts without rows. Tests that need data insert their own or call fillConnections.
Database freshDb()
{
    Database db = Database::create(dbPath("schema.mdb"));
    db.createTable(connectionsTable());
    return db;
}

// Only the table name varies. Field and index names repeat on each call, which lets two such
// tables show that index names need not be unique across the database.
TableDef providerTable(const QString& name)
{
    TableDef t;
    t.name = name;
    t.fields = {FieldDef::text("Providername", 120), FieldDef::of("Beginn", FieldType::Byte),
                FieldDef::of("Gebühren", FieldType::Currency)};
    // None of these indexes is primary or unique, so the table has no key.
    t.indexes = {{"Providername", "Providername", false, false}, {"Beginn", "Beginn", false, false},
                 {"Gebühren", "Gebühren", false, false}};
    return t;
}

} // namespace

TEST(Schema, DefinitionsRoundTripAndIndexNamesArePerTable)
{
    Database db = freshDb();
    db.createTable(providerTable("Providertarife Werktage"));
    db.createTable(providerTable("Providertarife Wochenenden"));   // same index names again
    // Tables are listed in the order of their creation, not alphabetically.
    EXPECT_EQ(db.tableNames(), (QStringList{"Verbindungen", "Providertarife Werktage", "Providertarife Wochenenden"}));
    EXPECT_TRUE(db.tableExists("VERBINDUNGEN"));
    // Table names that differ only in case count as the same, so this creation fails with 3010.
    EXPECT_EQ(jetErrorOf([&] { db.createTable(providerTable("providertarife werktage")); }), 3010);
    EXPECT_EQ(jetErrorOf([&] { db.tableDef("Nix"); }), JetError::ItemNotFound);

    // The definition read back from the file is compared with the one it was created from, field
    // by field and in the same order.
    const TableDef want = connectionsTable();
    const TableDef got = db.tableDef("Verbindungen");
    ASSERT_EQ(got.fields.size(), want.fields.size());
    for (std::size_t i = 0; i < want.fields.size(); ++i) {
        EXPECT_EQ(got.fields[i].name, want.fields[i].name);
        EXPECT_EQ(got.fields[i].type, want.fields[i].type);
        EXPECT_EQ(got.fields[i].allowZeroLength, want.fields[i].allowZeroLength);
        // Size is compared for Text fields alone, the type for which the definition sets a limit.
        if (want.fields[i].type == FieldType::Text) {
            EXPECT_EQ(got.fields[i].size, want.fields[i].size);
        }
    }
    ASSERT_EQ(got.indexes.size(), 4u);
    EXPECT_EQ(got.indexes[0].name, "Beginn");
    EXPECT_TRUE(got.indexes[0].primary);
    EXPECT_FALSE(got.indexes[1].unique);
}

TEST(Schema, JetFieldRulesOnEveryWritePath)
{
    Database db = freshDb();
    // This row with key 1 is the target of the UPDATE statements below and later serves as the
    // existing key for the duplicate check.
    db.execute("INSERT INTO Verbindungen (Beginn, Verbindung) VALUES (1, 'vorhanden')");
    // The number is the error expected from each write path, and 0 means that the write must
    // succeed.
    struct Case { const char* what; const char* field; Value value; int number; };
    // Limits are tested from both sides, such as 50 and 51 characters or 255 and 256. Fifty times
    // 'ü' must fit although it takes 100 bytes in UTF-8, so size counts characters. 2147483648 is
    // one more than a signed 32-bit number can hold.
    const Case cases[] = {
        {"text too long", "DauerStr", QString(51, u'x'), JetError::FieldTooSmall},
        {"text at its size", "DauerStr", QString(50, u'ü'), 0},
        {"empty where not allowed", "Verbindung", "", JetError::ZeroLengthNotAllowed},
        {"empty where allowed", "IP-Adresse", "", 0},
        {"empty memo not allowed", "Kommentar", "", JetError::ZeroLengthNotAllowed},
        {"byte above 255", "Gekennzeichnet", 256, JetError::NumericOverflow},
        {"byte below 0", "Gekennzeichnet", -1, JetError::NumericOverflow},
        {"byte 255", "Gekennzeichnet", 255, 0},
        {"integer above 16 bit", "Einheiten", 32768, JetError::NumericOverflow},
        {"integer -32768", "Einheiten", -32768, 0},
        {"long above 32 bit", "Dauer", std::int64_t(2147483648LL), JetError::NumericOverflow},
        {"long from text", "Dauer", "12", 0},
        {"long from junk text", "Dauer", "zwölf", 3421},
        {"currency from junk text", "Gebühren", "viel", 3421},
        {"date from junk text", "Ende", "gestern", 3421},
    };
    // Keys must not collide, or DuplicateKey would hide the error being tested. The 15 cases use
    // 11 to 25 for the recordset and 1011 to 1025 for INSERT, all clear of the existing key 1.
    int n = 10;
    for (const auto& c : cases) {
        ++n;
        // Recordset path.
        const int viaRecordset = jetErrorOf([&] {
            Recordset rs = db.openTable("Verbindungen");
            rs.addNew();
            rs.setField("Beginn", OleDate(n));
            rs.setField(c.field, c.value);
            rs.update();
        });
        EXPECT_EQ(viaRecordset, c.number) << c.what << " (recordset)";
        // SQL path, with the value bound.
        const int viaSql = jetErrorOf([&] {
            // The brackets are needed for names such as IP-Adresse, whose hyphen would otherwise
            // read as a minus sign.
            db.execute(QStringLiteral("INSERT INTO Verbindungen (Beginn, [%1]) VALUES (?, ?)").arg(c.field), {OleDate(n + 1000), c.value});
        });
        EXPECT_EQ(viaSql, c.number) << c.what << " (INSERT)";
        // SQL path, as an UPDATE with a literal where one can be written.
        if (const auto* s = std::get_if<QString>(&c.value.storage())) {
            // Only text values get here, as get_if returns null for the numeric ones. No new key
            // is needed, because the statement changes the existing row.
            const int viaUpdate = jetErrorOf([&] {
                db.execute(QStringLiteral("UPDATE Verbindungen SET Verbindungen.[%1] = \"%2\" WHERE Beginn = 1").arg(c.field, *s));
            });
            EXPECT_EQ(viaUpdate, c.number) << c.what << " (UPDATE)";
        }
    }
    // Keys.
    EXPECT_EQ(jetErrorOf([&] { db.execute("INSERT INTO Verbindungen (Beginn) VALUES (1)"); }), JetError::DuplicateKey);
    // Leaving out the primary key is an error of its own, 3058, and not a row with a Null key.
    EXPECT_EQ(jetErrorOf([&] { db.execute("INSERT INTO Verbindungen (Dauer) VALUES (1)"); }), 3058);
    // Each operand is harmless, but the product 80000 exceeds the 16-bit field, so the range has
    // to be checked on the computed result.
    EXPECT_EQ(jetErrorOf([&] { db.execute("UPDATE Verbindungen SET Einheiten = 40000 * 2"); }), JetError::NumericOverflow);
}

TEST(Schema, StoredRulesHoldAgainstPlainSqlToo)
{
    // The rules live in the file: even SQL that bypasses the layer's conversions cannot break them.
    Database db = freshDb();
    // The handle belongs to db and stays usable only while db is open. Statements run on it reach
    // SQLite directly, without the translation that execute performs.
    auto* h = static_cast<sqlite3*>(db.nativeHandle());
    struct Case { const char* sql; const char* rule; };
    // Each statement breaks one rule, named by error number and field. In storage Gebühren takes
    // whole numbers: 0.5 is refused here, while the plain 3 in the last insert is accepted.
    const Case cases[] = {
        {"INSERT INTO Verbindungen (Beginn) VALUES ('morgen')", "jet3421:Beginn"},
        {"INSERT INTO Verbindungen (Beginn, Dauer) VALUES (1, 2.5)", "jet3421:Dauer"},
        {"INSERT INTO Verbindungen (Beginn, Dauer) VALUES (1, 'lang')", "jet3421:Dauer"},
        {"INSERT INTO Verbindungen (Beginn, \"Gebühren\") VALUES (1, 0.5)", "jet3421:Gebühren"},
        {"INSERT INTO Verbindungen (Beginn, Gekennzeichnet) VALUES (1, 300)", "jet3349:Gekennzeichnet"},
        {"INSERT INTO Verbindungen (Beginn, DauerStr) VALUES (1, '')", "jet3315:DauerStr"},
        {"INSERT INTO Verbindungen (Dauer) VALUES (1)", "jet3058:Beginn"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(sqlite3_exec(h, c.sql, nullptr, nullptr, nullptr), SQLITE_OK) << c.sql;
        // The message is read before the next call on the handle, which would replace it. Only its
        // end is compared, so SQLite may put its own text in front.
        EXPECT_TRUE(QString::fromUtf8(sqlite3_errmsg(h)).endsWith(QString::fromUtf8(c.rule))) << c.sql << ": " << sqlite3_errmsg(h);
    }
    // This insert reuses key 1, which works only if none of the refused statements left a row
    // behind.
    EXPECT_EQ(sqlite3_exec(h, "INSERT INTO Verbindungen (Beginn, Dauer, \"Gebühren\") VALUES (1, 2, 3)", nullptr, nullptr, nullptr), SQLITE_OK);
}

TEST(Schema, RequiredFieldsAndDefaults)
{
    Database db = Database::create(dbPath("req.mdb"));
    TableDef t;
    t.name = "Benutzer";
    FieldDef name = FieldDef::text("Benutzername", 50);
    // Required is set on a field that is not a key, so omitting it must give 3314 and not the 3058
    // of a missing primary key.
    name.required = true;
    FieldDef flag = FieldDef::of("Aktiv", FieldType::Boolean);
    flag.defaultValue = true;
    t.fields = {name, flag};
    db.createTable(t);
    EXPECT_EQ(jetErrorOf([&] { db.execute("INSERT INTO Benutzer (Aktiv) VALUES (True)"); }), 3314);
    // Aktiv is left out on purpose: the row must take the default True from the definition.
    db.execute("INSERT INTO Benutzer (Benutzername) VALUES ('Administrator')");
    EXPECT_EQ(db.scalar("SELECT Aktiv FROM Benutzer"), Value(true));
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Benutzer WHERE Aktiv = True").toLong(), 1);
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Benutzer WHERE Aktiv = -1").toLong(), 1);   // True is -1
}

TEST(Schema, FieldChangesKeepDataAndIndexes)
{
    Database db = freshDb();
    fillConnections(db);
    // Field names are compared without regard to case, so gebühren clashes with the existing
    // Gebühren even though the type differs.
    EXPECT_EQ(jetErrorOf([&] { db.appendField("Verbindungen", FieldDef::of("gebühren", FieldType::Long)); }), JetError::FieldExists);

    // Append, fill, retype Long -> Currency (the data-volume fields' history), rename, delete.
    db.appendField("Verbindungen", FieldDef::of("DatenGesamt", FieldType::Long));
    db.createIndex("Verbindungen", {"DatenGesamt", "DatenGesamt", false, false});
    db.execute("UPDATE Verbindungen SET DatenGesamt = Dauer * 1000");
    // The index is removed before the field changes type, so the retyping below runs on a field
    // without one.
    db.deleteIndex("Verbindungen", "DatenGesamt");
    FieldDef cur = FieldDef::of("DatenGesamt", FieldType::Currency);
    db.retypeField("Verbindungen", cur);
    // Retyping must keep the amount, not the stored bits: 90 * 1000 was saved as a Long and has to
    // read as 90000 whole currency units. The sum checks the same for all rows.
    EXPECT_EQ(db.scalar("SELECT DatenGesamt FROM Verbindungen WHERE Dauer = 90"), Value(Currency::fromUnits(90000)));
    EXPECT_EQ(db.scalar("SELECT Sum(DatenGesamt) FROM Verbindungen"), Value(Currency::fromUnits(5490000)));

    // Renaming a field leaves its index name alone, hence the "Verbindung:Ziel" expected below:
    // the old index name over the new field name.
    db.renameField("Verbindungen", "Verbindung", "Ziel");
    db.deleteField("Verbindungen", "Kommentar");
    const TableDef def = db.tableDef("Verbindungen");
    QStringList names;
    for (const auto& f : def.fields)
        names << f.name;
    // The remaining fields keep their order, Ziel takes the place of Verbindung, and the appended
    // field comes last.
    EXPECT_EQ(names, (QStringList{"Beginn", "Ende", "Dauer", "DauerStr", "Gebühren", "Ziel", "Einheiten", "Gekennzeichnet",
                                  "IP-Adresse", "DatenGesamt"}));
    QStringList indexes;
    for (const auto& i : def.indexes)
        indexes << i.name + u':' + i.field;
    EXPECT_EQ(indexes, (QStringList{"Beginn:Beginn", "Dauer:Dauer", "Gebühren:Gebühren", "Verbindung:Ziel"}));
    // The lower-case 'arcor' still finds both rows, so the renamed field has kept its collation.
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Verbindungen WHERE Ziel = 'arcor'").toLong(), 2);
    // Rules survive the rebuild: primary key unique, text size, collation.
    EXPECT_EQ(jetErrorOf([&] { db.execute("INSERT INTO Verbindungen (Beginn) VALUES (#01/05/2024 10:00:00#)"); }), JetError::DuplicateKey);
    // The ban on empty text moved to the new name along with the field.
    EXPECT_EQ(jetErrorOf([&] { db.execute("INSERT INTO Verbindungen (Beginn, Ziel) VALUES (5, '')"); }), JetError::ZeroLengthNotAllowed);
    EXPECT_EQ(jetErrorOf([&] { db.deleteIndex("Verbindungen", "Nix"); }), JetError::ItemNotFound);
    EXPECT_EQ(jetErrorOf([&] { db.renameField("Verbindungen", "Nix", "A"); }), JetError::ItemNotFound);
    db.deleteTable("Verbindungen");
    EXPECT_TRUE(db.tableNames().isEmpty());
}

// The counter sits beside a text primary key, so its numbers have to be produced separately from
// the key.
TEST(Schema, CounterFieldThatIsNotTheKey)
{
    Database db = Database::create(dbPath("counter.mdb"));
    TableDef t;
    t.name = "Erinnerungen";
    t.fields = {FieldDef::text("Aktionstyp", 100), FieldDef::counter("TerminID")};
    t.indexes = {{"Aktionstyp", "Aktionstyp", true, false}};
    db.createTable(t);
    db.execute("INSERT INTO Erinnerungen (Aktionstyp) VALUES ('a')");
    Recordset rs = db.openTable("Erinnerungen");
    // TerminID is not set here: the counter fills itself on the recordset path just as it does for
    // INSERT.
    rs.addNew();
    rs.setField("Aktionstyp", "b");
    rs.update();
    EXPECT_EQ(db.scalar("SELECT TerminID FROM Erinnerungen WHERE Aktionstyp = 'b'").toLong(), 2);
    // With 2 deleted, the highest remaining number is 1. Numbering by the current maximum would
    // hand out 2 again, while the test expects 3.
    db.execute("DELETE FROM Erinnerungen WHERE TerminID = 2");
    db.execute("INSERT INTO Erinnerungen (Aktionstyp) VALUES ('c')");
    EXPECT_EQ(db.scalar("SELECT TerminID FROM Erinnerungen WHERE Aktionstyp = 'c'").toLong(), 3);   // never reused
    // Appending a field must neither renumber the existing rows nor lose the key, which still
    // treats 'A' and 'a' as equal afterwards.
    db.appendField("Erinnerungen", FieldDef::of("Termin", FieldType::Date));
    EXPECT_EQ(db.scalar("SELECT Max(TerminID) FROM Erinnerungen").toLong(), 3);
    EXPECT_EQ(jetErrorOf([&] { db.execute("INSERT INTO Erinnerungen (Aktionstyp) VALUES ('A')"); }), JetError::DuplicateKey);
}

TEST(Schema, Properties)
{
    Database db = freshDb();
    EXPECT_EQ(jetErrorOf([&] { db.property("VNVersion"); }), JetError::PropertyNotFound);
    // setProperty changes existing properties only. A new one has to go through createProperty,
    // which fixes its type.
    EXPECT_EQ(jetErrorOf([&] { db.setProperty("VNVersion", "6.00"); }), JetError::PropertyNotFound);
    EXPECT_FALSE(db.hasProperty("VNVersion"));
    db.createProperty("VNVersion", PropertyType::Text, "6.00");
    db.createProperty("NextProviderVote", PropertyType::Date, at(2024, 3, 1));
    // Property names ignore case too, so this is a duplicate. The test asks for an error without
    // settling on its number.
    EXPECT_NE(jetErrorOf([&] { db.createProperty("vnversion", PropertyType::Text, "x"); }), 0);
    db.setProperty("vnVersion", "6.00.05");
    EXPECT_EQ(db.property("VNVersion"), Value("6.00.05"));
    EXPECT_EQ(db.property("NextProviderVote"), Value(at(2024, 3, 1)));
    // The text is converted to the property's Date type and read day first, so the value comes
    // back as a date and not as a string.
    db.setProperty("NextProviderVote", "15.03.2024");
    EXPECT_EQ(db.property("NextProviderVote"), Value(at(2024, 3, 15)));
    EXPECT_TRUE(db.hasProperty("nextprovidervote"));
}

TEST(Schema, ChangesByAnotherConnectionAreSeen)
{
    Database a = freshDb();
    fillConnections(a);
    // This query makes the first connection work with the table before the second one changes it,
    // so anything it remembers about the structure is out of date by then.
    EXPECT_EQ(a.scalar("SELECT Count(*) FROM Verbindungen").toLong(), 4);
    Database b = Database::open(a.path());
    b.appendField("Verbindungen", FieldDef::of("DatenGesamt", FieldType::Currency));
    b.execute("UPDATE Verbindungen SET DatenGesamt = 1.5");
    // The first connection must resolve a field it has not seen before: four rows of 1.5 add up to
    // 6. Its definition must list the new field as well, without being reopened.
    EXPECT_EQ(a.scalar("SELECT Sum(DatenGesamt) FROM Verbindungen"), Value(Currency::fromUnits(6)));
    EXPECT_EQ(a.tableDef("Verbindungen").fields.back().name, "DatenGesamt");
}
