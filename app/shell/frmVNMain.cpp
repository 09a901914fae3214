/*
 * Puts the management program's main window together and passes requests between its parts. Tool
 * clicks go to the dispatcher, texts from the counter to the receiver, and both work back on this
 * window, which loads and lays out the active area. The wirings answer the calls of the area
 * windows and dialogs; they share one parts bundle, with the open forms in m_forms and the log-on
 * values in m_values. Construction goes from bars to parts to wirings to the objects using them.
 * Closing passes through closeEvent, which may refuse, and otherwise leaves the area, saves the
 * placement and reports unloaded.
 */
#include "frmVNMain.h"

#include "../areas/AreaPlaceholder.h"
#include "../areas/AreaSwitch.h"
#include "../areas/ContextMenus.h"
#include "../areas/ListStyles.h"
#include "../areas/ObjectCommands.h"
#include "../areas/TargetCommandWiring.h"
#include "../areas/TargetCommands.h"
#include "../budgets/BudgetsWiring.h"
#include "../budgets/frmBudgets.h"
#include "../connlist/ConnectionListWiring.h"
#include "../connlist/ImportWiring.h"
#include "../connlist/frmDatensicherung.h"
#include "../connlist/frmExport.h"
#include "../connlist/frmImport.h"
#include "../lists/ListsWiring.h"
#include "../lists/frmFeiertage.h"
#include "../lists/frmKategorien.h"
#include "../options/OptionsWiring.h"
#include "../startpage/StartPageBuilder.h"
#include "../startpage/StartPageWiring.h"
#include "../startpage/frmBrowser.h"
#include "../startpage/frmInfo.h"
#include "../statistics/StatisticsWiring.h"
#include "../statistics/frmMonatsgrafik.h"
#include "../statistics/frmTagesuebersicht.h"
#include "../statistics/frmVerbindungskalender.h"
#include "../statistics/frmZielaufschluesselung.h"
#include "../targets/AutoConnectWiring.h"
#include "../targets/TargetAreaWiring.h"
#include "../tariffs/TariffAreaWiring.h"
#include "AreaCommands.h"
#include "AreaHeader.h"
#include "AreaWindows.h"
#include "AreaHelp.h"
#include "BarSwitches.h"
#include "BarWidgets.h"
#include "CloseFlow.h"
#include "CommandReceiver.h"
#include "StatusClock.h"
#include "ToolDispatcher.h"
#include "TooltipWatch.h"
#include "UserDialogsWiring.h"
#include "frmAnpassen.h"

#include "ipc/MessageLinker.h"
#include "ras/RasBackend.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/Help.h"
#include "sys/MessageBoxService.h"
#include "ui/cTooltips.h"
#include "userdb/ProviderDatabase.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBox>

#include <utility>

namespace vantrel::app {

namespace {

// These names are compared with the active area's name, so they must match it letter for letter.
const QString kStartPage = QStringLiteral("Vantrel-Startseite");
const QString kConnectionList = QStringLiteral("Verbindungsprotokoll");
const QString kHelp = QStringLiteral("Hilfe");

} // namespace

frmVNMain::frmVNMain(const LogOnValues& values, MainWindowServices services, ipc::MessageLinker* appBox,
                     QString counterHandle, QWidget* parent)
    : QWidget(parent), m_values(values), m_services(services), m_appBox(appBox),
      m_counter(std::move(counterHandle)), m_tools(barDesign(), this)
{
    setObjectName(QStringLiteral("frmVNMain"));
    setWindowTitle(mainWindowCaption(m_values));
    setWindowIcon(QIcon(QStringLiteral(":/vnres/ICON_ANFANG")));
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    // The bars come first because the code below relies on them: the clock writes into m_panels,
    // the tip tool is attached to m_statusBar, and the parts bundle dereferences the menus, the
    // toolbar and the header.
    buildBars();
    applyLogOnToTools(m_tools, m_values);

    m_dispatcher = std::make_unique<ToolDispatcher>(
        *this, m_tools, m_services.settings, m_values, m_services.launcher,
        [this](const QString& c, const QString& p) { return SendVNMessage(c, p); },
        m_appBox ? m_appBox->handle() : QString());
    // Panel 1 carries the clock. Panel 0 holds the status text and panel 2 the connection text, as
    // the setters further down show.
    m_clock = std::make_unique<StatusClock>(m_services.clock, [this](const QString& t) { m_panels[1]->setText(t); });
    // cTT: balloon tips with an information title icon, one tracking tool for the status bar.
    m_cTT = std::make_unique<ui::cTooltips>();
    m_cTT->Create(this, ui::TTS_BALLOON);
    m_cTT->AddTool(m_statusBar, ui::TTF_TRACK | ui::TTF_ABSOLUTE, QString());
    m_cTT->setIcon(ui::TTI_INFO);
    // The watch receives the Escape state kept by eventFilter and a callback that hides the
    // balloon. Both are lambdas, so the state is read at the moment of asking and not copied here.
    m_tooltipWatch = std::make_unique<TooltipWatch>(
        m_services.clock, [this] { return m_escDown; }, [this] { m_cTT->SetTracking(m_statusBar, false); });

    // Dial-up entries for the start page and the dialogs: the program's own list, else Remote Access.
    auto phonebook = [given = m_services.phonebook]() -> std::optional<QStringList> {
        if (given)
            return given();
        const auto backend = ras::createRasBackend();
        QStringList names;
        if (backend->phonebookEntries(names) != 0)
            return std::nullopt;
        return names;
    };
    // The bundle refers to this window's members instead of copying them, which is why the
    // pointers dereferenced here must already be set. The dial-up back end goes in as a function,
    // so it is not created until someone asks for it.
    m_parts = std::make_unique<MainWindowParts>(MainWindowParts{
        *this, *this, *this, m_tools, *m_dispatcher, *m_menus, *m_toolBar, *m_header, *m_statusBar, m_panels, *m_cTT,
        *m_tooltipWatch, m_services.settings, m_services.clock, m_services.boxes, m_services.launcher,
        m_services.urls ? *m_services.urls : static_cast<UrlOpener&>(m_desktopUrls), m_values, m_counter,
        m_connectionList, m_forms, [this]() -> ras::RasBackend& { return rasBackend(); }, std::move(phonebook),
        m_appBox ? m_appBox->handle() : QString()});
    // The order follows the dependencies: statistics needs the connection list wiring, while
    // automatic connecting and the start page need the target area wiring. AreaCommands comes last
    // because it takes seven of them by reference.
    m_connectionListWiring = std::make_unique<connlist::ConnectionListWiring>(*m_parts);
    m_importWiring = std::make_unique<connlist::ImportWiring>(m_counter);
    m_optionsWiring = std::make_unique<options::OptionsWiring>(*m_parts);
    m_tariffWiring = std::make_unique<tariffs::TariffAreaWiring>(*m_parts);
    m_statisticsWiring = std::make_unique<statistics::StatisticsWiring>(*m_parts, *m_connectionListWiring);
    m_listsWiring = std::make_unique<lists::ListsWiring>(*m_parts);
    m_budgetsWiring = std::make_unique<budgets::BudgetsWiring>(*m_parts);
    m_targetAreaWiring = std::make_unique<targets::TargetAreaWiring>(*m_parts);
    m_autoConnectWiring = std::make_unique<targets::AutoConnectWiring>(*m_parts, *m_targetAreaWiring);
    m_targetCommandWiring = std::make_unique<TargetCommandWiring>(*m_parts);
    m_userDialogsWiring = std::make_unique<UserDialogsWiring>(*m_parts);
    m_startPageWiring = std::make_unique<StartPageWiring>(*m_parts, *m_targetAreaWiring);
    m_areaCommands = std::make_unique<AreaCommands>(
        *m_parts, AreaCommands::Dialogs{*m_optionsWiring, *m_connectionListWiring, *m_importWiring, *m_tariffWiring,
                                        *m_listsWiring, *m_userDialogsWiring, *m_startPageWiring});

    // Until this line activeArea() returns an empty string. AreaWindows is built after ListStyles
    // because it takes a reference to it.
    m_areaSwitch = std::make_unique<AreaSwitch>(*this, m_tools, m_services.settings, m_values);
    m_listStyles = std::make_unique<ListStyles>(m_tools, m_services.settings, m_values);
    m_areaWindows = std::make_unique<AreaWindows>(
        *m_parts,
        AreaWindows::Hosts{*m_connectionListWiring, *m_tariffWiring, *m_statisticsWiring, *m_listsWiring, *m_budgetsWiring,
                           *m_targetAreaWiring},
        *m_listStyles);
    m_targetCommands = std::make_unique<TargetCommands>(*m_targetCommandWiring, m_tools, m_services.settings, m_values,
                                                        m_iconsVerfuegbar);
    m_receiver = std::make_unique<CommandReceiver>(*this, m_tools, m_services.settings, m_values);
    connect(&m_tools, &ToolRegistry::toolClicked, this,
            [this](const QString& band, const QString& tool) { m_dispatcher->toolClicked(band, tool); });
    // Without a message box there is nothing to receive, and the handle passed on above is an
    // empty string.
    if (m_appBox)
        connect(m_appBox, &ipc::MessageLinker::textReceived, this, [this](const QString& text) { m_receiver->receive(text); });
    // The mouse's back and forward buttons go through the area history wherever they are pressed.
    qApp->installEventFilter(this);
}

QWidget* frmVNMain::statusBar() const
{
    return m_statusBar;
}

// The members are destroyed after this body and the remaining child widgets later still, by
// QWidget. Left to that order, an area window would be deleted when its wiring is already gone, so
// the area windows are deleted here by hand.
frmVNMain::~frmVNMain()
{
    m_cTT.reset();
    // Removed before the deletions below, so that their events no longer reach eventFilter while
    // the window is being taken apart.
    qApp->removeEventFilter(this);
    // The area windows (also those still waiting for their deletion) go before the
    // wirings they call; the bars stay for the widget's own end.
    const QList<QWidget*> bars = {m_menuBar, m_toolBar, m_addressBar, m_dataBar, m_dataBarEdge, m_header, m_statusBar};
    // Looks at direct children only, since deleting a child takes its own children with it.
    // Children that are windows in their own right, such as dialogs, are passed over, and so are
    // the bars.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && !bars.contains(child))
            delete child;
    m_forms.current = nullptr;
    m_forms.browser = nullptr;
}

int frmVNMain::SendVNMessage(const QString& sMessage, const QString& sMessageParam)
{
    return m_counter.send(sMessage, sMessageParam);
}

void frmVNMain::ActivateAreaPublic(const QString& area)
{
    m_dispatcher->activateArea(area);
}

void frmVNMain::ActiveBarToolClickPublic(const QString& band, const QString& tool)
{
    m_tools.click(band, tool);
}

QString frmVNMain::connectionPanelText() const
{
    return m_panels[2]->text();
}
QString frmVNMain::clockPanelText() const
{
    return m_panels[1]->text();
}
QWidget* frmVNMain::headerStrip() const
{
    return m_header;
}

QString frmVNMain::headerCaption() const
{
    return m_headerLabel->text();
}

// Creates the window of an area and returns it without showing it; embedArea does that. The start
// page is built here because its signals feed the address box and the history tools of this
// window; the other areas come from AreaWindows.
QWidget* frmVNMain::loadAreaWindow(const QString& area)
{
    const QString name = app::areaContainer(area);
    if (area == kStartPage) {
        m_forms.browser = new frmBrowser(*m_startPageWiring, m_services.settings, m_values, m_services.urls ? *m_services.urls : m_desktopUrls,
                                   m_services.boxes, m_appBox ? m_appBox->handle() : QString(), name, this);
        connect(m_forms.browser, &frmBrowser::addressChanged, this, [this](const QString& a) { m_address->setText(a); });
        // The browser's own back and forward states take part in the history tools.
        connect(m_forms.browser->wbrIE(), &QTextBrowser::forwardAvailable, this, [this] { m_dispatcher->refreshHistoryTools(); });
        connect(m_forms.browser->wbrIE(), &QTextBrowser::backwardAvailable, this, [this] { m_dispatcher->refreshHistoryTools(); });
        return m_forms.browser;
    }
    return m_areaWindows->load(area, name);
}

// The old area is left before the new one is entered, so the two never count as active together.
void frmVNMain::showArea(const QString& area)
{
    m_areaSwitch->DeactivateArea();
    m_areaSwitch->ActivateArea(area);
}

void frmVNMain::embedArea(const QString& area)
{
    // A balloon tip points at a tool of the area that was left: it goes with it.
    if (m_tooltipWatch->running()) {
        m_tooltipWatch->stop();
        m_cTT->SetTracking(m_statusBar, false);
    }
    m_forms.current = loadAreaWindow(area);
    // Sets the help page of the new area on this window, so help asked for here fits the area
    // shown.
    sys::Help::setPage(this, areaHelpPage(area));
    // The list windows apply their stored widths and switches as they load.
    const QString a = activeArea();
    // Runs before show(), so the list first appears with its stored widths. The final false in the
    // two calls below means "do not store": the switches were just read from the settings and need
    // no writing back.
    m_listStyles->SpaltenbreitenEinlesen(a, m_forms.current);
    m_listStyles->ToolSubGanzeZeileMarkieren(a, m_forms.current, m_listStyles->storedSwitch(a, QStringLiteral("FullRowSelect")),
                                             false);
    m_listStyles->ToolSubRasterlinien(a, m_forms.current, m_listStyles->storedSwitch(a, QStringLiteral("ShowGrid")), false);
    m_forms.current->show();
    // The bands are placed before the client area is laid out, the same order as in resizeEvent.
    placeBands();
    recalcClientLayout();
}

// Returns true when the event has been dealt with, and eventFilter then withholds it from the
// list. It handles two cases: the Delete key and the release of the right mouse button.
bool frmVNMain::areaListEvent(QObject* watched, QEvent* event)
{
    if (!m_forms.current || (event->type() != QEvent::KeyPress && event->type() != QEvent::MouseButtonRelease))
        return false;
    QAbstractItemView* list = nullptr;
    // Qt delivers mouse events of a list to its viewport and key events to the list itself, so
    // both are recognised as belonging to it. The branches below then insist on the right one of
    // the two.
    for (auto* candidate : ListStyles::listsOf(activeArea(), m_forms.current))
        if (watched == candidate || watched == candidate->viewport())
            list = candidate;
    if (!list)
        return false;
    if (event->type() == QEvent::KeyPress) {
        // The Delete key removes in the lists that can remove, while the delete tool is enabled.
        static const QStringList removing = {QStringLiteral("Kategorien"), QStringLiteral("Verbindungsziele"),
                                             QStringLiteral("Budgets"), QStringLiteral("Verbindungsprotokoll"),
                                             QStringLiteral("Tarife")};
        if (watched != list || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Delete
            || !removing.contains(activeArea()) || !m_tools.isEnabled(QStringLiteral("tlEntfernen")))
            return false;
        listCommand(QStringLiteral("ToolSubEntfernen"));
        return true;
    }
    if (watched != list->viewport() || static_cast<QMouseEvent*>(event)->button() != Qt::RightButton)
        return false;
    // Only fully selected rows count; a list without a selection model counts as 0. The number
    // takes part in the choice between the list menu and the object menu.
    const int selected = list->selectionModel() ? int(list->selectionModel()->selectedRows().size()) : 0;
    switch (contextMenuChoice(activeArea(), list->objectName(), selected)) {
    case ListMenu::List: ZeigeListenKontextmenue(); return true;
    case ListMenu::Object: ZeigeObjektKontextmenue(); return true;
    case ListMenu::None: return false;   // no menu here; the list keeps its own handling
    }
    return false;
}

void frmVNMain::unloadArea(const QString& area)
{
    m_areaWindows->unload(area);
}

// A null caption means "leave the caption alone", while an empty but non-null one clears it. The
// tip is replaced in either case. The arrow is positioned last, when caption and visibility are
// settled, and only if it is shown.
void frmVNMain::setHeader(const QString& caption, const QString& tooltip, bool dropDown)
{
    if (!caption.isNull())
        m_header->setCaption(caption);
    m_headerLabel->setToolTip(tooltip);
    m_header->setDropDownVisible(dropDown);
    if (dropDown)
        m_header->RecalcDownpointerPosition();
}

// Finds the page by its object name. An unknown name leaves the open page as it is, and a page
// that is already open is not set again.
void frmVNMain::setDataBarPage(const QString& page)
{
    QToolBox* pages = m_dataBar->pages();
    for (int i = 0; i < pages->count(); ++i)
        if (pages->widget(i)->objectName() == page && pages->currentIndex() != i)
            pages->setCurrentIndex(i);
}

void frmVNMain::setAddressBarVisible(bool visible)
{
    m_addressBar->setVisible(visible);
    placeBands();
}

// Locks are not counted: a single call with false switches drawing on again, however many calls
// with true came before. Each lock needs its release, or the window stops repainting.
void frmVNMain::lockDrawing(bool locked)
{
    setUpdatesEnabled(!locked);
}

void frmVNMain::relayoutBars()
{
    placeBands();
}

// The start page rebuilds its content, the target list starts reading, and other areas get small
// finishing touches. The two controls are looked up by object name, so an area without them is
// simply left alone.
void frmVNMain::startAreaWork(const QString& area)
{
    if (area == kStartPage) {
        BuildVantrelHeuteFile();
    } else if (m_forms.ziele && m_forms.current == m_forms.ziele) {
        m_forms.ziele->tmrStartEinlesen_Timer();
    } else if (m_forms.current) {
        // The calendar's chart takes the keyboard; the tariff tabs are drawn anew.
        if (auto* chart = m_forms.current->findChild<QWidget*>(QStringLiteral("Grafik")))
            chart->setFocus();
        if (auto* tabs = m_forms.current->findChild<QWidget*>(QStringLiteral("regTariftypen")))
            tabs->update();
    }
}

void frmVNMain::showConnectionPeriod(const QString& period)
{
    // The list left a moment ago still reads: the new one reads when that read has
    // ended and its window is gone (deferredClose), never inside it.
    m_connectionListWiring->showPeriod(period);
}

bool frmVNMain::tariffListHasGreyEntries() const
{
    // The tariff list says so when it is filled (GrauEintraegeVorhanden).
    return m_forms.current && m_forms.current->property("GrauEintraegeVorhanden").toBool();
}

// Goes straight to the dispatcher with an empty band name, whereas ActiveBarToolClickPublic goes
// through the tool registry.
void frmVNMain::clickTool(const QString& tool)
{
    m_dispatcher->toolClicked(QString(), tool);
}

bool frmVNMain::historyAtEnd() const
{
    return !m_dispatcher->history().canGoForward();
}

// The text is captured by value because the caller's string may be gone when the timer fires. With
// this window as the context object, the box is dropped if the window is destroyed first.
void frmVNMain::showHint(const QString& text)
{
    // An area may be switched by a command of the counter, which waits for the answer:
    // the box opens after the command has been answered.
    QTimer::singleShot(0, this, [this, text] { m_services.boxes.information(text, QStringLiteral("Mein Vantrel"), this); });
}

// Safe to ask during construction, when the area switch does not exist yet; the answer is then an
// empty string.
QString frmVNMain::activeArea() const
{
    return m_areaSwitch ? m_areaSwitch->AktiverBereich() : QString();
}

void frmVNMain::showExclamation(const QString& text)
{
    m_services.boxes.warning(text, QStringLiteral("Mein Vantrel"), this);
}

void frmVNMain::showForm(const QString& form)
{
    m_areaCommands->showForm(form);
}

void frmVNMain::areaFormCall(const QString& form, const QString& method, const QString& argument)
{
    m_areaCommands->areaFormCall(form, method, argument);
}

void frmVNMain::listCommand(const QString& command)
{
    m_areaCommands->listCommand(command);
}

void frmVNMain::toolSubGanzeZeileMarkieren(bool on, bool store)
{
    m_listStyles->ToolSubGanzeZeileMarkieren(activeArea(), m_forms.current, on, store);
}

void frmVNMain::toolSubRasterlinien(bool on, bool store)
{
    m_listStyles->ToolSubRasterlinien(activeArea(), m_forms.current, on, store);
}

void frmVNMain::toolSubSpaltenbreitenAnpassen()
{
    setCursor(Qt::BusyCursor);
    m_listStyles->ToolSubSpaltenbreitenAnpassen(activeArea(), m_forms.current, m_forms.aktiveListe);
    unsetCursor();
}

// Shows the page file as it stands, without rebuilding it as startPageRefresh does. If the file
// does not exist, the browser keeps what it shows.
void frmVNMain::reshowStartPage()
{
    const QString page = startPageEnvironment().pagePath;
    if (m_forms.browser && QFileInfo::exists(page))
        m_forms.browser->showPage(page);
}

// Sets a flag and returns at once; the running read has to notice it for itself. In other areas
// the flag stays untouched.
void frmVNMain::abbrechen()
{
    if (activeArea() == kConnectionList)
        m_connectionList.fEinlesenAbgebrochen = true;
}

void frmVNMain::verbindungenEinlesen()
{
    if (activeArea() == kConnectionList && m_forms.verbindungen)
        m_forms.verbindungen->VerbindungenEinlesen();
}

void frmVNMain::ZeigeListenKontextmenue()
{
    showListMenu(m_tools, *m_menus);
}

void frmVNMain::ZeigeObjektKontextmenue()
{
    showObjectMenu(m_tools, *m_menus, activeArea(), m_forms.aktiveListe);
}

bool frmVNMain::targetCommand(const QString& tool)
{
    return m_targetCommands->run(tool);
}

targets::TargetPropsSession frmVNMain::targetPropsSession() const
{
    return m_targetAreaWiring->targetPropsSession();
}

void frmVNMain::startPageRefresh()
{
    if (activeArea() == kStartPage)
        BuildVantrelHeuteFile();
}

void frmVNMain::BuildVantrelHeuteFile()
{
    m_startPageWiring->BuildVantrelHeuteFile();
}

StartPageEnvironment& frmVNMain::startPageEnvironment()
{
    return m_startPageWiring->environment();
}

QString frmVNMain::statusText() const
{
    return m_panels[0]->text();
}

void frmVNMain::showAbout()
{
    frmInfo* box = frmInfo::instance(m_values.iOSKind, this);
    box->exec();
}

// Searches the current area window for a browser by object name, so any area containing one can
// take part in back and forward. Without an area or a browser the result is null, and the four
// methods below then answer false.
QTextBrowser* frmVNMain::areaBrowser() const
{
    return m_forms.current ? m_forms.current->findChild<QTextBrowser*>(QStringLiteral("wbrIE")) : nullptr;
}

bool frmVNMain::browserCanGoBack() const
{
    const QTextBrowser* browser = areaBrowser();
    return browser && browser->isBackwardAvailable();
}

bool frmVNMain::browserCanGoForward() const
{
    const QTextBrowser* browser = areaBrowser();
    return browser && browser->isForwardAvailable();
}

// False means that no step was made, so the caller can tell a used-up browser history from a
// successful step.
bool frmVNMain::browserGoBack()
{
    QTextBrowser* browser = areaBrowser();
    if (!browser || !browser->isBackwardAvailable())
        return false;
    browser->backward();
    return true;
}

bool frmVNMain::browserGoForward()
{
    QTextBrowser* browser = areaBrowser();
    if (!browser || !browser->isForwardAvailable())
        return false;
    browser->forward();
    return true;
}

// The start page is activated first because its browser is created when that area loads. The
// pointer is tested afterwards, so nothing is navigated if no browser came of it.
void frmVNMain::showWhatsNew()
{
    if (activeArea() != kStartPage)
        m_dispatcher->activateArea(kStartPage);
    if (m_forms.browser)
        m_forms.browser->navigate(QUrl(whatsNewPage()));
}

void frmVNMain::notYetAvailable(const QString& tool)
{
    Q_UNUSED(tool);
    m_services.boxes.information(notYetAvailableText(), QStringLiteral("Mein Vantrel"), this);
}

void frmVNMain::showDialerWarningOptions()
{
    m_optionsWiring->showDialerWarning();
}

void frmVNMain::showHelp()
{
    sys::Help::open(areaHelpPage(activeArea()), m_services.boxes, this);
}

void frmVNMain::showAutoVerbinden()
{
    m_autoConnectWiring->showDialog();
}

void frmVNMain::setKommentarSuchenAktiv()
{
    // The comment search is the connection list's filter panel in search mode.
    if (m_forms.verbindungen)
        m_forms.verbindungen->filterToolClicked(true);
    else
        notYetAvailable(QStringLiteral("tlKommentarSuchen"));
}

void frmVNMain::budgetAnzeigeAktualisieren()
{
    if (m_forms.budgets)
        m_forms.budgets->BudgetAnzeigeAktualisieren();
}

void frmVNMain::listeManuellAktualisieren()
{
    if (m_forms.ziele && activeArea() == QLatin1String("Verbindungsziele"))
        m_forms.ziele->ListeManuellAktualisieren();
}

// A back end given by the services takes precedence. Otherwise one is created at the first call
// and kept for later ones; the window owns it, so the reference must not be used beyond the
// window's life.
ras::RasBackend& frmVNMain::rasBackend()
{
    if (m_services.ras)
        return *m_services.ras;
    if (!m_ownRas)
        m_ownRas = ras::createRasBackend();
    return *m_ownRas;
}

void frmVNMain::tariffListRefresh()
{
    if (m_forms.provider)
        m_forms.provider->tariffChanged();
}

void frmVNMain::setStatusText(const QString& text)
{
    m_panels[0]->setText(text);
}

void frmVNMain::setConnectionPanel(const QString& text)
{
    m_panels[2]->setText(text);
}

void frmVNMain::setHeaderCaption(const QString& text)
{
    m_header->setCaption(text);
}

void frmVNMain::setDatenleisteAusgeblendet(bool hidden)
{
    m_datenleisteAusgeblendet = hidden;
}

void frmVNMain::setDataBandVisible(bool visible)
{
    m_dataBar->setVisible(visible);
    placeBands();
}

// A resize can also push the frame over the screen's edge, hence the check that moveEvent makes as
// well.
void frmVNMain::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeBands();
    recalcClientLayout();
    fitFrameOnScreen();
}

void frmVNMain::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    fitFrameOnScreen();
}

// Delayed until control returns to the event loop, because the size of the window frame is not
// reliably known while the show event is still being handled.
void frmVNMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QTimer::singleShot(0, this, &frmVNMain::fitFrameOnScreen);
}

// The mark must be set before close(): closeEvent reads it and, finding it set, does not treat the
// close as a user's request that may be put off.
void frmVNMain::unloadMainWindow()
{
    m_programClose = true;
    close();
}

// The reading flag is cleared before the flag asking for the close is examined, so the close it
// leads to finds the read already finished.
void frmVNMain::connectionListReadingEnded()
{
    m_connectionList.fWirdEingelesen = false;
    if (m_connectionList.fJetztVNBeenden)
        unloadMainWindow();
}

// Leaves m_programClose as it is, so unlike unloadMainWindow this close can be put off while the
// list is being read.
void frmVNMain::requestUserClose()
{
    close();
}

// Three outcomes are possible: put off during a read, refused at the question about an unsaved
// connection, or carried out. Nothing is saved or shut down before both hurdles are passed, so a
// refused close leaves the window working.
void frmVNMain::closeEvent(QCloseEvent* event)
{
    // A further close after the unloading is accepted straight away, so the settings are not saved
    // twice and unloaded() is not emitted again.
    if (m_unloaded) {
        event->accept();
        return;
    }
    // Close request: deferred while the connection list is being read.
    if (deferCloseWhileReading(activeArea(), !m_programClose, m_connectionList)) {
        event->ignore();
        return;
    }
    // Unload.
    if (!askAboutUnsavedConnection(activeArea(), m_connectionList, m_services.boxes, {})) {
        // Takes the program's mark back; otherwise the next close by the user would count as the
        // program's and could not be put off.
        m_programClose = false;
        event->ignore();
        return;
    }
    // The window's unloading leaves its area (DeactivateArea alone). A close by the
    // program (BEENDEN) is not deferred: a running read stops at its next pause.
    m_counter.setClosing();
    // The area is left before the settings are synchronised below, so anything saved on leaving it
    // is covered by that sync.
    m_areaSwitch->DeactivateArea();
    m_clock->stop();
    m_tooltipWatch->stop();
    // Position and size are both taken with the frame: pos() already includes it, but size() alone
    // would not.
    const QRect g(pos(), frameGeometry().size());   // the frame, as it was placed
    storeWindowPlacement(m_services.settings, m_values.sSectionCurrentSettings, isMinimized(), isMaximized(),
                         QRect(pixelsToTwips(g.x()), pixelsToTwips(g.y()), pixelsToTwips(g.width()),
                               pixelsToTwips(g.height())));
    // This width is kept in twips already, so unlike the four numbers above it is stored without
    // conversion.
    m_services.settings.save(m_values.sSectionCurrentSettings, QStringLiteral("DataBarWidth"),
                             QString::number(m_dataBarWidthTwips));
    m_services.settings.sync();
    // Set before the signal goes out, so a slot that closes the window again meets the short path
    // at the top.
    m_unloaded = true;
    event->accept();
    emit unloaded();
}

void frmVNMain::startTooltipWatch()
{
    m_tooltipWatch->start();
}

bool frmVNMain::tooltipWatchRunning() const
{
    return m_tooltipWatch->running();
}

// Installed on the application, the filter sees events of other windows and dialogs too. Returning
// true withholds an event from its receiver; the Escape and focus handling just observe and let it
// pass.
bool frmVNMain::eventFilter(QObject* watched, QEvent* event)
{
    if (areaListEvent(watched, event))
        return true;
    // Selecting is postponed because a mouse click that brings the focus goes on to place the
    // cursor, which would cancel a selection made at once.
    if (watched == m_address && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, m_address, [this] { m_address->selectAll(); });
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Repeats are ignored because a held key can deliver pairs of release and press, which
        // would make the state flicker. Escape is tracked in whichever window it is pressed.
        if (key->key() == Qt::Key_Escape && !key->isAutoRepeat())
            m_escDown = event->type() == QEvent::KeyPress;
        // The keyboard's back and forward keys, like the mouse buttons.
        auto* w = qobject_cast<QWidget*>(watched);
        // isAncestorOf is false for widgets in a separate window, so the keys in an open dialog do
        // not switch the area behind it.
        if (event->type() == QEvent::KeyPress && w && (w == this || isAncestorOf(w))) {
            if (key->key() == Qt::Key_Back) {
                m_dispatcher->goBack();
                return true;
            }
            if (key->key() == Qt::Key_Forward) {
                m_dispatcher->goForward();
                return true;
            }
        }
    }
    if (event->type() == QEvent::MouseButtonPress) {
        // The receiver may be an object that is not a widget, such as a window handle; the cast
        // then gives null and the press passes through.
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && (w == this || isAncestorOf(w))) {
            const auto button = static_cast<QMouseEvent*>(event)->button();
            if (button == Qt::BackButton) {
                m_dispatcher->goBack();
                return true;
            }
            if (button == Qt::ForwardButton) {
                m_dispatcher->goForward();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}


// Uses notify and hands back nothing, in contrast to SendVNMessage, which returns the result of
// the counter's send.
void frmVNMain::sendToCounter(const QString& command)
{
    m_counter.notify(command);
}

// Ownership of the output passes to the connection list wiring; the caller's pointer is empty
// afterwards.
void frmVNMain::setListOutput(std::unique_ptr<connlist::ListOutput> output)
{
    m_connectionListWiring->setListOutput(std::move(output));
}

// These accessors hand out the wirings under their interfaces. The window keeps ownership, so the
// references end with it.
StartPageHost& frmVNMain::startPageHost() { return *m_startPageWiring; }
options::OptionsHost& frmVNMain::optionsHost() { return *m_optionsWiring; }
connlist::ConnectionListHost& frmVNMain::connectionListHost() { return *m_connectionListWiring; }
connlist::ImportHost& frmVNMain::importHost() { return *m_importWiring; }
tariffs::TariffAreaHost& frmVNMain::tariffAreaHost() { return *m_tariffWiring; }
statistics::StatisticsHost& frmVNMain::statisticsHost() { return *m_statisticsWiring; }
lists::ListsHost& frmVNMain::listsHost() { return *m_listsWiring; }
budgets::BudgetsHost& frmVNMain::budgetsHost() { return *m_budgetsWiring; }
targets::TargetAreaHost& frmVNMain::targetAreaHost() { return *m_targetAreaWiring; }
// The same object as behind targetAreaHost(), so the target list and the dial-up side share one
// state.
targets::DialUpTargetHost& frmVNMain::dialUpTargetHost() { return *m_targetAreaWiring; }
targets::AutoConnectDialogHost& frmVNMain::autoConnectHost() { return *m_autoConnectWiring; }
users::UserDialogsHost& frmVNMain::userDialogsHost() { return *m_userDialogsWiring; }
TargetCommandHost& frmVNMain::targetCommandHost() { return *m_targetCommandWiring; }

} // namespace vantrel::app
