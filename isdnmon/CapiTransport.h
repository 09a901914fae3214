#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace vantrel::isdnmon {

// The CAPI 2.0 operations the monitor needs. The real one goes through
// libcapi20; the replay one delivers recorded frames on a virtual clock.
class CapiTransport {
public:
    virtual ~CapiTransport() = default;

    // The CAPI library is there and loadable.
    virtual bool libraryPresent() = 0;
    // 0 when CAPI is installed.
    virtual unsigned isInstalled() = 0;
    // CAPI major, CAPI minor, manufacturer major, manufacturer minor; returns a CAPI code.
    virtual unsigned getVersion(std::array<std::uint32_t, 4>& version) = 0;
    // Manufacturer text of controller 0 (empty when unknown).
    virtual std::string getManufacturer() = 0;
    // The 64-byte profile of a controller; returns a CAPI code.
    virtual unsigned getProfile(unsigned controller, std::array<std::uint8_t, 64>& profile) = 0;
    virtual unsigned registerApplication(unsigned messageBufferSize, unsigned maxLogicalConnection,
                                         unsigned maxBDataBlocks, unsigned maxBDataLen, unsigned& applId) = 0;
    virtual unsigned putMessage(unsigned applId, const std::uint8_t* message) = 0;
    // On 0 the message stays valid until the next call.
    virtual unsigned getMessage(unsigned applId, std::uint8_t*& message) = 0;

    // A descriptor that becomes readable when a message waits, or -1.
    virtual int signalDescriptor(unsigned applId) { return -1; }
    // For transports without a descriptor: when the next message becomes
    // available, in the monotonic milliseconds of the program's clock.
    virtual std::optional<std::chrono::milliseconds> nextMessageDue() const { return std::nullopt; }
};

} // namespace vantrel::isdnmon
