#pragma once
#include "CapiMessages.h"
#include "CapiTransport.h"
#include "StatusSink.h"
#include "TraceDecoder.h"
#include "sys/Clock.h"

#include <array>
#include <optional>
#include <string>

namespace vantrel::isdnmon {

// The monitor's behaviour without a window: CAPI start and checks, the answers
// to indications, the trace frames, the 1000 ms timer and the texts to the counter.
// Returned exit codes mean "end the process now with this code".
class CallMonitor {
public:
    static constexpr const char* kNotInstalled = "ERROR: CAPI nicht installiert!";
    static constexpr const char* kNotSuitable = "ERROR: CAPI nicht geeignet";
    static constexpr const char* kExitText = "VNCAPI exit";

    CallMonitor(CapiTransport& transport, const sys::Clock& clock, StatusSink& sink);

    // Checks and registers CAPI and switches the trace on. An exit code when
    // the program ends here: a fatal CAPI error or test mode (both 1).
    std::optional<int> initCapi(bool testMode);

    // One CAPI signal: fetches exactly one message and answers it. Gives the
    // fetch's CAPI code (0x1104: nothing was waiting).
    unsigned handleCapiSignal();

    // The 1000 ms timer: 0 when the counter's box is gone; otherwise expires
    // calls and reports the status when it changed.
    std::optional<int> onTimer();

    // Close request from the counter: says goodbye; gives the exit code.
    int onClose();

    // Builds the status text and sends it when it differs from the last one.
    void reportChannelStatus();

    unsigned applId() const { return m_applId; }
    int controllerCount() const { return m_controllerCount; }
    bool useScbTrace() const { return m_useScbTrace; }
    TraceDecoder& decoder() { return m_decoder; }

private:
    int fatalReport(const std::string& text);
    void putCapiMessage(_cmsg& msg, PutLayout layout);
    void respondToIndication(const std::uint8_t* raw);
    void handleTraceIndication(const std::uint8_t* raw, bool scb);
    void setDChannelTrace(unsigned controller, bool on);

    CapiTransport& m_transport;
    TraceDecoder::Ms now() const { return TraceDecoder::Ms{m_clock.monotonicMs()}; }

    const sys::Clock& m_clock;
    StatusSink& m_sink;
    TraceDecoder m_decoder;
    unsigned m_applId = 0;
    int m_controllerCount = 0;
    bool m_useScbTrace = false;
    _cmsg m_current{};
    std::array<std::uint8_t, kSendBufferSize> m_sendBuffer{};
    std::string m_lastStatus;
};

} // namespace vantrel::isdnmon
