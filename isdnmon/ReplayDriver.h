#pragma once
#include "CallMonitor.h"
#include "MonotonicClock.h"
#include "ReplayCapiTransport.h"

#include <chrono>
#include <optional>

namespace vantrel::isdnmon {

// Runs a started monitor over a replay on a virtual clock: the 1000 ms timer
// falls due every second from the start, and every message whose time has come
// signals once. Where a message and a tick fall on the same millisecond the
// message goes first.
class ReplayDriver {
public:
    ReplayDriver(CallMonitor& monitor, ReplayCapiTransport& transport, ManualMonotonicClock& clock);

    // Moves the clock to `until` (absolute); an exit code when the monitor ended.
    std::optional<int> runUntil(std::chrono::milliseconds until);
    std::optional<int> runFor(std::chrono::milliseconds duration) { return runUntil(m_clock.now() + duration); }

private:
    CallMonitor& m_monitor;
    ReplayCapiTransport& m_transport;
    ManualMonotonicClock& m_clock;
    std::chrono::milliseconds m_nextTick;
    std::optional<int> m_exitCode;
};

} // namespace vantrel::isdnmon
