/*
 * Shows one tariff in the main window as a cost chart, a unit length chart or a list of periods.
 * NewSelection turns a tariff key into carrier, zone, caption and day type and refreshes the
 * current tab. Charts go through GrafikZeichnen and the list through TarifzeitenlisteFuellen, and
 * both first reload m_s.periods with readPeriods. Menus, tabs, the duration box and the timer
 * change the shared state in m_s or the widgets and then redraw. Form_Load must follow the
 * constructor to bring in the tariff, favourites and placement; Form_Unload stores placement and
 * tariff on closing.
 */
#include "frmRatescope.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QSizeGrip>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>

#include "ChartDrawing.h"
#include "ChartPictures.h"
#include "ChartServices.h"
#include "ChartView.h"
#include "Favorites.h"
#include "TariffKey.h"
#include "TariffTreeData.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "frmFavoriten.h"
#include "frmInfo.h"
#include "frmTariftree.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/Help.h"
#include "sys/MessageBoxService.h"
#include "ui/TahomaFont.h"

namespace vantrel::ratescope {

namespace {

constexpr int kTwipsPerPixel = 15;
int px(double twips) { return int(twips / kTwipsPerPixel + 0.5); }

QString section(const ChartState& s) { return s.sSectionCurrentSettings; }

Picture pictureOf(KeyPicture k)
{
    // Without a default label the compiler can warn about a new enumerator. Unchanged ends up at
    // the provider picture, so NewSelection tests for it before calling.
    switch (k) {
    case KeyPicture::Germany: return Picture::Germany;
    case KeyPicture::World: return Picture::World;
    case KeyPicture::Mobile: return Picture::Mobile;
    case KeyPicture::Service: return Picture::Service;
    case KeyPicture::Austria: return Picture::Austria;
    case KeyPicture::Switzerland: return Picture::Switzerland;
    case KeyPicture::Provider:
    case KeyPicture::Unchanged: break;
    }
    return Picture::Provider;
}

// A menu text shows "&" only when doubled.
QString menuText(const QString& text)
{
    QString t = text;
    return t.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

// Only builds the window and starts the timer; no tariff is chosen before Form_Load runs.
frmRatescope::frmRatescope(ChartState state, Deps deps, QWidget* parent)
    : QMainWindow(parent), m_s(std::move(state)), m_d(deps)
{
    setObjectName(QStringLiteral("frmRatescope"));
    setWindowTitle(QStringLiteral("Tarifgrafik"));
    // Closing hides the window and leaves the object to its owner.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Reads the members, because the state parameter has already been moved from.
    m_dayTypes = std::make_unique<DayTypeSource>(m_d.clock, m_s.connectionDatabase, m_s.databaseKey);
    buildMenus();
    buildControls();
    // The whole window is at least 450 x 400 pixels; the frame takes about 16 x 38.
    setMinimumSize(434, 362);
    // The 539 x 402 pixels are meant for the area below the menu, so the height of the menu bar is
    // added.
    resize(px(8085), px(6030) + menuBar()->sizeHint().height());

    // A tick every two seconds is enough for the chart to follow a new minute closely;
    // Timer1_Timer ignores the ticks in between.
    m_timer1 = new QTimer(this);
    m_timer1->setInterval(2000);
    connect(m_timer1, &QTimer::timeout, this, &frmRatescope::Timer1_Timer);
    m_timer1->start();

    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, &QWidget::close);
    auto* ctrlD = new QShortcut(QKeySequence(QStringLiteral("Ctrl+D")), this);
    connect(ctrlD, &QShortcut::activated, this, &frmRatescope::mnuFavoritenHinzufuegen_Click);
}

frmRatescope::~frmRatescope()
{
    // The tree was built with a reference to this window, so it goes before the window's own
    // members do. It is null if the tree was never opened.
    delete m_tree;
}

QAction* frmRatescope::action(const QString& name) const
{
    // Searches the menus below the bar as well. An unknown name gives null, and the callers use
    // the result unchecked, so a name changed in buildMenus must be changed in them too.
    return menuBar()->findChild<QAction*>(name);
}

void frmRatescope::buildMenus()
{
    QMenuBar* bar = menuBar();
    // Returns the action so that a caller can chain a shortcut or disable it. Some names contain
    // umlauts and are therefore decoded as UTF-8.
    const auto add = [this](QMenu* menu, const char* name, const QString& text, auto slot) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QString::fromUtf8(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    const auto sep = [](QMenu* menu, const char* name) { menu->addSeparator()->setObjectName(QString::fromUtf8(name)); };

    m_mnuP = bar->addMenu(QStringLiteral("&Tarif"));
    m_mnuP->setObjectName(QStringLiteral("mnuP"));
    add(m_mnuP, "mnuNeuesFenster", QStringLiteral("&Neues Fenster"), &frmRatescope::mnuNeuesFenster_Click)
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    add(m_mnuP, "mnuTarifAuswählen", QStringLiteral("&Tarif auswählen..."), &frmRatescope::lblTarifzone_MouseDown)
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+T")));
    sep(m_mnuP, "mnuDash1");
    add(m_mnuP, "mnuEigenschaften", QStringLiteral("E&igenschaften"), &frmRatescope::mnuEigenschaften_Click);
    sep(m_mnuP, "mnuDash5");
    add(m_mnuP, "mnuBeenden", QStringLiteral("&Schließen"), &QWidget::close);

    QMenu* edit = bar->addMenu(QStringLiteral("&Bearbeiten"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    add(edit, "mnuKopieren", QStringLiteral("&Kopieren"), &frmRatescope::mnuKopieren_Click)
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));

    m_mnuTag = bar->addMenu(QStringLiteral("&Ansicht"));
    m_mnuTag->setObjectName(QStringLiteral("mnuTag"));
    m_dayGroup = new QActionGroup(this);
    const char* dayNames[] = {"mnuWerktag", "mnuWochenende", "mnuFeiertag"};
    const QString dayTexts[] = {QStringLiteral("&Werktag"), QStringLiteral("W&ochenende"), QStringLiteral("&Feiertag")};
    // The day type is the menu position plus one: 1 Werktag, 2 Wochenende, 3 Feiertag. markDayType
    // relies on the same order.
    for (int d = 0; d < 3; ++d) {
        QAction* a = m_mnuTag->addAction(dayTexts[d]);
        a->setObjectName(QString::fromUtf8(dayNames[d]));
        a->setCheckable(true);
        m_dayGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, d] { chooseDayType(d + 1); });
    }
    sep(m_mnuTag, "mnuDash4");
    m_viewGroup = new QActionGroup(this);
    const char* viewNames[] = {"mnuVerbindungskosten", "mnuEinheitslänge", "mnuTarifzeitenliste"};
    const QString viewTexts[] = {QStringLiteral("&Verbindungsgebühren"), QStringLiteral("Einheiten&längen"),
                                 QStringLiteral("&Tarifzeitenliste")};
    // These positions are also the tab indexes, so the menu, the tab bar and the keys in tabKey()
    // must keep the same order.
    for (int v = 0; v < 3; ++v) {
        QAction* a = m_mnuTag->addAction(viewTexts[v]);
        a->setObjectName(QString::fromUtf8(viewNames[v]));
        a->setCheckable(true);
        m_viewGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, v] { selectTab(v); });
    }

    m_mnuTarifvariante = bar->addMenu(QStringLiteral("Tarif&variante"));
    m_mnuTarifvariante->setObjectName(QStringLiteral("mnuTarifvariante"));
    // Stays hidden until Form_Load finds Land 1.
    m_mnuTarifvariante->menuAction()->setVisible(false);
    m_variantGroup = new QActionGroup(this);
    const char* variantNames[] = {"mnuMinimumtarif", "mnuStandardtarif", "mnuGeschäftstarif1", "mnuGeschäftstarif2",
                                  "mnuGeschäftstarif3"};
    const QString variantTexts[] = {QStringLiteral("&Minimumtarif"), QStringLiteral("&Standardtarif"),
                                    QStringLiteral("Geschäftstarif &1"), QStringLiteral("Geschäftstarif &2"),
                                    QStringLiteral("Geschäftstarif &3")};
    for (int v = 0; v < 5; ++v) {
        QAction* a = m_mnuTarifvariante->addAction(variantTexts[v]);
        a->setObjectName(QString::fromUtf8(variantNames[v]));
        a->setCheckable(true);
        m_variantGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, v] { chooseVariant(v + 1); });
    }

    m_mnuFavoriten = bar->addMenu(QStringLiteral("&Favoriten"));
    m_mnuFavoriten->setObjectName(QStringLiteral("mnuFavoriten"));
    add(m_mnuFavoriten, "mnuFavoritenHinzufügen", QStringLiteral("&Zu Favoriten hinzufügen"),
        &frmRatescope::mnuFavoritenHinzufuegen_Click);
    add(m_mnuFavoriten, "mnuFavoritenVerwalten", QStringLiteral("&Favoriten verwalten..."),
        &frmRatescope::mnuFavoritenVerwalten_Click)
        ->setEnabled(false);
    sep(m_mnuFavoriten, "mnuFavoritenDash");
    // Placeholder while no favourites are stored. FavoritenEinlesen hides it and appends the
    // entries behind it.
    QAction* none = m_mnuFavoriten->addAction(QStringLiteral("(keine)"));
    none->setObjectName(QStringLiteral("mnuFavoritenKeine"));
    none->setEnabled(false);

    QMenu* help = bar->addMenu(QStringLiteral("&?"));
    help->setObjectName(QStringLiteral("mnuHilfe"));
    // The chart's help page in the browser, as F1 opens it.
    QAction* topics = help->addAction(QStringLiteral("&Hilfethemen"));
    topics->setObjectName(QStringLiteral("mnuHilfethemen"));
    connect(topics, &QAction::triggered, this,
            [this] { sys::Help::open(QStringLiteral("ratescope.htm"), sys::QtMessageBoxService::instance(), this); });
    QAction* dash = help->addSeparator();
    dash->setObjectName(QStringLiteral("mnuDash"));
    add(help, "mnuInfo", QStringLiteral("Inf&o"), &frmRatescope::mnuInfo_Click);
}

void frmRatescope::buildControls()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);

    m_picture1 = new QFrame(client);
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    m_picture1->setAutoFillBackground(true);
    // The same palette, white on the dark colour, is used for Shape1 and the number label, so the
    // title and the area to its right look like one band.
    QPalette band = m_picture1->palette();
    band.setColor(QPalette::Window, band.color(QPalette::Dark));
    band.setColor(QPalette::WindowText, Qt::white);
    m_picture1->setPalette(band);
    m_picture1->setGeometry(px(84), px(96), px(4540), px(480));
    m_picture1->setCursor(Qt::PointingHandCursor);
    // A QFrame has no click signal; hovering and pressing are handled in eventFilter.
    m_picture1->installEventFilter(this);
    m_lblTarifzone = new QLabel(m_picture1);
    m_lblTarifzone->setObjectName(QStringLiteral("lblTarifzone"));
    QFont title(QStringLiteral("Arial"));
    title.setPointSize(12);
    m_lblTarifzone->setFont(title);
    m_lblTarifzone->setGeometry(px(108), px(96), px(4368), px(324));
    // The label covers the frame, so mouse events have to fall through it to reach the frame's
    // filter. The arrow label needs the same.
    m_lblTarifzone->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_lblArrow = new QLabel(QStringLiteral("▼"), m_picture1);
    m_lblArrow->setObjectName(QStringLiteral("lblArrow"));
    m_lblArrow->setGeometry(px(4224), px(192) - 4, px(312), px(288));
    m_lblArrow->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The direct children of the client area created from here on get their geometry in
    // Form_Resize.
    m_shape1 = new QFrame(client);
    m_shape1->setObjectName(QStringLiteral("Shape1"));
    m_shape1->setFrameShape(QFrame::Box);
    m_shape1->setAutoFillBackground(true);
    m_shape1->setPalette(band);
    m_lblNetzkennzahl = new QLabel(client);
    m_lblNetzkennzahl->setObjectName(QStringLiteral("lblNetzkennzahl"));
    m_lblNetzkennzahl->setToolTip(QStringLiteral("Vorwahl für Call-by-Call (Netzkennzahl der Telefongesellschaft)"));
    m_lblNetzkennzahl->setPalette(band);
    m_imgFlagge = new QLabel(client);
    m_imgFlagge->setObjectName(QStringLiteral("imgFlagge"));
    m_imgFlagge->setAlignment(Qt::AlignCenter);

    m_tabs = new QTabBar(client);
    m_tabs->setObjectName(QStringLiteral("TabStrip1"));
    m_tabs->addTab(QStringLiteral("Verbindungsgebühren"));
    m_tabs->addTab(QStringLiteral("Einheitenlängen"));
    m_tabs->addTab(QStringLiteral("Tarifzeitenliste"));
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    // Connected after the tabs are in: adding the first tab changes the current index, and
    // TabStrip1_Click uses labels and views that are created further down.
    connect(m_tabs, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });
    m_tabPage = new QFrame(client);
    m_tabPage->setObjectName(QStringLiteral("TabPage"));
    m_tabPage->setFrameShape(QFrame::StyledPanel);

    m_picKosten = new QWidget(client);
    m_picKosten->setObjectName(QStringLiteral("picKosten"));
    m_label2 = new QLabel(QStringLiteral("Eine"), m_picKosten);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label2->setGeometry(px(180), px(180), px(6615), px(240));
    m_cmbDauer = new QComboBox(m_picKosten);
    m_cmbDauer->setObjectName(QStringLiteral("cmbDauer"));
    m_cmbDauer->setEditable(true);
    // Read between "Eine" and "-minütige Verbindung kostet heute:".
    m_cmbDauer->setAccessibleName(QStringLiteral("Minuten der Verbindung"));
    m_cmbDauer->lineEdit()->setAccessibleName(QStringLiteral("Minuten der Verbindung"));
    // Typed minutes are used without becoming entries of the list.
    m_cmbDauer->setInsertPolicy(QComboBox::NoInsert);
    m_cmbDauer->addItems({"1", "3", "5", "10", "15", "30", "60", "90"});
    m_cmbDauer->setGeometry(px(630), px(135) - 2, px(708) + 8, px(315) + 4);
    // Connected after the items are in, since filling the box changes its text while m_grafik does
    // not exist yet.
    connect(m_cmbDauer, &QComboBox::editTextChanged, this, [this] { cmbDauer_Change(); });
    connect(m_cmbDauer, &QComboBox::activated, this, [this] { cmbDauer_Click(); });
    m_label3 = new QLabel(QStringLiteral("-minütige Verbindung kostet heute:"), m_picKosten);
    m_label3->setObjectName(QStringLiteral("Label3"));
    m_label3->setGeometry(px(1365) + 8, px(180), px(3015) + 60, px(240));
    auto* line1 = new QFrame(m_picKosten);
    line1->setFrameShape(QFrame::HLine);
    line1->setFrameShadow(QFrame::Sunken);
    line1->setObjectName(QStringLiteral("Line1"));
    line1->setGeometry(0, px(570), 4000, 2);

    m_picture2 = new QWidget(client);
    m_picture2->setObjectName(QStringLiteral("Picture2"));
    m_grafik = new ChartView(client);
    // A left press on the chart swaps the two chart views, tab 0 to 1 and tab 1 to 0. It does
    // nothing while the tree is open; m_tree is null until its first use.
    connect(m_grafik, &ChartView::leftPressed, this, [this] {
        if (m_tabs->count() == 2 || (m_tree && m_tree->isVisible()))
            return;
        selectTab(m_tabs->currentIndex() == 1 ? 0 : 1);
    });
    connect(m_grafik, &ChartView::rightReleased, this, [this](const QPoint& at) { m_mnuP->popup(at); });

    m_picListe = new QWidget(client);
    m_picListe->setObjectName(QStringLiteral("picListe"));
    m_picListe->hide();
    m_liste = new QTreeWidget(m_picListe);
    m_liste->setObjectName(QStringLiteral("Liste"));
    m_liste->setAccessibleName(QStringLiteral("Tarifzeitenliste"));
    m_liste->setRootIsDecorated(false);
    m_liste->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_liste->setHeaderLabels({"Uhrzeit", "Tarifzeit", "Einheit", "3 min", "5 min", "10 min", "30 min", "60 min"});
    m_liste->header()->setSectionsClickable(false);
    m_liste->header()->setSectionsMovable(true);

    m_grip = new QSizeGrip(client);
    m_grip->setObjectName(QStringLiteral("SizeGrip"));
    // Brings m_titleFrame and the frame style into step from the start.
    setTitleFrame(TitleFrame::None);
}

void frmRatescope::Form_Load()
{
    // Keeps cmbDauer_Change from saving or drawing when a duration of 1 to 300 is put into the box
    // here. Cleared at the very end.
    m_loading = true;
    m_cmbDauer->setEditText(m_s.durationSetting);
    if (m_s.Land == 1) {
        m_mnuTarifvariante->menuAction()->setVisible(true);
        const QList<QAction*> items = m_variantGroup->actions();
        if (m_s.bTarifmodel >= 1 && m_s.bTarifmodel <= 4)
            items.at(m_s.bTarifmodel - 1)->setChecked(true);
    } else if (m_s.Land == 2) {
        action(QStringLiteral("mnuBeenden"))->setText(QStringLiteral("&Schliessen"));
    }
    // A key already in the state wins over the one saved at the last close; the default for the
    // land comes last.
    if (m_s.PathSelected.isEmpty())
        m_s.PathSelected = m_d.settings.get(section(m_s), QStringLiteral("TarifinfoSelected"), defaultTariffKey(m_s.Land));
    try {
        db::OpenOptions o;
        o.readOnly = true;
        db::Database provider = db::Database::open(m_s.providerDatabase, o);
        m_s.PathSelected = shownTariffKey(provider, m_s.Land, m_s.VNUser, m_s.PathSelected);
    } catch (const std::exception&) {
        // No provider database: the key stays, the chart shows what it can.
    }
    // A low screen moves the caption and the picture down a little.
    const QScreen* low = QGuiApplication::primaryScreen();
    if (low && low->geometry().height() < 700) {
        m_lblTarifzone->move(m_lblTarifzone->x(), px(108));
        m_imgFlagge->move(m_imgFlagge->x(), px(216));
    }
    if (m_s.bSmallFonts) {
        QFont bold = font();
        bold.setBold(true);
        setFont(bold);
        QFont title = m_lblTarifzone->font();
        title.setBold(true);
        m_lblTarifzone->setFont(title);
    }
    if (m_s.fTahomaVerwenden) {
        ui::useTahomaWhereAvailable(this);
        // Makes sure the title has 12 points, whatever the font change did to it.
        QFont title = m_lblTarifzone->font();
        title.setPointSize(12);
        m_lblTarifzone->setFont(title);
    }
    // The tab bar starts on its first tab, so the mark in the view menu has to match.
    markView(0);
    FavoritenEinlesen();
    try {
        NewSelection(m_s.PathSelected);
    } catch (const std::exception&) {
        // A tariff that cannot be shown leaves the chart empty; the window still opens.
    }
    // Placement of the last close, in twips; first time centred in the screen's middle part.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const int sw = avail.width() * kTwipsPerPixel;
    const int sh = avail.height() * kTwipsPerPixel;
    // A missing or non-numeric setting gives the fallback. On a free area of 1920 x 1040 pixels
    // the fallbacks put the window at 240, 130 with a size of 1440 x 780.
    const auto twips = [&](const char* key, int fallback) {
        bool ok = false;
        const int v = m_d.settings.get(section(m_s), QString::fromUtf8(key), QString::number(fallback)).toInt(&ok);
        return ok ? v : fallback;
    };
    const int left = twips("TarifGrafikLeft", sw / 8);
    const int top = twips("TarifGrafikTop", sh / 8);
    const int width = twips("TarifGrafikWidth", sw - sw / 4);
    const int height = twips("TarifGrafikHeight", sh - sh / 4);
    // move() places the frame's corner while resize() sets the size without the frame. Form_Unload
    // stores the same pair, so the window does not grow by its frame from one start to the next.
    move(avail.left() + px(left), avail.top() + px(top));
    resize(std::max(px(width), minimumWidth()), std::max(px(height), minimumHeight()));
    m_loading = false;
}

// The state is filled before anything is drawn, because readPeriods takes the carrier and the day
// type from it.
void frmRatescope::NewSelection(const QString& selpath)
{
    m_s.PathSelected = selpath;
    const TariffKey k = TariffKey::parse(selpath, m_s.Land);
    m_s.CarrierSelected = k.carrier;
    m_s.ZoneSelected = k.zone;
    // For Unchanged the picture of the previous tariff stays.
    if (k.picture != KeyPicture::Unchanged)
        m_imgFlagge->setPixmap(picture(pictureOf(k.picture), 26));
    m_lblTarifzone->setText(k.caption);
    // The arrow follows the caption 10 pixels behind its end but stops at 282 so that it stays in
    // the band: a caption 100 pixels wide puts it at 117, one of 300 would give 317 and is held at
    // 282.
    const int w = QFontMetrics(m_lblTarifzone->font()).horizontalAdvance(k.caption);
    m_lblArrow->move(std::min(px(108) + w + 10, px(4224)), m_lblArrow->y());
    // 0 means the user has chosen no day type, so today's is determined. A chosen one stays in
    // force when the tariff changes.
    m_s.lTagtyp = m_s.bTagtypGewaehlt == 0 ? TagtypErmitteln() : m_s.bTagtypGewaehlt;
    if (tabKey() == QLatin1String("T")) {
        m_label2->setText(QStringLiteral("Heute gelten folgende Tarifzeiten:"));
        TarifzeitenlisteFuellen();
        m_liste->setFocus();
    } else if (!(leadingWholeNumber(m_cmbDauer->currentText()) == 0 && m_label2->isVisibleTo(this))) {
        // Cleared first, because GrafikZeichnen returns without touching the view when the tariff
        // cannot be read, and the previous chart would stay under the new caption.
        m_grafik->Cls();
        GrafikZeichnen();
        RunTimer();
    }
}

// Starts no timer: it lowers a raised title frame the mouse has left and gives the chart the
// keyboard focus. A pressed frame is left alone. The duration handlers do not call it, so typing
// there keeps the focus.
void frmRatescope::RunTimer()
{
    if (!m_picture1->underMouse() && m_titleFrame == TitleFrame::Raised)
        setTitleFrame(TitleFrame::None);
    m_grafik->setFocus();
}

// Gets the day type from m_dayTypes, marks it in the menu and returns it. Only a result flagged as
// evaluated can relabel the weekday item or bring the message about the holiday database;
// otherwise just the mark is set.
int frmRatescope::TagtypErmitteln()
{
    const DayTypeSource::Result r = m_dayTypes->TagtypErmitteln();
    if (r.evaluated) {
        markDayType(r.tagtyp);
        const QDate today = m_d.clock.now().date();
        // Qt counts Monday as 1, so 5 is Friday. The longer text also needs a weekday result, a
        // holiday database, Land 1 and fAustriaDigital.
        if (r.tagtyp == 1 && !r.noHolidayDatabase && m_s.Land == 1 && today.dayOfWeek() == 5 && m_s.fAustriaDigital)
            action(QStringLiteral("mnuWerktag"))->setText(QStringLiteral("Werktag (Freitag mit Nachmittagsvergünstigung)"));
        if (r.noHolidayDatabase)
            m_d.services.message(DayTypeSource::noHolidayDatabaseText(), ChartServices::Icon::Exclamation);
    } else {
        markDayType(r.tagtyp);
    }
    return r.tagtyp;
}

// A type outside 1 to 3 leaves the mark as it is. setChecked() does not emit triggered, so marking
// an item does not run chooseDayType, and the group unchecks the other items.
void frmRatescope::markDayType(int tagtyp)
{
    const QList<QAction*> items = m_dayGroup->actions();
    if (tagtyp >= 1 && tagtyp <= 3)
        items.at(tagtyp - 1)->setChecked(true);
}

void frmRatescope::markView(int position)
{
    m_viewGroup->actions().at(position)->setChecked(true);
}

// Loads the periods of the selected carrier for the current day type, opening the provider
// database anew for each call. False stands for an unknown tariff as well as for a database error,
// so callers need no exception handling.
bool frmRatescope::readPeriods()
{
    m_s.IsProvider = true;
    // Emptied before the read, so a failure leaves an empty day and not the periods of the
    // previous tariff.
    m_s.periods = TariffDay();
    m_lblNetzkennzahl->clear();
    m_lblNetzkennzahl->setEnabled(false);
    try {
        db::OpenOptions o;
        o.readOnly = true;
        db::Database provider = db::Database::open(m_s.providerDatabase, o);
        const std::optional<TariffDay> day = TarifzeitenLesen(provider, m_s.CarrierSelected, m_s.lTagtyp,
                                                              m_d.clock.now().date());
        if (!day)
            return false;
        m_s.periods = *day;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// One letter for each tab, in the order in which buildControls adds them: V costs, E unit lengths,
// T list. Empty when no tab is current.
QString frmRatescope::tabKey() const
{
    static const char* keys[] = {"V", "E", "T"};
    const int i = m_tabs->currentIndex();
    return i >= 0 && i < 3 ? QString::fromLatin1(keys[i]) : QString();
}

void frmRatescope::GrafikZeichnen()
{
    // A tariff that cannot be read leaves the chart empty.
    const bool read = readPeriods();
    // TarifzeitenlisteFuellen turns copying off for the list, so it is turned on again with the
    // chart.
    action(QStringLiteral("mnuKopieren"))->setEnabled(true);
    if (!read)
        return;
    ChartInput in;
    // Every tab other than the cost tab counts as the unit view. While the window is hidden, the
    // cost view is drawn.
    in.unitView = isVisible() && tabKey() != QLatin1String("V");
    in.durationText = m_cmbDauer->currentText();
    in.currency = m_s.sWaehrungssymbol;
    in.land = m_s.Land;
    in.tahoma = m_s.fTahomaVerwenden;
    in.now = m_d.clock.now().time();
    const QScreen* screen = this->screen();
    in.screenWidthPixels = screen ? screen->geometry().width() : 1024;
    // Converted back to twips, the measure of the layout: 539 pixels give 8085.
    in.innerWidthTwips = centralWidget()->width() * kTwipsPerPixel;
    in.innerHeightTwips = centralWidget()->height() * kTwipsPerPixel;
    // 2000 units span the height of the chart, so at 250 pixels one pixel is 8 units. The lower
    // limit of 1 prevents a division by zero when Form_Resize has squeezed the chart to nothing.
    in.unitsPerPixelY = 2000.0 / std::max(1, m_grafik->height());
    ChartResult r = drawChart(m_s.periods, in);
    if (!r.drawn)
        return;
    m_grafik->showOps(std::move(r.ops));
    // Timer1_Timer compares this with the clock to decide whether a redraw is due.
    m_s.sLetzteZeichnung = r.sLetzteZeichnung;
}

void frmRatescope::TarifzeitenlisteFuellen()
{
    // The result is not needed: after a failure m_s.periods is an empty day, and the list is built
    // from that.
    readPeriods();
    action(QStringLiteral("mnuKopieren"))->setEnabled(false);
    m_liste->headerItem()->setText(2, QStringLiteral("Einheit"));
    m_liste->clear();
    const std::vector<PeriodListRow> rows = periodList(m_s.periods, m_s.Land, m_s.sWaehrungssymbol);
    for (const PeriodListRow& r : rows) {
        auto* item = new QTreeWidgetItem(m_liste);
        item->setText(0, r.uhrzeit);
        item->setText(1, r.tarifzeit);
        item->setText(2, r.einheit);
        // The costs follow the three columns for time, period and unit; the header names five,
        // from 3 to 60 minutes.
        for (int c = 0; c < r.costs.size(); ++c)
            item->setText(3 + c, r.costs.at(c));
    }
    // The row number can serve as the item index because the rows were added in order. A negative
    // value means there is no row to highlight.
    const int current = currentPeriodRow(m_s.periods, m_d.clock.now().time().hour());
    if (current >= 0)
        m_liste->setCurrentItem(m_liste->topLevelItem(current));
    // Done last, as the widths come from the rows just added.
    for (int c = 0; c < m_liste->columnCount(); ++c)
        m_liste->resizeColumnToContents(c);
}

// Shows the widgets of the current tab and fills it. Both the tab bar's signal and selectTab lead
// here.
void frmRatescope::TabStrip1_Click()
{
    const int i = m_tabs->currentIndex();
    // Lets only the first of two calls for the same change do the work: selectTab(1) from tab 0
    // gets here through the signal, which sets lAktiverTab to 1, and then directly, where this
    // returns.
    if (i == m_s.lAktiverTab)
        return;
    m_s.lAktiverTab = i;
    const QString key = tabKey();
    if (key == QLatin1String("V")) {
        m_label2->setText(QStringLiteral("Eine"));
        m_label3->show();
        m_cmbDauer->show();
        m_picListe->hide();
        m_grafik->show();
        m_grafik->Cls();
        // A duration that reads as 0 gives no cost to draw, so the cleared chart stays empty.
        if (leadingWholeNumber(m_cmbDauer->currentText()) != 0) {
            markView(0);
            GrafikZeichnen();
        }
    } else if (key == QLatin1String("E")) {
        m_label3->hide();
        m_cmbDauer->hide();
        m_picListe->hide();
        m_grafik->show();
        m_grafik->Cls();
        markView(1);
        GrafikZeichnen();
    } else if (key == QLatin1String("T")) {
        // The list shows what applies today, so without a chosen day type it is determined afresh
        // on each switch to this tab.
        m_s.lTagtyp = m_s.bTagtypGewaehlt == 0 ? TagtypErmitteln() : m_s.bTagtypGewaehlt;
        m_label2->setText(QStringLiteral("Heute gelten folgende Tarifzeiten:"));
        m_label3->hide();
        m_cmbDauer->hide();
        m_grafik->Cls();
        // The list takes up the chart's area, so only one of the two may be visible.
        m_grafik->hide();
        m_picListe->show();
        markView(2);
        TarifzeitenlisteFuellen();
        m_tabs->setFocus();
    }
}

void frmRatescope::selectTab(int index)
{
    m_tabs->setCurrentIndex(index);
    // setCurrentIndex() emits nothing if the tab is already current. The direct call covers that
    // case and returns at once after a real change.
    TabStrip1_Click();
}

void frmRatescope::chooseDayType(int tagtyp)
{
    markDayType(tagtyp);
    // Any value but 0 switches off the automatic day type in NewSelection and on the list tab.
    // lTagtyp has to be set as well, since the redraw below reads only that.
    m_s.bTagtypGewaehlt = tagtyp;
    m_s.lTagtyp = tagtyp;
    m_grafik->Cls();
    if (tabKey() == QLatin1String("T"))
        TarifzeitenlisteFuellen();
    else
        GrafikZeichnen();
}

void frmRatescope::chooseVariant(int variant)
{
    // Variants count from 1 and the group's positions from 0, so variant 3 marks the third item,
    // mnuGeschäftstarif1.
    m_variantGroup->actions().at(variant - 1)->setChecked(true);
    m_s.bTarifmodel = variant;
    m_grafik->Cls();
    if (tabKey() == QLatin1String("T")) {
        TarifzeitenlisteFuellen();
        m_tabs->setFocus();
    } else {
        GrafikZeichnen();
    }
}

void frmRatescope::setDurationText(const QString& text)
{
    // A changed text emits editTextChanged, so cmbDauer_Change runs as if the user had typed it.
    m_cmbDauer->setEditText(text);
}

// Runs on every keystroke. 1 to 300 is saved and drawn, a larger number is refused with a message,
// and anything that reads as less than 1, such as an emptied box, only clears the chart.
void frmRatescope::cmbDauer_Change()
{
    const int d = leadingWholeNumber(m_cmbDauer->currentText());
    if (d >= 1 && d <= 300) {
        // While hidden or loading, the text comes from the program and is neither saved nor drawn.
        if (!isVisible() || m_loading)
            return;
        m_d.settings.save(section(m_s), QStringLiteral("TarifinfoDuration"), QString::number(d));
        m_grafik->Cls();
        GrafikZeichnen();
    } else if (d > 300) {
        m_grafik->Cls();
        m_d.services.message(QStringLiteral("In der Tarifgrafik können nur Verbindungen bis max. 300 Minuten Dauer "
                                            "berechnet werden!")
                                 + QChar(13) + QStringLiteral("Bitte geben Sie einen niedrigeren Wert an."),
                             ChartServices::Icon::Exclamation);
        // Changes the text again and so re-enters this method with 3, which saves and draws that
        // duration in a visible window.
        m_cmbDauer->setEditText(QStringLiteral("3"));
    } else {
        m_grafik->Cls();
    }
}

// Choosing the entry that is already shown changes no text and so does not reach cmbDauer_Change;
// this handler draws in that case too. For a different entry both run, and the second drawing
// replaces the first.
void frmRatescope::cmbDauer_Click()
{
    const int d = leadingWholeNumber(m_cmbDauer->currentText());
    m_d.settings.save(section(m_s), QStringLiteral("TarifinfoDuration"), QString::number(d));
    m_grafik->Cls();
    GrafikZeichnen();
}

void frmRatescope::Timer1_Timer()
{
    // The list has no chart to keep up to date.
    if (tabKey() == QLatin1String("T"))
        return;
    // Compared to the minute, so about thirty ticks lead to one redraw, which moves the chart on
    // to the current time.
    const QString now = m_d.clock.now().time().toString(QStringLiteral("hh:mm"));
    if (now == m_s.sLetzteZeichnung)
        return;
    // Noted before drawing, so a tariff that cannot be read is tried once a minute and not at
    // every tick.
    m_s.sLetzteZeichnung = now;
    m_grafik->Cls();
    GrafikZeichnen();
}

// Puts the stored favourites into the menu. Actions from an earlier call are reused and new ones
// are added only when the list has grown. Entries left over from a longer list are not hidden
// here; the caller has to do that first.
void frmRatescope::FavoritenEinlesen()
{
    const QString value = m_d.settings.get(section(m_s), QStringLiteral("TarifinfoFavorites"));
    QAction* manage = action(QStringLiteral("mnuFavoritenVerwalten"));
    QAction* none = action(QStringLiteral("mnuFavoritenKeine"));
    if (value.isEmpty()) {
        manage->setEnabled(false);
        none->setVisible(true);
        return;
    }
    none->setVisible(false);
    manage->setEnabled(true);
    // More than the menu's 30 items are not shown (the dialog never stores more).
    const QStringList items = Favorites::split(value).mid(0, Favorites::kMaximum);
    for (int i = 0; i < items.size(); ++i) {
        QAction* a = nullptr;
        if (i < int(m_favoriteItems.size())) {
            a = m_favoriteItems[size_t(i)];
        } else {
            a = m_mnuFavoriten->addAction(QString());
            a->setObjectName(QStringLiteral("mnuFavoritenListe%1").arg(i + 1));
            // The key is read from the action at the time of the click, because a later reread may
            // give the same action another favourite or make it a separator.
            connect(a, &QAction::triggered, this, [this, a] {
                if (!a->isSeparator())
                    NewSelection(a->data().toString());
            });
            m_favoriteItems.push_back(a);
        }
        const QString& key = items.at(i);
        // Set on every pass, as a reused action may have been a separator before.
        a->setSeparator(key == Favorites::kSeparatorItem);
        a->setText(menuText(TariffKey::favoriteCaption(key)));
        a->setData(key);
        a->setVisible(true);
    }
}

void frmRatescope::mnuFavoritenHinzufuegen_Click()
{
    // Items are hidden and not deleted, so their number alone does not show that the menu is full;
    // the thirtieth must also be visible. Separators count towards the limit.
    if (int(m_favoriteItems.size()) >= Favorites::kMaximum && m_favoriteItems[Favorites::kMaximum - 1]->isVisible()) {
        m_d.services.message(QStringLiteral("Sie können nicht mehr als 30 Favoriten hinzufügen."),
                             ChartServices::Icon::Exclamation);
        return;
    }
    const QString value = m_d.settings.get(section(m_s), QStringLiteral("TarifinfoFavorites"));
    const std::optional<QString> added = Favorites::withAdded(value, m_s.PathSelected);
    // No value means there is nothing to store, and the menu stays as it is.
    if (!added)
        return;
    m_d.settings.save(section(m_s), QStringLiteral("TarifinfoFavorites"), *added);
    m_d.settings.sync();
    FavoritenEinlesen();
}

void frmRatescope::mnuFavoritenVerwalten_Click()
{
    frmFavoriten dialog(m_d.settings, section(m_s), m_d.services, m_s.fTahomaVerwenden, this);
    if (dialog.exec() == QDialog::Accepted) {
        // FavoritenEinlesen shows the items in use but hides no leftovers. If five favourites
        // become three, the fourth and fifth stay hidden because of this loop.
        for (QAction* a : m_favoriteItems)
            a->setVisible(false);
        RereadFavorites();
    }
}

void frmRatescope::mnuEigenschaften_Click()
{
    // The decision is made in propertiesFor from the key, the provider flag and the user; the
    // cases below only carry it out.
    const PropertiesAction a = propertiesFor(m_s.PathSelected, m_s.IsProvider, m_s.VNUser);
    switch (a.kind) {
    case PropertiesAction::Kind::StartEditor:
        // An editor already showing the tariff cannot be found by its caption
        // here; a second one opens beside it.
        m_d.services.startProgram(QStringLiteral("Ratesmith"), a.arguments);
        break;
    case PropertiesAction::Kind::BuiltInMessage:
        m_d.services.message(a.message, ChartServices::Icon::Information);
        break;
    case PropertiesAction::Kind::CarrierSetup:
        // The carrier setup program is not part of this system yet.
        m_d.services.notYetAvailable();
        break;
    }
}

void frmRatescope::mnuNeuesFenster_Click()
{
    // The shown tariff: the one saved last is written only when this window closes.
    m_d.services.startProgram(QStringLiteral("Ratescope"), {m_s.PathSelected, QStringLiteral("/Benutzer"), m_s.VNUser});
}

void frmRatescope::mnuKopieren_Click()
{
    // Takes the picture held by the chart view. The list tab disables the menu item, so this is
    // reached with a chart showing.
    m_d.services.copyPicture(m_grafik->picture());
    m_d.services.message(QStringLiteral("Die Tarifgrafik wurde in die Zwischenablage kopiert.") + QChar(13)
                             + QStringLiteral("Sie können diese nun z.B. in ein Grafikprogramm einfügen."),
                         ChartServices::Icon::Information);
}

void frmRatescope::mnuInfo_Click()
{
    frmInfo box(m_d.services, m_s.fTahomaVerwenden, this);
    box.exec();
}

// Created on first use and then kept, which is why other methods test m_tree for null.
frmTariftree* frmRatescope::tree()
{
    if (!m_tree)
        m_tree = new frmTariftree(*this, m_d.services);
    return m_tree;
}

void frmRatescope::lblTarifzone_MouseDown()
{
    // The frame stays pressed while the tree is open; changeEvent resets it when this window
    // becomes active again.
    setTitleFrame(TitleFrame::Pressed);
    // The tree opens at the left edge of the title band, 2 pixels below it, in screen coordinates.
    tree()->open(m_picture1->mapToGlobal(QPoint(0, m_picture1->height() + 2)));
}

void frmRatescope::setTitleFrame(TitleFrame f)
{
    // The hover and activation code decides by this value, so the frame style should be changed
    // only through this method.
    m_titleFrame = f;
    switch (f) {
    case TitleFrame::None: m_picture1->setFrameStyle(QFrame::NoFrame); break;
    case TitleFrame::Raised: m_picture1->setFrameStyle(QFrame::Panel | QFrame::Raised); break;
    case TitleFrame::Pressed: m_picture1->setFrameStyle(QFrame::Panel | QFrame::Sunken); break;
    }
    m_picture1->setLineWidth(1);
}

bool frmRatescope::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_picture1) {
        // Hovering only switches between None and Raised. A pressed frame therefore survives the
        // mouse moving from the title to the open tree.
        if (event->type() == QEvent::Enter && m_titleFrame == TitleFrame::None)
            setTitleFrame(TitleFrame::Raised);
        else if (event->type() == QEvent::Leave && m_titleFrame == TitleFrame::Raised)
            setTitleFrame(TitleFrame::None);
        else if (event->type() == QEvent::MouseButtonPress) {
            lblTarifzone_MouseDown();
            // Consumed, so the frame does not handle the press again.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmRatescope::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    Form_Resize();
}

void frmRatescope::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange) {
        // Only a minimised window names the tariff in its title, where the taskbar shows it;
        // restoring puts the plain title back.
        if (isMinimized())
            setWindowTitle(m_lblTarifzone->text() + QStringLiteral(" - Tarifgrafik"));
        else if (windowTitle() != QLatin1String("Tarifgrafik"))
            setWindowTitle(QStringLiteral("Tarifgrafik"));
    } else if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
        // Form_Activate: the tree drops back, the title frame is raised again.
        if (m_tree && m_tree->isVisible())
            m_tree->HideTariftree();
        // Pressed was set when the tree was opened, and the return to this window ends it.
        if (m_titleFrame == TitleFrame::Pressed)
            setTitleFrame(TitleFrame::None);
        RunTimer();
    }
}

// Places the children of the client area by hand, as they are in no layout. Widths and heights are
// what remains of the client area after fixed margins, held at 0 or more because a small window
// would make them negative.
void frmRatescope::Form_Resize()
{
    // A minimised window has no useful size, so the layout stays as it was.
    if (isMinimized())
        return;
    QWidget* client = centralWidget();
    if (!client)
        return;
    // A client area of 539 x 402 pixels gives W 8085 and H 6030, which makes the chart px(7755) =
    // 517 wide and px(4010) = 267 high.
    const int W = client->width() * kTwipsPerPixel;
    const int H = client->height() * kTwipsPerPixel;
    const int tabBarHeight = m_tabs->sizeHint().height();
    // The bar is placed from its lower edge: whatever its height, it ends at 50 + 22 = 72 pixels,
    // where the tab page begins.
    m_tabs->setGeometry(px(84), px(744) - tabBarHeight + 22, std::max(0, px(W - 190)), tabBarHeight);
    m_tabPage->setGeometry(px(84), px(744) + 22, std::max(0, px(W - 190)), std::max(0, px(H - 930) - 22));
    m_picture2->setGeometry(px(105), px(1770), px(90), std::max(0, px(H - 2000)));
    m_imgFlagge->setGeometry(px(W - 460), px(225) - 4, 28, 28);
    m_lblNetzkennzahl->setGeometry(px(W - 1500), px(240), px(876), px(276));
    m_shape1->setGeometry(px(4500) + 8, px(96), std::max(0, px(W - 4600) - 8), px(492) - 4);
    // Shape1 is the background for the number and the picture, so it has to lie beneath them.
    m_shape1->lower();
    m_picListe->setGeometry(px(228), px(1872), std::max(0, px(W - 390)), std::max(0, px(H - 2200)));
    m_liste->setGeometry(0, 0, std::max(0, px(W - 390)), std::max(0, px(H - 2200)));
    m_picKosten->setGeometry(px(105), px(1080), std::max(0, px(W - 250)), px(720));
    m_grafik->setGeometry(px(180), px(1800), std::max(0, px(W - 330)), std::max(0, px(H - 2020)));
    // The old drawing was made for the former size.
    m_grafik->Cls();
    m_grip->setGeometry(client->width() - 16, client->height() - 16, 16, 16);
    m_grip->raise();
    // Tab 2 is the list, which needs no drawing. A hidden window is left cleared.
    if (isVisible() && m_tabs->currentIndex() != 2)
        GrafikZeichnen();
}

void frmRatescope::closeEvent(QCloseEvent* e)
{
    // Escape and the menu's close item also end here, so placement and tariff are stored whichever
    // way the window is closed.
    Form_Unload();
    QMainWindow::closeEvent(e);
}

void frmRatescope::Form_Unload()
{
    const QString sec = section(m_s);
    // A minimised window has no usable placement, so the one stored earlier is kept. The tariff is
    // saved in both cases.
    if (!isMinimized()) {
        const QRect g = frameGeometry();
        const QScreen* screen = this->screen();
        // Left and top are stored relative to the corner of the free screen area, to which
        // Form_Load adds them again. A taskbar at the top or left is thus not counted twice.
        const QPoint origin = screen ? screen->availableGeometry().topLeft() : QPoint();
        m_d.settings.save(sec, QStringLiteral("TarifGrafikLeft"), QString::number((g.x() - origin.x()) * kTwipsPerPixel));
        m_d.settings.save(sec, QStringLiteral("TarifGrafikTop"), QString::number((g.y() - origin.y()) * kTwipsPerPixel));
        // The size without the frame, as resize() expects it: 1440 pixels are stored as 21600.
        m_d.settings.save(sec, QStringLiteral("TarifGrafikWidth"), QString::number(width() * kTwipsPerPixel));
        m_d.settings.save(sec, QStringLiteral("TarifGrafikHeight"), QString::number(height() * kTwipsPerPixel));
    }
    m_d.settings.save(sec, QStringLiteral("TarifinfoSelected"), m_s.PathSelected);
    m_d.settings.sync();
    if (m_tree)
        m_tree->close();
}

} // namespace vantrel::ratescope
