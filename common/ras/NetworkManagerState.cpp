/*
 * Answers questions about D-Bus objects from memory and goes to the bus through the two fetch
 * callbacks only for what is not kept. Property maps are kept per path and interface, profile
 * settings per path, and both only while the subscriptions stand. Incoming signals update or drop
 * entries that a question created earlier, then report the change. A new list of active
 * connections prunes the tables, and a new service owner empties them.
 */
#include "ras/NetworkManagerState.h"

#include "ras/NetworkManagerNames.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>

namespace vantrel::ras {

using namespace nm;

namespace {

const QString kChanged = QStringLiteral("PropertiesChanged");

QSet<QString> pathSet(const QVariant& v)
{
    const QList<QString> list = objectPaths(v);
    return QSet<QString>(list.begin(), list.end());
}

} // namespace

NetworkManagerState::NetworkManagerState(QDBusConnection bus, Fetch fetch, FetchSettings fetchSettings)
    : m_bus(std::move(bus)), m_fetch(std::move(fetch)), m_fetchSettings(std::move(fetchSettings))
{
    if (!m_bus.isConnected())
        return;
    // Only the interfaces we keep (arg0 of PropertiesChanged), so a Wi-Fi scan's access
    // point updates never wake the counter.
    // Without every subscription nothing is kept: each question is asked over the bus.
    m_following = true;
    // The connect call stands before "&& m_following", so one failure does not stop the remaining
    // subscriptions from being tried. The empty path matches every object of the service.
    for (const QString& iface : {kManagerIface, kActiveIface, kDeviceIface, kIp4Iface})
        m_following = m_bus.connect(kService, QString(), kPropsIface, kChanged, {iface}, QString(), this,
                                    SLOT(propertiesChanged(QDBusMessage)))
            && m_following;
    for (const QString& name : {QStringLiteral("Updated"), QStringLiteral("Removed")})
        m_following = m_bus.connect(kService, QString(), kProfileIface, name, this, SLOT(profileChanged(QDBusMessage)))
            && m_following;
    // A restarted (or stopped) NetworkManager knows none of the old objects.
    m_watcher = new QDBusServiceWatcher(kService, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &NetworkManagerState::serviceOwnerChanged);
}

bool NetworkManagerState::followsManager() const
{
    // Stays false until the manager's properties have been read once, and turns false again when
    // that entry is dropped.
    return m_following && m_props.contains(keyOf(kManagerPath, kManagerIface));
}

bool NetworkManagerState::isFollowed(const QString& iface)
{
    return iface == kManagerIface || iface == kActiveIface || iface == kDeviceIface || iface == kIp4Iface
        || iface == kStatsIface;
}

void NetworkManagerState::catchUp()
{
    // Runs the waiting slots right here, so tables may change and m_changed may be called inside a
    // question.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

int NetworkManagerState::properties(const QString& path, const QString& iface, QVariantMap& out, int goneCode)
{
    // Must come before the lookup: a waiting signal may alter or erase the very entry that the
    // iterator would point to.
    catchUp();
    const QString key = keyOf(path, iface);
    if (const auto it = m_props.constFind(key); it != m_props.constEnd()) {
        out = *it;
        return 0;
    }
    if (iface == kStatsIface)
        followStatistics(path);   // before the reading, so no change falls between
    QVariantMap fetched;
    ++m_fetches;
    const int rc = m_fetch(path, iface, fetched, goneCode);
    if (rc != 0)
        return rc;
    // Kept only if later changes will be announced; statistics also need their device's own
    // subscription. Anything else is fetched again at each question, and a failed fetch leaves
    // neither an entry nor a changed out.
    if (m_following && isFollowed(iface) && (iface != kStatsIface || m_statisticsFollowed.contains(path)))
        m_props.insert(key, fetched);
    out = fetched;
    return 0;
}

int NetworkManagerState::profileSettings(const QString& path, QMap<QString, QVariantMap>& out)
{
    catchUp();
    if (const auto it = m_settings.constFind(path); it != m_settings.constEnd()) {
        out = *it;
        return 0;
    }
    QMap<QString, QVariantMap> fetched;
    ++m_fetches;
    const int rc = m_fetchSettings(path, fetched);
    if (rc != 0)
        return rc;
    if (m_following)
        m_settings.insert(path, fetched);
    out = fetched;
    return 0;
}

void NetworkManagerState::followStatistics(const QString& devicePath)
{
    if (!m_following || m_statisticsFollowed.contains(devicePath))
        return;
    if (m_bus.connect(kService, devicePath, kPropsIface, kChanged, {kStatsIface}, QString(), this,
                      SLOT(propertiesChanged(QDBusMessage))))
        m_statisticsFollowed.insert(devicePath);
}

void NetworkManagerState::propertiesChanged(const QDBusMessage& message)
{
    const QVariantList args = message.arguments();
    if (args.size() < 2)
        return;
    const QString iface = args.at(0).toString();
    const QString key = keyOf(message.path(), iface);
    const auto it = m_props.find(key);
    if (it == m_props.end())
        return;   // never asked about: nothing to keep current
    const QVariantMap changed = variantMap(args.at(1));
    const QStringList invalidated = args.size() > 2 ? args.at(2).toStringList() : QStringList();
    // One invalidated name discards the whole entry, including new values carried by the same
    // signal.
    if (!invalidated.isEmpty()) {
        // Changed without its value: read again at the next question.
        m_props.erase(it);
        // The manager's entry is already erased here, so forgetAll has nothing to spare and
        // empties every table.
        if (iface == kManagerIface)
            forgetAll();
    } else {
        // A signal carries only what changed, so it is merged and the other properties keep their
        // values.
        for (auto c = changed.constBegin(); c != changed.constEnd(); ++c)
            it->insert(c.key(), c.value());
        if (iface == kManagerIface && changed.contains(QStringLiteral("ActiveConnections")))
            activeListChanged(*it);
    }
    if (m_changed)
        m_changed();
}

void NetworkManagerState::activeListChanged(const QVariantMap& managerProps)
{
    // Keep what belongs to a connection still listed; the rest is read afresh when asked,
    // so the tables stay small and a reused object path starts clean.
    const QSet<QString> listed = pathSet(managerProps.value(QStringLiteral("ActiveConnections")));
    QSet<QString> keep;
    for (const QString& active : listed) {
        // A listed connection not read yet has no known devices, so it protects nothing. With A1
        // read (device D3, config C5) and A2 unread, keep holds A1, D3 and C5, and entries for D4
        // go.
        const auto it = m_props.constFind(keyOf(active, kActiveIface));
        if (it == m_props.constEnd())
            continue;
        keep.insert(active);
        for (const QString& device : objectPaths(it->value(QStringLiteral("Devices"))))
            keep.insert(device);
        keep.insert(objectPath(it->value(QStringLiteral("Ip4Config"))));
    }
    // managerProps refers to an entry inside m_props, so it must not be read once erasing has
    // begun.
    for (auto it = m_props.begin(); it != m_props.end();) {
        // The separator cannot occur in a D-Bus object path, so the first section is the whole
        // path. A device's properties and its statistics therefore stay or go together.
        const QString path = it.key().section(u'\x1f', 0, 0);
        it = path == kManagerPath || keep.contains(path) ? std::next(it) : m_props.erase(it);
    }
    for (auto it = m_statisticsFollowed.begin(); it != m_statisticsFollowed.end();) {
        if (keep.contains(*it)) {
            ++it;
            continue;
        }
        // The arguments must match those in followStatistics, or the signals would keep coming. A
        // later question about this device subscribes anew.
        m_bus.disconnect(kService, *it, kPropsIface, kChanged, {kStatsIface}, QString(), this,
                         SLOT(propertiesChanged(QDBusMessage)));
        it = m_statisticsFollowed.erase(it);
    }
}

void NetworkManagerState::profileChanged(const QDBusMessage& message)
{
    // The removal comes first in the condition, so it happens even without a callback; a profile
    // never asked about reports nothing.
    if (m_settings.remove(message.path()) && m_changed)
        m_changed();   // a profile marked metered now may count
}

void NetworkManagerState::serviceOwnerChanged()
{
    forgetAll();
    // forgetAll spares the manager's entry, which is stale too once the owner has changed.
    m_props.clear();
    if (m_changed)
        m_changed();
}

void NetworkManagerState::forgetAll()
{
    // Copied before the clear, since the iterator does not survive it.
    const auto manager = m_props.constFind(keyOf(kManagerPath, kManagerIface));
    const QVariantMap kept = manager != m_props.constEnd() ? *manager : QVariantMap();
    m_props.clear();
    if (!kept.isEmpty())
        m_props.insert(keyOf(kManagerPath, kManagerIface), kept);
    m_settings.clear();
    for (const QString& device : std::as_const(m_statisticsFollowed))
        m_bus.disconnect(kService, device, kPropsIface, kChanged, {kStatsIface}, QString(), this,
                         SLOT(propertiesChanged(QDBusMessage)));
    m_statisticsFollowed.clear();
}

} // namespace vantrel::ras
