#pragma once
// What NetworkManager told us last, kept current by its D-Bus signals, so that the
// counter's poll reads memory instead of making round trips once a second.
#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QVariantMap>

#include <functional>

class QDBusMessage;
class QDBusServiceWatcher;

namespace vantrel::ras {

class NetworkManagerState : public QObject {
    Q_OBJECT
public:
    // Reads the properties of one interface of an object over the bus (GetAll); 0 = ok.
    using Fetch = std::function<int(const QString& path, const QString& iface, QVariantMap& out, int goneCode)>;
    // Reads a profile's settings over the bus (GetSettings); 0 = ok.
    using FetchSettings = std::function<int(const QString& path, QMap<QString, QVariantMap>& out)>;

    NetworkManagerState(QDBusConnection bus, Fetch fetch, FetchSettings fetchSettings);

    // The interfaces whose changes NetworkManager announces with PropertiesChanged and
    // that are therefore kept: the manager, active connections, devices, IPv4 configs.
    static bool isFollowed(const QString& iface);

    // The properties of that interface of that object: from memory when known, else
    // fetched and kept from then on. Device statistics are followed per device, only
    // for devices asked about (NetworkManager sends them every second).
    int properties(const QString& path, const QString& iface, QVariantMap& out, int goneCode);
    int profileSettings(const QString& path, QMap<QString, QVariantMap>& out);

    // Hands over the signals that have arrived but were not delivered yet (a caller that
    // did not return to the event loop since its last call).
    void catchUp();

    // Called (from the event loop) after a kept value changed or the service came or went.
    void setChanged(std::function<void()> changed) { m_changed = std::move(changed); }
    // The manager's properties (the list of active connections) are kept.
    bool followsManager() const;

    // How many round trips the kept state saved and needed (tests and benchmark).
    int fetches() const { return m_fetches; }

private slots:
    void propertiesChanged(const QDBusMessage& message);
    void profileChanged(const QDBusMessage& message);
    void serviceOwnerChanged();

private:
    static QString keyOf(const QString& path, const QString& iface) { return path + u'\x1f' + iface; }
    void activeListChanged(const QVariantMap& managerProps);
    void followStatistics(const QString& devicePath);
    void forgetAll();

    QDBusConnection m_bus;
    Fetch m_fetch;
    FetchSettings m_fetchSettings;
    QDBusServiceWatcher* m_watcher = nullptr;
    QHash<QString, QVariantMap> m_props;                        // path + iface -> properties
    QHash<QString, QMap<QString, QVariantMap>> m_settings;      // profile path -> settings
    QSet<QString> m_statisticsFollowed;                         // device paths
    int m_fetches = 0;
    bool m_following = false;   // every subscription in place: what is kept stays current
    std::function<void()> m_changed;
};

} // namespace vantrel::ras
