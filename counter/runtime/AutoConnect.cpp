/*
 * Dials a stored entry each time enough timer ticks have been counted. start(), toggle() and
 * configured() load the interval through takeInterval() and switch the timer through the host,
 * while tick() does the counting and dialling. The on/off flag, the interval and the recording
 * flag live in CounterState; a recording holds the timer back, and its end restarts it from the
 * flag.
 */
#include "AutoConnect.h"

#include "CounterState.h"

#include "ras/RasBackend.h"
#include "settings/SettingsStore.h"

namespace vantrel::counter {

AutoConnect::AutoConnect(CounterState& state, settings::SettingsStore& settings, ras::RasBackend& ras,
                         AutoConnectHost& host)
    : m_state(state), m_settings(settings), m_ras(ras), m_host(host)
{
}

QString AutoConnect::entry() const
{
    return m_settings.get(m_state.sSectionOptions, QStringLiteral("AutoConnectRAS"));
}

// tick() tests for equality, so a count above the new interval would miss it. With 100 ticks
// counted and a new interval of 60, the count becomes 55 and the fifth tick dials.
void AutoConnect::takeInterval(int intervals)
{
    intervals = usableIntervals(intervals);
    m_state.lAutoDialTimerInterval = intervals;
    // Lowered below the ticks already counted: the next attempt five ticks later.
    if (intervals < m_count)
        m_count = intervals - 5;
}

void AutoConnect::start(int fiveSecondIntervals)
{
    m_state.fAutoDial = true;
    takeInterval(fiveSecondIntervals);
    m_host.setChecked(true);
    m_host.setTimerRunning(!m_state.recording);
}

void AutoConnect::tick()
{
    if (++m_count != m_state.lAutoDialTimerInterval)
        return;
    // Cleared before the entry is checked, so an empty entry also waits a whole interval.
    m_count = 0;
    // The entry goes to the backend as one value; a failed dial is not reported,
    // the next attempt follows one interval later.
    const QString name = entry();
    if (!name.isEmpty())
        m_ras.dialUnattended(name);
}

void AutoConnect::toggle()
{
    // Switching off leaves m_count as it is; switching on again continues from there.
    if (m_state.fAutoDial) {
        m_host.setChecked(false);
        m_host.setTimerRunning(false);
        m_state.fAutoDial = false;
        m_settings.save(m_state.sSectionOptions, QStringLiteral("AutoConnect"), QStringLiteral("0"));
        return;
    }
    if (entry().isEmpty()) {
        m_host.setChecked(false);
        m_host.configureInManagement();
        return;
    }
    m_host.setChecked(true);
    m_settings.save(m_state.sSectionOptions, QStringLiteral("AutoConnect"), QStringLiteral("1"));
    m_state.fAutoDial = true;
    takeInterval(m_settings.get(m_state.sSectionOptions, QStringLiteral("AutoConnect5SecondsIntervals"),
                                QStringLiteral("120")).toInt());
    m_host.setTimerRunning(!m_state.recording);
}

void AutoConnect::configured()
{
    // Text that is no number reads as 0, which means off here and the default interval below.
    m_state.fAutoDial = m_settings.get(m_state.sSectionOptions, QStringLiteral("AutoConnect"), QStringLiteral("0"))
                            .trimmed()
                            .toInt() != 0;
    takeInterval(m_settings.get(m_state.sSectionOptions, QStringLiteral("AutoConnect5SecondsIntervals"),
                                QStringLiteral("120")).toInt());
    m_host.setChecked(m_state.fAutoDial);
    // During a recording only the flag changes; recordingEnded() applies it to the timer.
    if (!m_state.recording)
        m_host.setTimerRunning(m_state.fAutoDial);
}

void AutoConnect::recordingStarted()
{
    m_count = 0;
    m_host.setTimerRunning(false);
}

void AutoConnect::recordingEnded() { m_host.setTimerRunning(m_state.fAutoDial); }

} // namespace vantrel::counter
