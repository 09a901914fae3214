#pragma once
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPoint>

class QPainter;

namespace vantrel::ui {

// The used share as a small three-dimensional pie: an elliptic disc of 104 x 39
// pixels seen slightly from above, with a rim 10 pixels deep, in a picture of
// 104 x 49. The used share grows clockwise from the disc's left end.

// Where the used share ends on the disc's outline for `percent` (0 to 100), and
// its angle in whole degrees (the divisor 101 keeps a sliver at 100 %).
struct PiePoint {
    int degrees = 0;
    QPoint p;
};
PiePoint piePoint(int percent);

// The finished picture on `background` (drawn off screen, so it is never seen half done).
QImage percentPieImage(int percent, const QColor& background);
// TortendiagrammZeichnen: the picture copied to the top left corner of `target`.
void TortendiagrammZeichnen(QPainter& target, int percent, const QColor& background);
// The pie on the button-face colour (warning windows, the tariff editor).
QPixmap DrawPercentPie(int percent);

} // namespace vantrel::ui
