#pragma once
#include "meter/MeterEngine.h"
#include "sys/Clock.h"

namespace vantrel::meter {

// The meter window's timers on the injected clock: `Timer1` runs the tick every
// 700 ms (100 ms for short steps, as the set-up chose) and `tmrGetIPAddress`
// polls the IP address every 400 ms until it is known. Both stop when a tick
// ends the recording.
class MeterTimers {
public:
    MeterTimers(sys::Clock& clock, MeterEngine& engine) : m_clock(clock), m_engine(engine) {}
    ~MeterTimers() { stop(); }
    MeterTimers(const MeterTimers&) = delete;
    MeterTimers& operator=(const MeterTimers&) = delete;

    void start();
    void stop();
    bool ticking() const { return m_tick != 0 && m_clock.isActive(m_tick); }
    bool pollingIp() const { return m_ip != 0 && m_clock.isActive(m_ip); }

private:
    sys::Clock& m_clock;
    MeterEngine& m_engine;
    sys::Clock::TimerId m_tick = 0;
    sys::Clock::TimerId m_ip = 0;
};

} // namespace vantrel::meter
