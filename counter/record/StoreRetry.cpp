#include "record/StoreRetry.h"

#include "sys/Clock.h"

namespace vantrel::record {

StoreRetry::StoreRetry(sys::Clock& clock, int intervalMs) : m_clock(clock), m_interval(intervalMs) {}

StoreRetry::~StoreRetry()
{
    // What still waits keeps its restore record for the next start.
    if (m_timer)
        m_clock.stopTimer(m_timer);
}

void StoreRetry::add(Attempt attempt)
{
    m_waiting.push_back(std::move(attempt));
    if (!m_timer)
        m_timer = m_clock.startTimer(m_interval, [this] { tick(); });
}

void StoreRetry::tick()
{
    // A try that lets the event loop run (a message to another program) must not
    // start the same try again meanwhile.
    if (m_inTick)
        return;
    m_inTick = true;
    // Oldest first, so the rows go in in their order; one still busy holds the rest back.
    while (!m_waiting.empty()) {
        if (!m_waiting.front()()) {
            m_inTick = false;
            return;
        }
        m_waiting.pop_front();
    }
    m_inTick = false;
    m_clock.stopTimer(m_timer);
    m_timer = 0;
}

} // namespace vantrel::record
