/*
 * Draws the program mark in code for whatever pixel size is asked, and bundles eight fixed sizes
 * into one QIcon, so no image file is loaded.
 */
#include "ui/ProgramIcon.h"

#include <QPainter>
#include <QPixmap>

namespace vantrel::ui {

QImage programIconImage(int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size / 36.0;   // drawn on the start page's 36-pixel disc
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x66, 0x99, 0xcc));
    p.drawEllipse(QRectF(0.5 * s, 0.5 * s, 35 * s, 35 * s));
    // At 16 pixels the stroke is 3.5 * 16 / 36, about 1.56; the floor of 1.5 takes hold at 15 and
    // below.
    p.setPen(QPen(Qt::white, std::max(1.5, 3.5 * s), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(10 * s, 10 * s), QPointF(18 * s, 28 * s), QPointF(26 * s, 10 * s)}));
    return img;
}

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(programIconImage(size)));
    return icon;
}

} // namespace vantrel::ui
