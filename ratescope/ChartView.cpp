/*
 * Keeps the last list of drawing operations and replays it on each repaint, so resizing needs no
 * new list. Cls and showOps change the list and request the repaint; mouse input leaves as
 * signals.
 */
#include "ChartView.h"

#include <QMouseEvent>
#include <QPainter>

namespace vantrel::ratescope {

ChartView::ChartView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Grafik"));
    // The button face of the old picture box, so the etched axes show.
    setAutoFillBackground(true);
}

void ChartView::Cls()
{
    m_ops.clear();
    update();
}

void ChartView::showOps(std::vector<ChartOp> ops)
{
    m_ops = std::move(ops);
    update();
}

QImage ChartView::picture()
{
    // grab() renders through paintEvent, so the picture has the widget's current size and
    // background.
    return grab().toImage();
}

void ChartView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintChart(painter, m_ops, width(), height(), palette(), font().family());
}

void ChartView::mousePressEvent(QMouseEvent* e)
{
    // The middle button also counts as left here.
    if (e->button() != Qt::RightButton)
        emit leftPressed();
}

void ChartView::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton)
        emit rightReleased(e->globalPosition().toPoint());
}

} // namespace vantrel::ratescope
