/*
 * Renders the call table as the text for the counter's box. For each controller two slots are
 * picked by state and channel, each becomes one comma-separated entry, and the entries are
 * numbered through all controllers. Nothing in the table is changed, and the slot pointers point
 * into it.
 */
#include "StatusText.h"

namespace vantrel::isdnmon {

std::pair<const CallSlot*, const CallSlot*> pickChannelSlots(const CallTable& table, int controller)
{
    const CallSlot* first = nullptr;
    const CallSlot* second = nullptr;
    // Earlier states win: a connected call is shown before one that is still ringing.
    for (CallState state : {CallState::Connected, CallState::OutgoingSetup, CallState::Offered}) {
        if (!first) {
            first = table.findSlotByState(controller, state, 1);
            if (!first)
                first = table.findSlotByState(controller, state, 0);
        }
        if (!second) {
            second = table.findSlotByState(controller, state, 2);
            if (!second) {
                const CallSlot* none = table.findSlotByState(controller, state, 0);
                // The first entry may already hold this call without a channel, and one call must
                // not appear twice. The second then stays open for a later state.
                if (none != first)
                    second = none;
            }
        }
    }
    return {first, second};
}

std::string statusEntry(const CallSlot* slot)
{
    if (!slot)
        return ",,,0";
    std::string state;
    switch (slot->state) {
    case CallState::Offered: state = "klingelt"; break;
    case CallState::OutgoingSetup: state = "ruft"; break;
    case CallState::Connected:
        state = slot->incoming ? "< " : "> ";
        state += slot->active ? "besetzt" : "wartet";
        break;
    case CallState::Free: break;
    }
    // Own and remote swap with the direction: an incoming call from 0301234 to 567 gives
    // "567,0301234".
    std::string own;
    std::string remote;
    if (slot->incoming) {
        own = slot->calledNumber;
        if (!slot->redirectNumber.empty())
            own += "<" + slot->redirectNumber;
        remote = slot->callingNumber;
    } else {
        own = slot->callingNumber;
        remote = slot->calledNumber;
        if (!slot->redirectNumber.empty())
            remote += ">" + slot->redirectNumber;
    }
    return state + "," + own + "," + remote + "," + std::to_string(slot->cip);
}

std::string buildStatusText(const CallTable& table, int controllerCount)
{
    std::string text;
    for (int c = 1; c <= controllerCount && c <= kMaxControllers; ++c) {
        const auto [first, second] = pickChannelSlots(table, c);
        text += std::to_string(2 * c - 1) + ":" + statusEntry(first) + "\r\n";
        text += std::to_string(2 * c) + ":" + statusEntry(second) + "\r\n";
    }
    return text;
}

} // namespace vantrel::isdnmon
