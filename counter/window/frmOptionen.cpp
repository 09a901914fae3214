/*
 * Shows a live sample of the info bar and lets the user change its options by clicking the
 * sample's fields. Handlers for what the sample displays write to the working copy m_e first, and
 * refreshSample then derives texts, visibility, tool bar place, widths, balloons and menu marks
 * from it. Command2_Click stores the copy, while Abbrechen drops it. Two timers alter the sample
 * without touching m_e: one moves the shown period on, the other unfolds and folds the tool bar.
 */
#include "window/frmOptionen.h"

#include <QGridLayout>

#include <algorithm>
#include <QHBoxLayout>
#include <QCursor>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "meter/MeterText.h"
#include "settings/SettingsStore.h"
#include "sys/MessageBoxService.h"
#include "window/InfoBarLayout.h"
#include "window/frmInfoBar.h"
#include "window/frmOptionenInfoBarVerhalten.h"

namespace vantrel::window {

frmOptionen::frmOptionen(OptionenContext ctx, QWidget* parent) : QDialog(parent), m_ctx(std::move(ctx))
{
    setObjectName(QStringLiteral("frmOptionen"));
    setWindowTitle(QStringLiteral("InfoBar anpassen"));
    // Without a settings store, m_e keeps its default values and the form still works as a sample.
    if (m_ctx.settings)
        m_e = InfoBarOptionsEdit::read(*m_ctx.settings, m_ctx.sectionInfoBar, m_ctx.sectionOptions);

    auto* v = new QVBoxLayout(this);
    auto* page = new QLabel(QStringLiteral("Allgemein"), this);
    QFont b = page->font();
    b.setBold(true);
    page->setFont(b);
    v->addWidget(page);
    v->addWidget(new QLabel(QStringLiteral("Beispielansicht der InfoBar:"), this));

    // The sample: the bar's fields on a button-shaped backdrop, its tool bar below.
    Command4 = new QFrame(this);
    Command4->setObjectName(QStringLiteral("Command4"));
    Command4->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Command4->setLineWidth(2);
    auto* backdrop = new QVBoxLayout(Command4);
    backdrop->setContentsMargins(4, 4, 4, 4);
    backdrop->setSpacing(2);
    Frame1 = new QFrame(Command4);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    Frame1->setFixedHeight(kDesignHeight / kTwipsPerPixel + 6);
    QFont sampleFont = Frame1->font();   // the info bar's own size
    sampleFont.setPixelSize(10);
    Frame1->setFont(sampleFont);
    auto* g = new QHBoxLayout(Frame1);
    g->setContentsMargins(3, 2, 3, 2);
    g->setSpacing(4);
    // Makes a clickable field: the event filter routes its mouse releases to eventFilter, which
    // opens the matching menu. A label made without this helper, such as lblGeld, has no menu.
    auto label = [&](const char* name, QWidget* parent) {
        auto* l = new QLabel(parent);
        l->setObjectName(QLatin1String(name));
        l->installEventFilter(this);
        l->setCursor(Qt::PointingHandCursor);
        return l;
    };
    // Highlight shapes: a frame around a field that shows while its menu is open.
    auto shape = [&](const char* name) {
        auto* f = new QFrame(Frame1);
        // The name must be set before highlight runs, because highlight builds its style sheet
        // selector from it.
        f->setObjectName(QLatin1String(name));
        f->setMouseTracking(true);
        auto* l = new QVBoxLayout(f);
        l->setContentsMargins(2, 1, 2, 1);
        l->setSpacing(0);
        highlight(f, false);
        return f;
    };
    auto* left = new QVBoxLayout;
    left->setSpacing(0);
    shpZeit = shape("shpZeit");
    lblZeit = label("lblZeit", shpZeit);
    shpZeit->layout()->addWidget(lblZeit);
    lblGeld = new QLabel(Frame1);
    lblGeld->setObjectName(QStringLiteral("lblGeld"));
    lblGeld->setContentsMargins(2, 0, 2, 0);
    QFont bold = sampleFont;
    bold.setBold(true);
    lblGeld->setFont(bold);
    left->addWidget(shpZeit);
    left->addWidget(lblGeld);
    shpGeldsumme = shape("shpGeldsumme");
    lblGeldSumme = label("lblGeldSumme", shpGeldsumme);
    lblGeldSumme->setFont(bold);
    lblSummenzeitraum = label("lblSummenzeitraum", shpGeldsumme);
    for (QLabel* l : {lblGeldSumme, lblSummenzeitraum}) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        shpGeldsumme->layout()->addWidget(l);
    }
    shpRestzeit = shape("shpRestzeit");
    lblRestzeit = label("lblRestzeit", shpRestzeit);
    // The strip encloses RestPr with a 1 pixel margin. Both need mouse tracking and the event
    // filter, since a move goes to the innermost widget under the cursor, and without tracking Qt
    // sends moves only while a button is held.
    imgInfoBarHover = new QFrame(shpRestzeit);
    imgInfoBarHover->setObjectName(QStringLiteral("imgInfoBarHover"));
    imgInfoBarHover->setFrameShape(QFrame::Box);
    imgInfoBarHover->setFixedHeight(14);
    imgInfoBarHover->setMouseTracking(true);
    imgInfoBarHover->installEventFilter(this);
    auto* hover = new QVBoxLayout(imgInfoBarHover);
    hover->setContentsMargins(1, 1, 1, 1);
    RestPr = new RestBar(imgInfoBarHover);
    RestPr->setObjectName(QStringLiteral("RestPr"));
    RestPr->setMouseTracking(true);
    RestPr->installEventFilter(this);
    hover->addWidget(RestPr);
    shpRestzeit->layout()->addWidget(lblRestzeit);
    shpRestzeit->layout()->addWidget(imgInfoBarHover);
    g->addLayout(left);
    g->addWidget(shpGeldsumme);
    g->addWidget(shpRestzeit, 1);
    // A fixed sample amount that depends on the country setting alone, so it is set once here and
    // refreshSample leaves it as it is.
    lblGeld->setText(meter::text::number(1.24, QStringLiteral("0.00"), m_ctx.bLand));
    backdrop->addWidget(Frame1);

    tlbInfoBar = new QToolBar(Command4);
    tlbInfoBar->setObjectName(QStringLiteral("tlbInfoBar"));
    tlbInfoBar->setIconSize(QSize(13, 13));
    tlbInfoBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tlbInfoBar->setStyleSheet(QStringLiteral("QToolBar { spacing: 0px; padding: 0px; } QToolBar::separator { width: 3px; } QToolButton { padding: 0px; }"));
    m_buttons = addInfoBarButtons(tlbInfoBar);
    for (QAction* a : m_buttons) {
        if (a->isSeparator())
            continue;
        connect(a, &QAction::triggered, this, [this, a] {
            a->setChecked(false);   // the sample's buttons stay up: they do nothing here
            if (m_ctx.messages)
                m_ctx.messages->information(
                    QString::fromUtf8("Sie haben auf die Symbolleiste in der InfoBar geklickt. Da dies nur eine "
                                      "Beispielansicht der InfoBar ist, ist die Symbolleiste hier ohne Funktion.\n\n"
                                      "In der wirklichen InfoBar, die während einer Verbindung angezeigt wird, können "
                                      "Sie über diese Symbolleiste zahlreiche Befehle zur laufenden Verbindung aufrufen."),
                    QStringLiteral("Vantrel"), this);
        });
    }
    if (m_ctx.smallFonts)
        m_buttons[8]->setVisible(false);
    backdrop->addWidget(tlbInfoBar);
    v->addWidget(Command4, 0, Qt::AlignLeft);

    m_balloons = std::make_unique<ui::BalloonToolTipWindow>();
    // The order must match the texts array in refreshBalloons, which pairs the two by index. The
    // charge sum registers its whole shape, so one balloon covers both the amount and the period
    // label.
    m_tips.push_back({lblGeld, {}, false});
    m_tips.push_back({lblZeit, {}, false});
    m_tips.push_back({shpGeldsumme, {}, false});
    m_tips.push_back({lblRestzeit, {}, false});

    mnuZeit = new QMenu(this);
    QAction* minutes = mnuZeit->addAction(QStringLiteral("Verbindungsdauer in Minuten darstellen"));
    minutes->setCheckable(true);
    connect(minutes, &QAction::triggered, this, &frmOptionen::mnuZeitInMinuten_Click);
    // refreshSample finds the period entries by position: actions 0 to 3 stand for periods 1 to 4,
    // and the hide entry follows them. An entry inserted before or between them would shift the
    // check marks. The first action of mnuZeit and of mnuRest is addressed by index in the same
    // way.
    mnuSumme = new QMenu(this);
    const char* periods[] = {"Tag", "Woche", "Monat", "Zeitraum alle 10 sek automatisch wechseln"};
    for (int i = 0; i < 4; ++i) {
        QAction* a = mnuSumme->addAction(QString::fromUtf8(periods[i]));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, i] { setPeriod(i + 1); });
    }
    connect(mnuSumme->addAction(QStringLiteral("Zeitraumgebühren ausblenden")), &QAction::triggered, this,
            &frmOptionen::mnuSummeAusblenden_Click);
    mnuRest = new QMenu(this);
    QAction* free = mnuRest->addAction(QStringLiteral("Freiminutenrest bzw. Freivolumenrest anzeigen, wenn vorhanden"));
    free->setCheckable(true);
    connect(free, &QAction::triggered, this, &frmOptionen::mnuRestFreistunden_Click);
    connect(mnuRest->addAction(QStringLiteral("Restzeit ausblenden")), &QAction::triggered, this,
            &frmOptionen::mnuRestAusblenden_Click);

    // However a menu closes, by a choice or by a click elsewhere, its field loses the frame here.
    // All three shapes are cleared, so the handler need not know which menu was open.
    for (QMenu* m : {mnuZeit, mnuSumme, mnuRest})
        connect(m, &QMenu::aboutToHide, this, [this] {
            for (QFrame* f : {shpZeit, shpGeldsumme, shpRestzeit})
                highlight(f, false);
        });

    chkInfoBarSummenfeld = new QCheckBox(QStringLiteral("Zeitraumgebühren anzeigen"), this);
    chkInfoBarRest = new QCheckBox(QStringLiteral("Restzeit anzeigen"), this);
    // Reacts to switching on only. refreshSample unchecks the box and hides it once the field is
    // shown, and that uncheck emits toggled again with false; acting on it would undo the choice
    // just made. The box for the remaining time below works the same way.
    connect(chkInfoBarSummenfeld, &QCheckBox::toggled, this, [this](bool on) {
        if (on) { m_e.iInfoBarSummeAnzeigen = 1; refreshSample(); }
    });
    connect(chkInfoBarRest, &QCheckBox::toggled, this, [this](bool on) {
        if (on) { m_e.iInfoBarRestAnzeigen = 1; refreshSample(); }
    });
    v->addWidget(chkInfoBarSummenfeld);
    v->addWidget(chkInfoBarRest);
    optInfoBarSymbolleisteEinblenden = new QRadioButton(QStringLiteral("Symbolleiste bei Mausberührung einblenden"), this);
    optInfoBarSymbolleisteImmer = new QRadioButton(QStringLiteral("Symbolleiste immer anzeigen"), this);
    // Connecting one of the two radio buttons is enough, because they exclude each other within
    // the same parent: choosing the other one switches this one off. Resetting m_unfolded keeps an
    // earlier unfolding from leaving the tool bar shown after the change to the hover mode.
    connect(optInfoBarSymbolleisteImmer, &QRadioButton::toggled, this, [this](bool on) {
        m_e.iInfoBarSymbolleisteImmer = on ? 1 : 0;
        m_unfolded = false;
        refreshSample();
    });
    v->addWidget(optInfoBarSymbolleisteEinblenden);
    v->addWidget(optInfoBarSymbolleisteImmer);
    chkInfoBarImmerAnzeigen = new QCheckBox(QStringLiteral("InfoBar bei jeder Verbindung automatisch einblenden"), this);
    // Set before the connection is made, so loading the value does not run the handler.
    chkInfoBarImmerAnzeigen->setChecked(m_e.showInfoBarOnStart);
    connect(chkInfoBarImmerAnzeigen, &QCheckBox::toggled, this, [this](bool on) { m_e.showInfoBarOnStart = on; });
    v->addWidget(chkInfoBarImmerAnzeigen);

    auto* buttons = new QHBoxLayout;
    cmdInfoBarPosition = new QPushButton(QStringLiteral("Position speichern"), this);
    cmdInfoBarPosition->setToolTip(QStringLiteral("Aktuelle Bildschirmposition der InfoBar als Standardposition speichern"));
    cmdInfoBarVerhalten = new QPushButton(QStringLiteral("Erweitert..."), this);
    Command2 = new QPushButton(QStringLiteral("OK"), this);
    Command3 = new QPushButton(QStringLiteral("Abbrechen"), this);
    connect(cmdInfoBarPosition, &QPushButton::clicked, this, &frmOptionen::cmdInfoBarPosition_Click);
    // A handler in the context replaces the built-in dialog entirely. Either one is given m_e, not
    // the settings store, so whatever it changes there is written only when Command2_Click stores
    // the copy.
    connect(cmdInfoBarVerhalten, &QPushButton::clicked, this, [this] {
        if (m_ctx.advanced) {
            m_ctx.advanced(m_e);
            return;
        }
        frmOptionenInfoBarVerhalten dialog(m_e, this);
        dialog.exec();
    });
    connect(Command2, &QPushButton::clicked, this, &frmOptionen::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cmdInfoBarPosition);
    buttons->addWidget(cmdInfoBarVerhalten);
    buttons->addStretch(1);
    buttons->addWidget(Command2);
    buttons->addWidget(Command3);
    v->addLayout(buttons);

    // The sample's cycle moves on every 5 s.
    tmrInfoBar = new QTimer(this);
    tmrInfoBar->setInterval(5000);
    // Steps through 1, 2, 3 and back to 1: 3 % 3 + 1 = 1. The position is kept outside m_e, so the
    // cycle does not alter the chosen period.
    connect(tmrInfoBar, &QTimer::timeout, this, [this] {
        m_cycleShown = m_cycleShown % 3 + 1;
        refreshSample();
    });
    tmrInfoBarToolbar = new QTimer(this);
    tmrInfoBarToolbar->setInterval(400);
    connect(tmrInfoBarToolbar, &QTimer::timeout, this, [this] { toolbarRevealTick(QCursor::pos()); });
    if (m_e.iInfoBarSummeZeitraum == 4 && m_e.iInfoBarSummeAnzeigen)
        tmrInfoBar->start();
    (m_e.iInfoBarSymbolleisteImmer ? optInfoBarSymbolleisteImmer : optInfoBarSymbolleisteEinblenden)->setChecked(true);
    // Needed although the radio handler refreshes too: if the hover mode was selected just above,
    // optInfoBarSymbolleisteImmer stayed unchecked and emitted no toggled signal, so nothing has
    // filled the sample yet.
    refreshSample();
}

// Brings the whole sample in line with m_e and can be called at any time after construction. The
// order counts: field visibility and the tool bar's place are settled first, because the size
// hints measured for the widths and the check for attached balloons both depend on them.
void frmOptionen::refreshSample()
{
    const bool sum = m_e.iInfoBarSummeAnzeigen != 0, rest = m_e.iInfoBarRestAnzeigen != 0;
    lblZeit->setText(m_e.fInfoBarZeitInMinuten ? QStringLiteral("58 min") : QStringLiteral("00:58:41"));
    // Period 4 means cycling, so the timer's position picks the sample. The clamp keeps the array
    // index valid for other stored values: period 2 gives index 1, 33.75 and "Woche", while 0
    // gives index 0 and 9 gives index 2.
    const int shown = m_e.iInfoBarSummeZeitraum == 4 ? m_cycleShown : m_e.iInfoBarSummeZeitraum;
    static const double sums[] = {5.48, 33.75, 127.16};
    static const char* words[] = {"Heute", "Woche", "Monat"};
    const int i = std::clamp(shown, 1, 3) - 1;
    lblGeldSumme->setText(meter::text::number(sums[i], QStringLiteral("0.00"), m_ctx.bLand));
    lblSummenzeitraum->setText(QLatin1String(words[i]));
    if (m_e.iInfoBarRestFreistunden) {
        lblRestzeit->setText(QStringLiteral("Frei: 12h, 4 min"));
        RestPr->setScale(620);
        RestPr->setBar(200, 1);
    } else {
        lblRestzeit->setText(QStringLiteral("Rest: 59 sek"));
        RestPr->setScale(620);
        RestPr->setBar(620, 0);
    }
    shpGeldsumme->setVisible(sum);
    lblGeldSumme->setVisible(sum);
    lblSummenzeitraum->setVisible(sum);
    shpRestzeit->setVisible(rest);
    lblRestzeit->setVisible(rest);
    RestPr->setVisible(rest);
    // Each check box is the way back for a hidden field, so it appears just while its field is
    // off, and unchecked, ready for the next click.
    chkInfoBarSummenfeld->setVisible(!sum);
    chkInfoBarSummenfeld->setChecked(false);
    chkInfoBarRest->setVisible(!rest);
    chkInfoBarRest->setChecked(false);
    placeToolBar();
    // The sample keeps the bar's widths unless this system's fonts need a little more.
    Frame1->setMinimumWidth(0);
    Frame1->setMaximumWidth(QWIDGETSIZE_MAX);
    // Frame1 is fixed before Command4 because Command4's size hint includes it. If the design
    // width came to 200 pixels and the contents needed 212, the frame would become 212 wide and
    // the backdrop would be measured around that.
    Frame1->setFixedWidth(std::max(m_e.sampleFrameWidth() / kTwipsPerPixel, Frame1->sizeHint().width()));
    Command4->setMinimumWidth(0);
    Command4->setMaximumWidth(QWIDGETSIZE_MAX);
    Command4->setFixedWidth(std::max(m_e.sampleBackdropWidth() / kTwipsPerPixel, Command4->sizeHint().width()));
    refreshBalloons();
    // Qt flips a checkable action by itself when it is clicked, so choosing the period already in
    // use would remove its mark. Setting the marks from m_e puts that right, and setChecked does
    // not emit triggered, so no menu handler runs again.
    mnuZeit->actions()[0]->setChecked(m_e.fInfoBarZeitInMinuten);
    for (int p = 0; p < 4; ++p)
        mnuSumme->actions()[p]->setChecked(m_e.iInfoBarSummeZeitraum == p + 1);
    mnuRest->actions()[0]->setChecked(m_e.iInfoBarRestFreistunden != 0);
}

// Members are destroyed in reverse order of declaration, so the tips in m_tips go before
// m_balloons, and the child widgets they refer to go last, with the base class.
frmOptionen::~frmOptionen() = default;   // the balloon window goes with the form

void frmOptionen::placeToolBar()
{
    const bool sum = m_e.iInfoBarSummeAnzeigen != 0, rest = m_e.iInfoBarRestAnzeigen != 0;
    const bool always = m_e.iInfoBarSymbolleisteImmer != 0;
    // Button 1 goes with a hidden field (and 6 too with small fonts); 9 with small fonts.
    m_buttons[0]->setVisible(sum && rest);
    m_buttons[5]->setVisible((sum && rest) || !m_ctx.smallFonts);
    m_buttons[8]->setVisible(!m_ctx.smallFonts);
    // Without both fields the tool bar sits inside the frame, next to time and charge.
    auto* frameLayout = static_cast<QHBoxLayout*>(Frame1->layout());
    auto* backdropLayout = static_cast<QVBoxLayout*>(Command4->layout());
    const bool inside = !sum && !rest;
    // The indexOf tests make repeated calls harmless: the bar moves only when it is not yet in the
    // wanted layout. With both fields off it goes into Frame1, and as soon as one is back it
    // returns below the frame.
    if (inside && frameLayout->indexOf(tlbInfoBar) < 0) {
        backdropLayout->removeWidget(tlbInfoBar);
        frameLayout->addWidget(tlbInfoBar, 0, Qt::AlignVCenter);
    } else if (!inside && backdropLayout->indexOf(tlbInfoBar) < 0) {
        frameLayout->removeWidget(tlbInfoBar);
        backdropLayout->addWidget(tlbInfoBar);
    }
    // Has to follow the move, because adding the bar to the other layout changes its parent, and
    // Qt hides a widget when that happens.
    tlbInfoBar->setVisible(always || m_unfolded);
}

// The selector names the shape itself, so the border does not spread to frames inside it.
// Switching off makes the border transparent instead of removing it, which keeps the space and
// stops the fields from jumping. The property records the state for highlightedShape.
void frmOptionen::highlight(QFrame* shape, bool on)
{
    shape->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid %2; }")
                             .arg(shape->objectName(), on ? QStringLiteral("palette(highlight)") : QStringLiteral("transparent")));
    shape->setProperty("highlighted", on);
}

QWidget* frmOptionen::highlightedShape() const
{
    for (QFrame* f : {shpZeit, shpGeldsumme, shpRestzeit})
        if (f->property("highlighted").toBool())
            return f;
    return nullptr;
}

// Moves the frame to the given shape and opens the menu without waiting for it to close; the
// aboutToHide handler from the constructor clears the frame later.
void frmOptionen::popUpMenu(QMenu* menu, QFrame* shape, int leftTwips)
{
    for (QFrame* f : {shpZeit, shpGeldsumme, shpRestzeit})
        highlight(f, f == shape);
    // Below the sample, under the field (twips from the form's left edge).
    const QPoint at = mapToGlobal(QPoint(leftTwips / kTwipsPerPixel, Command4->geometry().bottom() + 4));
    menu->popup(at);
}

void frmOptionen::refreshBalloons()
{
    const QString w = m_ctx.sWaehrung;
    const QString texts[] = {
        QString::fromUtf8("Zeigt die bei der Verbindung bisher angefallenen Gebühren in ") + w
            + QString::fromUtf8(" an.\nBei Flatrates wird stattdessen das Datenvolumen angezeigt.\n\n"
                                "(Diese Anzeige kann nicht angepasst werden.)"),
        QString::fromUtf8("Zeigt die bisherige Dauer der laufenden Verbindung an.\n\n"
                          "Klicken Sie auf die Anzeige, um sie anzupassen."),
        QString::fromUtf8("Zeigt die Gebühren in ") + w
            + QString::fromUtf8(" an, die heute, in dieser\nWoche bzw. in diesem Monat bisher angefallen sind.\n\n"
                                "Klicken Sie auf die Anzeige, um sie anzupassen."),
        QString::fromUtf8("Zeigt die noch verbleibenden Sekunden bis zur nächsten\nTarifeinheit bzw. die noch übrigen "
                          "Internet-Freiminuten\noder das noch übrige Internet-Freivolumen an.\n\n"
                          "Klicken Sie auf die Anzeige, um sie anzupassen."),
    };
    // Attaches or removes a balloon only when its field's visibility has changed, with attached as
    // the memory between calls, so calling this on every refresh adds no second tool. An attached
    // balloon keeps the text it was given at that time.
    for (size_t i = 0; i < m_tips.size(); ++i) {
        Balloon& b = m_tips[i];
        // isVisibleTo asks whether the field would show once the form does. Plain isVisible would
        // be false for all fields during the constructor's first refresh.
        const bool shown = b.field->isVisibleTo(this);
        if (shown && !b.attached) {
            // The field's whole area, no icon, no title.
            b.tip.CreateToolTip(m_balloons.get(), b.field, texts[i], QString(), ui::TTI_NONE, 0, 0, 0, 0);
            b.attached = true;
        } else if (!shown && b.attached) {
            b.tip.RemoveTooltip();
            b.attached = false;
        }
    }
}

const ui::ToolInfo* frmOptionen::balloonOf(const QWidget* field) const
{
    // One tool id serves all balloons, so the field widget is what tells them apart.
    return m_balloons ? m_balloons->tool(field, ui::CToolTip::kToolId) : nullptr;
}

// Runs on each tick while the bar is in hover mode. Folded, it unfolds if the cursor is still near
// the strip after 400 ms and otherwise stops until eventFilter sees the next move. Unfolded, it
// checks every 200 ms and folds once the cursor has left the sample. Taking the cursor as a
// parameter lets a caller run a step without moving the mouse.
void frmOptionen::toolbarRevealTick(const QPoint& c)
{
    if (m_e.iInfoBarSymbolleisteImmer) {
        tmrInfoBarToolbar->stop();
        return;
    }
    const QRect sample(Command4->mapToGlobal(QPoint(0, 0)), Command4->size());
    if (!m_unfolded) {
        // The area that unfolds the bar runs from the strip's top left corner to the sample's
        // bottom right corner. It is smaller than the whole sample tested for folding, so the
        // cursor may wander over the other fields without closing the bar.
        const QRect area(imgInfoBarHover->mapToGlobal(QPoint(0, 0)), sample.bottomRight());
        if (!area.contains(c)) {
            tmrInfoBarToolbar->stop();
            return;
        }
        m_unfolded = true;
        tmrInfoBarToolbar->setInterval(200);
    } else {
        if (sample.contains(c))
            return;
        m_unfolded = false;
        tmrInfoBarToolbar->stop();
        tmrInfoBarToolbar->setInterval(400);
    }
    placeToolBar();
}

void frmOptionen::mnuZeitInMinuten_Click()
{
    m_e.fInfoBarZeitInMinuten = !m_e.fInfoBarZeitInMinuten;
    refreshSample();
}

// Choosing the cycle starts it at the first period: setPeriod(4) shows "Heute" at once and "Woche"
// 5 seconds later. A fixed period stops the timer, which would otherwise go on refreshing the
// sample for nothing.
void frmOptionen::setPeriod(int period)
{
    m_e.iInfoBarSummeZeitraum = period;
    if (period == 4) {
        m_cycleShown = 1;
        tmrInfoBar->start();
    } else {
        tmrInfoBar->stop();
    }
    refreshSample();
}

void frmOptionen::mnuRestFreistunden_Click()
{
    // Any value other than 0 counts as on and becomes 0; 0 becomes 1.
    m_e.iInfoBarRestFreistunden = m_e.iInfoBarRestFreistunden ? 0 : 1;
    refreshSample();
}

void frmOptionen::mnuSummeAusblenden_Click()
{
    m_e.hideSum();
    tmrInfoBar->stop();
    refreshSample();
}

void frmOptionen::mnuRestAusblenden_Click()
{
    m_e.hideRest();
    refreshSample();
}

// Writes straight to the settings store, not to m_e, so the saved position remains even if the
// form is then left with Abbrechen. The coordinates are stored in twips, as the callback delivers
// them, and without a callback or a store nothing happens.
void frmOptionen::cmdInfoBarPosition_Click()
{
    if (!m_ctx.infoBarPositionTwips || !m_ctx.settings)
        return;
    const QPoint p = m_ctx.infoBarPositionTwips();
    m_ctx.settings->save(m_ctx.sectionInfoBar, QStringLiteral("PosLeft"), QString::number(p.x()));
    m_ctx.settings->save(m_ctx.sectionInfoBar, QStringLiteral("PosTop"), QString::number(p.y()));
    m_ctx.settings->sync();
    if (m_ctx.messages)
        m_ctx.messages->information(
            QStringLiteral("Die aktuelle Bildschirmposition der InfoBar wurde als neue Standardposition gespeichert."),
            QStringLiteral("Vantrel"), this);
}

void frmOptionen::Command2_Click()
{
    // The order of the conditions matters: store runs before the callback is tested, so the
    // options are saved even when there is no info bar to rebuild. A rebuild follows only if store
    // returns true.
    if (m_ctx.settings && m_e.store(*m_ctx.settings, m_ctx.sectionInfoBar, m_ctx.sectionOptions, m_ctx.mayChangeOptions)
        && m_ctx.rebuildInfoBar)
        m_ctx.rebuildInfoBar();
    accept();
}

// Watches the fields without consuming anything itself: every event goes on to QDialog. A release
// opens the field's menu at its fixed left offset in twips, and the two labels of the charge sum
// share one menu, as do the label, strip and bar of the remaining time.
bool frmOptionen::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonRelease) {
        if (o == lblZeit)
            popUpMenu(mnuZeit, shpZeit, 1365);
        else if (o == lblGeldSumme || o == lblSummenzeitraum)
            popUpMenu(mnuSumme, shpGeldsumme, 2090);
        else if (o == lblRestzeit || o == RestPr || o == imgInfoBarHover)
            popUpMenu(mnuRest, shpRestzeit, 2860);
    } else if (e->type() == QEvent::MouseMove && (o == RestPr || o == imgInfoBarHover)) {
        // The isActive test lets the 400 ms run out. Starting the timer on every move would
        // restart the wait, and a moving cursor would never unfold the bar.
        if (!m_e.iInfoBarSymbolleisteImmer && !tmrInfoBarToolbar->isActive())
            tmrInfoBarToolbar->start();
    }
    return QDialog::eventFilter(o, e);
}

} // namespace vantrel::window
