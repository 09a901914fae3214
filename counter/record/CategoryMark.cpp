/*
 * Paints a 16 by 16 pixel icon for a category: a white box with a grey edge on a transparent
 * ground, with a green tick over it when marked.
 */
#include "record/CategoryMark.h"

#include <QPainter>
#include <QPixmap>

namespace vantrel::record {

QIcon categoryMarkIcon(bool marked)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.setBrush(Qt::white);
    p.drawRect(2, 2, 11, 11);
    if (marked) {
        p.setPen(QPen(QColor(0x10, 0x70, 0x20), 2));
        p.drawLine(4, 8, 7, 11);
        p.drawLine(7, 11, 12, 4);
    }
    return QIcon(pm);
}

} // namespace vantrel::record
