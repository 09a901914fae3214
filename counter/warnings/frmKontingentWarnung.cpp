#include "frmKontingentWarnung.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

#include "warnings/PopupPlacement.h"

namespace vantrel::warnings {

frmKontingentWarnung::frmKontingentWarnung(sys::Clock& clock, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_clock(clock)
{
    setWindowTitle(QStringLiteral("Vantrel"));
    Ueberschrift = new QLabel(this);
    QFont bold = Ueberschrift->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    Ueberschrift->setFont(bold);
    lblHinweis = new QLabel(this);
    lblHinweis->setWordWrap(true);
    lblHinweis->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    imgProvider = new QLabel(this);
    imgProvider->setPixmap(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    Command2 = new QPushButton(QStringLiteral("OK"), this);
    Command2->setDefault(true);
    auto* text = new QVBoxLayout;
    text->addWidget(Ueberschrift);
    text->addWidget(lblHinweis, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(imgProvider, 0, Qt::AlignTop);
    top->addLayout(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command2);
    auto* col = new QVBoxLayout(this);
    col->addLayout(top, 1);
    col->addLayout(buttons);
    placePopup(this, 5532, 4020, 0);
    QObject::connect(Command2, &QPushButton::clicked, this, [this] { closeNotice(); });
    m_timer = m_clock.startTimer(65000, [this] { closeNotice(); }, true);
}

frmKontingentWarnung::~frmKontingentWarnung()
{
    if (m_timer)
        m_clock.stopTimer(m_timer);
}

void frmKontingentWarnung::fill(const AllowanceNoticeText& c)
{
    if (m_filled)
        return;
    m_filled = true;
    Ueberschrift->setText(c.heading);
    lblHinweis->setText(c.text);
}

void frmKontingentWarnung::closeNotice()
{
    if (m_timer)
        m_clock.stopTimer(m_timer);
    m_timer = 0;
    close();
}

} // namespace vantrel::warnings
