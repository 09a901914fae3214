#pragma once
#include "CapiTransport.h"

namespace vantrel::isdnmon {

// CAPI 2.0 through libcapi20 (a local controller or its remote module).
class LibCapiTransport final : public CapiTransport {
public:
    bool libraryPresent() override { return true; } // linked, not loaded at run time
    unsigned isInstalled() override;
    unsigned getVersion(std::array<std::uint32_t, 4>& version) override;
    std::string getManufacturer() override;
    unsigned getProfile(unsigned controller, std::array<std::uint8_t, 64>& profile) override;
    unsigned registerApplication(unsigned messageBufferSize, unsigned maxLogicalConnection, unsigned maxBDataBlocks,
                                 unsigned maxBDataLen, unsigned& applId) override;
    unsigned putMessage(unsigned applId, const std::uint8_t* message) override;
    unsigned getMessage(unsigned applId, std::uint8_t*& message) override;
    int signalDescriptor(unsigned applId) override;
};

} // namespace vantrel::isdnmon
