#pragma once
#include <chrono>
#include <string>

namespace vantrel::isdnmon {

// libcapi20 guards its table of applications shared between processes with a named
// semaphore, held for a moment while the library loads into a process and leaves it.
// A program killed inside that moment never gives it back, and from then on every
// program that loads the library hangs in its loader until the machine restarts.
// Before the library is first used we look: a semaphore that nobody hands back
// within `wait` is stuck, and is released once.
enum class CapiLockState { Absent, Free, Released };

inline constexpr const char* kCapiSharedSemaphore = "/CAPI20_shared_sem.v01000010";

CapiLockState releaseStuckCapiLock(std::chrono::milliseconds wait = std::chrono::seconds(3),
                                   const std::string& name = kCapiSharedSemaphore);

} // namespace vantrel::isdnmon
