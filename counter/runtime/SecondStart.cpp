/*
 * Settles whether this process is the first counter by trying to listen on a well-known box, and
 * otherwise passes a restore request to a program that is already running. claim comes first;
 * handOver serves a start that found the box taken.
 */
#include "SecondStart.h"

#include "ipc/MessageLinker.h"

namespace vantrel::counter {

using ipc::MessageLinker;

SecondStart::Claim SecondStart::claim(MessageLinker& startBox)
{
    if (MessageLinker::runtimeDir().isEmpty())
        return Claim::Unavailable;
    if (startBox.listenWellKnown(QString::fromLatin1(ipc::kCounterStartWindow)))
        return Claim::First;
    return Claim::Running;
}

SecondStart::HandedTo SecondStart::handOver(int timeoutMs, bool counterFirst)
{
    const QString restore = QString::fromLatin1(ipc::kRestoreAppMessage);
    const QString counter = MessageLinker::wellKnownHandle(QString::fromLatin1(ipc::kCounterStartWindow));
    // Only the answer 1 counts as delivered; otherwise the management window is tried next.
    if (counterFirst && MessageLinker::sendText(counter, restore, timeoutMs) == 1)
        return HandedTo::Counter;
    const QString management = MessageLinker::wellKnownHandle(QString::fromLatin1(ipc::kManagementMainWindow));
    if (MessageLinker::exists(management)) {
        // The answer is not looked at: an existing box is enough here.
        MessageLinker::sendText(management, restore, timeoutMs);
        return HandedTo::ManagementWindow;
    }
    if (!counterFirst && MessageLinker::sendText(counter, restore, timeoutMs) == 1)
        return HandedTo::Counter;
    return HandedTo::Nobody;   // the first counter is still early in its start: the text goes nowhere
}

} // namespace vantrel::counter
