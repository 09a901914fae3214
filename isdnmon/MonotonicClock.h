#pragma once
#include <chrono>

namespace vantrel::isdnmon {

// One monotonic millisecond clock for every time-out of the monitor. The wall
// clock is no use here (the counter itself may set it) and a 32-bit tick count
// wraps after 49.7 days.
class MonotonicClock {
public:
    virtual ~MonotonicClock() = default;
    virtual std::chrono::milliseconds now() const = 0;
};

class SteadyMonotonicClock final : public MonotonicClock {
public:
    std::chrono::milliseconds now() const override
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    }
};

// Virtual clock for tests and replays: moves only when told to.
class ManualMonotonicClock final : public MonotonicClock {
public:
    explicit ManualMonotonicClock(std::chrono::milliseconds start = {}) : m_now(start) {}
    std::chrono::milliseconds now() const override { return m_now; }
    void set(std::chrono::milliseconds t) { m_now = t; }
    void advance(std::chrono::milliseconds d) { m_now += d; }

private:
    std::chrono::milliseconds m_now;
};

} // namespace vantrel::isdnmon
