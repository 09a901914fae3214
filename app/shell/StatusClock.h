#pragma once
#include "sys/Clock.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace vantrel::app {

// "Di, 3. Feb  12:00 Uhr": short weekday, the date as "d. mmm", two blanks,
// the short time and " Uhr".
QString statusClockText(const QDateTime& now);

// The status-bar clock: a 1500 ms timer that rewrites panel 2 only when the
// text changed (so at most once a minute).
class StatusClock {
public:
    using Show = std::function<void(const QString&)>;
    StatusClock(sys::Clock& clock, Show show);
    ~StatusClock();
    void start();       // runs once now, then every 1500 ms
    void stop();
    void tick();
    bool running() const;
    const QString& lastText() const { return m_last; }

    static constexpr int kIntervalMs = 1500;

private:
    sys::Clock& m_clock;
    Show m_show;
    sys::Clock::TimerId m_timer = 0;
    QString m_last;
};

} // namespace vantrel::app
