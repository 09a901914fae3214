/*
 * Builds a sample of the InfoBar with fixed values, on which the user sets how the real one should
 * look. A click on a field reaches eventFilter(), which opens the field's menu; the menu commands
 * change the sample and write the matching value into the shared OptionValues. load() works the
 * other way, bringing a newly built sample in line with those values, and is to be called after
 * construction. A hidden field is replaced by a check box that brings it back. Values are only
 * changed in the working copy; saving them is not done here.
 */
#include "InfoBarPreview.h"

#include "OptionValues.h"

#include "sys/MessageBoxService.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace vantrel::app::options {

namespace {

// One entry per tool bar position, with nullptr for a separator. The index is shared with the
// pictures array in the constructor, where separator positions hold an icon value that is not
// used, so both arrays must be changed together.
const char* const kToolTips[10] = {"InfoBar festmachen (Flucht vor Maus abstellen)", "Eigenschaften", nullptr,
                                   "Mein Vantrel", nullptr, "AutoTrennen", "Vor Einheitsende trennen",
                                   "Verbindung trennen", nullptr, "InfoBar ausblenden"};

// The fixed sample values of the period-fee field.
struct PreviewPeriod {
    double amount;
    const char* name;
};
// Entry 0 belongs to period 1, entry 2 to period 3. The constructor and rotate() repeat these
// amounts as literals, so a new sample value has to be entered there too.
const PreviewPeriod kPreviewPeriods[3] = {{5.48, "Heute"}, {33.75, "Woche"}, {127.16, "Monat"}};

// Uses the default locale with two decimals, so 5.48 reads "5,48" under a German one.
QString sampleNumber(double v) { return QLocale().toString(v, 'f', 2); }

// The frame around a field while its menu is open; its labels keep their colours.
void highlight(QFrame* shape, bool on)
{
    // QLabel is itself a QFrame, so the rule names the one object to keep the border off the
    // labels inside. Both states use a 2px border, only transparent when off, which keeps the
    // layout from shifting.
    shape->setStyleSheet(QStringLiteral("QFrame#%1 { border: 2px solid %2; }")
                             .arg(shape->objectName(), on ? QStringLiteral("palette(highlight)") : QStringLiteral("transparent")));
}

// The name of the current month, which the rotation shows in place of "Monat".
QString monthName() { return QLocale().standaloneMonthName(QDate::currentDate().month()); }

} // namespace

// Builds the sample in its starting look: sum and rest fields shown, today's sum, the time as a
// clock, tool bar hidden. Option values are neither read nor written here; load() applies them.
// The option values and the message box service are held by reference and must outlive the widget.
InfoBarPreview::InfoBarPreview(OptionValues& working, sys::MessageBoxService& boxes, const QString& currency,
                               QWidget* parent)
    : QWidget(parent), m_working(working), m_boxes(boxes), m_currency(currency)
{
    setObjectName(QStringLiteral("InfoBarPreview"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(new QLabel(QStringLiteral("Beispielansicht der InfoBar:"), this));
    auto* body = new QFrame(this);   // Command4: the raised border around the bar
    // eventFilter() recognises the frame by this name, so the two places must agree.
    body->setObjectName(QStringLiteral("Command4"));
    body->setFrameStyle(QFrame::Panel | QFrame::Raised);
    body->setLineWidth(2);
    body->setMouseTracking(true);
    // Enter and Leave of the whole frame decide whether the tool bar shows when it is set to
    // appear on mouse contact.
    body->installEventFilter(this);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(3, 3, 3, 3);
    bodyLayout->setSpacing(2);
    Frame1 = new QFrame(body);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    auto* g = new QHBoxLayout(Frame1);
    g->setContentsMargins(4, 2, 4, 2);
    g->setSpacing(4);
    QFont small = font();
    small.setPointSizeF(font().pointSizeF() * 0.8);
    QFont big(QStringLiteral("Arial"));
    big.setPointSizeF(10.5);
    big.setBold(true);
    auto label = [&](const char* name, const QString& text, const QFont& f, QWidget* parent) {
        auto* l = new QLabel(text, parent);
        l->setObjectName(QString::fromUtf8(name));
        l->setFont(f);
        return l;
    };
    // Makes the frame around a clickable field. The object name is set before highlight() is
    // called, because the style rule is built from it.
    auto shape = [&](const char* name) {
        auto* s = new QFrame(Frame1);
        s->setObjectName(QString::fromUtf8(name));
        highlight(s, false);   // invisible until its menu opens
        auto* l = new QVBoxLayout(s);
        l->setContentsMargins(2, 1, 2, 1);
        l->setSpacing(0);
        return s;
    };
    auto separator = [&](const char* name) {
        auto* s = new QFrame(Frame1);
        s->setObjectName(QString::fromUtf8(name));
        s->setFrameShape(QFrame::VLine);
        s->setFrameShadow(QFrame::Sunken);
        return s;
    };
    auto* left = new QVBoxLayout;
    left->setSpacing(0);
    lblGeld = label("lblGeld", sampleNumber(1.24), big, Frame1);
    shpZeit = shape("shpZeit");
    lblZeit = label("lblZeit", QStringLiteral("00:58:41"), small, shpZeit);
    shpZeit->layout()->addWidget(lblZeit);
    left->addWidget(lblGeld);
    left->addWidget(shpZeit);
    g->addLayout(left);
    sepSumme = separator("Line37");
    g->addWidget(sepSumme);
    shpGeldsumme = shape("shpGeldsumme");
    lblGeldSumme = label("lblGeldSumme", sampleNumber(5.48), big, shpGeldsumme);
    lblSummenzeitraum = label("lblSummenzeitraum", QStringLiteral("Heute"), small, shpGeldsumme);
    for (QLabel* l : {lblGeldSumme, lblSummenzeitraum}) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        shpGeldsumme->layout()->addWidget(l);
    }
    g->addWidget(shpGeldsumme);
    sepRest = separator("Line38");
    g->addWidget(sepRest);
    shpRestzeit = shape("shpRestzeit");
    lblRestzeit = label("lblRestzeit", QStringLiteral("Rest: 59 sek"), small, shpRestzeit);
    RestPr = new QFrame(shpRestzeit);
    RestPr->setObjectName(QStringLiteral("RestPr"));
    RestPr->setFixedSize(70, 10);
    // Without this the Window colour that paintRest() puts into the palette would not be painted.
    RestPr->setAutoFillBackground(true);
    shpRestzeit->layout()->addWidget(lblRestzeit);
    shpRestzeit->layout()->addWidget(RestPr);
    g->addWidget(shpRestzeit);
    g->addStretch(1);
    // Room for the longest sample text of each field.
    lblGeldSumme->setMinimumWidth(lblGeldSumme->fontMetrics().horizontalAdvance(QStringLiteral("127,16")) + 4);
    // This is the text shown for free time, longer than the one for the remaining unit; reserving
    // its width keeps the bar from growing when the user switches.
    lblRestzeit->setMinimumWidth(lblRestzeit->fontMetrics().horizontalAdvance(QStringLiteral("Frei: 12 h, 4 min")) + 4);
    lblZeit->setMinimumWidth(lblZeit->fontMetrics().horizontalAdvance(QStringLiteral("00:58:41")) + 2);
    bodyLayout->addWidget(Frame1);
    tlbInfoBar = new QToolBar(body);
    tlbInfoBar->setObjectName(QStringLiteral("tlbInfoBar"));
    tlbInfoBar->setIconSize(QSize(14, 14));
    const QStyle::StandardPixmap pictures[10] = {
        QStyle::SP_DialogApplyButton, QStyle::SP_FileDialogDetailedView, QStyle::SP_CustomBase, QStyle::SP_DirHomeIcon,
        QStyle::SP_CustomBase, QStyle::SP_BrowserStop, QStyle::SP_MediaSkipForward, QStyle::SP_DialogCancelButton,
        QStyle::SP_CustomBase, QStyle::SP_TitleBarCloseButton};
    for (int i = 0; i < 10; ++i) {
        if (!kToolTips[i]) {
            tlbInfoBar->addSeparator();
            continue;
        }
        QAction* a = tlbInfoBar->addAction(style()->standardIcon(pictures[i]), QString::fromUtf8(kToolTips[i]));
        a->setToolTip(QString::fromUtf8(kToolTips[i]));
        connect(a, &QAction::triggered, this, [this] {
            m_boxes.information(QStringLiteral("Sie haben auf die Symbolleiste in der InfoBar geklickt. Da dies nur eine "
                                               "Beispielansicht der InfoBar ist, ist die Symbolleiste hier ohne "
                                               "Funktion.\n\nIn der wirklichen InfoBar, die während einer Verbindung "
                                               "angezeigt wird, können Sie über diese Symbolleiste zahlreiche Befehle "
                                               "zur laufenden Verbindung aufrufen."),
                                QString(), this);
        });
    }
    tlbInfoBar->setVisible(false);
    bodyLayout->addWidget(tlbInfoBar);
    auto* row = new QHBoxLayout;
    row->addWidget(body);
    row->addStretch(1);
    v->addLayout(row);
    chkInfoBarSummenfeld = new QCheckBox(QStringLiteral("Zeitraumgebühren anzeigen"), this);
    chkInfoBarSummenfeld->setObjectName(QStringLiteral("chkInfoBarSummenfeld"));
    chkInfoBarRest = new QCheckBox(QStringLiteral("Restzeit anzeigen"), this);
    chkInfoBarRest->setObjectName(QStringLiteral("chkInfoBarRest"));
    // Both fields start out visible, so their check boxes are hidden; each box appears only while
    // its field is gone.
    chkInfoBarSummenfeld->hide();
    chkInfoBarRest->hide();
    auto* checks = new QHBoxLayout;
    checks->addWidget(chkInfoBarSummenfeld);
    checks->addWidget(chkInfoBarRest);
    checks->addStretch(1);
    v->addLayout(checks);
    optInfoBarSymbolleisteEinblenden = new QRadioButton(QStringLiteral("Symbolleiste bei Mausberührung einblenden"), this);
    optInfoBarSymbolleisteEinblenden->setObjectName(QStringLiteral("optInfoBarSymbolleisteEinblenden"));
    optInfoBarSymbolleisteImmer = new QRadioButton(QStringLiteral("Symbolleiste immer anzeigen"), this);
    optInfoBarSymbolleisteImmer->setObjectName(QStringLiteral("optInfoBarSymbolleisteImmer"));
    optInfoBarSymbolleisteEinblenden->setChecked(true);
    v->addWidget(optInfoBarSymbolleisteEinblenden);
    v->addWidget(optInfoBarSymbolleisteImmer);

    mnuZeit = new QMenu(this);
    mnuZeitInMinuten = mnuZeit->addAction(QStringLiteral("Verbindungsdauer in Minuten darstellen"));
    mnuZeitInMinuten->setCheckable(true);
    mnuSumme = new QMenu(this);
    QAction* hideSum = mnuSumme->addAction(QStringLiteral("Zeitraumgebühren ausblenden"));
    mnuSumme->addSeparator();
    mnuSummeTag = mnuSumme->addAction(QStringLiteral("Tag"));
    mnuSummeWoche = mnuSumme->addAction(QStringLiteral("Woche"));
    mnuSummeMonat = mnuSumme->addAction(QStringLiteral("Monat"));
    mnuSummeZeitraumWechseln = mnuSumme->addAction(QStringLiteral("Zeitraum alle 10 sek automatisch wechseln"));
    for (QAction* a : {mnuSummeTag, mnuSummeWoche, mnuSummeMonat, mnuSummeZeitraumWechseln})
        a->setCheckable(true);
    mnuRest = new QMenu(this);
    QAction* hideRest = mnuRest->addAction(QStringLiteral("Restzeit ausblenden"));
    mnuRest->addSeparator();
    mnuRestFreistunden = mnuRest->addAction(QStringLiteral("Freiminutenrest bzw. Freivolumenrest anzeigen, wenn vorhanden"));
    mnuRestFreistunden->setCheckable(true);
    // The commands read the mark as it stood when the menu opened: Qt's own toggle is undone first.
    connect(mnuZeitInMinuten, &QAction::triggered, this, [this](bool on) {
        // Example: the time is shown as a clock, so the menu opens unmarked and the click makes Qt
        // mark the entry. This takes the mark off again, and the command, finding it unmarked,
        // switches to minutes. setChecked() does not emit triggered, so the handler is not entered
        // again.
        mnuZeitInMinuten->setChecked(!on);
        mnuZeitInMinuten_Click();
    });
    // 1 is day, 2 week, 3 month and 4 the automatic change; the same numbers are stored as
    // SumFieldPeriod. Qt's toggling of these marks does no harm, since openMenuFor() sets them
    // anew before the menu is next shown.
    connect(mnuSummeTag, &QAction::triggered, this, [this] { setPeriod(1); });
    connect(mnuSummeWoche, &QAction::triggered, this, [this] { setPeriod(2); });
    connect(mnuSummeMonat, &QAction::triggered, this, [this] { setPeriod(3); });
    connect(mnuSummeZeitraumWechseln, &QAction::triggered, this, [this] { setPeriod(4); });
    connect(hideSum, &QAction::triggered, this, &InfoBarPreview::mnuSummeAusblenden_Click);
    connect(mnuRestFreistunden, &QAction::triggered, this, [this](bool on) {
        mnuRestFreistunden->setChecked(!on);
        mnuRestFreistunden_Click();
    });
    connect(hideRest, &QAction::triggered, this, &InfoBarPreview::mnuRestAusblenden_Click);
    tmrInfoBar = new QTimer(this);
    tmrInfoBar->setInterval(5000);
    connect(tmrInfoBar, &QTimer::timeout, this, &InfoBarPreview::rotate);
    // clicked is used rather than toggled because the hide and show methods call setChecked() on
    // the boxes, and that must not trigger showSum() or showRest().
    connect(chkInfoBarSummenfeld, &QCheckBox::clicked, this, &InfoBarPreview::showSum);
    connect(chkInfoBarRest, &QCheckBox::clicked, this, &InfoBarPreview::showRest);
    // The two radio buttons share a parent and exclude each other, so watching one covers both.
    // Clearing m_contact means that leaving "always" hides the tool bar until the mouse next
    // enters the frame.
    connect(optInfoBarSymbolleisteImmer, &QRadioButton::toggled, this, [this](bool on) {
        m_working.setFlag(QStringLiteral("ToolbarAlwaysVisible"), on ? 1 : 0);
        m_contact = false;
        refreshToolBar();
    });
    // These labels open a menu when clicked. lblGeld is left out, as its display cannot be
    // customised.
    for (QLabel* l : {lblZeit, lblGeldSumme, lblSummenzeitraum, lblRestzeit}) {
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
    }
    // The bar is a plain frame and not a label; eventFilter() treats a click on it like one on
    // lblRestzeit.
    RestPr->installEventFilter(this);
    paintRest(false);
    setTips();
}

// Fills in the tool tips once, at the end of the constructor. The sum's text goes on the frame as
// well as on both labels, so it also appears over the margin around them.
void InfoBarPreview::setTips()
{
    lblGeld->setToolTip(QStringLiteral("Zeigt die bei der Verbindung bisher angefallenen Gebühren in %1 an.\nBei Flatrates "
                                       "wird stattdessen das Datenvolumen angezeigt.\n\n(Diese Anzeige kann nicht "
                                       "angepasst werden.)")
                            .arg(m_currency));
    lblZeit->setToolTip(QStringLiteral("Zeigt die bisherige Dauer der laufenden Verbindung an.\n\nKlicken Sie auf die "
                                       "Anzeige, um sie anzupassen."));
    const QString sum = QStringLiteral("Zeigt die Gebühren in %1 an, die heute, in dieser\nWoche bzw. in diesem Monat "
                                       "bisher angefallen sind.\n\nKlicken Sie auf die Anzeige, um sie anzupassen.")
                            .arg(m_currency);
    shpGeldsumme->setToolTip(sum);
    lblGeldSumme->setToolTip(sum);
    lblSummenzeitraum->setToolTip(sum);
    lblRestzeit->setToolTip(QStringLiteral("Zeigt die noch verbleibenden Sekunden bis zur nächsten\nTarifeinheit bzw. die "
                                           "noch übrigen Internet-Freiminuten\noder das noch übrige Internet-Freivolumen "
                                           "an.\n\nKlicken Sie auf die Anzeige, um sie anzupassen."));
}

// Applies the option values by running the same commands a user would. It relies on the look the
// constructor leaves: it only hides fields and switches things on, so it does not bring an already
// altered preview back. The commands write their values as they run, but that is the setting just
// read, so the user's choices stay the same.
void InfoBarPreview::load()
{
    const OptionValues& w = m_working;
    if (w.boolean(QStringLiteral("ShowTimeInMinutes")))
        lblZeit->setText(QStringLiteral("58 min"));
    if (w.flag(QStringLiteral("ShowSumField")) == 0)
        mnuSummeAusblenden_Click();
    const int period = w.flag(QStringLiteral("SumFieldPeriod"));
    // Period 1 needs no step, as the constructor already shows today. The automatic change starts
    // only if the sum field is visible; if it is hidden, the stored 4 lets showSum() start the
    // timer once the field returns.
    if (period == 2 || period == 3 || (period == 4 && w.flag(QStringLiteral("ShowSumField")) != 0))
        setPeriod(period);
    if (w.flag(QStringLiteral("ShowRestField")) == 0)
        mnuRestAusblenden_Click();
    if (w.flag(QStringLiteral("ShowFreeTimeInRestField")) != 0) {
        mnuRestFreistunden->setChecked(false);   // the command reads the mark as it is
        mnuRestFreistunden_Click();
    }
    // Checking the button emits toggled, whose handler then shows the tool bar.
    if (w.flag(QStringLiteral("ToolbarAlwaysVisible")) != 0)
        optInfoBarSymbolleisteImmer->setChecked(true);
}

void InfoBarPreview::mnuZeitInMinuten_Click()
{
    // The mark still shows the state before the click, so the new setting is its opposite.
    const bool minutes = !mnuZeitInMinuten->isChecked();
    m_working.setBoolean(QStringLiteral("ShowTimeInMinutes"), minutes);
    lblZeit->setText(minutes ? QStringLiteral("58 min") : QStringLiteral("00:58:41"));
}

// The period must be from 1 to 4. Values 1 to 3 select a fixed sample through period - 1: period 2
// takes entry 1, "Woche" with 33.75.
void InfoBarPreview::setPeriod(int period)
{
    m_working.setFlag(QStringLiteral("SumFieldPeriod"), period);
    if (period == 4) {
        tmrInfoBar->start();   // the labels keep their period until the first tick
        return;
    }
    // A timer still running from the automatic change would soon overwrite the fixed period chosen
    // here.
    tmrInfoBar->stop();
    lblSummenzeitraum->setText(QString::fromUtf8(kPreviewPeriods[period - 1].name));
    lblGeldSumme->setText(sampleNumber(kPreviewPeriods[period - 1].amount));
}

void InfoBarPreview::rotate()
{
    // The visible text is the only record of the position in the cycle: "Heute", "Woche", the
    // month's name, then "Heute" again. A changed label text therefore has to be changed in these
    // comparisons too.
    const QString now = lblSummenzeitraum->text();
    if (now == QLatin1String("Heute")) {
        lblSummenzeitraum->setText(QStringLiteral("Woche"));
        lblGeldSumme->setText(sampleNumber(33.75));
    } else if (now == QLatin1String("Woche")) {
        lblSummenzeitraum->setText(monthName());
        lblGeldSumme->setText(sampleNumber(127.16));
    } else {
        // The month's name, and "Monat" after the month command, go back to today.
        lblSummenzeitraum->setText(QStringLiteral("Heute"));
        lblGeldSumme->setText(sampleNumber(5.48));
    }
}

void InfoBarPreview::paintRest(bool freeTime)
{
    // The bar of the rest: long in the highlight colour, or short and grey for free time.
    RestPr->setFixedWidth(freeTime ? 24 : 70);
    // The palette is copied, altered and set back, so the bar's other colours are kept.
    QPalette p = RestPr->palette();
    p.setColor(QPalette::Window, palette().color(freeTime ? QPalette::Dark : QPalette::Highlight));
    RestPr->setPalette(p);
}

// Expects the mark as it was before the click, like mnuZeitInMinuten_Click(). Unmarked means free
// time is being switched on: the flag becomes 1, the text "Frei: 12 h, 4 min" and the bar short
// and grey.
void InfoBarPreview::mnuRestFreistunden_Click()
{
    const bool wasFree = mnuRestFreistunden->isChecked();
    m_working.setFlag(QStringLiteral("ShowFreeTimeInRestField"), wasFree ? 0 : 1);
    lblRestzeit->setText(wasFree ? QStringLiteral("Rest: 59 sek") : QStringLiteral("Frei: 12 h, 4 min"));
    paintRest(!wasFree);
}

// Removes the field with its separator and offers the check box instead. The stored period is kept
// so that showSum() can carry on with it; only the timer stops, as there is nothing visible to
// rotate.
void InfoBarPreview::mnuSummeAusblenden_Click()
{
    shpGeldsumme->hide();
    sepSumme->hide();
    chkInfoBarSummenfeld->setChecked(false);
    chkInfoBarSummenfeld->show();
    if (m_working.flag(QStringLiteral("SumFieldPeriod")) == 4)
        tmrInfoBar->stop();
    m_working.setFlag(QStringLiteral("ShowSumField"), 0);
    refreshToolBar();
}

// Works like hiding the sum, but the rest field has no timer to stop.
void InfoBarPreview::mnuRestAusblenden_Click()
{
    shpRestzeit->hide();
    sepRest->hide();
    chkInfoBarRest->setChecked(false);
    chkInfoBarRest->show();
    m_working.setFlag(QStringLiteral("ShowRestField"), 0);
    refreshToolBar();
}

// The labels still hold the period shown before hiding, so only the automatic change has to be
// started again.
void InfoBarPreview::showSum()
{
    shpGeldsumme->show();
    sepSumme->show();
    if (m_working.flag(QStringLiteral("SumFieldPeriod")) == 4)
        tmrInfoBar->start();
    chkInfoBarSummenfeld->hide();
    // The click has just checked the box; it is cleared so that it appears empty the next time the
    // field is hidden.
    chkInfoBarSummenfeld->setChecked(false);
    m_working.setFlag(QStringLiteral("ShowSumField"), 1);
    refreshToolBar();
}

void InfoBarPreview::showRest()
{
    shpRestzeit->show();
    sepRest->show();
    chkInfoBarRest->hide();
    chkInfoBarRest->setChecked(false);
    m_working.setFlag(QStringLiteral("ShowRestField"), 1);
    refreshToolBar();
}

// isHidden() is asked because isVisible() would also be false while the surrounding window is not
// shown.
bool InfoBarPreview::toolBarShown() const { return !tlbInfoBar->isHidden(); }

void InfoBarPreview::mouseContact(bool inside)
{
    // With the tool bar always shown, contact has no effect and is not recorded.
    if (optInfoBarSymbolleisteImmer->isChecked())
        return;
    m_contact = inside;
    refreshToolBar();
}

void InfoBarPreview::refreshToolBar()
{
    // The single rule for the tool bar; callers change the button or m_contact first and then come
    // here.
    tlbInfoBar->setVisible(optInfoBarSymbolleisteImmer->isChecked() || m_contact);
}

// Picks the menu for a field and sets its marks from the option values just before it opens. The
// commands depend on this, since they take the mark for the current setting. A label that is
// neither the time nor part of the sum gets the rest menu.
QMenu* InfoBarPreview::openMenuFor(QLabel* field)
{
    const OptionValues& w = m_working;
    if (field == lblZeit) {
        mnuZeitInMinuten->setChecked(w.boolean(QStringLiteral("ShowTimeInMinutes")));
        return mnuZeit;
    }
    if (field == lblGeldSumme || field == lblSummenzeitraum) {
        const int period = w.flag(QStringLiteral("SumFieldPeriod"));
        // Period 3 marks only the entry at index 2, the month. A stored value outside 1 to 4
        // leaves the marks as they are.
        if (period >= 1 && period <= 4) {
            const QAction* marks[4] = {mnuSummeTag, mnuSummeWoche, mnuSummeMonat, mnuSummeZeitraumWechseln};
            for (int i = 0; i < 4; ++i)
                const_cast<QAction*>(marks[i])->setChecked(i == period - 1);
        }
        return mnuSumme;
    }
    mnuRestFreistunden->setChecked(w.flag(QStringLiteral("ShowFreeTimeInRestField")) != 0);
    return mnuRest;
}

// Handles two kinds of event: a button release on a field opens its menu, and Enter or Leave on
// the frame drives the tool bar.
bool InfoBarPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        // Gives null for the frame itself, so a release on the border opens no menu and goes on to
        // the checks below.
        auto* label = qobject_cast<QLabel*>(watched);
        if (watched == RestPr)
            label = lblRestzeit;
        if (label) {
            QMenu* menu = openMenuFor(label);
            QFrame* shape = menu == mnuZeit ? shpZeit : menu == mnuSumme ? shpGeldsumme : shpRestzeit;
            highlight(shape, true);
            // exec() returns only when the menu has closed and its command has run, so the
            // highlight lasts exactly as long as the menu. The menu opens at the label's lower
            // left corner, also for a click on the bar.
            menu->exec(label->mapToGlobal(QPoint(0, label->height())));
            highlight(shape, false);
            return true;
        }
    }
    if (watched->objectName() == QLatin1String("Command4")) {
        if (event->type() == QEvent::Enter)
            mouseContact(true);
        else if (event->type() == QEvent::Leave)
            mouseContact(false);
    }
    // Enter and Leave are only observed, so they are passed on and the frame still handles them
    // itself.
    return QWidget::eventFilter(watched, event);
}

} // namespace vantrel::app::options
