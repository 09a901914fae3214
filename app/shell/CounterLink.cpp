/*
 * Delivers a message to the counter's box once a check shows that the box still exists.
 */
#include "CounterLink.h"

#include "ipc/MessageLinker.h"

namespace vantrel::app {

int CounterLink::send(const QString& message, const QString& parameter) const
{
    if (!ipc::MessageLinker::exists(m_handle))
        return 0;
    return ipc::MessageLinker::send(m_handle, message, parameter, 10000);
}

} // namespace vantrel::app
