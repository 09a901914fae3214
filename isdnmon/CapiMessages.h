#pragma once
#include <cstdint>
#include <vector>

#include <capi20.h>

namespace vantrel::isdnmon {

// ManuIDs, sent little-endian: "AVM!" and " SCB".
inline constexpr std::uint32_t kManuIdAvm = 0x214D5641;
inline constexpr std::uint32_t kManuIdScb = 0x42435320;

// Short = manufacturer messages without Class and Function (the " SCB" trace
// layout); Standard = as libcapi20 composes it.
enum class PutLayout { Short = 0, Standard = 1 };

inline constexpr std::size_t kSendBufferSize = 2048 + 180;

// Composes `msg` into `buffer` (kSendBufferSize bytes) and applies the layout.
// Returns the message length.
std::size_t composeCapiMessage(_cmsg& msg, PutLayout layout, std::uint8_t* buffer);

// MANUFACTURER_REQ switching the D-channel trace of one controller on or off.
std::vector<std::uint8_t> traceRequest(unsigned applId, unsigned controller, bool scbLayout, bool on);

// MANUFACTURER_IND carrying one trace frame, as a controller sends it; used by
// the replay transport and tests.
std::vector<std::uint8_t> traceIndication(unsigned applId, unsigned controller, std::uint16_t messageNumber,
                                          bool scbLayout, const std::vector<std::uint8_t>& frame);

inline std::uint16_t capiMessageLength(const std::uint8_t* m) { return static_cast<std::uint16_t>(m[0] | (m[1] << 8)); }

} // namespace vantrel::isdnmon
