/*
 * Turns the exact close text arriving in a message box into a callback, for as long as the context
 * object exists.
 */
#include "CloseRequest.h"

#include "ipc/MessageLinker.h"

namespace vantrel::isdnmon {

void acceptCloseRequests(ipc::MessageLinker& box, QObject* context, std::function<void()> close)
{
    QObject::connect(&box, &ipc::MessageLinker::textReceived, context, [close = std::move(close)](const QString& text) {
        if (text == QLatin1String(kCloseText))
            close();
    });
}

} // namespace vantrel::isdnmon
