/*
 * Holds the D-Bus names of NetworkManager's objects and interfaces and turns the values it sends
 * into plain Qt types. A compound property can arrive as a QDBusArgument that still has to be
 * unpacked or as a finished Qt value, so the conversions test for the first and fall back to the
 * second. A missing property, an invalid QVariant, ends up as an empty list, string or map.
 */
#pragma once
// NetworkManager's D-Bus names and the conversions of the values it sends, shared by
// the backend and the state it keeps.
#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace vantrel::ras::nm {

inline const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
inline const QString kManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
inline const QString kManagerIface = QStringLiteral("org.freedesktop.NetworkManager");
inline const QString kSettingsPath = QStringLiteral("/org/freedesktop/NetworkManager/Settings");
inline const QString kSettingsIface = QStringLiteral("org.freedesktop.NetworkManager.Settings");
inline const QString kProfileIface = QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection");
inline const QString kActiveIface = QStringLiteral("org.freedesktop.NetworkManager.Connection.Active");
inline const QString kDeviceIface = QStringLiteral("org.freedesktop.NetworkManager.Device");
inline const QString kStatsIface = QStringLiteral("org.freedesktop.NetworkManager.Device.Statistics");
inline const QString kIp4Iface = QStringLiteral("org.freedesktop.NetworkManager.IP4Config");
inline const QString kPropsIface = QStringLiteral("org.freedesktop.DBus.Properties");

// A list of object paths as it comes in a property (marshalled or already converted).
inline QList<QString> objectPaths(const QVariant& v)
{
    QList<QDBusObjectPath> paths;
    if (v.canConvert<QDBusArgument>())
        v.value<QDBusArgument>() >> paths;
    else
        paths = v.value<QList<QDBusObjectPath>>();
    QList<QString> out;
    for (const auto& p : paths)
        out.append(p.path());
    return out;
}

// D-Bus has no empty object path; NetworkManager sends "/" for "none". It is passed on as it is,
// so callers test for both "" and "/".
inline QString objectPath(const QVariant& v)
{
    if (v.canConvert<QDBusObjectPath>())
        return v.value<QDBusObjectPath>().path();
    return v.toString();
}

// Unpacks a dictionary of variants, the form in which GetAll returns properties.
inline QVariantMap variantMap(const QVariant& v)
{
    if (v.canConvert<QDBusArgument>())
        return qdbus_cast<QVariantMap>(v.value<QDBusArgument>());
    return v.toMap();
}

} // namespace vantrel::ras::nm
