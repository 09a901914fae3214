#include "BudgetPie.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace vantrel::warnings {

namespace {
const QColor usedTop(133, 159, 250), usedSide(113, 143, 249);
const QColor freeTop(233, 238, 254), freeSide(215, 223, 253);

// The side wall of the slice between two angles (Qt degrees, counter-clockwise from 3 o'clock),
// visible only on the front half of the ellipse (angles 180..360).
void drawSide(QPainter& p, const QRectF& top, double from, double to, const QColor& colour)
{
    const double a = std::max(from, 180.0);
    const double b = std::min(to, 360.0);
    if (b <= a)
        return;
    const QRectF bottom = top.translated(0, 10);
    QPainterPath path;
    path.arcMoveTo(top, a);
    path.arcTo(top, a, b - a);
    QPointF end;
    {
        QPainterPath probe;
        probe.arcMoveTo(bottom, b);
        end = probe.currentPosition();
    }
    path.lineTo(end);
    path.arcTo(bottom, b, a - b);
    path.closeSubpath();
    p.setBrush(colour);
    p.drawPath(path);
}
} // namespace

void drawBudgetPie(QPainter& painter, int percent)
{
    percent = std::clamp(percent, 0, 100);
    QPixmap pix(104, 49);   // drawn off screen and copied in one piece
    pix.fill(Qt::transparent);
    {
        QPainter p(&pix);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 1));
        const QRectF top(0.5, 0.5, 103, 38);
        // The used share starts at 12 o'clock and runs clockwise.
        const double used = std::round(percent * 360.0 / 101.0);
        const double start = 90.0;            // Qt: counter-clockwise from 3 o'clock
        const double usedFrom = start - used; // clockwise = decreasing angle
        auto norm = [](double a) { while (a < 0) a += 360.0; while (a >= 360.0) a -= 360.0; return a; };
        // Sides first, then the top faces over them.
        auto side = [&](double from, double span, const QColor& c) {
            double a = norm(from);
            double b = a + span;
            drawSide(p, top, a, std::min(b, 360.0), c);
            if (b > 360.0)
                drawSide(p, top, 0.0, b - 360.0, c);
        };
        if (percent < 100)
            side(start, 360.0 - used, freeSide);
        side(usedFrom, used, usedSide);
        if (percent < 100) {
            p.setBrush(freeTop);
            p.drawPie(top, int(start * 16), int((360.0 - used) * 16));
        }
        p.setBrush(usedTop);
        if (used >= 360.0)
            p.drawEllipse(top);
        else if (used > 0)
            p.drawPie(top, int(start * 16), int(-used * 16));
    }
    painter.drawPixmap(0, 0, pix);
}

BudgetPie::BudgetPie(QWidget* parent) : QWidget(parent)
{
    setFixedSize(104, 49);
}

void BudgetPie::setPercent(int percent)
{
    m_percent = std::clamp(percent, 0, 100);
    update();
}

void BudgetPie::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().button());   // the button-face colour
    drawBudgetPie(p, m_percent);
}

} // namespace vantrel::warnings
