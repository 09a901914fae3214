#pragma once
#include "CounterCommands.h"
#include "SessionAccess.h"

#include "ipc/MessageLinker.h"
#include "session/SessionChannel.h"

#include <QWidget>

#include <optional>

class QAction;
class QMenu;
#include <QSystemTrayIcon>

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class Desktop; class MessageBoxService; class ProcessLauncher; }
namespace vantrel::ras { class RasBackend; }

namespace vantrel::counter {

class CounterParts;
struct CounterState;

// The counter's hidden start window: it holds the command channel's boxes
// (txtMessageLinker for the management program, txtCAPIMessageLinker for the ISDN
// monitor, and the well-known box a second start writes to), the tray menu, and
// carries out the counter's commands.
class frmStart : public QWidget, public CounterCommandTarget {
    Q_OBJECT
public:
    frmStart(CounterState& state, settings::SettingsStore& settings, sys::MessageBoxService& messageBox,
             sys::ProcessLauncher& launcher, ras::RasBackend& ras, CounterParts& parts, QWidget* parent = nullptr);
    ~frmStart() override;

    // The well-known box (second start and "VN_RestoreApp").
    ipc::MessageLinker& startWindowBox() { return m_startWindowBox; }
    ipc::MessageLinker& txtMessageLinker() { return m_txtMessageLinker; }
    ipc::MessageLinker& txtCAPIMessageLinker() { return m_txtCAPIMessageLinker; }
    // Opens the two receiving boxes. False when the runtime folder cannot be used.
    bool openChannel();

    // Starts a program beside the counter without waiting; every value is one argument.
    bool OpenProcessVN(const QString& program, const QStringList& arguments);
    // Sends to the management program's box when it still exists; 0 otherwise.
    int SendVNMessageApp(const QString& command, const QString& parameter = QString());
    // "VNApp /Usr <key name> /hWnd <txtMessageLinker>".
    bool startManagementProgram();
    // "VNCAPI /hwnd:<txtCAPIMessageLinker>".
    bool startIsdnMonitor();
    // Waits (serving events, no polling) for the first text of the ISDN monitor.
    QString waitForCapiText(int timeoutMs);
    // The logged-on user's session as the programs the counter starts ask for it
    // (SITZUNG_ANFORDERN); nullopt while nobody is logged on or the user database
    // cannot be read.
    std::optional<session::SessionInfo> currentSession() const;

    // Fills the tray lists (manual targets from the settings, phonebook entries).
    void TelefonbuchAuslesen();

    // The idle tooltip from the monitoring kinds.
    QString ÜberwachungsartenTrayToolTipCaption() const;
    // The idle tray icon with mnuTray as its menu, where the desktop has a tray.
    void showIdleTrayIcon();
    QSystemTrayIcon* trayIcon() const { return m_trayIcon; }

    QMenu* mnuTray() const { return m_mnuTray; }
    // The idle icon's clicks: left "Mein Vantrel", right the menu, middle the default
    // connection; nothing but the middle click while a target dialog is open.
    void trayActivated(QSystemTrayIcon::ActivationReason reason);
    QAction* trayAction(const QString& name) const;
    // The desktop asked about the tray and the pointer (the real one unless a test sets one).
    void setDesktop(const sys::Desktop& desktop) { m_desktop = &desktop; }

    // CounterCommandTarget
    void sendToApp(const QString& command, const QString& parameter) override;
    void hideLastPhonebookEntry() override;
    void hideLastManualEntry() override;
    void readPhonebookIntoTray() override;
    void autoConnectConfigured() override;
    void showDialerWarning(const QString& number, const QString& text) override;
    QStringList knownDataFolders() override;
    std::optional<QByteArray> databaseKeyFor(const QString& folder) override;
    void buildNewDatabase(const QString& path, const QByteArray& key) override;
    void resetHolidays(const QString& path, const QByteArray& key) override;
    void setLogOffEntryVisible(bool visible) override;
    void passwordChanged() override;
    void recomputeBudgets() override;
    void refreshSummaryCategories() override;
    void startManualRecording(const QString& target) override;
    void startMonitoring() override;
    void dataFolderChanged() override;
    bool mayEndCounter() override;
    void logOff() override;
    void quit() override;
    void refused(const QString& command, const QString& reason) override;

signals:
    // Emitted after the handler returned (queued), so the sender is acknowledged first.
    void logOffRequested();
    void quitRequested();
    // A second start while a recording runs on a desktop without a tray: the meter
    // window is the only way back to it.
    void meterWindowWanted();

private:
    void restoreApp();
    void showMiddleButtonDialTip();
    void buildTrayMenu();
    QAction* addAction(QMenu* menu, const QString& name, const QString& caption);

    CounterState& m_state;
    settings::SettingsStore& m_settings;
    sys::MessageBoxService& m_messageBox;
    sys::ProcessLauncher& m_launcher;
    ras::RasBackend& m_ras;
    CounterParts& m_parts;
    const sys::Desktop* m_desktop;
    CounterCommands m_commands;
    SessionAccess m_access;
    ipc::MessageLinker m_startWindowBox;
    ipc::MessageLinker m_txtMessageLinker;
    ipc::MessageLinker m_txtCAPIMessageLinker;
    session::SessionAnswerer m_sessionAnswerer;
    QString m_lastCapiText;
    QMenu* m_mnuTray = nullptr;
    QSystemTrayIcon* m_trayIcon = nullptr;
    QMenu* m_mnuTrayManuellStarten = nullptr;
    QMenu* m_mnuTrayRASStarten = nullptr;
    QList<QAction*> m_mnuTrayVerbListe;
    QList<QAction*> m_mnuTrayRASVerbListe;
    int m_manconns = 0;
    int m_RASConns = 0;
};

} // namespace vantrel::counter
