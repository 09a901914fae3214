// Reads the real Jet fixture files in place: nwind.mdb (Jet 3, Windows code page)
// and DateTestDatabase.mdb (Jet 4, UCS-2 with compressed text).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "TestEnv.h"
#include "jet/JetReader.h"

using namespace vantrel;
using namespace vantrel::db;
using vantrel::test::jetFixture;

namespace {

using Rows = std::vector<std::vector<Value>>;

// Reads a value as exactly the type asked for, with no conversion, so a number of another kind
// fails the test. The failure does not stop the test: a default value is returned and the
// remaining checks still run.
template <typename T> T as(const Value& v)
{
    const T* p = std::get_if<T>(&v.storage());
    EXPECT_NE(p, nullptr) << "value has another type (index " << v.storage().index() << ")";
    return p ? *p : T{};
}

// Finds the position of a field, which is also its position in each row. The comparison is case
// sensitive, unlike the reader's own table lookup. A missing field is a test failure and gives -1,
// which is no usable index.
int column(const TableDef& def, const QString& name)
{
    for (size_t i = 0; i < def.fields.size(); ++i)
        if (def.fields[i].name == name)
            return int(i);
    ADD_FAILURE() << "no field " << name.toStdString();
    return -1;
}

// Returns the first row whose column col holds key. The result refers into rows, so rows must be a
// named object that outlives it, not the direct result of a call.
const std::vector<Value>& rowWhere(const Rows& rows, int col, std::int64_t key)
{
    // The Null test comes first because as() would report a Null key as a wrong type.
    for (const auto& r : rows)
        if (!r[col].isNull() && as<std::int64_t>(r[col]) == key)
            return r;
    ADD_FAILURE() << "no row with key " << key;
    // Returned by reference, so it must outlive the call. Its 32 default values let a caller go on
    // indexing columns after the failure; the widest table checked here has 14.
    static const std::vector<Value> none(32);
    return none;
}

// Gives the number of the DbError that f throws, or 0 if it throws nothing. Other exceptions pass
// through and fail the test.
int errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const DbError& e) {
        return e.number();
    }
    return 0;
}

} // namespace

// The lists are compared in order, so the reader must keep the sequence of the tables as well as
// leave out the system ones.
TEST(JetReader, OpensBothJetVersionsAndListsOnlyUserTables)
{
    JetReader nwind(jetFixture("nwind.mdb"));
    EXPECT_EQ(nwind.jetVersion(), 3);
    EXPECT_EQ(nwind.tableNames(),
              QStringList({"Order Details", "Orders", "Products", "Shippers", "Categories", "Customers",
                           "Employees", "Suppliers", QString::fromUtf8("Umsätze")}));

    JetReader dates(jetFixture("DateTestDatabase.mdb"));
    EXPECT_EQ(dates.jetVersion(), 4);
    EXPECT_EQ(dates.tableNames(), QStringList({"DateTest"}));
}

TEST(JetReader, TableDefinitionsCarryJetTypesSizesAndIndexes)
{
    JetReader nwind(jetFixture("nwind.mdb"));
    const TableDef orders = nwind.tableDef("Orders");
    // The loop below runs over the fields read from the file and indexes the 14 expected entries,
    // so a different number must stop the test here.
    ASSERT_EQ(orders.fields.size(), 14u);
    struct Expect { const char* name; FieldType type; int size; bool autoInc; };
    const Expect expected[] = {
        {"OrderID", FieldType::Long, 0, true},      {"CustomerID", FieldType::Text, 5, false},
        {"EmployeeID", FieldType::Long, 0, false},  {"OrderDate", FieldType::Date, 0, false},
        {"RequiredDate", FieldType::Date, 0, false}, {"ShippedDate", FieldType::Date, 0, false},
        {"ShipVia", FieldType::Long, 0, false},     {"Freight", FieldType::Currency, 0, false},
        {"ShipName", FieldType::Text, 40, false},   {"ShipAddress", FieldType::Text, 60, false},
        {"ShipCity", FieldType::Text, 15, false},   {"ShipRegion", FieldType::Text, 15, false},
        {"ShipPostalCode", FieldType::Text, 10, false}, {"ShipCountry", FieldType::Text, 15, false},
    };
    for (size_t i = 0; i < orders.fields.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(orders.fields[i].name, QString::fromLatin1(expected[i].name));
        EXPECT_EQ(orders.fields[i].type, expected[i].type);
        // Sizes are compared for Text alone; the 0 in the other entries is just a filler.
        if (expected[i].type == FieldType::Text) {
            EXPECT_EQ(orders.fields[i].size, expected[i].size);
        }
        EXPECT_EQ(orders.fields[i].autoIncrement, expected[i].autoInc);
        EXPECT_FALSE(orders.fields[i].allowZeroLength);
    }
    // The checks inside the loop run only if the index turns up, so its presence is recorded
    // separately.
    bool sawPrimary = false;
    for (const auto& idx : orders.indexes) {
        if (idx.name == "PrimaryKey") {
            sawPrimary = true;
            EXPECT_EQ(idx.field, "OrderID");
            EXPECT_TRUE(idx.primary);
            EXPECT_TRUE(idx.unique);
        }
        // Relationship entries are not indexes.
        EXPECT_NE(idx.name, "CustomersOrders");
    }
    EXPECT_TRUE(sawPrimary);

    // The remaining Jet types, by table and field.
    struct Typed { const char* table; const char* field; FieldType type; };
    const Typed more[] = {
        {"Products", "Discontinued", FieldType::Boolean}, {"Products", "UnitsInStock", FieldType::Integer},
        {"Products", "UnitPrice", FieldType::Currency},    {"Order Details", "Discount", FieldType::Single},
        {"Order Details", "Quantity", FieldType::Integer}, {"Employees", "Notes", FieldType::Memo},
        {"Employees", "Photo", FieldType::Binary},         {"Employees", "BirthDate", FieldType::Date},
    };
    for (const auto& t : more) {
        SCOPED_TRACE(std::string(t.table) + "." + t.field);
        const TableDef def = nwind.tableDef(t.table);
        const int c = column(def, t.field);
        // Stops before a missing field's -1 is used as an index.
        ASSERT_GE(c, 0);
        EXPECT_EQ(def.fields[c].type, t.type);
    }
    EXPECT_TRUE(nwind.tableDef("Order Details").fields[4].required);   // Discount

    // Jet 4 stores Text sizes in bytes of UCS-2: 510 bytes are Text(255).
    JetReader dates(jetFixture("DateTestDatabase.mdb"));
    const TableDef dt = dates.tableDef("DateTest");
    ASSERT_EQ(dt.fields.size(), 6u);
    EXPECT_EQ(dt.fields[5].name, "ShortTextCol");
    EXPECT_EQ(dt.fields[5].type, FieldType::Text);
    EXPECT_EQ(dt.fields[5].size, 255);
    EXPECT_TRUE(dt.fields[5].allowZeroLength);
    EXPECT_EQ(dt.fields[4].type, FieldType::Memo);
    EXPECT_EQ(dt.fields[1].type, FieldType::Date);
    // The first column serves as the key in the other tests without being a counter.
    EXPECT_FALSE(dt.fields[0].autoIncrement);
}

// Money must arrive as whole ten-thousandths and dates as OLE serials, which count days from 30
// December 1899.
TEST(JetReader, CurrencyIsExactAndDatesKeepTheirSerials)
{
    JetReader nwind(jetFixture("nwind.mdb"));
    const TableDef def = nwind.tableDef("Orders");
    const Rows rows = nwind.rows("Orders");
    ASSERT_EQ(rows.size(), 830u);
    const int id = column(def, "OrderID"), freight = column(def, "Freight");
    const int ordered = column(def, "OrderDate"), shipped = column(def, "ShippedDate");

    struct Case { std::int64_t order; std::int64_t freightRaw; double orderSerial; QDate orderDate; };
    // The second number is the amount times 10000: 32.38 is 323800. The third is the day number:
    // 34550 days after 30 December 1899 is 4 August 1994.
    const Case cases[] = {
        {10248, 323800, 34550, QDate(1994, 8, 4)},      // 32.38
        {10540, 10076400, 34869, QDate(1995, 6, 19)},   // 1007.64, the largest
        {10330, 127500, 34654, QDate(1994, 11, 16)},    // 12.75
        {11077, 85300, 35221, QDate(1996, 6, 5)},       // 8.53
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        const auto& r = rowWhere(rows, id, c.order);
        EXPECT_EQ(as<Currency>(r[freight]).raw(), c.freightRaw);
        // Exact comparison of doubles is sound here, because whole day numbers of this size have
        // an exact binary form.
        EXPECT_EQ(as<OleDate>(r[ordered]).serial(), c.orderSerial);
        EXPECT_EQ(as<OleDate>(r[ordered]).date(), c.orderDate);
    }
    // Twelve days after the order date of 34550, so 16 August 1994.
    EXPECT_EQ(as<OleDate>(rowWhere(rows, id, 10248)[shipped]).serial(), 34562.0);
    EXPECT_TRUE(rowWhere(rows, id, 11077)[shipped].isNull());   // not shipped yet

    // The total to the last 1/10000: no value went through a double.
    Currency total;
    int unshipped = 0;
    for (const auto& r : rows) {
        // The sum is kept in Currency throughout. Amounts such as 32.38 have no exact binary form,
        // and added as doubles they could drift from the expected 64942.69.
        total += as<Currency>(r[freight]);
        // The truth value adds 1 for each Null date.
        unshipped += r[shipped].isNull();
    }
    EXPECT_EQ(total.raw(), 649426900);
    EXPECT_EQ(unshipped, 21);
}

TEST(JetReader, Jet4DatesIncludingFarPastAndYear9999)
{
    JetReader dates(jetFixture("DateTestDatabase.mdb"));
    const Rows rows = dates.rows("DateTest");
    ASSERT_EQ(rows.size(), 6u);
    struct Case { std::int64_t id; double dateTime, date, time; };
    // Negative serials count back from 30 December 1899: -363 is 1 January 1899 and -728 is 1
    // January 1898, while 2 is 1 January 1900. The reader must pass them on without clipping or
    // wrapping.
    const Case cases[] = {
        {1, 44532, 44532, 44532},            // 2021-12-02
        {2, 2958101, 2958101, 2958101},      // in year 9999
        {3, -728, -363, 2},                  // before 1900
        {4, -463126, -462760, -462395},      // before 1000
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const auto& r = rowWhere(rows, 0, c.id);
        EXPECT_EQ(as<OleDate>(r[1]).serial(), c.dateTime);
        EXPECT_EQ(as<OleDate>(r[2]).serial(), c.date);
        EXPECT_EQ(as<OleDate>(r[3]).serial(), c.time);
    }
    // Checks the step from serial to calendar date as well: 44532 is 2 December 2021.
    EXPECT_EQ(as<OleDate>(rowWhere(rows, 0, 1)[1]).date(), QDate(2021, 12, 2));
}

// The two formats store text differently, yet callers must get the same kind of string. Letters
// outside ASCII would show a wrong code page at once, in table names as well as in values.
TEST(JetReader, TextComesBackAsUnicodeFromBothFormats)
{
    // Jet 3: Windows code page 1252, in table names and in values.
    JetReader nwind(jetFixture("nwind.mdb"));
    const Rows suppliers = nwind.rows("Suppliers");
    const auto& heli = rowWhere(suppliers, 0, 11);
    EXPECT_EQ(as<QString>(heli[1]), QString::fromUtf8("Heli Süßwaren GmbH & Co. KG"));
    EXPECT_EQ(as<QString>(heli[4]), QString::fromUtf8("Tiergartenstraße 5"));
    const auto& knaecke = rowWhere(suppliers, 0, 9);
    EXPECT_EQ(as<QString>(knaecke[1]), QString::fromUtf8("PB Knäckebröd AB"));
    EXPECT_EQ(as<QString>(knaecke[5]), QString::fromUtf8("Göteborg"));

    // The name is passed in Unicode, so the reader has to match it against a name stored in the
    // file's code page.
    const Rows umsaetze = nwind.rows(QString::fromUtf8("Umsätze"));
    EXPECT_EQ(umsaetze.size(), 830u);
    EXPECT_EQ(nwind.tableDef(QString::fromUtf8("Umsätze")).fields.size(), 14u);
    const auto& muenchen = rowWhere(umsaetze, 0, 10337);
    EXPECT_EQ(as<QString>(muenchen[10]), QString::fromUtf8("München"));
    // 108.26 in ten-thousandths.
    EXPECT_EQ(as<Currency>(muenchen[7]).raw(), 1082600);
    EXPECT_TRUE(muenchen[11].isNull());   // ShipRegion: Null, not ""

    // Jet 4: compressed unicode in Text and Memo, line breaks kept.
    JetReader dates(jetFixture("DateTestDatabase.mdb"));
    const Rows rows = dates.rows("DateTest");
    EXPECT_EQ(as<QString>(rowWhere(rows, 0, 1)[4]), "Hello");
    EXPECT_EQ(as<QString>(rowWhere(rows, 0, 1)[5]), "Hello");
    EXPECT_EQ(as<QString>(rowWhere(rows, 0, 2)[5]), "Year 1999");
    // Both characters of the line break must survive; turning them into a single one would alter
    // the user's text.
    EXPECT_EQ(as<QString>(rowWhere(rows, 0, 6)[4]), "New line\r\nin field");
}

// The capital Ä must match its small form too, so folding ASCII letters alone is not enough. The
// definition returns the name as the file spells it, not as it was asked for.
TEST(JetReader, TableNamesCompareWithoutCase)
{
    JetReader nwind(jetFixture("nwind.mdb"));
    EXPECT_EQ(nwind.rows(QString::fromUtf8("UMSÄTZE")).size(), 830u);
    EXPECT_EQ(nwind.tableDef("orders").name, "Orders");
}

TEST(JetReader, BooleansMemosAndOleObjects)
{
    JetReader nwind(jetFixture("nwind.mdb"));
    const TableDef products = nwind.tableDef("Products");
    const int discontinued = column(products, "Discontinued");
    const Rows rows = nwind.rows("Products");
    ASSERT_EQ(rows.size(), 77u);
    // as() accepts only a real boolean here, so a flag delivered as a number would fail even with
    // the right value.
    EXPECT_FALSE(as<bool>(rowWhere(rows, 0, 1)[discontinued]));
    EXPECT_TRUE(as<bool>(rowWhere(rows, 0, 5)[discontinued]));
    int count = 0;
    for (const auto& r : rows)
        count += as<bool>(r[discontinued]);
    EXPECT_EQ(count, 8);
    // A Jet Integer is delivered as a 64-bit number, the same type as Long keys.
    EXPECT_EQ(as<std::int64_t>(rowWhere(rows, 0, 1)[column(products, "UnitsInStock")]), 39);

    const TableDef employees = nwind.tableDef("Employees");
    const Rows staff = nwind.rows("Employees");
    ASSERT_EQ(staff.size(), 9u);
    const auto& nancy = rowWhere(staff, 0, 1);
    // The beginning and the end are both checked below, so a memo cut short or joined wrongly is
    // noticed.
    const QString notes = as<QString>(nancy[column(employees, "Notes")]);
    EXPECT_TRUE(notes.startsWith("Education includes a BA in psychology")) << notes.toStdString();
    EXPECT_TRUE(notes.endsWith("Toastmasters International.")) << notes.toStdString();
    // The picture spans several long-value pages; it starts with the OLE object header.
    const QByteArray photo = as<QByteArray>(nancy[column(employees, "Photo")]);
    // The exact size shows that no page was lost or added while the pieces were put together.
    EXPECT_EQ(photo.size(), 21626);
    EXPECT_TRUE(photo.startsWith(QByteArray("\x15\x1c", 2)));

    const Rows details = nwind.rows("Order Details");
    EXPECT_EQ(details.size(), 2155u);
    // A Single is widened to double for the caller. Column 4 is Discount, as the table definition
    // test shows.
    EXPECT_EQ(as<double>(details.front()[4]), 0.0);   // Single
}

TEST(JetReader, DatabasePropertiesAreTyped)
{
    JetReader nwind(jetFixture("nwind.mdb"));
    EXPECT_TRUE(nwind.propertyNames().contains("AccessVersion"));
    EXPECT_EQ(as<QString>(nwind.property("AccessVersion")), "07.53");
    // Asked for in lower case: property names, like table names, are found regardless of case.
    EXPECT_EQ(as<QString>(nwind.property("startupmenubar")), "NorthwindCustomMenuBar");
    EXPECT_EQ(as<std::int64_t>(nwind.property("ProjVer")), 119);
    EXPECT_TRUE(as<bool>(nwind.property("StartUpShowDBWindow")));
    // A missing property is an error with its own number, not a Null value, so callers can tell
    // the two apart.
    EXPECT_EQ(errorOf([&] { nwind.property("VNVersion"); }), JetError::PropertyNotFound);

    JetReader dates(jetFixture("DateTestDatabase.mdb"));
    EXPECT_EQ(as<QString>(dates.property("AccessVersion")), "09.50");
    EXPECT_EQ(as<std::int64_t>(dates.property("Build")), 424);
}

// A path that does not exist gives FileNotFound; one that exists but holds no readable database, a
// folder included, gives UnrecognisedFormat. Unknown names inside a good file give ItemNotFound.
TEST(JetReader, ErrorsCarryJetNumbers)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Creates a file in the temporary folder and returns its path. The local QFile closes on
    // return, so the bytes are on disk before a reader opens the file.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    QFile nwind(jetFixture("nwind.mdb"));
    ASSERT_TRUE(nwind.open(QIODevice::ReadOnly));
    // These bytes pass a check of the header alone, so this case needs the reader to look for the
    // catalog as well.
    const QByteArray firstPages = nwind.read(8192);   // a Jet header, but no catalog behind it

    struct Case { const char* what; QString path; int error; };
    const Case cases[] = {
        {"missing file", dir.filePath("nichtda.mdb"), JetError::FileNotFound},
        {"missing folder", dir.filePath("fehlt/x.mdb"), JetError::FileNotFound},
        {"text file", write("text.mdb", "Dies ist keine Datenbank.\n"), JetError::UnrecognisedFormat},
        {"empty file", write("leer.mdb", QByteArray()), JetError::UnrecognisedFormat},
        {"zero page", write("null.mdb", QByteArray(4096, '\0')), JetError::UnrecognisedFormat},
        {"header only", write("kopf.mdb", firstPages), JetError::UnrecognisedFormat},
        {"folder", dir.path(), JetError::UnrecognisedFormat},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The error must come from the constructor, since nothing else is called on the reader.
        EXPECT_EQ(errorOf([&] { JetReader r(c.path); }), c.error);
    }

    // One reader serves all three failing calls, so an unknown name must not spoil it for the next
    // request.
    JetReader reader(jetFixture("nwind.mdb"));
    EXPECT_EQ(errorOf([&] { reader.tableDef("Gibtsnicht"); }), JetError::ItemNotFound);
    EXPECT_EQ(errorOf([&] { reader.rows("Gibtsnicht"); }), JetError::ItemNotFound);
    // System tables are not user tables.
    EXPECT_EQ(errorOf([&] { reader.rows("MSysObjects"); }), JetError::ItemNotFound);
}

// Files that make the library loop and take memory without end (one catalog block
// copied over another; the same file cut short): the reader gives up within its
// limits with 3343 naming the file, and the calling process goes on.
TEST(JetReader, DamagedFilesEndInAMessageNamingTheFile)
{
    ChildLimits quick;
    // Shortens the wait for a child that hangs to 1.5 seconds; the other limits keep their
    // defaults.
    quick.idle = std::chrono::milliseconds(1500);
    for (const char* name : {"catalog-block-copied.mdb", "truncated-update.mdb"}) {
        SCOPED_TRACE(name);
        const QString path = QStringLiteral(VANTREL_SOURCE_DIR "/fuzz/regressions/jet_file/") + QLatin1String(name);
        try {
            // The damage may show on opening, on listing or on reading rows, so all three are
            // inside the try block and each table is read.
            JetReader reader(path, quick);
            for (const QString& t : reader.tableNames())
                reader.rows(t);
            // Reached only when everything was read without an error, which is wrong for these
            // files.
            ADD_FAILURE() << "damaged file read";
        } catch (const DbError& e) {
            EXPECT_EQ(e.number(), JetError::UnrecognisedFormat);
            // The message must hold the full path as it was passed in, so that a user can tell
            // which file is damaged.
            EXPECT_EQ(e.description(), QStringLiteral("Die Datei '%1' ist beschädigt und kann nicht gelesen werden.").arg(path));
        }
    }
    // The same reader is still good for a sound file afterwards.
    EXPECT_EQ(JetReader(jetFixture("DateTestDatabase.mdb")).tableNames(), QStringList{"DateTest"});
}
