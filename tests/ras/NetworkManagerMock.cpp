/*
 * Runs a private bus and a dbusmock process on it, then shapes the mocked NetworkManager through
 * D-Bus calls made from the test process. start() has to succeed before a helper is of use; stop()
 * ends everything and also runs from the destructor. The helpers all go through callMock(), which
 * overwrites m_lastError on every call, so after a helper that makes several calls only the last
 * outcome can be read. Object paths returned by one helper are the arguments of the next: a device
 * and a profile path make an active connection.
 */
#include "NetworkManagerMock.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <QUuid>

#include <csignal>
#include <sys/prctl.h>

namespace vantrel::ras::test {

namespace {

const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kMockIface = QStringLiteral("org.freedesktop.DBus.Mock");
const QString kMainPath = QStringLiteral("/org/freedesktop");
const QString kActiveIface = QStringLiteral("org.freedesktop.NetworkManager.Connection.Active");
const QString kDeviceIface = QStringLiteral("org.freedesktop.NetworkManager.Device");
const QString kStatsIface = QStringLiteral("org.freedesktop.NetworkManager.Device.Statistics");
constexpr int kStartTimeoutMs = 15000;

QString python()
{
    // The distribution's interpreter: python3-dbusmock is installed for it, not
    // for whatever python3 comes first on PATH.
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                  : QStringLiteral("python3");
}

// One method of dbusmock's AddObject (name, in and out signature, code).
struct MockMethod {
    QString name, in, out, code;
};

// The structure markers make the four strings one D-Bus struct, (ssss), instead of four separate
// values. The field order is the wire order and must be the same in both operators.
QDBusArgument& operator<<(QDBusArgument& a, const MockMethod& m)
{
    a.beginStructure();
    a << m.name << m.in << m.out << m.code;
    a.endStructure();
    return a;
}

const QDBusArgument& operator>>(const QDBusArgument& a, MockMethod& m)
{
    a.beginStructure();
    a >> m.name >> m.in >> m.out >> m.code;
    a.endStructure();
    return a;
}

} // namespace
} // namespace vantrel::ras::test

Q_DECLARE_METATYPE(vantrel::ras::test::MockMethod)

namespace vantrel::ras::test {
namespace {

// QtDBus can only marshal these types once they are registered: a{sa{sv}} for profile settings,
// aa{sv} for address data and a(ssss) for mock methods. The static initializer runs once per
// process, however many mocks are started.
void registerTypes()
{
    static const bool once = [] {
        qDBusRegisterMetaType<QMap<QString, QVariantMap>>();
        qDBusRegisterMetaType<QList<QVariantMap>>();
        qDBusRegisterMetaType<MockMethod>();
        qDBusRegisterMetaType<QList<MockMethod>>();
        return true;
    }();
    Q_UNUSED(once);
}

// A test that crashes must not leave a bus or a mock behind.
void dieWithParent(QProcess& p)
{
    // The modifier runs in the child between fork and exec, where little more than a plain system
    // call is allowed; the setting survives exec. The kernel ties it to the thread that forked, so
    // start() belongs on a thread that outlives the mock.
    p.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

void stopProcess(QProcess& p)
{
    // An explicit stop() is followed by the one in the destructor, so a process that has already
    // ended must be accepted here. A running one gets up to 5 s to end by itself and is then
    // killed.
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(5000);
    }
}

} // namespace

NetworkManagerMock::~NetworkManagerMock()
{
    stop();
}

// Probes with the same interpreter that start() uses, so the answer holds for the process launched
// later.
QString NetworkManagerMock::unavailableReason()
{
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        return QStringLiteral("dbus-daemon is not installed (package dbus)");
    QProcess probe;
    probe.start(python(), {QStringLiteral("-c"), QStringLiteral("import dbusmock")});
    // A probe that cannot start, hangs for 10 s, crashes or fails the import gives the same
    // answer.
    if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return QStringLiteral("python3-dbusmock is not installed");
    return {};
}

// The steps depend on each other: the daemon prints its address, the mock gets that address
// through its environment, and the client connection then watches for the mock's name. error must
// not be null. After a false return, processes already started keep running until stop() or the
// destructor.
bool NetworkManagerMock::start(QString* error)
{
    registerTypes();
    m_daemon.setProgram(QStringLiteral("dbus-daemon"));
    m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel); // only the address is read
    m_daemon.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                           QStringLiteral("--address=unix:tmpdir=") + QDir::tempPath()});
    dieWithParent(m_daemon);
    m_daemon.start();
    if (!m_daemon.waitForStarted(5000)) {
        *error = QStringLiteral("dbus-daemon did not start: ") + m_daemon.errorString();
        return false;
    }
    // One budget of 15 s covers this wait and the later one for the service name; time spent here
    // is missing there. Waiting for a whole line keeps a half-written address from being used.
    const QDeadlineTimer deadline(kStartTimeoutMs);
    while (!m_daemon.canReadLine() && !deadline.hasExpired())
        m_daemon.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    if (m_address.isEmpty()) {
        *error = QStringLiteral("dbus-daemon printed no address");
        return false;
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The mock is started with --session, so this variable is what leads it to the private bus
    // instead of the user's own.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    env.remove(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"));
    m_mock.setProcessEnvironment(env);
    // dbusmock logs every call to stdout: into a file, so a full pipe that nobody
    // reads can never stall the mock.
    m_mockLog = QDir::tempPath() + QStringLiteral("/dbusmock-%1-%2.log").arg(QCoreApplication::applicationPid()).arg(quintptr(this));
    // Python writes its tracebacks to stderr; merged into the log, they end up in the error text
    // when the mock does not come up.
    m_mock.setProcessChannelMode(QProcess::MergedChannels);
    m_mock.setStandardOutputFile(m_mockLog);
    dieWithParent(m_mock);
    m_mock.start(python(), {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"),
                            QStringLiteral("networkmanager"), QStringLiteral("--session")});
    if (!m_mock.waitForStarted(5000)) {
        *error = QStringLiteral("dbusmock did not start: ") + m_mock.errorString();
        return false;
    }

    // Qt keeps bus connections by name for the whole process, and connecting under a name in use
    // returns the existing connection. The counter gives each start its own: nm-mock-0, nm-mock-1
    // and so on.
    static QAtomicInt serial;
    m_connectionName = QStringLiteral("nm-mock-%1").arg(serial.fetchAndAddRelaxed(1));
    QDBusConnection c = QDBusConnection::connectToBus(m_address, m_connectionName);
    if (!c.isConnected()) {
        *error = QStringLiteral("cannot connect to the private bus: ") + c.lastError().message();
        return false;
    }
    // The template registers its name after its objects, so the name showing up
    // means the mock is ready. Poll with a deadline; the mock is a second process.
    while (!c.interface()->isServiceRegistered(kService).value()) {
        // A mock that has exited can no longer register the name, so the loop ends at once instead
        // of using up the deadline. Its log becomes the error text.
        if (deadline.hasExpired() || m_mock.state() == QProcess::NotRunning) {
            QFile log(m_mockLog);
            log.open(QIODevice::ReadOnly);
            *error = QStringLiteral("dbusmock did not come up: ") + QString::fromUtf8(log.readAll());
            return false;
        }
        m_mock.waitForFinished(20); // bounded wait that returns early when the mock dies
    }
    return true;
}

// The client connection goes first, then the mock, then the daemon it talks to. The log is removed
// last, when its writer has ended. Clearing the name makes a second call skip the disconnect.
void NetworkManagerMock::stop()
{
    if (!m_connectionName.isEmpty()) {
        QDBusConnection::disconnectFromBus(m_connectionName);
        m_connectionName.clear();
    }
    stopProcess(m_mock);
    stopProcess(m_daemon);
    if (!m_mockLog.isEmpty())
        QFile::remove(m_mockLog);
}

// Looks the connection up by name, so every caller shares the one opened by start(), including a
// backend that is handed this object.
QDBusConnection NetworkManagerMock::bus() const
{
    return QDBusConnection(m_connectionName);
}

QVariant NetworkManagerMock::callMock(const QString& path, const QString& iface, const QString& method,
                                      const QVariantList& args)
{
    QDBusMessage msg = QDBusMessage::createMethodCall(kService, path, iface, method);
    msg.setArguments(args);
    // Blocks for at most 10 s. An error or a timeout yields an invalid QVariant, which the helpers
    // turn into an empty string or 0; m_lastError then holds at least the separator, so testing it
    // for empty is enough to tell failure from success.
    const QDBusMessage reply = bus().call(msg, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        m_lastError = reply.errorName() + QStringLiteral(": ") + reply.errorMessage();
        return {};
    }
    m_lastError.clear();
    return reply.arguments().isEmpty() ? QVariant() : reply.arguments().constFirst();
}

QString NetworkManagerMock::addEthernetDevice(const QString& name, const QString& iface, int deviceState)
{
    return callMock(kMainPath, kMockIface, QStringLiteral("AddEthernetDevice"), {name, iface, deviceState}).toString();
}

QString NetworkManagerMock::addProfile(const QString& id, const QString& type, QMap<QString, QVariantMap> more)
{
    // operator[] creates the group when the caller gave none and keeps settings such as "metered"
    // when it did; id, type and uuid are overwritten. The map is a copy, so the caller's stays as
    // it was.
    QVariantMap& connection = more[QStringLiteral("connection")];
    connection.insert(QStringLiteral("id"), id);
    connection.insert(QStringLiteral("type"), type);
    connection.insert(QStringLiteral("uuid"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    const QVariant path = callMock(QStringLiteral("/org/freedesktop/NetworkManager/Settings"),
                                   QStringLiteral("org.freedesktop.NetworkManager.Settings"),
                                   QStringLiteral("AddConnection"), {QVariant::fromValue(more)});
    return path.value<QDBusObjectPath>().path();
}

QString NetworkManagerMock::addActiveConnection(const QStringList& devices, const QString& profile,
                                                const QString& name, uint state)
{
    // An object path cannot be empty, so "/" is passed where there is no object to name.
    return callMock(kMainPath, kMockIface, QStringLiteral("AddActiveConnection"),
                    {devices, profile, QStringLiteral("/"), name, state})
        .toString();
}

void NetworkManagerMock::removeActiveConnection(const QString& devicePath, const QString& activePath)
{
    callMock(kMainPath, kMockIface, QStringLiteral("RemoveActiveConnection"), {devicePath, activePath});
}

void NetworkManagerMock::setActiveState(const QString& activePath, uint state)
{
    // UpdateProperties also emits PropertiesChanged, which is how a client that keeps state from
    // signals learns of the change.
    callMock(activePath, kMockIface, QStringLiteral("UpdateProperties"),
             {kActiveIface, QVariantMap{{QStringLiteral("State"), state}}});
}

void NetworkManagerMock::setDeviceState(const QString& devicePath, uint state)
{
    // Changes the device alone. The active connection's state does not move along, so a test that
    // needs a matching pair sets both.
    callMock(devicePath, kMockIface, QStringLiteral("UpdateProperties"),
             {kDeviceIface, QVariantMap{{QStringLiteral("State"), state}}});
}

void NetworkManagerMock::setDeviceMetered(const QString& devicePath, uint metered)
{
    // The template's devices have no Metered: add it, then announce it as NetworkManager
    // announces every change (AddProperty sends no signal).
    callMock(devicePath, kMockIface, QStringLiteral("AddProperty"),
             {kDeviceIface, QStringLiteral("Metered"), QVariant::fromValue(QDBusVariant(QVariant::fromValue(metered)))});
    // This call also decides what lastError() reports, so on a repeated call a refused AddProperty
    // does not show.
    callMock(devicePath, kMockIface, QStringLiteral("UpdateProperties"),
             {kDeviceIface, QVariantMap{{QStringLiteral("Metered"), QVariant::fromValue(metered)}}});
}

void NetworkManagerMock::setStatistics(const QString& devicePath, quint64 tx, quint64 rx)
{
    const QVariantMap counters{{QStringLiteral("TxBytes"), QVariant::fromValue<qulonglong>(tx)},
                               {QStringLiteral("RxBytes"), QVariant::fromValue<qulonglong>(rx)}};
    // Tries the update first and uses its failure as the sign that the interface still has to be
    // added.
    callMock(devicePath, kMockIface, QStringLiteral("UpdateProperties"), {kStatsIface, counters});
    if (!m_lastError.isEmpty()) {
        // First time on this device: the template has no statistics interface.
        QVariantMap all = counters;
        // Starts at 0 so that a rate written by the backend can be recognized. Later calls take
        // the short way above and leave that rate alone.
        all.insert(QStringLiteral("RefreshRateMs"), QVariant::fromValue<uint>(0));
        callMock(devicePath, kMockIface, QStringLiteral("AddProperties"), {kStatsIface, all});
        callMock(devicePath, kMockIface, QStringLiteral("UpdateProperties"), {kStatsIface, counters});
    }
}

uint NetworkManagerMock::statisticsRefreshRate(const QString& devicePath)
{
    const QVariant v = callMock(devicePath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                {kStatsIface, QStringLiteral("RefreshRateMs")});
    // Get wraps the value in a variant, hence the two steps. A failed call also gives 0;
    // lastError() tells the two apart.
    return v.value<QDBusVariant>().variant().toUInt();
}

void NetworkManagerMock::setIp4Address(const QString& activePath, const QString& address)
{
    // Each address gets a config object of its own, .../1 for the first call and .../2 for the
    // next, so the path changes along with the address.
    const QString configPath = QStringLiteral("/org/freedesktop/NetworkManager/IP4Config/%1").arg(++m_ip4Serial);
    const QList<QVariantMap> data{{{QStringLiteral("address"), address}, {QStringLiteral("prefix"), 32u}}};
    callMock(kMainPath, kMockIface, QStringLiteral("AddObject"),
             {configPath, QStringLiteral("org.freedesktop.NetworkManager.IP4Config"),
              QVariantMap{{QStringLiteral("AddressData"), QVariant::fromValue(data)}},
              QVariant::fromValue(QList<MockMethod>())});
    // The path needs its own type inside the variant; a plain string would arrive with signature s
    // instead of o.
    const QVariant value = QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusObjectPath(configPath))));
    callMock(activePath, kMockIface, QStringLiteral("AddProperty"), {kActiveIface, QStringLiteral("Ip4Config"), value});
    // Set announces the value (AddProperty does not; UpdateProperties cannot wrap a path).
    callMock(activePath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
             {kActiveIface, QStringLiteral("Ip4Config"), value});
}

QStringList NetworkManagerMock::activeConnections()
{
    const QVariant v = callMock(QStringLiteral("/org/freedesktop/NetworkManager"),
                                QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                {QStringLiteral("org.freedesktop.NetworkManager"), QStringLiteral("ActiveConnections")});
    QList<QDBusObjectPath> paths;
    // An array of object paths arrives still marshalled, so it has to be streamed out of the
    // QDBusArgument.
    v.value<QDBusVariant>().variant().value<QDBusArgument>() >> paths;
    QStringList out;
    for (const auto& p : paths)
        out.append(p.path());
    return out;
}

QString NetworkManagerMock::activeId(const QString& activePath)
{
    const QVariant v = callMock(activePath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                {kActiveIface, QStringLiteral("Id")});
    return v.value<QDBusVariant>().variant().toString();
}

} // namespace vantrel::ras::test
