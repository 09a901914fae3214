/*
 * Holds the rows of a query or table in memory and moves a cursor over them. A query is read whole
 * when it is opened, a table at the first call that needs its rows. A seek on a table not yet read
 * fetches a single row, and ensureFull() reads the rest once a caller moves, counts or deletes.
 * Edits gather in pending and reach the file in update(), which addresses the row by rowid and
 * then reads it back. The public methods reach the shared state through state(), which refuses a
 * closed set.
 */
#include "db/Recordset.h"

#include "db/Database.h"
#include "db/Internal.h"

namespace vantrel::db {

// rows and rowids run in step: an entry added to or erased from one must be added to or erased
// from the other. A row's values follow the order of names. The rows are a copy, so a change made
// to the file elsewhere does not show until they are read again.
struct RecordsetState {
    std::shared_ptr<Connection> c;
    bool isTable = false;
    QString table;                 // table recordset, or the one table an editable query reads
    QStringList names;
    std::vector<std::optional<FieldType>> types;
    std::vector<std::vector<Value>> rows;
    // For a query without an editable table the entries are 0 and merely keep the two lists the
    // same length.
    std::vector<qint64> rowids;
    bool loaded = false;
    bool partial = false;          // only the row a Seek found is read so far
    int pos = 0;                   // -1 = BOF, rows.size() = EOF
    // Set by deleteCurrent(): pos already stands on the following row, but there is no current
    // record until the next move or seek.
    bool afterDelete = false;
    QString indexField;
    bool noMatch = false;
    enum class Mode { None, Add, Edit } mode = Mode::None;
    std::vector<std::pair<QString, Value>> pending;   // stored field name -> value

    // The database can be closed while a recordset is still open, so the handle is tested here and
    // not just at opening.
    Connection& conn()
    {
        if (!c || !c->db)
            throwJet(JetError::ObjectsUnavailable);
        return *c;
    }
    // The state keeps the table's name and looks the definition up again on each call, so it holds
    // no pointer into the schema. Null for a query that cannot be edited.
    const TableDef* tableDef()
    {
        return table.isEmpty() ? nullptr : conn().currentSchema().find(table);
    }
    // A lone row read by seek() counts as loaded here; code that needs other rows must call
    // ensureFull() instead.
    void ensureLoaded();
    void ensureFull();             // every row, keeping the current one current
    void loadTable(const QString& orderBy);
    bool hasCurrent() const { return pos >= 0 && pos < int(rows.size()) && !afterDelete; }
    // When a query returns two columns of the same name, the first one wins.
    int column(const QString& name) const
    {
        for (int i = 0; i < names.size(); ++i)
            if (sameName(names[i], name))
                return i;
        return -1;
    }
    void refreshRow(int index, qint64 rowid);
};

// Reads the table from the start and puts the cursor on the first row. It leaves partial alone;
// the caller has to clear that flag.
void RecordsetState::loadTable(const QString& orderBy)
{
    Connection& cn = conn();
    const TableDef* def = tableDef();
    if (!def)
        throwJet(JetErrorMore::TableNotFound, table);
    rows.clear();
    rowids.clear();
    QStringList cols;
    for (const auto& f : def->fields)
        cols << quoteIdent(f.name);
    // With fields A and B the columns are rowid, A, B, so field i is read from column i + 1. The
    // multi-argument arg() fills all places in one pass, so a "%1" inside a field name is not
    // taken for a placeholder.
    QString sql = QStringLiteral("SELECT rowid%1%2 FROM %3")
                      .arg(cols.isEmpty() ? QString() : QStringLiteral(", "), cols.join(u','), quoteIdent(def->name));
    // rowid as the second key fixes the order of rows whose index values are equal.
    if (!orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + quoteIdent(orderBy) + QStringLiteral(", rowid");
    else
        sql += QStringLiteral(" ORDER BY rowid");
    sqlite3_stmt* st = cn.native(sql);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        rowids.push_back(sqlite3_column_int64(st, 0));
        std::vector<Value> row;
        row.reserve(def->fields.size());
        for (int i = 0; i < int(def->fields.size()); ++i)
            row.push_back(readColumn(st, i + 1, def->fields[i].type));
        rows.push_back(std::move(row));
    }
    // Reset comes before the error is raised, so a failed read does not keep its lock on the file.
    sqlite3_reset(st);
    if (rc != SQLITE_DONE)
        cn.fail(rc, sql);
    loaded = true;
    // This suits an empty table too: 0 then equals rows.size(), which is EOF.
    pos = 0;
    afterDelete = false;
}

void RecordsetState::ensureLoaded()
{
    if (!loaded && isTable)
        loadTable(indexField);
}

void RecordsetState::ensureFull()
{
    if (!partial) {
        ensureLoaded();
        return;
    }
    const bool had = hasCurrent();
    // Must be taken now, because loadTable() clears rowids.
    const qint64 current = had ? rowids[pos] : 0;
    partial = false;
    loadTable(indexField);
    if (had) {
        // Say seek() found rowid 7 and held it as row 0. If 7 is the fifth row of the full set,
        // pos becomes 4. If the row is gone by now, find() returns end() and pos becomes EOF.
        const auto it = std::find(rowids.begin(), rowids.end(), current);
        pos = int(it - rowids.begin());
    } else {
        // The seek had missed, so the full set stands at EOF as well.
        pos = int(rows.size());
    }
}

// Reads one row back from the file. An index inside rows replaces that row in place; an index
// equal to rows.size() appends the row and its rowid. If no row has this rowid, the lists stay as
// they are.
void RecordsetState::refreshRow(int index, qint64 rowid)
{
    const TableDef* def = tableDef();
    if (!def)
        return;
    Connection& cn = conn();
    QStringList cols;
    std::vector<const FieldDef*> fields;
    for (const QString& n : names) {
        // A result column that is not a field of the table, such as an expression, is selected as
        // NULL so that column i still belongs to names[i].
        const FieldDef* f = Schema::field(*def, n);
        fields.push_back(f);
        cols << (f ? quoteIdent(f->name) : QStringLiteral("NULL"));
    }
    if (cols.isEmpty())
        return;
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(cols.join(u','), quoteIdent(def->name));
    sqlite3_stmt* st = cn.native(sql);
    sqlite3_bind_int64(st, 1, rowid);
    if (sqlite3_step(st) == SQLITE_ROW) {
        std::vector<Value> row;
        for (int i = 0; i < int(fields.size()); ++i) {
            // Such a column cannot be read back from the table: an existing row keeps its former
            // value, a new row gets an empty one.
            if (fields[i])
                row.push_back(readColumn(st, i, fields[i]->type));
            else
                row.push_back(index < int(rows.size()) ? rows[index][i] : Value());
        }
        if (index < int(rows.size())) {
            rows[index] = std::move(row);
        } else {
            rows.push_back(std::move(row));
            rowids.push_back(rowid);
        }
    }
    sqlite3_reset(st);
}

Recordset openQueryRecordset(const std::shared_ptr<Connection>& c, const std::shared_ptr<Prepared>& p)
{
    auto s = std::make_unique<RecordsetState>();
    s->c = c;
    s->table = p->tr.editTable;
    sqlite3_stmt* st = p->stmt;
    // For an editable query the statement returns the rowid ahead of the query's own columns. With
    // rowid, A, B, first is 1, names becomes A, B and a row holds two values.
    const int first = p->tr.editTable.isEmpty() ? 0 : 1;
    const int n = sqlite3_column_count(st);
    for (int i = first; i < n; ++i) {
        s->names << QString::fromUtf8(sqlite3_column_name(st, i));
        const int item = i - first;
        s->types.push_back(item < int(p->tr.columnTypes.size()) ? p->tr.columnTypes[item] : std::nullopt);
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::vector<Value> row;
        row.reserve(n - first);
        for (int i = first; i < n; ++i)
            row.push_back(readColumn(st, i, s->types[i - first]));
        s->rows.push_back(std::move(row));
        s->rowids.push_back(first ? sqlite3_column_int64(st, 0) : 0);
    }
    // The statement is shared with its owner: it is rewound and its parameters are dropped so that
    // it can be run again.
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (rc != SQLITE_DONE)
        c->fail(rc, p->tr.sql);
    // With loaded set and isTable false, ensureLoaded() and ensureFull() have nothing more to read
    // for a query.
    s->loaded = true;
    return Recordset(std::move(s));
}

// Takes just the names and types from the schema. The rows wait for the first call that needs
// them, so that setIndex() and seek() can come first without a full read.
Recordset openTableRecordset(const std::shared_ptr<Connection>& c, const QString& table)
{
    const TableDef* def = c->currentSchema().find(table);
    if (!def)
        throwJet(JetErrorMore::TableNotFound, table);
    auto s = std::make_unique<RecordsetState>();
    s->c = c;
    s->isTable = true;
    s->table = def->name;
    for (const auto& f : def->fields) {
        s->names << f.name;
        s->types.push_back(f.type);
    }
    return Recordset(std::move(s));
}

// These are defined here and not in the header because unique_ptr needs the complete
// RecordsetState to destroy it.
Recordset::Recordset() = default;
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;
Recordset::Recordset(std::unique_ptr<RecordsetState> s) : m_s(std::move(s)) {}

// The pointer is null after close(), after a move and in a default-constructed set. The state
// comes back non-const, which lets const methods such as eof() load rows on demand.
static RecordsetState& state(const std::unique_ptr<RecordsetState>& s)
{
    if (!s)
        throwJet(JetError::ObjectsUnavailable);
    return *s;
}

// The lone row of a seek is enough to answer this: after a hit pos is 0 of 1 row, after a miss 0
// of 0, which is EOF.
bool Recordset::eof() const
{
    auto& s = state(m_s);
    s.ensureLoaded();
    return s.pos >= int(s.rows.size());
}

// An empty set is at both ends, so bof() and eof() are both true.
bool Recordset::bof() const
{
    auto& s = state(m_s);
    s.ensureFull();
    return s.pos < 0 || s.rows.empty();
}

void Recordset::moveNext()
{
    auto& s = state(m_s);
    s.ensureFull();
    if (s.pos >= int(s.rows.size()))
        throwJet(JetError::NoCurrentRecord);
    // With rows a, b, c and b deleted, pos 1 already holds c; adding 1 would skip it.
    if (s.afterDelete)
        s.afterDelete = false;   // the row after the deleted one is already current
    else
        ++s.pos;
    s.mode = RecordsetState::Mode::None;
    s.pending.clear();
}

void Recordset::moveFirst()
{
    auto& s = state(m_s);
    s.ensureFull();
    if (s.rows.empty())
        throwJet(JetError::NoCurrentRecord);
    s.pos = 0;
    s.afterDelete = false;
}

void Recordset::moveLast()
{
    auto& s = state(m_s);
    s.ensureFull();
    if (s.rows.empty())
        throwJet(JetError::NoCurrentRecord);
    s.pos = int(s.rows.size()) - 1;
    s.afterDelete = false;
}

// After a seek rows holds at most one row, so the full set must be read before counting.
int Recordset::recordCount() const
{
    auto& s = state(m_s);
    s.ensureFull();
    return int(s.rows.size());
}

QStringList Recordset::fieldNames() const { return state(m_s).names; }

Value Recordset::field(const QString& name) const
{
    auto& s = state(m_s);
    const int i = s.column(name);
    if (i < 0)
        throwJet(JetError::ItemNotFound, name);
    return field(i);
}

Value Recordset::field(int index) const
{
    auto& s = state(m_s);
    if (index < 0 || index >= s.names.size())
        throwJet(JetError::ItemNotFound, QString::number(index));
    // While a record is being edited the buffered value hides the stored one. A new record has no
    // stored row behind it, so a field not yet set reads as an empty Value and no current record
    // is needed.
    if (s.mode != RecordsetState::Mode::None) {
        for (const auto& [n, v] : s.pending)
            if (sameName(n, s.names[index]))
                return v;
        if (s.mode == RecordsetState::Mode::Add)
            return Value();
    }
    s.ensureLoaded();
    if (!s.hasCurrent())
        throwJet(JetError::NoCurrentRecord);
    return s.rows[s.pos][index];
}

void Recordset::setIndex(const QString& indexName)
{
    auto& s = state(m_s);
    const TableDef* def = s.tableDef();
    if (!s.isTable || !def)
        throwJet(JetErrorMore::NoCurrentIndex);
    const auto it = std::find_if(def->indexes.begin(), def->indexes.end(), [&](const IndexDef& i) { return sameName(i.name, indexName); });
    if (it == def->indexes.end())
        throwJet(JetError::ItemNotFound, indexName);
    // The rows in memory are in the old order. Clearing both flags makes the next access read the
    // table again, or lets seek() fetch a single row.
    s.indexField = it->field;
    s.loaded = false;
    s.partial = false;
}

// Looks the key up in the file, not in memory, then places the cursor. Among rows with the same
// key the sort picks the one with the lowest rowid.
bool Recordset::seek(const Value& key)
{
    auto& s = state(m_s);
    if (s.indexField.isEmpty())
        throwJet(JetErrorMore::NoCurrentIndex);
    const TableDef* def = s.tableDef();
    const FieldDef* f = def ? Schema::field(*def, s.indexField) : nullptr;
    if (!f)
        throwJet(JetError::ItemNotFound, s.indexField);
    Connection& c = s.conn();
    // "=" on the index field, with the field's collation (Text compares as Jet does).
    const QString sql = QStringLiteral("SELECT rowid FROM %1 WHERE %2 = ? ORDER BY %2, rowid LIMIT 1")
                            .arg(quoteIdent(def->name), quoteIdent(f->name));
    sqlite3_stmt* st = c.native(sql);
    bindValue(st, 1, key, f->type == FieldType::Memo ? FieldType::Text : f->type);
    const int rc = sqlite3_step(st);
    // Copied out before the reset, after which the statement has no row to read from.
    const qint64 rowid = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
    sqlite3_reset(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        c.fail(rc, sql);
    // Reached once the lookup itself has worked: from here on, hit or miss, an edit in progress is
    // dropped.
    s.mode = RecordsetState::Mode::None;
    s.pending.clear();
    s.afterDelete = false;
    s.noMatch = rc != SQLITE_ROW;
    if (!s.loaded || s.partial) {
        // Read just the found row; the rest only when the caller moves on.
        s.rows.clear();
        s.rowids.clear();
        s.loaded = true;
        s.partial = true;
        if (!s.noMatch)
            s.refreshRow(0, rowid);
        s.pos = s.noMatch ? int(s.rows.size()) : 0;
        return !s.noMatch;
    }
    if (s.noMatch) {
        s.pos = int(s.rows.size());   // no current record, as in DAO
        return false;
    }
    // The whole set is already in memory, so the cursor just moves to the row with this rowid; the
    // row is not read again.
    const auto it = std::find(s.rowids.begin(), s.rowids.end(), rowid);
    s.pos = int(it - s.rowids.begin());
    return true;
}

bool Recordset::noMatch() const { return state(m_s).noMatch; }

// Needs no current record and does not move the cursor. Nothing is written before update().
void Recordset::addNew()
{
    auto& s = state(m_s);
    if (s.table.isEmpty())
        throwJet(JetError::ReadOnly);
    s.mode = RecordsetState::Mode::Add;
    s.pending.clear();
}

void Recordset::edit()
{
    auto& s = state(m_s);
    if (s.table.isEmpty())
        throwJet(JetError::ReadOnly);
    // The lone row of a seek will do here, so seek, edit and update on one record do not read the
    // whole table.
    s.ensureLoaded();
    if (!s.hasCurrent())
        throwJet(JetError::NoCurrentRecord);
    s.mode = RecordsetState::Mode::Edit;
    s.pending.clear();
}

void Recordset::setField(const QString& name, const Value& value)
{
    auto& s = state(m_s);
    if (s.mode == RecordsetState::Mode::None)
        throwJet(JetErrorMore::UpdateWithoutAddNew);
    const TableDef* def = s.tableDef();
    const FieldDef* f = def ? Schema::field(*def, name) : nullptr;
    if (!f)
        throwJet(JetError::ItemNotFound, name);
    if (f->autoIncrement && s.mode == RecordsetState::Mode::Edit)
        throwJet(JetError::ReadOnly, name);
    // Converting to the stored form and back makes field() show what the file will hold, not what
    // the caller passed in.
    const Value stored = coerceForField(*f, value);   // 3349 / 3421 at once, as Jet does
    Value shown = fromStorage(*f, stored);
    // Setting a field twice replaces the first value, so a column is named once in the statement
    // that update() builds.
    for (auto& [n, v] : s.pending)
        if (sameName(n, f->name)) {
            v = shown;
            return;
        }
    s.pending.emplace_back(f->name, shown);
}

void Recordset::update()
{
    auto& s = state(m_s);
    if (s.mode == RecordsetState::Mode::None)
        throwJet(JetErrorMore::UpdateWithoutAddNew);
    Connection& c = s.conn();
    if (c.readOnly)
        throwJet(JetError::ReadOnly);
    const TableDef* def = s.tableDef();
    if (!def)
        throwJet(JetErrorMore::TableNotFound, s.table);
    QStringList cols, marks;
    std::vector<Value> values;
    for (const auto& [n, v] : s.pending) {
        // setField() took these names from the table definition, and the lookup relies on that.
        // The values are in their shown form and are converted for storage again.
        const FieldDef* f = Schema::field(*def, n);
        cols << quoteIdent(f->name);
        marks << QStringLiteral("?");
        values.push_back(coerceForField(*f, v));
    }
    QString sql;
    qint64 rowid = 0;
    if (s.mode == RecordsetState::Mode::Add) {
        // SQLite does not accept empty column and value lists, so a record with no field set needs
        // DEFAULT VALUES.
        sql = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteIdent(def->name))
                             : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(quoteIdent(def->name), cols.join(u','), marks.join(u','));
    } else {
        if (!s.hasCurrent())
            throwJet(JetError::NoCurrentRecord);
        rowid = s.rowids[s.pos];
        // An edit that set nothing ends without touching the file; pending is empty already.
        if (cols.isEmpty()) {
            s.mode = RecordsetState::Mode::None;
            return;
        }
        QStringList sets;
        for (const auto& col : cols)
            sets << col + QStringLiteral(" = ?");
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(quoteIdent(def->name), sets.join(u','));
    }
    sqlite3_stmt* st = c.native(sql);
    for (int i = 0; i < int(values.size()); ++i)
        bindValue(st, i + 1, values[i], std::nullopt);
    // The rowid follows the values: with A and B set, they are parameters 1 and 2 and the rowid is
    // 3.
    if (s.mode == RecordsetState::Mode::Edit)
        sqlite3_bind_int64(st, int(values.size()) + 1, rowid);
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE)
        c.fail(rc, sql);
    if (s.mode == RecordsetState::Mode::Add) {
        // Must be read before another insert on this connection changes it. A set that is unread
        // or holds a lone seek row does not take the new row in; it will appear with the full
        // read.
        rowid = sqlite3_last_insert_rowid(c.db);
        // The new row joins the rows already read (at the end, as DAO shows added rows).
        if (s.loaded && !s.partial)
            s.refreshRow(int(s.rows.size()), rowid);
    } else {
        // Reading back shows the row as the file now holds it. It keeps its place in rows even if
        // the index field was changed.
        s.refreshRow(s.pos, rowid);
    }
    s.mode = RecordsetState::Mode::None;
    s.pending.clear();
}

void Recordset::cancelUpdate()
{
    auto& s = state(m_s);
    // setField() wrote to pending alone, so the row in memory needs no undoing.
    s.mode = RecordsetState::Mode::None;
    s.pending.clear();
}

void Recordset::deleteCurrent()
{
    auto& s = state(m_s);
    if (s.table.isEmpty())
        throwJet(JetError::ReadOnly);
    s.ensureFull();   // MoveNext after a delete needs the following row
    if (!s.hasCurrent())
        throwJet(JetError::NoCurrentRecord);
    Connection& c = s.conn();
    if (c.readOnly)
        throwJet(JetError::ReadOnly);
    const TableDef* def = s.tableDef();
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoteIdent(def->name));
    sqlite3_stmt* st = c.native(sql);
    sqlite3_bind_int64(st, 1, s.rowids[s.pos]);
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE)
        c.fail(rc, sql);
    // Erasing moves the later rows down by one, so pos now stands on the row after the deleted
    // one; afterDelete tells moveNext() not to step past it.
    s.rows.erase(s.rows.begin() + s.pos);
    s.rowids.erase(s.rowids.begin() + s.pos);
    s.afterDelete = true;
    s.mode = RecordsetState::Mode::None;
    s.pending.clear();
}

// Also gives up this set's share of the connection. Closing twice does no harm; other calls then
// throw through state().
void Recordset::close() { m_s.reset(); }

} // namespace vantrel::db
