/*
 * Paints the small icons with QPainter at run time, so no image files are needed. picture() starts
 * from a transparent square of side s and draws one motif per enum value; two of the flags share
 * the stripes() helper. Positions are mostly fractions of s and scale with it, while pen widths,
 * corner radii and the one-pixel inset of the discs stay fixed. Each call paints a new pixmap, as
 * nothing is kept between calls.
 */
#include "ChartPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace vantrel::ratescope {

namespace {

// The bands together fill the middle 70 percent of the height. With s = 16 and three colours they
// start at 2.4 and each is about 3.73 high.
void stripes(QPainter& p, int s, std::initializer_list<QColor> colours)
{
    const int n = int(colours.size());
    int i = 0;
    for (const QColor& c : colours) {
        // The extra 0.5 lets a band reach under the next one, which is painted over it, so
        // fractional edges leave no transparent gap.
        p.fillRect(QRectF(0, s * 0.15 + i * s * 0.7 / n, s, s * 0.7 / n + 0.5), c);
        ++i;
    }
}

} // namespace

QPixmap picture(Picture which, int s)
{
    QPixmap pm(s, s);
    // A new QPixmap has undefined content, so it must be cleared before anything is painted.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (which) {
    case Picture::Germany: stripes(p, s, {Qt::black, QColor(221, 0, 0), QColor(255, 206, 0)}); break;
    case Picture::Austria: stripes(p, s, {QColor(237, 41, 57), Qt::white, QColor(237, 41, 57)}); break;
    case Picture::Switzerland:
        p.fillRect(QRectF(s * 0.1, s * 0.1, s * 0.8, s * 0.8), QColor(218, 41, 28));
        p.fillRect(QRectF(s * 0.42, s * 0.25, s * 0.16, s * 0.5), Qt::white);
        p.fillRect(QRectF(s * 0.25, s * 0.42, s * 0.5, s * 0.16), Qt::white);
        break;
    case Picture::World:
        p.setBrush(QColor(60, 120, 200));
        p.setPen(QPen(QColor(20, 60, 120), 1));
        p.drawEllipse(QRectF(1, 1, s - 2, s - 2));
        p.setPen(QPen(QColor(120, 200, 120), 1.5));
        p.drawLine(QPointF(s * 0.3, s * 0.3), QPointF(s * 0.45, s * 0.6));
        p.drawLine(QPointF(s * 0.6, s * 0.25), QPointF(s * 0.75, s * 0.5));
        break;
    case Picture::Mobile:
        p.setBrush(QColor(70, 70, 80));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(s * 0.3, s * 0.05, s * 0.4, s * 0.9), 2, 2);
        p.setBrush(QColor(160, 210, 160));
        p.drawRect(QRectF(s * 0.37, s * 0.15, s * 0.26, s * 0.3));
        break;
    case Picture::Service:
        p.setBrush(QColor(250, 200, 40));
        p.setPen(QPen(QColor(150, 110, 0), 1));
        p.drawEllipse(QRectF(1, 1, s - 2, s - 2));
        p.setPen(QPen(Qt::black, 1.5));
        p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, QStringLiteral("€"));
        break;
    case Picture::Carrier:
        p.setBrush(QColor(80, 80, 80));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(s * 0.1, s * 0.45, s * 0.8, s * 0.45), 2, 2);
        p.drawRoundedRect(QRectF(s * 0.05, s * 0.15, s * 0.9, s * 0.2), 2, 2);
        break;
    case Picture::Provider:
    case Picture::ProviderMarked: {
        p.setBrush(QColor(40, 140, 90));
        p.setPen(QPen(QColor(20, 80, 50), 1));
        p.drawRect(QRectF(s * 0.15, s * 0.1, s * 0.7, s * 0.55));
        p.drawRect(QRectF(s * 0.3, s * 0.7, s * 0.4, s * 0.15));
        // The marked picture is the plain one plus a disc in the lower right corner, drawn last so
        // that it covers the box.
        if (which == Picture::ProviderMarked) {
            p.setBrush(QColor(255, 200, 0));
            p.setPen(QPen(QColor(140, 90, 0), 1));
            p.drawEllipse(QRectF(s * 0.55, s * 0.5, s * 0.45, s * 0.45));
        }
        break;
    }
    }
    return pm;
}

} // namespace vantrel::ratescope
