#pragma once
#include <utility>
#include <vector>
#include <QString>
#include <QStringList>

#include "db/DbError.h"
#include "db/TableDef.h"
#include "db/Value.h"
#include "jet/ConfinedChild.h"

namespace vantrel::db {

// Read-only access to a legacy Jet (.mdb) file. Texts come back as UTF-8,
// dates as OleDate, Currency as Currency. Failures throw DbError
// (3024 missing file, 3343 not a Jet file or damaged, 3051 unreadable, 3265 unknown table).
// The file is read by a child process within `limits`: a damaged file that makes
// the library crash, loop or take all memory ends in 3343 naming the file, and
// the caller gets nothing of it. Not thread-safe: one reader per thread.
class JetReader {
public:
    // Jet's number for a file that exists but cannot be read (no permission).
    static constexpr int CannotOpen = 3051;

    explicit JetReader(const QString& path);
    JetReader(const QString& path, const ChildLimits& limits);
    // The message of 3343 for a Jet file the library could not read within the limits.
    static QString damagedText(const QString& path);
    // The limits of readers made without their own (a fuzzer's are shorter).
    static void setDefaultLimits(const ChildLimits& limits);
    ~JetReader();
    JetReader(const JetReader&) = delete;
    JetReader& operator=(const JetReader&) = delete;

    int jetVersion() const;                          // 3 or 4
    QStringList tableNames() const;                  // user tables
    TableDef tableDef(const QString& table) const;   // fields with Jet types and sizes
    // All rows of a table; each row's values in tableDef order.
    std::vector<std::vector<Value>> rows(const QString& table) const;
    // Database properties (e.g. VNVersion), when the file has them; empty when not.
    QStringList propertyNames() const;
    Value property(const QString& name) const;       // 3270 when missing

private:
    QString m_path;
    ChildLimits m_limits;
    int m_version = 0;
    QStringList m_tables;
    std::vector<std::pair<QString, Value>> m_properties;
};

} // namespace vantrel::db
