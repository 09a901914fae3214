#include "frmGeldPopUp.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

#include "warnings/PopupPlacement.h"
#include "warnings/PopupTexts.h"
#include "window/DropShadow.h"

namespace vantrel::warnings {

frmGeldPopUp::frmGeldPopUp(sys::Clock& clock, int callType, const QString& message, int autoClose, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_clock(clock), m_callType(callType)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("frmGeldPopUp"));
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("#frmGeldPopUp { background: #ffffe1; border: 1px solid #808080; }"));
    Label1 = new QLabel(QStringLiteral("Vantrel"), this);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Meldung = new QLabel(message, this);
    Meldung->setWordWrap(true);
    const QStyle* st = QApplication::style();
    Glocke = new QLabel(this);
    Glocke->setPixmap(st->standardIcon(callType == 1 ? QStyle::SP_DriveNetIcon : QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    Scheckbuch = new QLabel(this);
    Scheckbuch->setPixmap(st->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    Glocke->setVisible(callType != 0);
    Scheckbuch->setVisible(callType == 0);
    Ausschalten = new QCheckBox(QStringLiteral("Warner abschalten"), this);

    auto* row = new QHBoxLayout;
    row->addWidget(Glocke, 0, Qt::AlignTop);
    row->addWidget(Scheckbuch, 0, Qt::AlignTop);
    row->addWidget(Meldung, 1);
    auto* col = new QVBoxLayout(this);
    col->addWidget(Label1);
    col->addLayout(row, 1);
    col->addWidget(Ausschalten);

    placePopup(this, 3888, 2352, 200);
    window::DropShadow::attachTo(this, 5);
    if (autoClose > 0) {
        m_interval = autoClose * 500;
        m_timer = m_clock.startTimer(m_interval, [this] { tryClose(); });
    }
}

frmGeldPopUp::~frmGeldPopUp()
{
    if (m_timer)
        m_clock.stopTimer(m_timer);
}

void frmGeldPopUp::tryClose()
{
    if (m_closed)
        return;
    if (!Ausschalten->isHidden() && Ausschalten->isChecked()) {
        if (switchOff)
            switchOff(m_callType);
        Meldung->setText(text::warningSwitchedOff(m_callType));
        window::DropShadow::detachFrom(this);   // the shadows go at this first attempt already
        Ausschalten->setChecked(false);
        Ausschalten->hide();
        if (m_timer) {
            m_interval = std::max(m_interval, 6000);
            m_clock.setInterval(m_timer, m_interval);
        }
        return;
    }
    m_closed = true;
    if (m_timer) {
        m_clock.stopTimer(m_timer);
        m_timer = 0;
    }
    if (restoreForeground)
        restoreForeground();
    close();
}

void frmGeldPopUp::mousePressEvent(QMouseEvent*)
{
    tryClose();
}

} // namespace vantrel::warnings
