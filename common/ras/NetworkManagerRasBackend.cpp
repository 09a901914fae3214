/*
 * Offers NetworkManager's active connections and stored profiles as dial-up connections and
 * phonebook entries. A connection's handle is its D-Bus object path, an entry's name is the
 * profile's id. Properties of live objects are read with kept() through m_state, which gets
 * getAll() and getSettings() as its means to fetch; profile lists and commands go straight over
 * the bus with call(), which turns D-Bus errors into result codes. Local plumbing, ports and links
 * that are not metered are filtered out on the way. Output parameters of the public queries are
 * written only on success.
 */
#include "ras/NetworkManagerRasBackend.h"

#include "ras/NetworkManagerNames.h"
#include "ras/NetworkManagerState.h"

#include <QAtomicInt>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QRegularExpression>
#include <QSet>

namespace vantrel::ras {

using namespace nm;

namespace {

// NetworkManager's NMActiveConnectionState and NMDeviceState values used here.
constexpr uint kActivating = 1, kActivated = 2, kDeactivating = 3, kDeactivated = 4;
// The span of device states from IP configuration to waiting for secondary connections; mapState()
// treats it as a line that is up.
constexpr uint kDeviceIpConfig = 70, kDeviceSecondaries = 90;

using Settings = QMap<QString, QVariantMap>;

// The types must be known to Qt's D-Bus layer before they travel in a message. The static
// initialiser runs once per process, however many backends are made.
void registerTypes()
{
    static const bool once = [] {
        qDBusRegisterMetaType<Settings>();
        qDBusRegisterMetaType<QList<QVariantMap>>();
        return true;
    }();
    Q_UNUSED(once);
}

bool isGoneError(const QString& name)
{
    // Real NetworkManager answers UnknownObject for a removed object; other
    // services (and the test double) answer UnknownMethod/UnknownInterface.
    return name == QLatin1String("org.freedesktop.DBus.Error.UnknownObject")
        || name == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod")
        || name == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface")
        || name == QLatin1String("org.freedesktop.NetworkManager.ConnectionNotActive")
        || name.endsWith(QLatin1String(".UnknownInterface"));
}

// A call that got no answer in time counts as a missing service too, not as a failed operation.
bool isServiceMissing(const QString& name)
{
    return name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
        || name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")
        || name == QLatin1String("org.freedesktop.DBus.Error.NoReply")
        || name == QLatin1String("org.freedesktop.DBus.Error.Timeout")
        || name == QLatin1String("org.freedesktop.DBus.Error.Disconnected")
        || name == QLatin1String("org.freedesktop.DBus.Error.NoServer");
}

// "master" is read only where the profile has no "controller" key.
bool isPort(const QVariantMap& connection)
{
    // A port of a bridge or bond is no connection of its own.
    const QString controller = connection.value(QStringLiteral("controller"),
                                                connection.value(QStringLiteral("master"))).toString();
    return !controller.isEmpty();
}

} // namespace

NetworkManagerRasBackend::NetworkManagerRasBackend()
    : m_bus(QDBusConnection::systemBus())
{
    registerTypes();
    followSignals();
}

NetworkManagerRasBackend::NetworkManagerRasBackend(const QDBusConnection& bus)
    : m_bus(bus)
{
    registerTypes();
    followSignals();
}

// For a bus at a given address. m_bus starts as an unconnected placeholder, because the
// connection's name is only made up in the body. The serial gives each backend its own name
// ("vantrel-ras-0", "vantrel-ras-1"); with a name already in use, connectToBus() would hand back
// the existing connection.
NetworkManagerRasBackend::NetworkManagerRasBackend(const QString& busAddress)
    : m_bus(QStringLiteral("unset"))
{
    registerTypes();
    static QAtomicInt serial;
    m_privateName = QStringLiteral("vantrel-ras-%1").arg(serial.fetchAndAddRelaxed(1));
    m_bus = QDBusConnection::connectToBus(busAddress, m_privateName);
    followSignals();
}

NetworkManagerRasBackend::~NetworkManagerRasBackend()
{
    // The state goes first, as its callbacks point to this object and use m_bus. Then m_bus lets
    // go of the private connection, because Qt closes it only when no QDBusConnection refers to it
    // any more. A bus handed in from outside or the system bus has no private name and stays open.
    m_state.reset();
    if (!m_privateName.isEmpty()) {
        m_bus = QDBusConnection(QStringLiteral("unset"));
        QDBusConnection::disconnectFromBus(m_privateName);
    }
}

bool NetworkManagerRasBackend::isConnectedToBus() const
{
    return m_bus.isConnected();
}

// Each constructor calls this last, once m_bus has its final value, since the state is built on
// that connection. Both callbacks capture this, so the state must not outlive the backend.
void NetworkManagerRasBackend::followSignals()
{
    m_state = std::make_unique<NetworkManagerState>(
        m_bus,
        [this](const QString& path, const QString& iface, QVariantMap& out, int goneCode) {
            return getAll(path, iface, out, goneCode);
        },
        [this](const QString& path, Settings& out) { return getSettings(path, out); });
}

// The callback is stored in either case; false tells the caller that it can't rely on being called
// and has to poll.
bool NetworkManagerRasBackend::notifyChanges(std::function<void()> changed)
{
    m_state->setChanged(std::move(changed));
    return m_bus.isConnected() && m_state->followsManager();
}

int NetworkManagerRasBackend::propertyReads() const
{
    return m_state->fetches();
}

// The way to read a live object's properties in this class; goneCode is what the caller wants to
// hear when the object no longer exists.
int NetworkManagerRasBackend::kept(const QString& path, const QString& iface, QVariantMap& out, int goneCode)
{
    return m_state->properties(path, iface, out, goneCode);
}

// Asks the bus on each call. The result is nested: section name, then key, as in
// settings["connection"]["id"].
int NetworkManagerRasBackend::getSettings(const QString& path, Settings& out) const
{
    QDBusMessage reply;
    if (const int rc = call(path, kProfileIface, QStringLiteral("GetSettings"), {}, reply); rc != Ok)
        return rc;
    if (reply.arguments().isEmpty())
        return ErrorFailed;
    reply.arguments().constFirst().value<QDBusArgument>() >> out;
    return Ok;
}

bool NetworkManagerRasBackend::isPlumbing(const QString& nmType)
{
    // Kinds that only build local plumbing: never a connection of their own.
    static const QSet<QString> plumbing = {
        QStringLiteral("loopback"), QStringLiteral("bridge"),    QStringLiteral("bond"),
        QStringLiteral("team"),     QStringLiteral("vlan"),      QStringLiteral("dummy"),
        QStringLiteral("tun"),      QStringLiteral("veth"),      QStringLiteral("macvlan"),
        QStringLiteral("vxlan"),    QStringLiteral("ip-tunnel"), QStringLiteral("generic"),
        QStringLiteral("vrf"),      QStringLiteral("wifi-p2p"),  QStringLiteral("hsr"),
        QStringLiteral("macsec"),   QStringLiteral("6lowpan"),   QStringLiteral("wpan"),
        QStringLiteral("802-11-olpc-mesh"),
    };
    // An empty type means that the property or key was missing; such an object is left out rather
    // than guessed at.
    return nmType.isEmpty() || plumbing.contains(nmType) || nmType.startsWith(QLatin1String("ovs-"));
}

bool NetworkManagerRasBackend::isDialUpKind(const QString& nmType)
{
    // Modems, PPP lines, phones over Bluetooth and VPNs: what a user dials.
    static const QSet<QString> dialUp = {
        QStringLiteral("gsm"),       QStringLiteral("cdma"), QStringLiteral("pppoe"), QStringLiteral("adsl"),
        QStringLiteral("bluetooth"), QStringLiteral("vpn"),  QStringLiteral("wireguard"),
    };
    // These kinds count without being marked metered; other kinds that are not plumbing need the
    // mark, both in countsAsProfile() and in activeConnections().
    return dialUp.contains(nmType);
}

bool NetworkManagerRasBackend::isMetered(uint nmMetered)
{
    // NMMetered: 1 yes, 3 guessed yes (a phone's hotspot, a mobile link behind a router).
    return nmMetered == 1 || nmMetered == 3;
}

bool NetworkManagerRasBackend::countsAsProfile(const QVariantMap& connection)
{
    const QString type = connection.value(QStringLiteral("type")).toString();
    // Entries are looked up by id, so a profile without one could not be addressed and is left
    // out.
    if (isPlumbing(type) || isPort(connection) || connection.value(QStringLiteral("id")).toString().isEmpty())
        return false;
    // A wired or wireless profile counts only when the user marked it metered
    // (connection.metered 1 = yes); a flat-rate LAN is never a dial-up entry.
    return isDialUpKind(type) || connection.value(QStringLiteral("metered")).toInt() == 1;
}

// Tells statistics() whether the device's counters can be taken as they are. For the kinds listed
// here the device comes up with the connection; others, such as vpn, wireguard or a metered Wi-Fi,
// are counted against a baseline.
bool NetworkManagerRasBackend::countsFromZero(const QString& nmType)
{
    static const QSet<QString> pointToPoint = {
        QStringLiteral("gsm"), QStringLiteral("cdma"), QStringLiteral("pppoe"),
        QStringLiteral("adsl"), QStringLiteral("bluetooth"),
    };
    return pointToPoint.contains(nmType);
}

// deviceState matters only while activating: 50 gives ConnectDevice, 70 or 80 gives
// AllDevicesConnected. A caller without a device passes 0 and gets ConnectDevice.
ConnState NetworkManagerRasBackend::mapState(uint activeState, uint deviceState)
{
    switch (activeState) {
    case kActivated:
        return ConnState::Connected;
    case kDeactivating:
    case kDeactivated:
        return ConnState::Disconnected;
    case kActivating:
        // From IP configuration on the line is up (PPP has authenticated), so
        // charges run: report "all devices connected", which starts a recording.
        return deviceState >= kDeviceIpConfig && deviceState <= kDeviceSecondaries ? ConnState::AllDevicesConnected
                                                                                   : ConnState::ConnectDevice;
    default:
        // Covers NetworkManager's "unknown" state 0, which is also what a missing State property
        // reads as.
        return ConnState::OpenPort;
    }
}

// "/" and "/org/x" match; an empty string, "org/x" and "/org/" do not.
bool NetworkManagerRasBackend::isValidHandle(const RasHandle& handle)
{
    // An object path; anything else cannot come from us and must not reach the bus.
    static const QRegularExpression path(QStringLiteral("^/([A-Za-z0-9_]+(/[A-Za-z0-9_]+)*)?$"));
    return path.match(handle).hasMatch();
}

// Sends one method call and blocks the calling thread until the answer or m_timeoutMs. What a
// vanished object means depends on the question, so the caller picks goneCode: ErrorInvalidHandle
// for a connection, ErrorNotYetKnown for an address. On an error, reply holds the error message,
// so read its arguments only after Ok.
int NetworkManagerRasBackend::call(const QString& path, const QString& iface, const QString& method,
                                   const QVariantList& args, QDBusMessage& reply, int goneCode) const
{
    if (!m_bus.isConnected())
        return ErrorServiceUnavailable;
    QDBusMessage msg = QDBusMessage::createMethodCall(kService, path, iface, method);
    msg.setArguments(args);
    reply = m_bus.call(msg, QDBus::Block, m_timeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return Ok;
    const QString name = reply.errorName();
    if (isServiceMissing(name))
        return ErrorServiceUnavailable;
    if (isGoneError(name))
        return goneCode;
    return ErrorFailed;
}

// Fetches all properties of one interface in a single round trip. The target is the standard
// Properties interface; iface goes along as the argument.
int NetworkManagerRasBackend::getAll(const QString& path, const QString& iface, QVariantMap& out,
                                     int goneCode) const
{
    QDBusMessage reply;
    if (const int rc = call(path, kPropsIface, QStringLiteral("GetAll"), {iface}, reply, goneCode); rc != Ok)
        return rc;
    if (reply.arguments().isEmpty())
        return ErrorFailed;
    out = variantMap(reply.arguments().constFirst());
    return Ok;
}

// Paths of all active connections, unfiltered. activeConnections() narrows them down, activate()
// needs them whole.
int NetworkManagerRasBackend::listActive(QList<QString>& paths)
{
    QVariantMap manager;
    if (const int rc = kept(kManagerPath, kManagerIface, manager); rc != Ok)
        return rc;
    paths = objectPaths(manager.value(QStringLiteral("ActiveConnections")));
    return Ok;
}

int NetworkManagerRasBackend::activeConnections(QList<RasConnection>& out)
{
    QList<QString> paths;
    if (const int rc = listActive(paths); rc != Ok)
        return rc;
    QList<RasConnection> list;
    for (const QString& path : paths) {
        QVariantMap props;
        // A connection that vanished between the two calls is simply not listed.
        if (kept(path, kActiveIface, props, ErrorInvalidHandle) != Ok)
            continue;
        const QString type = props.value(QStringLiteral("Type")).toString();
        if (isPlumbing(type))
            continue;
        // Ports of a bridge or bond carry the path of their controller; "/" or nothing means the
        // connection stands for itself.
        const QString controller = objectPath(props.value(QStringLiteral("Controller"), props.value(QStringLiteral("Master"))));
        if (!controller.isEmpty() && controller != QLatin1String("/"))
            continue;
        // The kind is tested first, because activeIsMetered() may need to read the device and the
        // profile as well.
        if (!isDialUpKind(type) && !activeIsMetered(props))
            continue;
        // The object path becomes the handle that the other methods take.
        list.append({path, props.value(QStringLiteral("Id")).toString()});
    }
    // Forget baselines of connections that are gone, so the table stays small
    // and a reused object path starts afresh.
    for (auto it = m_baselines.begin(); it != m_baselines.end();)
        it = paths.contains(it.key()) ? std::next(it) : m_baselines.erase(it);
    out = list;
    return Ok;
}

bool NetworkManagerRasBackend::activeIsMetered(const QVariantMap& activeProps)
{
    // What NetworkManager decided for the device (the profile's setting or its own
    // guess) ...
    const QList<QString> devices = objectPaths(activeProps.value(QStringLiteral("Devices")));
    // Only the first device is looked at. If there is none or it can't be read, the profile
    // decides.
    QVariantMap device;
    if (!devices.isEmpty() && kept(devices.first(), kDeviceIface, device) == Ok
        && isMetered(device.value(QStringLiteral("Metered")).toUInt()))
        return true;
    // ... else the profile's own setting, while the device has not decided yet.
    const QString profile = objectPath(activeProps.value(QStringLiteral("Connection")));
    if (profile.isEmpty() || profile == QLatin1String("/"))
        return false;
    // A profile that can't be read counts as not metered, so the connection is left out instead of
    // failing the whole list.
    Settings settings;
    if (m_state->profileSettings(profile, settings) != Ok)
        return false;
    return settings.value(QStringLiteral("connection")).value(QStringLiteral("metered")).toInt() == 1;
}

int NetworkManagerRasBackend::connectStatus(const RasHandle& handle, ConnState& out)
{
    if (!isValidHandle(handle))
        return ErrorInvalidHandle;
    QVariantMap props;
    if (const int rc = kept(handle, kActiveIface, props, ErrorInvalidHandle); rc != Ok)
        return rc;
    const uint state = props.value(QStringLiteral("State")).toUInt();
    uint deviceState = 0;
    // The device is read only while activating, as mapState() ignores its state otherwise. With no
    // device yet, or a failed read, deviceState stays 0 and the result is ConnectDevice.
    if (state == kActivating) {
        const QList<QString> devices = objectPaths(props.value(QStringLiteral("Devices")));
        QVariantMap dev;
        if (!devices.isEmpty() && kept(devices.first(), kDeviceIface, dev) == Ok)
            deviceState = dev.value(QStringLiteral("State")).toUInt();
    }
    out = mapState(state, deviceState);
    return Ok;
}

// NetworkManager ends connections through its manager object, with the connection as the argument.
// One that has already ended is reported as ErrorInvalidHandle.
int NetworkManagerRasBackend::hangUp(const RasHandle& handle)
{
    if (!isValidHandle(handle))
        return ErrorInvalidHandle;
    QDBusMessage reply;
    return call(kManagerPath, kManagerIface, QStringLiteral("DeactivateConnection"),
                {QVariant::fromValue(QDBusObjectPath(handle))}, reply, ErrorInvalidHandle);
}

// Bytes sent and received over the connection's first device. Without a device there is nothing to
// count and the result is ErrorFailed.
int NetworkManagerRasBackend::statistics(const RasHandle& handle, RasStatistics& out)
{
    if (!isValidHandle(handle))
        return ErrorInvalidHandle;
    QVariantMap props;
    if (const int rc = kept(handle, kActiveIface, props, ErrorInvalidHandle); rc != Ok)
        return rc;
    const QList<QString> devices = objectPaths(props.value(QStringLiteral("Devices")));
    if (devices.isEmpty())
        return ErrorFailed;
    QVariantMap stats;
    if (const int rc = kept(devices.first(), kStatsIface, stats); rc != Ok)
        return rc;
    if (stats.value(QStringLiteral("RefreshRateMs")).toUInt() == 0) {
        // NetworkManager keeps the counters still until someone asks for a refresh
        // rate. Asking may be refused by policy; then the values stay as they are.
        QDBusMessage ignored;
        // The outcome is not checked, and the values used below were read before this request, so
        // a new rate can only show in later readings.
        call(devices.first(), kPropsIface, QStringLiteral("Set"),
             {kStatsIface, QStringLiteral("RefreshRateMs"), QVariant::fromValue(QDBusVariant(kStatisticsRefreshMs))},
             ignored);
    }
    RasStatistics now;
    now.sent = stats.value(QStringLiteral("TxBytes")).toULongLong();
    now.received = stats.value(QStringLiteral("RxBytes")).toULongLong();
    if (!countsFromZero(props.value(QStringLiteral("Type")).toString())) {
        // The device counts since it came up, not since this connection: count
        // from the first reading on.
        const auto it = m_baselines.constFind(handle);
        // The first reading becomes the baseline and yields 0. With a baseline of 1000, a later
        // 1500 gives 500. A counter that started again and stands at 200 is below the baseline and
        // is passed on as 200, so the subtraction never goes under zero. Sent and received are
        // compared separately.
        const RasStatistics base = it != m_baselines.constEnd() ? *it : m_baselines.insert(handle, now).value();
        now.sent = now.sent >= base.sent ? now.sent - base.sent : now.sent;
        now.received = now.received >= base.received ? now.received - base.received : now.received;
    }
    out = now;
    return Ok;
}

int NetworkManagerRasBackend::ipAddress(const RasHandle& handle, QString& out)
{
    if (!isValidHandle(handle))
        return ErrorInvalidHandle;
    QVariantMap props;
    if (const int rc = kept(handle, kActiveIface, props, ErrorInvalidHandle); rc != Ok)
        return rc;
    const QString configPath = objectPath(props.value(QStringLiteral("Ip4Config")));
    // No IPv4 configuration yet, which is normal while the line is coming up.
    if (configPath.isEmpty() || configPath == QLatin1String("/"))
        return ErrorNotYetKnown;
    QVariantMap config;
    // A configuration object can be replaced between the two reads; a failure here is reported as
    // not yet known, not as an error of the connection.
    if (kept(configPath, kIp4Iface, config, ErrorNotYetKnown) != Ok)
        return ErrorNotYetKnown;
    QList<QVariantMap> addresses;
    const QVariant data = config.value(QStringLiteral("AddressData"));
    if (data.canConvert<QDBusArgument>())
        data.value<QDBusArgument>() >> addresses;
    // The first entry that has an address wins. If AddressData is missing, the list is empty and
    // the loop falls through to ErrorNotYetKnown.
    for (const QVariantMap& a : addresses) {
        const QString address = a.value(QStringLiteral("address")).toString();
        if (!address.isEmpty()) {
            out = address;
            return Ok;
        }
    }
    return ErrorNotYetKnown;
}

// Costs one blocking call for the list and one more per stored profile, so five profiles mean six
// calls. The order is the one in which NetworkManager lists them.
int NetworkManagerRasBackend::listProfiles(QList<Profile>& out) const
{
    QDBusMessage reply;
    if (const int rc = call(kSettingsPath, kSettingsIface, QStringLiteral("ListConnections"), {}, reply); rc != Ok)
        return rc;
    if (reply.arguments().isEmpty())
        return ErrorFailed;
    QList<Profile> profiles;
    for (const QString& path : objectPaths(reply.arguments().constFirst())) {
        Profile p;
        p.path = path;
        // A profile deleted meanwhile is left out.
        if (getSettings(path, p.settings) != Ok)
            continue;
        // Applied here, so that lookup, deletion, editing and dialling see the same profiles as
        // the phonebook: a plain LAN profile can't be reached by its name.
        if (!countsAsProfile(p.settings.value(QStringLiteral("connection"))))
            continue;
        profiles.append(p);
    }
    out = profiles;
    return Ok;
}

// Compares the id exactly, including case. Ids need not be unique in NetworkManager; the first
// match is taken.
int NetworkManagerRasBackend::findProfile(const QString& name, Profile& out) const
{
    QList<Profile> profiles;
    if (const int rc = listProfiles(profiles); rc != Ok)
        return rc;
    for (const Profile& p : profiles) {
        if (p.settings.value(QStringLiteral("connection")).value(QStringLiteral("id")).toString() == name) {
            out = p;
            return Ok;
        }
    }
    return ErrorEntryNotFound;
}

// Names come in listing order, and two profiles with the same id appear twice.
int NetworkManagerRasBackend::phonebookEntries(QStringList& out)
{
    QList<Profile> profiles;
    if (const int rc = listProfiles(profiles); rc != Ok)
        return rc;
    QStringList names;
    for (const Profile& p : profiles)
        names.append(p.settings.value(QStringLiteral("connection")).value(QStringLiteral("id")).toString());
    out = names;
    return Ok;
}

// The name is resolved to an object path first, because Delete is a method of the profile itself.
int NetworkManagerRasBackend::deleteEntry(const QString& entryName)
{
    Profile p;
    if (const int rc = findProfile(entryName, p); rc != Ok)
        return rc;
    QDBusMessage reply;
    return call(p.path, QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection"), QStringLiteral("Delete"), {},
                reply);
}

// Only puts together the command line; starting the program is left to the caller. An unknown name
// returns before program and arguments are touched.
int NetworkManagerRasBackend::entryEditor(const QString& entryName, QString& program, QStringList& arguments)
{
    // NetworkManager's own editor: a new profile, or the profile by its id.
    QStringList args{QStringLiteral("--create")};
    if (!entryName.isEmpty()) {
        Profile p;
        if (const int rc = findProfile(entryName, p); rc != Ok)
            return rc;
        // The uuid identifies exactly one profile, which an id does not.
        args = {QStringLiteral("--edit=") + p.settings.value(QStringLiteral("connection")).value(QStringLiteral("uuid")).toString()};
    }
    program = QStringLiteral("nm-connection-editor");
    arguments = args;
    return Ok;
}

int NetworkManagerRasBackend::entryProperties(const QString& entryName, RasEntryProperties& out)
{
    Profile p;
    if (const int rc = findProfile(entryName, p); rc != Ok)
        return rc;
    // Only mobile-broadband profiles carry a number to dial; NetworkManager keeps
    // it whole, with no separate area code.
    RasEntryProperties props;
    // The first kind with a number wins, gsm before cdma. A profile without one, such as a VPN,
    // still gives Ok with empty properties.
    for (const char* kind : {"gsm", "cdma"}) {
        const QString number = p.settings.value(QLatin1String(kind)).value(QStringLiteral("number")).toString();
        if (!number.isEmpty()) {
            props.localNumber = number.trimmed();
            break;
        }
    }
    out = props;
    return Ok;
}

// Shared by all dialling methods: finds the profile, makes sure it is not up already, then asks
// NetworkManager to activate it. Ok means that the request was accepted or the entry was already
// up or coming up; connectStatus() tells how far the line has got.
int NetworkManagerRasBackend::activate(const QString& entryName)
{
    if (entryName.isEmpty())
        return ErrorInvalidName;
    Profile p;
    if (const int rc = findProfile(entryName, p); rc != Ok)
        return rc;
    // Activating an active profile again would take it down and up again, and
    // with it the running connection: dialling an entry that is up does nothing.
    QList<QString> activePaths;
    // Without this list it is unknown whether the entry is up, so an error ends the attempt
    // instead of risking a second activation.
    if (const int rc = listActive(activePaths); rc != Ok)
        return rc;
    for (const QString& path : activePaths) {
        QVariantMap props;
        if (kept(path, kActiveIface, props, ErrorInvalidHandle) != Ok)
            continue;
        const uint state = props.value(QStringLiteral("State")).toUInt();
        // Matched by profile path, not by name. A connection that is just being taken down does
        // not count as up, so dialling during a hang-up sends a new request.
        if (objectPath(props.value(QStringLiteral("Connection"))) == p.path && (state == kActivating || state == kActivated))
            return Ok;
    }
    // "/" for device and specific object: NetworkManager picks them itself.
    QDBusMessage reply;
    return call(kManagerPath, kManagerIface, QStringLiteral("ActivateConnection"),
                {QVariant::fromValue(QDBusObjectPath(p.path)), QVariant::fromValue(QDBusObjectPath(QStringLiteral("/"))),
                 QVariant::fromValue(QDBusObjectPath(QStringLiteral("/")))},
                reply);
}

int NetworkManagerRasBackend::dialEntry(const QString& entryName)
{
    // NetworkManager's secret agent (the desktop's) asks for missing secrets,
    // as the system dialler did.
    return activate(entryName);
}

// Same path as dialEntry(), including the Ok for an entry that is already up.
int NetworkManagerRasBackend::dialUnattended(const QString& entryName)
{
    return activate(entryName);
}

int NetworkManagerRasBackend::dialDefault()
{
    QList<RasConnection> active;
    if (const int rc = activeConnections(active); rc != Ok)
        return rc;
    // Any connection that activeConnections() lists is enough, even one still being set up.
    if (!active.isEmpty())
        return Ok;
    // The default connection is the profile used last.
    QList<Profile> profiles;
    if (const int rc = listProfiles(profiles); rc != Ok)
        return rc;
    // Points into profiles, so that list must stay unchanged until the call at the end.
    const Profile* best = nullptr;
    quint64 bestStamp = 0;
    for (const Profile& p : profiles) {
        const quint64 stamp = p.settings.value(QStringLiteral("connection")).value(QStringLiteral("timestamp")).toULongLong();
        // A profile without a timestamp counts as 0. Stamps 0, 500 and 300 pick the second; if all
        // are 0, the first stays, because only a larger stamp replaces it.
        if (!best || stamp > bestStamp) {
            best = &p;
            bestStamp = stamp;
        }
    }
    if (!best)
        return ErrorEntryNotFound;
    return activate(best->settings.value(QStringLiteral("connection")).value(QStringLiteral("id")).toString());
}

} // namespace vantrel::ras
