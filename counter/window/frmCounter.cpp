/*
 * Runs the status window of a live connection and ties it to the tray icon, the info bar and the
 * title-bar read-out. The constructor builds the widgets, afterSetUp() fits them to the
 * connection, and afterTick() then hands the meter state to the labels, the info bar and the
 * read-out. Menu entries, tool buttons and info bar callbacks end in the same click handlers,
 * which keep the shared state and the check marks in step. Ticking, hanging up and unloading are
 * callbacks of the context: the window asks for them, and missingServices() names the required
 * ones that are unset.
 */
#include "window/frmCounter.h"

#include <stdexcept>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <csignal>

#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"
#include "sys/ProcessLauncher.h"
#include "sys/SoundPlayer.h"
#include "ui/ScreenFit.h"
#include "window/DontShowTags.h"
#include "window/frmHinweis.h"
#include "window/frmAuflegen.h"
#include "window/frmInfoBar.h"
#include "window/frmOptionen.h"

namespace vantrel::window {

namespace {

const QString kCaption = QStringLiteral("Vantrel - [Verbunden]");
// Stands in the help area while no button is described; resetActionHelp() puts it back.
const QString kDefaultActionDescription = QString::fromUtf8(
    "(Zeigen Sie mit der Maus auf eine der obigen Schaltflächen, um Informationen über die betreffende Aktion zu "
    "erhalten.)");

// ICON_TELEFON_16, _ROT_, _EINHEITSENDE_, _STUMM_: the resource icons are not delivered, so the
// window draws its own: a receiver in the state's colour.
QIcon kindIcon(int kind)
{
    // Drawn on a transparent pixmap in four steps: a rounded bar as the handle, then an ellipse at
    // either end. The kind picks the colour: 0 green, 1 red, 2 orange, 3 grey.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colours[] = {QColor(0, 128, 0), QColor(200, 0, 0), QColor(230, 140, 0), QColor(110, 110, 110)};
    // A kind outside 0 to 3 falls back to 0 and so cannot index past the array; a kind of 7, for
    // instance, gives the green icon.
    p.setBrush(colours[kind < 0 || kind > 3 ? 0 : kind]);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(1, 5, 14, 6), 3, 3);
    p.drawEllipse(QRectF(0, 3, 5, 6));
    p.drawEllipse(QRectF(11, 3, 5, 6));
    // Muted differs from the other kinds by shape as well as colour, through a diagonal stroke.
    if (kind == 3) {
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(2, 14, 14, 2);
    }
    return QIcon(pm);
}

} // namespace

// Keeps a reference to the meter state, so the state must outlive the window. The order matters:
// fallback services are filled in before the objects that take references to them, and the menu is
// built before the tray icon that uses it. The tray icon is shown last, when the widgets its
// handlers touch exist.
frmCounter::frmCounter(MeterWindowContext ctx, meter::MeterState& state, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint | Qt::WindowTitleHint),
      m_ctx(std::move(ctx)), m_s(state)
{
    // Every service of the counter must be there: a forgotten one would skip a step.
    const QStringList missing = m_ctx.missingServices();
    // Throws before a widget is built, and the text lists the missing names together, so one run
    // shows the whole gap. Code further down may then call services such as hangUp without testing
    // them.
    if (!missing.isEmpty())
        throw std::logic_error("frmCounter: services not set: " + missing.join(QStringLiteral(", ")).toStdString());
    setObjectName(QStringLiteral("frmCounter"));
    setWindowTitle(kCaption);
    setFixedSize(6990 / kTwipsPerPixel, 5100 / kTwipsPerPixel);
    // Without an echo service from outside, the window creates one and owns it through m_ownEcho.
    // This must come before KeepAlive is made, which is handed the object behind the pointer.
    if (!m_ctx.echo) {
        m_ownEcho = std::make_unique<SocketIcmpEcho>();
        m_ctx.echo = m_ownEcho.get();
    }
    m_keepAlive = std::make_unique<KeepAlive>(*m_ctx.echo, m_ctx.keepAliveAddress);
    if (!m_ctx.desktop)
        m_ctx.desktop = &sys::QtDesktop::instance();
    if (!m_ctx.windows) {
        m_noWindows = std::make_unique<NoForeignWindows>();
        m_ctx.windows = m_noWindows.get();
    }
    // Kept apart from the options inside m_readout: chooseReadoutParts() starts again from this
    // copy, and afterSetUp() reads the sum period from it. Without settings the defaults of
    // ReadoutOptions apply.
    m_readoutRead = m_ctx.settings ? ReadoutOptions::read(*m_ctx.settings, m_ctx.counter.sectionOptions())
                                   : ReadoutOptions{};
    m_readout = std::make_unique<TitleReadout>(*m_ctx.windows, m_readoutRead, m_ctx.counter.iCurrencyDecimals,
                                               m_ctx.counter.bLand);
    m_readout->setTrayTip = [this](const QString& t) { setTrayTip(t); };

    buildMenu();
    buildPages();
    tray = new QSystemTrayIcon(this);
    tray->setContextMenu(mnuTray);
    // Translates Qt's activation reasons into the codes trayMouse() switches on: 513 for a plain
    // click and 520 for the middle button. Other reasons, such as a double click, are dropped
    // here.
    connect(tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::Trigger)
            trayMouse(513);
        else if (r == QSystemTrayIcon::MiddleClick)
            trayMouse(520);
    });
    // The context menu is opened by Qt, so its signal stands in for the click. It comes before the
    // menu appears, which gives trayMouse() time to set the text of the first entry.
    connect(mnuTray, &QMenu::aboutToShow, this, [this] { trayMouse(517); });
    updateTrayIcon(0);
    tray->show();
}

// The timers and the info bar's callbacks capture this window, so they are stopped or deleted
// while its members still exist. A timer id of 0 means that no timer was started.
frmCounter::~frmCounter()
{
    if (m_ctx.clock) {
        if (m_autoRunTimer)
            m_ctx.clock->stopTimer(m_autoRunTimer);
        if (m_sumTimer)
            m_ctx.clock->stopTimer(m_sumTimer);
    }
    if (m_infoBar)
        delete m_infoBar.data();
    if (m_hangUpWindow) {
        delete m_hangUpWindow.data();
        QApplication::restoreOverrideCursor();
    }
}

// Creates a label and files it under its name in m_labels, which is how showLabels() finds it
// again. The name must match the one used there exactly. Using a name twice would replace the map
// entry, and the first label would no longer receive texts.
QLabel* frmCounter::value(const char* name)
{
    auto* l = new QLabel(this);
    l->setObjectName(QLatin1String(name));
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    m_labels[QLatin1String(name)] = l;
    return l;
}

// Returns nullptr for an unknown name. Many callers use the result without a test, so a name they
// pass must have been registered in buildMenu().
QAction* frmCounter::action(const QString& name) const
{
    auto it = m_actions.find(name);
    return it == m_actions.end() ? nullptr : it->second;
}

// Counts from 1 and includes the separators: 3 is "Stummschalten", 13 is "Mein Vantrel", and 0 or
// 14 give nullptr. Code that indexes m_tools directly counts from 0, so the same button is
// m_tools[2] there.
QAction* frmCounter::toolButton(int index) const
{
    return index >= 1 && index <= m_tools.size() ? m_tools[index - 1] : nullptr;
}

// Builds the tray menu with its submenu and registers the entries by name, so other methods can
// reach them through action(). It must run before afterSetUp(), setMute() and the other methods
// that look entries up.
void frmCounter::buildMenu()
{
    mnuTray = new QMenu(this);
    mnuTray->setObjectName(QStringLiteral("mnuTray"));
    // Adds an entry, names it and files it in m_actions. A null slot leaves the entry unconnected,
    // and the caller then connects a lambda, as for the services that are callbacks in the context
    // and not methods of this class.
    auto add = [&](QMenu* m, const char* name, const QString& text, void (frmCounter::*slot)()) {
        QAction* a = m->addAction(text);
        a->setObjectName(QLatin1String(name));
        m_actions[QLatin1String(name)] = a;
        if (slot)
            connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QAction* def = add(mnuTray, "mnuTrayWiederherstellen", QStringLiteral("Verbindungsstatus"),
                       &frmCounter::mnuTrayWiederherstellen_Click);
    mnuTray->setDefaultAction(def);
    add(mnuTray, "mnuTrayVerbindungsordner", QStringLiteral("Mein Vantrel"), &frmCounter::mnuTrayVerbindungsordner_Click);
    mnuTray->addSeparator();
    mnuAktionen = mnuTray->addMenu(QStringLiteral("Aktionen"));
    mnuAktionen->setObjectName(QStringLiteral("mnuAktionen"));
    add(mnuAktionen, "mnuTrayInfoBar", QStringLiteral("InfoBar einblenden"), &frmCounter::Command3_Click);
    add(mnuAktionen, "mnuTrayStummschalten", QStringLiteral("Stummschalten"), &frmCounter::mnuTrayStummschalten_Click)
        ->setCheckable(true);
    // This separator is filed under a name, unlike the others, because afterSetUp() hides it
    // together with the AutoTrennen entry.
    m_actions[QStringLiteral("mnuTrayDash1")] = mnuAktionen->addSeparator();
    add(mnuAktionen, "mnuTrayAutoTrennen", QStringLiteral("AutoTrennen..."), &frmCounter::mnuTrayAutoTrennen_Click)
        ->setCheckable(true);
    mnuAktionen->addSeparator();
    add(mnuAktionen, "mnuTrayUpdates", QString::fromUtf8("Auf Updates überprüfen"), nullptr);
    connect(action(QStringLiteral("mnuTrayUpdates")), &QAction::triggered, this,
            [this] { if (m_ctx.checkForUpdates) m_ctx.checkForUpdates(); });
    add(mnuAktionen, "mnuTraySystemuhrzeit", QStringLiteral("Systemuhrzeit berichtigen"), nullptr);
    connect(action(QStringLiteral("mnuTraySystemuhrzeit")), &QAction::triggered, this,
            [this] { if (m_ctx.synchroniseClock) m_ctx.synchroniseClock(); });
    add(mnuAktionen, "mnuTrayVerbindungAufrechtErhalten", QStringLiteral("Verbindung aufrechterhalten"),
        &frmCounter::mnuTrayVerbindungAufrechtErhalten_Click)
        ->setCheckable(true);
    mnuAktionen->addSeparator();
    add(mnuAktionen, "mnuTrayRatescope", QStringLiteral("Tarifgrafik"), &frmCounter::mnuTrayRatescope_Click);
    // Hidden until showLabels() finds ratingPromptVisible set; cmdBewerten in the window follows
    // the same flag.
    add(mnuTray, "mnuTrayBewerten", QStringLiteral("Internet-Tarife bewerten..."), nullptr)->setVisible(false);
    connect(action(QStringLiteral("mnuTrayBewerten")), &QAction::triggered, this,
            [this] { if (m_ctx.askProviderRating) m_ctx.askProviderRating(); });
    add(mnuTray, "mnuTrayKommentar", QStringLiteral("Kommentar..."), &frmCounter::mnuTrayKommentar_Click);
    mnuTray->addSeparator();
    add(mnuTray, "mnuTrayRechtzeitigTrennen", QStringLiteral("Vor Einheitsende trennen"),
        &frmCounter::mnuTrayRechtzeitigTrennen_Click)
        ->setCheckable(true);
    add(mnuTray, "mnuTrayTrennen", QStringLiteral("Verbindung trennen"), nullptr);
    connect(action(QStringLiteral("mnuTrayTrennen")), &QAction::triggered, this, [this] {
        m_trayMenuOpen = false;
        hangUpConnection();
    });
    // Every checkable entry follows its switch, not Qt's own toggling.
    for (const char* n : {"mnuTrayStummschalten", "mnuTrayAutoTrennen", "mnuTrayVerbindungAufrechtErhalten",
                          "mnuTrayRechtzeitigTrennen"})
        action(QLatin1String(n))->setCheckable(false);
}

// Builds the 13 places of the tool bar, separators included, and wires them up. The positions are
// a contract: afterSetUp(), the click handlers, showLabels() and showActionHelp() address buttons
// by number, so inserting or moving a row here means changing those numbers too.
void frmCounter::buildToolBar()
{
    tlbAktionen = new QToolBar(picAktionen);
    tlbAktionen->setObjectName(QStringLiteral("tlbAktionen"));
    tlbAktionen->setIconSize(QSize(24, 24));
    tlbAktionen->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // A row without a tip becomes a separator. The key is stored as the action's data where there
    // is one; both fields are independent, as the row with a key and no tip shows.
    struct B { const char* key; const char* tip; QStyle::StandardPixmap icon; };
    const B buttons[] = {
        {"InfoBar", "InfoBar ein-/ausblenden", QStyle::SP_TitleBarNormalButton},
        {nullptr, nullptr, {}},
        {"Stummschalten", "Stummschalten", QStyle::SP_MediaVolumeMuted},
        {nullptr, nullptr, {}},
        {"AutoTrennen", "AutoTrennen", QStyle::SP_BrowserStop},
        {"VorEinheitsendeTrennen", "Vor Einheitsende trennen", QStyle::SP_MediaSkipForward},
        {"Seperator", nullptr, {}},
        {"Auf Updates überprüfen", "Auf Updates überprüfen", QStyle::SP_BrowserReload},
        {"Systemuhrzeit berichtigen", "Systemuhrzeit berichtigen", QStyle::SP_FileDialogDetailedView},
        {"Verbindung aufrechterhalten", "Verbindung aufrechterhalten", QStyle::SP_DialogApplyButton},
        {nullptr, nullptr, {}},
        {"TarifgrafikDownloadrechner", "Tarifgrafik", QStyle::SP_FileDialogContentsView},
        {"Mein Vantrel", "Mein Vantrel", QStyle::SP_DirHomeIcon},
    };
    // Separators go into m_tools as well, so an index matches the position in the table above and
    // the row in showActionHelp().
    for (const B& b : buttons) {
        QAction* a = nullptr;
        if (!b.tip) {
            a = tlbAktionen->addSeparator();
        } else {
            a = tlbAktionen->addAction(style()->standardIcon(b.icon), QString::fromUtf8(b.tip));
            a->setToolTip(QString::fromUtf8(b.tip));
        }
        if (b.key)
            a->setData(QString::fromUtf8(b.key));
        m_tools.append(a);
    }
    // These numbers count from 1, hence the i - 1. They are the five buttons that stand for a
    // state and not for a one-time action.
    for (int i : {1, 3, 5, 6, 10})
        m_tools[i - 1]->setCheckable(true);
    // A button shows its switch's state; the click runs the switch, which sets the state.
    auto click = [this](int i, auto fn) {
        // The method pointer is called on this window after the button has been put back to its
        // old state, so the handler alone decides what is shown.
        connect(m_tools[i - 1], &QAction::triggered, this, [this, i, fn](bool) {
            // Qt toggles a checkable action before it emits triggered. Example: sound is on and
            // button 3 is clicked, so Qt checks it; this line unchecks it again, and setMute(true)
            // then checks it. If a handler refuses, the button is not left showing a state that
            // does not exist. setChecked() does not emit triggered, so there is no loop.
            m_tools[i - 1]->setChecked(!m_tools[i - 1]->isChecked());
            (this->*fn)();
        });
    };
    click(1, &frmCounter::Command3_Click);
    click(3, &frmCounter::mnuTrayStummschalten_Click);
    click(5, &frmCounter::mnuTrayAutoTrennen_Click);
    click(6, &frmCounter::mnuTrayRechtzeitigTrennen_Click);
    click(10, &frmCounter::mnuTrayVerbindungAufrechtErhalten_Click);
    // From here the indices count from 0: m_tools[7] is the eighth place, the update check.
    connect(m_tools[7], &QAction::triggered, this, [this] { if (m_ctx.checkForUpdates) m_ctx.checkForUpdates(); });
    connect(m_tools[8], &QAction::triggered, this, [this] { if (m_ctx.synchroniseClock) m_ctx.synchroniseClock(); });
    connect(m_tools[11], &QAction::triggered, this, &frmCounter::mnuTrayRatescope_Click);
    connect(m_tools[12], &QAction::triggered, this, &frmCounter::mnuTrayVerbindungsordner_Click);
    // The hovered button drives the action help (tmrAktionsleiste's hot button).
    for (int i = 0; i < m_tools.size(); ++i)
        connect(m_tools[i], &QAction::hovered, this, [this, i] { showActionHelp(i); });
}

// Creates the six pages, the tab strip and the row of buttons below it. Four pages become tabs at
// once; picProvider and picDatenaufkommen are built too, so showLabels() can fill them, but they
// wait for afterSetUp() to give them a tab. The tool bar is created from here because it needs
// picAktionen as its parent.
void frmCounter::buildPages()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(9, 9, 9, 9);
    TabStrip1 = new QTabWidget(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    // Six tabs fit the fixed window side by side, as the old tab strip showed them.
    TabStrip1->setUsesScrollButtons(false);
    TabStrip1->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 4px 7px; }"));
    outer->addWidget(TabStrip1, 1);

    // A page starts as a child of the window and gets its final parent when it is added as a tab.
    auto page = [&](const char* name) {
        auto* w = new QWidget(this);
        w->setObjectName(QLatin1String(name));
        return w;
    };
    auto form = [&](QWidget* p) {
        auto* f = new QFormLayout(p);
        f->setLabelAlignment(Qt::AlignLeft);
        f->setHorizontalSpacing(12);
        return f;
    };

    picVerbindung = page("picVerbindung");
    {
        auto* f = form(picVerbindung);
        f->addRow(QStringLiteral("Verbindungsziel:"), value("lblVerbindungsziel"));
        f->addRow(QStringLiteral("Verbindungsbeginn:"), value("Start"));
        f->addRow(QStringLiteral("Uhrzeit:"), value("Aktuell"));
        f->addRow(QStringLiteral("Verbindungsdauer:"), value("Dauer"));
        // Some captions are named labels as well, because their wording depends on the tariff and
        // showLabels() writes them.
        f->addRow(value("Einheitsanz"), value("Einheiten"));
        Fortschritt = new QProgressBar(this);
        Fortschritt->setObjectName(QStringLiteral("Fortschritt"));
        Fortschritt->setTextVisible(false);
        Fortschritt->setFixedHeight(12);
        // Label5 names what one pass of the bar costs ("1,52 Cent pro Durchlauf:").
        f->addRow(value("Label5"), Fortschritt);
        QLabel* kosten = value("Kosten");
        QFont big = kosten->font();
        big.setBold(true);
        big.setPointSizeF(big.pointSizeF() * 1.4);
        kosten->setFont(big);
        f->addRow(QString::fromUtf8("Gebühren:"), kosten);
        f->addRow(QString::fromUtf8("Gesamtgebühren:"), value("lblGesamtgebuehren"));
        f->addRow(value("lblFreistunden"), value("lblFreistundenRest"));
        prgFreistunden = new QProgressBar(this);
        prgFreistunden->setTextVisible(false);
        prgFreistunden->setFixedHeight(12);
        f->addRow(value("lblFreistundenFortschritt"), prgFreistunden);
        f->addRow(value("lblFreistundenVoll"));
        m_labels[QStringLiteral("lblFreistundenVoll")]->setWordWrap(true);
    }
    picProvider = page("picProvider");
    {
        auto* f = form(picProvider);
        // Fields keep their own width here, so the button in the last row is not stretched across
        // the page.
        f->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
        // lblProvName is the caption of the tariff's charge ("Gebühren:", "<Tarif>-Gebühren:").
        f->addRow(QStringLiteral("Tarif:"), value("txtTarif"));
        f->addRow(QStringLiteral("Aktuelle Kosten:"), value("lblProvTarif"));
        f->addRow(value("lblProvName"), value("lblProvGebuehren"));
        f->addRow(value("Label6_2"));
        m_labels[QStringLiteral("Label6_2")]->setWordWrap(true);
        cmdProvEigenschaften = new QPushButton(QStringLiteral("Eigenschaften"), picProvider);
        cmdProvEigenschaften->setObjectName(QStringLiteral("cmdProvEigenschaften"));
        connect(cmdProvEigenschaften, &QPushButton::clicked, this, &frmCounter::cmdProvEigenschaften_Click);
        f->addRow(QString(), cmdProvEigenschaften);
    }
    picDatenaufkommen = page("picDatenaufkommen");
    {
        auto* f = form(picDatenaufkommen);
        f->addRow(QStringLiteral("Gesendet:"), value("lblGesendetMB"));
        f->addRow(QStringLiteral("Empfangen:"), value("lblEmpfangenMB"));
        f->addRow(QStringLiteral("Gesamt:"), value("lblDatenMB"));
        f->addRow(QStringLiteral("Im Zeitraum verbraucht:"), value("lblVolumenVerbrauchtMB"));
        f->addRow(QString::fromUtf8("Übrig:"), value("lblVolumenUebrigMB"));
        prgDatenvolumen = new QProgressBar(this);
        prgDatenvolumen->setObjectName(QStringLiteral("prgDatenvolumen"));
        prgDatenvolumen->setFixedHeight(14);
        f->addRow(QString(), prgDatenvolumen);
        f->addRow(value("lblVolumenVerbrauchtMsg"));
        f->addRow(value("lblFreivolumenVoll"));
        m_labels[QStringLiteral("lblFreivolumenVoll")]->setWordWrap(true);
        f->addRow(QStringLiteral("IP-Adresse:"), value("txtIPAdresse"));
    }
    picBudgets = page("picBudgets");
    {
        auto* f = form(picBudgets);
        f->addRow(value("lblMonatsbudgetDesc"), value("lblMBudgetDM"));
        f->addRow(QStringLiteral("Verbraucht:"), value("lblMBudgetCurrent"));
        f->addRow(QString::fromUtf8("Übrig:"), value("lblMBudgetRest"));
        prgMBudget = new QProgressBar(this);
        prgMBudget->setFixedHeight(12);
        prgMBudget->setTextVisible(false);
        f->addRow(value("MBudgetProzent"), prgMBudget);
        f->addRow(value("Label10"));
        f->addRow(value("lblWochenbudgetDesc"), value("lblWBudgetDM"));
        f->addRow(QStringLiteral("Verbraucht:"), value("lblWBudgetCurrent"));
        f->addRow(QString::fromUtf8("Übrig:"), value("lblWBudgetRest"));
        prgWBudget = new QProgressBar(this);
        prgWBudget->setFixedHeight(12);
        prgWBudget->setTextVisible(false);
        f->addRow(value("WBudgetProzent"), prgWBudget);
        f->addRow(value("Label12"));
    }
    picAktionen = page("picAktionen");
    {
        auto* v = new QVBoxLayout(picAktionen);
        // Without mouse tracking Qt reports moves only while a button is held, and eventFilter()
        // would not notice the mouse leaving a tool button for the bare page.
        picAktionen->setMouseTracking(true);
        picAktionen->installEventFilter(this);
        lblAktionenDesc = new QLabel(QStringLiteral("Vantrel bietet Ihnen während der Verbindung folgende Aktionen an."),
                                     picAktionen);
        lblAktionenDesc->setWordWrap(true);
        v->addWidget(lblAktionenDesc);
        buildToolBar();
        v->addWidget(tlbAktionen);
        lblActionHeader = new QLabel(picAktionen);
        QFont b = lblActionHeader->font();
        b.setBold(true);
        lblActionHeader->setFont(b);
        v->addWidget(lblActionHeader);
        lblActionDescription = new QLabel(kDefaultActionDescription, picAktionen);
        lblActionDescription->setWordWrap(true);
        lblActionDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Reserves four lines, so the page does not shift when a short help text follows a long
        // one.
        lblActionDescription->setMinimumHeight(lblActionDescription->fontMetrics().lineSpacing() * 4);
        v->addWidget(lblActionDescription);
        v->addStretch(1);
    }
    picKommentar = page("picKommentar");
    {
        auto* v = new QVBoxLayout(picKommentar);
        txtKommentar = new QPlainTextEdit(picKommentar);
        txtKommentar->setObjectName(QStringLiteral("txtKommentar"));
        txtKommentar->setAccessibleName(QStringLiteral("Kommentar"));
        v->addWidget(txtKommentar);
    }
    // Maps a short key to its page. Tab positions change when afterSetUp() inserts tabs, so
    // selectTab() and currentTabKey() go by these keys and not by an index.
    m_pages = {{QStringLiteral("V"), picVerbindung}, {QStringLiteral("PR"), picProvider},
               {QStringLiteral("D"), picDatenaufkommen}, {QStringLiteral("B"), picBudgets},
               {QStringLiteral("A"), picAktionen}, {QStringLiteral("K"), picKommentar}};
    TabStrip1->addTab(picVerbindung, QStringLiteral("Verbindung"));
    TabStrip1->addTab(picBudgets, QStringLiteral("Budgets"));
    TabStrip1->addTab(picAktionen, QStringLiteral("Aktionen"));
    TabStrip1->addTab(picKommentar, QStringLiteral("Kommentar"));
    // A page without a tab is still a child of the window and would be drawn on top of its other
    // contents.
    picProvider->hide();
    picDatenaufkommen->hide();
    // Connected after the first tabs are added, so building the strip does not run it. It compares
    // keys and not indices, so a signal that leaves the same page in front does nothing.
    connect(TabStrip1, &QTabWidget::currentChanged, this, [this](int) {
        const QString key = currentTabKey();
        if (key == m_lastTab)
            return;
        m_lastTab = key;
        if (key == QLatin1String("A")) {
            // The question is appended to the text already there, so it must be added once; a
            // second visit would otherwise repeat it.
            if (!m_actionsVisited) {
                m_actionsVisited = true;
                lblAktionenDesc->setText(lblAktionenDesc->text() + QLatin1Char('\n')
                                         + QString::fromUtf8("Welche Aktion möchten Sie jetzt ausführen?"));
            }
        } else if (key == QLatin1String("K")) {
            txtKommentar->setFocus();
            tip(QStringLiteral("Kommentar"), QStringLiteral("NoConnectionCommentTip"),
                QString::fromUtf8("Nutzen Sie den Kommentar, um sich Notizen zur Verbindung zu machen. Später können "
                                  "Sie jederzeit nach Kommentaren von früher suchen und somit Verbindungen anhand "
                                  "ihres Kommentars wiederfinden."));
        } else {
            resetActionHelp();
        }
    });
    // Matches the page that became current with the first addTab(), so the next real change is
    // recognised as one.
    m_lastTab = QStringLiteral("V");

    auto* buttons = new QHBoxLayout;
    chkMinimize = new QCheckBox(QStringLiteral("Dieses Fenster in Zukunft beim Verbindungsstart minimieren"), this);
    chkMinimize->setObjectName(QStringLiteral("chkMinimize"));
    // Stores the choice at once, as "1" or "0". It reacts to toggled, which is also emitted when
    // code changes the box, not just the user.
    connect(chkMinimize, &QCheckBox::toggled, this, [this](bool on) {
        if (m_ctx.settings)
            m_ctx.settings->save(m_ctx.counter.sectionOptions(), QStringLiteral("MinimizeOnStart"),
                                 on ? QStringLiteral("1") : QStringLiteral("0"));
    });
    cmdBewerten = new QPushButton(QStringLiteral("Bewerten..."), this);
    cmdBewerten->setToolTip(QStringLiteral("Internet-Tarife bewerten"));
    cmdBewerten->hide();
    connect(cmdBewerten, &QPushButton::clicked, this, [this] { if (m_ctx.askProviderRating) m_ctx.askProviderRating(); });
    outer->addWidget(chkMinimize);
    Command1 = new QPushButton(QStringLiteral("Minimieren"), this);
    connect(Command1, &QPushButton::clicked, this, &frmCounter::minimiseWindow);
    Schliessen = new QPushButton(QStringLiteral("Verbindung trennen"), this);
    // The object name carries the umlaut spelling, while the member has to do without it; look the
    // button up by the object name.
    Schliessen->setObjectName(QString::fromUtf8("Schließen"));
    connect(Schliessen, &QPushButton::clicked, this, [this] { hangUpConnection(); });
    buttons->addWidget(cmdBewerten);
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    buttons->addWidget(Schliessen);
    outer->addLayout(buttons);
}

// Searches the pages for the widget in front. The result is an empty string when no tab is
// current.
QString frmCounter::currentTabKey() const
{
    QWidget* w = TabStrip1->currentWidget();
    for (const auto& [k, p] : m_pages)
        if (p == w)
            return k;
    return {};
}

// Lists the keys in the order shown on screen, not in the order of m_pages. With both optional
// tabs inserted this is V, PR, D, B, A, K. Pages without a tab do not appear.
QStringList frmCounter::tabKeys() const
{
    QStringList keys;
    for (int i = 0; i < TabStrip1->count(); ++i)
        for (const auto& [k, p] : m_pages)
            if (p == TabStrip1->widget(i))
                keys << k;
    return keys;
}

// Does nothing for an unknown key or for a page that has no tab, so asking for "D" on a connection
// without a volume tab leaves the current page in front.
void frmCounter::selectTab(const QString& key)
{
    auto it = m_pages.find(key);
    if (it != m_pages.end() && TabStrip1->indexOf(it->second) >= 0)
        TabStrip1->setCurrentWidget(it->second);
}

// Fits the finished window to the connection once the set-up has filled the meter state. It
// inserts optional tabs, hides what the connection cannot use, and starts the timers for the sum
// period and the accompanying programs. Call it once: a second call would start the timers again
// and overwrite their ids.
void frmCounter::afterSetUp()
{
    const meter::MeterLabels& l = m_s.labels;
    // The set-up inserts "Datenvolumen" and then "Tarif", each as the second tab.
    if (l.tabDatenvolumen && TabStrip1->indexOf(picDatenaufkommen) < 0)
        TabStrip1->insertTab(1, picDatenaufkommen, QStringLiteral("Datenvolumen"));
    // Inserting at 1 pushes "Datenvolumen" to 2, so "Tarif" stands before it. The indexOf() test
    // keeps a page from being inserted twice.
    if (l.tabTarif && TabStrip1->indexOf(picProvider) < 0)
        TabStrip1->insertTab(1, picProvider, QStringLiteral("Tarif"));
    // ISDN connections have no AutoTrennen, as the click handler also enforces. The tool buttons 5
    // and 6 with separator 7 and the three menu entries share this one flag, so no entry is left
    // without its partner.
    const bool autoTools = l.autoTrennenToolsVisible && m_s.kind != meter::ConnectionKind::Isdn;
    for (int i : {5, 6, 7})
        m_tools[i - 1]->setVisible(autoTools);
    action(QStringLiteral("mnuTrayAutoTrennen"))->setVisible(autoTools);
    action(QStringLiteral("mnuTrayRechtzeitigTrennen"))->setVisible(autoTools);
    action(QStringLiteral("mnuTrayDash1"))->setVisible(autoTools);
    // Checking the box here runs the same toggled handler as a click, so a set windowHidden is
    // also written to the settings as MinimizeOnStart.
    chkMinimize->setChecked(m_s.windowHidden);

    // A stored sumPeriod of 4 means rotation: with the read-out and its sum on and a clock
    // present, a timer moves m_sumPeriod through 1, 2 and 3 every 10 seconds, starting at 1. In
    // the other cases the stored value is used as it stands.
    m_sumPeriod = 1;
    if (m_ctx.clock && m_readoutRead.on && m_readoutRead.sum && m_readoutRead.sumPeriod == 4)
        m_sumTimer = m_ctx.clock->startTimer(10000, [this] { sumPeriodTick(); });
    else
        m_sumPeriod = m_readoutRead.sumPeriod;
    chooseReadoutParts(m_s);

    // Programs started with the connection: first tick after 10 ms, then every 990 ms.
    m_autoRunDone.assign(m_s.autoRun.size(), false);
    // Skipped when there are no programs. The list of done flags was sized from autoRun just
    // above, so that list must keep its length while the timer runs.
    if (!m_s.autoRun.empty() && m_ctx.clock) {
        m_autoRunTimer = m_ctx.clock->startTimer(10, [this] {
            // The counter is still 0 on the first tick, which is the moment to change from 10 ms
            // to 990 ms. Tick 1 therefore comes after about 10 ms, tick 2 after about 1000 ms and
            // tick 3 after about 1990 ms, so the count stays close to the seconds passed.
            if (m_autoRunCount == 0)
                m_ctx.clock->setInterval(m_autoRunTimer, 990);
            autoRunTick();
        });
    }
    // RASAlwaysStayOnline_<entry>: the set-up switched the keep-alive on.
    if (m_s.keepAlive) {
        // The click handler is a toggle: with the flag left on it would switch the keep-alive off.
        // Clearing it first makes the handler take the path that switches on, and the flag returns
        // only if that succeeds.
        m_s.keepAlive = false;
        mnuTrayVerbindungAufrechtErhalten_Click();
    }
    showLabels();
    // Comes last, because opening the info bar may run a tick that uses what was set up above.
    if (m_s.showInfoBarOnStart && !m_s.fInfoBarShown)
        Command3_Click();
}

// Starts the programs whose delay is over. The count is raised first, so delays of 0 and 1 both
// start on tick 1, and a delay of 2 starts on tick 2, about a second after the first. Several
// programs may start in the same tick.
void frmCounter::autoRunTick()
{
    ++m_autoRunCount;
    for (size_t i = 0; i < m_s.autoRun.size(); ++i) {
        const meter::AutoRunProgram& p = m_s.autoRun[i];
        if (m_autoRunDone[i] || p.delaySeconds > m_autoRunCount)
            continue;
        // Marked before the start is tried, so a program that fails to start is not tried again on
        // later ticks and still counts towards stopping the timer.
        m_autoRunDone[i] = true;
        ++m_autoRunStarted;
        // The parameters are split like a command line but never given to a shell.
        const QStringList args = QProcess::splitCommand(p.parameters);
        // The start comes before the test of endWithConnection, so a program without that flag is
        // started too and just not remembered. The process id is available from QtProcessLauncher
        // alone; with another launcher nothing is recorded, and endStartedPrograms() leaves the
        // program running.
        if (m_ctx.launcher && m_ctx.launcher->startDetached(p.file, args) && p.endWithConnection) {
            if (auto* real = dynamic_cast<sys::QtProcessLauncher*>(m_ctx.launcher))
                m_endWithConnection.push_back(real->lastPid());
        }
    }
    // The counter holds attempts, not successes, so the timer stops once the last delay has
    // passed, whatever the outcome. The id is set back to 0 so the destructor does not stop it
    // again.
    if (m_autoRunStarted >= int(m_s.autoRun.size()) && m_autoRunTimer) {
        m_ctx.clock->stopTimer(m_autoRunTimer);
        m_autoRunTimer = 0;
    }
}

// Copies the texts from the meter state into the window and then decides which rows are visible.
// It calculates no charges: a wrong figure comes from the state, a missing row from the conditions
// here. It works from the full state each time, so rows hidden earlier return when their condition
// holds again.
void frmCounter::showLabels()
{
    const meter::MeterLabels& l = m_s.labels;
    // A name without a label is skipped silently, so a typing error shows up as a label that stays
    // empty and not as a crash.
    auto set = [&](const char* name, const QString& t) {
        auto it = m_labels.find(QLatin1String(name));
        if (it != m_labels.end())
            it->second->setText(t);
    };
    set("lblVerbindungsziel", l.lblVerbindungsziel);
    set("Start", l.Start);
    set("Aktuell", l.Aktuell);
    set("Dauer", l.Dauer);
    set("Einheitsanz", l.Einheitsanz);
    set("Einheiten", l.Einheiten);
    set("Kosten", l.Kosten);
    set("lblGesamtgebuehren", l.lblGesamtgebuehren);
    set("lblFreistunden", l.lblFreistunden);
    set("lblFreistundenRest", l.lblFreistundenRest);
    set("lblFreistundenFortschritt", l.lblFreistundenFortschritt);
    set("lblFreistundenVoll", l.lblFreistundenVoll);
    set("lblProvName", l.lblProvName);
    set("lblProvTarif", l.lblProvTarif);
    set("txtTarif", l.txtTarif);
    set("lblProvGebuehren", l.lblProvGebuehren);
    set("Label5", l.Label5);
    set("Label6_2", l.Label6_2);
    set("lblGesendetMB", l.lblGesendetMB);
    set("lblEmpfangenMB", l.lblEmpfangenMB);
    set("lblDatenMB", l.lblDatenMB);
    set("lblVolumenVerbrauchtMB", l.lblVolumenVerbrauchtMB);
    set("lblVolumenUebrigMB", l.lblVolumenUebrigMB);
    set("lblVolumenVerbrauchtMsg", l.lblVolumenVerbrauchtMsg);
    set("lblFreivolumenVoll", l.lblFreivolumenVoll);
    set("txtIPAdresse", l.txtIPAdresse);
    set("lblMonatsbudgetDesc", l.lblMonatsbudgetDesc);
    set("lblMBudgetDM", l.lblMBudgetDM);
    set("lblMBudgetCurrent", l.lblMBudgetCurrent);
    set("lblMBudgetRest", l.lblMBudgetRest);
    set("MBudgetProzent", l.MBudgetProzent);
    set("Label10", l.Label10);
    set("lblWochenbudgetDesc", l.lblWochenbudgetDesc);
    set("lblWBudgetDM", l.lblWBudgetDM);
    set("lblWBudgetCurrent", l.lblWBudgetCurrent);
    set("lblWBudgetRest", l.lblWBudgetRest);
    set("WBudgetProzent", l.WBudgetProzent);
    set("Label12", l.Label12);
    // A range from 0 to 0 would turn a Qt progress bar into a moving busy indicator. With a
    // maximum of 0 the range becomes 0 to 1 and the bar stays empty.
    Fortschritt->setRange(0, std::max(1, l.FortschrittMax));
    // QProgressBar ignores values outside its range and would keep the old position. Clamping
    // shows 70 of 60 as a full bar.
    Fortschritt->setValue(std::clamp(l.Fortschritt, 0, std::max(1, l.FortschrittMax)));
    Fortschritt->setVisible(l.FortschrittVisible);
    // Hiding the bar alone would leave its caption Label5 standing; setRowVisible() takes the
    // caption along.
    if (auto* f = qobject_cast<QFormLayout*>(picVerbindung->layout()))
        f->setRowVisible(Fortschritt, l.FortschrittVisible);
    // Decides, together with freeTimeUsedUp below, which of the free-time rows are shown.
    const bool freeTime = m_s.ProvFreiminutenGesamt > 0;
    prgFreistunden->setRange(0, std::max(1, l.prgFreistundenMax));
    prgFreistunden->setValue(std::clamp(l.prgFreistunden, 0, std::max(1, l.prgFreistundenMax)));
    prgDatenvolumen->setRange(0, 100);
    prgDatenvolumen->setValue(std::clamp(l.prgDatenvolumen, 0, 100));
    // Rows without a value for this connection are hidden (no budget, no free volume).
    auto rows = [](QWidget* page, std::initializer_list<QWidget*> fields, bool visible) {
        // Each listed field hides its whole row, caption included. Widgets that are not part of
        // this form are passed over, since setRowVisible() needs a widget the layout knows.
        auto* f = qobject_cast<QFormLayout*>(page->layout());
        for (QWidget* w : fields)
            if (f && f->indexOf(w) >= 0)
                f->setRowVisible(w, visible);
    };
    // The monthly figures disappear when there is no budget and Label10 has a text to show in
    // their place. With no budget and an empty Label10 they stay, so the page does not go blank.
    rows(picBudgets, {m_labels[QStringLiteral("lblMBudgetDM")], m_labels[QStringLiteral("lblMBudgetCurrent")],
                      m_labels[QStringLiteral("lblMBudgetRest")], prgMBudget}, m_s.budgets.fMBudget || l.Label10.isEmpty());
    // The same rule for the weekly budget, with Label12 as the text shown in place of the figures.
    rows(picBudgets, {m_labels[QStringLiteral("lblWBudgetDM")], m_labels[QStringLiteral("lblWBudgetCurrent")],
                      m_labels[QStringLiteral("lblWBudgetRest")], prgWBudget}, m_s.budgets.fWBudget || l.Label12.isEmpty());
    rows(picBudgets, {m_labels[QStringLiteral("Label10")]}, !l.Label10.isEmpty());
    rows(picProvider, {m_labels[QStringLiteral("lblProvTarif")]}, !l.lblProvTarif.isEmpty());
    rows(picProvider, {m_labels[QStringLiteral("lblProvGebuehren")]}, l.lblProvGebuehrenVisible);
    rows(picVerbindung, {m_labels[QStringLiteral("Kosten")]}, l.KostenVisible);
    rows(picProvider, {m_labels[QStringLiteral("Label6_2")]}, l.Label6_2Visible && !l.Label6_2.isEmpty());
    rows(picBudgets, {m_labels[QStringLiteral("Label12")]}, !l.Label12.isEmpty());
    // A used-up allowance hides its bar and says when it comes again; a refill brings the bar back.
    const bool volumeUsedUp = !l.lblFreivolumenVoll.isEmpty();
    // Three cases follow from the allowance and the used-up text. No allowance hides the figures;
    // an allowance with volume left shows used, remaining and the bar; a used-up one keeps the
    // used figure and replaces the rest with lblFreivolumenVoll.
    rows(picDatenaufkommen, {m_labels[QStringLiteral("lblVolumenVerbrauchtMB")]}, m_s.cProvTrafficKontingent > 0);
    rows(picDatenaufkommen, {m_labels[QStringLiteral("lblVolumenUebrigMB")], prgDatenvolumen},
         m_s.cProvTrafficKontingent > 0 && !volumeUsedUp);
    rows(picDatenaufkommen, {m_labels[QStringLiteral("lblVolumenVerbrauchtMsg")]},
         !l.lblVolumenVerbrauchtMsg.isEmpty() && !volumeUsedUp);
    rows(picDatenaufkommen, {m_labels[QStringLiteral("lblFreivolumenVoll")]}, volumeUsedUp);
    const bool freeTimeUsedUp = !l.lblFreistundenVoll.isEmpty();
    // Unlike the volume page, the remaining time stays visible when it is used up; the bar goes
    // and the used-up text comes.
    rows(picVerbindung, {m_labels[QStringLiteral("lblFreistundenRest")]}, freeTime);
    rows(picVerbindung, {prgFreistunden}, freeTime && !freeTimeUsedUp);
    rows(picVerbindung, {m_labels[QStringLiteral("lblFreistundenVoll")]}, freeTimeUsedUp);
    prgMBudget->setRange(0, 100);
    // The fraction is cut off, so 99.9 shows as 99, and a budget overrun of 130 shows as a full
    // bar.
    prgMBudget->setValue(std::clamp(int(l.MBudgetProgress.toDouble()), 0, 100));
    prgWBudget->setRange(0, 100);
    prgWBudget->setValue(std::clamp(int(l.WBudgetProgress.toDouble()), 0, 100));
    // The empty style sheet matters: without it a figure that was red once would stay red after
    // the budget recovers.
    m_labels[QStringLiteral("lblMBudgetRest")]->setStyleSheet(l.lblMBudgetRestRed ? QStringLiteral("color: red")
                                                                                     : QString());
    m_labels[QStringLiteral("lblWBudgetRest")]->setStyleSheet(l.lblWBudgetRestRed ? QStringLiteral("color: red")
                                                                                     : QString());
    Schliessen->setText(l.SchliessenCaption.isEmpty() ? QStringLiteral("Verbindung trennen") : l.SchliessenCaption);
    // An empty tooltip leaves the previous one in place, whereas an empty caption above falls back
    // to the standard text. The menu entry below keeps its text in the same way.
    if (!l.SchliessenToolTip.isEmpty())
        Schliessen->setToolTip(l.SchliessenToolTip);
    if (!l.mnuTrayTrennen.isEmpty())
        action(QStringLiteral("mnuTrayTrennen"))->setText(l.mnuTrayTrennen);
    cmdBewerten->setVisible(l.ratingPromptVisible);
    action(QStringLiteral("mnuTrayBewerten"))->setVisible(l.ratingPromptVisible);
    // The check box gives way to the rating prompt, so the two are not shown together even if both
    // flags are set.
    chkMinimize->setVisible(l.chkMinimizeVisible && !l.ratingPromptVisible);
    // "Downloadkosten-Rechner..." for a tariff billed by the megabyte.
    const bool calculator = l.mnuTrayRatescope.startsWith(QLatin1String("Downloadkosten"));
    // Menu text, button data and tooltip must change together. mnuTrayRatescope_Click() decides by
    // the full menu text and showActionHelp() by the button data, so changing just one would make
    // help and action disagree.
    action(QStringLiteral("mnuTrayRatescope"))
        ->setText(l.mnuTrayRatescope.isEmpty() ? QStringLiteral("Tarifgrafik") : l.mnuTrayRatescope);
    m_tools[11]->setData(calculator ? QStringLiteral("DOWNLOAD_RECHNER") : QStringLiteral("TarifgrafikDownloadrechner"));
    m_tools[11]->setToolTip(calculator ? QStringLiteral("Downloadkosten-Rechner") : QStringLiteral("Tarifgrafik"));
}

// Takes over the results of a meter tick, in the numbered order. The labels are skipped while the
// window sits in the tray; showNormalFromTray() makes up for that by running a tick before it
// shows the window.
void frmCounter::afterTick(const meter::MeterState& s)
{
    if (!s.windowHidden || isVisible())
        showLabels();
    // 1. the info bar
    if (m_infoBar)
        m_infoBar->showFields(s, m_ctx.unitWarningSek, m_ctx.counter.iCurrencyDecimals, m_ctx.counter.bLand);
    // 2. full-screen window
    const auto act = m_readout->fullScreenCheck(m_s.AutoshowIfIEFullscreen, m_s.fInfoBarShown,
                                                m_infoBar ? ForeignWindows::Handle(m_infoBar->winId()) : 0);
    // Opening the bar through Command3_Click() runs a tick of its own, so the regular tick is
    // stopped around it and started again afterwards.
    if (act == TitleReadout::InfoBarAction::Show) {
        if (m_ctx.stopTick)
            m_ctx.stopTick();
        Command3_Click();
        if (m_ctx.startTick)
            m_ctx.startTick();
        if (m_infoBar)
            m_infoBar->show();
    } else if (act == TitleReadout::InfoBarAction::Hide && m_infoBar) {
        m_infoBar->close();
    }
    // 3. and 4. the title-bar read-out and the tray tooltip
    chooseReadoutParts(s);
    // The period is passed in because sumPeriodTick() changes it between ticks, independently of
    // the read-out's stored options.
    m_readout->afterTick(s, m_sumPeriod);
}

// Settles the parts of the read-out once for the connection. afterSetUp() and afterTick() both
// call it, and whichever comes first decides.
void frmCounter::chooseReadoutParts(const meter::MeterState& s)
{
    // The set-up's own tick already writes a read-out: it takes the parts chosen for the
    // tariff, and the same read-out object keeps the window it wrote to, so the end
    // restores that title.
    if (m_readoutChosen)
        return;
    // Works on a copy of what the settings said, so m_readoutRead keeps the user's own choice.
    ReadoutOptions o = m_readoutRead;
    o.chooseAutomatically(s);
    m_readout->setOptions(o);
    m_readoutChosen = true;
}

// Cuts the text to 64 characters and keeps the shortened form in m_trayTip, so the member equals
// what the tray shows. The read-out calls this as well as the window's own methods, and the last
// caller wins.
void frmCounter::setTrayTip(const QString& t)
{
    m_trayTip = t.left(64);
    if (tray)
        tray->setToolTip(m_trayTip);
}

// Sets the tray and the window icon together, so both show the same state, and remembers the kind.
// Callers use 0 for normal, 1 for the unit warning, 2 for the armed hang-up before the step end
// and 3 for muted.
void frmCounter::updateTrayIcon(int kind)
{
    m_iconKind = kind;
    const QIcon icon = kindIcon(kind);
    setWindowIcon(icon);
    if (tray)
        tray->setIcon(icon);
}

// Shows a tip if tips are switched on and the user has not turned this one off under its key.
// Without settings nothing can be looked up, so nothing appears. showTip() itself makes neither of
// the two checks.
void frmCounter::tip(const QString& tag, const QString& key, const QString& text)
{
    if (!m_ctx.counter.fShowTips || !m_ctx.settings
        || !mayShow(*m_ctx.settings, m_ctx.counter.sectionDontShow(), key))
        return;
    showTip(tag, text);
}

void frmCounter::showTip(const QString& tag, const QString& text)
{
    if (!m_ctx.settings)
        return;
    auto* w = new frmHinweis(NoticeWindow::Tip, *m_ctx.settings, m_ctx.counter.sectionDontShow(), this);
    w->setTag(tag);
    w->setText(text);
    w->place(m_ctx.screenWidth, m_ctx.screenHeight);
    w->show();
}

// Unlike tip(), this asks neither fShowTips nor the stored keys, so it suits notices the user has
// to see. With checkBoxVisible false the box for turning it off is hidden too.
void frmCounter::showHint(const QString& tag, const QString& text, bool checkBoxVisible)
{
    if (!m_ctx.settings)
        return;
    auto* w = new frmHinweis(NoticeWindow::Hint, *m_ctx.settings, m_ctx.counter.sectionDontShow(), this);
    w->setTag(tag);
    w->setText(text);
    w->NichtMehr->setVisible(checkBoxVisible);
    w->place(m_ctx.screenWidth, m_ctx.screenHeight);
    w->show();
}

// Without a message service the answer is no, so a caller does not go ahead with something nobody
// confirmed.
bool frmCounter::askYesNo(const QString& text)
{
    return m_ctx.messages
        && m_ctx.messages->questionYesNo(text, QStringLiteral("Vantrel")) == sys::MessageBoxService::Answer::Yes;
}

// Brings the window back from the tray. The flag is cleared before the tick, because afterTick()
// skips the labels of a hidden window; in the other order the window would appear with old
// figures.
void frmCounter::showNormalFromTray()
{
    if (m_ctx.unloadBudgetWarning)
        m_ctx.unloadBudgetWarning();
    m_s.windowHidden = false;
    if (m_ctx.runTick)
        m_ctx.runTick();
    showNormal();
    raise();
    activateWindow();
}

// Handles the tray icon's events under the codes the constructor passes in. The guard drops an
// event that arrives while another is still being handled, for example from a nested event loop,
// so a second click cannot start a second action.
void frmCounter::trayMouse(int code)
{
    if (m_inTrayCallback)
        return;
    m_inTrayCallback = true;
    switch (code) {
    case 513:
        // A plain click toggles: a visible window is minimised, a hidden or minimised one is
        // brought back. A tip is considered only in the second case.
        if (isVisible() && !isMinimized()) {
            minimiseWindow();
        } else {
            showNormalFromTray();
            // mayShow() is asked here although tip() asks it again, because the answer also picks
            // the branch. While the first tip is allowed it is shown; once it has been turned off,
            // later clicks can offer the second one, provided the mouse has at least three
            // buttons.
            if (m_ctx.counter.fShowTips && m_ctx.settings
                && mayShow(*m_ctx.settings, m_ctx.counter.sectionDontShow(), QStringLiteral("NoMinimizeTip")))
                tip(QStringLiteral("Minimieren"), QStringLiteral("NoMinimizeTip"),
                    QStringLiteral("Klicken Sie erneut auf das Telefonsymbol in der Taskleiste, um das "
                                   "Vantrel-Fenster auf die schnellste Weise wieder zu minimieren."));
            else if (m_ctx.desktop->pointerButtons() >= 3)
                tip(QStringLiteral("MittlereMaustasteTrennen"), QStringLiteral("NoMiddleMouseButtonDisconnectTip"),
                    QString::fromUtf8("Klicken Sie mit der mittleren Maustaste bzw. mit dem Mausrad auf das "
                                      "Telefonsymbol in der Taskleiste, um die laufende Verbindung sofort zu "
                                      "trennen."));
        }
        break;
    case 517:
        // The entry is named for what it will do, and mnuTrayWiederherstellen_Click() reads this
        // text to choose between the two actions.
        m_trayMenuOpen = true;
        action(QStringLiteral("mnuTrayWiederherstellen"))
            ->setText(isVisible() && !isMinimized() ? QStringLiteral("Minimieren") : QStringLiteral("Verbindungsstatus"));
        break;
    case 520:
        // Any stored value of NoMiddleMouseButtonFunctions switches the middle button off.
        if (!m_ctx.settings
            || !m_ctx.settings->contains(m_ctx.counter.sectionOptions(), QStringLiteral("NoMiddleMouseButtonFunctions")))
            hangUpConnection();
        break;
    default:
        break;
    }
    m_inTrayCallback = false;
}

// Acts on the text of the entry, which trayMouse() sets when the menu opens, and not on the
// window's state. A change to either wording has to be made in both places.
void frmCounter::mnuTrayWiederherstellen_Click()
{
    m_trayMenuOpen = false;
    if (action(QStringLiteral("mnuTrayWiederherstellen"))->text() != QLatin1String("Minimieren")) {
        showNormalFromTray();
        setTrayTip(QStringLiteral("Vantrel - Verbunden"));
    } else {
        minimiseWindow();
    }
}

// Looks for a management window that is already open and starts the program just when
// raiseManagement reports none. The info bar and the tool bar use this method too.
void frmCounter::mnuTrayVerbindungsordner_Click()
{
    m_trayMenuOpen = false;
    if (m_ctx.raiseManagement && m_ctx.raiseManagement())
        return;
    if (m_ctx.launcher)
        m_ctx.launcher->startDetached(QStringLiteral("VNApp"), {QStringLiteral("/Usr"), m_ctx.sUrsprungsbenutzername,
                                                               QStringLiteral("/hWnd"), m_ctx.managementBox});
}

QWidget* frmCounter::hangUpWindow() const
{
    return m_hangUpWindow.data();
}

frmInfoBar* frmCounter::infoBar() const
{
    return m_infoBar.data();
}

// Switches the info bar on or off. Opening collects the options and the present switches, passes
// callbacks for what the bar may ask of this window, and shows it. The menu, the tool bar,
// afterTick() and the options window all come through here, so the flag, button and menu text are
// set in one place.
void frmCounter::Command3_Click()
{
    m_trayMenuOpen = false;
    // Both must hold: a flag left set without a bar leads to opening a new one, not to a call on a
    // missing window.
    if (m_s.fInfoBarShown && m_infoBar) {
        m_infoBar->close();
        return;
    }
    // Set before the tips and the bar are created, so a tick that runs in between already sees the
    // bar as shown.
    m_s.fInfoBarShown = true;
    InfoBarLoad load;
    if (m_ctx.settings)
        load.options = InfoBarOptions::read(*m_ctx.settings, m_ctx.counter.sectionInfoBar());
    load.smallFonts = m_ctx.smallFonts;
    load.isdn = m_s.kind == meter::ConnectionKind::Isdn;
    load.tarifzone = m_ctx.Tarifzone;
    load.rechtzeitigTrennen = m_s.hangUpBeforeStepEnd;
    load.autoTrennen = m_s.AutoTrennen != 0;
    load.volumeBarVisible = m_s.cProvTrafficKontingent > 0;
    load.screenWidth = m_ctx.screenWidth;
    load.screenHeight = m_ctx.screenHeight;
    InfoBarHost host;
    host.flightChanged = [](bool) {};
    host.flightSound = [this] {
        if (m_ctx.sound)
            m_ctx.sound->play(QDir(m_ctx.sAppPath).filePath(QStringLiteral("Flucht.wav")));
    };
    host.openOptions = [this] { showInfoBarOptions(); };
    host.showManagement = [this] { mnuTrayVerbindungsordner_Click(); };
    host.toggleAutoTrennen = [this] { mnuTrayAutoTrennen_Click(); };
    host.toggleRechtzeitigTrennen = [this] { mnuTrayRechtzeitigTrennen_Click(); };
    // Goes through the button and not straight to hangUpConnection(), so a disabled button also
    // blocks the info bar.
    host.hangUp = [this] { Schliessen->click(); };
    // Runs when the bar goes away by any route that reports it, so closing it on the bar itself
    // also resets the flag, the menu text and the button.
    host.unloaded = [this] {
        m_s.fInfoBarShown = false;
        if (QAction* a = action(QStringLiteral("mnuTrayInfoBar")))
            a->setText(QStringLiteral("InfoBar einblenden"));
        if (!m_tools.isEmpty())
            m_tools[0]->setChecked(false);
    };
    // The info bar's own tips come first.
    if (m_ctx.settings && m_ctx.counter.fShowTips
        && mayShow(*m_ctx.settings, m_ctx.counter.sectionDontShow(), QStringLiteral("NoInfoBarTip")))
        tip(QStringLiteral("InfoBar"), QStringLiteral("NoInfoBarTip"),
            QString::fromUtf8("Klicken Sie in der InfoBar auf den Fortschrittsbalken, um das Fenster zu verschieben "
                              "(Mauscursor wird zu einer Hand).\nKlicken Sie mit der rechten Maustaste auf den "
                              "Fortschrittsbalken, um die InfoBar anzupassen.\n\nWenn Sie die InfoBar nicht "
                              "erreichen können, weil sie vor der Maus flieht, halten Sie die Strg-Taste gedrückt, "
                              "und nähern Sie sich der InfoBar von unten her."));
    else
        tip(QStringLiteral("InfoBarStrg"), QStringLiteral("NoInfoBarStrgTip"),
            QString::fromUtf8("Wenn Sie Schwierigkeiten haben, die InfoBar mit der Maus zu fassen, weil diese vor "
                              "Ihren Mausbewegungen flieht, halten Sie die Strg-Taste gedrückt, während Sie sich "
                              "der InfoBar mit der Maus nähern."));
    // The bar is given the load values and the shared state; from then on, ticks and the handlers
    // here update it through m_infoBar.
    auto* bar = new frmInfoBar(load, m_s, host);
    m_infoBar = bar;
    // One timer serves the read-out and the bar. If afterSetUp() has already started it, it is
    // used again; a second one would move the periods on twice as fast.
    if (load.options.fInfoBarSummeZeitraumWechseln && m_ctx.clock && !m_sumTimer)
        m_sumTimer = m_ctx.clock->startTimer(10000, [this] { sumPeriodTick(); });
    if (m_s.IsCallback) {
        bar->lblRestzeit->hide();
        bar->restReset(987654);
    }
    bar->show();
    m_tools[0]->setChecked(true);
    action(QStringLiteral("mnuTrayInfoBar"))->setText(QStringLiteral("InfoBar ausblenden"));
    // The new bar is still empty. A tick fills it through afterTick(); without one it is filled
    // directly, so it does not stand blank until the next tick.
    if (m_ctx.runTick)
        m_ctx.runTick();
    else
        bar->showFields(m_s, m_ctx.unitWarningSek, m_ctx.counter.iCurrencyDecimals, m_ctx.counter.bLand);
}

QWidget* frmCounter::optionsWindow() const
{
    return m_options.data();
}

// A handler in the context takes precedence over the built-in window. Otherwise a window that is
// still visible is kept, so repeated requests do not stack up copies.
void frmCounter::showInfoBarOptions()
{
    if (m_ctx.showInfoBarOptions) {
        m_ctx.showInfoBarOptions();
        return;
    }
    if (m_options && m_options->isVisible())
        return;
    OptionenContext oc;
    oc.settings = m_ctx.settings;
    oc.messages = m_ctx.messages;
    oc.sectionInfoBar = m_ctx.counter.sectionInfoBar();
    oc.sectionOptions = m_ctx.counter.sectionOptions();
    oc.bLand = m_ctx.counter.bLand;
    oc.sWaehrung = m_ctx.counter.sWaehrung;
    oc.smallFonts = m_ctx.smallFonts;
    oc.mayChangeOptions = m_ctx.mayChangeOptions;
    // The options window works in twips while Qt uses pixels, hence the factor. Without a bar the
    // position is 0, 0.
    oc.infoBarPositionTwips = [this] {
        return m_infoBar ? m_infoBar->pos() * kTwipsPerPixel : QPoint();
    };
    // The info bar is built anew at its current place.
    oc.rebuildInfoBar = [this] {
        // The place is noted before the bar is deleted and set again afterwards, since a new bar
        // chooses its own. The point -1, -1 stands for no bar and is not restored.
        const QPoint at = m_infoBar ? m_infoBar->pos() : QPoint(-1, -1);
        if (m_infoBar)
            delete m_infoBar.data();
        // Makes Command3_Click() open a bar and not close one; it then reads the options anew,
        // which is how changed settings take effect.
        m_s.fInfoBarShown = false;
        Command3_Click();
        if (m_infoBar && at.x() >= 0)
            m_infoBar->move(at);
    };
    auto* f = new frmOptionen(oc);
    // The window deletes itself on closing, so m_options has to be tested before it is used, as
    // above.
    f->setAttribute(Qt::WA_DeleteOnClose);
    m_options = f;
    f->show();
}

// Moves the sum period on by one step for the read-out, the bar or both. The timer may have been
// started for either, so each is checked separately.
void frmCounter::sumPeriodTick()
{
    const bool counterCycles = m_readout->options().sumPeriod == 4;
    // Counts 1, 2, 3 and back to 1: from 2 comes 2 % 3 + 1 = 3, and from 3 comes 3 % 3 + 1 = 1.
    if (counterCycles)
        m_sumPeriod = m_sumPeriod % 3 + 1;
    if (m_infoBar && m_infoBar->options().fInfoBarSummeZeitraumWechseln) {
        int& p = m_infoBar->options().iInfoBarSummeZeitraum;
        // When both rotate, the bar takes the read-out's period, so the two do not show sums for
        // different periods side by side. Otherwise it steps on its own by the same rule.
        p = counterCycles ? m_sumPeriod : p % 3 + 1;
    }
}

// Sets the mute state and carries it to the menu, the button and the icon. The method sets a given
// state and can be called twice with the same value; the toggling is done in
// mnuTrayStummschalten_Click().
void frmCounter::setMute(bool on)
{
    m_s.Stummschaltung = on;
    // buildMenu() leaves the entry uncheckable, and such an entry cannot show a check mark, so
    // this has to come first.
    action(QStringLiteral("mnuTrayStummschalten"))->setCheckable(true);
    action(QStringLiteral("mnuTrayStummschalten"))->setChecked(on);
    m_tools[2]->setChecked(on);
    if (on) {
        updateTrayIcon(3);
        tip(QStringLiteral("Stummschalten"), QStringLiteral("NoSilentModeTip"),
            QString::fromUtf8("\"Stummschalten\" bewirkt, dass sämtliche Warn- und Hinweisfenster, die Vantrel "
                              "normalerweise während einer Verbindung einblendet, vorübergehend deaktiviert "
                              "werden.\nDies ist nützlich, wenn Sie z. B. während eines Online-Spiels oder einer "
                              "Powerpoint-Präsentation durch keinerlei Warnfenstereinblendungen von Vantrel gestört "
                              "werden möchten."));
    } else {
        updateTrayIcon(0);   // the normal icon, also while the hang-up before the step end is armed
    }
}

void frmCounter::mnuTrayStummschalten_Click()
{
    setMute(!m_s.Stummschaltung);
}

// Arms or disarms the hang-up before the step end. It just sets the flag and shows it in the menu,
// tool bar, info bar and icon; the hang-up itself is not started here.
void frmCounter::setRechtzeitig(bool on)
{
    m_s.hangUpBeforeStepEnd = on;
    action(QStringLiteral("mnuTrayRechtzeitigTrennen"))->setCheckable(true);
    action(QStringLiteral("mnuTrayRechtzeitigTrennen"))->setChecked(on);
    m_tools[5]->setChecked(on);
    if (m_infoBar)
        m_infoBar->setButtonChecked(7, on);
    if (on) {
        updateTrayIcon(2);
        tip(QStringLiteral("RechtzeitigTrennen"), QStringLiteral("NoUnitDisconnectTip"),
            QString::fromUtf8("\"Vor Einheitsende trennen\" bewirkt, dass Vantrel die Verbindung automatisch sieben "
                              "Sekunden vor Ende der aktuellen Tarifeinheit trennt. Dadurch können Sie die laufende "
                              "Einheit bis zuletzt bedenkenlos ausnutzen, ohne aus Versehen in eine neue "
                              "Tarifeinheit zu gelangen."));
    } else {
        // Disarming must not hide that the window is muted, so the icon returns to 3 in that case
        // and to 0 otherwise.
        updateTrayIcon(m_s.Stummschaltung ? 3 : 0);
    }
}

void frmCounter::mnuTrayRechtzeitigTrennen_Click()
{
    setRechtzeitig(!m_s.hangUpBeforeStepEnd);
}

// Takes back the check marks in all three places but leaves m_s.AutoTrennen alone; a caller that
// wants it off must clear it separately.
void frmCounter::releaseAutoTrennen()
{
    action(QStringLiteral("mnuTrayAutoTrennen"))->setCheckable(true);
    action(QStringLiteral("mnuTrayAutoTrennen"))->setChecked(false);
    m_tools[4]->setChecked(false);
    if (m_infoBar)
        m_infoBar->setButtonChecked(6, false);
}

// Ends what mnuTrayAutoTrennen_Click() began. That method checks the marks before anything is
// chosen; if AutoTrennen is still 0 here, the user armed nothing and they are taken back. The
// window comes back in both cases, as it was hidden for the wizard.
void frmCounter::autoTrennenWizardClosed()
{
    if (m_s.AutoTrennen == 0)
        releaseAutoTrennen();
    m_s.windowHidden = false;
    show();
}

// Red wins over muted: with both set the icon is 1, with muted alone 3, and with neither 0.
void frmCounter::showUnitWarningIcon(bool red, bool muted)
{
    updateTrayIcon(red ? 1 : muted ? 3 : 0);
}

// Has three outcomes. On ISDN it explains that the function is not available; when armed it
// disarms at once and says so; otherwise it opens the wizard. The wizard path leaves
// m_s.AutoTrennen unchanged, and autoTrennenWizardClosed() later settles the marks.
void frmCounter::mnuTrayAutoTrennen_Click()
{
    auto release = [this] { releaseAutoTrennen(); };
    if (m_s.kind == meter::ConnectionKind::Isdn) {
        if (m_ctx.messages)
            m_ctx.messages->information(
                QString::fromUtf8("AutoTrennen steht für Verbindungen, die durch die ISDN-CAPI-Überwachung\n"
                                  "erkannt wurden, nicht zur Verfügung!"),
                QStringLiteral("Vantrel"), this);
        if (m_ctx.clock)
            m_s.LastTime = m_ctx.clock->now();
        // The marks are cleared although nothing was armed, so the refused click leaves none
        // behind.
        release();
        return;
    }
    if (m_s.AutoTrennen != 0) {
        // Cleared before the hint appears, so a tick while the hint is open already sees the
        // function as off.
        m_s.AutoTrennen = 0;
        release();
        showHint(QString(),
                 QStringLiteral("Sie haben das AutoTrennen wieder abgeschaltet. Die Verbindung wird daher nicht "
                                "automatisch getrennt werden!"),
                 false);
        return;
    }
    // Checked in advance, while the wizard is open; this is a display and not yet a decision.
    m_tools[4]->setChecked(true);
    if (m_infoBar)
        m_infoBar->setButtonChecked(6, true);
    hide();
    action(QStringLiteral("mnuTrayAutoTrennen"))->setCheckable(true);
    action(QStringLiteral("mnuTrayAutoTrennen"))->setChecked(true);
    if (m_ctx.showAutoTrennen)
        m_ctx.showAutoTrennen();
}

// Toggles the keep-alive. The flag becomes true only after switchOn() reports success, so
// m_s.keepAlive tells whether it is really running. afterSetUp() uses this method too and clears
// the flag beforehand.
void frmCounter::mnuTrayVerbindungAufrechtErhalten_Click()
{
    QAction* a = action(QStringLiteral("mnuTrayVerbindungAufrechtErhalten"));
    a->setCheckable(true);
    if (m_s.keepAlive) {
        m_keepAlive->switchOff();
        a->setChecked(false);
        m_tools[9]->setChecked(false);
        m_s.keepAlive = false;
    } else if (m_keepAlive->switchOn()) {
        a->setChecked(true);
        m_tools[9]->setChecked(true);
        m_s.keepAlive = true;
    } else {
        // On failure the button is unchecked and the flag stays false, so the next click tries
        // again.
        m_tools[9]->setChecked(false);
        if (m_ctx.messages)
            m_ctx.messages->critical(
                QString::fromUtf8("Es ist ein Problem beim Initialisieren der 32 Bit-Version der Winsock aufgetreten. "
                                  "Das Aufrechterhalten der Verbindug ist daher nicht möglich."),
                QStringLiteral("Vantrel"), this);
    }
}

// Starts a program of the suite and reports a failure. A missing launcher counts as a failure too.
// The name is passed without its ending, since the message adds ".exe" itself.
void frmCounter::startProgram(const QString& program, const QStringList& args)
{
    if (m_ctx.launcher && m_ctx.launcher->startDetached(program, args))
        return;
    if (m_ctx.messages)
        m_ctx.messages->critical(QStringLiteral("Die Datei ") + program
                                     + QStringLiteral(".exe konnte nicht gefunden werden!\nBitte installieren Sie Vantrel neu."),
                                 QStringLiteral("Vantrel"), this);
}

void frmCounter::mnuTrayRatescope_Click()
{
    m_trayMenuOpen = false;
    // Compares the complete text, dots included, while showLabels() tests just the beginning. A
    // text such as "Downloadkosten" alone would therefore change the button but still open the
    // chart.
    if (action(QStringLiteral("mnuTrayRatescope"))->text() == QLatin1String("Downloadkosten-Rechner...")) {
        if (m_ctx.showDownloadCalculator)
            m_ctx.showDownloadCalculator();
        return;
    }
    // Without a tariff row the chart starts without a tariff.
    QStringList args;
    // The tariff name goes first and is left out when empty, so the arguments are either name,
    // /Benutzer, user or just /Benutzer, user. An empty argument in front would otherwise take the
    // place of the name.
    if (!m_s.provName.isEmpty())
        args << m_s.provName;
    args << QStringLiteral("/Benutzer") << m_ctx.sUrsprungsbenutzername;
    startProgram(QStringLiteral("Ratescope"), args);
}

void frmCounter::cmdProvEigenschaften_Click()
{
    const QStringList args{QStringLiteral("/Prop"), m_s.provName, QStringLiteral("/Usr"), m_ctx.sUrsprungsbenutzername,
                           QStringLiteral("/hWnd"), m_ctx.startWindowDummyBox};
    startProgram(QStringLiteral("Ratesmith"), args);
}

// The text is set first because mnuTrayWiederherstellen_Click() reads it: had it still said
// "Minimieren", the window would vanish and not come forward. The tab and the focus follow once
// the window is shown.
void frmCounter::mnuTrayKommentar_Click()
{
    m_trayMenuOpen = false;
    action(QStringLiteral("mnuTrayWiederherstellen"))->setText(QStringLiteral("Verbindungsstatus"));
    mnuTrayWiederherstellen_Click();
    selectTab(QStringLiteral("K"));
    txtKommentar->setFocus();
}

// Describes the button under the mouse. The number counts from 0 and matches m_tools, so the table
// has 13 rows with empty ones for the separators; it must stay in step with buildToolBar().
void frmCounter::showActionHelp(int hot)
{
    static const char* const rows[][2] = {
        {"InfoBar ein-/ausblenden",
         "Blendet die InfoBar ein, ein kleines Fenster, das nützliche Informationen zur laufenden Verbindung anzeigt."},
        {nullptr, nullptr},
        {"Stummschalten", "Deaktiviert vorübergehend sämtliche Warnfenster und -klänge."},
        {nullptr, nullptr},
        {"AutoTrennen", "Trennt die Verbindung automatisch nach Abschluss eines Downloads."},
        {"Vor Einheitsende trennen", "Trennt die Verbindung automatisch rechtzeitig vor Ende der aktuellen Tarifeinheit."},
        {nullptr, nullptr},
        {"Auf Updates überprüfen", "Überprüft, ob Tarif-Updates oder eine neue Version von Vantrel verfügbar sind."},
        {"Systemuhrzeit berichtigen",
         "Stellt die Uhr Ihres Computers nach der Atomzeit, die ein Time-Server im Internet liefert."},
        {"Verbindung aufrechterhalten",
         "Stellt sicher, dass die laufende Verbindung nicht abgebrochen wird, indem alle 30 Sekunden ein kurzer "
         "Kontakt mit dem Server Ihres Providers aufgenommen wird."},
        {nullptr, nullptr},
        {nullptr, nullptr},
        {"Mein Vantrel",
         "Öffnet das Anwendungsfenster von Vantrel und zeigt Ihre Vantrel-Daten, Tarife und Auswertungen an."},
    };
    // -1 stands for no button and restores the general text.
    if (hot == -1) {
        resetActionHelp();
        return;
    }
    // Handled before the table, whose row 11 is empty, because this button has two meanings and
    // its data says which one applies at present.
    if (hot == 11) {
        const bool calc = m_tools[11]->data().toString() == QLatin1String("DOWNLOAD_RECHNER");
        lblActionHeader->setText(calc ? QStringLiteral("Downloadkosten-Rechner") : QStringLiteral("Tarifgrafik"));
        lblActionDescription->setText(
            calc ? QString::fromUtf8("Ermittelt, wie viel ein Download bestimmter Größe mit dem aktuellen Tarif kosten "
                                     "würde.")
                 : QString::fromUtf8("Zeigt eine grafische Übersicht für den gerade verwendeten Tarif an und "
                                     "ermöglicht es, die Kosten für eine bestimmte Verbindungsdauer im Voraus zu "
                                     "berechnen."));
        return;
    }
    // A separator or a number out of range leaves the last description standing.
    if (hot < 0 || hot > 12 || !rows[hot][0])
        return;
    lblActionHeader->setText(QString::fromUtf8(rows[hot][0]));
    lblActionDescription->setText(QString::fromUtf8(rows[hot][1]));
}

// The empty header is also the sign for eventFilter() that there is nothing left to reset.
void frmCounter::resetActionHelp()
{
    lblActionHeader->clear();
    lblActionDescription->setText(kDefaultActionDescription);
}

// Hiding and showing the icon registers it again with a task bar that has been restarted and has
// lost it.
void frmCounter::RestoreTrayIconAfterExplorerCrash()
{
    if (tray) {
        tray->hide();
        tray->show();
    }
}

// The hang-up switch, the tray menu's and the middle button: the recording end hangs up.
void frmCounter::hangUpConnection()
{
    // Called without a test, because the constructor throws when this service is not set; the same
    // holds for unload below.
    m_ctx.hangUp();
}

// The close box not cancelled: the recording ends.
void frmCounter::unloadWindow()
{
    m_ctx.unload();
}

void frmCounter::sendPing()
{
    m_keepAlive->sendPing();
}

// The window's constructor paints it before it returns, so the caller may start the blocking
// hang-up right after this call. An existing window is kept.
void frmCounter::showHangUpWindow()
{
    if (!m_hangUpWindow)
        m_hangUpWindow = new frmAuflegen(m_ctx.screenWidth, m_ctx.screenHeight);
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

// Places the window before deciding whether to show it, so one that starts in the tray has its
// position when it is opened later. Without a tray it is shown in spite of windowHidden, and the
// flag is corrected to match.
void frmCounter::showAtStart()
{
    // In the middle of the screen's free area, frame included.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        ui::placeWindow(this, screen->availableGeometry().center() - QPoint(width() / 2, height() / 2), size());
    if (m_s.windowHidden && m_ctx.desktop->hasTray())
        return;
    m_s.windowHidden = false;
    show();
}

void frmCounter::minimiseWindow()
{
    // The window lives in the tray while minimised; without a tray it goes to the
    // task bar, so it is never hidden without a way back.
    chkMinimize->hide();
    m_s.windowHidden = true;
    resetActionHelp();
    // The button, the Escape key, the tray and changeEvent() all lead here. In the last case the
    // window is already minimised: with a tray it is now hidden as well, without one there is
    // nothing left to do.
    if (m_ctx.desktop->hasTray())
        hide();
    else if (!isMinimized())
        showMinimized();
    // Shows the charges as they stood at this moment; a read-out that writes the tooltip later
    // replaces it.
    setTrayTip(QString::fromUtf8("Vantrel - Gebühren: ") + m_s.labels.Kosten);
}

void frmCounter::removeTrayIcon()
{
    if (tray)
        tray->hide();
}

void frmCounter::unloadConnectionWindows()
{
    if (m_hangUpWindow) {
        m_hangUpWindow->close();
        QApplication::restoreOverrideCursor();
    }
    if (m_infoBar)
        delete m_infoBar.data();
}

// Stops the pings but leaves m_s.keepAlive as it is, unlike the toggle, so the state still tells
// that it was on.
void frmCounter::endKeepAlive()
{
    if (m_s.keepAlive)
        m_keepAlive->switchOff();
}

// Asks the programs recorded by autoRunTick() to end. SIGTERM is a request and can be handled by
// the program, for example to save its data. The list is emptied afterwards, so a second call does
// not signal the same ids again.
void frmCounter::endStartedPrograms()
{
    for (qint64 pid : m_endWithConnection)
        if (pid > 0)
            ::kill(pid_t(pid), SIGTERM);
    m_endWithConnection.clear();
}

void frmCounter::restoreReadoutTitle()
{
    m_readout->restoreTitle();
}

void frmCounter::powerOffComputer(bool powerOff)
{
    if (m_ctx.powerOff)
        m_ctx.powerOff(powerOff);
}

// Follows state changes that come from the window manager and not from a method here. Minimising
// leads to the tray, and restoring clears the flag and puts the tooltip and title back.
void frmCounter::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::WindowStateChange) {
        if (isMinimized()) {
            // Put off until the event has been dealt with, because minimiseWindow() may hide the
            // window, which should not happen in the middle of its own state change.
            QTimer::singleShot(0, this, &frmCounter::minimiseWindow);
        } else if (!m_s.windowHidden || isVisible()) {
            m_s.windowHidden = false;
            setTrayTip(QStringLiteral("Vantrel - Verbunden"));
            setWindowTitle(kCaption);
        }
    }
    QWidget::changeEvent(e);
}

// Escape minimises and does not close, so the key cannot end the connection's recording by
// accident.
void frmCounter::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        minimiseWindow();
        return;
    }
    QWidget::keyPressEvent(e);
}

// The event is refused in every case, so Qt does not close the window by itself. If
// queryUnloadCloseBox returns true, the close is cancelled; if it returns false, unloadWindow()
// hands the ending over to the context.
void frmCounter::closeEvent(QCloseEvent* e)
{
    // The close box asks the recording end; closing the window ends the recording.
    e->ignore();
    if (!m_ctx.queryUnloadCloseBox())
        unloadWindow();
}

// Watches picAktionen, where buildPages() installed it. Testing the header first avoids setting
// the same text again on every mouse move, and the event is passed on in the normal way.
bool frmCounter::eventFilter(QObject* o, QEvent* e)
{
    // Moving over the actions page outside the tool bar ends the action help.
    if (o == picAktionen && e->type() == QEvent::MouseMove && !lblActionHeader->text().isEmpty())
        resetActionHelp();
    return QWidget::eventFilter(o, e);
}

} // namespace vantrel::window

namespace vantrel::window {

// Returns the names of the required callbacks that are unset, in the order below; an empty list
// means the context is complete. Objects such as settings, clock or launcher are not listed, since
// the window tests them where it uses them or supplies a substitute. A new required callback needs
// a line here, or the constructor will not notice that it is missing.
QStringList MeterWindowContext::missingServices() const
{
    QStringList missing;
    // The bool conversion is false for a callback to which nothing has been assigned; it does not
    // call it.
    const auto need = [&missing](bool set, const char* name) {
        if (!set)
            missing << QLatin1String(name);
    };
    need(bool(runTick), "runTick");
    need(bool(startTick), "startTick");
    need(bool(stopTick), "stopTick");
    need(bool(hangUp), "hangUp");
    need(bool(unload), "unload");
    need(bool(queryUnloadCloseBox), "queryUnloadCloseBox");
    need(bool(raiseManagement), "raiseManagement");
    need(bool(checkForUpdates), "checkForUpdates");
    need(bool(synchroniseClock), "synchroniseClock");
    need(bool(askProviderRating), "askProviderRating");
    need(bool(showAutoTrennen), "showAutoTrennen");
    need(bool(showDownloadCalculator), "showDownloadCalculator");
    need(bool(unloadBudgetWarning), "unloadBudgetWarning");
    need(bool(powerOff), "powerOff");
    return missing;
}

} // namespace vantrel::window
