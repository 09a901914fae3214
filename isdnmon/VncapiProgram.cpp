#include "VncapiProgram.h"
#include "CallMonitor.h"
#include "CommandLine.h"
#include "MonitorRunner.h"

#include <QEventLoop>

namespace vantrel::isdnmon {

int runVncapi(const QStringList& arguments, VncapiServices& services)
{
    const CommandLine commandLine = parseCommandLine(arguments);
    if (!commandLine.valid) {
        services.messageBox->critical(kRefusalText, kRefusalCaption);
        return 0;
    }
    // Mended: a second monitor would run beside the first, unreachable for the counter
    // and tracing every frame twice; it ends at once, without a text. A test run
    // only answers and ends, so it may run beside a monitor.
    if (!commandLine.testMode && !services.claimMonitorBox())
        return 0;
    const std::unique_ptr<StatusSink> sink = services.openSink(commandLine.counterBox);
    const std::unique_ptr<CapiTransport> transport = services.openTransport();
    CallMonitor monitor(*transport, *services.clock, *sink);
    if (const auto exitCode = monitor.initCapi(commandLine.testMode))
        return *exitCode;

    MonitorRunner runner(monitor, *transport, *services.clock, services.timerIntervalMs);
    QEventLoop loop;
    QObject::connect(&runner, &MonitorRunner::finished, &loop, [&loop](int code) { loop.exit(code); },
                     Qt::QueuedConnection);
    if (services.onRunning)
        services.onRunning(runner);
    runner.start();
    return loop.exec();
}

} // namespace vantrel::isdnmon
