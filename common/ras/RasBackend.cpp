/*
 * Reads the environment at each call; an unset and an empty variable both select NetworkManager,
 * and the caller owns the result.
 */
#include "ras/RasBackend.h"

#include "ras/NetworkManagerRasBackend.h"
#include "ras/ScriptedRasBackend.h"

namespace vantrel::ras {

std::unique_ptr<RasBackend> createRasBackend()
{
    const QString script = qEnvironmentVariable("VANTREL_RAS_SCRIPT");
    if (!script.isEmpty())
        return std::make_unique<ScriptedRasBackend>(script);
    return std::make_unique<NetworkManagerRasBackend>();
}

} // namespace vantrel::ras
