// frmVNMain: its bars, their placement and the layout pass of the area.
#include "frmVNMain.h"

#include "AreaHeader.h"
#include "BarSwitches.h"
#include "BarWidgets.h"
#include "CloseFlow.h"
#include "CommandReceiver.h"
#include "StatusClock.h"
#include "frmAnpassen.h"
#include "../areas/ContextMenus.h"
#include "../areas/TargetCommands.h"
#include "../startpage/frmBrowser.h"

#include "settings/SettingsStore.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>

namespace vantrel::app {

namespace {

constexpr int kStatusBarTwips = 300;
constexpr QSize kFirstWindowSize(900, 700);

} // namespace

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
        if (m_forms.browser)
            m_forms.browser->navigate(QUrl::fromUserInput(m_address->text()));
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

LayoutInput frmVNMain::layoutInput() const
{
    LayoutInput in;
    in.area = activeArea();
    in.filterAktiv = m_forms.provider && m_forms.provider->fFilterAktiv();
    in.infoleisteEingeblendet = m_forms.provider && m_forms.provider->fInfoleisteEingeblendet();
    in.browserLoaded = m_forms.provider && m_forms.provider->fBrowserLoaded();
    in.datenleisteAusgeblendet = m_datenleisteAusgeblendet;
    in.adressleisteAnzeigen = m_values.fAdressleisteAnzeigen;
    in.smallFonts = m_values.fSmallFonts;
    in.menubarHeight = pixelsToTwips(m_menuBar->height());
    in.toolbarHeight = pixelsToTwips(m_toolBar->height());
    in.adressbarHeight = m_addressBar->isVisibleTo(this) ? pixelsToTwips(m_addressBar->height()) : 0;
    in.outlookWidth = pixelsToTwips(m_dataBar->width());
    in.outlookHeight = pixelsToTwips(m_dataBar->height());
    in.statusBarHeight = pixelsToTwips(m_statusBar->height());
    if (m_forms.current)
        if (const auto* grafik = m_forms.current->findChild<QWidget*>(QStringLiteral("Grafik")))
            in.grafikTop = pixelsToTwips(grafik->y());
    in.scaleWidth = pixelsToTwips(width());
    in.scaleHeight = pixelsToTwips(height());
    return in;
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
    if (!m_forms.current || r.container.isEmpty())
        return;
    QRect rect = m_forms.current->geometry();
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
        QWidget* scope = m_forms.current;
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
    m_forms.current->setGeometry(rect);
    m_header->raise();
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

} // namespace vantrel::app
