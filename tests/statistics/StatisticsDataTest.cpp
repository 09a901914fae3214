// The data of the daily overview and the target breakdown read from a small
// fixture database: period edges, sums, averages, sort orders and shares.
#include "StatisticsFixture.h"

#include "statistics/DailyOverview.h"
#include "statistics/TargetBreakdown.h"

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::app::statistics;

namespace {

format::ProgramValues germanValues()
{
    format::ProgramValues v;
    v.bLand = format::Germany;
    v.sWaehrung = QStringLiteral("€");
    return v;
}

QStringList days(const std::vector<DailyRow>& rows)
{
    QStringList out;
    for (const DailyRow& r : rows)
        out << r.day.toString(QStringLiteral("dd.MM."));
    return out;
}

QStringList targets(const std::vector<TargetRow>& rows)
{
    QStringList out;
    for (const TargetRow& r : rows)
        out << r.target.value_or(QStringLiteral("(Unbekannt)"));
    return out;
}

} // namespace

TEST(StatisticsDurationText, WordsForHoursMinutesAndSeconds)
{
    const struct { qint64 seconds; const char* text; } cases[] = {
        {7200, "2 Stunden"},       {3725, "1 Stunde, 2 Minuten"}, {3600, "1 Stunde"},   {3659, "1 Stunde"},
        {121, "2 Minuten, 1 Sekunde"}, {61, "1 Minute, 1 Sekunde"}, {120, "2 Minuten"}, {45, "45 Sekunden"},
        {1, "1 Sekunde"},          {0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(durationText(c.seconds), QString::fromUtf8(c.text)) << c.seconds;
}

// Which connections a period takes: the begin day from 00:00, the end day up to and
// including 00:00 of the next day, never a row without Ende.
TEST(StatisticsDailyOverview, PeriodEdgesAcrossMidnightAndSums)
{
    StatisticsFixture f;
    f.add({at(2026, 12, 1, 23, 59), 59, 5});                 // before the period
    f.add({at(2026, 12, 2, 0, 0), 60, 10, {}, {}, 2, 1000}); // first second of the begin day
    f.add({at(2026, 12, 2, 23, 30), 3600, 20});              // across midnight: counts on the day it began
    f.add({at(2026, 12, 3, 10, 0), std::nullopt, 500});      // monthly base fee: never counted
    f.add({at(2026, 12, 4, 23, 0), 3600, 30});               // ends at exactly 00:00 after the end day
    f.add({at(2026, 12, 4, 23, 30), 3600, 40});              // ends 00:30 after the end day: out
    const DailyResult r = readDailyOverview(f.source(), {QDate(2026, 12, 2), QDate(2026, 12, 4)}, dailyOrderBy(1, false));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(days(r.rows), QStringList({"02.12.", "04.12."}));
    EXPECT_EQ(r.rows[0].connections, 2);
    EXPECT_EQ(r.rows[0].seconds, 3660);
    EXPECT_EQ(*r.rows[0].fees, Currency::fromRaw(3000));
    EXPECT_EQ(*r.rows[0].units, 3);
    EXPECT_EQ(*r.rows[0].data, Currency::fromUnits(1000));
    EXPECT_FALSE(r.rows[1].data.has_value());
    EXPECT_EQ(dailyCells(r.rows[0], false, germanValues()),
              QStringList({"Mi, 02.12.2026", "2", "3", "1 Stunde, 1 Minute", "0,30 €", "1.000 Bytes"}));
    EXPECT_EQ(dailyCells(r.rows[0], true, germanValues())[5], "0,00 MB");
    EXPECT_EQ(dailyCells(r.rows[1], true, germanValues())[5], "");

    // A begin after the end yields no rows.
    EXPECT_TRUE(readDailyOverview(f.source(), {QDate(2026, 12, 5), QDate(2026, 12, 4)}, dailyOrderBy(1, true)).rows.empty());
}

TEST(StatisticsDailyOverview, AverageLinePerListedDay)
{
    const auto day = [](qint64 n, qint64 seconds, qint64 cents, std::optional<qint64> bytes) {
        DailyRow r;
        r.connections = n;
        r.seconds = seconds;
        r.fees = Currency::fromRaw(cents * 100);
        if (bytes)
            r.data = Currency::fromUnits(*bytes);
        return r;
    };
    const struct { std::vector<DailyRow> rows; const char* line; } cases[] = {
        {{}, "Tagesdurchschnitt:  -"},
        {{day(5, 100, 10, 0)}, "Tagesdurchschnitt:  -"},
        // 7 connections over 2 days: 3 (truncated); 181 s / 2 = 90.5 -> 90 (halves to even).
        {{day(3, 100, 10, 1048576), day(4, 81, 21, std::nullopt)},
         "Tagesdurchschnitt:  3 Verbindungen \u00B7 1 Minute, 30 Sekunden \u00B7 0,16 € \u00B7 0,50 MB Daten"},
        // 183 s / 2 = 91.5 -> 92.
        {{day(1, 100, 0, 0), day(1, 83, 0, 0)},
         "Tagesdurchschnitt:  1 Verbindungen \u00B7 1 Minute, 32 Sekunden \u00B7 0,00 € \u00B7 0,00 MB Daten"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(averageLine(c.rows, germanValues()), QString::fromUtf8(c.line));
}

TEST(StatisticsDailyOverview, EachColumnSortsBothWays)
{
    StatisticsFixture f;
    // Day 1: 1 connection, 2 units, 300 s, 50 ct, 10 bytes; day 2: 3 conns, 1 unit each...
    f.add({at(2026, 12, 1), 300, 50, {}, {}, 2, 10});
    f.add({at(2026, 12, 2, 10), 10, 1, {}, {}, 1, 500});
    f.add({at(2026, 12, 2, 11), 10, 1, {}, {}, 1, 500});
    f.add({at(2026, 12, 2, 12), 10, 1, {}, {}, 1, 500});
    f.add({at(2026, 12, 3), 100, 5, {}, {}, 2, 20});   // units equal to day 1: fees decide
    const Period p{QDate(2026, 12, 1), QDate(2026, 12, 3)};
    const struct { int column; bool desc; QStringList order; } cases[] = {
        {1, true, {"03.12.", "02.12.", "01.12."}}, {1, false, {"01.12.", "02.12.", "03.12."}},
        {2, true, {"02.12.", "01.12.", "03.12."}}, {2, false, {"01.12.", "03.12.", "02.12."}},
        {3, true, {"02.12.", "01.12.", "03.12."}}, {3, false, {"03.12.", "01.12.", "02.12."}},
        {4, true, {"01.12.", "03.12.", "02.12."}}, {5, false, {"02.12.", "03.12.", "01.12."}},
        {6, true, {"02.12.", "03.12.", "01.12."}},
    };
    for (const auto& c : cases) {
        const DailyResult r = readDailyOverview(f.source(), p, dailyOrderBy(c.column, c.desc));
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        if (c.column == 2 && !c.desc)
            EXPECT_EQ(days(r.rows).last(), "02.12.") << "column 2 asc";   // days 1 and 3 tie
        else
            EXPECT_EQ(days(r.rows), c.order) << c.column << " " << c.desc;
    }
}

TEST(StatisticsSort, ClicksAlternateOnOneColumnAndStartAscendingOnAnother)
{
    const auto own = [](int c) { return c; };
    const struct { SortState before; int click; int loadColumn; bool breakdown; SortState after; } cases[] = {
        {{0, true}, 1, 1, false, {1, false}},   // first click on "Datum" after the load: ascending
        {{1, false}, 1, 1, false, {1, true}},   // second click: descending
        {{1, true}, 1, 1, false, {1, false}},
        {{1, false}, 3, 1, false, {3, false}},  // a new column: ascending
        {{0, true}, 2, 2, true, {2, false}},    // breakdown's load is by the count
        {{0, true}, 4, 2, true, {4, false}},
        {{4, false}, 5, 2, true, {5, true}},    // a share column toggles with its value column
        {{6, false}, 7, 2, true, {7, true}},
        {{7, true}, 6, 2, true, {6, false}},
        {{8, false}, 6, 2, true, {6, false}},
    };
    for (const auto& c : cases) {
        const SortState s = sortAfterClick(c.before, c.click, c.loadColumn, c.breakdown ? &targetSortGroup : +own);
        EXPECT_EQ(s.column, c.after.column) << c.click;
        EXPECT_EQ(s.descending, c.after.descending) << c.click;
    }
}

TEST(StatisticsTargetBreakdown, SharesOfThePeriodTotalsOnlyWithTariff)
{
    StatisticsFixture f;
    f.add({at(2026, 12, 1, 9), 600, 30, QStringLiteral("Büro"), QStringLiteral("T"), 3, 3000});
    f.add({at(2026, 12, 1, 10), 200, 10, QStringLiteral("Büro"), QStringLiteral("T"), 1, 1000});
    f.add({at(2026, 12, 2, 9), 200, 0, QStringLiteral("Heim"), QStringLiteral("T"), std::nullopt, std::nullopt});
    f.add({at(2026, 12, 2, 10), 9999, 999, QStringLiteral("Heim"), std::nullopt});   // no tariff: not counted
    f.add({at(2026, 12, 3, 9), std::nullopt, 500, QStringLiteral("Heim"), QStringLiteral("T")});   // base fee
    f.add({at(2026, 11, 3, 9), 9999, 999, QStringLiteral("Alt"), QStringLiteral("T")});           // before the period
    const TargetResult r = readTargetBreakdown(f.source(), {QDate(2026, 12, 1), QDate(2026, 12, 3)}, targetOrderBy(2, true));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.totals.seconds, 1000);
    EXPECT_EQ(r.totals.fees, Currency::fromRaw(4000));
    EXPECT_EQ(r.totals.data, Currency::fromUnits(4000));
    ASSERT_EQ(targets(r.rows), QStringList({"Büro", "Heim"}));
    const struct { int row; QStringList cells; } cases[] = {
        {0, {"Büro", "2", "4", "13 Minuten, 20 Sekunden", "80,0 %", "0,40 €", "100,0 %", "4.000 Bytes", "100,0 %"}},
        // Fees of 0 give a share of 0; no data volume at all leaves both data cells empty.
        {1, {"Heim", "1", "", "3 Minuten, 20 Sekunden", "20,0 %", "0,00 €", "0,0 %", "", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(targetCells(r.rows[size_t(c.row)], r.totals, false, format::ProgramValues()), c.cells);
    EXPECT_EQ(shareText(1, 3, format::ProgramValues()), "33,3 %");
    EXPECT_EQ(shareText(0, 0, format::ProgramValues()), "0,0 %");
}

// Connections without a target name are one row "(Unbekannt)" that sorts by the
// number of connections it shows, not as if it had none.
TEST(StatisticsTargetBreakdown, UnknownTargetSortsByItsShownCount)
{
    StatisticsFixture f;
    for (int i = 0; i < 3; ++i)
        f.add({at(2026, 12, 1, 8 + i), 60, 10, std::nullopt});
    f.add({at(2026, 12, 2, 8), 60, 10, QStringLiteral("Büro")});
    f.add({at(2026, 12, 2, 9), 60, 10, QStringLiteral("Büro")});
    f.add({at(2026, 12, 2, 10), 60, 10, QStringLiteral("Heim")});
    const Period p{QDate(2026, 12, 1), QDate(2026, 12, 2)};
    const TargetResult desc = readTargetBreakdown(f.source(), p, targetOrderBy(2, true));
    EXPECT_EQ(targets(desc.rows), QStringList({"(Unbekannt)", "Büro", "Heim"}));
    EXPECT_EQ(desc.rows[0].connections, 3);
    const TargetResult asc = readTargetBreakdown(f.source(), p, targetOrderBy(3, false));
    EXPECT_EQ(targets(asc.rows), QStringList({"Heim", "Büro", "(Unbekannt)"}));
    const TargetResult byName = readTargetBreakdown(f.source(), p, targetOrderBy(1, true));
    EXPECT_EQ(targets(byName.rows).mid(0, 2), QStringList({"Heim", "Büro"}));
}

TEST(StatisticsPeriod, DefaultBeginIsTheFirstConnectionsDayOrTenDaysBack)
{
    StatisticsFixture f;
    const QDate today(2026, 12, 16);
    EXPECT_EQ(defaultBegin(f.source(), today), QDate(2026, 12, 6));
    f.add({at(2026, 3, 5, 23, 59)});
    f.add({at(2026, 2, 1, 0, 1)});   // recorded later, earlier day (an import)
    EXPECT_EQ(defaultBegin(f.source(), today), QDate(2026, 2, 1));
    // A database that cannot be opened: the fallback, no hang, no throw.
    EXPECT_EQ(defaultBegin({f.folder + "fehlt/", f.key}, today), QDate(2026, 12, 6));

    const DailyResult missing = readDailyOverview({f.folder + "fehlt/", f.key}, {today, today}, dailyOrderBy(1, true));
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.error.isEmpty());
}
