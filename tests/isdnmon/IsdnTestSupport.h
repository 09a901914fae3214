#pragma once
// Builders for LAPD/Q.931 frames and a recording sink for the monitor tests.
#include "StatusSink.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace vantrel::isdnmon::test {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint8_t kTei64 = 0x81; // TEI 64 as its address octet
inline constexpr std::uint8_t kTei65 = 0x83;

inline Bytes ie(std::uint8_t id, Bytes content)
{
    Bytes out;
    out.reserve(content.size() + 2);
    out.push_back(id);
    out.push_back(static_cast<std::uint8_t>(content.size()));
    for (auto b : content) // (not insert: GCC 12 warns falsely about it here)
        out.push_back(b);
    return out;
}

// A number element: octet 3, optional octets 3a/3b, then the digits.
inline Bytes number(std::uint8_t id, Bytes octets3, const std::string& digits)
{
    Bytes content = std::move(octets3);
    content.insert(content.end(), digits.begin(), digits.end());
    return ie(id, content);
}

inline Bytes speech() { return ie(0x04, {0x80, 0x90, 0xA3}); }
inline Bytes channel(std::uint8_t b) { return ie(0x18, {static_cast<std::uint8_t>(0x88 | b)}); }

// Protocol discriminator, one-octet call reference, type and elements.
inline Bytes q931(std::uint8_t callRef, bool fromDestination, std::uint8_t type, std::initializer_list<Bytes> ies = {})
{
    Bytes m{0x08, 0x01, static_cast<std::uint8_t>((callRef & 0x7F) | (fromDestination ? 0x80 : 0)), type};
    for (const auto& e : ies)
        m.insert(m.end(), e.begin(), e.end());
    return m;
}

inline Bytes iFrame(std::uint8_t tei, const Bytes& message, bool fromNetwork = false)
{
    Bytes f{static_cast<std::uint8_t>(fromNetwork ? 0x02 : 0x00), tei, 0x00, 0x00};
    f.insert(f.end(), message.begin(), message.end());
    return f;
}

// The same frame on another service access point (16: packet data, 63: management).
inline Bytes onSapi(Bytes frame, std::uint8_t sapi)
{
    frame[0] = static_cast<std::uint8_t>((sapi << 2) | (frame[0] & 0x03));
    return frame;
}

inline Bytes uiFrame(const Bytes& message)
{
    Bytes f{0x02, 0xFF, 0x03};
    f.insert(f.end(), message.begin(), message.end());
    return f;
}

inline Bytes rrFrame(std::uint8_t tei) { return {0x02, tei, 0x01, 0x01}; }

enum : std::uint8_t {
    SETUP = 0x05, SETUP_ACK = 0x0D, CALL_PROC = 0x02, CONNECT = 0x07, CONNECT_ACK = 0x0F,
    SUSPEND_ACK = 0x2D, RESUME_ACK = 0x2E, DISCONNECT = 0x45, RELEASE = 0x4D, RELEASE_COMPLETE = 0x5A,
    INFORMATION = 0x7B,
};

class RecordingSink : public StatusSink {
public:
    void send(const std::string& text) override { texts.push_back(text); }
    bool targetExists() override { return exists; }
    std::vector<std::string> texts;
    bool exists = true;
};

inline std::string idle(int controllers = 1)
{
    std::string s;
    for (int line = 1; line <= 2 * controllers; ++line)
        s += std::to_string(line) + ":,,,0\r\n";
    return s;
}

} // namespace vantrel::isdnmon::test
