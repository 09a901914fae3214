/*
 * Builds the greeting dialog for the current day, draws its small picture and stores on closing
 * whether the user wants no more of it today. The constructor takes the date from the context's
 * clock, lets holidayGreeting choose the texts and the picture, lays out the widgets and starts a
 * timer on the same clock. The button and the timer both go through accept() and so end in done(),
 * which stops the timer and reads the tick box. The context is kept by reference and must outlive
 * the dialog.
 */
#include "billing/frmFeiertagsgruss.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "settings/SettingsStore.h"
#include "sys/Clock.h"

namespace vantrel::billing {

QPixmap frmFeiertagsgruss::picture(HolidayGreetingText::Picture kind)
{
    using P = HolidayGreetingText::Picture;
    if (kind == P::None)
        return {};
    // Our own small pictures: flags, a sun for holidays and a fir tree for Christmas.
    QPixmap pm(80, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QColor red(0xc8, 0x10, 0x2e);
    switch (kind) {
    case P::FlagAustria:
        // Red covers y 8 to 56 and white is laid over y 24 to 40, which leaves three stripes of 16
        // pixels.
        p.fillRect(0, 8, 80, 48, red);
        p.fillRect(0, 24, 80, 16, Qt::white);
        break;
    case P::FlagSwitzerland:
        p.fillRect(8, 0, 64, 64, red);
        p.fillRect(34, 12, 12, 40, Qt::white);
        p.fillRect(20, 26, 40, 12, Qt::white);
        break;
    case P::Christmas: {
        QPainterPath tree;
        tree.moveTo(40, 4);
        tree.lineTo(66, 52);
        tree.lineTo(14, 52);
        tree.closeSubpath();
        p.fillPath(tree, QColor(0x1f, 0x7a, 0x3a));
        p.fillRect(35, 52, 10, 10, QColor(0x7a, 0x4a, 0x1f));
        p.setBrush(red);
        for (QPoint c : {QPoint(36, 30), QPoint(48, 42), QPoint(28, 44)})
            p.drawEllipse(c, 3, 3);
        break;
    }
    default:
        p.setBrush(QColor(0xf7, 0xb7, 0x1e));
        p.drawEllipse(QPoint(40, 32), 16, 16);
        p.setPen(QPen(QColor(0xf7, 0xb7, 0x1e), 3));
        for (int i = 0; i < 8; ++i) {
            // The saved state undoes the turn after each ray, so the angles 0, 45 ... 315 are set
            // afresh instead of adding up.
            p.save();
            p.translate(40, 32);
            p.rotate(45 * i);
            p.drawLine(22, 0, 30, 0);
            p.restore();
        }
        break;
    }
    return pm;
}

frmFeiertagsgruss::frmFeiertagsgruss(const BillingContext& ctx, QString& isFeiertag, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_today(ctx.clock->now().date())
{
    setObjectName(QStringLiteral("frmFeiertagsgruß"));
    setWindowTitle(QStringLiteral("Vantrel"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose, false);

    // The caller's text is read here and overwritten on the next line; the reference itself is not
    // kept after the constructor.
    const HolidayGreetingText g = holidayGreeting(m_today, isFeiertag, ctx.bLand);
    isFeiertag = g.isFeiertagAfter;

    lblTitel = new QLabel(g.title);
    lblTitel->setObjectName(QStringLiteral("lblTitel"));
    QFont title = lblTitel->font();
    title.setFamily(QStringLiteral("Arial"));
    title.setPointSizeF(title.pointSizeF() * 1.6);
    title.setBold(true);
    lblTitel->setFont(title);
    lblText = new QLabel(g.hint.isEmpty() ? g.text : g.text + QLatin1Char('\n') + g.hint);
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->setWordWrap(true);
    imgBild = new QLabel;
    imgBild->setObjectName(QStringLiteral("imgBild"));
    imgBild->setPixmap(picture(g.picture));
    imgBild->setVisible(g.picture != HolidayGreetingText::Picture::None);
    imgBild->setAlignment(Qt::AlignTop);
    chkNichtMehrAnzeigen = new QCheckBox(QStringLiteral("Diesen Hinweis heute nicht mehr anzeigen"));
    chkNichtMehrAnzeigen->setObjectName(QStringLiteral("chkNichtMehrAnzeigen"));
    cmdOK = new QPushButton(QStringLiteral("OK"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* text = new QVBoxLayout;
    text->addWidget(lblTitel);
    text->addWidget(lblText);
    text->addStretch(1);
    auto* body = new QHBoxLayout;
    body->addWidget(imgBild);
    body->addLayout(text, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(chkNichtMehrAnzeigen);
    bottom->addStretch(1);
    bottom->addWidget(cmdOK);
    auto* top = new QVBoxLayout(this);
    top->addLayout(body, 1);
    top->addLayout(bottom);
    // 7056 x 4752 twips.
    resize(470, 316);

    m_timer = ctx.clock->startTimer(45000, [this] {
        if (++m_ticks >= 2)
            accept();
    });
}

// The timer's callback holds this, so a dialog destroyed without passing through done() has to
// stop it here.
frmFeiertagsgruss::~frmFeiertagsgruss()
{
    if (m_timer)
        m_ctx.clock->stopTimer(m_timer);
}

// Runs for OK, the timer and a rejected dialog alike. Setting m_timer to 0 keeps the destructor
// from stopping the same timer again.
void frmFeiertagsgruss::done(int result)
{
    if (m_timer) {
        m_ctx.clock->stopTimer(m_timer);
        m_timer = 0;
    }
    if (chkNichtMehrAnzeigen->isChecked()) {
        // The key uses the date read at construction, so a greeting opened at 23:59 and closed at
        // 00:01 is still silenced for the day it was made for.
        m_ctx.settings->save(m_ctx.sectionDontShow(), holidayGreetingKey(m_today), QStringLiteral("1"));
        m_ctx.settings->sync();
    }
    QDialog::done(result);
}

} // namespace vantrel::billing
