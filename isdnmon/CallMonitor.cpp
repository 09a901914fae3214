/*
 * Drives the monitor through CAPI start-up, incoming signals, timer ticks and the close request.
 * initCapi has to succeed first, because it sets the application number, controller count and
 * trace layout that the later calls rely on. A signal fetches one message into m_current, from
 * which the response is built, while trace indications go on to the decoder and its call table.
 * Trace frames and timer ticks both end in reportChannelStatus, which turns that table into text
 * for the sink.
 */
#include "CallMonitor.h"

#include "StatusText.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace vantrel::isdnmon {

namespace {

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

CallMonitor::CallMonitor(CapiTransport& transport, const sys::Clock& clock, StatusSink& sink)
    : m_transport(transport), m_clock(clock), m_sink(sink), m_decoder(TraceDecoder::Ms{clock.monotonicMs()})
{
}

// Returning the exit code lets initCapi report and leave in one statement; the successful test
// mode uses the same path.
int CallMonitor::fatalReport(const std::string& text)
{
    m_sink.send(text);
    return 1;
}

std::optional<int> CallMonitor::initCapi(bool testMode)
{
    if (!m_transport.libraryPresent() || m_transport.isInstalled() != 0)
        return fatalReport(kNotInstalled);

    std::array<std::uint32_t, 4> v{};
    if (m_transport.getVersion(v) != 0)
        return fatalReport(kNotInstalled);
    // Just the low 16 bits of each dword count as the version number, so set upper bits cannot
    // fail the 2.0 check.
    const unsigned capiMajor = v[0] & 0xFFFF;
    const unsigned capiMinor = v[1] & 0xFFFF;
    const unsigned manuMajor = v[2] & 0xFFFF;
    const unsigned manuMinor = v[3] & 0xFFFF;
    if (capiMajor != 2 || capiMinor != 0)
        return fatalReport(kNotInstalled);

    std::string text = m_transport.getManufacturer();
    char version[64];
    if (contains(text, "Berkom") || contains(text, "Gerdes") || contains(text, "Formula")) {
        // The trace layout follows the manufacturer text, matched with case before the version is
        // appended; requests and their composition depend on this flag later.
        m_useScbTrace = contains(text, "Berkom");
        std::snprintf(version, sizeof version, " Capi %u.%u (V%u.%u)", capiMajor, capiMinor, manuMajor, manuMinor);
    } else {
        m_useScbTrace = false;
        // Here each manufacturer number holds two digits, one per four bits: major 0x49 and minor
        // 0x23 print as V4.923.
        std::snprintf(version, sizeof version, " Capi %u.%u (V%u.%u%u%u)", capiMajor, capiMinor, manuMajor >> 4,
                      manuMajor & 0x0F, manuMinor >> 4, manuMinor & 0x0F);
    }
    text += version;
    // The information text goes out before the suitability test.
    m_sink.send("CAPI: " + text);

    std::string upper = text;
    // The unsigned char parameter matters: toupper is undefined for negative values, which 8-bit
    // manufacturer texts could otherwise produce.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (!contains(upper, "AVM") && !contains(upper, "BERKOM") && !contains(upper, "GERDES")
        && !contains(upper, "FORMULA"))
        return fatalReport(kNotSuitable);

    std::array<std::uint8_t, 64> profile{};
    m_transport.getProfile(0, profile);
    // The first two profile bytes are the controller count, low byte first. It is capped at
    // kMaxControllers because the call table has no slots beyond that.
    m_controllerCount = std::min(profile[0] | (profile[1] << 8), kMaxControllers);

    const unsigned code = m_transport.registerApplication(3072, 2, 1, 128, m_applId);
    if (code != 0) {
        char message[64];
        std::snprintf(message, sizeof message, "%s %Xh", "ERROR: CAPI-Registrierung Fehlercode", code);
        return fatalReport(message);
    }
    // Test mode stops after registration, so OK also proves that CAPI accepted the application,
    // and no trace has been switched on yet.
    if (testMode)
        return fatalReport("OK");

    // The table is emptied before the first trace request, so no frame is matched against old
    // calls. Controllers count from 1, hence the inclusive loop end.
    m_decoder.table().clearAll();
    for (int c = 1; c <= m_controllerCount; ++c)
        setDChannelTrace(static_cast<unsigned>(c), true);
    return std::nullopt;
}

void CallMonitor::setDChannelTrace(unsigned controller, bool on)
{
    const auto message = traceRequest(m_applId, controller, m_useScbTrace, on);
    m_transport.putMessage(m_applId, message.data());
}

void CallMonitor::putCapiMessage(_cmsg& msg, PutLayout layout)
{
    composeCapiMessage(msg, layout, m_sendBuffer.data());
    m_transport.putMessage(m_applId, m_sendBuffer.data());
}

unsigned CallMonitor::handleCapiSignal()
{
    std::uint8_t* raw = nullptr;
    const unsigned code = m_transport.getMessage(m_applId, raw);
    if (code != 0 || raw == nullptr)
        return code;
    // Twelve bytes cover the eight-byte header and the controller dword, the part read below
    // without further checks.
    if (capiMessageLength(raw) < 12)
        return code;
    if (raw[4] == CAPI_MANUFACTURER) {
        // The short " SCB" layout would make libcapi20 read Class and Function
        // beyond the message: trace indications are read from the bytes.
        std::memset(&m_current, 0, sizeof m_current);
        m_current.ApplId = static_cast<_cword>(raw[2] | (raw[3] << 8));
        m_current.Command = raw[4];
        m_current.Subcommand = raw[5];
        m_current.Messagenumber = static_cast<_cword>(raw[6] | (raw[7] << 8));
        m_current.adr.adrController = static_cast<_cdword>(raw[8] | (raw[9] << 8) | (raw[10] << 16)
                                                            | (static_cast<std::uint32_t>(raw[11]) << 24));
    } else {
        capi_message2cmsg(&m_current, raw);
    }
    // Confirmations, such as those for the trace requests, need no response and end here.
    if (m_current.Subcommand == CAPI_IND)
        respondToIndication(raw);
    return code;
}

void CallMonitor::respondToIndication(const std::uint8_t* raw)
{
    // A response must carry the message number and address of its indication, so both are taken
    // from m_current for the header.
    const _cword number = m_current.Messagenumber;
    const _cdword address = m_current.adr.adrController;
    _cmsg answer;
    // Call this before setting other fields of the answer, because capi_cmsg_header initialises
    // the whole structure.
    const auto header = [&](std::uint8_t command) {
        capi_cmsg_header(&answer, m_applId, command, CAPI_RESP, number, address);
    };
    switch (m_current.Command) {
    case CAPI_CONNECT:
        header(CAPI_CONNECT);
        answer.Reject = 2; // ignore the call: the monitor only watches
        answer.BProtocol = CAPI_DEFAULT;
        answer.AdditionalInfo = CAPI_DEFAULT;
        break;
    case CAPI_CONNECT_ACTIVE:
    case CAPI_DISCONNECT:
    case CAPI_INFO:
    case CAPI_CONNECT_B3_ACTIVE:
    case CAPI_DISCONNECT_B3:
        header(m_current.Command);
        break;
    case CAPI_CONNECT_B3:
        header(CAPI_CONNECT_B3);
        answer.Reject = 0;
        break;
    case CAPI_DATA_B3: {
        // The response returns the data handle so that CAPI can tell which data block has been
        // processed.
        const _cword handle = m_current.DataHandle;
        header(CAPI_DATA_B3);
        answer.DataHandle = handle;
        break;
    }
    case CAPI_MANUFACTURER: {
        // ManuID occupies bytes 12 to 15, so a shorter message cannot be assigned to a
        // manufacturer.
        if (capiMessageLength(raw) < 16)
            return;
        const std::uint32_t manuId = raw[12] | (raw[13] << 8) | (raw[14] << 16) | (static_cast<std::uint32_t>(raw[15]) << 24);
        if (manuId == kManuIdAvm) {
            handleTraceIndication(raw, false);
        } else if (manuId == kManuIdScb) {
            // This layout is answered here in short form; the return below keeps the standard send
            // at the end from running as well.
            handleTraceIndication(raw, true);
            header(CAPI_MANUFACTURER);
            answer.ManuID = kManuIdScb;
            putCapiMessage(answer, PutLayout::Short);
        }
        return;
    }
    default: // FACILITY_IND, RESET_B3_IND, ...: no answer
        return;
    }
    putCapiMessage(answer, PutLayout::Standard);
}

void CallMonitor::handleTraceIndication(const std::uint8_t* raw, bool scb)
{
    const std::size_t length = capiMessageLength(raw);
    // The data struct follows ManuID (short layout) or Class and Function.
    const std::size_t structAt = scb ? 16 : 24;
    if (length <= structAt)
        return;
    // The length byte counts the two trace header bytes too. With the struct at 24 and a length of
    // 15, the message needs 40 bytes, and the frame is the 13 bytes from offset 27.
    const std::size_t structLength = raw[structAt];
    if (structLength < 2 || structAt + 1 + structLength > length)
        return;
    const int controller = static_cast<int>(m_current.adr.adrController & 0x7F);
    if (m_decoder.decodeTraceFrame(controller, raw + structAt + 3, structLength - 2, now()))
        reportChannelStatus();
}

std::optional<int> CallMonitor::onTimer()
{
    if (!m_sink.targetExists())
        return 0;
    // Repeats until a pass expires nothing, so the status is built after the expiries of this tick
    // are complete.
    while (m_decoder.expireCalls(kMaxControllers, now()) != 0) {
    }
    reportChannelStatus();
    return std::nullopt;
}

int CallMonitor::onClose()
{
    m_sink.send(kExitText);
    return 0;
}

void CallMonitor::reportChannelStatus()
{
    // Comparing whole texts means a frame or tick that leaves the visible status unchanged sends
    // nothing.
    std::string text = buildStatusText(m_decoder.table(), m_controllerCount);
    if (text == m_lastStatus)
        return;
    m_sink.send(text);
    m_lastStatus = std::move(text);
}

} // namespace vantrel::isdnmon
