/*
 * Builds the tariff chart as a list of drawing steps in a fixed 4000 by 2000 scale, then plays
 * that list onto a painter. drawChart needs no window: it turns the day's periods and the input
 * into lines, boxes and texts, and the order of the list is the paint order, so later steps cover
 * earlier ones. paintChart scales the steps to the surface and looks up the palette colours, so
 * one list can be painted again at another size or palette. In the cost view drawChart also writes
 * the costs into the day it is given.
 */
#include "ChartDrawing.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

#include <cmath>

#include "format/LocaleTable.h"
#include "format/NumberFormat.h"

namespace vantrel::ratescope {

namespace {

const QColor kCostBar(152, 24, 88);
const QColor kUnitBar(16, 84, 120);
const QColor kCostText(255, 192, 192);
const QColor kPale(224, 224, 224);
const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);

// Banker's rounding, as the old Round() did.
double roundHalfEven(double v)
{
    // Relies on the default rounding mode, to nearest with halves going to the even number: 2.5
    // gives 2 and 3.5 gives 4.
    return std::nearbyint(v);
}

// Collects the steps. Font size, family and text colour are copied into a text when it is printed,
// so they must be set beforehand; lines and boxes leave the current text line alone.
class OpList {
public:
    std::vector<ChartOp> ops;
    int points = 6;
    QString family;
    QColor textColour = kBlack;
    double lineY = 0;   // the current text line (CurrentY)
    double unitsPerPixelY = 1.0;

    void line(double x1, double y1, double x2, double y2, ChartOp::Colour role, QColor c = {})
    {
        ChartOp o;
        o.x1 = x1; o.y1 = y1; o.x2 = x2; o.y2 = y2;
        o.role = role;
        o.colour = c;
        ops.push_back(o);
    }
    void box(double x1, double y1, double x2, double y2, ChartOp::Colour role, QColor c = {})
    {
        line(x1, y1, x2, y2, role, c);
        // line() has just appended the step with both corners, so only its kind has to change.
        ops.back().kind = ChartOp::Kind::Box;
    }
    // Prints at (x, y) and moves the current line below the text.
    void print(double x, double y, const QString& text, bool right = false)
    {
        ChartOp o;
        o.kind = ChartOp::Kind::Text;
        o.x1 = x; o.y1 = y;
        o.colour = textColour;
        o.text = text;
        o.fontPoints = points;
        o.fontFamily = family;
        o.alignRight = right;
        ops.push_back(o);
        lineY = y + lineHeightPixels(points) * unitsPerPixelY;
    }
    void printOnLine(double x, const QString& text) { print(x, lineY, text); }
};

} // namespace

int leadingWholeNumber(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype n = 0;
    // Nine digits always fit an int, so toInt() cannot overflow; further digits are ignored. "10
    // min" gives 10, "2,5" gives 2, and "-5" gives 0 because a sign is no digit.
    while (n < t.size() && t.at(n).isDigit() && n < 9)
        ++n;
    return n == 0 ? 0 : t.left(n).toInt();
}

int lineHeightPixels(int points)
{
    // Points become pixels at 96 dots per inch, plus 15 percent spacing, rounded up: 6 points are
    // 8 pixels, with spacing 9.2, so 10.
    return int(std::ceil(points * 96.0 / 72.0 * 1.15));
}

ChartResult drawChart(TariffDay& day, const ChartInput& in)
{
    ChartResult r;
    const int duration = leadingWholeNumber(in.durationText);
    // Without a length there is no cost to show: the result stays empty and the day's costs
    // untouched. The unit view does not need the length.
    if (!in.unitView && duration == 0)
        return r;
    r.drawn = true;
    OpList o;
    o.unitsPerPixelY = in.unitsPerPixelY;
    const QColor bar = in.unitView ? kUnitBar : kCostBar;

    // Unit of the value axis.
    o.points = in.innerWidthTwips <= 9800 ? 6 : 8;
    o.textColour = kBlack;
    o.print(150, 25, in.unitView ? QStringLiteral("sek")
                                 : in.currency == QLatin1String("EUR") ? QStringLiteral("Euro") : in.currency);

    // Hour labels; the begin hours of the periods stand out. The first begin
    // hour of the text is never matched (it has no blank before it).
    QString beginHours;
    // Begins 0, 8 and 18 give "0 8 18 ". Hour 8 is looked up with a blank on both sides, so it is
    // not found inside 18.
    for (const TarifPeriode& p : day.periods)
        beginHours += QString::number(p.bBeginn) + QLatin1Char(' ');
    double x = 200;
    for (int h = 0; h < 24; ++h) {
        o.textColour = beginHours.contains(QLatin1Char(' ') + QString::number(h) + QLatin1Char(' ')) ? bar : kBlack;
        o.print(x + 80, 1850, QString::number(h));
        // The short step after 9 moves the two-digit labels 20 units to the left: 10 is printed at
        // 1760 instead of 1780.
        x += h == 9 ? 130 : 150;
    }
    o.textColour = kBlack;
    o.print(x + 80, 1850, QStringLiteral("Uhr"));
    o.points = 6;

    // Axes.
    o.line(200, 1800, 3930, 1800, ChartOp::Colour::Light);
    o.line(200, 1806, 3930, 1806, ChartOp::Colour::Dark);
    o.line(205, 1799, 205, 120, ChartOp::Colour::Dark);
    o.line(198, 1800, 198, 120, ChartOp::Colour::Light);

    // The current time.
    double xNow = roundHalfEven(280 + 150.0 * in.now.hour() + 2.5 * in.now.minute());
    o.line(xNow - 6, 90, xNow - 6, 1775, ChartOp::Colour::Fixed, kPale);
    o.line(xNow, 90, xNow, 1775, ChartOp::Colour::Dark);
    // Applies up to 00:43. Only the label moves; the marker line is already drawn at the true
    // time.
    if (xNow - 110 < 280)
        xNow = 400;   // the label keeps clear of the value axis
    o.box(xNow - 115, 40, xNow + 120, 123, ChartOp::Colour::Dark);
    o.textColour = kWhite;
    // Whole-number divisions: 12000 twips give 12 - 2 = 10 points. Under 1000 twips the result is
    // 0, which paintChart raises to one pixel.
    o.points = in.innerWidthTwips / 1000 - in.innerWidthTwips / 5000;
    o.print(xNow - 90, 40, in.now.toString(QStringLiteral("hh:mm")));
    o.points = in.innerHeightTwips <= 9800 ? 6 : 8;
    o.textColour = kBlack;

    // Scale.
    const qint64 seconds = qint64(roundHalfEven(duration * 60.0));
    float m = 0.0f;
    float top = 0.0f;
    // The highest value plus some headroom becomes the top of the axis. The headroom also keeps
    // top above zero when there are no periods or all values are 0, as the bars are divided by it.
    if (in.unitView) {
        for (const TarifPeriode& p : day.periods)
            if (p.sngTakt > m)
                m = p.sngTakt;
        top = m + 10.0f;
    } else {
        for (TarifPeriode& p : day.periods) {
            // Also stores the cost in the period, where the bar loop below reads it.
            const float c = kostenFuer(p, day.sngVerbindungsentgelt, seconds);
            if (c > m)
                m = c;
        }
        top = m + 0.1f;
    }

    // Value axis: 21 ticks from 1770 up to 130.
    double y = 1770;
    double value = 0;
    for (int tick = 0; tick < 21; ++tick) {
        o.line(187, y, 225, y, ChartOp::Colour::Light);
        o.line(187, y + 6, 225, y + 6, ChartOp::Colour::Dark);
        o.print(170, y - 33,
                format::formatNumber(value, top <= 100.0f ? QStringLiteral("##0.00") : QStringLiteral("##0"),
                                     format::localeTable(in.land)),
                true);
        value += double(top) / 20.0;
        // y is always even here, so each step lands on a half and rounds down to the even number:
        // 1688.5 to 1688, 1606.5 to 1606. It thus falls by 82 a tick, and twenty steps lead from
        // 1770 to 130.
        y = roundHalfEven(y - 81.5);
    }

    // Period texts.
    if (in.screenWidthPixels >= 901 && in.tahoma)
        o.family = QStringLiteral("Tahoma");
    o.points = in.innerWidthTwips <= 9800 ? 7 : 8;
    const double gap = in.screenWidthPixels < 900 ? 9 : 6;
    o.textColour = in.unitView ? kPale : kCostText;

    // Bars side by side from hour 0 by their lengths; 31 fit the old table.
    x = 230;
    int index = 0;
    for (const TarifPeriode& p : day.periods) {
        if (++index > 31)
            break;
        const float v = in.unitView ? p.sngTakt : p.sngKosten;
        if (v > 0.0f) {
            // Bars grow upwards from 1770 in proportion to top: in the unit view with a longest
            // step of 60, top is 70 and a step of 35 ends at 1770 - 35 * 1630 / 70 = 955.
            const double yTop = 1770 - double(v) * 1630.0 / double(top);
            const double left = x + 50;
            const double right = left + 150.0 * p.bStunden - gap;
            o.box(left, 1770, right, yTop, ChartOp::Colour::Fixed, bar);
            o.line(left, 1770, left, yTop, ChartOp::Colour::Fixed, kPale);
            o.line(left, yTop, right + 7, yTop, ChartOp::Colour::Fixed, kPale);
            o.line(left + 7, 1770, right, 1770, ChartOp::Colour::Fixed, kBlack);
            o.line(right, 1770, right, yTop, ChartOp::Colour::Fixed, kBlack);
            // Goes on the current line, which starts below the topmost axis label and moves down
            // with every print. Texts of neighbouring periods therefore step downwards instead of
            // running into each other; an extra print before this loop would shift them all.
            o.printOnLine(x + 70, p.sZeitraum);
        }
        if (p.bStunden == 0)
            continue;
        if (in.unitView)
            o.printOnLine(x + 80, QString::number(double(p.sngTakt)) + QStringLiteral(" sek"));
        else if (p.sngKosten > 0.0f)
            o.printOnLine(x + 80, in.land == 2
                                      ? format::formatNumber(double(p.sngKosten), QStringLiteral("0.00"),
                                                             format::localeTable(in.land))
                                            + QStringLiteral(" Fr.")
                                      : amountText(p.sngKosten, in.land, in.currency));
        // The position comes from the lengths alone, not from bBeginn, so bars stand above their
        // hour labels only if the periods follow each other from hour 0 without gaps.
        x += 150.0 * p.bStunden;
    }

    r.ops = std::move(o.ops);
    r.sLetzteZeichnung = in.now.toString(QStringLiteral("hh:mm"));
    return r;
}

void paintChart(QPainter& painter, const std::vector<ChartOp>& ops, int width, int height, const QPalette& palette,
                const QString& fontFamily)
{
    // Width and height scale separately. Line width and font size stay in pixels, so
    // unitsPerPixelY must fit the height for text lines to be spaced rightly: 500 pixels mean 4
    // units each.
    const double sx = width / 4000.0;
    const double sy = height / 2000.0;
    const auto colourOf = [&](const ChartOp& op) {
        switch (op.role) {
        case ChartOp::Colour::Light: return palette.color(QPalette::Light);
        case ChartOp::Colour::Dark: return palette.color(QPalette::Dark);
        case ChartOp::Colour::Fixed: break;
        }
        return op.colour;
    };
    painter.save();
    for (const ChartOp& op : ops) {
        const QPointF a(op.x1 * sx, op.y1 * sy);
        const QPointF b(op.x2 * sx, op.y2 * sy);
        switch (op.kind) {
        case ChartOp::Kind::Line:
            painter.setPen(QPen(colourOf(op), 1));
            painter.drawLine(a, b);
            break;
        case ChartOp::Kind::Box:
            // Bars are given from the base line upwards, so their height is negative until
            // normalized.
            painter.fillRect(QRectF(a, b).normalized(), colourOf(op));
            break;
        case ChartOp::Kind::Text: {
            QFont f(op.fontFamily.isEmpty() ? fontFamily : op.fontFamily);
            // The same 96 dots per inch as in lineHeightPixels, whatever the device's own
            // resolution; at least 1, since Qt refuses a pixel size of 0.
            f.setPixelSize(std::max(1, int(std::lround(op.fontPoints * 96.0 / 72.0))));
            f.setWeight(QFont::Normal);   // the chart keeps its own font when the form's turns bold
            painter.setFont(f);
            painter.setPen(op.colour);
            const QFontMetrics fm(f);
            const double w = fm.horizontalAdvance(op.text);
            const double left = op.alignRight ? a.x() - w : a.x();
            // drawText() places the baseline, while the step gives the top of the text.
            const QPointF at(left, a.y() + fm.ascent());
            // Pale period texts run over the bars and the light background
            // alike: a dark shadow keeps them legible on both.
            if (op.colour.lightness() >= 180) {
                // Catches the white time label and both period text colours, whose lightness is
                // 223 or more; black texts get no shadow.
                painter.setPen(QColor(60, 60, 60));
                painter.drawText(at + QPointF(1, 1), op.text);
                painter.setPen(op.colour);
            }
            painter.drawText(at, op.text);
            break;
        }
        }
    }
    painter.restore();
}

} // namespace vantrel::ratescope
