// The connection calendar: week arithmetic, the blocks of a week's connections
// (split at every midnight and at the week's edges), the week query and the drawn
// week with pixel probes.
#include "StatisticsFixture.h"

#include "statistics/CalendarData.h"
#include "statistics/StatisticsHost.h"
#include "statistics/frmVerbindungskalender.h"

#include "sys/Clock.h"
#include "sys/MessageBoxService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::app::statistics;

namespace {

// Monday 14.12.2026 is the week's start in these tests.
const QDate kMonday(2026, 12, 14);

double y(int h, int m) { return 140.0 + (h + m / 60.0) * 1630.0 / 24.0; }

using Host = StatisticsFixture::PlainHost;

} // namespace

TEST(CalendarWeek, StartAndDistanceTexts)
{
    EXPECT_EQ(calendarWeekStart(QDate(2026, 12, 20)), kMonday);   // a Sunday: the Monday six days before
    EXPECT_EQ(calendarWeekStart(kMonday), kMonday);
    const struct { int daysBack; const char* text; } cases[] = {
        {0, "Diese Woche"}, {6, "Diese Woche"}, {7, "Letzte Woche"}, {13, "Letzte Woche"},
        {14, "Vor 2 Wochen"}, {20, "Vor 2 Wochen"}, {27, "Vor 3 Wochen"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(weekDistanceText(QDate(2026, 12, 20).addDays(-c.daysBack), QDate(2026, 12, 20)), c.text) << c.daysBack;
    EXPECT_EQ(weekCaption(kMonday), "Mo, 14.12. - So, 20.12.");
}

TEST(CalendarWeek, BlocksSplitAtMidnightAndAtTheWeeksEdges)
{
    const auto t = [](int day, int h, int m = 0, int s = 0) { return QDateTime(QDate(2026, 12, day), QTime(h, m, s)); };
    using Blocks = std::vector<CalendarBlock>;
    const struct { const char* what; Connection c; Blocks blocks; } cases[] = {
        {"same day, seconds ignored", {t(14, 10, 15, 40), t(14, 11, 45, 59)}, {{1, y(10, 15), y(11, 45)}}},
        {"over midnight", {t(15, 23, 30), t(16, 0, 20)}, {{2, y(23, 30), 1770}, {3, 140, y(0, 20)}}},
        {"from the previous week", {t(13, 22), t(15, 1)}, {{1, 140, 1770}, {2, 140, y(1, 0)}}},
        {"into the next week", {t(19, 22), t(22, 2)}, {{6, y(22, 0), 1770}, {7, 140, 1770}}},
        {"ends at midnight", {t(16, 22), t(17, 0)}, {{3, y(22, 0), 1770}}},
        // Same weekday at both ends but a week apart: every day between is online.
        {"a whole week", {t(14, 12), t(21, 12)}, {{1, y(12, 0), 1770}, {2, 140, 1770}, {3, 140, 1770}, {4, 140, 1770},
                                                   {5, 140, 1770}, {6, 140, 1770}, {7, 140, 1770}}},
        {"six days", {t(14, 8), t(20, 9)}, {{1, y(8, 0), 1770}, {2, 140, 1770}, {3, 140, 1770}, {4, 140, 1770},
                                             {5, 140, 1770}, {6, 140, 1770}, {7, 140, y(9, 0)}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(calendarBlocks({c.c}, kMonday, false), c.blocks) << c.what;

    // Two colours alternate by connection; all blocks of one connection share its set.
    const Blocks two = calendarBlocks({{t(14, 8), t(14, 9)}, {t(15, 23), t(16, 1)}, {t(17, 8), t(17, 9)}}, kMonday, true);
    ASSERT_EQ(two.size(), 4u);
    EXPECT_EQ(QList<int>({two[0].colourSet, two[1].colourSet, two[2].colourSet, two[3].colourSet}), QList<int>({0, 1, 1, 0}));
}

TEST(CalendarWeek, QueryTakesWhatLiesInTheWeekOfOneTarget)
{
    StatisticsFixture f;
    f.add({at(2026, 12, 13, 23, 30), 50 * 60});                       // Sunday 23:30 to Monday 00:20: in
    f.add({at(2026, 12, 13, 23, 0), 3600});                           // ends exactly Monday 00:00: out
    f.add({at(2026, 12, 21, 0, 0), 60});                              // begins the next Monday: out
    f.add({at(2026, 12, 16, 9), std::nullopt});                       // base fee: out
    f.add({at(2026, 12, 17, 9), 600, 10, QStringLiteral("O'Brien")}); // a quote in the name
    EXPECT_EQ(readWeek(f.source(), kMonday, "(Alle)").rows.size(), 2u);
    const WeekResult one = readWeek(f.source(), kMonday, "O'Brien");
    ASSERT_EQ(one.rows.size(), 1u);
    EXPECT_EQ(one.rows[0].beginn, at(2026, 12, 17, 9));
    EXPECT_EQ(calendarTargets(f.source()), QStringList({"(Alle)", "Büro", "O'Brien"}));
    EXPECT_FALSE(readWeek({f.folder + "fehlt/", f.key}, kMonday, "(Alle)").ok);
}

TEST(CalendarForm, DrawsTheWeekStepsAndKeepsTheOptions)
{
    StatisticsFixture f;
    f.values.sSectionCurrentSettings = QStringLiteral("CurrentSettings");
    f.add({at(2026, 12, 15, 23, 30), 50 * 60});   // Tuesday evening into Wednesday
    f.add({at(2026, 12, 9, 10), 7200});           // last week's Wednesday
    Host host;
    sys::ManualClock clock{at(2026, 12, 17)};
    sys::ScriptedMessageBoxService boxes;
    frmVerbindungskalender form(host, StatisticsServices{*f.store, clock, boxes, f.values});
    form.resize(760, 600);
    form.Grafik()->resize(700, 380);
    form.load();
    form.show();
    EXPECT_EQ(form.weekStart(), kMonday);
    EXPECT_FALSE(form.cmdVor()->isEnabled());
    EXPECT_EQ(form.lblMonat()->text(), "Mo, 14.12. - So, 20.12.");
    ASSERT_EQ(form.blocks().size(), 2u);
    const auto probe = [&](int column, double yy) {
        const QImage image = form.Grafik()->grab().toImage();
        const QPointF p = form.Grafik()->toPixels(calendarColumnX(column) + 100, yy);
        return image.pixelColor(int(p.x()), int(p.y()));
    };
    EXPECT_EQ(probe(2, 1760), QColor(0, 78, 152));        // Tuesday late evening: online
    EXPECT_EQ(probe(3, 145), QColor(0, 78, 152));         // Wednesday just after midnight
    EXPECT_EQ(probe(3, 900), QColor(255, 255, 232));      // Wednesday noon: offline
    form.grab().save(vantrel::test::outputDir() + "/verbindungskalender.png");

    // Page Up a week back; the wheel towards the user forward again.
    QTest::keyClick(form.Grafik(), Qt::Key_PageUp);
    EXPECT_EQ(form.weekStart(), kMonday.addDays(-7));
    EXPECT_EQ(form.lblWoche()->text(), "Letzte Woche");
    EXPECT_TRUE(form.cmdVor()->isEnabled());
    EXPECT_EQ(probe(3, y(11, 0)), QColor(0, 78, 152));
    form.wheel(-120);
    EXPECT_EQ(form.weekStart(), kMonday);
    EXPECT_FALSE(form.cmdVor()->isEnabled());
    form.wheel(-120);   // forward is off in the current week
    EXPECT_EQ(form.weekStart(), kMonday);
    form.wheel(0);      // a rotation of 0 goes back
    EXPECT_EQ(form.weekStart(), kMonday.addDays(-7));

    form.chkAbwechselnd()->click();
    form.chkStundenraster()->click();
    EXPECT_EQ(f.store->get("CurrentSettings", "ConnectionsCalendarTwoColors"), "1");
    EXPECT_EQ(f.store->get("CurrentSettings", "ConnectionsCalendarShowGrid"), "0");
    frmVerbindungskalender again(host, StatisticsServices{*f.store, clock, boxes, f.values});
    again.load();
    EXPECT_TRUE(again.chkAbwechselnd()->isChecked());
    EXPECT_FALSE(again.chkStundenraster()->isChecked());
    EXPECT_EQ(again.weekStart(), kMonday);
}
