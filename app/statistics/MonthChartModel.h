#pragma once
#include "MonthChartData.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace vantrel::app::statistics {

// Chart coordinates: 4000 × 2100 units, origin top left; baseline 1770, a bar of
// the axis maximum reaches 140.
constexpr double kBaseline = 1770.0;
constexpr double kBarSpan = 1630.0;

// The axis maximum of a type from the month maxima; nullopt: the month shows its
// message instead of a scale (no fees or time, or no volume).
std::optional<double> axisTop(int type, const MonthData& month);
// The 21 axis labels from 0 to the top.
QStringList axisLabels(int type, double top, const format::ProgramValues& values);
// The value of a day's bar and of its stacked share.
double barValue(int type, const MonthDay& day);
double shareValue(int type, const MonthDay& day);
// The top of a value's bar in chart units.
inline double barTop(double value, double top) { return kBaseline - kBarSpan / top * value; }
// x of day d's column (the bar runs from x + 45 to x + 125).
inline double dayX(int d) { return 290.0 + 120.0 * (d - 1); }

struct ChartColours {
    QColor bar, share, shareEdge;
};
ChartColours chartColours(int type);
// "Euro" (or the currency symbol), "min." or "MB".
QString unitText(int type, const format::ProgramValues& values);

// The totals line, empty when the month has neither fees nor volume.
QString totalsLine(const MonthData& month, const QString& target, bool stackedChecked, const format::ProgramValues& values);

// The hover read-out: which day's text a pointer at (x, y) shows, and where.
class ChartHover {
public:
    struct Readout {
        bool visible = false;
        QString text;        // with a blank on either side
        double left = 0, top = 0;
    };
    // `bars` and `shares` are the rounded tops per day (0 for none); `width` of the shown label.
    void move(double x, double y, const MonthData& month, const std::array<int, 32>& bars, const std::array<int, 32>& shares,
              const std::function<double(const QString&)>& textWidth);
    // The pointer reached the read-out: it moves out of the way.
    void pointerOnReadout();
    void hide();
    const Readout& readout() const { return m_readout; }

private:
    Readout m_readout;
    double m_infoBezugY = 0;
    int m_zeigerTag = 0;
    int m_angezeigterTag = 0;
    bool m_anteilInfoAngezeigt = false;
};

} // namespace vantrel::app::statistics
