/*
 * Runs the small frameless window that shows time, charges and remaining time, with a tool bar
 * that can fold away. Layout values arrive in twips from the layout functions and become pixels
 * only when widgets are placed. The constructor takes the geometry first, then places the
 * controls, sizes the window and positions it; later showFields refreshes the contents. Mouse
 * events of the frame and its children pass through eventFilter, which drags the bar, lets it flee
 * or starts the timer whose ticks unfold and fold the tool bar. Requests to the rest of the
 * program go through the callbacks in InfoBarHost, and an empty one is skipped.
 */
#include "window/frmInfoBar.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace vantrel::window {

namespace {

// Integer division drops the remainder, so converting a position to pixels and back can lose up to
// a pixel's worth of twips.
int px(int twips) { return twips / kTwipsPerPixel; }

// Left and width are rounded down separately, so the right edge may fall a pixel short: at 15
// twips to a pixel, left 20 and width 745 give 1 + 49 = 50, while 765 twips are 51.
QRect pxRect(int l, int t, int w, int h) { return QRect(px(l), px(t), px(w), px(h)); }

// The position in this table is the button number minus one. A null entry makes a separator, so
// entries can't be moved without changing the numbers used throughout the bar.
const char* const kTips[] = {
    "InfoBar festmachen (Flucht vor Maus abstellen)", "InfoBar anpassen", nullptr, "Mein Vantrel", nullptr,
    "AutoTrennen", "Vor Einheitsende trennen", "Verbindung trennen", nullptr, "InfoBar ausblenden"};

} // namespace

// Returns separators along with the buttons, which keeps button n at index n - 1 for the callers.
QList<QAction*> addInfoBarButtons(QToolBar* bar)
{
    // imlInfoBar is not delivered: the style's standard pictures stand in.
    const QStyle::StandardPixmap pictures[] = {QStyle::SP_DialogApplyButton, QStyle::SP_FileDialogDetailedView,
                                               QStyle::SP_CustomBase, QStyle::SP_DirHomeIcon, QStyle::SP_CustomBase,
                                               QStyle::SP_BrowserStop, QStyle::SP_MediaSkipForward,
                                               QStyle::SP_DialogCancelButton, QStyle::SP_CustomBase,
                                               QStyle::SP_TitleBarCloseButton};
    QList<QAction*> buttons;
    for (int i = 0; i < 10; ++i) {
        QAction* a = nullptr;
        // The SP_CustomBase pictures stand at the separators' places only to keep both tables in
        // step; they are not looked up.
        if (kTips[i]) {
            a = bar->addAction(bar->style()->standardIcon(pictures[i]), QString::fromUtf8(kTips[i]));
            a->setToolTip(QString::fromUtf8(kTips[i]));
        } else {
            a = bar->addSeparator();
        }
        buttons.append(a);
    }
    for (int i : {1, 6, 7})
        buttons[i - 1]->setCheckable(true);
    buttons[5]->setData(QStringLiteral("AutoTrennen"));
    buttons[6]->setData(QStringLiteral("VorEinheitsendeTrennen"));
    return buttons;
}

// Starts from the label's own size on every call and goes down a pixel at a time until the text
// fits. From a base of 10 it measures 10, 9 and 8, then takes 7 without measuring, so a very long
// text can still be cut off.
void fitLabelText(QLabel* label, const QString& text)
{
    QFont f = label->font();
    bool ok = false;
    // The starting size is kept as a property because the label's font is changed below. Without
    // it a shrunken size would become the next starting point and the text could never grow again.
    int base = label->property("fitBasePixels").toInt(&ok);
    if (!ok || base <= 0) {
        // A font set in points reports a pixel size of -1; QFontInfo then gives the size really
        // used.
        base = f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
        label->setProperty("fitBasePixels", base);
    }
    // The contents rectangle leaves out the label's margins, so the 2 pixels kept free beside the
    // separator lines count here too.
    const int room = label->contentsRect().width();
    int px = base;
    for (; px > 7; --px) {
        f.setPixelSize(px);
        if (QFontMetrics(f).horizontalAdvance(text) <= room)
            break;
    }
    f.setPixelSize(px);
    // Setting the same font again on every tick would cause needless layout and repaint work.
    if (f != label->font())
        label->setFont(f);
    label->setText(text);
}

void RestBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    if (m_value <= 0)
        return;
    // A value above the maximum fills the bar and no more. With a width of 75, 30 of 60 gives 37
    // pixels. The product is formed in 64 bits so it can't overflow, and setScale keeps the
    // divisor at 1 or more.
    const int w = int(qint64(width()) * std::min(m_value, m_max) / m_max);
    QColor c = m_colour == 2 ? QColor(0x76, 0x09, 0x00)   // colour 2422 (&H976): red 0x76, green 0x09
             : m_colour == 1 ? palette().color(QPalette::Dark)
                             : palette().color(QPalette::Highlight);
    p.fillRect(QRect(0, 0, w, height()), c);
}

frmInfoBar::frmInfoBar(const InfoBarLoad& load, const meter::MeterState& s, InfoBarHost host, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), m_load(load), m_o(load.options), m_host(std::move(host))
{
    setObjectName(QStringLiteral("frmInfoBar"));
    setWindowTitle(QStringLiteral("InfoBar"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Done before the window is first shown, since changing a window flag hides a visible window.
    if (m_o.alwaysOnTop)
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    QFont small = font();
    small.setPixelSize(10);
    setFont(small);

    Frame1 = new QFrame(this);
    Frame1->setFrameShape(QFrame::StyledPanel);
    auto label = [&](const char* name, const QString& tip) {
        auto* l = new QLabel(Frame1);
        l->setObjectName(QLatin1String(name));
        l->setToolTip(tip);
        // The labels cover most of the frame, so their mouse events must be filtered as well for
        // dragging and flight to work over the text.
        l->installEventFilter(this);
        return l;
    };
    lblZeit = label("lblZeit", {});
    lblGeld = label("lblGeld", QString::fromUtf8("Gebühren der laufenden Verbindung"));
    lblGeldSumme = label("lblGeldSumme", QString::fromUtf8("Gebührensumme des angezeigten Zeitraums"));
    lblSummenzeitraum = label("lblSummenzeitraum", {});
    lblRestzeit = label("lblRestzeit", {});
    QFont bold = small;
    bold.setBold(true);
    lblGeld->setFont(bold);
    lblGeldSumme->setFont(bold);
    for (QLabel* l : {lblGeld, lblGeldSumme, lblSummenzeitraum}) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setContentsMargins(0, 0, 2, 0);   // clear of the separator line on the right
    }
    auto line = [&]() {
        auto* f = new QFrame(Frame1);
        f->setFrameShape(QFrame::VLine);
        f->setFrameShadow(QFrame::Sunken);
        return f;
    };
    Line1 = line();
    Line2 = line();
    Image1 = new QFrame(Frame1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->installEventFilter(this);
    // Without tracking, Qt sends move events only while a button is held, and hovering would start
    // neither the timer nor the flight.
    Image1->setMouseTracking(true);
    RestPr = new RestBar(Image1);
    RestPr->setObjectName(QStringLiteral("RestPr"));
    RestPr->installEventFilter(this);
    RestPr->setMouseTracking(true);
    Frame1->installEventFilter(this);
    Frame1->setMouseTracking(true);
    for (QLabel* l : {lblZeit, lblGeld, lblGeldSumme, lblSummenzeitraum, lblRestzeit})
        l->setMouseTracking(true);

    tlbInfoBar = new QToolBar(this);
    tlbInfoBar->setObjectName(QStringLiteral("tlbInfoBar"));
    tlbInfoBar->setIconSize(QSize(13, 13));
    tlbInfoBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tlbInfoBar->setStyleSheet(QStringLiteral("QToolBar { spacing: 0px; padding: 0px; } QToolBar::separator { width: 3px; } QToolButton { padding: 0px; }"));
    m_buttons = addInfoBarButtons(tlbInfoBar);
    // A pressed button 1 means the bar stays put, hence the negation. triggered comes from the
    // user's action and not from setChecked, so setting the state in code doesn't call the host.
    connect(m_buttons[0], &QAction::triggered, this, [this](bool on) {
        m_o.escapeFromMouse = !on;
        if (m_host.flightChanged)
            m_host.flightChanged(on);
    });
    connect(m_buttons[1], &QAction::triggered, this, [this] {
        // Remembered until the tool bar folds: revealTick then leaves the focus alone and doesn't
        // pull the earlier window in front of the one just opened.
        m_buttonOpenedWindow = true;
        if (m_host.openOptions)
            m_host.openOptions();
    });
    connect(m_buttons[3], &QAction::triggered, this, [this] {
        m_buttonOpenedWindow = true;
        if (m_host.showManagement)
            m_host.showManagement();
    });
    connect(m_buttons[5], &QAction::triggered, this, [this] { if (m_host.toggleAutoTrennen) m_host.toggleAutoTrennen(); });
    connect(m_buttons[6], &QAction::triggered, this,
            [this] { if (m_host.toggleRechtzeitigTrennen) m_host.toggleRechtzeitigTrennen(); });
    connect(m_buttons[7], &QAction::triggered, this, [this] { if (m_host.hangUp) m_host.hangUp(); });
    // Closing deletes the bar through WA_DeleteOnClose, and the destructor then tells the host.
    connect(m_buttons[9], &QAction::triggered, this, &QWidget::close);

    tmrInfoBar = new QTimer(this);
    // The timer isn't started here; a mouse move over the rest bar does that. The interval is 400
    // ms while folded and 200 ms while unfolded.
    tmrInfoBar->setInterval(400);
    connect(tmrInfoBar, &QTimer::timeout, this, &frmInfoBar::revealTick);

    // Steps 2 to 7 of the load.
    const bool restShown = m_o.fInfoBarRestAnzeigen && !isServiceZone(load.tarifzone);
    m_g = infoBarGeometry(m_o.fInfoBarSummeAnzeigen, m_o.fInfoBarRestAnzeigen, load.smallFonts,
                          m_o.fInfoBarSymbolleisteImmer, load.isdn);
    if (!restShown)
        lblRestzeit->hide();
    RestPr->setScale(infoBarRestScale(s, m_o, load.volumeBarVisible));
    m_unfolded = m_o.fInfoBarSymbolleisteImmer;
    // Has to come before the position is worked out below, which needs the screen size in twips.
    RecalcScreenDimensions();
    // A new resolution or another primary screen must not leave the bar out of reach.
    watchScreen(QGuiApplication::primaryScreen());
    // The new primary screen is watched first, then measured, so later resolution changes on it
    // are noticed too. Passing this as context ends the connection with the bar.
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [this](QScreen* sc) {
        watchScreen(sc);
        screenSizeChanged(0, 0);
    });
    // layoutControls gives Frame1 its height and places everything for the full geometry;
    // applySize then only narrows or widens the frame and window, so this order matters.
    layoutControls();
    applySize(m_unfolded);

    // Step 8: position.
    const QRect avail = screen() ? screen()->availableGeometry() : QRect(0, 0, m_sw / 15, m_sh / 15);
    // The last argument is a point 200 twips below the top of the available area, so a desktop
    // panel at the upper edge is taken into account.
    const Point p = infoBarPosition(m_o, m_sw, m_sh, m_g.width, avail.top() * kTwipsPerPixel + 200);
    move(px(p.left), px(p.top));

    // Steps 9 to 12.
    Image1->raise();
    m_buttons[0]->setChecked(!m_o.escapeFromMouse);
    m_buttons[6]->setChecked(load.rechtzeitigTrennen);
    m_buttons[5]->setChecked(load.autoTrennen);
    // The option counts opacity up to 255 while Qt expects 0 to 1; 204 becomes 0.8.
    if (m_o.showTransparent)
        setWindowOpacity(m_o.opacity / 255.0);
}

// Tells the host however the bar ends, whether closed by its button or deleted by its owner. The
// members still exist while this body runs, so the callback can be called.
frmInfoBar::~frmInfoBar()
{
    if (m_host.unloaded)
        m_host.unloaded();
}

// Takes the numbers 1 to 10 and returns null outside them, which the methods below turn into false
// or no action. Separators have numbers too.
QAction* frmInfoBar::button(int index) const
{
    return index >= 1 && index <= m_buttons.size() ? m_buttons[index - 1] : nullptr;
}

bool frmInfoBar::isButtonVisible(int index) const
{
    QAction* a = button(index);
    return a && a->isVisible();
}

bool frmInfoBar::isButtonChecked(int index) const
{
    QAction* a = button(index);
    return a && a->isChecked();
}

// Changes only the look of the button: the connections listen to triggered, which setChecked
// doesn't emit. The host can therefore report a state back without causing another toggle.
void frmInfoBar::setButtonChecked(int index, bool on)
{
    if (QAction* a = button(index))
        a->setChecked(on);
}

void frmInfoBar::RecalcScreenDimensions()
{
    m_sw = m_load.screenWidth;
    m_sh = m_load.screenHeight;
    // If either side is missing, both are read from the primary screen, so a given width is never
    // paired with a measured height.
    if (m_sw <= 0 || m_sh <= 0) {
        const QScreen* sc = QGuiApplication::primaryScreen();
        const QRect r = sc ? sc->geometry() : QRect(0, 0, 1024, 768);
        m_sw = r.width() * kTwipsPerPixel;
        m_sh = r.height() * kTwipsPerPixel;
    }
}

void frmInfoBar::watchScreen(QScreen* sc)
{
    // Drops the link to the previous screen so that only one is watched. On the first call the
    // connection is empty and this does nothing; a null screen leaves none watched.
    disconnect(m_screenWatch);
    if (sc)
        m_screenWatch = connect(sc, &QScreen::geometryChanged, this, [this] { screenSizeChanged(0, 0); });
}

void frmInfoBar::screenSizeChanged(int sw, int sh)
{
    // These values replace the ones from loading. Passing 0, 0, as the screen signals do, makes
    // this and later calculations use the primary screen.
    m_load.screenWidth = sw;
    m_load.screenHeight = sh;
    RecalcScreenDimensions();
    const Point p = infoBarKeepOnScreen({x() * kTwipsPerPixel, y() * kTwipsPerPixel}, m_sw, m_sh,
                                        width() * kTwipsPerPixel);
    // Compared in twips against the same converted position that was passed in, so a bar that is
    // still in reach isn't moved by rounding.
    if (p.left != x() * kTwipsPerPixel || p.top != y() * kTwipsPerPixel)
        move(px(p.left), px(p.top));
}

void frmInfoBar::layoutControls()
{
    const bool small = m_load.smallFonts;
    const int h = small ? kDesignHeightSmall : kDesignHeight;
    Frame1->setGeometry(pxRect(20, 0, m_g.frameWidth, h - 20));
    // In the narrowest bar (Frame1 768) the designed 745 would reach past the frame.
    const int leftWidth = std::min(745, std::min(m_g.frameWidth, m_g.unfoldedFrameWidth) - 90);
    lblZeit->setGeometry(pxRect(45, 40, leftWidth, 240));
    lblGeld->setGeometry(pxRect(45, 290, leftWidth, 240));
    Line1->setGeometry(pxRect(790, 40, 30, h - 100));
    lblGeldSumme->setGeometry(pxRect(820, 40, 620, 240));
    lblSummenzeitraum->setGeometry(pxRect(820, m_g.summenzeitraumTop396 ? 396 : 290, 620, m_g.summenzeitraumTop396 ? 165 : 200));
    if (m_g.summenzeitraumFontSize) {
        QFont f = lblSummenzeitraum->font();
        f.setPixelSize(9);
        lblSummenzeitraum->setFont(f);
    }
    Line2->setGeometry(pxRect(1470, 40, 30, h - 100));
    // A negative value in the geometry means it gives no position of its own, and the default is
    // used. The same holds for the bar and the image below.
    const int restLeft = m_g.restLeft >= 0 ? m_g.restLeft : 1530;
    const int barLeft = m_g.restBarLeft >= 0 ? m_g.restBarLeft : 1518;
    lblRestzeit->setGeometry(pxRect(restLeft, 40, std::min(1140, m_g.frameWidth - restLeft - 30), 240));
    int imageLeft = m_g.imageLeft >= 0 ? m_g.imageLeft : barLeft - 10;
    int imageWidth = m_g.imageWidth >= 0 ? m_g.imageWidth : 1160;
    // Keeps 30 twips free at the right. With the default left of 1508 and an unfolded frame of
    // 2600, 1160 is cut to 1062. The floor of 150 below keeps something to point at when little or
    // nothing is left.
    imageWidth = std::min(imageWidth, m_g.unfoldedFrameWidth - imageLeft - 30);
    Image1->setGeometry(pxRect(imageLeft, 300, std::max(imageWidth, 150), 230));
    // One pixel inside Image1 on every side, so the bar doesn't paint over the box line.
    RestPr->setGeometry(QRect(QPoint(1, 1), Image1->size() - QSize(2, 2)));

    lblGeldSumme->setVisible(m_g.sumShown);
    lblSummenzeitraum->setVisible(m_g.sumShown);
    Line1->setVisible(m_g.lines12Shown);
    Line2->setVisible(m_g.lines12Shown);
    RestPr->setVisible(m_g.restShown);
    Image1->setFrameShape(m_g.restShown ? QFrame::Box : QFrame::NoFrame);
    if (!m_g.restShown)
        lblRestzeit->hide();

    // Sets all ten, so a button that isn't in the hidden list is shown.
    for (int i = 1; i <= 10; ++i)
        button(i)->setVisible(std::find(m_g.hiddenButtons.begin(), m_g.hiddenButtons.end(), i)
                              == m_g.hiddenButtons.end());
    const int tbTop = m_g.toolbarInsideFrame ? m_g.toolbarTop : h;
    const int tbHeight = small ? 400 : 312;
    // Qt hides a widget when its parent changes, hence the show(). Otherwise the tool bar stays a
    // child of the window and sits below the frame, at h.
    if (m_g.toolbarInsideFrame)
        tlbInfoBar->setParent(Frame1), tlbInfoBar->show();
    tlbInfoBar->setGeometry(pxRect(m_g.toolbarLeft, tbTop, m_g.toolbarWidth, tbHeight));
}

void frmInfoBar::applySize(bool unfolded)
{
    const bool small = m_load.smallFonts;
    int winW = m_g.unfoldedWidth, frameW = m_g.unfoldedFrameWidth, height = m_g.unfoldedHeight;
    if (!unfolded) {
        // The folded size is asked for again as if the tool bar weren't permanent. m_g itself
        // stays as loaded, so unfolding can return to its values.
        const InfoBarGeometry folded = infoBarGeometry(m_g.sumShown, m_g.restShown, small, false, m_load.isdn);
        winW = folded.width;
        frameW = folded.frameWidth;
        height = folded.height;
    }
    Frame1->resize(px(frameW), Frame1->height());
    // A fixed size replaces the earlier limits in one step and keeps the window from being resized
    // in between.
    setFixedSize(px(winW), px(height));
    tlbInfoBar->setVisible(unfolded);
}

void frmInfoBar::setUnfolded(bool on)
{
    m_unfolded = on || m_o.fInfoBarSymbolleisteImmer;
    applySize(m_unfolded);
    // The unfolded bar can be wider than the folded one and reach past the right edge. On a screen
    // of 1024 pixels, a bar 300 wide at 800 moves to 1024 - 300 - 13 = 711, as 200 twips are 13
    // pixels.
    if (x() + width() > px(m_sw))
        move(px(m_sw) - width() - px(200), y());
}

void frmInfoBar::restReset(int maximum)
{
    RestPr->clear();
    RestPr->setScale(maximum);
}

void frmInfoBar::showFields(const meter::MeterState& s, int unitWarningSek, int decimals, int bLand)
{
    // The red flag goes in and the new one is stored at the end, so the result of one tick depends
    // on the one before.
    const InfoBarFields f = infoBarFields(s, m_o, unitWarningSek, m_redFlag, decimals, bLand);
    // A null text means leave the field as it is; an empty but non-null text would clear it.
    if (!f.lblGeld.isNull()) {
        // Must be set before fitLabelText, which reads this property as its starting size.
        if (f.geldSmallFont)
            lblGeld->setProperty("fitBasePixels", 9);   // the data volume: font size 8
        fitLabelText(lblGeld, f.lblGeld);
    }
    fitLabelText(lblZeit, f.lblZeit);
    if (f.updateSum) {
        fitLabelText(lblGeldSumme, f.lblGeldSumme);
        fitLabelText(lblSummenzeitraum, f.lblSummenzeitraum);
    }
    fitLabelText(lblRestzeit, f.lblRestzeit);
    if (f.restClear)
        RestPr->clear();
    // Only a maximum of 100 is adopted here. Other scales come from the constructor or restReset,
    // and a differing value in the fields is ignored.
    if (f.restMax > 0 && f.restMax != RestPr->maximum() && f.restMax == 100)
        RestPr->setScale(100);
    // Zero or less leaves the bar alone; emptying it takes restClear, which is handled first so
    // that a new value in the same tick still shows.
    if (f.restValue > 0)
        RestPr->setBar(f.restValue, f.restColour);
    m_redFlag = f.redFlag;
}

void frmInfoBar::flee(bool ctrlDown)
{
    // m_fleeing keeps a second flight from starting inside the first, for instance from a mouse
    // event that arrives while the bar is being moved.
    if (!m_o.escapeFromMouse || ctrlDown || m_fleeing)
        return;
    m_fleeing = true;
    if (m_o.animateEscape && m_host.flightSound)
        m_host.flightSound();
    const Flight f = infoBarFlight(x() * kTwipsPerPixel, width() * kTwipsPerPixel, m_sw, m_o.animateEscape);
    for (int left : f.steps)
        move(px(left), y());
    // Made even when there are no steps, so the flight ends at finalLeft with or without
    // animation.
    move(px(f.finalLeft), y());
    m_fleeing = false;
}

void frmInfoBar::revealTick()
{
    if (m_revealing)
        return;
    m_revealing = true;
    const QPoint c = QCursor::pos();
    if (!m_unfolded) {
        // While folded, the area that counts runs from the upper left of Image1 to the lower right
        // of the window. A pointer that has left it by the first tick only stops the timer, so
        // brushing past doesn't unfold the bar.
        const QRect area(Image1->mapToGlobal(QPoint(0, 0)), frameGeometry().bottomRight());
        if (!area.contains(c)) {
            tmrInfoBar->stop();
        } else {
            // Read before activateWindow, or it would be the bar itself. It is null when no window
            // of this program is active, and the QPointer turns null if that window is deleted
            // meanwhile.
            m_foregroundBefore = QApplication::activeWindow();
            setUnfolded(true);
            raise();
            activateWindow();
            // The timer keeps running, now faster, to notice when the pointer leaves the bar.
            tmrInfoBar->setInterval(200);
        }
    } else if (!frameGeometry().contains(c)) {
        tmrInfoBar->stop();
        tmrInfoBar->setInterval(400);
        setUnfolded(false);
        // Gives the focus back to the earlier window unless a button or the right click opened
        // another. The flag is cleared afterwards so it counts for one folding only.
        if (!m_buttonOpenedWindow && m_foregroundBefore)
            m_foregroundBefore->activateWindow();
        m_buttonOpenedWindow = false;
    }
    m_revealing = false;
}

bool frmInfoBar::eventFilter(QObject* o, QEvent* e)
{
    const bool bar = o == RestPr || o == Image1;
    if (e->type() == QEvent::MouseButtonRelease && bar
        && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
        // the right button on the bar opens the options, as the info bar tip says
        m_buttonOpenedWindow = true;
        if (m_host.openOptions)
            m_host.openOptions();
        return true;   // not again for Image1 below
    } else if (e->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() == Qt::LeftButton) {
            // A press on the folded bar starts a drag, so the pending unfolding is called off.
            // Moves with the button held don't restart the timer.
            if (bar && !m_unfolded)
                tmrInfoBar->stop();
            m_dragOffset = me->globalPosition().toPoint() - frameGeometry().topLeft();
        }
    } else if (e->type() == QEvent::MouseMove) {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->buttons() & Qt::LeftButton) {
            move(me->globalPosition().toPoint() - m_dragOffset);
        } else if (bar) {
            // An active timer isn't started again, because each start begins the interval anew and
            // a moving pointer would put off the unfolding. With a permanent tool bar there is
            // nothing to unfold.
            if (!m_o.fInfoBarSymbolleisteImmer && !tmrInfoBar->isActive())
                tmrInfoBar->start();
        } else {
            flee(me->modifiers() & Qt::ControlModifier);
        }
    }
    // Presses and moves are passed on after being handled, so the widgets still receive them.
    return QWidget::eventFilter(o, e);
}

} // namespace vantrel::window
