/*
 * Builds and runs the survey window, which moves one way from Asking through Sending to Done. The
 * constructor creates the controls and connections, and load() must follow to fill in the texts,
 * set up the hint balloon and show the window. Sending collects the answers, strips the window
 * down to a waiting text and starts the request; the sender's finished signal then brings the
 * result and a single "OK" button. Ignore, "OK" and the window's close button all meet in
 * unload(), which tells the host once. TipShown and MouseOnForm together decide when the balloon
 * over the address field may appear.
 */
#include "frmFeedback.h"

#include "FeedbackTexts.h"

#include "ui/TahomaFont.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

// The pictures live in this static library: its resources are registered here.
static void initFeedbackResources()
{
    // The macro declares a function of the resource library, so it has to be expanded outside any
    // namespace; hence this small global helper.
    Q_INIT_RESOURCE(feedback);
}

namespace vantrel::feedback {

using namespace texts;

frmFeedback::frmFeedback(FeedbackHost& host, QString webServer, int build, int os, int limitMs, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      m_host(host), m_webServer(std::move(webServer)), m_build(build), m_os(os), m_limitMs(limitMs)
{
    initFeedbackResources();
    setObjectName(QStringLiteral("frmFeedback"));
    setMouseTracking(true);   // the form's own surface (labels included) tells where the mouse is

    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("picHeader"));
    top->setAutoFillBackground(true);
    QPalette white = top->palette();
    white.setColor(QPalette::Window, Qt::white);
    top->setPalette(white);
    top->setMouseTracking(true);
    picIcon = new QLabel(top);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setFixedSize(34, 34);
    lbl1 = new QLabel(top);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    QFont headFont = lbl1->font();
    headFont.setBold(true);
    headFont.setPointSizeF(headFont.pointSizeF() * 1.2);
    lbl1->setFont(headFont);
    lbl2 = new QLabel(top);
    lbl2->setObjectName(QStringLiteral("lbl2"));
    auto* topText = new QVBoxLayout;
    topText->addWidget(lbl1);
    topText->addWidget(lbl2);
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(12, 10, 12, 10);
    topRow->addWidget(picIcon, 0, Qt::AlignTop);
    topRow->addSpacing(8);
    topRow->addLayout(topText, 1);

    Line19 = new QFrame(this);
    Line19->setObjectName(QStringLiteral("Line19"));
    Line19->setFrameShape(QFrame::HLine);
    Line19->setFrameShadow(QFrame::Sunken);

    lblHeader = new QLabel(this);
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    lblQuestion = new QLabel(this);
    lblQuestion->setObjectName(QStringLiteral("lblQuestion"));
    QFont bold = lblQuestion->font();
    bold.setBold(true);
    lblQuestion->setFont(bold);
    lblQuestion->setWordWrap(true);
    for (int i = 0; i < 5; ++i) {
        chk[i] = new QCheckBox(this);
        chk[i]->setObjectName(QStringLiteral("chk%1").arg(i + 1));
    }
    lblComment = new QLabel(this);
    lblComment->setObjectName(QStringLiteral("lblComment"));
    txtComment = new QPlainTextEdit(this);
    txtComment->setObjectName(QStringLiteral("txtComment"));
    // Tab moves on to the next control instead of typing a tab into the comment.
    txtComment->setTabChangesFocus(true);
    txtComment->setFixedHeight(70);
    lblComment->setBuddy(txtComment);
    lblEMail = new QLabel(this);
    lblEMail->setObjectName(QStringLiteral("lblEMail"));
    txtEMailAddress = new QLineEdit(this);
    txtEMailAddress->setObjectName(QStringLiteral("txtEMailAddress"));
    // Without tracking, Qt delivers mouse moves only while a button is held, and the event filter
    // would miss plain hovering.
    txtEMailAddress->setMouseTracking(true);
    lblEMail->setBuddy(txtEMailAddress);
    cmdSend = new QPushButton(this);
    cmdSend->setObjectName(QStringLiteral("cmdSend"));
    cmdSend->setDefault(true);
    cmdIgnore = new QPushButton(this);
    cmdIgnore->setObjectName(QStringLiteral("cmdIgnore"));
    // Push buttons in a dialog can become the default button by taking the focus; this keeps
    // Ignore from doing so.
    cmdIgnore->setAutoDefault(false);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 10, 16, 12);
    body->addWidget(lblHeader);
    body->addSpacing(8);
    body->addWidget(lblQuestion);
    for (QCheckBox* c : chk)
        body->addWidget(c);
    body->addSpacing(6);
    body->addWidget(lblComment);
    body->addWidget(txtComment);
    body->addSpacing(4);
    body->addWidget(lblEMail);
    body->addWidget(txtEMailAddress);
    body->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdSend);
    buttons->addWidget(cmdIgnore);
    body->addSpacing(8);
    body->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addWidget(Line19);
    layout->addLayout(body, 1);

    // Both fields are watched from outside, which lets eventFilter() see their events first
    // without subclassing them.
    txtEMailAddress->installEventFilter(this);
    txtComment->installEventFilter(this);
    connect(txtEMailAddress, &QLineEdit::textChanged, this, [this] { txtEMailAddress_Change(); });
    connect(cmdSend, &QPushButton::clicked, this, [this] { cmdSend_Click(); });
    connect(cmdIgnore, &QPushButton::clicked, this, [this] { cmdIgnore_Click(); });
    connect(&m_sender, &FeedbackSender::finished, this, [this](FeedbackSender::Outcome o) { sendFinished(o); });
}

frmFeedback::~frmFeedback() = default;

bool frmFeedback::commandLineAccepted(const QStringList& arguments)
{
    // The arguments are joined before comparing, so extra ones count too: "/uninstallmode" alone
    // passes, while the same switch followed by an empty argument gives a trailing blank and
    // fails.
    return arguments.join(QLatin1Char(' ')).toUpper() == QLatin1String("/UNINSTALLMODE");
}

void frmFeedback::load()
{
    ui::useTahomaWhereAvailable(this);
    setWindowTitle(t1713());
    lbl1->setText(t1717());
    lbl2->setText(t1718());
    lblHeader->setText(t1719());
    lblQuestion->setText(t1721());
    // Index i belongs to chk[i], to reasons[i] of the answers and to the i-th reason key of the
    // request.
    const QString reasons[] = {t1722(), t1723(), t1724(), t1725(), t1726()};
    for (int i = 0; i < 5; ++i)
        chk[i]->setText(reasons[i]);
    lblComment->setText(t1727());
    lblEMail->setText(t1808());
    cmdSend->setText(t1728());
    cmdSend->setToolTip(t1733());
    cmdIgnore->setText(t1729());
    // The send arrow, right of the caption.
    cmdSend->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    // Right-to-left layout puts the icon on the right-hand side of the caption.
    cmdSend->setLayoutDirection(Qt::RightToLeft);

    // The e-mail hint: a tracking balloon the form places and switches itself.
    m_tooltips.Create(this, ui::TTS_BALLOON);
    // The balloon is only registered here; it stays hidden until eventFilter() positions it and
    // turns tracking on.
    m_tooltips.AddTool(txtEMailAddress, ui::TTF_TRACK, t1809());
    m_tooltips.setMaxTipWidth(200);
    m_tooltips.setTitle(t1810());
    m_tooltips.setIcon(ui::TTI_INFO);

    const QIcon icon(QStringLiteral(":/feedback/AA"));
    if (!icon.isNull()) {
        picIcon->setPixmap(icon.pixmap(32, 32));
        setWindowIcon(icon);
    }
    show();
    raise();
    activateWindow();
}

// Takes a copy of the controls' current content. The texts are passed on raw; trimming and
// encoding are left to BuildFeedbackUrl.
FeedbackAnswers frmFeedback::answers() const
{
    FeedbackAnswers a;
    for (int i = 0; i < 5; ++i)
        a.reasons[size_t(i)] = chk[i]->isChecked();
    a.comment = txtComment->toPlainText();
    a.eMailAddress = txtEMailAddress->text();
    a.build = m_build;
    a.os = m_os;
    return a;
}

void frmFeedback::txtEMailAddress_Change()
{
    // The anonymity promise in the tooltip holds only without an address, so caption and tooltip
    // change together in both directions.
    if (txtEMailAddress->text().isEmpty()) {
        cmdSend->setText(t1728());
        cmdSend->setToolTip(t1733());
    } else {
        cmdSend->setText(t1807());
        cmdSend->setToolTip(QString());
    }
}

void frmFeedback::hideTip()
{
    if (TipShown) {
        m_tooltips.SetTracking(txtEMailAddress, false);
        TipShown = false;
    }
}

void frmFeedback::mouseMoveEvent(QMouseEvent* event)
{
    // Re-arms the balloon: after a key press or focus change has dismissed it, it may return only
    // once the mouse has moved over the form again.
    MouseOnForm = true;
    hideTip();
    QDialog::mouseMoveEvent(event);
}

bool frmFeedback::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtEMailAddress) {
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::Enter:
            // Shown once per visit and only while asking. The position is a fixed offset in the
            // field: with its corner at (300, 400) on the screen, the balloon is tracked at (310,
            // 418).
            if (!TipShown && MouseOnForm && m_state == State::Asking) {
                const QPoint at = txtEMailAddress->mapToGlobal(QPoint(10, 18));
                m_tooltips.SetTrackPosition(txtEMailAddress, at.x(), at.y());
                m_tooltips.SetTracking(txtEMailAddress, true);
                TipShown = true;
            }
            break;
        case QEvent::FocusIn:
            if (TipShown) {
                hideTip();
                // Clearing the flag stops the next small mouse move inside the field from bringing
                // the balloon straight back while the user types.
                MouseOnForm = false;
            }
            break;
        case QEvent::KeyPress: {
            if (TipShown) {
                hideTip();
                MouseOnForm = false;
            }
            // "&" and blanks never belong in the address.
            const QString text = static_cast<QKeyEvent*>(event)->text();
            // Returning true swallows the key before the line edit sees it.
            if (text == QLatin1String("&") || text == QLatin1String(" "))
                return true;
            break;
        }
        default:
            break;
        }
    } else if (watched == txtComment) {
        // Enter starts a new line in the comment; elsewhere it sends.
        if (event->type() == QEvent::FocusIn)
            cmdSend->setDefault(false);
        else if (event->type() == QEvent::FocusOut)
            cmdSend->setDefault(true);
    }
    return QDialog::eventFilter(watched, event);
}

// Runs at most once per form, because the state never returns to Asking. That also keeps the
// override cursor balanced: one set here, one restore in sendFinished().
void frmFeedback::cmdSend_Click()
{
    if (m_state != State::Asking)
        return;
    hideTip();
    const FeedbackAnswers a = answers();
    // Set before the request starts, since sendFinished() drops any result that arrives in another
    // state.
    m_state = State::Sending;
    lblQuestion->setText(t1730());
    for (QWidget* w : std::initializer_list<QWidget*>{lblHeader, lblEMail, lblComment, txtComment, txtEMailAddress})
        w->hide();
    for (QCheckBox* c : chk)
        c->hide();
    cmdSend->setEnabled(false);
    // The disabled button doubles as the lock that closeEvent() checks, so the window cannot be
    // closed while the request runs.
    cmdIgnore->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Draws the waiting text at once rather than at the next pass of the event loop.
    repaint();
    m_sender.send(BuildFeedbackUrl(m_webServer, a), m_limitMs);
}

void frmFeedback::sendFinished(FeedbackSender::Outcome outcome)
{
    if (m_state != State::Sending)
        return;
    m_state = State::Done;
    lbl1->setText(t1731());
    lbl2->hide();
    // Any outcome but Delivered shows the sender's reason, which is already set when the signal
    // arrives. There is no way back to a second attempt.
    lblQuestion->setText(outcome == FeedbackSender::Outcome::Delivered ? t1732() : notDelivered(m_sender.errorText()));
    cmdSend->hide();
    cmdIgnore->setText(QStringLiteral("OK"));
    cmdIgnore->setEnabled(true);
    // The send button is hidden by now, so Enter is handed to "OK"; the flag below does the same
    // for Esc through reject().
    cmdIgnore->setDefault(true);
    m_ignoreIsCancel = true;
    cmdIgnore->setFocus();
    QApplication::restoreOverrideCursor();
}

void frmFeedback::cmdIgnore_Click()
{
    unload();
}

// The base version is deliberately not called: it would hide the dialog without going through
// unload(), and the host would not be told.
void frmFeedback::reject()
{
    // Esc answers only once "OK" is the cancel button.
    if (m_ignoreIsCancel)
        cmdIgnore->click();
}

void frmFeedback::closeEvent(QCloseEvent* event)
{
    // Closing while asking is allowed and works like Ignore: nothing is sent, but the unload step
    // still runs.
    if (!cmdIgnore->isEnabled()) {
        event->ignore();   // not while sending
        return;
    }
    event->accept();
    unload();
}

void frmFeedback::unload()
{
    if (m_unloaded)
        return;
    // Set before the steps below, so a call that comes back in through closeEvent() returns at
    // once and the host's cleanup runs a single time. The form object itself lives on, owned by
    // FeedbackProgram.
    m_unloaded = true;
    hideTip();
    hide();
    m_host.unloaded();
    done(QDialog::Accepted);
}

} // namespace vantrel::feedback
