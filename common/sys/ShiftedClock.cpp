/*
 * Adds a number of seconds, read from a file, to the time of a base clock. now() asks
 * offsetSeconds() at each call, which reopens the file only when its modification time differs
 * from the remembered one.
 */
#include "sys/ShiftedClock.h"

#include <QFile>
#include <QFileInfo>

namespace vantrel::sys {

ShiftedClock::ShiftedClock(Clock& base, const QString& offsetFile) : m_base(base), m_file(offsetFile) {}

qint64 ShiftedClock::offsetSeconds() const
{
    const QFileInfo info(m_file);
    const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    // A missing file passes this test on every call, so deleting it takes the shift back to 0.
    if (modified != m_seen || !info.exists()) {
        m_seen = modified;
        m_offset = 0;
        QFile f(m_file);
        if (f.open(QIODevice::ReadOnly)) {
            bool ok = false;
            const qint64 v = QString::fromUtf8(f.readAll()).trimmed().toLongLong(&ok);
            m_offset = ok ? v : 0;   // anything but a number: no shift
        }
    }
    return m_offset;
}

QDateTime ShiftedClock::now() const { return m_base.now().addSecs(offsetSeconds()); }

std::unique_ptr<ShiftedClock> ShiftedClock::fromEnvironment(Clock& base)
{
    const QString file = qEnvironmentVariable("VANTREL_CLOCK_OFFSET_FILE");
    if (file.isEmpty())
        return nullptr;
    return std::make_unique<ShiftedClock>(base, file);
}

} // namespace vantrel::sys
