#pragma once
#include "jet/ConfinedChild.h"

namespace vantrel::fuzz {

// Short limits: an input that makes the library loop costs half a second, not
// eight, so one input stays within the fuzzers' 2 s.
inline db::ChildLimits quickJetLimits()
{
    db::ChildLimits limits;
    limits.idle = std::chrono::milliseconds(500);
    limits.cpuSeconds = 5;
    return limits;
}

} // namespace vantrel::fuzz
