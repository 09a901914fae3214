/*
 * Delays a system shutdown by holding a file descriptor that logind hands out: the lock lasts
 * while m_fd is open and ends when it is closed. take only sends the request, and the answer
 * arrives later through the event loop. m_wanted remembers in between whether the lock is still
 * needed.
 */
#include "ShutdownInhibitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>

#include <unistd.h>

namespace vantrel::counter {

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");

} // namespace

LogindInhibitor::LogindInhibitor(QObject* parent) : ShutdownInhibitor(parent)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    // m_connected then stays false, and take sends no request.
    if (!bus.isConnected())
        return;
    m_connected = true;
    bus.connect(kService, kPath, kManager, QStringLiteral("PrepareForShutdown"), this, SLOT(prepareFor(bool)));
}

LogindInhibitor::~LogindInhibitor() { release(); }

void LogindInhibitor::take()
{
    m_wanted = true;
    if (!m_connected || m_fd >= 0)
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kManager, QStringLiteral("Inhibit"));
    call << QStringLiteral("shutdown") << QStringLiteral("Vantrel")
         << QStringLiteral("Die laufende Verbindung wird gespeichert.") << QStringLiteral("delay");
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(call, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *w;
        if (reply.isError() || !reply.value().isValid())
            return;   // no logind, or not allowed: the signal and SIGTERM still store the row
        // The reply owns its descriptor and closes it when it is destroyed, so the lock would be
        // lost without a duplicate.
        const int fd = ::dup(reply.value().fileDescriptor());
        // With take, release and take in quick succession two answers arrive; the second finds
        // m_fd set and is closed.
        if (!m_wanted || m_fd >= 0) {
            if (fd >= 0)
                ::close(fd);   // the recording ended before the answer came
            return;
        }
        m_fd = fd;
    });
}

void LogindInhibitor::release()
{
    // Cleared first, so that an answer still on its way is closed on arrival. Calling release
    // twice does no harm.
    m_wanted = false;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void LogindInhibitor::prepareFor(bool starting)
{
    // logind sends the same signal with false when the shutdown is over or called off.
    if (starting)
        emit shutdownPending();
}

} // namespace vantrel::counter
