#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <string>

namespace vantrel::isdnmon {

inline constexpr int kMaxControllers = 8;
inline constexpr int kSlotsPerController = 10;
inline constexpr std::size_t kMaxNumberLength = 29;
inline constexpr std::uint8_t kBroadcastTei = 0xFF; // TEI 127 as its address octet

enum class CallState : std::uint8_t { Free = 0, Offered = 1, OutgoingSetup = 2, Connected = 4 };

// One call seen on the D channel of a controller.
struct CallSlot {
    std::uint8_t tei = 0;        // second LAPD address octet of the frame that last updated the call
    std::uint16_t callRef = 0;   // call reference value without its flag bit
    CallState state = CallState::Free;
    bool active = false;         // holds a B channel
    bool incoming = false;       // the SETUP came by broadcast
    std::string calledNumber;
    std::string callingNumber;
    std::string redirectNumber;
    std::uint32_t bChannel = 0;  // 0 none, 1 B1, 2 B2, 3 any
    std::uint8_t bearerCapability = 0xFF;
    std::uint8_t highLayer = 0;
    std::uint8_t cip = 0;
    std::chrono::milliseconds timerStart{0};
    std::chrono::milliseconds timeout{0}; // 0 = none

    // Keeps tei, callRef, active and incoming on purpose: they identify the
    // slot until the next call takes it.
    void clear()
    {
        state = CallState::Free;
        timeout = {};
        calledNumber.clear();
        callingNumber.clear();
        redirectNumber.clear();
        bChannel = 0;
        highLayer = 0;
        cip = 0;
        bearerCapability = 0xFF;
    }
};

// 8 controllers x 10 slots; controllers are numbered 1..8.
class CallTable {
public:
    using Slots = std::array<CallSlot, kSlotsPerController>;

    static bool validController(int controller) { return controller >= 1 && controller <= kMaxControllers; }
    Slots& controllerSlots(int controller) { return m_slots[static_cast<std::size_t>(controller - 1)]; }
    const Slots& controllerSlots(int controller) const { return m_slots[static_cast<std::size_t>(controller - 1)]; }

    CallSlot* findCallSlot(int controller, std::uint16_t callRef, std::uint8_t tei);
    CallSlot* findSuspendedSlot(int controller);
    CallSlot* findFreeSlot(int controller);
    const CallSlot* findSlotByState(int controller, CallState state, std::uint32_t bChannel) const;
    CallSlot* clearControllerSlots(int controller);
    void clearRelatedRingingSlots(int controller, std::uint32_t bChannel);
    void clearAll();

private:
    std::array<Slots, kMaxControllers> m_slots{};
};

} // namespace vantrel::isdnmon
