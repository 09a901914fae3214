#include "ui/PercentPie.h"

#include <algorithm>
#include <QApplication>
#include <QPainter>
#include <QPalette>

namespace vantrel::ui {

QPixmap DrawPercentPie(int percent)
{
    percent = std::clamp(percent, 0, 100);
    QPixmap pm(104, 49);
    pm.fill(QApplication::palette().color(QPalette::Button));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF top(2, 2, 100, 36);
    const int depth = 9;
    const QColor rest(70, 110, 200), used(230, 70, 60);
    // The rim: the lower half of the disc drawn a few pixels down, darker.
    for (int d = depth; d > 0; --d) {
        const QRectF r = top.translated(0, d);
        p.setPen(Qt::NoPen);
        p.setBrush(rest.darker(150));
        p.drawEllipse(r);
        if (percent > 0) {
            p.setBrush(used.darker(150));
            p.drawPie(r, 90 * 16, -percent * 360 * 16 / 100);
        }
    }
    p.setPen(QPen(Qt::black, 0.5));
    p.setBrush(rest);
    p.drawEllipse(top);
    if (percent > 0) {
        p.setBrush(used);
        if (percent >= 100)
            p.drawEllipse(top);
        else
            p.drawPie(top, 90 * 16, -percent * 360 * 16 / 100);
    }
    return pm;
}

} // namespace vantrel::ui
