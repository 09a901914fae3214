/*
 * Formats the time for the status bar and hands it to the callback only when the text differs from
 * the last one shown.
 */
#include "StatusClock.h"

#include "format/LocaleTable.h"

namespace vantrel::app {

QString statusClockText(const QDateTime& now)
{
    const format::LocaleTable& table = format::currentLocaleTable();
    return table.shortDayName(now.date().dayOfWeek()) + QStringLiteral(", ") +
           format::formatDate(now, QStringLiteral("d. mmm"), table) + QStringLiteral("  ") +
           format::formatDate(now, QStringLiteral("Short Time"), table) + QStringLiteral(" Uhr");
}

StatusClock::StatusClock(sys::Clock& clock, Show show) : m_clock(clock), m_show(std::move(show)) {}

StatusClock::~StatusClock()
{
    stop();
}

void StatusClock::start()
{
    // The panel may have been written meanwhile (the connection list's sums): at once.
    m_last.clear();
    // This runs even when the timer already exists, so a repeated start rewrites the panel without
    // adding a second timer.
    tick();
    if (!m_timer)
        m_timer = m_clock.startTimer(kIntervalMs, [this] { tick(); });
}

void StatusClock::stop()
{
    if (m_timer)
        m_clock.stopTimer(m_timer);
    // Zero stands for no timer: stop may be called again, and the next start creates a new one.
    m_timer = 0;
}

bool StatusClock::running() const
{
    return m_timer && m_clock.isActive(m_timer);
}

void StatusClock::tick()
{
    const QString text = statusClockText(m_clock.now());
    if (text != m_last) {
        m_last = text;
        if (m_show)
            m_show(text);
    }
}

} // namespace vantrel::app
