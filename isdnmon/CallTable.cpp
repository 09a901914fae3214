/*
 * Searches and clears the fixed call slots of a controller, taking the first match in slot order.
 * Controller numbers passed in are checked before use, because controllerSlots subtracts one and
 * indexes unchecked. Returned pointers refer to slots inside the table, so writing through them
 * changes the stored call.
 */
#include "CallTable.h"

namespace vantrel::isdnmon {

CallSlot* CallTable::findCallSlot(int controller, std::uint16_t callRef, std::uint8_t tei)
{
    if (!validController(controller))
        return nullptr;
    // A slot stored with the broadcast TEI matches any TEI, so the first answer from a single
    // device still finds the call offered to all.
    for (auto& s : controllerSlots(controller))
        if (s.state != CallState::Free && s.callRef == callRef && (s.tei == tei || s.tei == kBroadcastTei))
            return &s;
    return nullptr;
}

CallSlot* CallTable::findSuspendedSlot(int controller)
{
    if (!validController(controller))
        return nullptr;
    for (auto& s : controllerSlots(controller))
        if (s.state == CallState::Connected && !s.active)
            return &s;
    return nullptr;
}

CallSlot* CallTable::findFreeSlot(int controller)
{
    if (!validController(controller))
        return nullptr;
    for (auto& s : controllerSlots(controller))
        if (s.state == CallState::Free)
            return &s;
    return nullptr;
}

const CallSlot* CallTable::findSlotByState(int controller, CallState state, std::uint32_t bChannel) const
{
    if (!validController(controller))
        return nullptr;
    for (const auto& s : controllerSlots(controller))
        if (s.state == state && s.bChannel == bChannel)
            return &s;
    return nullptr;
}

CallSlot* CallTable::clearControllerSlots(int controller)
{
    if (!validController(controller))
        return nullptr;
    for (auto& s : controllerSlots(controller))
        s.clear();
    // The first slot is free after the loop, so the caller can fill it at once.
    return &controllerSlots(controller).front();
}

void CallTable::clearRelatedRingingSlots(int controller, std::uint32_t bChannel)
{
    if (!validController(controller))
        return;
    // Calls already tied to one device have another TEI and survive.
    for (auto& s : controllerSlots(controller))
        if (s.state == CallState::Offered && s.tei == kBroadcastTei && s.bChannel == bChannel)
            s.clear();
}

void CallTable::clearAll()
{
    for (int c = 1; c <= kMaxControllers; ++c)
        for (auto& s : controllerSlots(c))
            s.clear();
}

} // namespace vantrel::isdnmon
