#include "frmBudgetUeber.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

#include "warnings/PopupPlacement.h"

namespace vantrel::warnings {

frmBudgetUeber::frmBudgetUeber(sys::Clock& clock, const text::BudgetOverText& c, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), m_clock(clock)
{
    setWindowTitle(QStringLiteral("Vantrel"));
    setModal(true);
    Label7 = new QLabel(c.heading, this);
    QFont bold = Label7->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    Label7->setFont(bold);
    Label1 = new QLabel(c.text, this);
    Label1->setWordWrap(true);
    Image1 = new QLabel(this);
    Image1->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    lblZeitraum = new QLabel(c.period, frame);
    lblBudgetDM = new QLabel(c.amount, frame);
    lblBudgetCurrent = new QLabel(c.sum, frame);
    lblSaldo = new QLabel(c.saldo, frame);
    lblSaldo->setStyleSheet(QStringLiteral("color: #c00000;"));
    auto* grid = new QGridLayout(frame);
    const QStringList captions{QStringLiteral("Budgetzeitraum:"), QStringLiteral("Veranschlagtes Budget:"),
                               QStringLiteral("Tatsächliche Gebühren:"), QStringLiteral("Überschreitung bisher:")};
    const QList<QLabel*> values{lblZeitraum, lblBudgetDM, lblBudgetCurrent, lblSaldo};
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(new QLabel(captions[i], frame), i, 0);
        grid->addWidget(values[i], i, 1);
    }
    grid->setColumnStretch(1, 1);
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setDefault(true);
    auto* text = new QVBoxLayout;
    text->addWidget(Label7);
    text->addWidget(Label1);
    auto* top = new QHBoxLayout;
    top->addWidget(Image1, 0, Qt::AlignTop);
    top->addLayout(text, 1);
    auto* col = new QVBoxLayout(this);
    col->addLayout(top);
    col->addWidget(frame);
    col->addWidget(Command1, 0, Qt::AlignRight);
    placePopup(this, 6768, 4704, 50);
    QObject::connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    m_timer = m_clock.startTimer(45000, [this] {
        if (++m_ticks >= 2) {
            m_clock.stopTimer(m_timer);
            m_timer = 0;
            accept();
        }
    });
    Command1->setFocus();
}

frmBudgetUeber::~frmBudgetUeber()
{
    if (m_timer)
        m_clock.stopTimer(m_timer);
}

} // namespace vantrel::warnings
