#include "MessageLinkerSink.h"

#include "ipc/MessageLinker.h"

namespace vantrel::isdnmon {

void MessageLinkerSink::send(const std::string& text)
{
    // CAPI hands out 8-bit texts; numbers are digits only.
    ipc::MessageLinker::postText(m_box, QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())),
                                 kSendTimeoutMs);
}

bool MessageLinkerSink::targetExists()
{
    return ipc::MessageLinker::exists(m_box);
}

} // namespace vantrel::isdnmon
