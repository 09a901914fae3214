/*
 * Polls a key test on a clock timer and, once it answers true, stops the timer before calling the
 * hide callback; timer id 0 means stopped, so start and stop may be repeated.
 */
#include "TooltipWatch.h"

namespace vantrel::app {

TooltipWatch::TooltipWatch(sys::Clock& clock, std::function<bool()> escDown, std::function<void()> hideTip)
    : m_clock(clock), m_escDown(std::move(escDown)), m_hideTip(std::move(hideTip))
{
}

TooltipWatch::~TooltipWatch()
{
    // The timer callback captures this object and must not outlive it.
    stop();
}

void TooltipWatch::start()
{
    if (!m_timer)
        m_timer = m_clock.startTimer(kIntervalMs, [this] { tick(); });
}

void TooltipWatch::stop()
{
    if (m_timer)
        m_clock.stopTimer(m_timer);
    m_timer = 0;
}

bool TooltipWatch::running() const
{
    return m_timer != 0;
}

void TooltipWatch::tick()
{
    if (m_escDown && m_escDown()) {
        stop();
        if (m_hideTip)
            m_hideTip();
    }
}

} // namespace vantrel::app
