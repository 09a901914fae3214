/*
 * Compacts a database file in place on due days and reports a DbError or std::exception in the
 * result instead of passing it on.
 */
#include "conndb/Compaction.h"

#include "db/Database.h"
#include "db/DbError.h"

namespace vantrel::conndb {

bool compactionDue(const QDate& today)
{
    // Day 30 is due, day 31 leaves 1. The validity test is needed because an invalid QDate has day
    // 0, and 0 % 6 would count as due.
    return today.isValid() && today.day() % 6 == 0;
}

CompactionResult CompactIfDue(const QString& path, const QByteArray& key, const QDate& today)
{
    CompactionResult r;
    if (!compactionDue(today))
        return r;
    try {
        // Never deletes the database before the compacted copy has replaced it.
        db::Database::compactInPlace(path, key);
        r.outcome = CompactionResult::Outcome::Compacted;
    } catch (const db::DbError& e) {
        r.outcome = CompactionResult::Outcome::Failed;
        r.errorNumber = e.number();
        r.errorDescription = e.description();
    } catch (const std::exception& e) {
        r.outcome = CompactionResult::Outcome::Failed;
        r.errorDescription = QString::fromUtf8(e.what());
    }
    return r;
}

} // namespace vantrel::conndb
