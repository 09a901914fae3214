// The chart's operation list for the cases the old drawing fixed: bars,
// value axis, hour labels and the time line.
#include "ChartDrawing.h"

#include <gtest/gtest.h>

using namespace vantrel::ratescope;

namespace {

// Takes the price per minute and stores the price per step, as the chart expects it: 0.06 a minute
// with a step of 1 second becomes 0.06 x 1 / 60 = 0.001. The end hour is turned into a length, so
// 8 to 18 is stored as begin 8 with 10 hours.
TarifPeriode period(int beginn, int ende, float pricePerMinute, float takt = 60.0f)
{
    TarifPeriode p;
    p.sZeitraum = QString("%1-%2 Uhr").arg(beginn).arg(ende);
    p.bBeginn = beginn;
    p.bStunden = ende - beginn;
    p.sngTakt = takt;
    p.sngEinheitenpreis = pricePerMinute * takt / 60.0f;
    return p;
}

// The defaults describe a five-minute call viewed at noon. The window size and the scale stay
// fixed, so the coordinates in the tests can be written as plain numbers; a test that changes them
// must work out its positions again.
ChartInput input(const char* duration = "5", QTime now = QTime(12, 0))
{
    ChartInput in;
    in.durationText = duration;
    in.currency = "EUR";
    in.now = now;
    in.screenWidthPixels = 1280;
    in.innerWidthTwips = 12000;
    in.innerHeightTwips = 9000;
    in.unitsPerPixelY = 1.0;
    return in;
}

// The copies keep the drawing order. The axis test relies on that when it takes the front label as
// the lowest value and the back label as the highest.
std::vector<ChartOp> of(const std::vector<ChartOp>& ops, ChartOp::Kind kind)
{
    std::vector<ChartOp> out;
    for (const ChartOp& o : ops)
        if (o.kind == kind)
            out.push_back(o);
    return out;
}

// Returns the first match as a pointer into the given list, or null when no such text was drawn.
// The list must therefore outlive the pointer, which is why the tests keep the chart result in a
// variable.
const ChartOp* textOp(const std::vector<ChartOp>& ops, const QString& text)
{
    for (const ChartOp& o : ops)
        if (o.kind == ChartOp::Kind::Text && o.text == text)
            return &o;
    return nullptr;
}

// Boxes are drawn for other things than bars too, such as the time label, so the tests pick out
// the cost bars by this colour.
const QColor kCostBar(152, 24, 88);

} // namespace

TEST(ChartDrawingTest, OneWholeDayPeriodGivesOneBarOverTheAxis)
{
    TariffDay day;
    // The whole day is 24 x 150 = 3600 units wide. Five minutes at 0.02 cost 0.10, which is half
    // of the axis top of 0.20, so the bar takes half of the height and ends at 1770 - 815 = 955.
    day.periods = {period(0, 24, 0.02f)};
    const ChartResult r = drawChart(day, input("5"));
    ASSERT_TRUE(r.drawn);
    EXPECT_EQ(r.sLetzteZeichnung, "12:00");

    // The bar: from 280 to 280 + 3600 - 6, height 1630 x 0.1 / 0.2 = 815.
    std::vector<ChartOp> boxes;
    for (const ChartOp& o : of(r.ops, ChartOp::Kind::Box))
        if (o.colour == kCostBar)
            boxes.push_back(o);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_DOUBLE_EQ(boxes[0].x1, 280);
    EXPECT_DOUBLE_EQ(boxes[0].x2, 3874);
    EXPECT_DOUBLE_EQ(boxes[0].y1, 1770);
    EXPECT_NEAR(boxes[0].y2, 955, 1e-3);
    // Drawing also works out the costs and leaves them in the caller's periods, so the day passed
    // in is changed by the call.
    EXPECT_NEAR(day.periods[0].sngKosten, 0.1f, 1e-6);

    // 21 ticks from 1770 to 130 with labels 0,00 .. 0,20, right-aligned at 170.
    std::vector<ChartOp> labels;
    for (const ChartOp& o : of(r.ops, ChartOp::Kind::Text))
        if (o.alignRight)
            labels.push_back(o);
    // The ticks are (1770 - 130) / 20 = 82 units apart, which puts the second at 1688 and the
    // third at 1606. A label starts 33 units above its tick.
    ASSERT_EQ(labels.size(), 21u);
    EXPECT_EQ(labels.front().text, "0,00");
    EXPECT_DOUBLE_EQ(labels.front().y1, 1770 - 33);
    EXPECT_EQ(labels[1].text, "0,01");
    EXPECT_DOUBLE_EQ(labels[1].y1, 1688 - 33);
    EXPECT_DOUBLE_EQ(labels[2].y1, 1606 - 33);
    EXPECT_EQ(labels.back().text, "0,20");
    EXPECT_DOUBLE_EQ(labels.back().y1, 130 - 33);
    EXPECT_DOUBLE_EQ(labels.back().x1, 170);

    // Under the last tick label, one text line each: the period and its cost.
    const ChartOp* zeitraum = textOp(r.ops, "0-24 Uhr");
    const ChartOp* cost = textOp(r.ops, "0,10 EUR");
    ASSERT_TRUE(zeitraum && cost);
    EXPECT_DOUBLE_EQ(zeitraum->x1, 300);
    EXPECT_DOUBLE_EQ(cost->x1, 310);
    EXPECT_GT(zeitraum->y1, labels.back().y1);
    EXPECT_GT(cost->y1, zeitraum->y1);
    EXPECT_EQ(zeitraum->colour, QColor(255, 192, 192));
    ASSERT_TRUE(textOp(r.ops, "Euro"));
}

TEST(ChartDrawingTest, HourLabelsTimeLineAndViews)
{
    TariffDay day;
    day.periods = {period(0, 8, 0.01f), period(8, 18, 0.02f), period(18, 24, 0.0f)};
    const ChartResult r = drawChart(day, input("3", QTime(0, 10)));

    // Hour labels at x + 80, 150 apart (130 after 9); begin hours after the first in the bar colour.
    const std::vector<ChartOp> texts = of(r.ops, ChartOp::Kind::Text);
    struct Hour { QString text; double x; QColor colour; };
    // The positions follow from the widths: 280 + 8 x 150 = 1480 for hour 8, 1630 + 130 = 1760 for
    // hour 10, then 1760 + 8 x 150 = 2960 for hour 18. "Uhr" takes the place of hour 24 at 1760 +
    // 14 x 150 = 3860.
    const Hour hours[] = {{"0", 280, Qt::black}, {"8", 1480, kCostBar}, {"9", 1630, Qt::black},
                          {"10", 1760, Qt::black}, {"18", 2960, kCostBar}, {"Uhr", 3860, Qt::black}};
    for (const Hour& h : hours) {
        // The height is part of the search because the same text could also be drawn elsewhere in
        // the chart; 1850 is the row of the hour labels.
        auto it = std::find_if(texts.begin(), texts.end(),
                               [&](const ChartOp& o) { return o.text == h.text && o.y1 == 1850; });
        ASSERT_NE(it, texts.end()) << h.text.toStdString();
        EXPECT_DOUBLE_EQ(it->x1, h.x) << h.text.toStdString();
        EXPECT_EQ(it->colour, h.colour) << h.text.toStdString();
    }

    // At 00:10 the line stands at 305, its label box moves to 400.
    const std::vector<ChartOp> lines = of(r.ops, ChartOp::Kind::Line);
    // Ten minutes are a sixth of an hour, so the line stands 150 / 6 = 25 units to the right of
    // the day's start at 280.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const ChartOp& o) {
        return o.x1 == 305 && o.x2 == 305 && o.y1 == 90 && o.y2 == 1775 && o.role == ChartOp::Colour::Dark;
    }));
    const std::vector<ChartOp> boxes = of(r.ops, ChartOp::Kind::Box);
    EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(),
                            [](const ChartOp& o) { return o.x1 == 285 && o.x2 == 520 && o.y1 == 40; }));
    EXPECT_TRUE(textOp(r.ops, "00:10"));

    // A free period has no bar and no texts; the others keep their places along the day.
    EXPECT_FALSE(textOp(r.ops, "18-24 Uhr"));
    int bars = 0;
    for (const ChartOp& o : boxes)
        bars += o.colour == kCostBar;
    EXPECT_EQ(bars, 2);
    // The bar of 8-18 starts at 280 + 8 x 150 = 1480 and ends at 1480 + 10 x 150 - 6 = 2974, with
    // the same gap of 6 as in the whole-day case.
    EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [](const ChartOp& o) { return o.x1 == 1480 && o.x2 == 2974; }));

    // The unit-length view: bars by step length, "sek" over the axis, other colours.
    ChartInput unit = input("0");
    unit.unitView = true;
    const ChartResult u = drawChart(day, unit);
    ASSERT_TRUE(u.drawn);
    EXPECT_TRUE(textOp(u.ops, "sek"));
    EXPECT_TRUE(textOp(u.ops, "60 sek"));
    EXPECT_TRUE(textOp(u.ops, "18-24 Uhr"));
    EXPECT_TRUE(textOp(u.ops, "70,00"));   // top = 60 + 10
}

TEST(ChartDrawingTest, NothingWithoutALengthAndSwissAmounts)
{
    TariffDay day;
    day.periods = {period(0, 24, 0.01f)};
    // None of these texts yields a length above zero. In "5 min" the leading number counts and the
    // rest is ignored.
    for (const char* d : {"", "0", "abc"})
        EXPECT_FALSE(drawChart(day, input(d)).drawn) << d;
    EXPECT_TRUE(drawChart(day, input("5 min")).drawn);

    ChartInput swiss = input("5");
    swiss.land = 2;
    swiss.currency = "Fr.";
    const ChartResult r = drawChart(day, swiss);
    EXPECT_TRUE(textOp(r.ops, "Fr."));
    // Five minutes at 0.01 make 0.05. Here the currency stands behind the amount, unlike in the
    // period list, which puts it in front for the same country.
    EXPECT_TRUE(textOp(r.ops, "0.05 Fr."));
}
