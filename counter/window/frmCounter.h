#pragma once
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QWidget>

#include <functional>
#include <memory>

#include "meter/MeterServices.h"
#include "meter/MeterState.h"
#include "window/ForeignWindows.h"
#include "window/InfoBarLayout.h"
#include "window/KeepAlivePing.h"
#include "sys/Desktop.h"
#include "window/TitleReadout.h"

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class Clock; class MessageBoxService; class ProcessLauncher; class SoundPlayer; }

namespace vantrel::window {

class frmInfoBar;
class frmAuflegen;

// What the meter window takes from outside.
struct MeterWindowContext {
    sys::Clock* clock = nullptr;                     // tmrAutoAusfuehren, tmrSummenzeitraum
    settings::SettingsStore* settings = nullptr;
    sys::MessageBoxService* messages = nullptr;
    sys::ProcessLauncher* launcher = nullptr;
    sys::SoundPlayer* sound = nullptr;               // the info bar's flight sound
    QString sAppPath;                                // folder of "Flucht.wav"
    ForeignWindows* windows = nullptr;               // title read-out; null = not available
    IcmpEcho* echo = nullptr;                        // keep-alive; null = SocketIcmpEcho of the window
    const sys::Desktop* desktop = nullptr;           // tray or not; null = the real desktop
    QString keepAliveAddress = defaultKeepAliveAddress();
    meter::CounterValues counter;
    QString sUrsprungsbenutzername;                  // VNApp /Usr and Ratescope /Benutzer
    QString managementBox;                           // handle of the start window's txtMessageLinker
    QString startWindowDummyBox;                     // handle of the start window's DummyText (tariff editor)
    QString Tarifzone;
    bool smallFonts = false;
    int screenWidth = 0, screenHeight = 0;           // twips; 0 = primary screen
    int unitWarningSek = 10;                         // UnitWarningSek
    bool mayChangeOptions = true;                    // Administrator or fRechtOptionenAnpassen
    // Services of the counter: all required (frmCounter refuses to be made without
    // one), except showInfoBarOptions, whose default is the window's own dialog.
    std::function<void()> runTick;                   // one meter tick (UpdateTimerNow)
    std::function<void()> startTick;                 // Timer1 on
    std::function<void()> stopTick;                  // Timer1 off
    std::function<void()> hangUp;                    // RecordingEnd::hangUpConnection
    std::function<void()> unload;                    // RecordingEnd::unload and the window's end
    // The close box: RecordingEnd::queryUnload(CloseBox); true = cancelled. When it is not
    // cancelled, `unload` runs.
    std::function<bool()> queryUnloadCloseBox;
    std::function<bool()> raiseManagement;           // hWndVNApp is a window: brought to the front
    std::function<void()> checkForUpdates;           // frmTarifupdate, manual check
    std::function<void()> synchroniseClock;          // fManualTimeSynchronization, RunStartupChecks
    std::function<void()> askProviderRating;         // AskProviderRating(manual)
    std::function<void()> showAutoTrennen;           // frmAutoTrennen
    std::function<void()> showDownloadCalculator;    // frmDownloadCalculator
    std::function<void()> showInfoBarOptions;        // options dialog, info bar page (default: frmOptionen)
    std::function<void()> unloadBudgetWarning;       // frmBudgetWarnung
    std::function<void(bool powerOff)> powerOff;

    // Names of the required services not set.
    QStringList missingServices() const;
};

// The meter window frmCounter ("Vantrel - [Verbunden]"): tabs, tray icon and menu,
// action tool bar, the switches of a running connection, the programs started with
// the connection, the info bar and the read-out. The meter reaches it through
// CounterReadoutSink; the recording session passes the end of a recording on to it.
class frmCounter : public QWidget {
    Q_OBJECT
public:
    frmCounter(MeterWindowContext ctx, meter::MeterState& state, QWidget* parent = nullptr);
    ~frmCounter() override;

    // After the set-up: tabs of the connection, labels, auto-run, keep-alive, info bar.
    void afterSetUp();
    // The window at the start of a recording: hidden by MinimizeOnStart only where a
    // tray icon leads back to it.
    void showAtStart();
    // Back from the tray or the task bar, in front (a second start without a tray).
    void bringBack() { showNormalFromTray(); }
    // Shows the tick's labels (also called by afterTick).
    void showLabels();

    // The read-out of a tick: labels, info bar, full-screen check, title bar and tray tip.
    void afterTick(const meter::MeterState& s);
    // The keep-alive echo of a tick.
    void sendPing();

    // The window's part of the end of a recording.
    void showHangUpWindow();
    void minimiseWindow();
    void showHint(const QString& tag, const QString& text, bool checkBoxVisible);
    // frmTipp with its tag, shown as asked (the caller checked its DontShow key).
    void showTip(const QString& tag, const QString& text);
    bool askYesNo(const QString& text);
    void removeTrayIcon();
    void unloadConnectionWindows();
    void endKeepAlive();
    void endStartedPrograms();
    void restoreReadoutTitle();
    void powerOffComputer(bool powerOff);

    // Tray icon mouse codes: 513 left down, 517 right up, 520 middle up.
    void trayMouse(int code);
    // The public Click events.
    void mnuTrayRechtzeitigTrennen_Click();
    void mnuTrayAutoTrennen_Click();
    // frmAutoTrennen closed in any way: buttons released when AutoTrennen stayed off; the window shows again.
    void autoTrennenWizardClosed();
    // The unit-end warning's red telephone, or back to the normal (muted) icon.
    void showUnitWarningIcon(bool red, bool muted);
    void mnuTrayRatescope_Click();
    void mnuTrayVerbindungsordner_Click();
    void mnuTrayStummschalten_Click();
    void mnuTrayVerbindungAufrechtErhalten_Click();
    void mnuTrayWiederherstellen_Click();
    void mnuTrayKommentar_Click();
    void Command3_Click();                 // info bar switch
    void cmdProvEigenschaften_Click();
    void RestoreTrayIconAfterExplorerCrash();
    void selectTab(const QString& key);
    // Action help for the tool bar's hot button (0-based; -1 none).
    void showActionHelp(int hotButton);
    void sumPeriodTick();                  // tmrSummenzeitraum
    void showInfoBarOptions();             // info bar button 2: frmOptionen unless it is open
    QWidget* optionsWindow() const;

    int iconKind() const { return m_iconKind; }
    QString trayTip() const { return m_trayTip; }
    frmInfoBar* infoBar() const;
    QWidget* hangUpWindow() const;
    TitleReadout* readout() { return m_readout.get(); }
    KeepAlive& keepAlive() { return *m_keepAlive; }
    int sumPeriod() const { return m_sumPeriod; }
    QString currentTabKey() const;
    QStringList tabKeys() const;
    QAction* action(const QString& name) const;
    QAction* toolButton(int index) const;   // 1-based

    // Controls, named as the form names them.
    QTabWidget* TabStrip1 = nullptr;
    QWidget *picVerbindung = nullptr, *picProvider = nullptr, *picDatenaufkommen = nullptr, *picBudgets = nullptr,
            *picAktionen = nullptr, *picKommentar = nullptr;
    QCheckBox* chkMinimize = nullptr;
    QPushButton *cmdBewerten = nullptr, *Command1 = nullptr, *Schliessen = nullptr, *cmdProvEigenschaften = nullptr;
    QPlainTextEdit* txtKommentar = nullptr;
    QToolBar* tlbAktionen = nullptr;
    QLabel *lblActionHeader = nullptr, *lblActionDescription = nullptr, *lblAktionenDesc = nullptr;
    QMenu* mnuTray = nullptr;
    QMenu* mnuAktionen = nullptr;
    QSystemTrayIcon* tray = nullptr;
    QProgressBar *Fortschritt = nullptr, *prgFreistunden = nullptr, *prgDatenvolumen = nullptr;
    QProgressBar *prgMBudget = nullptr, *prgWBudget = nullptr;

protected:
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildPages();
    void buildMenu();
    void hangUpConnection();
    void unloadWindow();
    // Ratescope or Ratesmith; a message when it cannot be started.
    void startProgram(const QString& program, const QStringList& args);
    void buildToolBar();
    QLabel* value(const char* name);
    void setTrayTip(const QString& tip);
    void updateTrayIcon(int kind);
    void tip(const QString& tag, const QString& key, const QString& text);
    // The automatic choice of the read-out parts, once, at the first read-out.
    void chooseReadoutParts(const meter::MeterState& s);
    void showNormalFromTray();
    void autoRunTick();
    void setRechtzeitig(bool on);
    void setMute(bool on);
    void releaseAutoTrennen();
    void resetActionHelp();

    MeterWindowContext m_ctx;
    meter::MeterState& m_s;
    std::unique_ptr<SocketIcmpEcho> m_ownEcho;
    std::unique_ptr<KeepAlive> m_keepAlive;
    std::unique_ptr<NoForeignWindows> m_noWindows;
    std::unique_ptr<TitleReadout> m_readout;
    ReadoutOptions m_readoutRead;     // as read at the set-up, before the automatic choice
    bool m_readoutChosen = false;
    QPointer<frmInfoBar> m_infoBar;
    QPointer<frmAuflegen> m_hangUpWindow;
    QPointer<QWidget> m_options;
    std::map<QString, QAction*> m_actions;
    QList<QAction*> m_tools;
    std::map<QString, QLabel*> m_labels;
    std::map<QString, QWidget*> m_pages;
    int m_iconKind = 0;
    QString m_trayTip;
    QString m_lastTab;
    bool m_actionsVisited = false;
    bool m_trayMenuOpen = false;
    bool m_inTrayCallback = false;
    int m_sumPeriod = 1;
    int m_autoRunCount = 0;
    int m_autoRunStarted = 0;
    std::vector<bool> m_autoRunDone;
    std::vector<qint64> m_endWithConnection;
    int m_autoRunTimer = 0;
    int m_sumTimer = 0;
    bool m_unloading = false;
};

} // namespace vantrel::window
