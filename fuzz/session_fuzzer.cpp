// The session data a program gets from the counter (SITZUNG_DATEN): decoded or
// refused, and what is decoded encodes to a text that decodes the same.
#include "FuzzTarget.h"
#include "session/SessionInfo.h"

VANTREL_FUZZ_TARGET(session)(const std::uint8_t* data, std::size_t size)
{
    using vantrel::session::SessionInfo;
    const auto info = SessionInfo::decode(QString::fromUtf8(vantrel::fuzz::bytes(data, size)));
    if (info) {
        const auto again = SessionInfo::decode(info->encode());
        vantrel::fuzz::require(again && *again == *info);
    }
    return 0;
}
