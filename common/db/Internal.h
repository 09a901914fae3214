#pragma once
// Private parts of the database layer shared by its source files.
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>
#include <QCollator>
#include <QHash>
#include <QString>

#include "db/DbError.h"
#include "db/TableDef.h"
#include "db/Value.h"

namespace vantrel::db {

// Error numbers beyond the public list, used where Jet uses them.
namespace JetErrorMore {
constexpr int TableExists = 3010;
constexpr int PrimaryKeyNull = 3058;
constexpr int TooFewParameters = 3061;
constexpr int TableNotFound = 3078;
constexpr int IndexExists = 3284;
constexpr int FieldRequired = 3314;
constexpr int TypeConversion = 3421;
constexpr int Generic = 3000;
constexpr int NoCurrentIndex = 3019;
constexpr int UpdateWithoutAddNew = 3020;
constexpr int NoTransaction = 3034;
constexpr int ObjectExists = 3367;
constexpr int Locked = 3218;
constexpr int DiskFull = 3026;
constexpr int DiskError = 3043;
}

// A raw handle on the file with the layer's functions, collation and key; nullptr when it
// cannot be opened (*rcOut says why). Nothing is read yet.
// `asPassphrase` opens a file keyed the old way (the hex digits as a passphrase).
sqlite3* openHandle(const QString& path, int flags, const QByteArray& key, int* rcOut, bool asPassphrase = false);

// German description for a Jet error number; `detail` fills the '|' placeholder.
QString jetErrorText(int number, const QString& detail = {});
[[noreturn]] void throwJet(int number, const QString& detail = {});

// Case-insensitive comparison of names (fields, tables, properties), for all of Unicode.
inline bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
QString quoteIdent(const QString& name);

OleDate currentNow();

// The JET collation and the Jet functions registered on every connection.
void registerJetFunctions(sqlite3* db);

// Jet general sort order: case-insensitive for all of Unicode, umlauts beside their base letter.
int jetCompare(const QString& a, const QString& b);
int jetCompareUtf8(const char* a, int na, const char* b, int nb);
// Jet's Like: * ? # [abc] [!a-z], case-insensitive.
bool jetLike(const QString& value, const QString& pattern);

// Schema as the layer keeps it in the hidden metadata tables.
struct Schema {
    std::vector<TableDef> tables;   // creation order
    const TableDef* find(const QString& table) const;
    TableDef* find(const QString& table);
    static const FieldDef* field(const TableDef& t, const QString& name);
};

// A Jet statement turned into SQLite SQL plus what the layer needs to bind and type it.
struct Translation {
    QString sql;
    bool isSelect = false;
    // Result type per output column (after an optional rowid column); nullopt = from the value or decltype.
    std::vector<std::optional<FieldType>> columnTypes;
    // Target type of a positional parameter ("?" number i-1) or a named one.
    std::map<int, FieldType> positionalHints;
    std::vector<std::optional<FieldType>> positionalTypes;   // the same, by position (hot path)
    std::map<QString, FieldType> namedHints;
    QString editTable;        // single-table SELECT: rows can be edited; first column is the rowid
};

// Translates Jet SQL. With a schema: names resolved to their stored spelling, Currency scaled,
// writes converted to the target field's type and parameters typed.
Translation translateJetSql(const QString& jetSql, const Schema* schema);

QString sqlTypeName(FieldType t);
std::optional<FieldType> fieldTypeFromDecl(const char* decl);

struct Prepared {
    sqlite3_stmt* stmt = nullptr;
    Translation tr;
    ~Prepared() { if (stmt) sqlite3_finalize(stmt); }
};

struct Connection {
    sqlite3* db = nullptr;
    QString path;
    bool readOnly = false;
    bool exclusive = false;
    int lockFd = -1;
    int transDepth = 0;
    Schema schema;
    bool schemaLoaded = false;
    int schemaCookie = -1;   // PRAGMA schema_version the cached schema belongs to
    QHash<QString, std::shared_ptr<Prepared>> cache;        // Jet SQL text -> prepared
    QHash<QString, std::shared_ptr<Prepared>> nativeCache;  // layer's own SQL
    std::shared_ptr<Prepared> last;                         // the statement used last
    QString lastSql;

    ~Connection();
    void closeHandle();

    const Schema& currentSchema();
    void reloadSchema();
    // Another connection may have changed the schema: re-read it (outside transactions only).
    void checkSchema();
    void clearCache();

    // Layer SQL, cached prepared statement, reset before return.
    sqlite3_stmt* native(const QString& sql);
    void exec(const QString& sql);                 // one-off, uncached
    [[noreturn]] void fail(int rc, const QString& sql = {});
    std::shared_ptr<Prepared> prepareJet(const QString& jetSql);
    std::shared_ptr<Prepared> prepareJetCached(const QString& jetSql);
    // A fresh statement that no cache shares (a forward reader holds it).
    std::shared_ptr<Prepared> prepareJetOwn(const QString& jetSql);
};

// Binding and reading values with Jet's storage rules.
void bindValue(sqlite3_stmt* st, int index, const Value& v, std::optional<FieldType> hint);
Value readColumn(sqlite3_stmt* st, int col, std::optional<FieldType> type);
Value coerceForField(const FieldDef& f, const Value& v);   // throws 3349/3421
Value fromStorage(const FieldDef& f, const Value& stored);  // storage form -> typed value

// Maps an SQLite failure (with its message) to a Jet error number.
int jetNumberFor(sqlite3* db, int rc, QString* detail);

} // namespace vantrel::db
