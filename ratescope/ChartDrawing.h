#pragma once
#include <QColor>
#include <QString>
#include <QTime>

#include <vector>

#include "ChartPeriods.h"

class QPainter;
class QPalette;

namespace vantrel::ratescope {

// One step of the chart drawing, in the chart's scale (4000 wide, 2000 high;
// y grows downwards). Light and Dark are the system's 3-D colours.
struct ChartOp {
    enum class Kind { Line, Box, Text };
    enum class Colour { Fixed, Light, Dark };
    Kind kind = Kind::Line;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;   // a text stands with its top-left corner at (x1, y1)
    Colour role = Colour::Fixed;
    QColor colour;
    QString text;
    int fontPoints = 6;
    QString fontFamily;                      // empty: the chart's own font
    bool alignRight = false;                 // the text ends at x1
};

// What the drawing depends on besides the periods.
struct ChartInput {
    bool unitView = false;          // "Einheitenlängen"; else the cost view
    QString durationText;           // text of cmbDauer (minutes)
    QString currency;               // sWaehrungssymbol
    int land = 0;
    bool tahoma = false;
    QTime now;
    int screenWidthPixels = 1024;
    int innerWidthTwips = 12000;
    int innerHeightTwips = 9000;
    double unitsPerPixelY = 1.0;    // chart units per screen pixel, for the height of a text line
};

struct ChartResult {
    bool drawn = false;             // false: nothing drawn (cost view without a length)
    std::vector<ChartOp> ops;
    QString sLetzteZeichnung;       // "hh:mm" of the drawing
};

// GrafikZeichnen without the window: the operations for `day` (whose
// sngKosten it fills in the cost view).
ChartResult drawChart(TariffDay& day, const ChartInput& in);

// The number with which a text begins (0 when it begins with none).
int leadingWholeNumber(const QString& text);

// Height of a text line of `points` in pixels (96 dots per inch).
int lineHeightPixels(int points);

// Plays the operations onto a painter whose surface is `width` x `height` pixels.
void paintChart(QPainter& painter, const std::vector<ChartOp>& ops, int width, int height, const QPalette& palette,
                const QString& fontFamily);

} // namespace vantrel::ratescope
