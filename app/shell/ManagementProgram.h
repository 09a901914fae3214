#pragma once
#include "LogOnValues.h"
#include "session/SessionChannel.h"

#include <QString>
#include <QStringList>

#include <memory>

class QTimer;

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class Clock; class MessageBoxService; class ProcessLauncher; }
namespace vantrel::ipc { class MessageLinker; }

namespace vantrel::app {

class frmVNMain;

// The refusal shown when the program is not started by a running counter.
QString refusalText();

struct ProgramServices {
    sys::MessageBoxService& boxes;
    settings::SettingsStore& settings;
    sys::Clock& clock;
    sys::ProcessLauncher& launcher;
    QString appPath;                 // folder of the executables
    int sessionTimeoutMs = 5000;
};

// The start of VNApp: one instance per OS user, the session from the running
// counter, the main window and the three announcements to the counter.
class ManagementProgram {
public:
    explicit ManagementProgram(ProgramServices services);
    ~ManagementProgram();

    // Returns -1 when the window runs (enter the event loop), otherwise the exit
    // code: 0 for a second instance or when told to end (BEENDEN) during the start,
    // 1 after the refusal.
    int start(const QStringList& arguments);
    static constexpr int kCounterWatchMs = 2000;

    frmVNMain* window() const { return m_window.get(); }
    ipc::MessageLinker* appBox() const { return m_appBox.get(); }
    ipc::MessageLinker* mainWindowBox() const { return m_mainBox.get(); }
    session::SessionError sessionError() const { return m_sessionError; }

private:
    int refuse();

    ProgramServices m_services;
    std::unique_ptr<ipc::MessageLinker> m_mainBox;   // "Mein Vantrel": the main window's handle, one instance
    std::unique_ptr<ipc::MessageLinker> m_appBox;    // txtMessageLinkerApp
    std::unique_ptr<frmVNMain> m_window;
    std::unique_ptr<QTimer> m_counterWatch;          // ends the program when its counter is gone
    session::SessionError m_sessionError = session::SessionError::None;
};

} // namespace vantrel::app
