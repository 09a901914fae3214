#pragma once
#include "CallTable.h"
#include "MonotonicClock.h"

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace vantrel::isdnmon {

// Turns D-channel trace frames (LAPD with Q.931 inside) into the call table.
// Reads both directions of the bus and never takes part in a call.
class TraceDecoder {
public:
    static constexpr std::chrono::milliseconds kIncomingSetupTimeout{15000};
    static constexpr std::chrono::milliseconds kSetupTimeout{30000};
    static constexpr std::chrono::milliseconds kSuspendTimeout{180000};
    static constexpr std::chrono::milliseconds kDisconnectTimeout{30000};
    // Without RR or UI frames for this long the bus is taken as dead.
    static constexpr std::chrono::milliseconds kTraceSilenceLimit{60000};

    explicit TraceDecoder(const MonotonicClock& clock);

    // True when a Q.931 message was decoded (the caller then reports the status).
    bool decodeTraceFrame(int controller, const std::uint8_t* frame, std::size_t length);

    // Clears at most one expired slot of controllers 1..controllers and gives
    // its controller number, or 0 when nothing expired.
    int expireCalls(int controllers);

    // Sets the time of the last supervisory/unnumbered frame to now (program start).
    void touchTraceTime();

    CallTable& table() { return m_table; }
    const CallTable& table() const { return m_table; }

private:
    void decodeQ931(int controller, std::uint8_t tei, const std::uint8_t* msg, std::size_t length);
    void parseInformationElements(CallSlot& slot, const std::uint8_t* p, std::size_t length);
    static void setServiceCode(CallSlot& slot);
    CallSlot* takeSlot(int controller, CallSlot* found);

    const MonotonicClock& m_clock;
    CallTable m_table;
    std::chrono::milliseconds m_lastTraceTime{0};
};

} // namespace vantrel::isdnmon
