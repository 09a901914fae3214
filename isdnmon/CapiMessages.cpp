/*
 * Builds the CAPI messages of the monitor as byte sequences. Trace requests and trace indications
 * fill a _cmsg and pass it through composeCapiMessage, which also removes the fields the short
 * layout lacks. Both then trim their buffer to the returned length.
 */
#include "CapiMessages.h"

#include <cstring>

namespace vantrel::isdnmon {

std::size_t composeCapiMessage(_cmsg& msg, PutLayout layout, std::uint8_t* buffer)
{
    std::memset(buffer, 0, kSendBufferSize);
    capi_cmsg2message(&msg, buffer);
    std::size_t length = capiMessageLength(buffer);
    // A 30-byte message moves its last 6 bytes from offset 24 to 16 and becomes 22 bytes long.
    // memmove is needed because source and target overlap once the tail exceeds 8 bytes.
    if (layout == PutLayout::Short && length >= 24) {
        // Drop the Class and Function dwords at offsets 16..23. Only the low
        // byte of the length changes, which holds for these short messages.
        std::memmove(buffer + 16, buffer + 24, length - 24);
        buffer[0] = static_cast<std::uint8_t>(buffer[0] - 8);
        length -= 8;
    }
    return length;
}

std::vector<std::uint8_t> traceRequest(unsigned applId, unsigned controller, bool scbLayout, bool on)
{
    static const std::uint8_t avmOn[] = {4, 0x80, 0x0C, 0x00, 0x00};
    static const std::uint8_t avmOff[] = {1, 0x00};
    static const std::uint8_t scbOn[] = {2, 0x21, 0x01};
    static const std::uint8_t scbOff[] = {2, 0x21, 0x00};
    _cmsg msg;
    capi_cmsg_header(&msg, applId, CAPI_MANUFACTURER, CAPI_REQ, 0, controller);
    if (scbLayout) {
        msg.ManuID = kManuIdScb;
        msg.ManuData = const_cast<std::uint8_t*>(on ? scbOn : scbOff);
    } else {
        // Class and Function are set just for this layout, since the short one drops them again.
        msg.ManuID = kManuIdAvm;
        msg.Class = 0;
        msg.Function = 1;
        msg.ManuData = const_cast<std::uint8_t*>(on ? avmOn : avmOff);
    }
    std::vector<std::uint8_t> buffer(kSendBufferSize);
    const auto length = composeCapiMessage(msg, scbLayout ? PutLayout::Short : PutLayout::Standard, buffer.data());
    buffer.resize(length);
    return buffer;
}

std::vector<std::uint8_t> traceIndication(unsigned applId, unsigned controller, std::uint16_t messageNumber,
                                          bool scbLayout, const std::vector<std::uint8_t>& frame)
{
    // Data struct: length, two bytes of trace header, then the frame.
    std::vector<std::uint8_t> data;
    // The length byte includes the two header bytes, so a 13-byte frame gives 15; frames may have
    // at most 253 bytes to fit.
    data.push_back(static_cast<std::uint8_t>(frame.size() + 2));
    data.push_back(0);
    data.push_back(0);
    data.insert(data.end(), frame.begin(), frame.end());
    _cmsg msg;
    capi_cmsg_header(&msg, applId, CAPI_MANUFACTURER, CAPI_IND, messageNumber, controller);
    msg.ManuID = scbLayout ? kManuIdScb : kManuIdAvm;
    msg.Class = 0;
    msg.Function = 1;
    // The message holds a pointer to the data, which therefore has to live until
    // composeCapiMessage has copied it.
    msg.ManuData = data.data();
    std::vector<std::uint8_t> buffer(kSendBufferSize);
    const auto length = composeCapiMessage(msg, scbLayout ? PutLayout::Short : PutLayout::Standard, buffer.data());
    buffer.resize(length);
    return buffer;
}

} // namespace vantrel::isdnmon
