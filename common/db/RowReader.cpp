#include "db/RowReader.h"

#include "db/Internal.h"

namespace vantrel::db {

RowReader::RowReader() = default;
RowReader::RowReader(RowReader&&) noexcept = default;
RowReader& RowReader::operator=(RowReader&&) noexcept = default;
RowReader::~RowReader() { close(); }

RowReader::RowReader(std::shared_ptr<Connection> c, std::shared_ptr<Prepared> p) : m_c(std::move(c)), m_p(std::move(p))
{
    sqlite3_stmt* st = m_p->stmt;
    m_first = m_p->tr.editTable.isEmpty() ? 0 : 1;
    const int n = sqlite3_column_count(st);
    for (int i = m_first; i < n; ++i)
        m_names << QString::fromUtf8(sqlite3_column_name(st, i));
}

bool RowReader::next()
{
    if (!m_p)
        throwJet(JetError::ObjectsUnavailable);
    if (m_done)
        return false;
    if (!m_c || !m_c->db)
        throwJet(JetError::ObjectsUnavailable);
    const int rc = sqlite3_step(m_p->stmt);
    if (rc == SQLITE_ROW) {
        m_onRow = true;
        return true;
    }
    m_onRow = false;
    m_done = true;
    if (rc != SQLITE_DONE) {
        const QString sql = m_p->tr.sql;
        sqlite3_reset(m_p->stmt);
        m_c->fail(rc, sql);
    }
    // The statement is done: let go of the file's read lock now, not at close.
    sqlite3_reset(m_p->stmt);
    return false;
}

bool RowReader::atEnd() const { return m_done; }

QStringList RowReader::fieldNames() const { return m_names; }

int RowReader::column(const QString& name) const
{
    for (int i = 0; i < m_names.size(); ++i)
        if (sameName(m_names[i], name))
            return i;
    return -1;
}

Value RowReader::field(int index) const
{
    if (!m_p)
        throwJet(JetError::ObjectsUnavailable);
    if (index < 0 || index >= m_names.size())
        throwJet(JetError::ItemNotFound, QString::number(index));
    if (!m_onRow)
        throwJet(JetError::NoCurrentRecord);
    const auto& types = m_p->tr.columnTypes;
    return readColumn(m_p->stmt, index + m_first, index < int(types.size()) ? types[index] : std::nullopt);
}

Value RowReader::field(const QString& name) const
{
    const int i = column(name);
    if (i < 0)
        throwJet(JetError::ItemNotFound, name);
    return field(i);
}

void RowReader::close()
{
    m_p.reset();   // finalizes the statement (its own, never a cached one)
    m_c.reset();
    m_onRow = false;
    m_done = true;
}

} // namespace vantrel::db
