#pragma once
#include <QPixmap>

namespace vantrel::ui {

// A flat disc seen from above at an angle, 104 x 49 pixels on the button-face
// colour, whose highlighted slice is `percent` (0 to 100) of it.
QPixmap DrawPercentPie(int percent);

} // namespace vantrel::ui
