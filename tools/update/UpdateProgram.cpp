/*
 * Tells the installer that the system is in use as soon as one of three well-known boxes exists,
 * without looking further.
 */
#include "UpdateProgram.h"

#include "ipc/MessageLinker.h"

namespace vantrel::update {

bool RunningPrograms::programsRunning()
{
    for (const char* name : {ipc::kCounterStartWindow, ipc::kManagementMainWindow, ipc::kIsdnMonitorWindow})
        if (ipc::MessageLinker::exists(ipc::MessageLinker::wellKnownHandle(QString::fromLatin1(name))))
            return true;
    return false;
}

} // namespace vantrel::update
