/*
 * Runs one SQL change over a long key list as a chain of separate transactions. The caller drives
 * it: step() opens a transaction, feeds key lists to changeList() until the keys or the time run
 * out, commits, and closes the database after the last key. m_done is the shared progress mark and
 * moves only after a commit. deletionBatch() and markingBatch() supply the two statements, whose
 * text must end just before the key list.
 */
#include "ConnectionBatch.h"

#include "db/DbError.h"

#include <QStringList>

#include <algorithm>
#include <chrono>

namespace vantrel::app::connlist {

ConnectionBatch::ConnectionBatch(const ListSource& source, const QString& head, db::Params headParams,
                                 std::vector<OleDate> keys, Options options)
    : m_head(head), m_headParams(std::move(headParams)), m_keys(std::move(keys)), m_options(std::move(options))
{
    m_options.stepMs = std::max(0, m_options.stepMs);
    // At least one key per list, or the loop in step() would not advance; at most 900, so the head
    // parameters still fit beside the keys.
    m_options.listSize = std::clamp(m_options.listSize, 1, 900);
    // Without keys nothing is opened; finished() is then true from the start and step() returns
    // before it uses m_db.
    if (!m_keys.empty())
        m_db = db::Database::open(source.path(), {}, source.key);
}

ConnectionBatch::ConnectionBatch(const ListSource& source, const QString& head, db::Params headParams,
                                 std::vector<OleDate> keys)
    : ConnectionBatch(source, head, std::move(headParams), std::move(keys), Options{})
{
}

qint64 ConnectionBatch::now() const
{
    if (m_options.clockMs)
        return m_options.clockMs();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void ConnectionBatch::changeList(size_t first, size_t count)
{
    QStringList marks;
    db::Params params = m_headParams;
    for (size_t i = first; i < first + count; ++i) {
        marks << QStringLiteral("?");
        params.push_back(m_keys[i]);
    }
    // Keys are unique (the primary index Beginn): fewer rows than keys means one is gone.
    if (m_db.execute(m_head + QStringLiteral(" (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'), params)
        != int(count))
        throw db::DbError(db::JetError::NoCurrentRecord,
                          QStringLiteral("Eine der markierten Verbindungen ist nicht mehr vorhanden."));
}

bool ConnectionBatch::step()
{
    if (finished())
        return false;
    const qint64 start = now();
    // Works on a copy, so a failed step leaves m_done at the last committed key.
    size_t next = m_done;
    m_db.beginTrans();
    try {
        // The clock is read after a list, so a step changes at least one list even with a time of
        // 0. 1200 keys in lists of 500 give 500, 500 and 200; if the first list uses up the time,
        // the step commits those 500.
        do {
            const size_t count = std::min(size_t(m_options.listSize), m_keys.size() - next);
            changeList(next, count);
            next += count;
        } while (next < m_keys.size() && now() - start < m_options.stepMs);
        m_db.commitTrans();
    } catch (...) {
        m_db.rollback();
        throw;
    }
    m_done = next;
    ++m_steps;
    if (finished())
        m_db.close();
    return !finished();
}

void ConnectionBatch::runAll()
{
    while (step()) {
    }
}

ConnectionBatch deletionBatch(const ListSource& source, std::vector<OleDate> keys, ConnectionBatch::Options options)
{
    return ConnectionBatch(source, QStringLiteral("DELETE FROM Verbindungen WHERE Beginn IN"), {}, std::move(keys),
                           std::move(options));
}

ConnectionBatch markingBatch(const ListSource& source, std::vector<OleDate> keys, bool marked,
                             ConnectionBatch::Options options)
{
    return ConnectionBatch(source, QStringLiteral("UPDATE Verbindungen SET Gekennzeichnet = ? WHERE Beginn IN"),
                           {std::int64_t(marked ? 1 : 0)}, std::move(keys), std::move(options));
}

} // namespace vantrel::app::connlist
