#pragma once
#include <QString>

#include <functional>

class QObject;

namespace vantrel::ipc { class MessageLinker; }

namespace vantrel::isdnmon {

// The counter's close request: the text "WM_CLOSE" into the monitor's
// well-known box. Any other text that reaches the box is ignored.
inline constexpr const char* kCloseText = "WM_CLOSE";

// Calls `close` for each close request arriving in `box` while `context` lives.
void acceptCloseRequests(ipc::MessageLinker& box, QObject* context, std::function<void()> close);

} // namespace vantrel::isdnmon
