#pragma once
#include "CounterCommandLine.h"
#include "settings/SettingsStore.h"

#include <QObject>

#include <memory>

namespace vantrel::sys { class Clock; class MessageBoxLog; class MessageBoxService; class ProcessLauncher; }
namespace vantrel::ras { class RasBackend; }

namespace vantrel::counter {

class CounterEnd;
class CounterLogOnDialog;
class CounterRuntime;
class CounterServices;
class StartupSequence;
using MessageBoxLog = sys::MessageBoxLog;
class TrayWatch;
class frmStart;
struct CounterState;

// What the counter runs on: the real ones in runCounter, others in tests.
struct CounterEnvironment {
    settings::SettingsStore& settings;
    sys::MessageBoxService& messageBox;
    MessageBoxLog* messageBoxLog;   // set when nobody sits at the counter
    ras::RasBackend& ras;
    sys::Clock& clock;
    sys::ProcessLauncher& launcher;
};

// The running counter: the start sequence, log-off (the user's day is closed and the
// start runs again with a new log-on, without the automatic one) and the end (the
// day is closed once, then `finished`).
class CounterProgram : public QObject {
    Q_OBJECT
public:
    CounterProgram(const CounterCommandLine& commandLine, CounterEnvironment environment);
    ~CounterProgram() override;

    // Runs the start sequence. False when the counter ended in it (exitCode()).
    bool start();
    bool ended() const { return m_ended; }
    int exitCode() const { return m_exitCode; }

    // BEENDEN to the management program, then the user's day is closed and the
    // start runs again. From the tray entry, ABMELDEN, and tests.
    void logOff();
    // BEENDEN to the management program, the day closed once, then `finished(0)`.
    // From the tray entry, BEENDEN, the session end, signals, and tests. A running
    // recording is stored first (its line hung up unless `stayOnline`); open dialogs
    // give up their waits and no timer starts again.
    void end(bool stayOnline = false);
    // The session or the system asks the counter to end (a signal, the log-out,
    // logind's shutdown): as end(), but nothing waits for a person; the questions of
    // a normal end are left for the next one.
    void endBySystem(bool stayOnline = false);
    // The desktop session ends (log-out): during a dial-up recording the user who may
    // keep connections unsaved is asked whether to hang up (when the session manager
    // lets us ask), then the counter ends as by end().
    void endOfSession(bool mayAsk);

    frmStart& form() { return *m_form; }
    CounterRuntime& runtime() { return *m_runtime; }
    CounterState& state() { return *m_state; }
    CounterLogOnDialog& logOnDialog() { return *m_logOnDialog; }
    TrayWatch& trayWatch() { return *m_trayWatch; }

signals:
    void finished(int exitCode);

private:
    void runSequence();
    void closeDay(bool logOff, bool mayAsk = true);
    void endAs(bool stayOnline, bool mayAsk);
    void showTrayIcon();
    // Once per run, in a window: no tray here, and how to open Vantrel again.
    void showNoTrayNotice(const QString& text);

    CounterCommandLine m_commandLine;
    CounterEnvironment m_env;
    std::unique_ptr<CounterState> m_state;
    std::unique_ptr<CounterRuntime> m_runtime;
    std::unique_ptr<frmStart> m_form;
    std::unique_ptr<CounterServices> m_services;
    std::unique_ptr<CounterLogOnDialog> m_logOnDialog;
    std::unique_ptr<CounterEnd> m_end;
    std::unique_ptr<TrayWatch> m_trayWatch;
    StartupSequence* m_sequence = nullptr;   // while the start runs
    bool m_ended = false;
    bool m_inStart = false;
    int m_exitCode = 0;
};

// The message about a damaged settings file, shown before the start reads it.
QString settingsDamageText(const settings::SettingsStore::FileCheck& check, const QString& path);

// The counter program: start sequence, idle loop, log-off and end. Returns the exit code.
int runCounter(int argc, char** argv);

} // namespace vantrel::counter
