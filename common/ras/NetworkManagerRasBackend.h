#pragma once
// Remote Access through NetworkManager on D-Bus: connection profiles are the
// phonebook entries, active connections the connections, activating a profile
// dials it and deactivating hangs up. Details and the choice of profile kinds:
// docs/ras.md.
#include "ras/RasBackend.h"

#include <QDBusConnection>
#include <memory>
#include <QHash>
#include <QMap>
#include <QVariantMap>

class QDBusMessage;

namespace vantrel::ras {

class NetworkManagerState;

class NetworkManagerRasBackend : public RasBackend {
public:
    // Every D-Bus call waits at most this long, so a hanging service cannot
    // freeze the counter's window thread for the bus's default 25 s.
    static constexpr int kDefaultCallTimeoutMs = 1500;
    // Statistics refresh asked of NetworkManager when it has none running.
    static constexpr uint kStatisticsRefreshMs = 1000;

    // On the system bus.
    NetworkManagerRasBackend();
    // On the bus at that address (tests use a private bus).
    explicit NetworkManagerRasBackend(const QString& busAddress);
    // On a connection the caller holds (tests share it with the service's double, so
    // the signals of a change arrive before the change's own answer).
    explicit NetworkManagerRasBackend(const QDBusConnection& bus);
    ~NetworkManagerRasBackend() override;

    void setCallTimeoutMs(int ms) { m_timeoutMs = ms; }
    bool isConnectedToBus() const;
    // Round trips made to read properties that the followed signals did not keep
    // (the first reading of each object); tests and the benchmark look at it.
    int propertyReads() const;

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
    // The followed signals say when (true once the manager's state is kept).
    bool notifyChanges(std::function<void()> changed) override;

    // Which connections count as dial-up (docs/ras.md): the dial-up kinds always,
    // any other kind only when metered; plumbing never.
    static bool isDialUpKind(const QString& nmType);
    static bool isPlumbing(const QString& nmType);
    // NetworkManager's NMMetered value says the connection costs by use.
    static bool isMetered(uint nmMetered);
    // The "connection" settings of a profile: is it a phonebook entry.
    static bool countsAsProfile(const QVariantMap& connection);
    // Types whose interface exists only while connected, so the device's byte
    // counters already start at 0 with the connection.
    static bool countsFromZero(const QString& nmType);
    // NetworkManager's active-connection state (and the device state while
    // activating) in the counter's numbers.
    static ConnState mapState(uint activeState, uint deviceState);

private:
    using Settings = QMap<QString, QVariantMap>;
    struct Profile {
        QString path;
        Settings settings;
    };

    int call(const QString& path, const QString& iface, const QString& method, const QVariantList& args,
             QDBusMessage& reply, int goneCode = ErrorFailed) const;
    int getAll(const QString& path, const QString& iface, QVariantMap& out, int goneCode = ErrorFailed) const;
    int getSettings(const QString& path, Settings& out) const;
    // The properties as NetworkManager's signals keep them (docs/ras.md).
    int kept(const QString& path, const QString& iface, QVariantMap& out, int goneCode = ErrorFailed);
    void followSignals();
    int listActive(QList<QString>& paths);
    int listProfiles(QList<Profile>& out) const;
    int findProfile(const QString& name, Profile& out) const;
    int activate(const QString& entryName);
    // A wired or wireless active connection: metered by its device or its profile.
    bool activeIsMetered(const QVariantMap& activeProps);
    static bool isValidHandle(const RasHandle& handle);

    QDBusConnection m_bus;
    QString m_privateName; // set when we opened the connection ourselves
    int m_timeoutMs = kDefaultCallTimeoutMs;
    std::unique_ptr<NetworkManagerState> m_state;
    // Device counters at the first reading of a connection whose counters do not
    // start with it (Ethernet, Wi-Fi): handle -> counters.
    QHash<QString, RasStatistics> m_baselines;
};

} // namespace vantrel::ras
