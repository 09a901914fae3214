#pragma once

namespace vantrel::net {

// The built-in time servers of the clock synchronisation (German, Austrian); the
// options list them, the counter asks them.
inline constexpr const char* kGermanTimeServer = "de.pool.ntp.org";
inline constexpr const char* kAustrianTimeServer = "at.pool.ntp.org";

} // namespace vantrel::net
