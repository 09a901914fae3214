#pragma once
#include "StatusSink.h"

#include <QString>

namespace vantrel::isdnmon {

// Texts into the counter's box through the command channel, 500 ms at most each.
class MessageLinkerSink final : public StatusSink {
public:
    static constexpr int kSendTimeoutMs = 500;
    explicit MessageLinkerSink(QString counterBox) : m_box(std::move(counterBox)) {}
    void send(const std::string& text) override;
    bool targetExists() override;

private:
    QString m_box;
};

} // namespace vantrel::isdnmon
