// Each program's command line: the arguments (split at NUL) go to every
// program's reader; a handle taken from them is one the command channel accepts.
#include "FuzzTarget.h"

#include "ChartCommandLine.h"
#include "CommandLine.h"
#include "CounterCommandLine.h"
#include "RatesmithCommandLine.h"
#include "ipc/MessageLinker.h"
#include "shell/ManagementCommandLine.h"

VANTREL_FUZZ_TARGET(command_line)(const std::uint8_t* data, std::size_t size)
{
    using namespace vantrel;
    const QStringList arguments = QString::fromUtf8(fuzz::bytes(data, size)).split(QChar(0));

    const counter::CounterCommandLine counter = counter::CounterCommandLine::fromArguments(arguments);
    counter.hasStartRas();
    counter.startName();
    counter.autoBeenden();
    counter.benutzerName();

    const isdnmon::CommandLine monitor = isdnmon::parseCommandLine(arguments);
    (void)monitor;

    ratescope::ChartCommandLine::parse(arguments);
    ratescope::ChartCommandLine::parseLine(arguments.join(QLatin1Char(' ')));

    ratesmith::RatesmithCommandLine::parse(arguments);

    if (const auto management = app::ManagementCommandLine::parse(arguments))
        ipc::MessageLinker::isValidHandle(management->handle);
    return 0;
}
