#include "frmSuggestBreak.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

#include "warnings/PopupPlacement.h"

namespace vantrel::warnings {

frmSuggestBreak::frmSuggestBreak(sys::Clock& clock, const QString& message, int autoDisconnectMinutes, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_clock(clock), m_limit(autoDisconnectMinutes)
{
    setWindowTitle(QStringLiteral("Vantrel"));
    Erinnerung = new QLabel(QStringLiteral("Denken Sie daran, die Verbindung rechtzeitig zu trennen!"), this);
    QFont bold = Erinnerung->font();
    bold.setBold(true);
    Erinnerung->setFont(bold);
    Erinnerung->setWordWrap(true);
    Label3 = new QLabel(message, this);
    Label3->setWordWrap(true);
    Label1 = new QLabel(QStringLiteral("Evtl. ist es sinnvoll, die Verbindung jetzt zu trennen. Denn lange Verbindungszeiten können hohe anfallende Online-Gebühren zur Folge haben."), this);
    Label1->setWordWrap(true);
    Glocke = new QLabel(this);
    Glocke->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    Command1 = new QPushButton(QStringLiteral("Fortsetzen"), this);
    Command2 = new QPushButton(QStringLiteral("Trennen"), this);
    Command1->setDefault(true);

    auto* text = new QVBoxLayout;
    text->addWidget(Erinnerung);
    text->addWidget(Label3);
    text->addWidget(Label1);
    auto* top = new QHBoxLayout;
    top->addWidget(Glocke, 0, Qt::AlignTop);
    top->addLayout(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto* col = new QVBoxLayout(this);
    col->addLayout(top, 1);
    col->addLayout(buttons);
    placePopup(this, 5292, 3828, 200);

    QObject::connect(Command1, &QPushButton::clicked, this, [this] { fortsetzen(); });
    QObject::connect(Command2, &QPushButton::clicked, this, [this] { trennen(); });
    if (m_limit > 0)
        m_timer = m_clock.startTimer(60000, [this] {
            if (++m_minutes >= m_limit)
                trennen();
        });
}

frmSuggestBreak::~frmSuggestBreak()
{
    stopTimer();
}

void frmSuggestBreak::stopTimer()
{
    if (m_timer)
        m_clock.stopTimer(m_timer);
    m_timer = 0;
}

void frmSuggestBreak::trennen()
{
    m_answered = true;
    stopTimer();
    if (hangUp)
        hangUp();   // the end of the recording closes the window
    else
        close();
}

void frmSuggestBreak::fortsetzen()
{
    leaveWithoutHangUp();
    close();
}

void frmSuggestBreak::leaveWithoutHangUp()
{
    m_answered = true;
    stopTimer();
    if (restoreForeground)
        restoreForeground();
    if (closeWarningPopup)
        closeWarningPopup();
}

void frmSuggestBreak::closeEvent(QCloseEvent* e)
{
    if (!m_answered)
        leaveWithoutHangUp();
    QWidget::closeEvent(e);
}

} // namespace vantrel::warnings
