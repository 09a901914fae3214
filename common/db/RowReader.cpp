/*
 * Reads a statement's result one row at a time straight from SQLite and keeps no rows. next() must
 * have returned true before a field can be read. The typed readers ask for the stored kind first:
 * a value stored in its field's own form is taken directly, others go through field() and Value.
 * readRow() does the same for a list of columns in one call. Text views may point into SQLite's
 * memory for the current row, so they must be used or copied before next() or close().
 */
#include "db/RowReader.h"

#include "db/Internal.h"

namespace vantrel::db {

namespace {

// A stored kind not yet asked for on the current row.
constexpr int kKindUnknown = -1;

// Throws unless `index` is a column of a current row of a prepared statement.
void requireColumn(bool prepared, int index, int columns, bool onRow)
{
    // The order settles the error: a closed reader first, then a wrong index, which is reported
    // even when there is no current row.
    if (!prepared)
        throwJet(JetError::ObjectsUnavailable);
    if (index < 0 || index >= columns)
        throwJet(JetError::ItemNotFound, QString::number(index));
    if (!onRow)
        throwJet(JetError::NoCurrentRecord);
}

} // namespace

RowReader::RowReader() = default;
RowReader::RowReader(RowReader&&) noexcept = default;
RowReader& RowReader::operator=(RowReader&&) noexcept = default;
RowReader::~RowReader() { close(); }

// Reads names and types but does not step, so there is no current row before next().
RowReader::RowReader(std::shared_ptr<Connection> c, std::shared_ptr<Prepared> p) : m_c(std::move(c)), m_p(std::move(p))
{
    sqlite3_stmt* st = m_p->stmt;
    // An editable query returns the rowid as column 0. It is hidden from callers: with rowid, A,
    // B, index 0 is A and is read from statement column 1.
    m_first = m_p->tr.editTable.isEmpty() ? 0 : 1;
    const int n = sqlite3_column_count(st);
    const auto& types = m_p->tr.columnTypes;
    for (int i = m_first; i < n; ++i) {
        m_names << QString::fromUtf8(sqlite3_column_name(st, i));
        const size_t k = size_t(i - m_first);
        // The type worked out for the query comes first; without one, the declared type of the
        // source column is used. SQLite gives no declared type for an expression.
        m_types.push_back(k < types.size() && types[k] ? types[k] : fieldTypeFromDecl(sqlite3_column_decltype(st, i)));
    }
}

bool RowReader::next()
{
    if (!m_p)
        throwJet(JetError::ObjectsUnavailable);
    // Stepping a statement that has been reset would run the query again from its first row, so
    // the end is remembered.
    if (m_done)
        return false;
    if (!m_c || !m_c->db)
        throwJet(JetError::ObjectsUnavailable);
    const int rc = sqlite3_step(m_p->stmt);
    if (rc == SQLITE_ROW) {
        m_onRow = true;
        // The kind belongs to the value, not the column: one row may hold a number where the next
        // holds Null. The answers of the previous row are therefore dropped.
        m_kinds.assign(m_types.size(), kKindUnknown);
        return true;
    }
    m_onRow = false;
    m_done = true;
    if (rc != SQLITE_DONE) {
        const QString sql = m_p->tr.sql;
        // Reset before the error is raised, so that a failed read lets go of the file as well.
        sqlite3_reset(m_p->stmt);
        m_c->fail(rc, sql);
    }
    // The statement is done: let go of the file's read lock now, not at close.
    sqlite3_reset(m_p->stmt);
    return false;
}

// Turns true when next() finds no further row, not on the last row: with two rows it is still
// false after the second next() and true after the third.
bool RowReader::atEnd() const { return m_done; }

QStringList RowReader::fieldNames() const { return m_names; }

// Gives -1 for an unknown name, and the first column when a name occurs twice.
int RowReader::column(const QString& name) const
{
    for (int i = 0; i < m_names.size(); ++i)
        if (sameName(m_names[i], name))
            return i;
    return -1;
}

Value RowReader::field(int index) const
{
    requireColumn(m_p != nullptr, index, int(m_names.size()), m_onRow);
    return readColumn(m_p->stmt, index + m_first, m_types[size_t(index)]);
}

Value RowReader::field(const QString& name) const
{
    const int i = column(name);
    if (i < 0)
        throwJet(JetError::ItemNotFound, name);
    return field(i);
}

// SQLite leaves the reported kind undefined once a value has been converted, so the first answer
// for a row is kept and used again.
int RowReader::storedKind(int index) const
{
    requireColumn(m_p != nullptr, index, int(m_names.size()), m_onRow);
    int& kind = m_kinds[size_t(index)];
    if (kind == kKindUnknown)
        kind = sqlite3_column_type(m_p->stmt, index + m_first);
    return kind;
}

bool RowReader::isNull(int index) const
{
    return storedKind(index) == SQLITE_NULL;
}

namespace {

// The conversions that need no Value: a stored value of the field's own type. They
// read the column's value object, which asks the statement once for all of it.
// (Such an object is not guarded against other threads; a reader is used by one.)
std::optional<std::int64_t> fastLong(sqlite3_value* v, int kind, std::optional<FieldType> t)
{
    if (kind == SQLITE_INTEGER && (t == FieldType::Long || t == FieldType::Integer || t == FieldType::Byte))
        return sqlite3_value_int64(v);
    return std::nullopt;
}

std::optional<double> fastDouble(sqlite3_value* v, int kind, std::optional<FieldType> t)
{
    if (kind == SQLITE_FLOAT && (t == FieldType::Double || t == FieldType::Single || t == FieldType::Date))
        return sqlite3_value_double(v);
    // Currency is stored as a raw integer and must pass through Currency to get its scale.
    if (kind == SQLITE_INTEGER && t == FieldType::Currency)
        return Currency::fromRaw(sqlite3_value_int64(v)).toDouble();
    return std::nullopt;
}

std::optional<Currency> fastCurrency(sqlite3_value* v, int kind, std::optional<FieldType> t)
{
    if (kind == SQLITE_INTEGER && t == FieldType::Currency)
        return Currency::fromRaw(sqlite3_value_int64(v));
    return std::nullopt;
}

std::optional<OleDate> fastDate(sqlite3_value* v, int kind, std::optional<FieldType> t)
{
    if (kind == SQLITE_FLOAT && t == FieldType::Date)
        return OleDate(sqlite3_value_double(v));
    return std::nullopt;
}

std::optional<QByteArrayView> fastUtf8(sqlite3_value* v, int kind, std::optional<FieldType> t)
{
    // A column of unknown type is accepted too if its value is stored as text. The view points
    // into SQLite's memory and copies nothing.
    if (kind == SQLITE_TEXT && (t == FieldType::Text || t == FieldType::Memo || !t))
        return QByteArrayView(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    return std::nullopt;
}

// A field's value: Null gives T(), `fast` takes a stored value of the field's own
// type, anything else goes through field() and Value's conversion.
template <typename T, typename Fast>
T convertedValue(const RowReader& reader, int index, sqlite3_value* v, int kind, std::optional<FieldType> type, Fast fast,
                 T (Value::*slow)(T) const)
{
    if (kind == SQLITE_NULL)
        return T();
    if (const std::optional<T> fastValue = fast(v, kind, type))
        return *fastValue;
    // A Double field whose value is stored as an integer comes this way, for instance, because
    // fastDouble takes just SQLITE_FLOAT for that type.
    return (reader.field(index).*slow)(T());
}

} // namespace

template <typename T, typename Fast>
T RowReader::converted(int index, Fast fast, T (Value::*slow)(T) const) const
{
    const int kind = storedKind(index);   // checks the index first
    return convertedValue<T>(*this, index, sqlite3_column_value(m_p->stmt, index + m_first), kind,
                             m_types[size_t(index)], fast, slow);
}

qint64 RowReader::toLong(int index) const { return converted<std::int64_t>(index, fastLong, &Value::toLong); }

double RowReader::toDouble(int index) const { return converted<double>(index, fastDouble, &Value::toDouble); }

Currency RowReader::toCurrency(int index) const { return converted<Currency>(index, fastCurrency, &Value::toCurrency); }

OleDate RowReader::toDate(int index) const { return converted<OleDate>(index, fastDate, &Value::toDate); }

QByteArrayView RowReader::utf8(int index) const
{
    const int kind = storedKind(index);
    if (kind == SQLITE_NULL)
        return {};
    if (const auto text = fastUtf8(sqlite3_column_value(m_p->stmt, index + m_first), kind, m_types[size_t(index)]))
        return *text;
    // There is one buffer for converted text, so the next call that converts overwrites it and an
    // earlier view must be copied first.
    m_scratch = field(index).toString().toUtf8();
    return m_scratch;
}

// The checks come before the first write, so a wrong request leaves the cells untouched.
void RowReader::readRow(std::span<const Wanted> wanted, std::span<Cell> cells) const
{
    if (!m_p)
        throwJet(JetError::ObjectsUnavailable);
    const int columns = int(m_names.size());
    // -1 is allowed and gives a Null cell, which fits what column() returns for an unknown name.
    // With 3 columns, -1 to 2 pass and 3 throws.
    for (const Wanted& w : wanted)
        if (w.index < -1 || w.index >= columns)
            throwJet(JetError::ItemNotFound, QString::number(w.index));
    if (cells.size() < wanted.size())
        throwJet(JetError::ItemNotFound, QString::number(wanted.size()));
    if (!m_onRow)
        throwJet(JetError::NoCurrentRecord);
    // One buffer per wanted entry, so several converted texts can be held side by side, unlike in
    // utf8(). They last until a later readRow() overwrites them.
    if (m_cellScratch.size() < wanted.size())
        m_cellScratch.resize(wanted.size());
    sqlite3_stmt* st = m_p->stmt;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        const Wanted& w = wanted[i];
        Cell& cell = cells[i];
        sqlite3_value* v = w.index < 0 ? nullptr : sqlite3_column_value(st, w.index + m_first);
        const int kind = v ? sqlite3_value_type(v) : SQLITE_NULL;
        cell.null = kind == SQLITE_NULL;
        // All three members are cleared, so a cell used again does not show the previous row's
        // data. A value that is not Null sets just the member that its kind of request uses.
        if (cell.null) {
            cell.real = 0;
            cell.integer = 0;
            cell.utf8 = {};
            continue;
        }
        const auto type = m_types[size_t(w.index)];
        switch (w.as) {
        case As::Date:
            cell.real = convertedValue<OleDate>(*this, w.index, v, kind, type, fastDate, &Value::toDate).serial();
            break;
        case As::Double:
            cell.real = convertedValue<double>(*this, w.index, v, kind, type, fastDouble, &Value::toDouble);
            break;
        case As::Long:
            cell.integer = convertedValue<std::int64_t>(*this, w.index, v, kind, type, fastLong, &Value::toLong);
            break;
        // Handed over as the raw integer, which avoids the rounding of a double.
        case As::Currency:
            cell.integer = convertedValue<Currency>(*this, w.index, v, kind, type, fastCurrency, &Value::toCurrency).raw();
            break;
        case As::Utf8:
            if (const auto text = fastUtf8(v, kind, type)) {
                cell.utf8 = *text;
            } else {
                m_cellScratch[i] = field(w.index).toString().toUtf8();
                cell.utf8 = m_cellScratch[i];
            }
            break;
        }
    }
}

void RowReader::close()
{
    // The statement is let go before the connection it belongs to. The names stay, so fieldNames()
    // still answers after closing, while next() throws.
    m_p.reset();   // finalizes the statement (its own, never a cached one)
    m_c.reset();
    m_onRow = false;
    m_done = true;
}

} // namespace vantrel::db
