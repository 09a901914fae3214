/*
 * Paints the shared pie either through a painter supplied by the caller or as a fixed-size widget
 * that remembers its percentage.
 */
#include "BudgetPie.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

#include <algorithm>

#include "ui/PercentPie.h"

namespace vantrel::warnings {

void drawBudgetPie(QPainter& painter, int percent)
{
    // The shared pie on the button-face colour of the warning windows.
    ui::TortendiagrammZeichnen(painter, percent, QApplication::palette().color(QPalette::Button));
}

BudgetPie::BudgetPie(QWidget* parent) : QWidget(parent)
{
    setFixedSize(104, 49);
}

void BudgetPie::setPercent(int percent)
{
    m_percent = std::clamp(percent, 0, 100);
    // Only schedules the repaint; paintEvent reads m_percent later.
    update();
}

void BudgetPie::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Uses the widget's own palette, where drawBudgetPie takes the application's.
    ui::TortendiagrammZeichnen(p, m_percent, palette().color(QPalette::Button));
}

} // namespace vantrel::warnings
