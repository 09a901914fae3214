#pragma once
#include "CapiTransport.h"
#include "StatusSink.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace vantrel::isdnmon {

class MonitorRunner;

// What the program is wired with; main.cpp gives the real ones, tests their own.
struct VncapiServices {
    sys::MessageBoxService* messageBox = nullptr; // the refusal when started alone
    sys::Clock* clock = nullptr;
    // The sender of texts to the counter's box named on the command line.
    std::function<std::unique_ptr<StatusSink>(const QString& counterBox)> openSink;
    std::function<std::unique_ptr<CapiTransport>()> openTransport;
    // Takes the monitor's well-known box, through which the counter reaches (and
    // closes) it; false when another monitor holds it.
    std::function<bool()> claimMonitorBox;
    // Called once the monitor runs, to connect close requests to the runner.
    std::function<void(MonitorRunner&)> onRunning;
    int timerIntervalMs = 1000;
};

// The whole program: command line, CAPI start, then the event loop until an
// end. Gives the process exit code.
int runVncapi(const QStringList& arguments, VncapiServices& services);

} // namespace vantrel::isdnmon
