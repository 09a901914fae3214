#pragma once
#include <memory>
#include <optional>
#include <span>
#include <vector>
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include "db/TableDef.h"
#include "db/Value.h"

namespace vantrel::db {

struct Connection;
struct Prepared;

// The rows of a query read front to back straight from the statement, one at a
// time: nothing is copied ahead, so a large result costs only the fields asked
// for. Read-only and forward-only; for positioning or editing use a Recordset.
// The database may store rows meanwhile (shared opens); the reader sees the
// file as it was at its first step.
class RowReader {
public:
    RowReader();
    ~RowReader();
    RowReader(RowReader&&) noexcept;
    RowReader& operator=(RowReader&&) noexcept;

    // Steps to the next row (the first on the first call); false after the last.
    bool next();
    bool atEnd() const;
    QStringList fieldNames() const;
    // Position of a field by name (any case), -1 when the result has none.
    int column(const QString& name) const;
    // The current row's field; 3021 before the first or after the last row, 3265 for a bad index.
    Value field(int index) const;
    Value field(const QString& name) const;

    // The current row's field converted as field(index).toLong() etc. would, without
    // making a Value where the stored value already has the field's type: a large read
    // pays only for stepping. Same checks as field().
    bool isNull(int index) const;
    qint64 toLong(int index) const;
    double toDouble(int index) const;
    Currency toCurrency(int index) const;
    OleDate toDate(int index) const;
    // A text field's UTF-8 bytes, empty for Null; valid until the next step.
    QByteArrayView utf8(int index) const;

    // Many fields of the current row in one call, each converted as the typed read
    // named by `as` would convert it: a long read pays the checks once per row, not
    // once per field.
    enum class As : quint8 { Date, Double, Long, Currency, Utf8 };
    struct Wanted {
        int index;   // -1: a field the result lacks, read as Null
        As as;
    };
    struct Cell {
        bool null = true;
        double real = 0;      // Date (its serial) and Double
        qint64 integer = 0;   // Long, and Currency as its raw value
        QByteArrayView utf8;  // Utf8; valid until the next step
    };
    // cells[i] takes wanted[i]; throws as the typed reads do.
    void readRow(std::span<const Wanted> wanted, std::span<Cell> cells) const;
    // Ends the statement; the file is no longer held for this read.
    void close();

private:
    friend class Database;
    RowReader(std::shared_ptr<Connection> c, std::shared_ptr<Prepared> p);
    // sqlite3_column_type of a checked field, or -1 when field() must convert it.
    int storedKind(int index) const;
    // Null gives T(); `fast` takes a stored value of the field's own type; anything else goes through field().
    template <typename T, typename Fast>
    T converted(int index, Fast fast, T (Value::*slow)(T) const) const;
    std::shared_ptr<Connection> m_c;
    std::shared_ptr<Prepared> m_p;
    QStringList m_names;
    std::vector<std::optional<FieldType>> m_types;   // per field, resolved once
    mutable QByteArray m_scratch;                    // utf8() of a value stored as no text
    mutable std::vector<QByteArray> m_cellScratch;   // readRow()'s, one per cell
    // The current row's stored kinds, looked up once per field: a read asks a field
    // whether it is Null and then for its value, and each question costs a call into
    // the engine.
    mutable std::vector<int> m_kinds;
    int m_first = 0;          // 1 when the statement leads with a rowid
    bool m_onRow = false;
    bool m_done = false;
};

} // namespace vantrel::db
