#pragma once
// Drives the trace decoder with a byte string the way the monitor would, and
// checks what must always hold. Shared by the fuzz target and the regression test.
//
// Input: records of [controller][clock step][length][frame bytes ...]; the
// clock step advances the virtual clock by step * 1000 ms before the frame.
#include "StatusText.h"
#include "TraceDecoder.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace vantrel::isdnmon::fuzz {

inline void require(bool ok)
{
    if (!ok)
        std::abort();
}

// Every line is "<n>:<state>,<own>,<remote>,<cip>" with numbers of dialling characters only.
inline void checkStatusText(const std::string& text, int controllers)
{
    std::size_t pos = 0;
    for (int line = 1; line <= 2 * controllers; ++line) {
        const std::string head = std::to_string(line) + ":";
        require(text.compare(pos, head.size(), head) == 0);
        pos += head.size();
        const std::size_t end = text.find("\r\n", pos);
        require(end != std::string::npos);
        const std::string entry = text.substr(pos, end - pos);
        std::vector<std::string> fields(1);
        for (char c : entry) {
            if (c == ',')
                fields.emplace_back();
            else
                fields.back().push_back(c);
        }
        require(fields.size() == 4);
        static const char* states[] = {"", "klingelt", "ruft", "> besetzt", "< besetzt", "> wartet", "< wartet"};
        bool known = false;
        for (const char* s : states)
            known = known || fields[0] == s;
        require(known);
        for (int f = 1; f <= 2; ++f) {
            require(fields[static_cast<std::size_t>(f)].size() <= 2 * kMaxNumberLength + 1);
            for (char c : fields[static_cast<std::size_t>(f)])
                require((c >= '0' && c <= '9') || c == '*' || c == '#' || c == '<' || c == '>');
        }
        require(!fields[3].empty() && fields[3].size() <= 3);
        pos = end + 2;
    }
    require(pos == text.size());
}

// `afterFrame` (tests) sees the decoder after each frame and its expiry run.
inline void runFrameSequence(const std::uint8_t* data, std::size_t size,
                             const std::function<void(const TraceDecoder&)>& afterFrame = {})
{
    // Starts just before the 32-bit millisecond wrap.
    std::chrono::milliseconds now{(1LL << 32) - 30'000};
    TraceDecoder decoder(now);
    std::size_t pos = 0;
    while (pos + 3 <= size) {
        const int controller = data[pos] % 10; // 0 and 9 are outside the table
        now += std::chrono::milliseconds{1000LL * (data[pos + 1] % 64)};
        std::size_t length = data[pos + 2];
        pos += 3;
        if (length > size - pos)
            length = size - pos;
        // Copy, so the sanitizer sees reads past the frame's own end.
        std::vector<std::uint8_t> frame(data + pos, data + pos + length);
        decoder.decodeTraceFrame(controller, frame.data(), frame.size(), now);
        pos += length;
        int expired = 0;
        while (decoder.expireCalls(kMaxControllers, now) != 0)
            require(++expired <= kMaxControllers * kSlotsPerController);
        for (int c = 1; c <= kMaxControllers; ++c)
            for (const auto& s : decoder.table().controllerSlots(c)) {
                require(s.calledNumber.size() <= kMaxNumberLength);
                require(s.callingNumber.size() <= kMaxNumberLength);
                require(s.redirectNumber.size() <= kMaxNumberLength);
                require(s.bChannel <= 3);
            }
        checkStatusText(buildStatusText(decoder.table(), kMaxControllers), kMaxControllers);
        if (afterFrame)
            afterFrame(decoder);
    }
}

} // namespace vantrel::isdnmon::fuzz
