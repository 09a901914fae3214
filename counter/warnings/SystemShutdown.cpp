/*
 * Asks systemd-logind over the system D-Bus to power off or halt the computer.
 */
#include "SystemShutdown.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>

namespace vantrel::warnings {

bool LogindShutdown::shutDown(bool powerOff)
{
    QDBusInterface logind(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                          QStringLiteral("org.freedesktop.login1.Manager"), QDBusConnection::systemBus());
    if (!logind.isValid())
        return false;
    // With logind's interactive flag false, no authorisation prompt appears; missing rights come
    // back as an error reply, hence false.
    const QDBusReply<void> reply =
        logind.call(powerOff ? QStringLiteral("PowerOff") : QStringLiteral("Halt"), false);
    return reply.isValid();
}

} // namespace vantrel::warnings
