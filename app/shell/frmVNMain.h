#pragma once
#include "../areas/AreaHost.h"
#include "../areas/TargetCommandHost.h"
#include "../areas/ConnectionListFlags.h"
#include "../connlist/ConnectionListHost.h"
#include "../statistics/StatisticsHost.h"
#include "../connlist/frmVerbindungen.h"
#include "../connlist/ListOutput.h"
#include "../connlist/frmImport.h"
#include "../options/OptionsHost.h"
#include "../startpage/StartPageLinks.h"
#include "../startpage/UrlOpener.h"
#include "../tariffs/TariffAreaHost.h"
#include "../lists/ListsHost.h"
#include "users/UserDialogsHost.h"
#include "../budgets/BudgetsHost.h"
#include "../tariffs/frmProvider.h"
#include "../targets/TargetAreaHost.h"
#include "../targets/frmVerbindungsziele.h"
#include "../tariffs/frmTarifbewertungen.h"
#include "../tariffs/TariffTrees.h"
#include "../targets/frmAutoVerbinden.h"
#include "../targets/frmVerbindungszielRAS.h"
#include "ClientLayout.h"
#include "LogOnValues.h"
#include "ShellPort.h"
#include "ToolRegistry.h"

#include <QMap>
#include <QPointer>
#include <QFrame>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QMenuBar;
class QStatusBar;
class QTextBrowser;


namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class Clock; class MessageBoxService; class ProcessLauncher; }
namespace vantrel::ipc { class MessageLinker; }
namespace vantrel::ui { class cTooltips; }
namespace vantrel::ras { class RasBackend; }
namespace vantrel::app::lists { class frmKategorien; }
namespace vantrel::app::budgets { class frmBudgets; }
namespace vantrel::app::targets { class frmVerbindungsziele; }

namespace vantrel::app {

class AreaHeader;
class BandMenus;
class BandToolBar;
class CommandReceiver;
class DataBar;
class DataBarEdge;
class StatusClock;
class TooltipWatch;
class ToolDispatcher;

struct MainWindowServices {
    settings::SettingsStore& settings;
    sys::Clock& clock;
    sys::MessageBoxService& boxes;
    sys::ProcessLauncher& launcher;
    UrlOpener* urls = nullptr;   // web and mail links; the desktop's opener when null
    // Dial-up entries for the start page; the Remote Access backend when empty.
    std::function<std::optional<QStringList>()> phonebook = {};
    // The dialler of the connect tool; the system's Remote Access backend when null.
    ras::RasBackend* ras = nullptr;
    // The desktop smooths fonts by sub-pixels (IsClearTypeEnabled): the header hint in Tahoma.
    bool clearTypeEnabled = false;
};

// The management program's main window: menu bar, tool bar, address bar,
// data bar, area header, the current area and the status bar, placed by
// computeClientLayout. Logic lives in the dispatcher, the receiver and the layout.
class frmBrowser;
class StartPageBuilder;

struct StartPageEnvironment;

class AreaSwitch;
class ListStyles;

class TargetCommands;

class frmVNMain : public QWidget, public ShellPort, public AreaHost, public TargetCommandHost, public StartPageHost,
                  public options::OptionsHost, public connlist::ConnectionListHost, public tariffs::TariffAreaHost,
                  public statistics::StatisticsHost, public lists::ListsHost, public targets::DialUpTargetHost,
                  public targets::AutoConnectDialogHost, public users::UserDialogsHost, public budgets::BudgetsHost,
                  public targets::TargetAreaHost, public connlist::ImportHost {
    Q_OBJECT
public:
    // `appBox` is txtMessageLinkerApp (commands arrive there), `counterHandle`
    // the counter's box (hWndMessageLinker).
    frmVNMain(const LogOnValues& values, MainWindowServices services, ipc::MessageLinker* appBox,
              QString counterHandle, QWidget* parent = nullptr);
    ~frmVNMain() override;

    // The rest of the Load event after InitialiseSession: placement, bar set-up,
    // start page, clock. The announcements are sent by the program.
    void load();

    int SendVNMessage(const QString& sMessage, const QString& sMessageParam = QString());
    void ActivateAreaPublic(const QString& area);
    void ActiveBarToolClickPublic(const QString& band, const QString& tool);
    void RecalcClientLayoutPublic() { recalcClientLayout(); }
    // tmrTooltipRemoveCheck: the tariff browser starts it when it shows a tracking tip.
    void startTooltipWatch();
    bool tooltipWatchRunning() const;
    // The balloon tooltip object cTT (Tooltips) of the window; its one tool is the status bar.
    ui::cTooltips& Tooltips() const { return *m_cTT; }
    QWidget* statusBar() const;

    ToolRegistry& tools() { return m_tools; }
    ToolDispatcher& dispatcher() { return *m_dispatcher; }
    CommandReceiver& receiver() { return *m_receiver; }
    const LogOnValues& values() const { return m_values; }
    ConnectionListFlags& connectionList() { return m_connectionList; }
    // The connection list calls this when its reading loop ended: a close that was
    // deferred meanwhile now ends the program.
    void connectionListReadingEnded();
    QString connectionPanelText() const;
    QString clockPanelText() const;
    QString headerCaption() const;
    bool datenleisteAusgeblendet() const { return m_datenleisteAusgeblendet; }
    QWidget* areaContainer() const { return m_areaWidget; }
    QWidget* headerStrip() const;
    AreaHeader* areaHeader() const { return m_header; }
    BandMenus& menus() const { return *m_menus; }
    QLineEdit* addressBox() const { return m_address; }
    // BandOpen of the bars: false when the band's opening is cancelled.
    bool bandOpen(const QString& band);
    // tlAnpassen and the bars' customise request: frmAnpassen, modal.
    void showAnpassen() override;
    DataBar* dataBar() const { return m_dataBar; }
    LayoutInput layoutInput() const;

    // Start page: BuildVantrelHeuteFile writes the page; the browser form shows it.
    void BuildVantrelHeuteFile();
    StartPageEnvironment& startPageEnvironment();
    frmBrowser* browser() const { return m_browser; }
    QString statusText() const;
    // The about box (tlInfo), modal over the main window.
    void showAbout() override;

    // StartPageHost
    void activateArea(const QString& area) override { ActivateAreaPublic(area); }
    void simulateToolClick(const QString& band, const QString& tool) override { ActiveBarToolClickPublic(band, tool); }
    void rebuildStartPage() override { BuildVantrelHeuteFile(); }
    void showDialerWarningOptions() override;
    void pressBudgetButton(const QString& button) override;
    void showTariffDialog(const QString& target, const QString& label, const QString& caption) override;
    bool raiseTariffEditor(const QString& caption) override;
    void startProgram(const ProgramStarts::Start& start) override;
    std::optional<QStringList> phonebookEntries() override;
    void setToolEnabled(const QString& tool, bool enabled) override;
    bool toolEnabled(const QString& tool) const override;
    void setStatusText(const QString& text) override;

    // DialerWarningHost
    // Nothing more while the window unloads (its last area asks for the connection state).
    void sendToCounter(const QString& command) override
    {
        if (!m_closing)
            SendVNMessage(command);
    }
    std::optional<QString> probeCapi() override;
    void openHelp(const QString& topic) override;
    // OptionsHost (the other methods serve several hosts)
    void setCurrencyDecimals(int decimals) override { m_values.iCurrencyDecimals = decimals; }
    bool waveOutputAvailable() const override;
    void playSound(const QString& path) override;
    QString chooseOpenFile(QWidget* owner, const QString& title, const QString& filters, const QString& start) override;
    QString chooseFolder(QWidget* owner, const QString& title, const QString& start) override;   // options and user dialogs
    void openFile(const QString& path) override;
    void setDataFolder(const QString& folder) override;

    // ShellPort
    QString activeArea() const override;
    void showArea(const QString& area) override;
    void setConnectionPanel(const QString& text) override;
    void setHeaderCaption(const QString& text) override;
    void setDatenleisteAusgeblendet(bool hidden) override;
    void setDataBandVisible(bool visible) override;
    void recalcClientLayout() override;
    void unloadMainWindow() override;
    void requestUserClose() override;
    void startPageRefresh() override;
    void budgetAnzeigeAktualisieren() override;
    void verbindungenEinlesen() override;
    void listeManuellAktualisieren() override;
    void tariffListRefresh() override;
    void showAutoVerbinden() override;
    void setKommentarSuchenAktiv() override;
    void showWhatsNew() override;
    void showHelp() override;
    void notYetAvailable(const QString& tool) override;
    bool browserCanGoBack() const override;
    bool browserCanGoForward() const override;
    bool browserGoBack() override;
    bool browserGoForward() override;
    void abbrechen() override;
    bool connectionRecorded() const override { return m_recording; }
    void setConnectionRecorded(bool recording) override { m_recording = recording; }
    void hideMainWindow() override { hide(); }
    void showExclamation(const QString& text) override;
    void showForm(const QString& form) override;
    void areaFormCall(const QString& form, const QString& method, const QString& argument) override;
    void listCommand(const QString& command) override;
    void toolSubGanzeZeileMarkieren(bool on, bool store) override;
    void toolSubRasterlinien(bool on, bool store) override;
    void toolSubSpaltenbreitenAnpassen() override;
    void reshowStartPage() override;

    // AreaHost
    void embedArea(const QString& area) override;
    void unloadArea(const QString& area) override;
    void setHeader(const QString& caption, const QString& tooltip, bool dropDown) override;
    void setDataBarPage(const QString& page) override;
    void setAddressBarVisible(bool visible) override;
    void lockDrawing(bool locked) override;
    void relayoutBars() override;
    void setListStatusLayout(bool connectionList) override;
    void startAreaWork(const QString& area) override;
    void showConnectionPeriod(const QString& period) override;
    bool tariffListHasGreyEntries() const override;
    void clickTool(const QString& tool) override;
    bool historyAtEnd() const override;
    void showHint(const QString& text) override;
    // TargetCommandHost
    QString aktiveListe() const override { return m_aktiveListe; }
    void setAktiveListe(const QString& list) override { m_aktiveListe = list; }
    int listCount(const QString& list) const override;
    QString selectedText(const QString& list) const override;
    void bringToFront(const QString& control) override;
    void selectTargetTab(const QString& key) override;
    void setFolderHeader(const QString& caption) override;
    void addInCurrentArea() override { listCommand(QStringLiteral("ToolSubHinzufuegen")); }
    void dialEntry(const QString& entry) override;
    void sendToCounter(const QString& command, const QString& parameter) override { SendVNMessage(command, parameter); }
    void showInformation(const QString& text) override;
    void showCritical(const QString& text) override;
    void showShortcutDialog(bool manual) override;
    bool launchProgram(const ProgramStarts::Start& start) override { return m_dispatcher->openProcessVN(start); }
    void openWebSite(const QString& address) override;
    bool targetCommand(const QString& tool) override;
    TargetCommands& targetCommands() { return *m_targetCommands; }

    // DialUpTargetHost, AutoConnectDialogHost (phonebookEntries and sendToCounter above)
    void openHelpTopic(const QString& topic) override { openHelp(topic); }
    void newPhonebookEntry() override;
    // The session values the target dialogs read.
    targets::TargetPropsSession targetPropsSession() const;

    // The two context menus of the area lists (each returns when its menu closed).
    void ZeigeListenKontextmenue();
    void ZeigeObjektKontextmenue();
    ListStyles& listStyles() { return *m_listStyles; }

    // The connection list while its area is shown (frmVerbindungen), else null.
    connlist::frmVerbindungen* frmVerbindungenForm() const { return m_verbindungen; }

    // ConnectionListHost
    void setListToolEnabled(const QString& tool, bool on) override { m_tools.setEnabled(tool, on); }
    void setListToolVisible(const QString& tool, bool on) override { m_tools.setVisible(tool, on); }
    void setListToolChecked(const QString& tool, bool on) override { m_tools.setChecked(tool, on); }
    bool listToolEnabled(const QString& tool) const override { return m_tools.isEnabled(tool); }
    void setStatusPanel(int panel, const QString& text) override;
    void setStatusPanelToolTip(int panel, const QString& tip) override;
    QString statusPanel(int panel) const override;
    void repaintStatusBar() override;
    void setBusyCursor(bool busy) override;
    void setListHeader(const QString& caption) override;
    QMenu* periodMenu() override;
    QMenu* userMenu() override;
    std::optional<QByteArray> databaseKeyOf(const QString& keyName, QString* reason) override;
    void showListContextMenu(bool rowsSelected) override;
    void deferredClose(bool endProgram) override;
    void sendCounterCommand(const QString& command) override;
    bool confirmDeletion(const QString& caption, const QString& text, bool warningIcon) override;
    connlist::ListOutput& listOutput() override { return *m_listOutput; }
    // The desktop's dialogs, opener and clipboard (tests hand in their own).
    void setListOutput(std::unique_ptr<connlist::ListOutput> output) { m_listOutput = std::move(output); }

    // TariffAreaHost
    void setTariffToolEnabled(const QString& tool, bool on) override { m_tools.setEnabled(tool, on); }
    void setTariffToolChecked(const QString& tool, bool on) override { m_tools.setChecked(tool, on); }
    bool tariffToolEnabled(const QString& tool) const override { return m_tools.isEnabled(tool); }
    void setTariffStatusText(const QString& text) override { setStatusText(text); }
    void setTariffBusyCursor(bool busy) override { setBusyCursor(busy); }
    bool confirmTariffRemoval(const QString& caption, const QString& text, const QString& button) override;
    void startTariffEditor(const QString& tariff) override;
    void showTariffContextMenu(bool rowsSelected) override { showListContextMenu(rowsSelected); }
    void removeThroughMainWindow() override { listCommand(QStringLiteral("ToolSubEntfernen")); }
    void showTariffError(const QString& text) override;
    bool mainWindowInForeground() const override { return isActiveWindow(); }
    void relayoutTariffArea() override { recalcClientLayout(); }
    bool askTariffOkCancel(const QString& text) override;
    void showTariffExclamation(const QString& text) override { showExclamation(QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n'))); }
    void showToolTip(const QString& tool, const QString& title, const QString& text) override;
    void showToolTipAt(const QPoint& globalPos, const QString& title, const QString& text) override;
    void openTariffWebAddress(const QUrl& url) override;
    QColor areaHeaderColour() const override;
    // The carrier and tariff-zone tree of a caller's tree view (no area of ours shows one).
    void FillTarifTree(QTreeWidget* tree, bool nurAuslandstarife);
    void FillCarrierTree(QTreeWidget* tree, const QString& carrier);
    void SelectInTarifTree(QTreeWidget* tree, const QString& key);
    // The ratings area while it is shown, else null.
    tariffs::frmTarifbewertungen* frmTarifbewertungenForm() const { return m_ratings; }
    // The tariff area while it is shown (frmProvider), else null.
    tariffs::frmProvider* frmProviderForm() const { return m_provider; }
    // StatisticsHost (databaseKeyOf and setBusyCursor serve both hosts)
    bool mainWindowInFront() const override;
    bool logOffToolShown() const override { return m_tools.isVisible(QStringLiteral("tlAbmelden")); }

    // ListsHost
    int sendListCommand(const QString& command, const QString& parameter) override
    {
        return SendVNMessage(command, parameter);
    }
    // setListToolEnabled serves the connection list too.
    void setListStatusText(const QString& text) override { setStatusText(text); }
    bool confirmListRemoval(const QString& text) override;

    // UserDialogsHost: the user management and the password dialog.
    sys::MessageBoxService& messages() override;
    settings::SettingsStore& settings() override;
    bool buildConnectionDatabase(const QString& path, const QByteArray& newUserKey) override;
    QString setPassword(const QString& keyName, const QString& password) override;
    void ownPasswordChanged() override;
    void userAdded() override;
    void allUsersRemoved() override;
    void usersChanged() override;
    void userRemoved(const QString& keyName) override;
    void administratorFolderChanged(const QString& folder) override;
    QString administratorFolder() override;
    QDateTime administratorLoggedOnSince() override { return m_values.dAdminAnmeldung; }
    QString ownKeyName() override;
    bool mayRemoveOwnPassword() override { return !m_values.rights.fKeinRechtKennwortLoeschen; }
    QString backupFolder() override;

    // BudgetsHost (sendToCounter, connectionRecorded, setListToolEnabled, setListStatusText
    // and openHelp serve the other hosts too)
    void runBudgetTool(const QString& tool) override { ActiveBarToolClickPublic(QStringLiteral("bdPopupBudgets"), tool); }
    bool confirmBudgetRemoval(const QString& text) override;
    // TargetAreaHost
    QString activeSubArea() const override { return m_aktiveListe; }
    void setTargetToolEnabled(const QString& tool, bool on) override { m_tools.setEnabled(tool, on); }
    void refreshTargetTools() override { relayoutBars(); }
    void setTargetStatusText(const QString& text) override { setStatusText(text); }
    void clickTargetTool(const QString& tool) override { clickTool(tool); }
    bool confirmTargetRemoval(const QString& text) override;
    void sendTargetCommand(const QString& command) override { SendVNMessage(command); }
    void editDialUpTarget(const QString& entry, const QString& helpText, const QString& caption) override
    {
        showTariffDialog(entry, helpText, caption);
    }
    void openEntryEditor(const QString& entry) override;
    void setTargetBusyCursor(bool busy) override { setBusyCursor(busy); }
    // The targets area while it is shown (frmVerbindungsziele), else null.
    targets::frmVerbindungsziele* frmVerbindungszieleForm() const { return m_ziele; }
    // The Remote Access backend of the dialler and the targets area.
    ras::RasBackend& rasBackend();

    // The data bar's edge dragged to `rightEdge` (pixels): the bar's new width.
    void dataBarDragged(int rightEdge);

signals:
    // The window has unloaded: the program ends (also when it was hidden first,
    // as log-off and quit do, where closing it would not end the program by itself).
    void unloaded();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildBars();
    void setUpBars();
    void placeBands();
    void applyLayout(const LayoutResult& result);
    // The area's window as its form's loading builds it.
    QWidget* loadAreaWindow(const QString& area);
    QTextBrowser* areaBrowser() const;
    // Delete key and right-click on an area's list; true when handled.
    bool areaListEvent(QObject* watched, QEvent* event);
    // The start page with the system's printer dialog.
    void printStartPage();
    // The whole frame on the screen, at its stored size once the frame is known.
    void fitFrameOnScreen();

    LogOnValues m_values;
    MainWindowServices m_services;
    QPointer<ipc::MessageLinker> m_appBox;
    QString m_counterHandle;

    ToolRegistry m_tools;
    std::unique_ptr<BandMenus> m_menus;
    QMenuBar* m_menuBar = nullptr;
    BandToolBar* m_toolBar = nullptr;
    QWidget* m_addressBar = nullptr;
    QLineEdit* m_address = nullptr;
    DataBar* m_dataBar = nullptr;
    DataBarEdge* m_dataBarEdge = nullptr;
    QRect m_wantedFrame;          // pixels, from the stored placement
    bool m_framePlaced = false;
    QString m_lastPageError;      // the start page failure shown last
    AreaHeader* m_header = nullptr;
    QLabel* m_headerLabel = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QLabel* m_panels[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};

    std::unique_ptr<ToolDispatcher> m_dispatcher;
    std::unique_ptr<CommandReceiver> m_receiver;
    std::unique_ptr<StatusClock> m_clock;
    std::unique_ptr<TooltipWatch> m_tooltipWatch;
    std::unique_ptr<ui::cTooltips> m_cTT;
    bool m_escDown = false;
    LayoutGuard m_layoutGuard;

    std::unique_ptr<AreaSwitch> m_areaSwitch;
    std::unique_ptr<ListStyles> m_listStyles;
    std::unique_ptr<TargetCommands> m_targetCommands;
    QWidget* m_areaWidget = nullptr;
    QString m_aktiveListe = QStringLiteral("RAS");
    bool m_recording = false;   // from the counter's commands
    QString m_pendingPeriod;    // the list's period, read once an old read has ended
    bool m_closing = false;
    ConnectionListFlags m_connectionList;
    QPointer<connlist::frmVerbindungen> m_verbindungen;
    std::unique_ptr<connlist::ListOutput> m_listOutput;
    QString m_tag;   // Tag: the delete confirmation answers "DELETE" here
    QPointer<tariffs::frmProvider> m_provider;
    QPointer<lists::frmKategorien> m_kategorien;
    QPointer<budgets::frmBudgets> m_budgets;
    QPointer<targets::frmVerbindungsziele> m_ziele;
    std::unique_ptr<ras::RasBackend> m_ownRas;   // when the program named none
    QPointer<tariffs::frmTarifbewertungen> m_ratings;
    std::unique_ptr<tariffs::TariffTrees> m_tariffTrees;
    tariffs::TariffTrees& tariffTrees();
    bool m_datenleisteAusgeblendet = false;
    int m_dataBarWidthTwips = 1620;
    bool m_programClose = false;
    bool m_unloaded = false;
    bool m_iconsVerfuegbar = false;

    std::unique_ptr<StartPageBuilder> m_startPage;
    DesktopUrlOpener m_desktopUrls;
    frmBrowser* m_browser = nullptr;
};

} // namespace vantrel::app
