/*
 * Drives the engine's tick and the address polling from two clock timers, where id 0 means that no
 * timer is held.
 */
#include "meter/MeterTimers.h"

namespace vantrel::meter {

void MeterTimers::start()
{
    // A second start would otherwise overwrite the ids and leave the old timers running.
    stop();
    MeterState& s = m_engine.state();
    m_tick = m_clock.startTimer(s.tickIntervalMs > 0 ? s.tickIntervalMs : 700, [this] {
        m_engine.tick();
        if (m_engine.state().endRequested)
            stop();
    });
    if (s.traffic.ipPolling) {
        m_ip = m_clock.startTimer(400, [this] {
            if (m_engine.traffic().pollIpAddress(m_engine.state()) || !m_engine.state().traffic.ipPolling) {
                m_clock.stopTimer(m_ip);
                m_ip = 0;
            }
        });
    }
}

void MeterTimers::stop()
{
    if (m_tick)
        m_clock.stopTimer(m_tick);
    if (m_ip)
        m_clock.stopTimer(m_ip);
    m_tick = m_ip = 0;
}

} // namespace vantrel::meter
