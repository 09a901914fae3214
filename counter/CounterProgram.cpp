/*
 * Builds the counter's objects, runs the start sequence and then stays in the event loop until the
 * counter is told to quit. A log-off does not leave the process: it resets the shared state and
 * runs the same sequence again. The lambdas share exitCode, ended and quitAsked by reference,
 * which holds because these locals outlive the event loop.
 */
#include "CounterProgram.h"

#include "CounterParts.h"
#include "CounterRuntime.h"
#include "CounterServices.h"
#include "CounterState.h"
#include "MessageBoxLog.h"
#include "StartupSequence.h"
#include "frmStart.h"

#include "ras/RasBackend.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"
#include "sys/ProcessLauncher.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <QTimer>

namespace vantrel::counter {

int runCounter(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    QApplication::setQuitOnLastWindowClosed(false);   // the counter lives in the tray

    const CounterCommandLine commandLine = CounterCommandLine::fromArguments(QApplication::arguments().mid(1));
    const auto messageBoxLog = MessageBoxLog::fromEnvironment();
    // With a message box log from the environment, boxes go to it instead of the screen; the same
    // condition makes the parts unattended below.
    sys::MessageBoxService& messageBox =
        messageBoxLog ? static_cast<sys::MessageBoxService&>(*messageBoxLog) : sys::QtMessageBoxService::instance();
    settings::SettingsStore& settings = settings::SettingsStore::instance();
    const auto rasBackend = ras::createRasBackend();
    CounterState state;
    CounterRuntime parts(state, settings, messageBox, *rasBackend, sys::SystemClock::instance());
    frmStart form(state, settings, messageBox, sys::QtProcessLauncher::instance(), *rasBackend, parts);
    // The form takes the parts in its constructor, so the parts are built first and learn of the
    // form only here.
    parts.setForm(&form);
    parts.setUnattended(messageBoxLog != nullptr);
    CounterServices services(form, settings, sys::SystemClock::instance(), messageBox, messageBoxLog.get(),
                             *rasBackend, parts);

    int exitCode = 0;
    bool ended = false;
    auto runSequence = [&] {
        StartupSequence sequence(services, settings, state, commandLine);
        const auto outcome = sequence.run();
        // Written out after every run, also when the sequence ends the counter.
        settings.sync();
        if (outcome == StartupSequence::Outcome::Exit) {
            exitCode = sequence.exitCode();
            ended = true;
        }
    };

    bool quitAsked = false;   // BEENDEN may arrive while the start still runs
    QObject::connect(&form, &frmStart::quitRequested, &app, [&] {
        parts.unloadStartWindow(false);
        if (form.trayIcon())
            form.trayIcon()->hide();
        settings.sync();
        // exit() has no effect on an event loop that has not begun. If the request arrives during
        // the first start, this flag is what keeps exec() from being entered.
        quitAsked = true;
        QApplication::exit(0);
    });
    QObject::connect(&form, &frmStart::logOffRequested, &app, [&] {
        // The user's turn ends; the start runs again with a new log-on, without the automatic one.
        parts.unloadStartWindow(true);
        if (form.trayIcon())
            form.trayIcon()->hide();
        settings.sync();
        // Assigned in place, since the form and the parts were given this very object. It follows
        // the unload, which belongs to the old user's turn.
        state = CounterState();
        services.setDontAutolog(true);
        runSequence();
        if (ended)
            QApplication::exit(exitCode);
    });

    runSequence();
    // No event loop runs yet, so the code is returned directly; after a log-off the handler has to
    // use exit() instead.
    if (ended)
        return exitCode;
    if (quitAsked)
        return 0;
    return QApplication::exec();
}

} // namespace vantrel::counter
