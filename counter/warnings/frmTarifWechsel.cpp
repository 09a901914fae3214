#include "frmTarifWechsel.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

#include "warnings/PopupPlacement.h"

namespace vantrel::warnings {

frmTarifWechsel::frmTarifWechsel(sys::Clock& clock, const meter::TariffChangeNotice& n, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_clock(clock)
{
    setWindowTitle(QStringLiteral("Vantrel"));
    Ueberschrift = new QLabel(n.headline.isEmpty() ? QStringLiteral("Tarifzeiten-Wechsel") : n.headline, this);
    QFont bold = Ueberschrift->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    Ueberschrift->setFont(bold);
    Label2 = new QLabel(QStringLiteral("Ab jetzt wird mit einem anderen Tarif abgerechnet:"), this);
    Uhrzeit = new QLabel(n.hourLine, this);
    auto* frame1 = new QGroupBox(QStringLiteral("Bisher"), this);
    auto* frame2 = new QGroupBox(QStringLiteral("Ab jetzt"), this);
    Bisher = new QLabel(n.oldRate, frame1);
    Jetzt = new QLabel(n.newRate, frame2);
    Bisher->setWordWrap(true);
    Jetzt->setWordWrap(true);
    (new QVBoxLayout(frame1))->addWidget(Bisher);
    (new QVBoxLayout(frame2))->addWidget(Jetzt);
    lblAuswirkung = new QLabel(QStringLiteral("Auswirkung: ") + n.difference, this);
    lblAuswirkung->setWordWrap(true);
    if (n.pricier)
        lblAuswirkung->setStyleSheet(QStringLiteral("color: #c00000;"));
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command2 = new QPushButton(QStringLiteral("Tarifgrafik"), this);
    Command1->setDefault(true);
    auto* icon = new QLabel(this);
    icon->setPixmap(QApplication::style()
                        ->standardIcon(n.pricier ? QStyle::SP_MessageBoxWarning : QStyle::SP_MessageBoxInformation)
                        .pixmap(32, 32));
    auto* head = new QHBoxLayout;
    head->addWidget(icon);
    head->addWidget(Ueberschrift, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command2);
    buttons->addWidget(Command1);
    auto* col = new QVBoxLayout(this);
    col->addLayout(head);
    col->addWidget(Label2);
    col->addWidget(Uhrzeit);
    col->addWidget(frame1);
    col->addWidget(frame2);
    col->addWidget(lblAuswirkung);
    col->addLayout(buttons);
    placePopup(this, 5592, 5616, 55);
    QObject::connect(Command1, &QPushButton::clicked, this, [this] { closeNotice(); });
    QObject::connect(Command2, &QPushButton::clicked, this, [this] {
        if (showTariffChart)
            showTariffChart();
        closeNotice();
    });
    m_timer = m_clock.startTimer(60000, [this] {
        if (++m_ticks >= 3)
            closeNotice();
    });
}

frmTarifWechsel::~frmTarifWechsel()
{
    if (m_timer)
        m_clock.stopTimer(m_timer);
}

void frmTarifWechsel::closeNotice()
{
    if (m_timer)
        m_clock.stopTimer(m_timer);
    m_timer = 0;
    close();
}

} // namespace vantrel::warnings
