#pragma once
// A private D-Bus daemon with python-dbusmock's NetworkManager template on it,
// started and stopped by the test itself (bounded waits only).
#include <QDBusConnection>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace vantrel::ras::test {

class NetworkManagerMock {
public:
    NetworkManagerMock() = default;
    ~NetworkManagerMock();
    NetworkManagerMock(const NetworkManagerMock&) = delete;
    NetworkManagerMock& operator=(const NetworkManagerMock&) = delete;

    // Empty when the mock can run here; otherwise why not (python3-dbusmock missing).
    static QString unavailableReason();

    // Starts bus and mock; false with *error set when that failed.
    bool start(QString* error);
    void stop();

    QString busAddress() const { return m_address; }
    QDBusConnection bus() const;

    // Template helpers. State values are NetworkManager's numbers.
    QString addEthernetDevice(const QString& name, const QString& iface, int deviceState = 100);
    // A connection profile; settings besides "connection" (id, type, uuid) may be given.
    QString addProfile(const QString& id, const QString& type, QMap<QString, QVariantMap> more = {});
    QString addActiveConnection(const QStringList& devices, const QString& profile, const QString& name,
                                uint state = 2);
    void setActiveState(const QString& activePath, uint state);
    // The connection ends: gone from the active list, its device disconnected.
    void removeActiveConnection(const QString& devicePath, const QString& activePath);
    void setDeviceState(const QString& devicePath, uint state);
    // The device's NMMetered value (the template's devices have none).
    void setDeviceMetered(const QString& devicePath, uint metered);
    void setStatistics(const QString& devicePath, quint64 tx, quint64 rx);
    uint statisticsRefreshRate(const QString& devicePath);
    void setIp4Address(const QString& activePath, const QString& address);
    QStringList activeConnections();
    QString activeId(const QString& activePath);

    // Last error of a helper call (empty when it succeeded).
    QString lastError() const { return m_lastError; }

private:
    QVariant callMock(const QString& path, const QString& iface, const QString& method, const QVariantList& args);

    QProcess m_daemon;
    QProcess m_mock;
    QString m_address;
    QString m_mockLog;
    QString m_connectionName;
    QString m_lastError;
    int m_ip4Serial = 0;
};

} // namespace vantrel::ras::test
