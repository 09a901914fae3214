/*
 * Moves a clock by a signed number of milliseconds, through a D-Bus call for the system clock or
 * by rewriting an offset file for a shifted one. clockSetterFor picks the way from the type of
 * clock the program reads, so reading and setting stay on the same clock. Each result other than
 * Ok comes with a text in error, if the caller passed a pointer.
 */
#include "ClockSetter.h"

#include "sys/ShiftedClock.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QFile>
#include <QSaveFile>

#include <cmath>

namespace vantrel::online {

ClockSetter::Result TimedatedClockSetter::moveClock(qint64 milliseconds, bool interactive, QString* error)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        if (error)
            *error = bus.lastError().message();
        return Result::Unavailable;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.timedate1"), QStringLiteral("/org/freedesktop/timedate1"),
        QStringLiteral("org.freedesktop.timedate1"), QStringLiteral("SetTime"));
    // A relative move stays right however long the authorisation takes; an absolute time would be
    // old by then.
    call << qint64(milliseconds * 1000) << true << interactive;   // microseconds, relative
    // Without this flag polkit never asks, even when the call says "interactive".
    call.setInteractiveAuthorizationAllowed(interactive);
    // Blocks the caller for up to 30 seconds, a password prompt included. A timeout also comes
    // back as an error message and ends as Failed, since its name is in none of the groups below.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 30000);
    if (reply.type() != QDBusMessage::ErrorMessage)
        return Result::Ok;
    if (error)
        *error = reply.errorMessage();
    const QString name = reply.errorName();
    if (name == QLatin1String("org.freedesktop.DBus.Error.AccessDenied")
        || name == QLatin1String("org.freedesktop.DBus.Error.InteractiveAuthorizationRequired")
        || name.startsWith(QLatin1String("org.freedesktop.PolicyKit1.Error")))
        return Result::NotAllowed;
    if (name == QLatin1String("org.freedesktop.timedate1.AutomaticTimeSyncEnabled"))
        return Result::SelfSynchronised;
    if (name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
        || name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")
        || name == QLatin1String("org.freedesktop.DBus.Error.UnknownObject")
        || name == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod")
        || name == QLatin1String("org.freedesktop.DBus.Error.Disconnected")
        || name == QLatin1String("org.freedesktop.DBus.Error.NoServer")
        || name.startsWith(QLatin1String("org.freedesktop.DBus.Error.Spawn")))
        return Result::Unavailable;
    return Result::Failed;
}

ClockSetter::Result OffsetFileClockSetter::moveClock(qint64 milliseconds, bool, QString* error)
{
    // A missing or non-numeric file counts as offset 0. The inner block closes the file before it
    // is replaced.
    qint64 offset = 0;
    {
        QFile f(m_file);
        if (f.open(QIODevice::ReadOnly))
            offset = QString::fromUtf8(f.readAll()).trimmed().toLongLong();
    }
    // The file holds whole seconds: 1499 ms adds 1, 1500 ms adds 2, -1500 ms takes off 2.
    const qint64 seconds = qint64(std::llround(double(milliseconds) / 1000.0));
    QSaveFile f(m_file);
    // QSaveFile replaces the old offset only at commit, so a failed write leaves it as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray::number(offset + seconds)) < 0 || !f.commit()) {
        if (error)
            *error = f.errorString();
        return Result::Failed;
    }
    // Noted only after the commit; failing to note the call does not change the result.
    QFile calls(m_file + QStringLiteral(".calls"));
    if (calls.open(QIODevice::Append))
        calls.write(QByteArray::number(seconds) + "\n");
    return Result::Ok;
}

ClockSetter::Result FixedClockSetter::moveClock(qint64, bool, QString* error)
{
    if (error)
        *error = QStringLiteral("Diese Uhr lässt sich nicht stellen.");
    return Result::Failed;
}

std::unique_ptr<ClockSetter> clockSetterFor(const sys::Clock& clock)
{
    if (const auto* shifted = dynamic_cast<const sys::ShiftedClock*>(&clock))
        return std::make_unique<OffsetFileClockSetter>(shifted->offsetFile());
    if (dynamic_cast<const sys::SystemClock*>(&clock))
        return std::make_unique<TimedatedClockSetter>();
    return std::make_unique<FixedClockSetter>();
}

} // namespace vantrel::online
