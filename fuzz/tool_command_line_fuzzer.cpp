// The command lines of the small tools (split at NUL): the feedback program takes
// only /UNINSTALLMODE, the maintenance program looks for /REPAIRDBS. The update
// program reads no argument of its own.
#include "FuzzTarget.h"

#include "RekovoProgram.h"
#include "frmFeedback.h"

VANTREL_FUZZ_TARGET(tool_command_line)(const std::uint8_t* data, std::size_t size)
{
    using namespace vantrel;
    const QStringList arguments = QString::fromUtf8(fuzz::bytes(data, size)).split(QChar(0));
    const bool uninstall = feedback::frmFeedback::commandLineAccepted(arguments);
    const bool repair = maintenance::repairSwitchGiven(arguments);
    // The uninstall switch alone is never a repair request.
    fuzz::require(!(uninstall && repair));
    return 0;
}
