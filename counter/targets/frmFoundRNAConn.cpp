/*
 * Shows a small frameless notice about a connection being recorded, which goes away after a set
 * time or at a click. The countdown starts in the constructor, not when the window is shown, so
 * the texts should be set and the window shown right after creation. A press on the window or on
 * one of its labels ends in clicked(), which hands the tag to the callback and closes.
 */
#include "targets/frmFoundRNAConn.h"

#include "sys/Clock.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace vantrel::targets {

frmFoundRNAConn::frmFoundRNAConn(sys::Clock& clock, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_clock(clock)
{
    setObjectName(QStringLiteral("frmFoundRNAConn"));
    // Keeps the notice from taking the keyboard away from the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    Label1 = new QLabel(QStringLiteral("Vantrel zeichnet die Verbindung auf..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    txtConn = new QLabel(this);
    txtConn->setObjectName(QStringLiteral("txtConn"));
    txtZone = new QLabel(this);
    txtZone->setObjectName(QStringLiteral("txtZone"));
    txtLetzteVerbindung = new QLabel(this);
    txtLetzteVerbindung->setObjectName(QStringLiteral("txtLetzteVerbindung"));
    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line2 = new QFrame(this);
    Line2->setObjectName(QStringLiteral("Line2"));
    Line2->setFrameShape(QFrame::HLine);
    Line2->hide();   // the second line is hidden on the later systems
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Line1);
    layout->addWidget(txtConn);
    layout->addWidget(txtZone);
    layout->addWidget(txtLetzteVerbindung);
    layout->addWidget(Line2);
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(txtConn),
                       static_cast<QWidget*>(txtZone), static_cast<QWidget*>(txtLetzteVerbindung)})
        w->installEventFilter(this);
    // At 15 twips to the pixel, 4992 / 15 is 332.8, rounded to 333.
    setFixedWidth(333);   // 4992 twips
    // The callback holds this, so the timer must not outlive the window; the destructor sees to
    // that.
    m_timer = m_clock.startTimer(kTimerMs, [this] { close(); }, true);
}

frmFoundRNAConn::~frmFoundRNAConn()
{
    // The timer may have run out already, so it is stopped only while still active; 0 stands for
    // no timer.
    if (m_timer && m_clock.isActive(m_timer))
        m_clock.stopTimer(m_timer);
}

void frmFoundRNAConn::setTexts(const QString& conn, const QString& zone, const QString& lastConnection)
{
    txtConn->setText(conn);
    txtZone->setText(zone);
    // A hidden label takes no room in the layout, so an empty text leaves no gap.
    txtZone->setVisible(!zone.isEmpty());
    txtLetzteVerbindung->setText(lastConnection);
    txtLetzteVerbindung->setVisible(!lastConnection.isEmpty());
}

void frmFoundRNAConn::clicked()
{
    // The tag is passed on before the notice closes. Without a callback a click simply closes it.
    if (m_onClick)
        m_onClick(m_tag);
    close();
}

void frmFoundRNAConn::mousePressEvent(QMouseEvent*)
{
    clicked();
}

bool frmFoundRNAConn::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress) {
        clicked();
        // Reporting the press as handled stops it from travelling on to the window, where
        // mousePressEvent() would call clicked() a second time.
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

} // namespace vantrel::targets
