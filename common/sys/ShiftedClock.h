#pragma once
#include "sys/Clock.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace vantrel::sys {

// The system clock moved by a number of seconds that a file holds, read again
// whenever the file changes: tests and demos move a running program's time
// (a day on, past midnight) without touching the PC clock. Timers and the
// monotonic counter are the base clock's.
class ShiftedClock : public Clock {
public:
    ShiftedClock(Clock& base, const QString& offsetFile);
    QDateTime now() const override;
    qint64 monotonicMs() const override { return m_base.monotonicMs(); }
    TimerId startTimer(int intervalMs, Callback callback, bool singleShot = false) override
    {
        return m_base.startTimer(intervalMs, std::move(callback), singleShot);
    }
    void stopTimer(TimerId id) override { m_base.stopTimer(id); }
    void setInterval(TimerId id, int intervalMs) override { m_base.setInterval(id, intervalMs); }
    bool isActive(TimerId id) const override { return m_base.isActive(id); }

    qint64 offsetSeconds() const;
    QString offsetFile() const { return m_file; }

    // VANTREL_CLOCK_OFFSET_FILE names the file; null when it is not set.
    static std::unique_ptr<ShiftedClock> fromEnvironment(Clock& base);

private:
    Clock& m_base;
    QString m_file;
    mutable QDateTime m_seen;        // modification time of the file last read
    mutable qint64 m_offset = 0;
};

} // namespace vantrel::sys
