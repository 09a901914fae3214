/*
 * Steps a virtual clock from event to event, handling whichever of the next message or tick comes
 * first, until the limit or an exit code.
 */
#include "ReplayDriver.h"

namespace vantrel::isdnmon {

ReplayDriver::ReplayDriver(CallMonitor& monitor, ReplayCapiTransport& transport, ManualMonotonicClock& clock)
    : m_monitor(monitor), m_transport(transport), m_clock(clock), m_nextTick(clock.now() + std::chrono::seconds(1))
{
}

std::optional<int> ReplayDriver::runUntil(std::chrono::milliseconds until)
{
    while (!m_exitCode) {
        const auto due = m_transport.nextMessageDue();
        if (due && *due <= m_nextTick && *due <= until) {
            // An overdue message is handled at the present time; the clock never goes back for it.
            if (*due > m_clock.now())
                m_clock.set(*due);
            m_monitor.handleCapiSignal();
            continue;
        }
        if (m_nextTick > until)
            break;
        m_clock.set(m_nextTick);
        m_nextTick += std::chrono::seconds(1);
        m_exitCode = m_monitor.onTimer();
    }
    // After an exit the clock stays at the tick that ended the run.
    if (!m_exitCode && until > m_clock.now())
        m_clock.set(until);
    return m_exitCode;
}

} // namespace vantrel::isdnmon
