#pragma once
#include <string>

namespace vantrel::isdnmon {

// Where the monitor's texts go: the counter's box `txtCAPIMessageLinker`.
class StatusSink {
public:
    virtual ~StatusSink() = default;
    // Delivers one text, waiting at most 500 ms; a busy receiver misses it.
    virtual void send(const std::string& text) = 0;
    // The counter's box still exists.
    virtual bool targetExists() = 0;
};

} // namespace vantrel::isdnmon
