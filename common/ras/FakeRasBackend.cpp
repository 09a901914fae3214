/*
 * Plays Remote Access from lists in memory. Operations that have an Op value go through record()
 * first, which logs the call and may return a code set with failWith(); only then do they look at
 * the connections or entries. Output parameters are written on success only. Dialling adds a
 * connection that is up at once, so callers see it in the next activeConnections().
 */
#include "ras/FakeRasBackend.h"

namespace vantrel::ras {

// Handles count up from "fake:1" and are not used again after a removal. changed() comes after the
// append, so a listener that reads back at once finds the new connection.
RasHandle FakeRasBackend::addConnection(const QString& entryName, ConnState state)
{
    Connection c;
    c.id = {QStringLiteral("fake:%1").arg(m_nextHandle++), entryName};
    c.state = state;
    m_connections.append(c);
    changed();
    return c.id.handle;
}

int FakeRasBackend::find(const RasHandle& handle) const
{
    for (int i = 0; i < m_connections.size(); ++i)
        if (m_connections.at(i).id.handle == handle)
            return i;
    return -1;
}

// The pointer leads into m_connections: adding or removing a connection can invalidate it, so
// fetch it anew afterwards. Null for an unknown handle.
FakeRasBackend::Connection* FakeRasBackend::connection(const RasHandle& handle)
{
    const int i = find(handle);
    return i < 0 ? nullptr : &m_connections[i];
}

void FakeRasBackend::removeConnection(const RasHandle& handle)
{
    if (const int i = find(handle); i >= 0) {
        m_connections.removeAt(i);
        changed();
    }
}

// The callback is kept even when the answer is false; changed() looks at the flag each time, so
// reporting can be switched on later.
bool FakeRasBackend::notifyChanges(std::function<void()> changed)
{
    m_changed = std::move(changed);
    return m_reportsChanges;
}

void FakeRasBackend::addEntry(const QString& name, const RasEntryProperties& props)
{
    m_entries.append({name, props});
}

QList<FakeRasBackend::Call> FakeRasBackend::callsOf(Op op) const
{
    QList<Call> out;
    for (const Call& c : m_calls)
        if (c.op == op)
            out.append(c);
    return out;
}

// Logs before it looks for a failure, so calls made to fail show up in calls() too. An op without
// a set code gives Ok.
int FakeRasBackend::record(Op op, const QString& argument)
{
    m_calls.append({op, argument});
    return m_failures.value(op, Ok);
}

int FakeRasBackend::activeConnections(QList<RasConnection>& out)
{
    if (const int rc = record(Op::ActiveConnections, {}); rc != Ok)
        return rc;
    QList<RasConnection> list;
    for (const Connection& c : m_connections)
        list.append(c.id);
    out = list;
    return Ok;
}

int FakeRasBackend::connectStatus(const RasHandle& handle, ConnState& out)
{
    if (const int rc = record(Op::ConnectStatus, handle); rc != Ok)
        return rc;
    const int i = find(handle);
    if (i < 0)
        return ErrorInvalidHandle;
    out = m_connections.at(i).state;
    return Ok;
}

int FakeRasBackend::hangUp(const RasHandle& handle)
{
    if (const int rc = record(Op::HangUp, handle); rc != Ok)
        return rc;
    const int i = find(handle);
    if (i < 0)
        return ErrorInvalidHandle;
    m_connections.removeAt(i);
    return Ok;
}

int FakeRasBackend::statistics(const RasHandle& handle, RasStatistics& out)
{
    if (const int rc = record(Op::Statistics, handle); rc != Ok)
        return rc;
    const int i = find(handle);
    if (i < 0)
        return ErrorInvalidHandle;
    out = m_connections.at(i).bytes;
    return Ok;
}

// Known handle but empty ip gives ErrorNotYetKnown, so a test can play a line that is up before
// its address is there.
int FakeRasBackend::ipAddress(const RasHandle& handle, QString& out)
{
    if (const int rc = record(Op::IpAddress, handle); rc != Ok)
        return rc;
    const int i = find(handle);
    if (i < 0)
        return ErrorInvalidHandle;
    if (m_connections.at(i).ip.isEmpty())
        return ErrorNotYetKnown;
    out = m_connections.at(i).ip;
    return Ok;
}

int FakeRasBackend::phonebookEntries(QStringList& out)
{
    if (const int rc = record(Op::PhonebookEntries, {}); rc != Ok)
        return rc;
    QStringList names;
    for (const auto& e : m_entries)
        names.append(e.first);
    out = names;
    return Ok;
}

int FakeRasBackend::entryProperties(const QString& entryName, RasEntryProperties& out)
{
    if (const int rc = record(Op::EntryProperties, entryName); rc != Ok)
        return rc;
    for (const auto& e : m_entries)
        if (e.first == entryName) {
            out = e.second;
            return Ok;
        }
    return ErrorEntryNotFound;
}

// Needs no matching entry: any name that is not empty gets a connection.
int FakeRasBackend::dial(Op op, const QString& entryName)
{
    if (const int rc = record(op, entryName); rc != Ok)
        return rc;
    if (entryName.isEmpty())
        return ErrorInvalidName;
    addConnection(entryName, ConnState::Connected);
    return Ok;
}

int FakeRasBackend::dialEntry(const QString& entryName)
{
    return dial(Op::DialEntry, entryName);
}

int FakeRasBackend::dialUnattended(const QString& entryName)
{
    return dial(Op::DialUnattended, entryName);
}

// Dials the first entry, and only when no connection is listed, whatever its state; with no
// entries it still returns Ok.
int FakeRasBackend::dialDefault()
{
    if (const int rc = record(Op::DialDefault, {}); rc != Ok)
        return rc;
    if (m_connections.isEmpty() && !m_entries.isEmpty())
        addConnection(m_entries.first().first, ConnState::Connected);
    return Ok;
}

int FakeRasBackend::deleteEntry(const QString& entryName)
{
    if (const int rc = record(Op::DeleteEntry, entryName); rc != Ok)
        return rc;
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        if (m_entries.at(i).first == entryName) {
            m_entries.removeAt(i);
            return Ok;
        }
    return ErrorEntryNotFound;
}

// Starts nothing, only names a program; an empty entry name asks for a new entry.
int FakeRasBackend::entryEditor(const QString& entryName, QString& program, QStringList& arguments)
{
    if (const int rc = record(Op::EntryEditor, entryName); rc != Ok)
        return rc;
    program = QStringLiteral("fake-entry-editor");
    arguments = entryName.isEmpty() ? QStringList{QStringLiteral("--create")} : QStringList{entryName};
    return Ok;
}

} // namespace vantrel::ras
