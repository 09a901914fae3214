#include "frmVNMain.h"

#include "../areas/AreaPlaceholder.h"
#include "../lists/frmFeiertage.h"
#include "../lists/frmKategorien.h"
#include "../statistics/StatisticsView.h"
#include "users/frmBenutzer.h"
#include "users/frmBenutzerKennwort.h"
#include "userdb/UserDatabase.h"
#include "../budgets/frmBudgets.h"
#include "../targets/frmVerbindungsziele.h"
#include "../areas/AreaSwitch.h"
#include "../areas/ContextMenus.h"
#include "../areas/ObjectCommands.h"
#include "../areas/TargetCommands.h"
#include "../areas/ListStyles.h"
#include "../connlist/frmDatensicherung.h"
#include "../connlist/frmExport.h"
#include "../connlist/frmLoeschbestaetigung.h"
#include "../connlist/frmVerbindungen.h"
#include "../options/CapiProbe.h"
#include "../options/frmOptionen.h"
#include "../startpage/StartPageBuilder.h"
#include "../statistics/frmMonatsgrafik.h"
#include "../statistics/frmTagesuebersicht.h"
#include "../statistics/frmVerbindungskalender.h"
#include "../statistics/frmZielaufschluesselung.h"
#include "../startpage/frmBrowser.h"
#include "../startpage/frmInfo.h"
#include "../targets/frmVerknuepfung.h"
#include "AreaHeader.h"
#include "AreaHelp.h"
#include "BarSwitches.h"
#include "frmAnpassen.h"
#include "BarWidgets.h"
#include "CloseFlow.h"
#include "CommandReceiver.h"
#include "StatusClock.h"
#include "ToolDispatcher.h"
#include "TooltipWatch.h"

#include "ui/cTooltips.h"

#include "ipc/MessageLinker.h"
#include "session/SessionChannel.h"
#include "ras/RasBackend.h"
#include "userdb/ProviderDatabase.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/Help.h"
#include "sys/MessageBoxService.h"
#include "sys/ProductVersion.h"
#include "shell/SpecialFolders.h"
#include "ui/TahomaFont.h"
#include "sys/SoundPlayer.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QTimer>
#include <QEventLoop>
#include <QProcess>
#include <QFileInfo>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QScreen>

#include <QStatusBar>
#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QPrintDialog>
#include <QPrinter>
#include <QTabBar>

#include <utility>
#include <QTextBrowser>
#include <QToolBox>

namespace vantrel::app {

namespace {

constexpr int kStatusBarTwips = 300;
constexpr int kMinimumWidth = 620;    // pixels
constexpr int kMinimumHeight = 480;
constexpr QSize kFirstWindowSize(900, 700);

const QString kStartPage = QStringLiteral("Vantrel-Startseite");
const QString kConnectionList = QStringLiteral("Verbindungsprotokoll");
const QString kHelp = QStringLiteral("Hilfe");

} // namespace

frmVNMain::frmVNMain(const LogOnValues& values, MainWindowServices services, ipc::MessageLinker* appBox,
                     QString counterHandle, QWidget* parent)
    : QWidget(parent), m_values(values), m_services(services), m_appBox(appBox),
      m_counterHandle(std::move(counterHandle)), m_tools(barDesign(), this),
      m_listOutput(std::make_unique<connlist::DesktopListOutput>())
{
    setObjectName(QStringLiteral("frmVNMain"));
    setWindowTitle(mainWindowCaption(m_values));
    setWindowIcon(QIcon(QStringLiteral(":/vnres/ICON_ANFANG")));
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    buildBars();
    applyLogOnToTools(m_tools, m_values);

    m_dispatcher = std::make_unique<ToolDispatcher>(
        *this, m_tools, m_services.settings, m_values, m_services.launcher,
        [this](const QString& c, const QString& p) { return SendVNMessage(c, p); },
        m_appBox ? m_appBox->handle() : QString());
    {
        StartPageEnvironment env;
        env.settings = &m_services.settings;
        env.values = &m_values;
        env.today = [this] { return m_services.clock.now().date(); };
        env.phonebook = [this] { return phonebookEntries(); };
        env.connectionPanel = [this] { return connectionPanelText(); };
        env.providerDbPath = userdb::ProviderDatabase::defaultPath();
        env.fragmentFolder = defaultFragmentFolder();
        env.pagePath = defaultStartPagePath(m_values);
        env.programVersion = programVersionNumber(sys::productVersionMajor(), sys::productVersionMinor());
        env.downloadServer = defaultDownloadServer();
        m_startPage = std::make_unique<StartPageBuilder>(std::move(env));
    }
    m_areaSwitch = std::make_unique<AreaSwitch>(*this, m_tools, m_services.settings, m_values);
    m_listStyles = std::make_unique<ListStyles>(m_tools, m_services.settings, m_values);
    m_targetCommands = std::make_unique<TargetCommands>(*this, m_tools, m_services.settings, m_values, m_iconsVerfuegbar);
    m_receiver = std::make_unique<CommandReceiver>(*this, m_tools, m_services.settings, m_values);
    m_clock = std::make_unique<StatusClock>(m_services.clock, [this](const QString& t) { m_panels[1]->setText(t); });
    // cTT: balloon tips with an information title icon, one tracking tool for the status bar.
    m_cTT = std::make_unique<ui::cTooltips>();
    m_cTT->Create(this, ui::TTS_BALLOON);
    m_cTT->AddTool(m_statusBar, ui::TTF_TRACK | ui::TTF_ABSOLUTE, QString());
    m_cTT->setIcon(ui::TTI_INFO);
    m_tooltipWatch = std::make_unique<TooltipWatch>(
        m_services.clock, [this] { return m_escDown; }, [this] { m_cTT->SetTracking(m_statusBar, false); });
    connect(&m_tools, &ToolRegistry::toolClicked, this,
            [this](const QString& band, const QString& tool) { m_dispatcher->toolClicked(band, tool); });
    if (m_appBox)
        connect(m_appBox, &ipc::MessageLinker::textReceived, this, [this](const QString& text) { m_receiver->receive(text); });
    // The mouse's back and forward buttons go through the area history wherever they are pressed.
    qApp->installEventFilter(this);
}

QWidget* frmVNMain::statusBar() const
{
    return m_statusBar;
}

frmVNMain::~frmVNMain()
{
    m_cTT.reset();
    qApp->removeEventFilter(this);
}

void frmVNMain::buildBars()
{
    m_menus = std::make_unique<BandMenus>(m_tools, this);
    m_menuBar = m_menus->createMenuBar(this);
    m_toolBar = new BandToolBar(m_tools, QStringLiteral("bdToolbarMain"), this);

    m_addressBar = new QWidget(this);
    m_addressBar->setObjectName(QStringLiteral("bdAdressbar"));
    auto* addressLayout = new QHBoxLayout(m_addressBar);
    addressLayout->setContentsMargins(4, 2, 4, 2);
    const ToolPlace* addressPlace = m_tools.place(QStringLiteral("bdAdressbar"), QStringLiteral("tlAdressleiste"));
    addressLayout->addWidget(new QLabel(addressPlace->design.caption, m_addressBar));
    m_address = new QLineEdit(m_addressBar);
    m_address->setObjectName(QStringLiteral("tlAdressleiste"));
    m_address->setToolTip(addressPlace->design.tooltip);
    addressLayout->addWidget(m_address, 1);
    m_addressBar->hide();

    m_dataBar = new DataBar(m_tools, this);
    m_dataBarEdge = new DataBarEdge(this);
    connect(m_dataBarEdge, &DataBarEdge::dragged, this, &frmVNMain::dataBarDragged);

    m_header = new AreaHeader(this);
    m_header->activeArea = [this] { return activeArea(); };
    m_header->popupBand = [this](const QString& band, const QPoint& at) {
        if (QMenu* menu = m_menus->menu(band))
            menu->exec(at);
    };
    m_headerLabel = m_header->lblOrdnerHeader();
    QFont hf(QStringLiteral("Trebuchet MS"));
    hf.setPointSize(10);
    hf.setBold(true);
    m_headerLabel->setFont(hf);
    m_headerLabel->setGeometry(6, 1, 533, 18);

    // Bar events: the address box selects its whole text on focus and opens the
    // typed address on Enter; "Extras" hides the user administration on profile 6;
    // the bars' own customise menu is bdPopupAnpassen.
    m_address->installEventFilter(this);
    connect(m_address, &QLineEdit::returnPressed, this, [this] {
        if (m_browser)
            m_browser->navigate(QUrl::fromUserInput(m_address->text()));
    });
    if (QMenu* extras = m_menus->menu(QStringLiteral("bdMenuExtras")))
        connect(extras, &QMenu::aboutToShow, this, [this] { bandOpen(QStringLiteral("bdMenuExtras")); });
    for (QWidget* bar : {static_cast<QWidget*>(m_menuBar), static_cast<QWidget*>(m_toolBar)}) {
        bar->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(bar, &QWidget::customContextMenuRequested, this, [this] { bandOpen(QStringLiteral("SysCustomize")); });
    }

    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar"));
    m_statusBar->setSizeGripEnabled(true);
    const char* panelTexts[] = {"Fertig", "", kOfflineText, "", ""};
    for (int i = 0; i < 5; ++i) {
        m_panels[i] = new QLabel(QString::fromUtf8(panelTexts[i]), m_statusBar);
        m_panels[i]->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        m_panels[i]->setContentsMargins(4, 0, 4, 0);
        m_statusBar->addWidget(m_panels[i], i == 2 || i == 4 ? 1 : 0);
    }
    // Panels 4 and 5 are the connection list's (data volume, billing units).
    m_panels[3]->hide();
    m_panels[4]->hide();
}

void frmVNMain::setUpBars()
{
    auto& s = m_services.settings;
    const QString cs = m_values.sSectionCurrentSettings;
    const auto isZero = [](const QString& t) { return settingAsWholeNumber(t) == 0; };
    // 1, 2: data bar width and the start page caption.
    m_dataBarWidthTwips = settingAsWholeNumber(s.get(cs, QStringLiteral("DataBarWidth"), QStringLiteral("1620")));
    m_tools.setCaption(QStringLiteral("bdHauptbereiche"), QStringLiteral("tlVNHeute"), QStringLiteral("Vantrel-\r\nStartseite"));
    // 3: captions under the tool bar symbols.
    if (isZero(s.get(cs, QStringLiteral("ToolbarCaptions"), QStringLiteral("1"))))
        AnpassenSymbolleiste(m_tools, false);
    // 4: the menu animation is kept in the settings only; Qt's menus animate as the desktop says.
    // 5, 12: colours of the header and the data bar (no desktop style is recognised here: code 0).
    const QColor a = palette().color(QPalette::Window);
    const QColor b = palette().color(QPalette::Button).darker(112);
    const DataBarColours colours = dataBarColours(themeCodeFrom(QString(), QString()), m_values.iOSKind, a, b);
    m_dataBar->setColours(colours.barBackground, colours.firstPage, colours.secondPage);
    QPalette hp = m_header->palette();
    hp.setColor(QPalette::Window, colours.headerStrip);
    m_header->setPalette(hp);
    // 6: the data bar switched off.
    if (isZero(s.get(m_values.sSectionOptions, QStringLiteral("ShowDataBar"), QStringLiteral("1")))) {
        m_tools.setChecked(QStringLiteral("tlDatenleiste"), false);
        m_datenleisteAusgeblendet = true;
        m_dataBar->hide();
    }
    // 7: the fonts of the bars and the status bar.
    if (m_values.fTahoma) {
        const QFont tahoma(QStringLiteral("Tahoma"));
        for (QWidget* w : std::initializer_list<QWidget*>{m_menuBar, m_toolBar, m_dataBar, m_statusBar})
            w->setFont(tahoma);
    }
    // 8, 9: data bar tooltips and captions.
    if (isZero(s.get(cs, QStringLiteral("DataBarShowToolTips"), QStringLiteral("1"))))
        AddHideDataBarToolTips(m_tools, true);
    if (isZero(s.get(cs, QStringLiteral("DataBarCaptions"), QStringLiteral("1"))))
        AnpassenOutlookBar(m_tools, false);
    // 10: our pictures are always there; the old rule (30 bits per pixel) only
    // decides IconsVerfuegbar, which the areas read.
    const QScreen* screen = QGuiApplication::primaryScreen();
    m_iconsVerfuegbar = screen && screen->depth() >= 30;
    if (m_iconsVerfuegbar)
        SymbolleistenIconsLaden(m_tools);
    m_targetCommands->setIconsVerfuegbar(m_iconsVerfuegbar);
    setViewMenuShortcuts(m_tools);
}

void frmVNMain::load()
{
    // No flicker while the start builds the window; the first area releases it.
    setUpdatesEnabled(false);
    // The stored rectangle is the window's frame; all of it goes on the screen.
    const WindowPlacement placement = WindowPlacement::load(m_services.settings, m_values.sSectionCurrentSettings);
    QRect stored(twipsToPixels(placement.twips.left()), twipsToPixels(placement.twips.top()),
                 std::max(kMinimumWidth, twipsToPixels(placement.twips.width())),
                 std::max(kMinimumHeight, twipsToPixels(placement.twips.height())));
    if (!m_services.settings.contains(m_values.sSectionCurrentSettings, QStringLiteral("MyConnWidth"))) {
        // The first window: room for the whole start page (its header is about 680
        // pixels wide, beside the data bar), in the middle of the screen.
        stored.setSize(stored.size().expandedTo(kFirstWindowSize));
        if (const QScreen* primary = QGuiApplication::primaryScreen())
            stored.moveCenter(primary->availableGeometry().center());
    }
    const QScreen* screen = QGuiApplication::screenAt(stored.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    m_wantedFrame = placeFrameOnScreen(stored, screen ? screen->availableGeometry() : QRect(), minimumSize());
    move(m_wantedFrame.topLeft());
    resize(m_wantedFrame.size());
    // The XP profile's delete picture (step 3 of the start), before the pictures are loaded.
    if (m_values.iOSKind == 5)
        setXpDeletePictures(m_tools);
    setUpBars();
    // 6: with sub-pixel smoothing the header hint is set in Tahoma.
    if (m_services.clearTypeEnabled) {
        QFont hint = m_header->lblClickHint()->font();
        hint.setFamily(QStringLiteral("Tahoma"));
        m_header->lblClickHint()->setFont(hint);
    }
    m_dispatcher->activateArea(QStringLiteral("Vantrel-Startseite"));
    setUpdatesEnabled(true);
    m_clock->start();
    if (placement.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

int frmVNMain::SendVNMessage(const QString& sMessage, const QString& sMessageParam)
{
    if (!ipc::MessageLinker::exists(m_counterHandle))
        return 0;
    return ipc::MessageLinker::send(m_counterHandle, sMessage, sMessageParam, 10000);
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

QWidget* frmVNMain::loadAreaWindow(const QString& area)
{
    const QString name = app::areaContainer(area);
    if (area == kStartPage) {
        m_browser = new frmBrowser(*this, m_services.settings, m_values, m_services.urls ? *m_services.urls : m_desktopUrls,
                                   m_services.boxes, m_appBox ? m_appBox->handle() : QString(), name, this);
        connect(m_browser, &frmBrowser::addressChanged, this, [this](const QString& a) { m_address->setText(a); });
        // The browser's own back and forward states take part in the history tools.
        connect(m_browser->wbrIE(), &QTextBrowser::forwardAvailable, this, [this] { m_dispatcher->refreshHistoryTools(); });
        connect(m_browser->wbrIE(), &QTextBrowser::backwardAvailable, this, [this] { m_dispatcher->refreshHistoryTools(); });
        return m_browser;
    }
    if (area == kHelp) {
        auto* frame = new QFrame(this);
        frame->setObjectName(name);
        auto* layout = new QHBoxLayout(frame);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* browser = new QTextBrowser(frame);
        browser->setObjectName(QStringLiteral("wbrIE"));
        browser->setOpenLinks(false);
        // The contents page of the help; its links stay in this area.
        browser->setOpenLinks(true);
        const QString contents = sys::Help::pagePath(QStringLiteral("index.htm"));
        if (contents.isEmpty())
            browser->setHtml(QStringLiteral("<h2>Vantrel-Hilfe</h2><p>Die Hilfe ist nicht installiert.</p>"));
        else
            browser->setSource(QUrl::fromLocalFile(contents), QTextDocument::HtmlResource);
        layout->addWidget(browser);
        return frame;
    }
    if (area == kConnectionList) {
        // A fresh list window on every visit: it reads its data anew. While the read of
        // a list left a moment ago is still on the stack, its flags stay until it ends.
        if (!m_connectionList.fWirdEingelesen) {
            m_connectionList.fEinlesenAbgebrochen = false;
            m_connectionList.fJetztSchliessen = false;
            m_connectionList.fJetztVNBeenden = false;
        }
        m_verbindungen = new connlist::frmVerbindungen(
            *this, m_connectionList,
            connlist::ConnectionListServices{m_services.settings, m_services.clock, m_services.boxes, m_values}, this);
        return m_verbindungen;
    }
    if (area == QLatin1String("Tarife")) {
        m_provider = new tariffs::frmProvider(
            *this,
            tariffs::TariffAreaServices{m_services.settings, m_services.clock, m_values,
                                        userdb::ProviderDatabase::defaultPath()},
            this);
        return m_provider;
    }
    if (area == QLatin1String("Tarifbewertungen")) {
        setBusyCursor(true);
        m_ratings = new tariffs::frmTarifbewertungen(
            *this,
            tariffs::RatingsServices{m_services.settings, m_services.clock, m_values, userdb::ProviderDatabase::defaultPath()},
            this);
        setBusyCursor(false);
        return m_ratings;
    }
    if (area == QStringLiteral("Tagesübersicht") || area == QStringLiteral("Zielaufschlüsselung")) {
        // A fresh view on every visit: it starts again from the stored begin and today.
        const connlist::ConnectionListServices services{m_services.settings, m_services.clock, m_services.boxes, m_values};
        statistics::StatisticsListForm* view = nullptr;
        if (area == QStringLiteral("Tagesübersicht"))
            view = new statistics::frmTagesuebersicht(*this, services, this);
        else
            view = new statistics::frmZielaufschluesselung(*this, services, this);
        view->load();
        return view;
    }
    if (area == QLatin1String("Monatsgrafik")) {
        auto* chart = new statistics::frmMonatsgrafik(
            *this, connlist::ConnectionListServices{m_services.settings, m_services.clock, m_services.boxes, m_values}, this);
        chart->load();
        return chart;
    }
    if (area == QLatin1String("Kategorien")) {
        m_kategorien = new lists::frmKategorien(
            *this, m_services.boxes, lists::CategoryStore(m_values.sVerbindungsDB, m_values.databaseKey), this);
        return m_kategorien;
    }
    if (area == QLatin1String("Budgets")) {
        m_budgets = new budgets::frmBudgets(
            *this, budgets::BudgetsServices{m_services.settings, m_services.clock, m_services.boxes, m_values}, this);
        return m_budgets;
    }
    if (area == QLatin1String("Verbindungsziele")) {
        m_ziele = new targets::frmVerbindungsziele(
            *this,
            targets::TargetAreaServices{m_services.settings, m_services.boxes, rasBackend(), m_values.sSectionPhonebook,
                                        m_values.sSectionCurrentSettings, userdb::ProviderDatabase::defaultPath(),
                                        m_values.bLand, m_values.iOSKind, m_values.fSmallFonts},
            this);
        return m_ziele;
    }
    if (area == QLatin1String("Verbindungskalender")) {
        auto* calendar = new statistics::frmVerbindungskalender(
            *this, connlist::ConnectionListServices{m_services.settings, m_services.clock, m_services.boxes, m_values}, this);
        calendar->load();
        return calendar;
    }
    // The areas a later version fills: the container with the area's name.
    return new AreaPlaceholder(area, name, this);
}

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
    m_areaWidget = loadAreaWindow(area);
    sys::Help::setPage(this, areaHelpPage(area));
    // The list windows apply their stored widths and switches as they load.
    const QString a = activeArea();
    m_listStyles->SpaltenbreitenEinlesen(a, m_areaWidget);
    m_listStyles->ToolSubGanzeZeileMarkieren(a, m_areaWidget, m_listStyles->storedSwitch(a, QStringLiteral("FullRowSelect")),
                                             false);
    m_listStyles->ToolSubRasterlinien(a, m_areaWidget, m_listStyles->storedSwitch(a, QStringLiteral("ShowGrid")), false);
    m_areaWidget->show();
    placeBands();
    recalcClientLayout();
}

bool frmVNMain::areaListEvent(QObject* watched, QEvent* event)
{
    if (!m_areaWidget || (event->type() != QEvent::KeyPress && event->type() != QEvent::MouseButtonRelease))
        return false;
    QAbstractItemView* list = nullptr;
    for (auto* candidate : ListStyles::listsOf(activeArea(), m_areaWidget))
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
    QWidget* window = m_areaWidget;
    m_areaWidget = nullptr;
    if (area == kConnectionList) {
        if (m_verbindungen) {
            // A running read stops and drops the window when it has ended.
            m_connectionList.fEinlesenAbgebrochen = true;
            m_connectionList.fJetztSchliessen = true;
            if (!m_connectionList.fWirdEingelesen) {
                m_verbindungen->unload();
                m_verbindungen->hide();
                m_verbindungen->deleteLater();
                m_connectionList.fJetztSchliessen = false;
            } else {
                m_verbindungen->hide();
            }
            m_verbindungen = nullptr;
        }
        return;
    }
    if (!window)
        return;
    if (auto* view = qobject_cast<statistics::StatisticsListForm*>(window))
        view->unload();
    if (auto* chart = qobject_cast<statistics::frmMonatsgrafik*>(window))
        chart->unload();
    m_listStyles->SpaltenbreitenSpeichern(area, window);
    if (m_provider && window == m_provider) {
        m_provider->unload();
        m_provider = nullptr;
    }
    if (window == m_browser)
        m_browser = nullptr;
    if (window == m_kategorien)
        m_kategorien = nullptr;
    if (window == m_ratings)
        m_ratings = nullptr;
    if (window == m_budgets)
        m_budgets = nullptr;
    if (m_ziele && window == m_ziele) {
        m_ziele->unload();
        m_ziele = nullptr;
    }
    if (window == m_ratings)
        m_ratings = nullptr;
    // Later, never at once: a link or tool of the area may be running in it right now.
    window->hide();
    window->deleteLater();
}

void frmVNMain::setHeader(const QString& caption, const QString& tooltip, bool dropDown)
{
    if (!caption.isNull())
        m_header->setCaption(caption);
    m_headerLabel->setToolTip(tooltip);
    m_header->setDropDownVisible(dropDown);
    if (dropDown)
        m_header->RecalcDownpointerPosition();
}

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

void frmVNMain::lockDrawing(bool locked)
{
    setUpdatesEnabled(!locked);
}

void frmVNMain::relayoutBars()
{
    placeBands();
}

void frmVNMain::setListStatusLayout(bool connectionList)
{
    if (connectionList) {
        m_clock->stop();
        // The list's five panels. The last one (20000 twips, wider than most
        // screens) takes the rest of the bar instead of a minimum width.
        const int widths[] = {2500, 2400, 2200, 1800, 0};
        for (int i = 0; i < 5; ++i) {
            m_panels[i]->setMinimumWidth(twipsToPixels(widths[i]));
            m_panels[i]->setText(i == 0 ? QStringLiteral("Bitte warten...") : QString());
            m_panels[i]->show();
        }
        m_panels[3]->setToolTip(QStringLiteral("Bei den Verbindungen angefallenes Datenvolumen"));
        return;
    }
    // The normal four panels; panel 2 shows the date and time at once.
    const int widths[] = {4500, 2100, 4300, 0};
    for (int i = 0; i < 4; ++i)
        m_panels[i]->setMinimumWidth(twipsToPixels(widths[i]));
    m_panels[2]->clear();
    m_panels[2]->setToolTip(QString());
    m_panels[3]->clear();
    m_panels[3]->setToolTip(QString());
    m_panels[3]->hide();
    m_panels[4]->hide();
    m_clock->start();
}

void frmVNMain::startAreaWork(const QString& area)
{
    if (area == kStartPage) {
        BuildVantrelHeuteFile();
    } else if (m_ziele && m_areaWidget == m_ziele) {
        m_ziele->tmrStartEinlesen_Timer();
    } else if (m_areaWidget) {
        // The calendar's chart takes the keyboard; the tariff tabs are drawn anew.
        if (auto* chart = m_areaWidget->findChild<QWidget*>(QStringLiteral("Grafik")))
            chart->setFocus();
        if (auto* tabs = m_areaWidget->findChild<QWidget*>(QStringLiteral("regTariftypen")))
            tabs->update();
    }
}

void frmVNMain::showConnectionPeriod(const QString& period)
{
    // The list left a moment ago still reads: the new one reads when that read has
    // ended and its window is gone (deferredClose), never inside it.
    if (m_connectionList.fWirdEingelesen) {
        m_pendingPeriod = period;
        return;
    }
    if (m_verbindungen)
        m_verbindungen->WechsleVerbindungszeitraum(period);
}

bool frmVNMain::tariffListHasGreyEntries() const
{
    // The tariff list says so when it is filled (GrauEintraegeVorhanden).
    return m_areaWidget && m_areaWidget->property("GrauEintraegeVorhanden").toBool();
}

void frmVNMain::clickTool(const QString& tool)
{
    m_dispatcher->toolClicked(QString(), tool);
}

bool frmVNMain::historyAtEnd() const
{
    return !m_dispatcher->history().canGoForward();
}

void frmVNMain::showHint(const QString& text)
{
    // An area may be switched by a command of the counter, which waits for the answer:
    // the box opens after the command has been answered.
    QTimer::singleShot(0, this, [this, text] { m_services.boxes.information(text, QStringLiteral("Mein Vantrel"), this); });
}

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
    if (form == QLatin1String("frmInfo"))
        showAbout();
    else if (form == QLatin1String("frmAnpassen"))
        showAnpassen();
    else if (form == QLatin1String("frmDialerWarnungOpt"))
        showDialerWarningOptions();
    else if (form == QLatin1String("frmOptionen"))
        options::frmOptionen::showModal(*this, m_services.settings, m_services.boxes, m_values, this);
    else if (form == QLatin1String("frmVerbindungenSpalten") && m_verbindungen)
        m_verbindungen->showColumnChooser();
    else if (form == QLatin1String("frmDatensicherung")) {
        // The list's shown user matters only while the list is the active area.
        const QString shown = m_verbindungen && activeArea() == QLatin1String("Verbindungsprotokoll")
            ? m_verbindungen->AnsichtBenutzer() : QString();
        connlist::frmDatensicherung dialog(m_services.settings, m_values, m_services.boxes, *m_listOutput, shown, this);
        dialog.exec();
    }
    else if (form == QLatin1String("frmImport")) {
        // Into the list's database while the list is shown, else into the own one.
        const bool list = m_verbindungen && activeArea() == QLatin1String("Verbindungsprotokoll");
        const connlist::ListSource target = list ? m_verbindungen->source()
                                                 : connlist::ListSource{m_values.sDatenordner, m_values.databaseKey};
        connlist::frmImport dialog(m_services.settings, m_values, m_services.boxes, *m_listOutput, *this, target, this);
        dialog.exec();
        if (dialog.closedAfterImport() && activeArea() == QLatin1String("Verbindungsprotokoll"))
            listCommand(QStringLiteral("ToolSubAktualisieren"));
    }
    else if (form == QLatin1String("frmTarifbewertungenAufraeumen")) {
        tariffs::frmTarifbewertungenAufraeumen dialog(
            *this,
            tariffs::RatingsServices{m_services.settings, m_services.clock, m_values, userdb::ProviderDatabase::defaultPath()},
            m_ratings, this);
        dialog.exec();
    }
    else if (form == QLatin1String("frmExport") && m_verbindungen) {
        connlist::frmExport dialog(*m_verbindungen, m_services.settings, m_values, m_services.boxes, *m_listOutput, this);
        dialog.exec();
    }
    else if (form == QLatin1String("frmFeiertage")) {
        lists::frmFeiertage dialog(*this, m_services.boxes, m_services.clock,
                                   lists::HolidayStore(m_values.sVerbindungsDB, m_values.databaseKey), m_values.bLand, this);
        dialog.exec();
    }
    else if (form == QLatin1String("frmBenutzer") || form == QLatin1String("frmBenutzerKennwort")) {
        const users::UserStore store(m_values.sBenutzerDB, userdb::UserDatabase::installationKey(m_services.settings));
        if (form == QLatin1String("frmBenutzer")) {
            // The user management is the Administrator's alone.
            if (!m_values.isAdministrator())
                return;
            QApplication::setOverrideCursor(Qt::WaitCursor);   // the window's load turns it back
            users::frmBenutzer dialog(store, *this, this);
            QApplication::restoreOverrideCursor();
            dialog.exec();
        } else {
            if (m_values.rights.fKeinRechtKennwortAendern)
                return;
            users::frmBenutzerKennwort dialog(store, *this, this);
            dialog.exec();
        }
    }
    else
        notYetAvailable(form);   // the dialogs of later versions
}

void frmVNMain::areaFormCall(const QString& form, const QString& method, const QString& argument)
{
    if (form == QLatin1String("frmVerbindungen") && m_verbindungen) {
        if (method == QLatin1String("WechsleVerbindungszeitraum"))
            return m_verbindungen->WechsleVerbindungszeitraum(argument);
        if (method == QLatin1String("ChangeUserView"))
            return m_verbindungen->ChangeUserView(argument);
        if (method == QLatin1String("SaveColumnsOrder"))
            return m_verbindungen->SaveColumnsOrder();
        if (method == QLatin1String("SaveColumnsWidths"))
            return m_verbindungen->SaveColumnsWidths();
        if (method == QLatin1String("KategorienFilter"))
            return m_verbindungen->filterToolClicked(false);
        if (method == QLatin1String("EigenschaftenAnzeigen"))
            return m_verbindungen->EigenschaftenAnzeigen();
        if (method == QLatin1String("NeueVerbindung"))
            return m_verbindungen->NeueVerbindungAnzeigen();
        if (method == QLatin1String("Kennzeichnen"))
            return m_verbindungen->Kennzeichnen();
        if (method == QLatin1String("Kopieren"))
            return m_verbindungen->Kopieren();
        if (method == QLatin1String("SendenAnExcel"))
            return m_verbindungen->SendenAnExcel();
        if (method == QLatin1String("VerbindungenDrucken"))
            return m_verbindungen->VerbindungenDrucken();
        if (method == QLatin1String("VerbindungenLoeschen")) {
            if (m_tools.isEnabled(QStringLiteral("tlEntfernen")))
                m_verbindungen->VerbindungenLoeschen();
            return;
        }
    }
    if (form == QLatin1String("frmBudgets") && m_budgets && method == QLatin1String("BudgetsAeltereEntfernen")) {
        if (m_tools.isEnabled(QStringLiteral("tlEntfernen")))
            m_budgets->BudgetsAeltereEntfernen();
        return;
    }
    if (form == QLatin1String("frmVerbindungsziele") && m_ziele && m_ziele->runMethod(method))
        return;
    if (form == QLatin1String("frmKategorien") && m_kategorien && method == QLatin1String("KategorienlisteAktualisieren"))
        return m_kategorien->KategorienlisteAktualisieren();
    if (form == QLatin1String("frmTarifbewertungen") && m_ratings && method == QLatin1String("TarifbewertungenAktualisieren"))
        return m_ratings->refreshAll();
    if (form == QLatin1String("frmProvider") && m_provider) {
        if (method == QLatin1String("Kennzeichnen"))
            return m_provider->Kennzeichnen();
        if (method == QLatin1String("TarifEigenschaften"))
            return m_provider->TarifEigenschaften();
        if (method == QLatin1String("ProviderlisteAktualisieren"))
            return m_provider->ProviderlisteAktualisieren(true, true);
        if (method == QLatin1String("ProviderEntfernen")) {
            if (m_tools.isEnabled(QStringLiteral("tlEntfernen")))
                m_provider->ProviderEntfernen();
            return;
        }
        if (method == QLatin1String("FilterEinAus"))
            return m_provider->FilterEinAus();
        if (method == QLatin1String("InfoleisteEinAus"))
            return m_provider->InfoleisteEinAus();
    }
    // A button of the area's window named as the method is clicked (Command2, cmdBearbeiten, ...).
    if (auto* button = m_areaWidget ? m_areaWidget->findChild<QAbstractButton*>(method) : nullptr) {
        button->click();
        return;
    }
    notYetAvailable(form + QLatin1Char('.') + method);
}

void frmVNMain::listCommand(const QString& command)
{
    using Kind = ObjectAction::Kind;
    const ObjectAction action = objectAction(command, activeArea(), m_aktiveListe);
    auto* list = action.list.isEmpty() || !m_areaWidget
        ? nullptr : m_areaWidget->findChild<QAbstractItemView*>(action.list);
    switch (action.kind) {
    case Kind::None:
        return;   // the area offers no such command
    case Kind::FormCall:
        return areaFormCall(action.form, action.method, QString());
    case Kind::SelectAll:
    case Kind::InvertSelection:
        if (!list || !list->model())
            return;   // no list to select in: nothing happens
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            const bool select = action.kind == Kind::SelectAll || !list->selectionModel()->isRowSelected(row, {});
            list->selectionModel()->select(index, (select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect)
                                                      | QItemSelectionModel::Rows);
        }
        return;
    case Kind::Rename:
        if (!list || !list->currentIndex().isValid())
            return;   // nothing to rename: nothing happens
        list->setFocus();
        list->edit(list->currentIndex());
        return;
    case Kind::ListRefresh:
        m_panels[0]->setText(QStringLiteral("Aktualisieren..."));
        for (int i = 1; i < 5; ++i)
            m_panels[i]->clear();
        return verbindungenEinlesen();
    case Kind::NewConnection:
        return areaFormCall(QStringLiteral("frmVerbindungen"), QStringLiteral("NeueVerbindung"), QString());
    case Kind::NewTariff:
        // The tariff editor's wizard; it reports a stored tariff back into our box.
        m_dispatcher->openProcessVN(
            ProgramStarts::ratesmithNew(m_values.sUrsprungsbenutzername, m_appBox ? m_appBox->handle() : QString()));
        return;
    case Kind::IsdnAddMessage:
        return showInformation(isdnAddRefusedText());
    case Kind::StartPageRefresh:
        if (m_browser && m_browser->locationName().contains(QStringLiteral("VNHeute"), Qt::CaseInsensitive))
            BuildVantrelHeuteFile();
        if (m_browser)
            m_browser->wbrIE()->reload();
        return;
    case Kind::StartPageSelectAll:
        if (m_browser) {
            m_browser->wbrIE()->setFocus();
            m_browser->wbrIE()->selectAll();
        }
        return;
    case Kind::StartPageCopy:
        if (m_browser) {
            m_browser->wbrIE()->setFocus();
            m_browser->wbrIE()->copy();
        }
        return;
    case Kind::StartPagePrint:
        if (!m_browser || m_browser->wbrIE()->document()->isEmpty())
            return m_services.boxes.critical(printUnavailableText(), QStringLiteral("Mein Vantrel"), this);
        printStartPage();
        return;
    }
}

void frmVNMain::toolSubGanzeZeileMarkieren(bool on, bool store)
{
    m_listStyles->ToolSubGanzeZeileMarkieren(activeArea(), m_areaWidget, on, store);
}

void frmVNMain::toolSubRasterlinien(bool on, bool store)
{
    m_listStyles->ToolSubRasterlinien(activeArea(), m_areaWidget, on, store);
}

void frmVNMain::toolSubSpaltenbreitenAnpassen()
{
    setCursor(Qt::BusyCursor);
    m_listStyles->ToolSubSpaltenbreitenAnpassen(activeArea(), m_areaWidget, m_aktiveListe);
    unsetCursor();
}

void frmVNMain::reshowStartPage()
{
    const QString page = m_startPage->environment().pagePath;
    if (m_browser && QFileInfo::exists(page))
        m_browser->showPage(page);
}

void frmVNMain::abbrechen()
{
    if (activeArea() == kConnectionList)
        m_connectionList.fEinlesenAbgebrochen = true;
}

void frmVNMain::verbindungenEinlesen()
{
    if (activeArea() == kConnectionList && m_verbindungen)
        m_verbindungen->VerbindungenEinlesen();
}

void frmVNMain::setStatusPanel(int panel, const QString& text)
{
    if (panel >= 1 && panel <= 5)
        m_panels[panel - 1]->setText(text);
}

void frmVNMain::setStatusPanelToolTip(int panel, const QString& tip)
{
    if (panel >= 1 && panel <= 5)
        m_panels[panel - 1]->setToolTip(tip);
}

QString frmVNMain::statusPanel(int panel) const
{
    return panel >= 1 && panel <= 5 ? m_panels[panel - 1]->text() : QString();
}

void frmVNMain::repaintStatusBar()
{
    m_statusBar->repaint();
}

void frmVNMain::setBusyCursor(bool busy)
{
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void frmVNMain::setListHeader(const QString& caption)
{
    m_header->setCaption(caption);
    m_headerLabel->setToolTip(
        QStringLiteral("Klicken Sie hierauf, um Ihre Verbindungen aus einem anderen Zeitraum einzusehen"));
}

QMenu* frmVNMain::periodMenu()
{
    return m_menus->menu(QStringLiteral("bdPopupVerbindungenZeitraeume"));
}

QMenu* frmVNMain::userMenu()
{
    return m_menus->menu(QStringLiteral("bdPopupVerbindungenBenutzer"));
}

std::optional<QByteArray> frmVNMain::databaseKeyOf(const QString& keyName, QString* reason)
{
    if (!m_values.isAdministrator()) {
        if (reason)
            *reason = QStringLiteral("Nur der Administrator kann die Verbindungen anderer Benutzer einsehen.");
        return std::nullopt;
    }
    QString error;
    auto key = session::KeyRequester::request(m_counterHandle, keyName, 5000, &error);
    if (!key && reason)
        *reason = error;
    return key;
}

bool frmVNMain::mainWindowInFront() const
{
    return QApplication::activeWindow() == this && !QApplication::activeModalWidget() && !QApplication::activePopupWidget();
}

void frmVNMain::showListContextMenu(bool rowsSelected)
{
    // The connection list: the object menu for selected rows, else the list menu.
    if (rowsSelected)
        ZeigeObjektKontextmenue();
    else
        ZeigeListenKontextmenue();
}

void frmVNMain::ZeigeListenKontextmenue()
{
    prepareListMenu(m_tools);
    if (QMenu* menu = m_menus->menu(QStringLiteral("bdMenuAnsicht")))
        menu->exec(QCursor::pos());
    restoreListMenu(m_tools);
}

void frmVNMain::ZeigeObjektKontextmenue()
{
    if (!prepareObjectMenu(m_tools, activeArea(), m_aktiveListe))
        return;
    if (QMenu* menu = m_menus->menu(QStringLiteral("bdPopupKontextmenue")))
        menu->exec(QCursor::pos());
}

bool frmVNMain::targetCommand(const QString& tool)
{
    return m_targetCommands->run(tool);
}

int frmVNMain::listCount(const QString& list) const
{
    auto* view = m_areaWidget ? m_areaWidget->findChild<QAbstractItemView*>(list) : nullptr;
    return view && view->model() ? view->model()->rowCount() : 0;
}

QString frmVNMain::selectedText(const QString& list) const
{
    auto* view = m_areaWidget ? m_areaWidget->findChild<QAbstractItemView*>(list) : nullptr;
    if (!view || !view->selectionModel())
        return {};
    const QModelIndexList rows = view->selectionModel()->selectedRows();
    return rows.isEmpty() ? QString() : rows.first().data().toString();
}

void frmVNMain::bringToFront(const QString& control)
{
    if (!m_areaWidget)
        return;
    // Exactly one list of the target window, one page of the budget window is seen.
    static const QList<QStringList> groups = {
        {QStringLiteral("Liste"), QStringLiteral("ListeISDN"), QStringLiteral("ListeManuell")},
        {QStringLiteral("picBudgetsAktuelle"), QStringLiteral("picBudgetsFruehere")}};
    for (const QStringList& group : groups) {
        if (!group.contains(control))
            continue;
        for (const QString& name : group)
            if (auto* w = m_areaWidget->findChild<QWidget*>(name))
                w->setVisible(name == control);
    }
    if (auto* w = m_areaWidget->findChild<QWidget*>(control))
        w->raise();
}

void frmVNMain::selectTargetTab(const QString& key)
{
    auto* tabs = m_areaWidget ? m_areaWidget->findChild<QTabBar*>(QStringLiteral("regVerbindungsziele")) : nullptr;
    if (!tabs)
        return;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabData(i).toString() == key && tabs->currentIndex() != i)
            tabs->setCurrentIndex(i);
}

void frmVNMain::setFolderHeader(const QString& caption)
{
    m_header->setCaption(caption);
    m_header->RecalcDownpointerPosition();
}

void frmVNMain::dialEntry(const QString& entry)
{
    // The counter notices the new connection itself; the dialler's result is not reported.
    rasBackend().dialEntry(entry);
}

void frmVNMain::showInformation(const QString& text)
{
    m_services.boxes.information(text, QStringLiteral("Mein Vantrel"), this);
}

void frmVNMain::showCritical(const QString& text)
{
    m_services.boxes.critical(text, QStringLiteral("Mein Vantrel"), this);
}

void frmVNMain::showShortcutDialog(bool manual)
{
    targets::ShortcutRequest request;
    request.manual = manual;
    request.name = selectedText(manual ? QStringLiteral("ListeManuell") : QStringLiteral("Liste"));
    if (request.name.isEmpty())
        return;
    request.user = m_values.sUrsprungsbenutzername;
    request.appPath = m_values.sAppPath;
    request.desktopFolder = shell::GetSpecialFolder(shell::CSIDL_DESKTOP);
    request.iOSKind = m_values.iOSKind;
    targets::frmVerknuepfung dialog(request, m_services.boxes, this);
    if (m_values.fTahoma)
        ui::useTahomaWhereAvailable(&dialog);
    dialog.exec();
}

targets::TargetPropsSession frmVNMain::targetPropsSession() const
{
    targets::TargetPropsSession s;
    s.sSectionPhonebook = m_values.sSectionPhonebook;
    s.sSectionOptions = m_values.sSectionOptions;
    s.sAppPath = m_values.sAppPath;
    s.sDatenordner = m_values.sDatenordner;
    s.sVerbindungsDB = m_values.sVerbindungsDB;
    s.databaseKey = m_values.databaseKey;
    s.sUrsprungsbenutzername = m_values.sUrsprungsbenutzername;
    s.providerDatabase = userdb::ProviderDatabase::defaultPath();
    s.bLand = m_values.bLand;
    s.iOSKind = m_values.iOSKind;
    s.fTahoma = m_values.fTahoma;
    return s;
}

void frmVNMain::openWebSite(const QString& address)
{
    (m_services.urls ? *m_services.urls : static_cast<UrlOpener&>(m_desktopUrls)).openUrl(QUrl(address));
}

void frmVNMain::printStartPage()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        m_browser->wbrIE()->print(&printer);
}

void frmVNMain::deferredClose(bool endProgram)
{
    // The list window that ended its read goes now.
    const auto lists = findChildren<connlist::frmVerbindungen*>(QString(), Qt::FindDirectChildrenOnly);
    for (connlist::frmVerbindungen* list : lists) {
        if (list == m_verbindungen)
            continue;
        list->hide();
        list->deleteLater();
    }
    m_connectionList.fJetztSchliessen = false;
    m_connectionList.fEinlesenAbgebrochen = false;
    if (!m_pendingPeriod.isEmpty() && !endProgram) {
        // The list shown meanwhile reads now, after the old read has returned.
        QTimer::singleShot(0, this, [this, period = std::exchange(m_pendingPeriod, QString())] {
            if (m_verbindungen && activeArea() == kConnectionList)
                m_verbindungen->WechsleVerbindungszeitraum(period);
        });
    }
    if (endProgram) {
        m_connectionList.fJetztVNBeenden = false;
        if (m_verbindungen) {
            m_verbindungen->hide();
            m_verbindungen->deleteLater();
        }
        unloadMainWindow();
    }
}

void frmVNMain::startPageRefresh()
{
    if (activeArea() == kStartPage)
        BuildVantrelHeuteFile();
}

void frmVNMain::BuildVantrelHeuteFile()
{
    const std::optional<StartPageFigures> figures = m_startPage->BuildVantrelHeuteFile();
    // A page that could not be built or written is told once; the old page stays.
    if (!figures && m_startPage->lastError() != m_lastPageError) {
        m_lastPageError = m_startPage->lastError();
        const QString text = QStringLiteral("Die Startseite konnte nicht aktualisiert werden:\n")
            + QDir::toNativeSeparators(m_startPage->environment().pagePath) + QStringLiteral("\n") + m_lastPageError;
        // After the work in hand (the start announces itself to the counter first).
        QTimer::singleShot(0, this, [this, text] { m_services.boxes.warning(text, QStringLiteral("Mein Vantrel"), this); });
    } else if (figures) {
        m_lastPageError.clear();
    }
    if (m_browser && figures) {
        StartPageLinks& links = m_browser->links();
        if (figures->targetCount > 0)
            links.EventParameter = figures->target;
        if (figures->state == TargetState::TariffData || figures->state == TargetState::TariffGone)
            links.EventTarif = figures->tariff;
    }
    // The browser shows the new page when it shows the start page (or nothing yet); a
    // page the user opened from it (what is new, a local page) stays.
    const bool onStartPage = m_browser
        && (m_browser->wbrIE()->source().isEmpty()
            || m_browser->locationName().startsWith(QStringLiteral("VNHeute"), Qt::CaseInsensitive));
    if (onStartPage && QFileInfo::exists(m_startPage->environment().pagePath))
        m_browser->showPage(m_startPage->environment().pagePath);
}

StartPageEnvironment& frmVNMain::startPageEnvironment()
{
    return m_startPage->environment();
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

bool frmVNMain::bandOpen(const QString& band)
{
    if (band == QLatin1String("SysCustomize")) {
        if (QMenu* menu = m_menus->menu(QStringLiteral("bdPopupAnpassen")))
            menu->popup(QCursor::pos());
        return false;   // the bar's own menu does not open
    }
    if (band == QLatin1String("bdMenuExtras") && m_values.iOSKind == 6)
        m_tools.setVisible(QStringLiteral("tlBenutzer"), false);
    return true;
}

void frmVNMain::showAnpassen()
{
    AnpassenHost host;
    // The tool bar's and the data bar's sizes follow their captions: bands and area anew.
    host.AnpassenSymbolleiste = [this](bool on) {
        AnpassenSymbolleiste(m_tools, on);
        placeBands();
        recalcClientLayout();
    };
    host.AnpassenOutlookBar = [this](bool on) {
        AnpassenOutlookBar(m_tools, on);
        placeBands();
        recalcClientLayout();
    };
    host.AddHideDataBarToolTips = [this](bool hide) { AddHideDataBarToolTips(m_tools, hide); };
    host.setAdressleisteAnzeigen = [this](bool on) {
        m_values.fAdressleisteAnzeigen = on;
        if (isBrowserArea(activeArea())) {
            m_addressBar->setVisible(on);
            placeBands();
            recalcClientLayout();
        }
    };
    // Qt's menus animate as the desktop says; the code is only stored.
    host.setMenuAnimation = [](int) {};
    frmAnpassen dialog(m_services.settings, m_values.sSectionCurrentSettings, std::move(host), m_values.fTahoma, this);
    dialog.exec();
}

QTextBrowser* frmVNMain::areaBrowser() const
{
    return m_areaWidget ? m_areaWidget->findChild<QTextBrowser*>(QStringLiteral("wbrIE")) : nullptr;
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

void frmVNMain::showWhatsNew()
{
    if (activeArea() != kStartPage)
        m_dispatcher->activateArea(kStartPage);
    if (m_browser)
        m_browser->navigate(QUrl(whatsNewPage()));
}

void frmVNMain::notYetAvailable(const QString& tool)
{
    Q_UNUSED(tool);
    m_services.boxes.information(notYetAvailableText(), QStringLiteral("Mein Vantrel"), this);
}

void frmVNMain::sendCounterCommand(const QString& command)
{
    SendVNMessage(command, QString());
}

bool frmVNMain::confirmDeletion(const QString& caption, const QString& text, bool warningIcon)
{
    connlist::frmLoeschbestaetigung dialog(m_tag, this, m_values.fTahoma);
    dialog.setWarning(caption.isEmpty() ? dialog.windowTitle() : caption, text);
    if (warningIcon)
        dialog.ShowWarningIcon(m_values.fSmallFonts);
    dialog.exec();
    if (m_tag != QLatin1String(connlist::frmLoeschbestaetigung::kConfirmed))
        return false;
    m_tag.clear();
    return true;
}

void frmVNMain::showDialerWarningOptions()
{
    frmDialerWarnungOpt::showModal(*this, m_services.settings, m_services.boxes, m_values, this);
}

bool frmVNMain::waveOutputAvailable() const
{
    return sys::QtSoundPlayer::outputDeviceAvailable();
}

void frmVNMain::playSound(const QString& path)
{
    sys::QtSoundPlayer::instance().play(path);
}

QString frmVNMain::chooseOpenFile(QWidget* owner, const QString& title, const QString& filters, const QString& start)
{
    return QFileDialog::getOpenFileName(owner, title, start, filters);
}

QString frmVNMain::chooseFolder(QWidget* owner, const QString& title, const QString& start)
{
    return QFileDialog::getExistingDirectory(owner, title, start, QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

void frmVNMain::setDataFolder(const QString& folder)
{
    m_values.sDatenordner = folder;
    m_values.sVerbindungsDB = folder + QStringLiteral("Vantrel530.mdb");
    if (m_verbindungen)
        m_verbindungen->ownDataFolderMoved();
}

void frmVNMain::openFile(const QString& path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

std::optional<QString> frmVNMain::probeCapi()
{
    return CapiProbe::run(m_services.launcher);
}

void frmVNMain::openHelp(const QString& topic)
{
    sys::Help::open(topic, m_services.boxes, this);
}

void frmVNMain::showHelp()
{
    sys::Help::open(areaHelpPage(activeArea()), m_services.boxes, this);
}

void frmVNMain::showAutoVerbinden()
{
    setBusyCursor(true);
    targets::frmAutoVerbinden dialog(*this, m_services.settings, m_services.boxes, m_values.sSectionOptions,
                                     m_values.iOSKind, this);
    if (m_values.fTahoma)
        ui::useTahomaWhereAvailable(&dialog);
    const bool loaded = dialog.Form_Load();
    setBusyCursor(false);   // every way through the load ends the hourglass
    if (loaded)
        dialog.exec();
}

void frmVNMain::setKommentarSuchenAktiv()
{
    // The comment search is the connection list's filter panel in search mode.
    if (m_verbindungen)
        m_verbindungen->filterToolClicked(true);
    else
        notYetAvailable(QStringLiteral("tlKommentarSuchen"));
}

void frmVNMain::budgetAnzeigeAktualisieren()
{
    if (m_budgets)
        m_budgets->BudgetAnzeigeAktualisieren();
}

bool frmVNMain::confirmBudgetRemoval(const QString& text)
{
    return confirmDeletion(QString(), QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')), true);
}

void frmVNMain::listeManuellAktualisieren()
{
    if (m_ziele && activeArea() == QLatin1String("Verbindungsziele"))
        m_ziele->ListeManuellAktualisieren();
}

ras::RasBackend& frmVNMain::rasBackend()
{
    if (m_services.ras)
        return *m_services.ras;
    if (!m_ownRas)
        m_ownRas = ras::createRasBackend();
    return *m_ownRas;
}

bool frmVNMain::confirmTargetRemoval(const QString& text)
{
    return confirmDeletion(QStringLiteral("Löschen bestätigen"), text, true);
}

void frmVNMain::openEntryEditor(const QString& entry)
{
    QString program;
    QStringList arguments;
    QProcess editor;
    if (rasBackend().entryEditor(entry, program, arguments) == 0) {
        editor.start(program, arguments);
        if (editor.waitForStarted(5000)) {
            // Modal like the system's dialog: the window waits until the editor has closed.
            QEventLoop wait;
            connect(&editor, &QProcess::finished, &wait, &QEventLoop::quit);
            connect(&editor, &QProcess::errorOccurred, &wait, &QEventLoop::quit);
            setEnabled(false);
            wait.exec();
            setEnabled(true);
            return;
        }
    }
    m_services.boxes.information(
        QStringLiteral("Die Verbindungseinstellungen des Systems können nicht geöffnet werden (%1 fehlt).")
            .arg(program.isEmpty() ? QStringLiteral("der Verbindungseditor") : program),
        QStringLiteral("Vantrel"), this);
}
void frmVNMain::tariffListRefresh()
{
    if (m_provider)
        m_provider->tariffChanged();
}

bool frmVNMain::confirmTariffRemoval(const QString& caption, const QString& text, const QString& button)
{
    QString tag;
    connlist::frmLoeschbestaetigung dialog(tag, this, m_values.fTahoma);
    dialog.setWarning(caption, QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    dialog.Command1->setText(button);
    dialog.ShowWarningIcon(m_values.fSmallFonts);
    dialog.exec();
    return tag == QLatin1String(connlist::frmLoeschbestaetigung::kConfirmed);
}

bool frmVNMain::confirmListRemoval(const QString& text)
{
    QString tag;
    connlist::frmLoeschbestaetigung dialog(tag, this, m_values.fTahoma);
    dialog.setWarning(QStringLiteral("Entfernen bestätigen"), text);
    dialog.ShowWarningIcon(m_values.fSmallFonts);
    dialog.exec();
    return tag == QLatin1String(connlist::frmLoeschbestaetigung::kConfirmed);
}

void frmVNMain::startTariffEditor(const QString& tariff)
{
    m_dispatcher->openProcessVN(ProgramStarts::ratesmithProperties(tariff, false, m_values.sUrsprungsbenutzername,
                                                                    m_appBox ? m_appBox->handle() : QString()));
}

void frmVNMain::showToolTip(const QString& tool, const QString& title, const QString& text)
{
    QToolButton* button = m_toolBar->button(tool);
    if (!button)
        return;
    showToolTipAt(button->mapToGlobal(QPoint(40, 13)), title, text);
}

void frmVNMain::FillTarifTree(QTreeWidget* tree, bool nurAuslandstarife)
{
    tariffTrees().FillTarifTree(tree, nurAuslandstarife);
}

void frmVNMain::FillCarrierTree(QTreeWidget* tree, const QString& carrier)
{
    tariffTrees().FillCarrierTree(tree, carrier);
}

void frmVNMain::SelectInTarifTree(QTreeWidget* tree, const QString& key)
{
    tariffTrees().SelectInTarifTree(tree, key);
}

tariffs::TariffTrees& frmVNMain::tariffTrees()
{
    if (!m_tariffTrees)
        m_tariffTrees = std::make_unique<tariffs::TariffTrees>(*this, m_services.settings, m_values);
    return *m_tariffTrees;
}

QColor frmVNMain::areaHeaderColour() const
{
    return m_header->palette().color(QPalette::Window);
}

void frmVNMain::openTariffWebAddress(const QUrl& url)
{
    (m_services.urls ? *m_services.urls : static_cast<UrlOpener&>(m_desktopUrls)).openUrl(url);
}

void frmVNMain::showToolTipAt(const QPoint& at, const QString& title, const QString& text)
{
    m_cTT->SetTrackPosition(m_statusBar, at.x(), at.y());
    m_cTT->setTitle(title);
    m_cTT->SetTipText(m_statusBar, QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    m_cTT->SetTracking(m_statusBar, true);
    QApplication::beep();
    startTooltipWatch();
}

bool frmVNMain::askTariffOkCancel(const QString& text)
{
    return m_services.boxes.questionOkCancel(QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')),
                                             QStringLiteral("Mein Vantrel"), sys::MessageBoxService::Icon::Warning, this)
        == sys::MessageBoxService::Answer::Ok;
}

void frmVNMain::showTariffError(const QString& text)
{
    m_services.boxes.critical(QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')), QStringLiteral("Mein Vantrel"), this);
}

void frmVNMain::pressBudgetButton(const QString& button)
{
    if (auto* b = m_areaWidget ? m_areaWidget->findChild<QAbstractButton*>(button) : nullptr)
        b->click();
    else
        notYetAvailable(button);
}

void frmVNMain::showTariffDialog(const QString& target, const QString& label, const QString& caption)
{
    if (target.isEmpty())
        return;
    // From the start page a "Don't record" entry opens with recording chosen.
    const bool fromStartPage = activeArea() == QLatin1String("Vantrel-Startseite");
    targets::frmVerbindungszielRAS dialog(*this, m_services.settings, m_services.boxes, targetPropsSession(), target,
                                          fromStartPage, this);
    dialog.setHelpText(label);
    dialog.setWindowTitle(caption);
    setBusyCursor(false);   // the opener's hourglass ends with the dialog's load
    dialog.exec();
}

void frmVNMain::newPhonebookEntry()
{
    // The system's editor of network connections makes a new entry; we wait for it.
    openEntryEditor(QString());
}

bool frmVNMain::raiseTariffEditor(const QString&)
{
    // Foreign windows cannot be found by their caption here; the tariff editor
    // itself keeps to one window per tariff.
    return false;
}

void frmVNMain::startProgram(const ProgramStarts::Start& start)
{
    m_dispatcher->openProcessVN(start);
}

std::optional<QStringList> frmVNMain::phonebookEntries()
{
    if (m_services.phonebook)
        return m_services.phonebook();
    const auto backend = ras::createRasBackend();
    QStringList names;
    if (backend->phonebookEntries(names) != 0)
        return std::nullopt;
    return names;
}

void frmVNMain::setToolEnabled(const QString& tool, bool enabled)
{
    m_tools.setEnabled(tool, enabled);
}

bool frmVNMain::toolEnabled(const QString& tool) const
{
    return m_tools.isEnabled(tool);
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

LayoutInput frmVNMain::layoutInput() const
{
    LayoutInput in;
    in.area = activeArea();
    in.filterAktiv = m_provider && m_provider->fFilterAktiv();
    in.infoleisteEingeblendet = m_provider && m_provider->fInfoleisteEingeblendet();
    in.browserLoaded = m_provider && m_provider->fBrowserLoaded();
    in.datenleisteAusgeblendet = m_datenleisteAusgeblendet;
    in.adressleisteAnzeigen = m_values.fAdressleisteAnzeigen;
    in.smallFonts = m_values.fSmallFonts;
    in.menubarHeight = pixelsToTwips(m_menuBar->height());
    in.toolbarHeight = pixelsToTwips(m_toolBar->height());
    in.adressbarHeight = m_addressBar->isVisibleTo(this) ? pixelsToTwips(m_addressBar->height()) : 0;
    in.outlookWidth = pixelsToTwips(m_dataBar->width());
    in.outlookHeight = pixelsToTwips(m_dataBar->height());
    in.statusBarHeight = pixelsToTwips(m_statusBar->height());
    if (m_areaWidget)
        if (const auto* grafik = m_areaWidget->findChild<QWidget*>(QStringLiteral("Grafik")))
            in.grafikTop = pixelsToTwips(grafik->y());
    in.scaleWidth = pixelsToTwips(width());
    in.scaleHeight = pixelsToTwips(height());
    return in;
}

void frmVNMain::placeBands()
{
    const int w = width();
    const int menuH = m_menuBar->sizeHint().height();
    m_menuBar->setGeometry(0, 0, w, menuH);
    const int toolH = m_toolBar->sizeHint().height();
    m_toolBar->setGeometry(0, menuH, w, toolH);
    int top = menuH + toolH;
    // The window itself may not be shown yet: what counts is the band's own state.
    if (m_addressBar->isVisibleTo(this)) {
        const int addrH = m_addressBar->sizeHint().height();
        m_addressBar->setGeometry(0, top, w, addrH);
        top += addrH;
    }
    const int statusH = twipsToPixels(kStatusBarTwips);
    m_statusBar->setGeometry(0, height() - statusH, w, statusH);
    // The bar reports the width it needs: captions in this desktop's font may be
    // wider than the stored width allows.
    const int dataBarWidth = std::max(twipsToPixels(m_dataBarWidthTwips), m_dataBar->requiredWidth());
    m_dataBar->setGeometry(0, top, dataBarWidth, std::max(0, height() - statusH - top));
    // The edge fills the gap between the bar and the area.
    m_dataBarEdge->setGeometry(dataBarWidth, top, twipsToPixels(84), std::max(0, height() - statusH - top));
    m_dataBarEdge->setVisible(m_dataBar->isVisibleTo(this));
    m_dataBarEdge->raise();
}

void frmVNMain::dataBarDragged(int rightEdge)
{
    // Not narrower than the captions need, not wider than half the window.
    const int width = std::max(m_dataBar->requiredWidth(), std::min(rightEdge, this->width() / 2));
    m_dataBarWidthTwips = pixelsToTwips(width);
    placeBands();
    recalcClientLayout();
}

void frmVNMain::recalcClientLayout()
{
    m_layoutGuard.run([this] { applyLayout(computeClientLayout(layoutInput())); });
}

void frmVNMain::applyLayout(const LayoutResult& r)
{
    // The header strip: left edge beside the data bar, fixed height.
    const int headerLeft = m_datenleisteAusgeblendet ? 0 : m_dataBar->width() + twipsToPixels(84);
    m_header->setGeometry(headerLeft, twipsToPixels(r.headerTop), std::max(0, width() - headerLeft),
                          twipsToPixels(kHeaderHeight));
    if (!m_areaWidget || r.container.isEmpty())
        return;
    QRect rect = m_areaWidget->geometry();
    for (const LayoutAssignment& a : r.assignments) {
        QWidget* target = nullptr;
        if (a.control == r.container) {
            const int px = twipsToPixels(a.value);
            if (a.property == QLatin1String("Top")) rect.moveTop(px);
            else if (a.property == QLatin1String("Left")) rect.moveLeft(px);
            else if (a.property == QLatin1String("Height")) rect.setHeight(std::max(0, px));
            else if (a.property == QLatin1String("Width")) rect.setWidth(std::max(0, px));
            continue;
        }
        if (a.control == QLatin1String("tlAdressleiste"))
            continue;   // the address box stretches with its bar
        // Inner controls that the area has; a missing control is left out.
        const QStringList path = a.control.split(QLatin1Char('.'));
        QWidget* scope = m_areaWidget;
        for (const QString& part : path) {
            target = scope ? scope->findChild<QWidget*>(part) : nullptr;
            scope = target;
        }
        if (!target || a.value < 0)
            continue;
        const int px = twipsToPixels(a.value);
        if (a.property == QLatin1String("Height")) target->resize(target->width(), px);
        else if (a.property == QLatin1String("Width")) target->resize(px, target->height());
        else if (a.property == QLatin1String("Left")) target->move(px, target->y());
        else if (a.property == QLatin1String("Top")) target->move(target->x(), px);
    }
    m_areaWidget->setGeometry(rect);
    m_header->raise();
}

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

void frmVNMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QTimer::singleShot(0, this, &frmVNMain::fitFrameOnScreen);
}

void frmVNMain::fitFrameOnScreen()
{
    // The stored rectangle is the frame, but the window was opened with it as its
    // client size: once the window manager has put its frame round the window
    // (some time after the map, announced by a move), the client shrinks by that
    // frame. Without a frame nothing changes; after the first fit the user's own
    // moves and sizes are left alone.
    if (m_framePlaced || !isVisible() || isMaximized() || isMinimized() || !m_wantedFrame.isValid())
        return;
    const QSize extra = frameGeometry().size() - size();
    if (extra.width() <= 0 && extra.height() <= 0)
        return;
    m_framePlaced = true;
    const QScreen* screen = this->screen();
    const QRect frame(pos(), m_wantedFrame.size());
    const QRect placed = placeFrameOnScreen(frame, screen ? screen->availableGeometry() : QRect(), minimumSize() + extra);
    if (placed.topLeft() != pos())
        move(placed.topLeft());
    if (placed.size() - extra != size())
        resize(placed.size() - extra);
}

void frmVNMain::unloadMainWindow()
{
    m_programClose = true;
    close();
}

void frmVNMain::connectionListReadingEnded()
{
    m_connectionList.fWirdEingelesen = false;
    if (m_connectionList.fJetztVNBeenden)
        unloadMainWindow();
}

void frmVNMain::requestUserClose()
{
    close();
}

void frmVNMain::closeEvent(QCloseEvent* event)
{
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
        m_programClose = false;
        event->ignore();
        return;
    }
    // The window's unloading leaves its area (DeactivateArea alone). A close by the
    // program (BEENDEN) is not deferred: a running read stops at its next pause.
    m_closing = true;
    m_areaSwitch->DeactivateArea();
    m_clock->stop();
    m_tooltipWatch->stop();
    const QRect g(pos(), frameGeometry().size());   // the frame, as it was placed
    storeWindowPlacement(m_services.settings, m_values.sSectionCurrentSettings, isMinimized(), isMaximized(),
                         QRect(pixelsToTwips(g.x()), pixelsToTwips(g.y()), pixelsToTwips(g.width()),
                               pixelsToTwips(g.height())));
    m_services.settings.save(m_values.sSectionCurrentSettings, QStringLiteral("DataBarWidth"),
                             QString::number(m_dataBarWidthTwips));
    m_services.settings.sync();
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

bool frmVNMain::eventFilter(QObject* watched, QEvent* event)
{
    if (areaListEvent(watched, event))
        return true;
    if (watched == m_address && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, m_address, [this] { m_address->selectAll(); });
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && !key->isAutoRepeat())
            m_escDown = event->type() == QEvent::KeyPress;
        // The keyboard's back and forward keys, like the mouse buttons.
        auto* w = qobject_cast<QWidget*>(watched);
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

} // namespace vantrel::app

namespace vantrel::app {

sys::MessageBoxService& frmVNMain::messages() { return m_services.boxes; }

settings::SettingsStore& frmVNMain::settings() { return m_services.settings; }

bool frmVNMain::buildConnectionDatabase(const QString& path, const QByteArray&)
{
    // The counter builds it inside the send, with the key it holds for that folder.
    SendVNMessage(QStringLiteral("BUILD_NEW_DATABASE"), path);
    return QFileInfo::exists(path);
}

QString frmVNMain::setPassword(const QString& keyName, const QString& password)
{
    QString error;
    if (!session::PasswordRequester::request(m_counterHandle, keyName, password, 30000, &error))
        return error;
    return QString();
}

// The key stays; the counter needs no password (the old connect text is gone).
void frmVNMain::ownPasswordChanged() { SendVNMessage(QStringLiteral("KENNWORT_GEÄNDERT")); }

void frmVNMain::userAdded()
{
    m_tools.setVisible(QStringLiteral("tlAbmelden"), true);
    SendVNMessage(QStringLiteral("BENUTZER_HINZUGEFÜGT"));
}

void frmVNMain::allUsersRemoved()
{
    m_tools.setVisible(QStringLiteral("tlAbmelden"), false);
    SendVNMessage(QStringLiteral("BENUTZER_ALLE_GELÖSCHT"));
}

void frmVNMain::usersChanged()
{
    if (activeArea() == QLatin1String("Verbindungsprotokoll") && m_verbindungen)
        m_verbindungen->BuildZeitraumPopupMenu();
}

void frmVNMain::userRemoved(const QString& keyName)
{
    const QString area = activeArea();
    if (area == QLatin1String("Verbindungsprotokoll") && m_verbindungen) {
        m_verbindungen->BuildZeitraumPopupMenu();
        if (m_verbindungen->AnsichtBenutzer() == keyName)
            m_verbindungen->ChangeUserView(QString());
        return;
    }
    if (area != QLatin1String("Monatsgrafik") && area != QLatin1String("Tagesübersicht")
        && area != QLatin1String("Zielaufschlüsselung"))
        return;
    auto* view = qobject_cast<statistics::StatisticsView*>(m_areaWidget);
    if (!view && m_areaWidget)
        view = m_areaWidget->findChild<statistics::StatisticsView*>();
    if (!view || !view->cmbBenutzer())
        return;
    QComboBox* box = view->cmbBenutzer();
    const QString shown = view->AngezeigterBenutzer();
    box->clear();
    view->FillUserComboBox();
    if (shown == keyName || shown.isEmpty())
        box->setCurrentIndex(0);
    else
        box->setCurrentIndex(std::max(0, box->findText(shown)));
}

void frmVNMain::administratorFolderChanged(const QString& folder)
{
    m_values.sDatenordner = folder;
    m_values.sVerbindungsDB = folder + QStringLiteral("Vantrel530.mdb");
}

QString frmVNMain::administratorFolder()
{
    return m_services.settings.get(QStringLiteral("Global"), QStringLiteral("DatabaseFolder"), m_values.sDatenordner);
}

QString frmVNMain::ownKeyName()
{
    return m_values.isAdministrator() ? QString::fromLatin1(userdb::kAdministrator) : m_values.sUrsprungsbenutzername;
}

QString frmVNMain::backupFolder() { return userdb::UserDatabase::dataFolder(); }

} // namespace vantrel::app
