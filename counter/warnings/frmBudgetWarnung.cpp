#include "frmBudgetWarnung.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

#include "warnings/PopupPlacement.h"

namespace vantrel::warnings {

frmBudgetWarnung::frmBudgetWarnung(const BudgetWarningText& c, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("Vantrel"));
    Label1 = new QLabel(c.heading, this);
    QFont bold = Label1->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    Label1->setFont(bold);
    Label2 = new QLabel(c.text, this);
    Label2->setWordWrap(true);
    Image3 = new QLabel(this);
    Image3->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    Label4 = new QLabel(c.label4, frame);
    Label6 = new QLabel(QStringLiteral("Verbraucht:"), frame);
    Label7 = new QLabel(c.label7, frame);
    lblBudgetDM = new QLabel(c.budget, frame);
    lblBudgetCurrent = new QLabel(c.used, frame);
    lblBudgetRest = new QLabel(c.rest, frame);
    lblBudgetRest->setStyleSheet(c.restRed ? QStringLiteral("color: #c00000;") : QStringLiteral("color: #000080;"));
    for (QLabel* l : {lblBudgetDM, lblBudgetCurrent, lblBudgetRest})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    picKontingentChart = new BudgetPie(frame);
    picKontingentChart->setPercent(c.piePercent);
    auto* grid = new QGridLayout(frame);
    grid->addWidget(Label4, 0, 0);
    grid->addWidget(lblBudgetDM, 0, 1);
    grid->addWidget(Label6, 1, 0);
    grid->addWidget(lblBudgetCurrent, 1, 1);
    grid->addWidget(Label7, 2, 0);
    grid->addWidget(lblBudgetRest, 2, 1);
    grid->addWidget(picKontingentChart, 0, 2, 3, 1, Qt::AlignCenter);
    grid->setColumnStretch(1, 1);

    cmdFortsetzen = new QPushButton(QStringLiteral("Fortsetzen"), this);
    cmdTrennen = new QPushButton(QStringLiteral("Trennen"), this);
    cmdFortsetzen->setDefault(true);

    auto* head = new QVBoxLayout;
    head->addWidget(Label1);
    head->addWidget(Label2);
    auto* top = new QHBoxLayout;
    top->addWidget(Image3, 0, Qt::AlignTop);
    top->addLayout(head, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdFortsetzen);
    buttons->addWidget(cmdTrennen);
    auto* col = new QVBoxLayout(this);
    col->addLayout(top);
    col->addWidget(frame);
    col->addLayout(buttons);
    placePopup(this, 5688, 4656, 130);

    QObject::connect(cmdFortsetzen, &QPushButton::clicked, this, [this] { close(); });
    QObject::connect(cmdTrennen, &QPushButton::clicked, this, [this] {
        if (hangUp)
            hangUp();   // the end of the recording closes the open warnings
    });
}

void frmBudgetWarnung::closeEvent(QCloseEvent* e)
{
    if (restoreForeground)
        restoreForeground();
    QWidget::closeEvent(e);
}

} // namespace vantrel::warnings
