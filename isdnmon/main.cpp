// VNCAPI: the ISDN call monitor. Wires the library to CAPI, the command channel
// and the process's close requests.
#include "CapiSharedLock.h"
#include "CloseRequest.h"
#include "CommandLine.h"
#include "LibCapiTransport.h"
#include "MessageLinkerSink.h"
#include "MonitorRunner.h"
#include "ReplayCapiTransport.h"
#include "VncapiProgram.h"

#include "ipc/MessageLinker.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"
#include "sys/QtTranslations.h"

#include <QApplication>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

using namespace vantrel;
using namespace vantrel::isdnmon;

namespace {

// SIGTERM/SIGINT close the monitor as the counter's close request does.
int g_signalPipe[2] = {-1, -1};

// Runs in signal context, where only async-signal-safe calls are allowed: one byte goes into the
// socket pair by write(), and the notifier set up in onRunning does the closing from the event
// loop.
void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(g_signalPipe[1], &byte, 1);
}

int runMonitor(const QStringList& arguments, sys::MessageBoxService& messageBox)
{
    // The services capture these locals by reference, so they must live until runVncapi has
    // returned.
    sys::SystemClock clock;
    ipc::MessageLinker closeBox;
    std::unique_ptr<QSocketNotifier> signalNotifier;

    VncapiServices services;
    services.messageBox = &messageBox;
    services.clock = &clock;
    services.openSink = [](const QString& box) { return std::make_unique<MessageLinkerSink>(box); };
    services.openTransport = [&clock]() -> std::unique_ptr<CapiTransport> {
        // With a non-empty VANTREL_CAPI_REPLAY a fixture file stands in for the CAPI library; a
        // ReplayFixtureError ends in the catch below with exit code 2.
        const QString replay = qEnvironmentVariable("VANTREL_CAPI_REPLAY");
        if (replay.isEmpty())
            return std::make_unique<LibCapiTransport>();
        auto transport = std::make_unique<ReplayCapiTransport>(clock);
        transport->loadFixtureFile(replay);
        transport->setPutLogPath(qEnvironmentVariable("VANTREL_CAPI_REPLAY_PUTS"));
        return transport;
    };
    services.claimMonitorBox = [&closeBox] {
        return closeBox.listenWellKnown(QString::fromLatin1(ipc::kIsdnMonitorWindow));
    };
    // runVncapi calls this before runner.start(), so close requests are wired before the monitor
    // starts. The runner is also the context object of the signal connection: its end drops the
    // connection, while the notifier lives on until runMonitor returns.
    services.onRunning = [&](MonitorRunner& runner) {
        acceptCloseRequests(closeBox, &runner, [&runner] { runner.requestClose(); });
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) == 0) {
            signalNotifier = std::make_unique<QSocketNotifier>(g_signalPipe[0], QSocketNotifier::Read);
            QObject::connect(signalNotifier.get(), &QSocketNotifier::activated, &runner, [&runner] {
                char byte;
                // Takes the byte out; left unread, it would make the notifier fire again and
                // again.
                [[maybe_unused]] const auto n = ::read(g_signalPipe[0], &byte, 1);
                runner.requestClose();
            });
            // Installed only once the pair exists, because the handler writes to g_signalPipe[1].
            std::signal(SIGTERM, onTerminationSignal);
            std::signal(SIGINT, onTerminationSignal);
        }
    };
    try {
        return runVncapi(arguments, services);
    } catch (const ReplayFixtureError& e) {
        std::fprintf(stderr, "VNCAPI: %s\n", e.what());
        return 2;
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Copied before an application object exists, since Qt removes the options it knows from argc
    // and argv.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    auto& messageBox = sys::QtMessageBoxService::instance();
    // Parsed here just to choose the application class; runVncapi parses again and shows the
    // refusal.
    if (!parseCommandLine(arguments).valid) {
        // Only the refusal needs widgets; the monitor itself has no window.
        QApplication app(argc, argv);
        sys::installQtTranslations();
        return runMonitor(arguments, messageBox);
    }
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("VNCAPI"));
    if (releaseStuckCapiLock() == CapiLockState::Released)
        std::fprintf(stderr, "VNCAPI: die hängende Sperre der CAPI-Bibliothek wurde freigegeben\n");
    return runMonitor(arguments, messageBox);
}
