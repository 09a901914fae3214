#pragma once
#include "CallTable.h"

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace vantrel::isdnmon {

// Turns D-channel trace frames (LAPD with Q.931 inside) into the call table.
// Reads both directions of the bus and never takes part in a call. Times are
// milliseconds of one monotonic clock, handed in by the caller: the wall clock
// is no use (the counter itself may set it) and a 32-bit tick count wraps.
class TraceDecoder {
public:
    static constexpr std::chrono::milliseconds kIncomingSetupTimeout{15000};
    static constexpr std::chrono::milliseconds kSetupTimeout{30000};
    static constexpr std::chrono::milliseconds kSuspendTimeout{180000};
    static constexpr std::chrono::milliseconds kDisconnectTimeout{30000};
    // Without RR or UI frames for this long the bus is taken as dead.
    static constexpr std::chrono::milliseconds kTraceSilenceLimit{60000};

    using Ms = std::chrono::milliseconds;

    // `now` is the program start: the bus counts as alive from there.
    explicit TraceDecoder(Ms now);

    // True when a Q.931 message was decoded (the caller then reports the status).
    bool decodeTraceFrame(int controller, const std::uint8_t* frame, std::size_t length, Ms now);

    // Clears at most one expired slot of controllers 1..controllers and gives
    // its controller number, or 0 when nothing expired.
    int expireCalls(int controllers, Ms now);

    // Time of the last supervisory/unnumbered frame.
    void touchTraceTime(Ms now) { m_lastTraceTime = now; }

    CallTable& table() { return m_table; }
    const CallTable& table() const { return m_table; }

private:
    void decodeQ931(int controller, std::uint8_t tei, const std::uint8_t* msg, std::size_t length, Ms now);
    void parseInformationElements(CallSlot& slot, const std::uint8_t* p, std::size_t length);
    static void appendCalledDigits(CallSlot& slot, const std::uint8_t* p, std::size_t length);
    static void setServiceCode(CallSlot& slot);
    CallSlot* takeSlot(int controller, CallSlot* found);

    CallTable m_table;
    Ms m_lastTraceTime{0};
};

} // namespace vantrel::isdnmon
