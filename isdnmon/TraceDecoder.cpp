#include "TraceDecoder.h"

namespace vantrel::isdnmon {

namespace {

enum : std::uint8_t {
    kSetup = 0x05,
    kSetupAcknowledge = 0x0D,
    kCallProceeding = 0x02,
    kConnect = 0x07,
    kConnectAcknowledge = 0x0F,
    kSuspendAcknowledge = 0x2D,
    kResumeAcknowledge = 0x2E,
    kDisconnect = 0x45,
    kRelease = 0x4D,
    kReleaseComplete = 0x5A,
    kInformation = 0x7B,
};

constexpr std::uint8_t kQ931Discriminator = 0x08;
// Service access point of call control; others (packet data, management) carry no calls.
constexpr std::uint8_t kCallControlSapi = 0;

// Type of number (octet 3, bits 5-7) as a dialling prefix.
std::string numberPrefix(std::uint8_t octet3)
{
    switch (octet3 & 0x70) {
    case 0x10: return "00"; // international
    case 0x20: return "0";  // national
    default: return {};
    }
}

// Numbers end up in a comma/CR-LF text and from there in settings keys:
// only dialling characters are taken from the line.
std::string numberText(std::string prefix, const std::uint8_t* digits, std::size_t count)
{
    std::string out = std::move(prefix);
    for (std::size_t i = 0; i < count && out.size() < kMaxNumberLength; ++i) {
        const char c = static_cast<char>(digits[i]);
        if ((c >= '0' && c <= '9') || c == '*' || c == '#')
            out.push_back(c);
    }
    if (out.size() > kMaxNumberLength)
        out.resize(kMaxNumberLength);
    return out;
}

} // namespace

TraceDecoder::TraceDecoder(Ms now) : m_lastTraceTime(now) {}

bool TraceDecoder::decodeTraceFrame(int controller, const std::uint8_t* frame, std::size_t length, Ms now)
{
    if (frame == nullptr || length < 3)
        return false;
    const std::uint8_t sapi = frame[0] >> 2;
    const std::uint8_t tei = frame[1];
    const std::uint8_t control = frame[2];
    if ((control & 0x01) == 0) {
        // Mended: only SAPI 0 carries call control; an I-frame of packet data made a
        // connected call that never timed out.
        if (sapi != kCallControlSapi)
            return false;
        // I-frame: address (2), control (2), protocol discriminator, then the message.
        if (length > 5)
            decodeQ931(controller, tei, frame + 5, length - 5, now);
        return true;
    }
    // RR and UI frames of every SAPI show that the trace runs.
    switch (control & ~0x10) {
    case 0x01: // RR
        touchTraceTime(now);
        return false;
    case 0x03: // UI: one control octet, so the discriminator is the fourth octet
        touchTraceTime(now);
        if (sapi == kCallControlSapi && length > 4 && frame[3] == kQ931Discriminator) {
            decodeQ931(controller, tei, frame + 4, length - 4, now);
            return true;
        }
        return false;
    default:
        return false;
    }
}

CallSlot* TraceDecoder::takeSlot(int controller, CallSlot* found)
{
    if (found)
        return found;
    if (CallSlot* free = m_table.findFreeSlot(controller))
        return free;
    return m_table.clearControllerSlots(controller);
}

void TraceDecoder::decodeQ931(int controller, std::uint8_t tei, const std::uint8_t* msg, std::size_t length, Ms now)
{
    if (!CallTable::validController(controller) || length < 2)
        return;
    std::size_t pos = 0;
    std::uint16_t value = 0;
    switch (msg[pos++]) {
    case 0:
        break;
    case 1:
        value = msg[pos++] & 0x7F;
        break;
    case 2:
        if (length < 4)
            return;
        value = static_cast<std::uint16_t>(((msg[pos] & 0x7F) << 8) | msg[pos + 1]);
        pos += 2;
        break;
    default:
        return;
    }
    if (pos >= length)
        return;
    const std::uint16_t callRef = value;
    const std::uint8_t type = msg[pos++];
    const std::uint8_t* ies = msg + pos;
    const std::size_t iesLength = length - pos;

    CallSlot* found = m_table.findCallSlot(controller, callRef, tei);
    CallSlot* slot = nullptr;
    bool parse = true;

    switch (type) {
    case kSetup:
        slot = found ? found : m_table.findFreeSlot(controller);
        if (!slot)
            return;
        slot->calledNumber.clear();
        slot->callingNumber.clear();
        slot->bChannel = 0;
        slot->tei = tei;
        slot->callRef = callRef;
        slot->incoming = tei == kBroadcastTei;
        slot->timeout = slot->incoming ? kIncomingSetupTimeout : kSetupTimeout;
        slot->timerStart = now;
        slot->state = CallState::Offered;
        break;
    case kSetupAcknowledge:
        slot = takeSlot(controller, found);
        if (!found) {
            slot->calledNumber.clear();
            slot->callingNumber.clear();
            slot->bChannel = 0;
            slot->incoming = false;
        }
        slot->tei = tei;
        slot->callRef = callRef;
        slot->timerStart = now;
        slot->timeout = kSetupTimeout;
        slot->state = CallState::OutgoingSetup;
        break;
    case kCallProceeding:
        slot = takeSlot(controller, found);
        if (!found) {
            slot->callRef = callRef;
            // A new slot would otherwise keep the TEI of its previous call and
            // never be found again by the CONNECT that follows.
            slot->tei = tei;
            slot->incoming = false;
            slot->state = CallState::OutgoingSetup;
        }
        slot->timerStart = now;
        slot->timeout = kSetupTimeout;
        break;
    case kConnect:
    case kConnectAcknowledge:
        slot = takeSlot(controller, found);
        slot->tei = tei;
        slot->callRef = callRef;
        slot->state = CallState::Connected;
        slot->active = true;
        slot->timeout = {};
        break;
    case kSuspendAcknowledge:
        if (!found)
            return;
        slot = found;
        slot->state = CallState::Connected;
        slot->active = false;
        slot->callRef = callRef;
        slot->timerStart = now;
        slot->timeout = kSuspendTimeout;
        break;
    case kResumeAcknowledge:
        slot = found ? found : m_table.findSuspendedSlot(controller);
        slot = takeSlot(controller, slot);
        slot->tei = tei;
        slot->callRef = callRef;
        slot->state = CallState::Connected;
        slot->active = true;
        slot->timeout = {};
        break;
    case kDisconnect:
        if (!found || found->tei != tei)
            return;
        found->active = false;
        found->timerStart = now;
        found->timeout = kDisconnectTimeout;
        parse = false;
        break;
    case kRelease:
    case kReleaseComplete:
        if (!found || (found->tei != tei && found->tei != kBroadcastTei))
            return;
        if (found->bChannel != 0)
            m_table.clearRelatedRingingSlots(controller, found->bChannel);
        found->clear();
        parse = false;
        break;
    case kInformation:
        // Mended: overlap sending (digits one by one after SETUP ACKNOWLEDGE) adds to
        // the called number of a call being set up; each digit restarts its time-out.
        if (!found || (found->state != CallState::Offered && found->state != CallState::OutgoingSetup))
            return;
        found->timerStart = now;
        appendCalledDigits(*found, ies, iesLength);
        return;
    default:
        return;
    }
    if (parse && slot) {
        parseInformationElements(*slot, ies, iesLength);
        setServiceCode(*slot);
    }
}

void TraceDecoder::parseInformationElements(CallSlot& slot, const std::uint8_t* p, std::size_t length)
{
    std::size_t pos = 0;
    while (length - pos > 2) {
        const std::uint8_t id = p[pos];
        if (id & 0x80) { // single-octet element
            ++pos;
            continue;
        }
        std::size_t len = p[pos + 1];
        const std::uint8_t* c = p + pos + 2;
        const std::size_t rest = length - pos - 2;
        if (len > rest)
            len = rest;
        switch (id) {
        case 0x04: // bearer capability
            if (len >= 1)
                slot.bearerCapability = c[0] & 0x1F;
            break;
        case 0x18: // channel identification
            if (len >= 1)
                slot.bChannel = c[0] & 0x03;
            break;
        case 0x4C: // connected number: octets 3 and 3a are always skipped
            if (len > 2)
                slot.calledNumber = numberText(numberPrefix(c[0]), c + 2, len - 2);
            break;
        case 0x6C: // calling party number: octets 3 and 3a are always skipped
            if (len > 2)
                slot.callingNumber = numberText(numberPrefix(c[0]), c + 2, len - 2);
            break;
        case 0x70: // called party number: digits as dialled, no prefix
            if (len > 1)
                slot.calledNumber = numberText({}, c + 1, len - 1);
            break;
        case 0x74: { // redirecting number: octet 3b follows when 3a has no extension bit
            if (len > 2) {
                const std::size_t start = (c[1] & 0x80) ? 2 : 3;
                std::string number = numberText(numberPrefix(c[0]), c + start, len > start ? len - start : 0);
                if (!number.empty())
                    slot.redirectNumber = std::move(number);
            }
            break;
        }
        case 0x76: // redirection number
            if (len > 2) {
                std::string number = numberText(numberPrefix(c[0]), c + 2, len - 2);
                if (!number.empty())
                    slot.redirectNumber = std::move(number);
            }
            break;
        case 0x7D: // high layer compatibility
            if (len >= 2)
                slot.highLayer = c[1] & 0x7F;
            break;
        default: // date/time and everything else
            break;
        }
        pos += 2 + len;
    }
}

void TraceDecoder::appendCalledDigits(CallSlot& slot, const std::uint8_t* p, std::size_t length)
{
    std::size_t pos = 0;
    while (length - pos > 2) {
        const std::uint8_t id = p[pos];
        if (id & 0x80) {
            ++pos;
            continue;
        }
        std::size_t len = p[pos + 1];
        if (len > length - pos - 2)
            len = length - pos - 2;
        if (id == 0x70 && len > 1) // called party number: digits after octet 3
            slot.calledNumber = numberText(slot.calledNumber, p + pos + 3, len - 1);
        pos += 2 + len;
    }
}

void TraceDecoder::setServiceCode(CallSlot& slot)
{
    switch (slot.bearerCapability) {
    case 0x00: slot.cip = 1; break;  // speech
    case 0x08: slot.cip = 2; break;  // unrestricted digital information
    case 0x10: slot.cip = 4; break;  // 3.1 kHz audio
    case 0x11: slot.cip = 5; break;  // 7 kHz audio
    case 0x18: slot.cip = 27; break; // video
    default: break;
    }
    switch (slot.highLayer) {
    case 0x01: slot.cip = 16; break; // telephony
    case 0x04: slot.cip = 17; break; // facsimile group 2/3
    case 0x21: slot.cip = 18; break; // facsimile group 4 class I
    case 0x24: slot.cip = 19; break; // teletex / facsimile group 4 classes II, III
    default: break;
    }
}

int TraceDecoder::expireCalls(int controllers, Ms now)
{
    const bool traceSilent = now - m_lastTraceTime > kTraceSilenceLimit;
    for (int c = 1; c <= controllers && c <= kMaxControllers; ++c) {
        for (auto& s : m_table.controllerSlots(c)) {
            if (s.state == CallState::Free)
                continue;
            if (traceSilent || (s.timeout.count() != 0 && s.timerStart + s.timeout < now)) {
                s.clear();
                return c;
            }
        }
    }
    return 0;
}

} // namespace vantrel::isdnmon
