#pragma once
#include "../areas/AreaHost.h"
#include "../areas/ConnectionListFlags.h"
#include "../connlist/ListOutput.h"
#include "../connlist/frmVerbindungen.h"
#include "../startpage/StartPageLinks.h"
#include "../tariffs/frmProvider.h"
#include "../tariffs/frmTarifbewertungen.h"
#include "../targets/frmVerbindungsziele.h"
#include "../startpage/UrlOpener.h"
#include "../targets/DialUpTargetProperties.h"
#include "ClientLayout.h"
#include "CounterLink.h"
#include "LogOnValues.h"
#include "MainWindowParts.h"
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
namespace vantrel::users { class UserDialogsHost; }
namespace vantrel::app::connlist { class ConnectionListHost; class ConnectionListWiring; class ImportHost; class ImportWiring; }
namespace vantrel::app::options { class OptionsHost; class OptionsWiring; }
namespace vantrel::app::tariffs { class TariffAreaHost; class TariffAreaWiring; }
namespace vantrel::app::statistics { class StatisticsHost; class StatisticsWiring; }
namespace vantrel::app::lists { class ListsHost; class ListsWiring; }
namespace vantrel::app::budgets { class BudgetsHost; class BudgetsWiring; }
namespace vantrel::app::targets {
class AutoConnectDialogHost; class AutoConnectWiring; class DialUpTargetHost; class TargetAreaHost; class TargetAreaWiring;
}

namespace vantrel::app {

class AreaCommands;
class AreaWindows;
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

class StartPageHost;
class StartPageWiring;
class TargetCommandHost;
class TargetCommandWiring;
class TargetCommands;
class UserDialogsWiring;

class frmVNMain : public QWidget, public ShellPort, public AreaHost {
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
    QWidget* areaContainer() const { return m_forms.current; }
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
    frmBrowser* browser() const { return m_forms.browser; }
    QString statusText() const;
    // The about box (tlInfo), modal over the main window.
    void showAbout() override;

    // The wirings of the areas and dialogs (each one's way into this window).
    StartPageHost& startPageHost();
    options::OptionsHost& optionsHost();
    connlist::ConnectionListHost& connectionListHost();
    connlist::ImportHost& importHost();
    tariffs::TariffAreaHost& tariffAreaHost();
    statistics::StatisticsHost& statisticsHost();
    lists::ListsHost& listsHost();
    budgets::BudgetsHost& budgetsHost();
    targets::TargetAreaHost& targetAreaHost();
    targets::DialUpTargetHost& dialUpTargetHost();
    targets::AutoConnectDialogHost& autoConnectHost();
    users::UserDialogsHost& userDialogsHost();
    TargetCommandHost& targetCommandHost();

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
    void showDialerWarningOptions() override;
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
    bool targetCommand(const QString& tool) override;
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
    void setStatusText(const QString& text) override;
    void startAreaWork(const QString& area) override;
    void showConnectionPeriod(const QString& period) override;
    bool tariffListHasGreyEntries() const override;
    void clickTool(const QString& tool) override;
    bool historyAtEnd() const override;
    // Nothing more while the window unloads (its last area asks for the connection state).
    void sendToCounter(const QString& command) override;
    void showHint(const QString& text) override;

    TargetCommands& targetCommands() { return *m_targetCommands; }
    // The session values the target dialogs read.
    targets::TargetPropsSession targetPropsSession() const;

    // The two context menus of the area lists (each returns when its menu closed).
    void ZeigeListenKontextmenue();
    void ZeigeObjektKontextmenue();
    ListStyles& listStyles() { return *m_listStyles; }

    // The connection list while its area is shown (frmVerbindungen), else null.
    connlist::frmVerbindungen* frmVerbindungenForm() const { return m_forms.verbindungen; }
    // The desktop's dialogs, opener and clipboard (tests hand in their own).
    void setListOutput(std::unique_ptr<connlist::ListOutput> output);
    // The ratings area while it is shown, else null.
    tariffs::frmTarifbewertungen* frmTarifbewertungenForm() const { return m_forms.ratings; }
    // The tariff area while it is shown (frmProvider), else null.
    tariffs::frmProvider* frmProviderForm() const { return m_forms.provider; }
    // The targets area while it is shown (frmVerbindungsziele), else null.
    targets::frmVerbindungsziele* frmVerbindungszieleForm() const { return m_forms.ziele; }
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
    static constexpr int kMinimumWidth = 620;   // pixels
    static constexpr int kMinimumHeight = 480;

    // The bars, their placement and the layout pass (frmVNMainBars.cpp).
    void buildBars();
    void setUpBars();
    void placeBands();
    void applyLayout(const LayoutResult& result);
    // The area's window as its form's loading builds it.
    QWidget* loadAreaWindow(const QString& area);
    QTextBrowser* areaBrowser() const;
    // Delete key and right-click on an area's list; true when handled.
    bool areaListEvent(QObject* watched, QEvent* event);
    // The whole frame on the screen, at its stored size once the frame is known.
    void fitFrameOnScreen();

    LogOnValues m_values;
    MainWindowServices m_services;
    QPointer<ipc::MessageLinker> m_appBox;
    CounterLink m_counter;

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
    AreaForms m_forms;
    bool m_recording = false;   // from the counter's commands
    ConnectionListFlags m_connectionList;
    std::unique_ptr<ras::RasBackend> m_ownRas;   // when the program named none
    bool m_datenleisteAusgeblendet = false;
    int m_dataBarWidthTwips = 1620;
    bool m_programClose = false;
    bool m_unloaded = false;
    bool m_iconsVerfuegbar = false;
    DesktopUrlOpener m_desktopUrls;

    std::unique_ptr<MainWindowParts> m_parts;
    std::unique_ptr<connlist::ConnectionListWiring> m_connectionListWiring;
    std::unique_ptr<connlist::ImportWiring> m_importWiring;
    std::unique_ptr<options::OptionsWiring> m_optionsWiring;
    std::unique_ptr<tariffs::TariffAreaWiring> m_tariffWiring;
    std::unique_ptr<statistics::StatisticsWiring> m_statisticsWiring;
    std::unique_ptr<lists::ListsWiring> m_listsWiring;
    std::unique_ptr<budgets::BudgetsWiring> m_budgetsWiring;
    std::unique_ptr<targets::TargetAreaWiring> m_targetAreaWiring;
    std::unique_ptr<targets::AutoConnectWiring> m_autoConnectWiring;
    std::unique_ptr<TargetCommandWiring> m_targetCommandWiring;
    std::unique_ptr<UserDialogsWiring> m_userDialogsWiring;
    std::unique_ptr<StartPageWiring> m_startPageWiring;
    std::unique_ptr<AreaCommands> m_areaCommands;
    std::unique_ptr<AreaWindows> m_areaWindows;
};

} // namespace vantrel::app
