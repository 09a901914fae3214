#include "LibCapiTransport.h"

#include <capi20.h>
#include <capi_debug.h>

#include <cstdio>
#include <dlfcn.h>
#include <cstdlib>
#include <cstring>

namespace vantrel::isdnmon {

namespace {

// The library writes about ten lines of its own debugging to the terminal at every
// probe; they are kept off it unless VANTREL_CAPI_DEBUG is set.
int libraryDebug(const char* file, int line, const char* func, const char* fmt, va_list va)
{
    static const bool wanted = std::getenv("VANTREL_CAPI_DEBUG") != nullptr;
    if (!wanted)
        return 0;
    std::fprintf(stderr, "%s:%d %s(): ", file, line, func);
    return std::vfprintf(stderr, fmt, va);
}

// VNCAPI links the library's loading stub, which opens libcapi20.so.3 at the first
// call (docs/isdn.md): the library is opened here, at that first call, to hand it
// the debug printer before it prints.
void quietLibraryDebug()
{
    void* library = ::dlopen("libcapi20.so.3", RTLD_LAZY | RTLD_GLOBAL);
    if (!library)
        return;
    using Register = void (*)(capi_debug_t);
    if (auto reg = reinterpret_cast<Register>(::dlsym(library, "register_dbg_vprintf")))
        reg(libraryDebug);
}

} // namespace

unsigned LibCapiTransport::isInstalled()
{
    static const bool quiet = (quietLibraryDebug(), true);
    (void)quiet;
    return capi20_isinstalled();
}

unsigned LibCapiTransport::getVersion(std::array<std::uint32_t, 4>& version)
{
    unsigned char buffer[64] = {};
    if (capi20_get_version(0, buffer) == nullptr)
        return CapiMsgNotInstalled;
    std::memcpy(version.data(), buffer, sizeof(std::uint32_t) * 4); // four native dwords
    return 0;
}

std::string LibCapiTransport::getManufacturer()
{
    unsigned char buffer[100] = {};
    if (capi20_get_manufacturer(0, buffer) == nullptr)
        return {};
    buffer[sizeof buffer - 1] = 0;
    return reinterpret_cast<const char*>(buffer);
}

unsigned LibCapiTransport::getProfile(unsigned controller, std::array<std::uint8_t, 64>& profile)
{
    profile.fill(0);
    return capi20_get_profile(controller, profile.data());
}

unsigned LibCapiTransport::registerApplication(unsigned, unsigned maxLogicalConnection, unsigned maxBDataBlocks,
                                               unsigned maxBDataLen, unsigned& applId)
{
    // libcapi20 sizes the message buffer itself.
    return capi20_register(maxLogicalConnection, maxBDataBlocks, maxBDataLen, &applId);
}

unsigned LibCapiTransport::putMessage(unsigned applId, const std::uint8_t* message)
{
    return capi20_put_message(applId, const_cast<unsigned char*>(message));
}

unsigned LibCapiTransport::getMessage(unsigned applId, std::uint8_t*& message)
{
    unsigned char* buffer = nullptr;
    const unsigned code = capi20_get_message(applId, &buffer);
    message = buffer;
    return code;
}

int LibCapiTransport::signalDescriptor(unsigned applId)
{
    return capi20_fileno(applId);
}

} // namespace vantrel::isdnmon
