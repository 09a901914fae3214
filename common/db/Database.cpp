/*
 * Runs Jet-style SQL and Jet table definitions on a SQLCipher file. SQLite cannot express Jet's
 * field types and rules, so the definitions are kept in hidden __jet_ tables and enforced through
 * named CHECK constraints; reloadSchema reads them back into the cached schema that the SQL
 * translation uses. Statements go from Database through prepareJet, which translates and caches
 * them, to bindParams and sqlite3_step. Changes of structure run through schemaChange, which wraps
 * them in a transaction and then refreshes the caches. Compaction, backup and re-keying share
 * exportHandle, which writes a new file and verifies it before it is put to use.
 */
#include "db/Database.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

#include <cctype>
#include <functional>

#include "db/Internal.h"
#include "db/Recordset.h"
#include "db/TestHooks.h"

namespace vantrel::db {

// ---------------------------------------------------------------- clock and hooks

namespace {
// Guards g_now, which one thread may replace while another asks for the time.
std::mutex g_nowMutex;
NowFunction g_now;
std::function<void(const QString&)> g_compactHook;

// One row per table, field, index and property. The ord columns keep the order of definition,
// which the rows alone would not guarantee. Names carry the JET collation, so a handle has to know
// that collation before these tables can be searched by name.
constexpr const char* kMetaDdl[] = {
    "CREATE TABLE __jet_info(key TEXT PRIMARY KEY, value)",
    "CREATE TABLE __jet_tables(name TEXT PRIMARY KEY COLLATE JET, ord INTEGER)",
    "CREATE TABLE __jet_fields(tbl TEXT COLLATE JET, ord INTEGER, name TEXT COLLATE JET, type INTEGER, size INTEGER,"
    " auto INTEGER, azl INTEGER, req INTEGER, dflt, PRIMARY KEY(tbl, ord))",
    "CREATE TABLE __jet_indexes(tbl TEXT COLLATE JET, ord INTEGER, name TEXT COLLATE JET, field TEXT COLLATE JET,"
    " prim INTEGER, uniq INTEGER, sqlname TEXT, PRIMARY KEY(tbl, ord))",
    "CREATE TABLE __jet_properties(name TEXT PRIMARY KEY COLLATE JET, type INTEGER, value)",
};
} // namespace

// The replacement clock is called with the mutex held, so it must not call currentNow or
// setNowFunction itself: std::mutex is not recursive and the thread would block on itself.
OleDate currentNow()
{
    std::lock_guard lock(g_nowMutex);
    if (g_now)
        return g_now();
    return OleDate::fromDateTime(QDateTime::currentDateTime());
}

// An empty function brings the system clock back, because currentNow tests g_now before calling
// it.
void Database::setNowFunction(NowFunction now)
{
    std::lock_guard lock(g_nowMutex);
    g_now = std::move(now);
}

// The hook is called with the stages "attached", "exported", "copied", "verified" and, when a file
// is being replaced, "rename". An exception thrown from it takes the same cleanup path as a real
// failure at that point.
void setCompactionHookForTest(std::function<void(const QString& stage)> hook) { g_compactHook = std::move(hook); }

// ---------------------------------------------------------------- connection

Connection::~Connection() { closeHandle(); }

// The order matters: cached statements are let go before the handle, and the file lock goes last,
// so another program cannot get an exclusive open while this handle is still in use.
// sqlite3_close_v2 also accepts a handle that still has statements, which a recordset may be
// holding. A second call finds nothing left to do.
void Connection::closeHandle()
{
    last.reset();
    cache.clear();
    nativeCache.clear();
    if (db) {
        sqlite3_close_v2(db);
        db = nullptr;
    }
    if (lockFd >= 0) {
        ::close(lockFd);
        lockFd = -1;
    }
}

// Drops both statement caches but leaves the schema alone; callers that also need the schema read
// again call reloadSchema or clear schemaLoaded.
void Connection::clearCache()
{
    last.reset();
    lastSql.clear();
    cache.clear();
    nativeCache.clear();
}

// Turns the handle's last SQLite error into a Jet error and throws it. For a malformed query the
// message shows the SQL text, if the caller gave one, in place of SQLite's own wording.
void Connection::fail(int rc, const QString& sql)
{
    QString detail;
    const int n = jetNumberFor(db, rc, &detail);
    if (n == JetError::MalformedQuery)
        detail = sql.isEmpty() ? detail : sql;
    throwJet(n, detail);
}

void Connection::exec(const QString& sql)
{
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    // The text can be freed before the check, because fail reads the error from the handle itself.
    sqlite3_free(err);
    if (rc != SQLITE_OK)
        fail(rc, sql);
}

// For the layer's own SQLite statements, which need no translation. The cache keeps ownership, so
// the pointer must not be used after clearCache, and two callers with the same text share one
// cursor. Old bindings are cleared here, so a parameter that is not bound again is Null.
sqlite3_stmt* Connection::native(const QString& sql)
{
    auto it = nativeCache.find(sql);
    if (it != nativeCache.end()) {
        sqlite3_reset(it.value()->stmt);
        sqlite3_clear_bindings(it.value()->stmt);
        return it.value()->stmt;
    }
    auto p = std::make_shared<Prepared>();
    const QByteArray u = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db, u.constData(), u.size(), &p->stmt, nullptr);
    if (rc != SQLITE_OK)
        fail(rc, sql);
    nativeCache.insert(sql, p);
    return p->stmt;
}

// SQLite raises this number whenever a connection changes the file's structure, which makes it a
// cheap test for changes made elsewhere. A failed read gives -1, which differs from a cookie read
// properly and so leads to a reload.
static int schemaVersion(Connection& c)
{
    sqlite3_stmt* st = c.native(QStringLiteral("PRAGMA schema_version"));
    const int v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    sqlite3_reset(st);
    return v;
}

// Notices tables changed by another connection and throws away statements translated for the old
// structure. Inside a transaction nothing is checked, so the cached statements stay as they are
// until it ends.
void Connection::checkSchema()
{
    if (transDepth > 0 || !schemaLoaded)
        return;
    if (schemaVersion(*this) != schemaCookie) {
        clearCache();
        reloadSchema();
    }
}

std::shared_ptr<Prepared> Connection::prepareJet(const QString& jetSql)
{
    // Comes before the shortcut below, because it may clear the caches and with them the statement
    // in last.
    checkSchema();
    // Loops run one statement many times: skip hashing its text.
    if (last && lastSql.size() == jetSql.size() && (lastSql.constData() == jetSql.constData() || lastSql == jetSql)) {
        // Only rewinds the statement; its bindings are the business of the caller.
        sqlite3_reset(last->stmt);
        return last;
    }
    auto found = prepareJetCached(jetSql);
    last = found;
    lastSql = jetSql;
    return found;
}

std::shared_ptr<Prepared> Connection::prepareJetCached(const QString& jetSql)
{
    auto it = cache.find(jetSql);
    if (it != cache.end()) {
        sqlite3_reset(it.value()->stmt);   // every user clears its bindings when done
        return it.value();
    }
    auto p = prepareJetOwn(jetSql);
    // Emptied at once rather than entry by entry: at 256 entries one more is added, and the insert
    // after that finds 257, clears the map and leaves 1. Statements still in use survive through
    // their shared_ptr.
    if (cache.size() > 256)
        cache.clear();
    cache.insert(jetSql, p);
    return p;
}

// Always makes a new statement, outside the cache. Translation needs the current schema, so
// callers that skip prepareJet have to call checkSchema themselves, as readRows does.
std::shared_ptr<Prepared> Connection::prepareJetOwn(const QString& jetSql)
{
    auto p = std::make_shared<Prepared>();
    p->tr = translateJetSql(jetSql, &currentSchema());
    const QByteArray u = p->tr.sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db, u.constData(), u.size(), &p->stmt, nullptr);
    if (rc != SQLITE_OK) {
        QString detail;
        int n = jetNumberFor(db, rc, &detail);
        // Only the name after the colon is kept: a detail such as "no such table: Preise" becomes
        // "Preise".
        if (n == JetErrorMore::TableNotFound || n == JetErrorMore::TooFewParameters)
            detail = detail.section(u':', 1).trimmed();
        else if (n == JetError::MalformedQuery || n == JetErrorMore::Generic) {
            // Errors without a closer match count as a malformed query, and the message shows the
            // Jet text the caller wrote, not its SQLite translation.
            n = JetError::MalformedQuery;
            detail = jetSql;
        }
        throwJet(n, detail);
    }
    return p;
}

// Loads the schema on first use and again after a rollback or a failed schema change has cleared
// schemaLoaded. The reference shows the new content after a reload, so code that changes tables
// works on a copy from tableDef.
const Schema& Connection::currentSchema()
{
    if (!schemaLoaded)
        reloadSchema();
    return schema;
}

void Connection::reloadSchema()
{
    // Built in a local object and moved into place at the end, so an error halfway leaves the
    // schema in use untouched.
    Schema s;
    sqlite3_stmt* st = native(QStringLiteral("SELECT name FROM __jet_tables ORDER BY ord"));
    while (sqlite3_step(st) == SQLITE_ROW) {
        TableDef t;
        t.name = readColumn(st, 0, FieldType::Text).toString();
        s.tables.push_back(t);
    }
    sqlite3_reset(st);
    st = native(QStringLiteral("SELECT tbl, name, type, size, auto, azl, req, dflt FROM __jet_fields ORDER BY tbl, ord"));
    while (sqlite3_step(st) == SQLITE_ROW) {
        // The table list is complete by now, so the pointer into its vector stays valid while
        // fields are added. Rows that name an unknown table are skipped.
        TableDef* t = s.find(readColumn(st, 0, FieldType::Text).toString());
        if (!t)
            continue;
        FieldDef f;
        f.name = readColumn(st, 1, FieldType::Text).toString();
        f.type = static_cast<FieldType>(sqlite3_column_int(st, 2));
        f.size = sqlite3_column_int(st, 3);
        f.autoIncrement = sqlite3_column_int(st, 4) != 0;
        f.allowZeroLength = sqlite3_column_int(st, 5) != 0;
        f.required = sqlite3_column_int(st, 6) != 0;
        // Read according to the field's type, which is why type has to be set further up.
        f.defaultValue = readColumn(st, 7, f.type);
        t->fields.push_back(f);
    }
    sqlite3_reset(st);
    st = native(QStringLiteral("SELECT tbl, name, field, prim, uniq FROM __jet_indexes ORDER BY tbl, ord"));
    while (sqlite3_step(st) == SQLITE_ROW) {
        TableDef* t = s.find(readColumn(st, 0, FieldType::Text).toString());
        if (!t)
            continue;
        IndexDef i;
        i.name = readColumn(st, 1, FieldType::Text).toString();
        i.field = readColumn(st, 2, FieldType::Text).toString();
        i.primary = sqlite3_column_int(st, 3) != 0;
        i.unique = sqlite3_column_int(st, 4) != 0;
        t->indexes.push_back(i);
    }
    sqlite3_reset(st);
    schema = std::move(s);
    schemaLoaded = true;
    // Taken after the reading, so that checkSchema compares later values with the structure just
    // loaded.
    schemaCookie = schemaVersion(*this);
}

// ---------------------------------------------------------------- DDL helpers

namespace {

// The Jet error number and the field travel in the constraint's name, which SQLite repeats in its
// message when a check fails. A check on field Preis with number n is called "jetn:Preis".
QString constraintName(int number, const QString& field)
{
    return QStringLiteral("CONSTRAINT ") + quoteIdent(QStringLiteral("jet%1:%2").arg(number).arg(field));
}

// Writes a value into DDL, where parameters cannot be bound. Quotes are doubled, so O'Neil becomes
// 'O''Neil'.
QString sqlLiteral(const Value& v)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    if (const auto* i = std::get_if<std::int64_t>(&v.storage()))
        return QString::number(*i);
    // Seventeen significant digits are enough to get exactly the same double back when the text is
    // read.
    if (const auto* d = std::get_if<double>(&v.storage()))
        return QString::number(*d, 'g', 17);
    QString s = v.toString();
    s.replace(u'\'', QStringLiteral("''"));
    return u'\'' + s + u'\'';
}

bool isPrimaryField(const TableDef& t, const QString& field)
{
    for (const auto& i : t.indexes)
        if (i.primary && sameName(i.field, field))
            return true;
    return false;
}

// Builds one column with all its Jet rules as CHECK constraints. SQLite lets a check pass when its
// result is Null, so the range and type checks below accept empty fields, and Null is refused only
// by the separate checks at the end.
QString columnDef(const TableDef& t, const FieldDef& f)
{
    const QString q = quoteIdent(f.name);
    QString s = q + u' ' + sqlTypeName(f.type);
    // In SQLite such a column is another name for the rowid. appendField and rebuildTable rely on
    // this when they fill a counter from the rowid and the other way round.
    if (f.autoIncrement)
        s += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
    if (f.type == FieldType::Text || f.type == FieldType::Memo)
        s += QStringLiteral(" COLLATE JET");
    // The default is first brought into the field's storage form, since SQLite would put the
    // literal into new rows as it stands.
    if (!f.defaultValue.isNull())
        s += QStringLiteral(" DEFAULT ") + sqlLiteral(coerceForField(f, f.defaultValue));
    auto check = [&](int n, const QString& expr) { s += u' ' + constraintName(n, f.name) + QStringLiteral(" CHECK(") + expr + u')'; };
    // Type guards use plain arithmetic: typeof() would double the cost of an insert.
    // A text in a number column fails them (text compares unequal to any number).
    auto wholeNumber = [&] { check(JetErrorMore::TypeConversion, QStringLiteral("%1 = CAST(%1 AS INTEGER)").arg(q)); };
    // Differs from wholeNumber in letting fractions through: 2.5 + 0 equals 2.5, but 2.5 cast to
    // an integer is 2, so the same value fails in a Long field.
    auto number = [&] { check(JetErrorMore::TypeConversion, QStringLiteral("%1 + 0 = %1").arg(q)); };
    switch (f.type) {
    case FieldType::Text:
        // Counting characters is slow; the byte count (free for a blob) settles most rows first.
        check(JetError::FieldTooSmall, QStringLiteral("length(CAST(%1 AS BLOB)) <= %2 OR length(%1) <= %2").arg(q).arg(f.size));
        // Text needs the zero-length rule of Memo as well as its own length check. For a size of
        // 50, a text of 60 bytes but 45 characters fails the first half of that check and passes
        // by the second.
        [[fallthrough]];
    case FieldType::Memo:
        // Compared byte by byte, so that the column's JET collation has no say in what counts as
        // an empty text.
        if (!f.allowZeroLength)
            check(JetError::ZeroLengthNotAllowed, QStringLiteral("%1 <> '' COLLATE BINARY").arg(q));
        break;
    case FieldType::Byte:
        wholeNumber();
        check(JetError::NumericOverflow, QStringLiteral("%1 BETWEEN 0 AND 255").arg(q));
        break;
    case FieldType::Integer:
        wholeNumber();
        check(JetError::NumericOverflow, QStringLiteral("%1 BETWEEN -32768 AND 32767").arg(q));
        break;
    case FieldType::Long:
        // A counter needs no such guard, because SQLite itself takes nothing but integers in a
        // rowid column.
        if (!f.autoIncrement)
            wholeNumber();
        check(JetError::NumericOverflow, QStringLiteral("%1 BETWEEN -2147483648 AND 2147483647").arg(q));
        break;
    // Amounts are stored as whole ten-thousandths, so 12.34 is held as 123400 and a fraction in
    // the column would be wrong.
    case FieldType::Currency: wholeNumber(); break;
    case FieldType::Single:
        number();
        // The bound is the largest finite single; SQLite stores the value as a double, which would
        // take far larger ones.
        check(JetError::NumericOverflow, QStringLiteral("abs(%1) <= 3.402823466e38").arg(q));
        break;
    case FieldType::Double:
    case FieldType::Date: number(); break;
    // True is stored as -1 and False as 0, so a 1 written directly is refused.
    case FieldType::Boolean: check(JetErrorMore::TypeConversion, QStringLiteral("%1 IN (-1, 0)").arg(q)); break;
    case FieldType::Binary: break;
    }
    if (f.required)
        check(JetErrorMore::FieldRequired, q + QStringLiteral(" IS NOT NULL"));
    // The key itself is a unique index, and SQLite allows several Nulls in one, so the not-Null
    // half of a primary key has to be a check.
    if (isPrimaryField(t, f.name))
        check(JetErrorMore::PrimaryKeyNull, q + QStringLiteral(" IS NOT NULL"));
    return s;
}

// The name in SQL is passed separately, because rebuildTable creates the new layout under a
// temporary name first.
QString createTableSql(const TableDef& t, const QString& sqlName)
{
    QStringList cols;
    for (const auto& f : t.fields)
        cols << columnDef(t, f);
    // SQLite refuses a table without columns. The placeholder is not written to __jet_fields, so
    // the schema shows no field, and the next rebuild leaves it out.
    if (cols.isEmpty())
        cols << QStringLiteral("\"__jet_empty\" INTEGER");
    return QStringLiteral("CREATE TABLE ") + quoteIdent(sqlName) + QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + u')';
}

// Index names are unique per table in Jet but per database in SQLite, hence the table's name in
// front: index Datum on table Budgets becomes "Budgets__Datum".
QString indexSqlName(const QString& table, const QString& index) { return table + QStringLiteral("__") + index; }

QString createIndexSql(const TableDef& t, const IndexDef& i)
{
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(i.unique || i.primary ? QStringLiteral("UNIQUE ") : QString(), quoteIdent(indexSqlName(t.name, i.name)),
             quoteIdent(t.name), quoteIdent(i.field));
}

// Finds faults in a definition before any SQL runs: blank or repeated field names, more than one
// counter, indexes on unknown fields and repeated index names. Each pair is compared once, as b
// starts behind a.
void validateTable(const TableDef& t)
{
    for (std::size_t a = 0; a < t.fields.size(); ++a) {
        if (t.fields[a].name.trimmed().isEmpty())
            throwJet(JetError::ItemNotFound);
        for (std::size_t b = a + 1; b < t.fields.size(); ++b)
            if (sameName(t.fields[a].name, t.fields[b].name))
                throwJet(JetError::FieldExists, t.fields[b].name);
    }
    int counters = 0;
    for (const auto& f : t.fields)
        if (f.autoIncrement)
            ++counters;
    // A counter is the table's PRIMARY KEY in SQLite, and a table can have just one.
    if (counters > 1)
        throwJet(JetErrorMore::TypeConversion);
    for (std::size_t a = 0; a < t.indexes.size(); ++a) {
        if (!Schema::field(t, t.indexes[a].field))
            throwJet(JetError::ItemNotFound);
        for (std::size_t b = a + 1; b < t.indexes.size(); ++b)
            if (sameName(t.indexes[a].name, t.indexes[b].name))
                throwJet(JetErrorMore::IndexExists);
    }
}

} // namespace

// Runs schema work in one transaction (a savepoint inside the caller's), then refreshes the cached schema.
static void schemaChange(Connection& c, const std::function<void()>& work)
{
    // work runs between begin and commit and must throw to signal failure; anything it did to the
    // file is then undone, metadata included. It has to go through the metadata tables as well,
    // because the reload at the end knows a table only from them.
    if (c.readOnly)
        throwJet(JetError::ReadOnly);
    const bool outer = c.transDepth == 0;
    // IMMEDIATE takes the write lock at the start, so a file busy elsewhere fails before any work
    // is done. With a transaction already open SQLite would refuse a second BEGIN, so a savepoint
    // stands in for it.
    c.exec(outer ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT jet_schema"));
    try {
        work();
        c.exec(outer ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE jet_schema"));
    } catch (...) {
        // The cached statements go first, so that none of them is in the way of the rollback.
        // ROLLBACK TO leaves the savepoint in place, which is why a RELEASE follows it.
        c.clearCache();
        sqlite3_exec(c.db, outer ? "ROLLBACK" : "ROLLBACK TO jet_schema; RELEASE jet_schema", nullptr, nullptr, nullptr);
        // The schema is read again at the next use instead of here, where a second error would
        // hide the first.
        c.schemaLoaded = false;
        throw;
    }
    // Statements prepared for the old layout are dropped before the new schema is loaded.
    c.clearCache();
    c.reloadSchema();
}

// Replaces the field and index rows of one table with those of t, numbered afresh from 0. Meant to
// run inside schemaChange, since between the deletes and the last insert the description is
// incomplete.
static void writeMetadata(Connection& c, const TableDef& t)
{
    auto run = [&](const QString& sql, const std::vector<Value>& vals) {
        sqlite3_stmt* st = c.native(sql);
        for (std::size_t i = 0; i < vals.size(); ++i)
            bindValue(st, int(i) + 1, vals[i], std::nullopt);
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc != SQLITE_DONE)
            c.fail(rc, sql);
    };
    run(QStringLiteral("DELETE FROM __jet_fields WHERE tbl = ?"), {t.name});
    run(QStringLiteral("DELETE FROM __jet_indexes WHERE tbl = ?"), {t.name});
    int ord = 0;
    for (const auto& f : t.fields)
        run(QStringLiteral("INSERT INTO __jet_fields(tbl, ord, name, type, size, auto, azl, req, dflt) VALUES (?,?,?,?,?,?,?,?,?)"),
            {t.name, ord++, f.name, int(f.type), f.size, f.autoIncrement ? 1 : 0, f.allowZeroLength ? 1 : 0,
             f.required ? 1 : 0, f.defaultValue.isNull() ? Value() : coerceForField(f, f.defaultValue)});
    // Fields and indexes are numbered separately, each from 0.
    ord = 0;
    for (const auto& i : t.indexes)
        run(QStringLiteral("INSERT INTO __jet_indexes(tbl, ord, name, field, prim, uniq, sqlname) VALUES (?,?,?,?,?,?,?)"),
            {t.name, ord++, i.name, i.field, i.primary ? 1 : 0, (i.unique || i.primary) ? 1 : 0, indexSqlName(t.name, i.name)});
}

// SQL expression that turns the old column into the new field's storage.
static QString convertExpr(const FieldDef& from, const FieldDef& to)
{
    const QString q = quoteIdent(from.name);
    // Equal types are copied in storage form, so Currency keeps its scaled integers and nothing is
    // rounded.
    if (from.type == to.type)
        return q;
    // Currency is brought back to units first: 123400 becomes 12.34. Without this a Long made from
    // it would be ten thousand times too large.
    const QString units = from.type == FieldType::Currency ? QStringLiteral("(%1/10000.0)").arg(q) : q;
    switch (to.type) {
    case FieldType::Currency: return QStringLiteral("jet_to_currency(%1)").arg(units);
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long: return QStringLiteral("jet_to_integer(%1)").arg(units);
    case FieldType::Boolean: return QStringLiteral("jet_to_boolean(%1)").arg(units);
    case FieldType::Date: return QStringLiteral("jet_to_date(%1)").arg(units);
    case FieldType::Single: return QStringLiteral("jet_to_single(%1)").arg(units);
    case FieldType::Double: return QStringLiteral("jet_cdbl(%1)").arg(units);
    case FieldType::Text:
    case FieldType::Memo: return QStringLiteral("jet_cstr(%1)").arg(units);
    case FieldType::Binary: return q;
    }
    return q;
}

// Rebuilds a table with a new definition: SQLite of this version can neither drop nor rename
// columns. `sources` gives, per new field, the SQL that yields its value from the old table.
static void rebuildTable(Connection& c, const TableDef& oldDef, const TableDef& newDef, const QStringList& sources)
{
    // Expects to run inside schemaChange, and sources must have exactly one entry per field of
    // newDef, in the same order.
    validateTable(newDef);
    const QString tmp = QStringLiteral("__jet_rebuild");
    c.exec(QStringLiteral("DROP TABLE IF EXISTS ") + quoteIdent(tmp));
    c.exec(createTableSql(newDef, tmp));
    // The rowid is copied along, so that each row keeps its number in the new table.
    QStringList cols{QStringLiteral("rowid")};
    QStringList exprs{QStringLiteral("rowid")};
    for (int i = 0; i < int(newDef.fields.size()); ++i) {
        // The counter is the rowid under another name, so its source takes the rowid's place and
        // the column is not listed a second time.
        if (newDef.fields[i].autoIncrement) {
            exprs[0] = sources[i];
            continue;
        }
        cols << quoteIdent(newDef.fields[i].name);
        exprs << sources[i];
    }
    // For a counter Nr and a text Name this reads: insert into rowid and "Name", select "Nr" and
    // "Name". The new table's checks apply to each row here, so old data that breaks a new rule
    // stops the rebuild.
    c.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
               .arg(quoteIdent(tmp), cols.join(u','), exprs.join(u','), quoteIdent(oldDef.name)));
    // Dropping the old table also drops its indexes, which frees their names for the ones created
    // below.
    c.exec(QStringLiteral("DROP TABLE ") + quoteIdent(oldDef.name));
    c.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteIdent(tmp), quoteIdent(newDef.name)));
    // Created after the rename, because the statement refers to the table by its final name, and
    // after the copy, so that existing duplicates make a unique index fail and undo the change.
    for (const auto& i : newDef.indexes)
        c.exec(createIndexSql(newDef, i));
    writeMetadata(c, newDef);
}

// For rebuilds that change the definition but not the data. Given the old definition, it reads
// each value under its old name, which is what lets renameField work by position.
static QStringList sameSources(const TableDef& def)
{
    QStringList s;
    for (const auto& f : def.fields)
        s << quoteIdent(f.name);
    return s;
}

// ---------------------------------------------------------------- open / create

namespace {

// Reports the folder, not the file, because the folder is what could not be found.
void checkFolder(const QString& path)
{
    const QFileInfo fi(path);
    if (path.isEmpty() || !QFileInfo(fi.absolutePath()).isDir())
        throwJet(JetError::InvalidPath, fi.absolutePath());
}

// The wrong-key rule. SQLCipher reports "file is encrypted or is not a database" both for a wrong
// key and for a damaged file, so the file itself decides:
//  - it starts with the plain SQLite header: not encrypted (a key is then not needed);
//  - its size is a whole number of 1024-byte cipher pages and its first page looks random
//    (at least 160 different byte values in 1024 bytes, as ciphertext does): encrypted, so the
//    key is wrong -> 3031, never the repair path;
//  - anything else (truncated, text, zeros, odd size) -> 3343.
enum class Unreadable { PlainFile, WrongKey, Damaged };

// Asked once SQLite has refused the content. A file that cannot be opened or read in full counts
// as damaged.
Unreadable classify(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Unreadable::Damaged;
    const qint64 size = f.size();
    const QByteArray head = f.read(1024);
    // The length is given because the header's sixteenth byte is a zero, which a plain C string
    // would lose.
    if (head.startsWith(QByteArray("SQLite format 3\0", 16)))
        return Unreadable::PlainFile;
    if (size < 1024 || size % 1024 != 0 || head.size() < 1024)
        return Unreadable::Damaged;
    // Random bytes would show about 251 of the 256 values in 1024 draws, well above the limit of
    // 160, while plain ASCII text can show 128 at most.
    bool seen[256] = {};
    int distinct = 0;
    for (char ch : head) {
        auto& s = seen[static_cast<unsigned char>(ch)];
        if (!s) {
            s = true;
            ++distinct;
        }
    }
    return distinct >= 160 ? Unreadable::WrongKey : Unreadable::Damaged;
}

// Opening a handle does not read the file, so a wrong key goes unnoticed until the first page is
// needed. This small query forces that read.
int probe(sqlite3* db)
{
    return sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
}

// A key of 64 hex digits is a random 256-bit key (the connection databases'): SQLCipher takes
// it raw ("x'<hex>'") instead of deriving a key from it as from a passphrase, which costs
// about 40 ms of CPU at every open. Any other key is a passphrase.
bool isRawKey(const QByteArray& key)
{
    if (key.size() != 64)
        return false;
    for (char ch : key)
        if (!std::isxdigit(static_cast<unsigned char>(ch)))
            return false;
    return true;
}

// The key as SQLCipher gets it. `asPassphrase` gives the form files were keyed with before.
QByteArray cipherKey(const QByteArray& key, bool asPassphrase = false)
{
    // An empty key is not raw and stays empty, which exportHandle uses to write an unencrypted
    // copy. A raw key grows from 64 to 67 bytes by the x and the two quotes.
    if (asPassphrase || !isRawKey(key))
        return key;
    return QByteArrayLiteral("x'") + key + QByteArrayLiteral("'");
}

} // namespace

// Gives back a handle that the caller must close, or null with the reason in rcOut. Success says
// nothing about the key yet; that takes a probe. The key has to be set before the first statement
// that reads the file, because SQLCipher decrypts from the first page on.
sqlite3* openHandle(const QString& path, int flags, const QByteArray& key, int* rcOut, bool asPassphrase)
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    *rcOut = rc;
    if (rc != SQLITE_OK) {
        // SQLite usually hands out a handle even when the open fails, and it has to be closed all
        // the same.
        sqlite3_close_v2(db);
        return nullptr;
    }
    // With extended codes the basic code sits in the low byte, so comparisons with a basic code
    // may need a mask, as in lockedOut.
    sqlite3_extended_result_codes(db, 1);
    registerJetFunctions(db);
    if (!key.isEmpty()) {
        const QByteArray k = cipherKey(key, asPassphrase);
        sqlite3_key(db, k.constData(), k.size());
    }
    // A default of three seconds for handles used directly; openWith sets the value from its
    // options afterwards.
    sqlite3_busy_timeout(db, 3000);
    // Index pages of a year of connections stay in memory; each page spilled is encrypted again.
    sqlite3_exec(db, "PRAGMA cache_size = -16384", nullptr, nullptr, nullptr);
    return db;
}

Database::Database() = default;
Database::~Database() = default;
Database::Database(Database&&) noexcept = default;
Database& Database::operator=(Database&&) noexcept = default;
Database::Database(std::shared_ptr<Connection> c) : m_c(std::move(c)) {}

// Gate for the methods that need an open database: after close they throw ObjectsUnavailable
// instead of using a null handle.
static Connection& conn(const std::shared_ptr<Connection>& c)
{
    if (!c || !c->db)
        throwJet(JetError::ObjectsUnavailable);
    return *c;
}

// Makes a new file with its metadata tables and leaves it open for reading and writing. An
// existing file is never overwritten, and a failure after the file was made removes it again.
Database Database::create(const QString& path, const QByteArray& key, const QString& locale)
{
    checkFolder(path);
    if (QFileInfo::exists(path))
        throwJet(JetError::DatabaseExists, path);
    auto c = std::make_shared<Connection>();
    c->path = QFileInfo(path).absoluteFilePath();
    // The file is its owner's alone from its first byte (SQLite would make it 0644); in a
    // folder shared on purpose (setgid) the group keeps read and write.
    mode_t mode = S_IRUSR | S_IWUSR;
    struct stat folder {};
    // A shared folder with mode 2770 gives the file 0660, one with 2750 gives 0640, and a folder
    // without setgid leaves it at 0600.
    if (::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &folder) == 0 && (folder.st_mode & S_ISGID))
        mode |= folder.st_mode & (S_IRGRP | S_IWGRP);
    // O_EXCL closes the gap after the exists test: a file that appears in between is reported, not
    // reused. The fchmod that follows is needed because the umask may have taken bits away from
    // the mode given here.
    const int made = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (made < 0)
        throwJet(errno == EEXIST ? JetError::DatabaseExists : JetError::InvalidPath, path);
    ::fchmod(made, mode);
    ::close(made);
    int rc = 0;
    c->db = openHandle(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, key, &rc);
    if (!c->db)
        QFile::remove(path);
    if (!c->db)
        throwJet(JetError::InvalidPath, path);
    try {
        // One transaction for all the metadata, so a reader never finds part of these tables.
        c->exec(QStringLiteral("BEGIN"));
        for (const char* ddl : kMetaDdl)
            c->exec(QString::fromLatin1(ddl));
        sqlite3_stmt* st = c->native(QStringLiteral("INSERT INTO __jet_info(key, value) VALUES (?, ?)"));
        bindValue(st, 1, Value("locale"), std::nullopt);
        bindValue(st, 2, Value(locale), std::nullopt);
        sqlite3_step(st);
        sqlite3_reset(st);
        c->exec(QStringLiteral("COMMIT"));
    } catch (...) {
        // Closed before the file is removed, so that SQLite does not go on working with a deleted
        // file.
        c->closeHandle();
        QFile::remove(path);
        throw;
    }
    // Takes the same kind of lock as a shared open, held until closeHandle, so an exclusive open
    // elsewhere is turned away meanwhile.
    c->lockFd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (c->lockFd >= 0)
        ::flock(c->lockFd, LOCK_SH | LOCK_NB);
    return Database(c);
}

namespace {
// Declared ahead because openWith needs both, while their definitions build on the copying code
// further down.
bool opensAsPassphrase(const QString& path, const QByteArray& key);
bool rekeyLegacyFile(const QString& path, const QByteArray& key);
} // namespace

Database Database::open(const QString& path, const OpenOptions& options, const QByteArray& key)
{
    return openWith(path, options, key, false);
}

// Checks the path, takes the lock, opens the handle, proves the key by a first read and then looks
// for the layer's metadata. On any throw the Connection's destructor closes the handle and gives
// the lock back.
Database Database::openWith(const QString& path, const OpenOptions& options, const QByteArray& key, bool asPassphrase)
{
    checkFolder(path);
    const QFileInfo fi(path);
    if (!fi.exists())
        throwJet(JetError::FileNotFound, path);
    if (fi.isDir())
        throwJet(JetError::UnrecognisedFormat, path);
    auto c = std::make_shared<Connection>();
    c->path = fi.absoluteFilePath();
    c->readOnly = options.readOnly;
    c->exclusive = options.exclusive;
    // One lock per open, beside SQLite's own: exclusive against every other open, in this or
    // another process; shared opens only exclude an exclusive one.
    c->lockFd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (c->lockFd < 0)
        throwJet(errno == ENOENT ? JetError::FileNotFound : JetError::FileInUse, path);
    // flock belongs to the opened descriptor and not to the process, which is why two opens inside
    // one program exclude each other too. LOCK_NB reports a conflict at once instead of waiting.
    if (::flock(c->lockFd, (options.exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0)
        throwJet(JetError::FileInUse, path);

    // SQLITE_OPEN_CREATE is left out, so a file that vanishes now is not made anew as an empty
    // one. With oneThread SQLite does no locking between threads, and the caller must keep the
    // connection to a single thread.
    const int flags = (options.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE)
                      | (options.oneThread ? SQLITE_OPEN_NOMUTEX : 0);
    int rc = 0;
    c->db = openHandle(path, flags, key, &rc, asPassphrase);
    if (!c->db)
        throwJet(rc == SQLITE_CANTOPEN ? JetError::FileInUse : JetError::UnrecognisedFormat, path);
    sqlite3_busy_timeout(c->db, options.busyTimeoutMs);
    // This is the first real read: a wrong key, a plain file and a damaged one all come back as
    // SQLITE_NOTADB, which classify then tells apart.
    rc = probe(c->db);
    if (rc == SQLITE_NOTADB) {
        const Unreadable why = classify(path);
        if (why == Unreadable::PlainFile && !key.isEmpty()) {
            // An unprotected file opened with a password opens, as in Jet.
            sqlite3_close_v2(c->db);
            c->db = openHandle(path, flags, {}, &rc);
            if (c->db)
                sqlite3_busy_timeout(c->db, options.busyTimeoutMs);
            // The second result replaces the first, so the checks below judge the file as opened
            // without a key.
            rc = c->db ? probe(c->db) : rc;
        } else if (why == Unreadable::WrongKey && !asPassphrase && isRawKey(key) && opensAsPassphrase(path, key)) {
            // Keyed the old way, with the hex digits as a passphrase: re-keyed once to the raw
            // key. Our own lock is given up for it; when another program has the file open the
            // re-key waits for a later open and this one takes the old way.
            c->closeHandle();
            // After a successful re-key the path holds a new file, so the open starts again from
            // the beginning with a new lock.
            if (rekeyLegacyFile(path, key))
                return Database::open(path, options, key);
            // With asPassphrase set the branch above cannot be taken again, so this does not
            // recurse further.
            return openWith(path, options, key, true);
        } else {
            // A key that is already proven cannot be a mistyped password, so the user is told
            // about the file's format and is not asked for another password.
            throwJet(why == Unreadable::WrongKey && !options.keyProven ? JetError::NotAValidPassword
                                                                       : JetError::UnrecognisedFormat,
                     path);
        }
    }
    // A writer elsewhere may take the file between any two steps of the open: that is a
    // file in use, which callers try again, never a file that is not ours.
    const auto lockedOut = [](int code) {
        // SQLITE_BUSY_SNAPSHOT, for example, is 517, and its low byte is 5, which is SQLITE_BUSY.
        return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
    };
    if (lockedOut(rc))
        throwJet(JetError::FileInUse, path);
    if (rc != SQLITE_OK)
        throwJet(JetError::UnrecognisedFormat, path);
    // Files of this layer carry their metadata; anything else is not ours.
    sqlite3_stmt* st = nullptr;
    // Uses the bare SQLite call instead of native, so that a lock and a foreign file can be told
    // apart by the code before either is turned into an error.
    rc = sqlite3_prepare_v2(c->db, "SELECT 1 FROM sqlite_master WHERE name = '__jet_info'", -1, &st, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (lockedOut(rc))
        throwJet(JetError::FileInUse, path);
    if (rc != SQLITE_ROW)
        throwJet(JetError::UnrecognisedFormat, path);
    // SQLite then keeps its own file lock between transactions and need not take it anew for each.
    // A read-only handle is left in the normal mode.
    if (options.exclusive && !options.readOnly)
        c->exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
    // A negative cache_size counts KiB, and at least 64 are used, so a setting of 10 becomes -64.
    // The default value leaves the 16 MiB from openHandle in force.
    if (options.cacheKiB != OpenOptions().cacheKiB)
        c->exec(QStringLiteral("PRAGMA cache_size = -%1").arg(std::max(options.cacheKiB, 64)));
    return Database(c);
}

bool Database::isOpen() const { return m_c && m_c->db; }

// Closes the handle at once, even if a recordset still shares the Connection; a second call does
// nothing.
void Database::close()
{
    if (m_c)
        m_c->closeHandle();
    m_c.reset();
}

QString Database::path() const { return m_c ? m_c->path : QString(); }

// The pointer is borrowed: the Connection still owns it and closes it.
void* Database::nativeHandle() const { return m_c ? m_c->db : nullptr; }

// ---------------------------------------------------------------- tables

void Database::createTable(const TableDef& def)
{
    Connection& c = conn(m_c);
    validateTable(def);
    // The prefix is reserved for the hidden tables, which a user table of the same name would
    // collide with.
    if (def.name.trimmed().isEmpty() || def.name.startsWith(QLatin1String("__jet_")))
        throwJet(JetError::MalformedQuery, def.name);
    if (c.currentSchema().find(def.name))
        throwJet(JetErrorMore::TableExists, def.name);
    schemaChange(c, [&] {
        c.exec(createTableSql(def, def.name));
        for (const auto& i : def.indexes)
            c.exec(createIndexSql(def, i));
        // The new table goes to the end of the list. In an empty list max(ord) is Null, so
        // coalesce makes the first number 1.
        sqlite3_stmt* st = c.native(QStringLiteral("INSERT INTO __jet_tables(name, ord) VALUES (?, (SELECT coalesce(max(ord), 0) + 1 FROM __jet_tables))"));
        bindValue(st, 1, def.name, std::nullopt);
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc != SQLITE_DONE)
            c.fail(rc);
        writeMetadata(c, def);
    });
}

bool Database::tableExists(const QString& table) const
{
    return conn(m_c).currentSchema().find(table) != nullptr;
}

// The names come in the order of creation, since reloadSchema sorts by ord.
QStringList Database::tableNames() const
{
    QStringList names;
    for (const auto& t : conn(m_c).currentSchema().tables)
        names << t.name;
    return names;
}

// Returns a copy, so a definition in hand stays as it was while a later change replaces the cached
// schema.
TableDef Database::tableDef(const QString& table) const
{
    const TableDef* t = conn(m_c).currentSchema().find(table);
    if (!t)
        throwJet(JetError::ItemNotFound, table);
    return *t;
}

void Database::appendField(const QString& table, const FieldDef& field)
{
    Connection& c = conn(m_c);
    TableDef def = tableDef(table);
    if (Schema::field(def, field.name))
        throwJet(JetError::FieldExists, field.name);
    TableDef next = def;
    next.fields.push_back(field);
    validateTable(next);
    schemaChange(c, [&] {
        // ADD COLUMN would put the default into the rows that already exist; the rebuild gives
        // them Null and keeps the default for new rows. A counter cannot be added by ALTER TABLE
        // at all, and existing rows are numbered from their rowid.
        if (field.autoIncrement || !field.defaultValue.isNull()) {
            QStringList src = sameSources(def);
            src << (field.autoIncrement ? QStringLiteral("rowid") : QStringLiteral("NULL"));
            rebuildTable(c, def, next, src);
        } else {
            c.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoteIdent(def.name), columnDef(next, field)));
            writeMetadata(c, next);
        }
    });
}

// Builds the reduced field list and the matching sources side by side, so both keep the same order
// for rebuildTable.
void Database::deleteField(const QString& table, const QString& field)
{
    Connection& c = conn(m_c);
    const TableDef def = tableDef(table);
    if (!Schema::field(def, field))
        throwJet(JetError::ItemNotFound, field);
    TableDef next = def;
    QStringList src;
    next.fields.clear();
    for (const auto& f : def.fields)
        if (!sameName(f.name, field)) {
            next.fields.push_back(f);
            src << quoteIdent(f.name);
        }
    // An index on the deleted field goes with it; otherwise validateTable would refuse the new
    // definition.
    std::erase_if(next.indexes, [&](const IndexDef& i) { return sameName(i.field, field); });
    schemaChange(c, [&] { rebuildTable(c, def, next, src); });
}

void Database::renameField(const QString& table, const QString& from, const QString& to)
{
    Connection& c = conn(m_c);
    const TableDef def = tableDef(table);
    if (!Schema::field(def, from))
        throwJet(JetError::ItemNotFound, from);
    // If both names count as the same, only the spelling changes and the existing field is no
    // obstacle.
    if (!sameName(from, to) && Schema::field(def, to))
        throwJet(JetError::FieldExists, to);
    TableDef next = def;
    for (auto& f : next.fields)
        if (sameName(f.name, from))
            f.name = to;
    // The index follows its field but keeps its own name.
    for (auto& i : next.indexes)
        if (sameName(i.field, from))
            i.field = to;
    schemaChange(c, [&] { rebuildTable(c, def, next, sameSources(def)); });
}

// Converts the values in place: the field keeps its position, its indexes and its stored spelling.
// VersionLadder::RetypeColumn works differently, by copying into a new field at the end of the
// table.
void Database::retypeField(const QString& table, const FieldDef& field)
{
    Connection& c = conn(m_c);
    const TableDef def = tableDef(table);
    const FieldDef* old = Schema::field(def, field.name);
    if (!old)
        throwJet(JetError::ItemNotFound, field.name);
    TableDef next = def;
    QStringList src;
    for (auto& f : next.fields) {
        if (sameName(f.name, field.name)) {
            src << convertExpr(*old, field);
            f = field;
            f.name = old->name;
        } else {
            src << quoteIdent(f.name);
        }
    }
    schemaChange(c, [&] { rebuildTable(c, def, next, src); });
}

void Database::createIndex(const QString& table, const IndexDef& index)
{
    Connection& c = conn(m_c);
    const TableDef def = tableDef(table);
    for (const auto& i : def.indexes) {
        if (sameName(i.name, index.name))
            throwJet(JetErrorMore::IndexExists);
        if (index.primary && i.primary)
            throwJet(JetErrorMore::IndexExists);
    }
    if (!Schema::field(def, index.field))
        throwJet(JetError::ItemNotFound, index.field);
    TableDef next = def;
    IndexDef idx = index;
    // Takes the field's spelling from the table instead of the caller's, so the metadata stays
    // uniform.
    idx.field = Schema::field(def, index.field)->name;
    next.indexes.push_back(idx);
    schemaChange(c, [&] {
        if (idx.primary) {
            rebuildTable(c, def, next, sameSources(def));   // adds the not-Null rule of a key
        } else {
            // A unique index over existing duplicates fails here, and schemaChange then undoes the
            // attempt.
            c.exec(createIndexSql(next, idx));
            writeMetadata(c, next);
        }
    });
}

void Database::deleteIndex(const QString& table, const QString& index)
{
    Connection& c = conn(m_c);
    const TableDef def = tableDef(table);
    TableDef next = def;
    const auto it = std::find_if(next.indexes.begin(), next.indexes.end(), [&](const IndexDef& i) { return sameName(i.name, index); });
    if (it == next.indexes.end())
        throwJet(JetError::ItemNotFound, index);
    const IndexDef gone = *it;
    next.indexes.erase(it);
    schemaChange(c, [&] {
        // The not-Null check of a key is part of the table definition, so the table has to be
        // rebuilt to lose it; the index itself disappears with the old table.
        if (gone.primary) {
            rebuildTable(c, def, next, sameSources(def));
        } else {
            c.exec(QStringLiteral("DROP INDEX IF EXISTS ") + quoteIdent(indexSqlName(def.name, gone.name)));
            writeMetadata(c, next);
        }
    });
}

void Database::deleteTable(const QString& table)
{
    Connection& c = conn(m_c);
    const TableDef def = tableDef(table);
    schemaChange(c, [&] {
        // SQLite removes the table's indexes along with it, but knows nothing of the metadata,
        // whose rows are deleted one table at a time below.
        c.exec(QStringLiteral("DROP TABLE ") + quoteIdent(def.name));
        for (const char* sql : {"DELETE FROM __jet_tables WHERE name = ?", "DELETE FROM __jet_fields WHERE tbl = ?",
                                "DELETE FROM __jet_indexes WHERE tbl = ?"}) {
            sqlite3_stmt* st = c.native(QString::fromLatin1(sql));
            bindValue(st, 1, def.name, std::nullopt);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
    });
}

// ---------------------------------------------------------------- properties

static bool readProperty(Connection& c, const QString& name, Value* out)
{
    // Serves two callers: with a null out it only tells whether the property exists. The value is
    // taken before the reset, which ends the current row, and a real error is thrown so that it
    // does not pass for "not there".
    sqlite3_stmt* st = c.native(QStringLiteral("SELECT type, value FROM __jet_properties WHERE name = ?"));
    bindValue(st, 1, name, std::nullopt);
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW && out) {
        const auto type = static_cast<PropertyType>(sqlite3_column_int(st, 0));
        *out = readColumn(st, 1, type == PropertyType::Date ? FieldType::Date : FieldType::Text);
    }
    sqlite3_reset(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        c.fail(rc);
    return rc == SQLITE_ROW;
}

// Date properties are stored as dates and all other types as text, for which an empty string is
// allowed.
static Value propertyStorage(PropertyType type, const Value& v)
{
    FieldDef f;
    f.type = type == PropertyType::Date ? FieldType::Date : FieldType::Memo;
    f.allowZeroLength = true;
    return coerceForField(f, v);
}

// Creates but never overwrites: an existing name throws, just as setProperty throws for an unknown
// one. Callers have to know which case they are in, or ask hasProperty.
void Database::createProperty(const QString& name, PropertyType type, const Value& value)
{
    Connection& c = conn(m_c);
    if (c.readOnly)
        throwJet(JetError::ReadOnly);
    if (readProperty(c, name, nullptr))
        throwJet(JetErrorMore::ObjectExists, name);
    sqlite3_stmt* st = c.native(QStringLiteral("INSERT INTO __jet_properties(name, type, value) VALUES (?, ?, ?)"));
    bindValue(st, 1, name, std::nullopt);
    bindValue(st, 2, int(type), std::nullopt);
    bindValue(st, 3, propertyStorage(type, value), std::nullopt);
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE)
        c.fail(rc);
}

bool Database::hasProperty(const QString& name) const { return readProperty(conn(m_c), name, nullptr); }

Value Database::property(const QString& name) const
{
    Value v;
    if (!readProperty(conn(m_c), name, &v))
        throwJet(JetError::PropertyNotFound, name);
    return v;
}

void Database::setProperty(const QString& name, const Value& value)
{
    Connection& c = conn(m_c);
    if (c.readOnly)
        throwJet(JetError::ReadOnly);
    sqlite3_stmt* st = c.native(QStringLiteral("SELECT type FROM __jet_properties WHERE name = ?"));
    bindValue(st, 1, name, std::nullopt);
    if (sqlite3_step(st) != SQLITE_ROW) {
        sqlite3_reset(st);
        throwJet(JetError::PropertyNotFound, name);
    }
    // The type chosen at creation stays; the new value is converted to it.
    const auto type = static_cast<PropertyType>(sqlite3_column_int(st, 0));
    sqlite3_reset(st);
    st = c.native(QStringLiteral("UPDATE __jet_properties SET value = ? WHERE name = ?"));
    bindValue(st, 1, propertyStorage(type, value), std::nullopt);
    bindValue(st, 2, name, std::nullopt);
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE)
        c.fail(rc);
}

// ---------------------------------------------------------------- statements

static void bindParams(sqlite3_stmt* st, const Translation& tr, const Params& params)
{
    // Values are matched by position. Surplus ones are ignored, while too few throw with the
    // number still needed: three markers and one value report 2.
    const int count = sqlite3_bind_parameter_count(st);
    if (int(params.size()) < count)
        throwJet(JetErrorMore::TooFewParameters, QString::number(count - int(params.size())));
    const auto& types = tr.positionalTypes;
    for (int i = 0; i < count && i < int(params.size()); ++i)
        bindValue(st, i + 1, params[i], i < int(types.size()) ? types[i] : std::nullopt);
}

static void bindParams(sqlite3_stmt* st, const Translation& tr, const NamedParams& params)
{
    const int count = sqlite3_bind_parameter_count(st);
    for (int i = 1; i <= count; ++i) {
        const char* pname = sqlite3_bind_parameter_name(st, i);
        // SQLite includes the marker character in the name, so the first character is skipped
        // before the comparison.
        const QString name = pname ? QString::fromUtf8(pname + 1) : QString();
        const auto it = std::find_if(params.begin(), params.end(), [&](const auto& p) { return sameName(p.first, name); });
        if (it == params.end())
            throwJet(JetErrorMore::TooFewParameters, name);
        const auto h = tr.namedHints.find(name.toLower());
        bindValue(st, i, it->second, h == tr.namedHints.end() ? std::nullopt : std::optional(h->second));
    }
}

template <class P>
static int executeWith(Connection& c, const QString& jetSql, const P& params)
{
    auto p = c.prepareJet(jetSql);
    bindParams(p->stmt, p->tr, params);
    int rc;
    // Rows are discarded, but the statement still has to be stepped to its end for all its changes
    // to happen.
    while ((rc = sqlite3_step(p->stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        sqlite3_reset(p->stmt);
        c.fail(rc, jetSql);
    }
    sqlite3_reset(p->stmt);
    sqlite3_clear_bindings(p->stmt);
    // SQLite counts the last INSERT, UPDATE or DELETE on this handle, so the number has a meaning
    // only after a statement of that kind.
    return sqlite3_changes(c.db);
}

int Database::execute(const QString& jetSql, const Params& params) { return executeWith(conn(m_c), jetSql, params); }
int Database::execute(const QString& jetSql, const NamedParams& params) { return executeWith(conn(m_c), jetSql, params); }

template <class P>
static Value scalarWith(Connection& c, const QString& jetSql, const P& params)
{
    auto p = c.prepareJet(jetSql);
    bindParams(p->stmt, p->tr, params);
    const int rc = sqlite3_step(p->stmt);
    // Stays Null when the query returns no row, so callers cannot tell that from a Null in the
    // first row.
    Value v;
    if (rc == SQLITE_ROW) {
        // When editTable is set the translation has put a column of its own in front, and the
        // first one the caller asked for is number 1.
        const int col = p->tr.editTable.isEmpty() ? 0 : 1;
        const std::optional<FieldType> type = p->tr.columnTypes.empty() ? std::nullopt : p->tr.columnTypes.front();
        v = readColumn(p->stmt, col, type);
    } else if (rc != SQLITE_DONE) {
        sqlite3_reset(p->stmt);
        c.fail(rc, jetSql);
    }
    sqlite3_reset(p->stmt);
    sqlite3_clear_bindings(p->stmt);
    return v;
}

Value Database::scalar(const QString& jetSql, const Params& params) { return scalarWith(conn(m_c), jetSql, params); }
Value Database::scalar(const QString& jetSql, const NamedParams& params) { return scalarWith(conn(m_c), jetSql, params); }

// Translates without a schema and needs no open database.
QString Database::translate(const QString& jetSql) { return translateJetSql(jetSql, nullptr).sql; }

// ---------------------------------------------------------------- transactions

void Database::beginTrans()
{
    // SQLite has no nested BEGIN, so inner levels are savepoints numbered by depth: the first call
    // begins the transaction, the second sets jet_t1. The depth is raised after the statement, so
    // a failed begin does not count.
    Connection& c = conn(m_c);
    c.exec(c.transDepth == 0 ? QStringLiteral("BEGIN") : QStringLiteral("SAVEPOINT jet_t%1").arg(c.transDepth));
    ++c.transDepth;
}

void Database::commitTrans()
{
    Connection& c = conn(m_c);
    if (c.transDepth == 0)
        throwJet(JetErrorMore::NoTransaction);
    // At depth 2 this releases jet_t1, the name beginTrans gave at depth 1. Changes of an inner
    // level become lasting only with the outermost commit.
    c.exec(c.transDepth == 1 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE jet_t%1").arg(c.transDepth - 1));
    --c.transDepth;
}

void Database::rollback()
{
    Connection& c = conn(m_c);
    if (c.transDepth == 0)
        throwJet(JetErrorMore::NoTransaction);
    if (c.transDepth == 1)
        c.exec(QStringLiteral("ROLLBACK"));
    else
        c.exec(QStringLiteral("ROLLBACK TO jet_t%1; RELEASE jet_t%1").arg(c.transDepth - 1));
    --c.transDepth;
    // A rolled-back schema change must not leave its names behind.
    c.clearCache();
    // Makes the next use read the schema from the file, which may have gone back to older tables.
    c.schemaLoaded = false;
}

bool Database::inTransaction() const { return m_c && m_c->transDepth > 0; }

// ---------------------------------------------------------------- compaction and keys

namespace {

// Rows of every table (the layer's hidden ones included), to compare a copy with its source.
std::map<QString, qint64> tableRows(sqlite3* db)
{
    // Unqualified names refer to the main database first, so an attached copy is not counted by
    // mistake. A table that cannot be counted gets -1.
    std::map<QString, qint64> rows;
    QStringList names;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    for (const QString& n : names) {
        st = nullptr;
        const QByteArray sql = (QStringLiteral("SELECT count(*) FROM ") + quoteIdent(n)).toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            rows[n] = sqlite3_column_int64(st, 0);
        else
            rows[n] = -1;
        sqlite3_finalize(st);
    }
    return rows;
}

// Opens the copy with its key and checks it: integrity, and the same tables and row counts as the source.
void verifyCopy(const QString& target, const QByteArray& key, const std::map<QString, qint64>& expected)
{
    // openHandle registers the Jet functions, which the check needs for indexes that use the JET
    // collation. The handle is closed before the result is judged, so no path leaves it open.
    int rc = 0;
    sqlite3* db = openHandle(target, SQLITE_OPEN_READONLY, key, &rc);
    if (!db)
        throwJet(JetError::UnrecognisedFormat, target);
    bool ok = false;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        ok = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    sqlite3_finalize(st);
    if (ok)
        ok = tableRows(db) == expected;
    sqlite3_close_v2(db);
    if (!ok)
        throwJet(JetError::UnrecognisedFormat, target);
}

// Copies the open database `db` into the new file `target` under `targetKey`; the copy is
// verified against the row counts of `db`.
// With `snapshot`, the rows are counted and copied inside one read transaction, so a
// writer on another connection cannot change the database between the two.
void exportHandle(sqlite3* db, const QString& target, const QByteArray& targetKey, const std::function<void()>& closeSource,
                  bool snapshot = false)
{
    // Without snapshot the caller must hold the file exclusively, because the count is taken
    // before the copy and a row added in between would make verifyCopy fail.
    std::map<QString, qint64> rows;
    if (!snapshot)
        rows = tableRows(db);
    // Steps a statement to its end and throws with the target's path on an error. The statement is
    // finalized first, so the throw leaks nothing.
    auto run = [&](const char* sql, const QByteArray& a = {}, const QByteArray& b = {}, bool bindTwo = false) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        if (rc == SQLITE_OK && bindTwo) {
            sqlite3_bind_text(st, 1, a.constData(), a.size(), SQLITE_TRANSIENT);
            sqlite3_bind_blob(st, 2, b.constData(), b.size(), SQLITE_TRANSIENT);
        }
        if (rc == SQLITE_OK) {
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            }
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE && rc != SQLITE_OK) {
            QString detail;
            throwJet(jetNumberFor(db, rc, &detail), target);
        }
    };
    // The connection was opened without SQLITE_OPEN_CREATE, so ATTACH needs the (empty) file made.
    const int fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throwJet(errno == EEXIST ? JetError::DatabaseExists : JetError::InvalidPath, target);
    ::close(fd);
    // The key is bound as a blob (a raw key in its "x'...'" form); an empty one makes a plain copy.
    run("ATTACH DATABASE ? AS jet_copy KEY ?", QFile::encodeName(target), cipherKey(targetKey), true);
    try {
        if (g_compactHook)
            g_compactHook(QStringLiteral("attached"));
        if (snapshot) {
            // Begun after the ATTACH and ended before the DETACH, because SQLite does not detach a
            // database inside a transaction. The first read, the row count, fixes the state that
            // the export then copies.
            run("BEGIN");
            rows = tableRows(db);
        }
        run("SELECT sqlcipher_export('jet_copy')");
        // sqlcipher_export does not carry user_version over, so it is set in the copy by hand.
        run("PRAGMA jet_copy.user_version = 1");
        if (snapshot)
            run("COMMIT");
        if (g_compactHook)
            g_compactHook(QStringLiteral("exported"));
    } catch (...) {
        // The transaction has to end first, or the DETACH would be refused.
        if (snapshot)
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "DETACH DATABASE jet_copy", nullptr, nullptr, nullptr);
        throw;
    }
    run("DETACH DATABASE jet_copy");
    // The source may close here, since the rest works on the target alone; db must not be used
    // from this point on.
    closeSource();
    if (g_compactHook)
        g_compactHook(QStringLiteral("copied"));
    verifyCopy(target, targetKey, rows);
    if (g_compactHook)
        g_compactHook(QStringLiteral("verified"));
}

void exportTo(const QString& source, const QByteArray& sourceKey, const QString& target, const QByteArray& targetKey)
{
    // The exclusive open keeps writers out, so no snapshot is needed.
    Database src = Database::open(source, OpenOptions{true, false}, sourceKey);
    exportHandle(static_cast<sqlite3*>(src.nativeHandle()), target, targetKey, [&src] { src.close(); });
}

// Also called for a folder, where fsync makes a rename lasting. A path that cannot be opened is
// passed over silently.
void syncFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Writes a new version of `path` beside it (`write` makes the file it is given) and renames it
// over the original only when complete.
void replaceWith(const QString& path, const std::function<void(const QString& tmp)>& write)
{
    checkFolder(path);
    if (!QFileInfo::exists(path))
        throwJet(JetError::FileNotFound, path);
    const QFileInfo fi(path);
    // The temporary file lies in the same folder, because a rename is atomic only within one file
    // system. The file conn.db gets a neighbour named .conn.db. plus twelve hex digits and .tmp.
    const QString tmp = fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + u'.'
        + QUuid::createUuid().toString(QUuid::Id128).left(12) + QStringLiteral(".tmp");
    try {
        write(tmp);
        // The copy takes the original's mode and group (a shared data folder's rights).
        struct stat st {};
        if (::stat(QFile::encodeName(fi.absoluteFilePath()).constData(), &st) == 0) {
            ::chmod(QFile::encodeName(tmp).constData(), st.st_mode & 07777);
            // An owner of -1 means leave it as it is. Failing to set the group is accepted, as a
            // user outside that group is not allowed to.
            [[maybe_unused]] const int ignored = ::chown(QFile::encodeName(tmp).constData(), uid_t(-1), st.st_gid);
        }
        // The content must be on disk before the name points to it; otherwise a power cut could
        // leave an incomplete file under the real name.
        syncFile(tmp);
        if (g_compactHook)
            g_compactHook(QStringLiteral("rename"));
        if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(fi.absoluteFilePath()).constData()) != 0)
            throwJet(JetError::FileInUse, path);
        // Syncing the folder makes the rename itself survive a power cut.
        syncFile(fi.absolutePath());
    } catch (...) {
        // The file at path is still the old one at this point; only the temporary file and a
        // journal SQLite may have left beside it are removed.
        QFile::remove(tmp);
        QFile::remove(tmp + QStringLiteral("-journal"));
        throw;
    }
}

void replaceThroughCopy(const QString& path, const QByteArray& oldKey, const QByteArray& newKey)
{
    // Held exclusively until the copy has replaced it: nobody writes into the old file meanwhile.
    Database held = Database::open(path, OpenOptions{true, false}, oldKey);
    // The closing step is empty, so the exclusive open outlasts the rename and ends when held goes
    // out of scope.
    replaceWith(path, [&](const QString& tmp) {
        exportHandle(static_cast<sqlite3*>(held.nativeHandle()), tmp, newKey, [] {});
    });
}

// Tests the older keying with a read-only handle and takes no lock, since openWith still holds its
// own at that moment. Any failure of the probe counts as no.
bool opensAsPassphrase(const QString& path, const QByteArray& key)
{
    int rc = 0;
    sqlite3* db = openHandle(path, SQLITE_OPEN_READONLY, key, &rc, true);
    const bool opens = db && probe(db) == SQLITE_OK;
    sqlite3_close_v2(db);
    return opens;
}

// Re-keys a file keyed with the hex digits as a passphrase to the same key taken raw, through a
// verified copy, while no other open can come between (an exclusive lock on the old file). False
// when the file is in use or anything failed; the original is then untouched.
bool rekeyLegacyFile(const QString& path, const QByteArray& key)
{
    // Locks the file directly and does not use Database::open, which would recognise the older
    // keying and lead straight back here.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool done = false;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        int rc = 0;
        // Read-write: the copy is attached to this handle and takes its flags.
        sqlite3* db = openHandle(path, SQLITE_OPEN_READWRITE, key, &rc, true);
        try {
            if (db && probe(db) == SQLITE_OK) {
                replaceWith(path, [&](const QString& tmp) {
                    // The handle is closed inside the export and set to null, so the close after
                    // the catch does nothing on this path and still cleans up on the others.
                    exportHandle(db, tmp, key, [&db] {
                        sqlite3_close_v2(db);
                        db = nullptr;
                    });
                });
                // Reached only after the new file has taken the old one's place; an error before
                // that skips it and the result stays false.
                done = true;
            }
        } catch (const DbError&) {
        }
        sqlite3_close_v2(db);
    }
    ::close(fd);
    return done;
}

} // namespace

void Database::compact(const QString& source, const QString& target, const QByteArray& key)
{
    checkFolder(target);
    // Checked before the try block, so the cleanup below does not delete a file that was already
    // there.
    if (QFileInfo::exists(target))
        throwJet(JetError::DatabaseExists, target);
    try {
        exportTo(source, key, target, key);
    } catch (...) {
        QFile::remove(target);
        QFile::remove(target + QStringLiteral("-journal"));
        throw;
    }
}

// Differs from compact in opening the source shared and copying it in a single read transaction,
// so it can run while the database is in use.
void Database::backup(const QString& source, const QString& target, const QByteArray& key)
{
    checkFolder(target);
    if (QFileInfo::exists(target))
        throwJet(JetError::DatabaseExists, target);
    try {
        // Shared: the counter may store a connection meanwhile; the copy is one snapshot.
        Database src = Database::open(source, OpenOptions{false, false}, key);
        exportHandle(static_cast<sqlite3*>(src.nativeHandle()), target, key, [&src] { src.close(); }, true);
    } catch (...) {
        QFile::remove(target);
        QFile::remove(target + QStringLiteral("-journal"));
        throw;
    }
}

// A re-key with the same key on both sides: the file is rewritten without its free pages.
void Database::compactInPlace(const QString& path, const QByteArray& key) { replaceThroughCopy(path, key, key); }

// An empty oldKey stands for an unencrypted file, and an empty newKey writes one.
void Database::rekey(const QString& path, const QByteArray& oldKey, const QByteArray& newKey)
{
    // Through a copy rather than PRAGMA rekey: that cannot encrypt a plain file nor decrypt one,
    // and a copy leaves the original whole if anything fails.
    replaceThroughCopy(path, oldKey, newKey);
}

// ---------------------------------------------------------------- recordsets (opening)

Recordset openQueryRecordset(const std::shared_ptr<Connection>& c, const std::shared_ptr<Prepared>& p);
Recordset openTableRecordset(const std::shared_ptr<Connection>& c, const QString& table);

Recordset Database::openRecordset(const QString& sqlOrTable, const Params& params)
{
    Connection& c = conn(m_c);
    // Brackets are taken off so that [Providertarife Werktage] is found as a table. If such a
    // table exists it is opened directly and params are not used; otherwise the text is run as a
    // query.
    QString name = sqlOrTable.trimmed();
    if (name.startsWith(u'[') && name.endsWith(u']'))
        name = name.mid(1, name.size() - 2);
    if (c.currentSchema().find(name))
        return openTable(name);
    auto p = c.prepareJet(sqlOrTable);
    bindParams(p->stmt, p->tr, params);
    return openQueryRecordset(m_c, p);
}

Recordset Database::openRecordset(const QString& jetSql, const NamedParams& params)
{
    Connection& c = conn(m_c);
    auto p = c.prepareJet(jetSql);
    bindParams(p->stmt, p->tr, params);
    return openQueryRecordset(m_c, p);
}

// Lets callers write the values in braces and have them treated as positional parameters.
Recordset Database::openRecordset(const QString& jetSql, std::initializer_list<Value> params)
{
    return openRecordset(jetSql, Params(params));
}

RowReader Database::readRows(const QString& jetSql, const Params& params)
{
    Connection& c = conn(m_c);
    // Called here because prepareJetOwn, unlike prepareJet, does not look for changes made by
    // other connections.
    c.checkSchema();
    // A statement of its own: the reader keeps it across other calls on this connection.
    auto p = c.prepareJetOwn(jetSql);
    bindParams(p->stmt, p->tr, params);
    return RowReader(m_c, p);
}

Recordset Database::openTable(const QString& table)
{
    // Called for its check alone, so a closed database throws here and not inside the recordset.
    conn(m_c);
    return openTableRecordset(m_c, table);
}

} // namespace vantrel::db
