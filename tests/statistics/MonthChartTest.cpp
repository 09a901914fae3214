// The monthly chart: the month's values read from a fixture, the scale per type,
// read-outs and totals, the hover, and the drawn chart with pixel probes.
#include "StatisticsFixture.h"

#include "statistics/MonthChartModel.h"
#include "statistics/StatisticsHost.h"
#include "statistics/frmMonatsgrafik.h"

#include "sys/Clock.h"
#include "sys/MessageBoxService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::app::statistics;

namespace {

// The currency sign is the one field set here. The expected texts get their decimal commas and
// thousands points with the other fields left at their defaults.
format::ProgramValues germany()
{
    format::ProgramValues v;
    v.sWaehrung = QStringLiteral("€");
    return v;
}

MonthData maxima(double fee, int minutes, double megabytes)
{
    MonthData m;
    m.maxFee = fee;
    m.maxMinutes = minutes;
    m.maxMegabytes = megabytes;
    return m;
}

using Host = StatisticsFixture::PlainHost;

} // namespace

TEST(MonthChartModel, AxisTopPerType)
{
    const struct { int type; MonthData m; std::optional<double> top; } cases[] = {
        {Gebuehren, maxima(0, 5, 5), std::nullopt},   {Gebuehren, maxima(1.5, 0, 0), 2.0},
        {Gebuehren, maxima(3.99, 0, 0), 4.0},         {Gebuehren, maxima(4.0, 0, 0), 6.0},
        {Gebuehren, maxima(7.2, 0, 0), 8.0},          {Verbindungsdauer, maxima(5, 0, 5), std::nullopt},
        {Verbindungsdauer, maxima(0, 60, 0), 80.0},   {Verbindungsdauer, maxima(0, 59, 0), 60.0},
        {Verbindungsdauer, maxima(0, 1, 0), 20.0},    {VolumenGesamt, maxima(5, 5, 0), std::nullopt},
        {VolumenGesendet, maxima(0, 0, 2.5), 3.0},    {VolumenEmpfangen, maxima(0, 0, 20), 25.0},
        {VolumenGesamt, maxima(0, 0, 5), 10.0},       {VolumenGesamt, maxima(0, 0, 3), 5.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(axisTop(c.type, c.m), c.top) << c.type << " " << c.m.maxFee << " " << c.m.maxMinutes << " " << c.m.maxMegabytes;
}

// An axis has 21 labels, index 0 to 20, spaced one twentieth of the top apart. A fee top of 2
// steps by 0.10 and gets two decimals, a fee top of 20 steps by 1 and gets none; zero is a plain
// "0" in both. A volume top of 3 steps by 0.15.
TEST(MonthChartModel, AxisLabelsWholeOrTwoDecimals)
{
    const struct { int type; double top; QStringList some; } cases[] = {
        {Gebuehren, 2, {"0", "0,10", "0,20", "1,00", "2,00"}},
        {Gebuehren, 20, {"0", "1", "2", "10", "20"}},
        {Gebuehren, 40, {"0", "2", "4", "20", "40"}},
        {Verbindungsdauer, 80, {"0", "4", "8", "40", "80"}},
        {VolumenGesamt, 3, {"0", "0,15", "0,30", "1,50", "3,00"}},
        {VolumenGesamt, 25, {"0", "1,25", "2,50", "12,50", "25,00"}},
    };
    for (const auto& c : cases) {
        const QStringList labels = axisLabels(c.type, c.top, germany());
        ASSERT_EQ(labels.size(), 21);
        EXPECT_EQ(QStringList({labels[0], labels[1], labels[2], labels[10], labels[20]}), c.some) << c.type << " " << c.top;
    }
}

// Seconds become whole minutes, cut off but at least 1: 30 s and 119 s both read "1 min", and 120
// minutes read "2 h" with no minutes part. Units or volume without a value drop out of the line,
// and so does a volume of 0 on the fee chart. The fee chart gives the volume in MB, the total
// volume chart in bytes.
TEST(MonthChartModel, ReadoutTexts)
{
    const struct { qint64 seconds; int cents; std::optional<qint64> units; std::optional<qint64> bytes; int type; const char* text; } cases[] = {
        {125 * 60, 123, 15, qint64(12.34 * 1048576), Gebuehren, "2 h, 5 min · 1,23 € · 15 E · 12,34 MB"},
        {30, 5, std::nullopt, std::nullopt, Gebuehren, "1 min · 0,05 €"},
        {119, 5, std::nullopt, std::nullopt, Verbindungsdauer, "1 min · 0,05 €"},
        {90 * 60, 0, 3, std::nullopt, Verbindungsdauer, "1 h, 30 min · 0,00 € · 3 E"},
        {120 * 60, 0, std::nullopt, 0, Gebuehren, "2 h · 0,00 €"},
        {600, 10, std::nullopt, 1048576, VolumenGesamt, "10 min · 0,10 € · 1.048.576 Bytes"},
        {600, 10, 2, 0, VolumenGesamt, ""},             // no volume on a volume chart: no read-out
        {600, 10, 2, std::nullopt, VolumenEmpfangen, ""},
    };
    // A raw Currency unit is a ten-thousandth, so cents are multiplied by 100: 123 cents are raw
    // 12300, shown as 1,23 €. The volume goes in as whole units, one per byte.
    for (const auto& c : cases)
        EXPECT_EQ(readoutText(c.seconds, Currency::fromRaw(c.cents * 100), c.units,
                              c.bytes ? std::optional<Currency>(Currency::fromUnits(*c.bytes)) : std::nullopt, c.type, germany()),
                  QString::fromUtf8(c.text).replace(QStringLiteral("·"), QStringLiteral("\u00B7")))
            << c.text;
}

TEST(MonthChartData, DaysOfTheMonthAndLeapYears)
{
    StatisticsFixture f;
    const struct { int month, year, days; } cases[] = {{2, 2000, 29}, {2, 2004, 29}, {2, 2001, 28}, {2, 2024, 29},
                                                       {4, 2026, 30}, {12, 2026, 31}};
    for (const auto& c : cases)
        EXPECT_EQ(readMonth(f.source(), {Gebuehren, c.month, c.year, "(Alle)", false}, germany()).days, c.days) << c.year;
}

// The month's days, maxima and totals; stacked mode keeps the bars of all targets
// and reads the target's share; without it the target filters the bars.
TEST(MonthChartData, ValuesTotalsAndStackedShares)
{
    StatisticsFixture f;
    // The two rows of the 29th add up to 2400 s, 1.50 €, 3 units and 4 MB. The empty braces store
    // no tariff, which does not keep a row out of this chart.
    f.add({at(2024, 2, 29, 9), 1800, 120, QStringLiteral("Büro"), {}, 2, 3 * 1048576});
    f.add({at(2024, 2, 29, 10), 600, 30, QStringLiteral("Heim"), {}, 1, 1048576});
    f.add({at(2024, 2, 3, 23, 30), 3600, 45, QStringLiteral("Heim"), {}, std::nullopt});   // across midnight: on the 3rd
    // This row and the next carry the default of 1 unit, which must stay out too: the expected
    // month total is 3 units, from the 29th alone.
    f.add({at(2024, 2, 10, 9), std::nullopt, 900});                                         // base fee: never
    f.add({at(2024, 3, 1, 0, 0), 60, 999});                                                 // next month
    const MonthData all = readMonth(f.source(), {Gebuehren, 2, 2024, "(Alle)", false}, germany());
    ASSERT_TRUE(all.ok) << all.error.toStdString();
    EXPECT_EQ(all.day[29].seconds, 2400);
    EXPECT_DOUBLE_EQ(all.day[29].fee, 1.5);
    EXPECT_DOUBLE_EQ(all.day[29].megabytes, 4.0);
    EXPECT_EQ(all.day[3].seconds, 3600);
    EXPECT_EQ(all.day[10].seconds, 0);
    // The maxima are taken separately and can come from different days: the fee from the 29th, the
    // 60 minutes from the 3rd, as the 29th has 40.
    EXPECT_DOUBLE_EQ(all.maxFee, 1.5);
    EXPECT_EQ(all.maxMinutes, 60);
    EXPECT_DOUBLE_EQ(all.totalFees, 1.95);
    EXPECT_EQ(all.totalBytes, Currency::fromUnits(4 * 1048576));
    EXPECT_EQ(all.day[29].infoGesamt, QString::fromUtf8("40 min \u00B7 1,50 € \u00B7 3 E \u00B7 4,00 MB"));
    EXPECT_EQ(totalsLine(all, "(Alle)", true, germany()),
              QString::fromUtf8("Monatssummen: 1 h, 40 min \u00B7 1,95 € \u00B7 3 Tarifeinheiten \u00B7 4,00 MB Volumen"));

    // Stacked for one target: fee stays the day's sum over all targets, while shareFee holds the
    // 30 cents of the chosen one. The suffixes tell the two texts apart.
    const MonthData stacked = readMonth(f.source(), {Gebuehren, 2, 2024, "Heim", true}, germany());
    EXPECT_DOUBLE_EQ(stacked.day[29].fee, 1.5);
    EXPECT_DOUBLE_EQ(stacked.day[29].shareFee, 0.3);
    EXPECT_TRUE(stacked.day[29].infoGesamt.endsWith("  (Gesamt)"));
    EXPECT_TRUE(stacked.day[29].infoAnteil.endsWith("  (Anteil)"));
    EXPECT_TRUE(stacked.day[29].infoAnteil.startsWith(QString::fromUtf8("10 min \u00B7 0,30 €")));

    // Unstacked, the other target's 1.20 € is gone from the bar, so both texts are equal. The
    // totals shrink as well: 600 + 3600 s = 1 h, 10 min.
    const MonthData only = readMonth(f.source(), {Gebuehren, 2, 2024, "Heim", false}, germany());
    EXPECT_DOUBLE_EQ(only.day[29].fee, 0.3);
    EXPECT_EQ(only.day[29].infoGesamt, only.day[29].infoAnteil);
    EXPECT_TRUE(totalsLine(only, "Heim", false, germany()).startsWith(QString::fromUtf8("Monatssummen für Heim: 1 h, 10 min")));

    // The entry for all targets comes first, then each name once, though "Heim" has two
    // connections. A month without connections still has that first entry.
    EXPECT_EQ(monthTargets(f.source(), 2, 2024), QStringList({"(Alle)", "Büro", "Heim"}));
    EXPECT_EQ(monthTargets(f.source(), 1, 2024), QStringList({"(Alle)"}));
    // A month with neither fees nor volume has no totals line.
    EXPECT_EQ(totalsLine(readMonth(f.source(), {Gebuehren, 1, 2024, "(Alle)", false}, germany()), "(Alle)", true, germany()), "");
}

// Chart units grow downwards, so a smaller y is higher up, and the arrays hold the upper edge of
// bar and share. The read-out goes 150 units below the pointer (1000 gives 1150), but 150 above it
// near the bottom (1700 gives 1550).
TEST(MonthChartHover, ReadoutFollowsThePointer)
{
    MonthData m;
    m.days = 28;
    m.day[3].infoGesamt = "gesamt 3";
    m.day[3].infoAnteil = "anteil 3";
    m.day[5].infoGesamt = "nur 5";
    m.day[5].infoAnteil = "nur 5";
    std::array<int, 32> bars{}, shares{};
    bars[3] = 900;
    shares[3] = 1400;
    bars[5] = 1200;
    shares[5] = 1200;
    const auto width = [](const QString& t) { return 20.0 * t.size(); };
    const double x3 = dayX(3) + 80, x5 = dayX(5) + 80;
    const struct { double x, y; bool visible; const char* text; double top; } cases[] = {
        {x3, 1000, true, " gesamt 3 ", 1150},   // above the share top: the bar's text
        {x3, 1500, true, " anteil 3 ", 1650},   // inside the share
        {x3, 800, false, "", 0},                // above the bar
        {x5, 1700, true, " nur 5 ", 1550},      // lowest band: above the pointer
        {x5, 1950, false, "", 0},               // below the chart
        {dayX(29) + 80, 1500, false, "", 0},    // a day the month does not have
    };
    for (const auto& c : cases) {
        // A new object per case, because a read-out can stay visible from an earlier move, as the
        // check after the loop shows.
        ChartHover hover;
        hover.move(c.x, c.y, m, bars, shares, width);
        EXPECT_EQ(hover.readout().visible, c.visible) << c.x << "," << c.y;
        if (c.visible) {
            EXPECT_EQ(hover.readout().text, c.text);
            EXPECT_DOUBLE_EQ(hover.readout().top, c.top);
        }
    }
    // Left of day 1's column the shown read-out stays; near the right edge it is pulled back.
    ChartHover hover;
    hover.move(x3, 1000, m, bars, shares, width);
    hover.move(250, 1000, m, bars, shares, width);
    EXPECT_TRUE(hover.readout().visible);
    // Both texts are the same, so it does not matter whether the pointer hits share or bar. With a
    // blank on each side the text has 62 characters, 1240 units wide, and must start at 2760 to
    // end at 4000.
    m.day[31].infoGesamt = m.day[31].infoAnteil = QString(60, QLatin1Char('x'));
    m.days = 31;
    bars[31] = 500;
    shares[31] = 500;
    hover.move(dayX(31) + 100, 1000, m, bars, shares, width);
    ASSERT_TRUE(hover.readout().visible);
    EXPECT_DOUBLE_EQ(hover.readout().left + width(hover.readout().text), 4000);
}

namespace {

// Holds a chart form and what it works with. The form is declared last and so destroyed first,
// while the store, clock, boxes and host it was given still exist.
struct ChartRig {
    StatisticsFixture f;
    Host host;
    sys::ManualClock clock{at(2026, 12, 16)};
    sys::ScriptedMessageBoxService boxes;
    std::unique_ptr<frmMonatsgrafik> form;

    // Sets the settings section before the form is built. Stored settings that the form should
    // read must be in the store before this call. A second call replaces the form, so the
    // reference returned by the first would dangle.
    frmMonatsgrafik& load()
    {
        f.values.sSectionCurrentSettings = QStringLiteral("CurrentSettings");
        form = std::make_unique<frmMonatsgrafik>(host, StatisticsServices{*f.store, clock, boxes, f.values});
        form->resize(760, 560);
        form->Grafik()->resize(700, 360);
        form->load();
        return *form;
    }

    // The colour at chart units (x, y) of the drawn chart.
    QColor probe(double x, double y)
    {
        // The chart is grabbed anew on each call, so a probe sees the state after the last change.
        // toPixels() maps chart units to widget pixels.
        const QImage image = form->Grafik()->grab().toImage();
        const QPointF p = form->Grafik()->toPixels(x, y);
        return image.pixelColor(int(p.x()), int(p.y()));
    }

    void save(const QString& name) { form->grab().save(vantrel::test::outputDir() + QLatin1Char('/') + name); }
};

} // namespace

TEST(MonthChartForm, DrawsBarsNavigatesAndCyclesTypes)
{
    ChartRig rig;
    rig.f.add({at(2026, 12, 2, 9), 3600, 150, QStringLiteral("Büro"), {}, 4, 8 * 1048576});
    rig.f.add({at(2026, 12, 14, 20), 1200, 50, QStringLiteral("Heim"), {}, 2, 2 * 1048576});
    rig.f.add({at(2026, 12, 14, 21), 1200, 40, QStringLiteral("Büro"), {}, 2, 1048576});
    rig.f.add({at(2026, 11, 20, 9), 600, 20, QStringLiteral("Alt")});
    frmMonatsgrafik& form = rig.load();
    form.show();
    EXPECT_EQ(form.lblMonat()->text(), "Dezember 2026");
    EXPECT_FALSE(form.cmdVor()->isEnabled());
    EXPECT_EQ(form.drawnType(), int(Gebuehren));
    // The next step above the largest fee, 1.50 €. The two bar edges below fall on halves, 547.5
    // and 1036.5, and both round to the even number.
    EXPECT_EQ(form.drawnAxisTop(), 2.0);
    // 1,50 € of 2: the bar of the 2nd reaches 1770 - 1630 * 0.75.
    EXPECT_EQ(form.BalkenOben()[2], 548);
    EXPECT_EQ(form.BalkenOben()[14], 1036);   // 0,90 €: 1036.5, halves to even
    rig.save("monatsgrafik_gebuehren.png");
    EXPECT_EQ(rig.probe(dayX(2) + 85, 1200), QColor(152, 24, 88));   // inside the bar
    EXPECT_EQ(rig.probe(dayX(2) + 85, 400), QColor(Qt::white));      // above it
    EXPECT_EQ(rig.probe(dayX(3) + 85, 1700), QColor(Qt::white));     // a day without connections

    // One target, stacked: the bar of all targets with the target's share.
    form.cmbVerbindung()->setCurrentText("Heim");
    EXPECT_TRUE(form.chkGestapelt()->isVisible());
    // 1630 * 0.25 = 407.5 leaves 1362.5, again rounded to even. The share fills 1362 to the base
    // line at 1770 and the rest of the bar 1036 to 1362, so the probes at 1600 and 1300 hit
    // different colours.
    EXPECT_EQ(form.AnteilOben()[14], 1362);   // 0,50 € of 2
    EXPECT_EQ(rig.probe(dayX(14) + 85, 1600), QColor(221, 112, 2));
    EXPECT_EQ(rig.probe(dayX(14) + 85, 1300), QColor(152, 24, 88));
    rig.save("monatsgrafik_gestapelt.png");

    // A click on the chart cycles the type: connection time, in minutes.
    QTest::mouseClick(form.Grafik(), Qt::LeftButton);
    EXPECT_EQ(form.cmbDarstellung()->currentText(), "Verbindungsdauer");
    EXPECT_EQ(form.drawnType(), int(Verbindungsdauer));
    // The longest day is the 2nd with 3600 s = 60 minutes; the 14th adds up to 40. A maximum that
    // lies on a step takes the next one, hence 80 and not 60.
    EXPECT_EQ(form.drawnAxisTop(), 80.0);   // the 2nd (and the 14th): 60 minutes
    EXPECT_EQ(rig.probe(dayX(2) + 85, 1500), QColor(16, 84, 120));

    // Back a month: November, the remembered target is not there; the button forward is on.
    form.cmdZurueck_Click();
    EXPECT_EQ(form.lblMonat()->text(), "November 2026");
    EXPECT_TRUE(form.cmdVor()->isEnabled());
    EXPECT_EQ(form.cmbVerbindung()->currentText(), "");
    form.cmbVerbindung()->setCurrentText("(Alle)");
    EXPECT_FALSE(form.chkGestapelt()->isVisible());
    // The chart still shows time after the change of month: 600 s are 10 minutes on an axis up to
    // 20, half the height, so 1770 - 815 = 955.
    EXPECT_EQ(form.BalkenOben()[20], int(std::nearbyint(1770 - 1630.0 / 20 * 10)));
    form.cmdVor_Click();
    EXPECT_EQ(form.lblMonat()->text(), "Dezember 2026");
    EXPECT_FALSE(form.cmdVor()->isEnabled());

    // The type is stored as the text of the combo box, and load() looks for that same text.
    form.unload();
    EXPECT_EQ(rig.f.store->get("CurrentSettings", "MonthChartType2"), "Verbindungsdauer");
}

TEST(MonthChartForm, EmptyMonthAndStoredType)
{
    ChartRig rig;
    // Has to be stored before load(), which picks the chart type from it.
    rig.f.store->save("CurrentSettings", "MonthChartType2", "Volumen gesamt");
    rig.f.add({at(2026, 12, 5, 9), 600, 20});   // time and fees, no volume
    frmMonatsgrafik& form = rig.load();
    form.show();
    EXPECT_EQ(form.cmbDarstellung()->currentText(), "Volumen gesamt");
    EXPECT_FALSE(form.drawnAxisTop().has_value());
    EXPECT_TRUE(form.lblSumme()->isVisible());   // fees, no volume: the line still shows
    rig.save("monatsgrafik_ohne_volumen.png");
    form.cmdZurueck_Click();                     // November: nothing at all
    form.cmbDarstellung()->setCurrentText("Gebühren");
    // November has no connections, so the fee maximum is 0 and there is no axis for this type
    // either.
    EXPECT_FALSE(form.drawnAxisTop().has_value());
    EXPECT_FALSE(form.lblSumme()->isVisible());
    EXPECT_EQ(form.cmbVerbindung()->count(), 1);
    rig.save("monatsgrafik_leer.png");

    // A stored text that is no type leaves "Gebühren".
    ChartRig other;
    other.f.store->save("CurrentSettings", "MonthChartType2", "Kuchen");
    EXPECT_EQ(other.load().cmbDarstellung()->currentText(), "Gebühren");
}
