#pragma once
// In-memory Remote Access for unit tests of the callers: set up connections,
// states, bytes and entries directly, make single operations fail, and read back
// which hang-ups and dials were asked for.
#include "ras/RasBackend.h"

#include <QHash>
#include <QMap>

namespace vantrel::ras {

class FakeRasBackend : public RasBackend {
public:
    struct Connection {
        RasConnection id;
        ConnState state = ConnState::Connected;
        RasStatistics bytes;
        QString ip; // empty: not yet known
    };
    enum class Op { ActiveConnections, ConnectStatus, HangUp, Statistics, IpAddress, PhonebookEntries,
                    EntryProperties, DialEntry, DialUnattended, DialDefault, DeleteEntry, EntryEditor };
    struct Call {
        Op op;
        QString argument; // handle or entry name
        bool operator==(const Call&) const = default;
    };

    // Adds (or replaces) an active connection; returns its handle.
    RasHandle addConnection(const QString& entryName, ConnState state = ConnState::Connected);
    Connection* connection(const RasHandle& handle);
    void removeConnection(const RasHandle& handle);
    void addEntry(const QString& name, const RasEntryProperties& props = {});
    // The next calls of op return this code (0 to succeed again).
    void failWith(Op op, int code) { m_failures[op] = code; }

    // Whether notifyChanges() says it reports changes (off: callers poll, as most tests expect).
    void setReportsChanges(bool on) { m_reportsChanges = on; }
    // Tells the caller of notifyChanges() that something changed (tests after editing a connection).
    void changed()
    {
        if (m_reportsChanges && m_changed)
            m_changed();
    }

    const QList<Call>& calls() const { return m_calls; }
    QList<Call> callsOf(Op op) const;
    void clearCalls() { m_calls.clear(); }

    int activeConnections(QList<RasConnection>& out) override;
    int connectStatus(const RasHandle& handle, ConnState& out) override;
    int hangUp(const RasHandle& handle) override;
    int statistics(const RasHandle& handle, RasStatistics& out) override;
    int ipAddress(const RasHandle& handle, QString& out) override;
    int phonebookEntries(QStringList& out) override;
    int entryProperties(const QString& entryName, RasEntryProperties& out) override;
    int dialEntry(const QString& entryName) override;
    int dialUnattended(const QString& entryName) override;
    int dialDefault() override;
    int deleteEntry(const QString& entryName) override;
    int entryEditor(const QString& entryName, QString& program, QStringList& arguments) override;
    bool notifyChanges(std::function<void()> changed) override;

private:
    int record(Op op, const QString& argument);
    int find(const RasHandle& handle) const;
    int dial(Op op, const QString& entryName);

    QList<Connection> m_connections;
    QList<std::pair<QString, RasEntryProperties>> m_entries;
    QHash<Op, int> m_failures;
    QList<Call> m_calls;
    bool m_reportsChanges = false;
    std::function<void()> m_changed;
    int m_nextHandle = 1;
};

} // namespace vantrel::ras
