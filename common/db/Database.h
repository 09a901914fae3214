#pragma once
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "db/DbError.h"
#include "db/Recordset.h"
#include "db/RowReader.h"
#include "db/TableDef.h"
#include "db/Value.h"

namespace vantrel::db {

class Recordset;
struct Connection;   // private state (one SQLCipher handle)

// Jet's locale string; kept as a file property so the files stay self-describing.
inline constexpr const char* kJetLocale = ";LANGID=0x0409;CP=1252;COUNTRY=0";

struct OpenOptions {
    bool exclusive = false;      // no other connection, in this or another process, may open it meanwhile
    bool readOnly = false;
    // The key was proven (by the authenticated unwrap of the user database): a file
    // that does not open with it is damaged (3343), never a wrong key (3031).
    bool keyProven = false;
    // How long a statement waits for another connection's lock before it fails (busy
    // timeout). A caller that retries on a timer of its own keeps this short.
    int busyTimeoutMs = 3000;
    // Page cache in KiB. A read that steps once through its rows in index order needs
    // few pages at a time; every page cached is memory touched afresh by each open.
    int cacheKiB = 16384;
    // The connection is used by one thread only: SQLite skips its lock around every call,
    // which otherwise costs a quarter of a long read's time.
    bool oneThread = false;
};

// Values bound to "?" placeholders in order, or to ":name" placeholders by name.
using Params = std::vector<Value>;
using NamedParams = std::vector<std::pair<QString, Value>>;

// Source of Date() and Now() inside SQL, so tests can fix "today".
using NowFunction = std::function<OleDate()>;

// A Jet-like database: one SQLCipher file with Jet's types, collation, dialect and error numbers.
// Every failure throws DbError with a Jet error number. Not copyable; move it.
class Database {
public:
    Database();
    ~Database();
    Database(Database&&) noexcept;
    Database& operator=(Database&&) noexcept;

    // Creates a new file (3204 when it exists, 3044 when the folder is missing).
    // An empty key makes an unencrypted file.
    static Database create(const QString& path, const QByteArray& key = {}, const QString& locale = kJetLocale);
    // 3024 file missing, 3044 folder missing, 3045 held exclusively elsewhere,
    // 3031 wrong key, 3343 damaged / not a database.
    static Database open(const QString& path, const OpenOptions& options = {}, const QByteArray& key = {});

    bool isOpen() const;
    void close();
    QString path() const;

    // Clock behind Date() and Now() (default: the system clock). Process-wide.
    static void setNowFunction(NowFunction now);

    // Table definitions.
    void createTable(const TableDef& def);
    bool tableExists(const QString& table) const;
    QStringList tableNames() const;                     // user tables, in creation order
    TableDef tableDef(const QString& table) const;      // 3265 when missing; fields in their order
    void appendField(const QString& table, const FieldDef& field);   // 3191 when it exists
    void deleteField(const QString& table, const QString& field);
    void renameField(const QString& table, const QString& from, const QString& to);
    // Changes a field's type keeping its values, in one transaction.
    void retypeField(const QString& table, const FieldDef& field);
    void createIndex(const QString& table, const IndexDef& index);
    void deleteIndex(const QString& table, const QString& index);
    void deleteTable(const QString& table);

    // User-defined database properties (VNVersion, NextProviderVote, ...).
    void createProperty(const QString& name, PropertyType type, const Value& value);
    bool hasProperty(const QString& name) const;
    Value property(const QString& name) const;          // 3270 when missing
    void setProperty(const QString& name, const Value& value);   // 3270 when missing

    // Result types. A column that is a field keeps the field's type (Currency, OleDate, bool for
    // Boolean, qint64 for Byte/Integer/Long, double, QString). Sum/Max/Min/Avg/First/Last of a bare
    // field, and Nz(that or the field, literal), are typed as the field (Avg of a non-Currency
    // field: double); Date(), Now(), DateSerial() and CDate() as OleDate. Any other expression
    // comes back as its SQLite value: qint64, double or QString, Currency fields inside it counted
    // in units (e.g. "Gebühren * 2" is a double of currency units).
    // Writes (SET, INSERT VALUES/SELECT, recordset fields, parameters compared with or assigned to
    // a field) are converted to the field's type: Currency rounded half-even to 4 decimals, whole
    // numbers rounded half-even and range-checked (3349), True = -1.

    // Jet-dialect statements (UPDATE, DELETE, INSERT, DDL-free). Returns rows affected.
    int execute(const QString& jetSql, const Params& params = {});
    int execute(const QString& jetSql, const NamedParams& params);
    // Braced lists of values ({a, b}) bind positionally; also avoids the ambiguity of a one-value list.
    int execute(const QString& jetSql, std::initializer_list<Value> params) { return execute(jetSql, Params(params)); }
    // Jet-dialect query, or a table name for a table-type recordset (Index / Seek).
    Recordset openRecordset(const QString& sqlOrTable, const Params& params = {});
    Recordset openRecordset(const QString& jetSql, const NamedParams& params);
    Recordset openRecordset(const QString& jetSql, std::initializer_list<Value> params);
    Recordset openTable(const QString& table);
    // Jet-dialect query read forward, row by row, without a snapshot (large lists).
    RowReader readRows(const QString& jetSql, const Params& params = {});
    // First column of the first row, Null when no row.
    Value scalar(const QString& jetSql, const Params& params = {});
    Value scalar(const QString& jetSql, const NamedParams& params);
    Value scalar(const QString& jetSql, std::initializer_list<Value> params) { return scalar(jetSql, Params(params)); }

    void beginTrans();
    void commitTrans();
    void rollback();
    bool inTransaction() const;

    // The SQL that a Jet-dialect statement becomes (for tests and error texts).
    static QString translate(const QString& jetSql);

    // Copies source into a new file `target` with the same key (3204 if target exists), verified.
    static void compact(const QString& source, const QString& target, const QByteArray& key = {});
    // A consistent copy of `source` into a new file `target` (3204 if it exists) with the same
    // key, verified, while other connections may read and write the source.
    static void backup(const QString& source, const QString& target, const QByteArray& key = {});
    // Compacts a closed file in place: copy into a temporary file beside it, verify,
    // then atomically rename over the original. The original is untouched on any error.
    static void compactInPlace(const QString& path, const QByteArray& key = {});
    // Changes the key of a closed file in place (empty key: decrypt).
    static void rekey(const QString& path, const QByteArray& oldKey, const QByteArray& newKey);

    // Raw handle for the benchmark and the layer's own tests.
    void* nativeHandle() const;

private:
    friend class Recordset;
    explicit Database(std::shared_ptr<Connection> c);
    // `asPassphrase`: a raw key given the old way, as a passphrase (files keyed before raw keys).
    static Database openWith(const QString& path, const OpenOptions& options, const QByteArray& key, bool asPassphrase);
    std::shared_ptr<Connection> m_c;
};

} // namespace vantrel::db
