// Recordsets: navigation, Seek on an index, DAO editing, transactions.
#include "DbTestSupport.h"

#include <QElapsedTimer>

using namespace vantrel;
using namespace vantrel::db;
using namespace vantrel::db::test;

namespace {

// Builds the fixture shared by the Recordset tests: one table with four users. The names go in
// unsorted (Zoe first), so a test that expects Administrator first cannot pass on insertion order.
// Kennwort and Angemeldet are left unset.
Database usersDb()
{
    Database db = Database::create(dbPath("users.dat"), "k");
    TableDef t;
    t.name = "Benutzer";
    // The limit of 14 characters on Kennwort and its acceptance of an empty string both matter
    // later: AddEditDeleteAndKeys stores "" there and expects 15 characters to be refused.
    t.fields = {FieldDef::text("Benutzername", 50), FieldDef::text("Ursprungsbenutzername", 50),
                FieldDef::text("Kennwort", 14, true), FieldDef::of("Angemeldet", FieldType::Date)};
    // The two flags are primary and unique, in that order. Benutzername is the primary key and
    // Ursprungsbenutzername is merely unique, so a duplicate can be provoked on either one
    // separately.
    t.indexes = {{"Benutzername", "Benutzername", true, false}, {"Ursprungsbenutzername", "Ursprungsbenutzername", false, true},
                 {"Angemeldet", "Angemeldet", false, false}};
    db.createTable(t);
    Recordset rs = db.openTable("Benutzer");
    for (const char* n : {"Zoe", "Administrator", "Ärmel", "bernd"}) {
        rs.addNew();
        rs.setField("Benutzername", n);
        // Both name fields get the same text, so a new user can reuse an old Ursprungsbenutzername
        // while its Benutzername is still free.
        rs.setField("Ursprungsbenutzername", n);
        rs.update();
    }
    return db;
}

} // namespace

TEST(Recordset, NavigationAndErrors)
{
    Database db = usersDb();
    Recordset rs = db.openRecordset("SELECT Benutzername FROM Benutzer ORDER BY Benutzername");
    EXPECT_EQ(rs.recordCount(), 4);
    EXPECT_FALSE(rs.bof());
    QStringList order;
    // The loop leaves the recordset past its last row, and the two NoCurrentRecord checks below
    // depend on that position.
    for (; !rs.eof(); rs.moveNext())
        order << rs["benutzername"].toString();
    // The order shows a linguistic collation that ignores case. Plain byte order would put Zoe
    // before bernd and Ärmel at the very end.
    EXPECT_EQ(order, (QStringList{"Administrator", "Ärmel", "bernd", "Zoe"}));
    EXPECT_EQ(jetErrorOf([&] { rs.field("Benutzername"); }), JetError::NoCurrentRecord);
    EXPECT_EQ(jetErrorOf([&] { rs.moveNext(); }), JetError::NoCurrentRecord);
    rs.moveLast();
    EXPECT_EQ(rs.field(0), Value("Zoe"));
    rs.moveFirst();
    // moveFirst has restored a current record, so the error here can only concern the unknown
    // field name.
    EXPECT_EQ(jetErrorOf([&] { rs.field("Nix"); }), JetError::ItemNotFound);
    // With no rows, eof and bof are true together, and moveFirst raises an error instead of
    // quietly doing nothing.
    Recordset empty = db.openRecordset("SELECT * FROM Benutzer WHERE Benutzername = 'niemand'");
    EXPECT_TRUE(empty.eof());
    EXPECT_TRUE(empty.bof());
    EXPECT_EQ(empty.recordCount(), 0);
    EXPECT_EQ(jetErrorOf([&] { empty.moveFirst(); }), JetError::NoCurrentRecord);
}

TEST(Recordset, SeekOnANamedIndex)
{
    Database db = usersDb();
    Recordset rs = db.openTable("Benutzer");
    // A table recordset has no index until setIndex is called, and seek without one raises 3019.
    // The failed setIndex on the next line does not stop a valid one from working afterwards.
    EXPECT_EQ(jetErrorOf([&] { rs.seek("Zoe"); }), 3019);
    EXPECT_EQ(jetErrorOf([&] { rs.setIndex("Nix"); }), JetError::ItemNotFound);
    rs.setIndex("Benutzername");
    // Choosing an index also moves to the first row in its order: Administrator, although Zoe was
    // inserted first.
    EXPECT_EQ(rs.field("Benutzername"), Value("Administrator"));   // index order
    EXPECT_TRUE(rs.seek("ÄRMEL"));                                  // the index's collation
    EXPECT_FALSE(rs.noMatch());
    EXPECT_EQ(rs.field("Benutzername"), Value("Ärmel"));
    rs.moveNext();
    EXPECT_EQ(rs.field("Benutzername"), Value("bernd"));
    // A missed seek is reported by the return value and noMatch, not by an error. The position is
    // lost, so a caller that ignores the result gets NoCurrentRecord rather than the data of the
    // previous row.
    EXPECT_FALSE(rs.seek("Niemand"));
    EXPECT_TRUE(rs.noMatch());
    EXPECT_EQ(jetErrorOf([&] { rs.field("Benutzername"); }), JetError::NoCurrentRecord);
    // Angemeldet is Null in all four rows, so no date can match. The call also shows that the
    // index can be switched after a failed seek.
    rs.setIndex("Angemeldet");
    EXPECT_FALSE(rs.seek(at(2024, 1, 1)));
}

TEST(Recordset, SeekReadsOnlyTheFoundRowUntilTheCallerMovesOn)
{
    Database db = usersDb();
    Recordset rs = db.openTable("Benutzer");
    rs.setIndex("Benutzername");
    // Everything up to the next moveNext works on the row that seek found: the edit, the update
    // and reading the new value back.
    ASSERT_TRUE(rs.seek("ärmel"));
    EXPECT_FALSE(rs.eof());
    rs.edit();
    rs.setField("Kennwort", "k");
    rs.update();
    EXPECT_EQ(rs.field("Kennwort"), Value("k"));
    rs.moveNext();   // now in index order after the found row
    EXPECT_EQ(rs.field("Benutzername"), Value("bernd"));
    // The count covers the whole table, not just the one row that seek landed on.
    EXPECT_EQ(rs.recordCount(), 4);
    // A second seek after stepping must drop the earlier position, so that moveNext continues from
    // Administrator and not from bernd.
    ASSERT_TRUE(rs.seek("Administrator"));
    rs.moveNext();
    EXPECT_EQ(rs.field("Benutzername"), Value("Ärmel"));

    // A new recordset is used so that its first positioning by key is a miss, with no earlier
    // successful seek to fall back on.
    Recordset other = db.openTable("Benutzer");
    other.setIndex("Benutzername");
    EXPECT_FALSE(other.seek("Niemand"));
    EXPECT_TRUE(other.eof());
    EXPECT_EQ(jetErrorOf([&] { other.field("Kennwort"); }), JetError::NoCurrentRecord);
    // moveFirst recovers from a missed seek and goes to the first row of the chosen index.
    other.moveFirst();
    EXPECT_EQ(other.field("Benutzername"), Value("Administrator"));
}

// The steps share one recordset, and each relies on the position and edit state left by the one
// before. Reordering them changes what is tested.
TEST(Recordset, AddEditDeleteAndKeys)
{
    Database db = usersDb();
    Recordset rs = db.openTable("Benutzer");
    rs.setIndex("Benutzername");
    ASSERT_TRUE(rs.seek("bernd"));
    rs.edit();
    // An empty string must be stored as such and not turned into Null, which is why the checks
    // below compare with Value("").
    rs.setField("Kennwort", "");
    rs.setField("Angemeldet", at(2024, 5, 6, 7, 8, 9));
    EXPECT_EQ(rs.field("Angemeldet"), Value(at(2024, 5, 6, 7, 8, 9)));   // pending value reads back
    rs.update();
    EXPECT_EQ(rs.field("Kennwort"), Value(""));
    // Reading through SQL proves that the value reached the table and not just the recordset's own
    // copy. 'BERND' also finds bernd, as comparison ignores case.
    EXPECT_EQ(db.scalar("SELECT Angemeldet FROM Benutzer WHERE Benutzername = 'BERND'"), Value(at(2024, 5, 6, 7, 8, 9)));

    rs.edit();
    rs.setField("Kennwort", "x");
    // Without cancelUpdate the pending "x" would still be open. The query after it must find the
    // empty string saved before.
    rs.cancelUpdate();
    EXPECT_EQ(db.scalar("SELECT Kennwort FROM Benutzer WHERE Benutzername = 'bernd'"), Value(""));

    rs.addNew();
    // ZOE equals the existing Zoe under the key's collation, so the primary key refuses it.
    rs.setField("Benutzername", "ZOE");
    EXPECT_EQ(jetErrorOf([&] { rs.update(); }), JetError::DuplicateKey);
    // The failed update leaves the new record pending, so it is discarded before the next addNew.
    rs.cancelUpdate();
    rs.addNew();
    rs.setField("Benutzername", "Neu");
    rs.setField("Ursprungsbenutzername", "administrator");   // unique, not primary
    EXPECT_EQ(jetErrorOf([&] { rs.update(); }), JetError::DuplicateKey);
    // The refused record is still being edited: no second addNew is needed, and "Neu" set above is
    // kept. Only the clashing field is replaced before the next attempt.
    rs.setField("Ursprungsbenutzername", "neu");
    // The text has 15 characters against a limit of 14. setField and update share the lambda, so
    // the test accepts the error from either call.
    EXPECT_EQ(jetErrorOf([&] { rs.setField("Kennwort", "123456789012345"); rs.update(); }), JetError::FieldTooSmall);
    // Null replaces the overlong text, after which the same pending record can be saved: four
    // users plus Neu make five.
    rs.setField("Kennwort", Value());
    rs.update();
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Benutzer").toLong(), 5);
    // The successful update ended the edit, so another one has nothing to save and raises 3020.
    EXPECT_EQ(jetErrorOf([&] { rs.update(); }), 3020);

    ASSERT_TRUE(rs.seek("Ärmel"));
    // Deletion leaves no current record, but the place in the index is remembered: moveNext goes
    // on to bernd, the row after the deleted Ärmel.
    rs.deleteCurrent();
    EXPECT_EQ(jetErrorOf([&] { rs.field("Benutzername"); }), JetError::NoCurrentRecord);
    rs.moveNext();
    EXPECT_EQ(rs.field("Benutzername"), Value("bernd"));
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Benutzer WHERE Benutzername = 'ärmel'").toLong(), 0);
}

TEST(Recordset, EditingThroughAQueryOverOneTable)
{
    Database db = usersDb();
    // In Like the asterisk stands for any run of characters, so 'b*' selects bernd alone. The edit
    // and the deletion made through this result must reach the Benutzer table itself.
    Recordset rs = db.openRecordset("SELECT Benutzername, Kennwort FROM Benutzer WHERE Benutzername Like 'b*'");
    ASSERT_EQ(rs.recordCount(), 1);
    rs.edit();
    rs.setField("Kennwort", "geheim");
    rs.update();
    EXPECT_EQ(rs.field("Kennwort"), Value("geheim"));
    EXPECT_EQ(db.scalar("SELECT Kennwort FROM Benutzer WHERE Benutzername = 'bernd'"), Value("geheim"));
    rs.deleteCurrent();
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Benutzer").toLong(), 3);
    // An aggregate row corresponds to no single stored row, so there is nothing to write back to
    // and edit is refused at once.
    Recordset grouped = db.openRecordset("SELECT Count(*) AS n FROM Benutzer");
    EXPECT_EQ(jetErrorOf([&] { grouped.edit(); }), JetError::ReadOnly);
}

TEST(Recordset, TransactionsRollBackAndCommit)
{
    Database db = usersDb();
    db.beginTrans();
    db.execute("DELETE * FROM Benutzer");
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Benutzer").toLong(), 0);
    db.rollback();
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Benutzer").toLong(), 4);

    // The outer transaction sets Kennwort in all four rows and the inner one deletes Zoe. Rolling
    // back the inner level must bring Zoe back without losing the outer update, so four rows with
    // 'a' prove both at once.
    db.beginTrans();
    db.execute("UPDATE Benutzer SET Kennwort = 'a'");
    db.beginTrans();
    db.execute("DELETE FROM Benutzer WHERE Benutzername = 'Zoe'");
    db.rollback();   // inner only
    db.commitTrans();
    // One commit is enough here, because the rollback already closed the inner level. A further
    // commit has no transaction to end and raises 3034.
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(db.scalar("SELECT Count(*) FROM Benutzer WHERE Kennwort = 'a'").toLong(), 4);
    EXPECT_EQ(jetErrorOf([&] { db.commitTrans(); }), 3034);

    // Structure changes roll back like data. The definition read afterwards must show the four
    // original fields, without a trace of Extra.
    db.beginTrans();
    db.appendField("Benutzer", FieldDef::of("Extra", FieldType::Long));
    db.rollback();
    EXPECT_EQ(db.tableDef("Benutzer").fields.size(), 4u);
}

// The forward reader yields exactly what a snapshot of the same query holds:
// values, types, order, bound parameters.
TEST(RowReader, ReadsWhatTheSnapshotHolds)
{
    Database db = Database::create(dbPath("conn.mdb"), "k");
    db.createTable(connectionsTable());
    fillConnections(db);
    // The doubled quote stores one quote, giving "it's 100*". The asterisk is there for the
    // pattern '*[*]*' below, in which the brackets make the middle asterisk a literal character.
    db.execute("UPDATE Verbindungen SET Kommentar = 'it''s 100*' WHERE Verbindung = 'Zebra'");
    const struct {
        const char* sql;
        Params params;
    } cases[] = {
        {"SELECT * FROM Verbindungen WHERE Beginn Is Not Null ORDER BY Beginn DESC", {}},
        {"SELECT Verbindung, Gebühren * 2 AS Doppelt, Ende FROM Verbindungen ORDER BY Verbindung, Beginn", {}},
        {"SELECT * FROM Verbindungen WHERE Verbindung = ? AND Dauer >= ? ORDER BY Beginn", {"ARCOR", 0}},
        {"SELECT * FROM Verbindungen WHERE Kommentar Like ?", {"*[*]*"}},
        {"SELECT * FROM Verbindungen WHERE Verbindung = ?", {"niemand"}},
    };
    // The last case matches no row: the inner loop is skipped, and both the reader and the
    // snapshot must be at their end straight away.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        Recordset snapshot = db.openRecordset(c.sql, c.params);
        RowReader rows = db.readRows(c.sql, c.params);
        EXPECT_EQ(rows.fieldNames(), snapshot.fieldNames());
        int n = 0;
        while (rows.next()) {
            // This stops the test if the reader yields more rows than the snapshot has. The eof
            // check after the loop catches the opposite case, a reader that ends too early.
            ASSERT_FALSE(snapshot.eof());
            for (int i = 0; i < rows.fieldNames().size(); ++i)
                EXPECT_EQ(rows.field(i), snapshot.field(i)) << "row " << n << " field " << i;
            snapshot.moveNext();
            ++n;
        }
        EXPECT_TRUE(snapshot.eof());
        EXPECT_TRUE(rows.atEnd());
        // Calling next again after the end must keep returning false rather than start over.
        EXPECT_FALSE(rows.next());
    }
}

// The typed reads of a large list give what field(i).toLong() etc. give, for values
// stored in their field's type and for every other kind a query can yield.
TEST(RowReader, TypedReadsConvertAsTheFieldWould)
{
    Database db = Database::create(dbPath("conn.mdb"), "k");
    db.createTable(connectionsTable());
    fillConnections(db);
    // Text with a decimal comma and a Null give the numeric conversions harder input than the
    // fixture's ordinary values.
    db.execute("UPDATE Verbindungen SET Kommentar = '12,5', Einheiten = Null WHERE Verbindung = 'Zebra'");
    // The computed columns belong to no stored field, so their values come as the expression
    // yields them: text for DauerText, Null for Nichts, a difference of dates for Spanne.
    RowReader rows = db.readRows("SELECT *, Gebühren * 2 AS Doppelt, Dauer & '' AS DauerText, Int(Beginn) AS Tag, "
                                 "Null AS Nichts, Ende - Beginn AS Spanne FROM Verbindungen ORDER BY Beginn");
    using As = RowReader::As;
    // Every field under every conversion, read a whole row at a time, and a field the
    // result lacks (-1), which reads as Null.
    std::vector<RowReader::Wanted> wanted;
    // Each conversion gets one entry per field plus one for the absent field. Ten table fields and
    // five computed ones make 5 * 16 = 80 entries.
    for (const As as : {As::Date, As::Double, As::Long, As::Currency, As::Utf8}) {
        for (int i = 0; i < rows.fieldNames().size(); ++i)
            wanted.push_back({i, as});
        wanted.push_back({-1, as});
    }
    // Cells correspond to wanted by position, so the vector is given its full size before readRow
    // fills it.
    std::vector<RowReader::Cell> cells(wanted.size());
    EXPECT_EQ(jetErrorOf([&] { rows.readRow(wanted, cells); }), JetError::NoCurrentRecord);
    int n = 0;
    while (rows.next()) {
        rows.readRow(wanted, cells);
        for (int i = 0; i < rows.fieldNames().size(); ++i) {
            SCOPED_TRACE(rows.fieldNames()[i].toStdString() + " of row " + std::to_string(n));
            // The generic Value of the same row is the reference. The typed reads must agree with
            // its conversions, Null included.
            const Value v = rows.field(i);
            EXPECT_EQ(rows.isNull(i), v.isNull());
            EXPECT_EQ(rows.toLong(i), v.toLong());
            EXPECT_EQ(rows.toDouble(i), v.toDouble());
            EXPECT_EQ(rows.toCurrency(i), v.toCurrency());
            EXPECT_EQ(rows.toDate(i).serial(), v.toDate().serial());
            EXPECT_EQ(QString::fromUtf8(rows.utf8(i)), v.toString());
        }
        for (std::size_t k = 0; k < wanted.size(); ++k) {
            const RowReader::Wanted& w = wanted[k];
            const RowReader::Cell& c = cells[k];
            SCOPED_TRACE("cell " + std::to_string(k) + " of row " + std::to_string(n));
            if (w.index < 0) {
                EXPECT_TRUE(c.null);
                EXPECT_TRUE(c.utf8.isEmpty());
                continue;
            }
            const Value v = rows.field(w.index);
            EXPECT_EQ(c.null, v.isNull());
            // The requested conversion decides which member of the cell holds the result: real for
            // date serials and doubles, integer for longs and raw currency amounts, utf8 for text.
            switch (w.as) {
            case As::Date: EXPECT_EQ(c.real, v.toDate().serial()); break;
            case As::Double: EXPECT_EQ(c.real, v.toDouble()); break;
            case As::Long: EXPECT_EQ(c.integer, v.toLong()); break;
            case As::Currency: EXPECT_EQ(c.integer, v.toCurrency().raw()); break;
            case As::Utf8: EXPECT_EQ(QString::fromUtf8(c.utf8), v.toString()); break;
            }
        }
        ++n;
    }
    EXPECT_EQ(n, 4);
    EXPECT_EQ(jetErrorOf([&] { rows.toLong(0); }), JetError::NoCurrentRecord);
    // The reader is past its last row here, yet an unknown column is still reported as
    // ItemNotFound, so the column is checked before the position.
    EXPECT_EQ(jetErrorOf([&] { rows.utf8(99); }), JetError::ItemNotFound);
    EXPECT_EQ(jetErrorOf([&] { rows.readRow(std::vector<RowReader::Wanted>{{99, As::Long}}, cells); }),
              JetError::ItemNotFound);
}

TEST(RowReader, ErrorsAndTheStatementKeptOwn)
{
    Database db = Database::create(dbPath("conn.mdb"), "k");
    db.createTable(connectionsTable());
    fillConnections(db);
    const QString sql = "SELECT Verbindung FROM Verbindungen ORDER BY Beginn";
    RowReader rows = db.readRows(sql);
    // A new reader stands before the first row, and next must succeed once before a field can be
    // read.
    EXPECT_EQ(jetErrorOf([&] { rows.field(0); }), JetError::NoCurrentRecord);
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.field("verbindung"), Value("Arcor"));
    // column answers an unknown name with -1, whereas field raises an error for it. A caller can
    // therefore test for an optional column without catching anything.
    EXPECT_EQ(rows.column("Nix"), -1);
    EXPECT_EQ(jetErrorOf([&] { rows.field("Nix"); }), JetError::ItemNotFound);
    EXPECT_EQ(jetErrorOf([&] { rows.field(1); }), JetError::ItemNotFound);
    // Other calls on the connection, the same text among them, leave the reader where it is.
    EXPECT_EQ(db.scalar(sql), Value("Arcor"));
    Recordset again = db.openRecordset(sql);
    EXPECT_EQ(again.recordCount(), 4);
    db.execute("UPDATE Verbindungen SET Einheiten = 7 WHERE Verbindung = 'Zebra'");
    // One row was consumed before the other calls, so exactly three of the four must remain. A
    // restarted reader would return the first Arcor again.
    QStringList rest;
    while (rows.next())
        rest << rows.field(0).toString();
    EXPECT_EQ(rest, (QStringList{"äbc", "Arcor", "Zebra"}));
    EXPECT_EQ(jetErrorOf([&] { rows.field(0); }), JetError::NoCurrentRecord);

    // Both errors come from readRows itself, before the first next: one for the syntax, the other
    // (3061) for a placeholder without a value.
    EXPECT_EQ(jetErrorOf([&] { db.readRows("SELECT FROM WHERE"); }), JetError::MalformedQuery);
    EXPECT_EQ(jetErrorOf([&] { db.readRows("SELECT * FROM Verbindungen WHERE Dauer = ?"); }), 3061);

    // A reader that outlives its database's close fails cleanly.
    RowReader open = db.readRows(sql);
    // One row is read first, so that the close falls in the middle of a result.
    ASSERT_TRUE(open.next());
    db.close();
    EXPECT_EQ(jetErrorOf([&] { open.next(); }), JetError::ObjectsUnavailable);
}

// Once read through, the reader no longer holds the file: another process's
// connection stores a row without waiting.
TEST(RowReader, AReaderReadThroughLetsAWriterStore)
{
    const QString path = dbPath("conn.mdb");
    {
        // The inner block ends this connection's lifetime before the two connections under test
        // open the file.
        Database db = Database::create(path, "k");
        db.createTable(connectionsTable());
        fillConnections(db);
    }
    Database reader = Database::open(path, OpenOptions{false, true}, "k");
    Database writer = Database::open(path, OpenOptions{false, false}, "k");
    RowReader rows = reader.readRows("SELECT * FROM Verbindungen");
    int n = 0;
    // The loop must run until next returns false, since it is reaching the end that lets go of the
    // file.
    while (rows.next())
        ++n;
    EXPECT_EQ(n, 4);
    // The time limit matters as much as success: an insert that waited on a lock and then went
    // through would pass without it.
    QElapsedTimer t;
    t.start();
    writer.execute("INSERT INTO Verbindungen (Beginn, Dauer) VALUES (?, ?)", {at(2024, 3, 1), 5});
    EXPECT_LT(t.elapsed(), 1000);
    // The reader's connection is still open and must see the row stored by the other one: 4 + 1 =
    // 5.
    EXPECT_EQ(reader.scalar("SELECT Count(*) FROM Verbindungen").toLong(), 5);
}
