#pragma once
#include "CallTable.h"

#include <string>
#include <utility>

namespace vantrel::isdnmon {

// The two calls shown for one controller; either may be null (empty entry).
std::pair<const CallSlot*, const CallSlot*> pickChannelSlots(const CallTable& table, int controller);

// One entry "state,own number,remote number,service"; ",,,0" for no call.
std::string statusEntry(const CallSlot* slot);

// Two numbered lines per controller 1..controllerCount, each ended by CR LF.
std::string buildStatusText(const CallTable& table, int controllerCount);

} // namespace vantrel::isdnmon
