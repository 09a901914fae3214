// Day types and the cost tables of a fixture tariff over the day, read from a
// real VNProvider.dat and a real connection database on an injected clock.
#include "ChartFixture.h"
#include "ChartPeriods.h"

#include "TestEnv.h"
#include "db/Database.h"
#include "sys/Clock.h"

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::ratescope;
using namespace vantrel::ratescope::test;

namespace {

// The two dates lie in the same week. They matter for holidays, where the calendar date decides
// between weekday and weekend rates; for the other day types read below, the given number alone
// picks the table.
const QDate kWednesday(2026, 3, 11);
const QDate kSaturday(2026, 3, 14);

// GoogleTest builds a new fixture object and runs SetUp for each test, so each one starts from a
// provider database written afresh with these four tariffs.
class ChartCostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FixtureTariff perSecond;
        perSecond.name = "Sekundentarif";
        // The price is per minute but the step is one second, so the price of a step becomes 0.012
        // / 60 = 0.0002. This is the case that shows whether unit price and step length are kept
        // apart.
        perSecond.weekdays = {{0, 24, "0.012", 1, 1}};
        perSecond.weekends = perSecond.weekdays;
        FixtureTariff holidays = dayTariff();
        holidays.name = "Feiertagstarif";
        holidays.feiertageWieWochenenden = 1;
        FixtureTariff nulls;
        nulls.name = "Ohne Takt";
        // A step of 0 is written as Null by the fixture. The second row begins and ends at 24 and
        // so covers no hour; it is there to carry a time unit of 0 through the cost calculation.
        // This tariff has no weekend rows.
        nulls.weekdays = {{0, 24, "0.06", 1, 0}, {24, 24, "0.06", 0, 0}};
        path = makeProviderDatabase({dayTariff(), perSecond, holidays, nulls});
    }

    // The database is open only for the duration of the call. The day that comes back is used
    // after the handle is gone, so it must hold its periods itself. An unknown tariff name gives
    // an empty optional.
    std::optional<TariffDay> read(const QString& name, int tagtyp, const QDate& today)
    {
        db::Database d = db::Database::open(path);
        return TarifzeitenLesen(d, name, tagtyp, today);
    }

    QString path;
};

} // namespace

TEST_F(ChartCostTest, PeriodsOfTheDayTypeWithStepPricesAndTexts)
{
    const std::optional<TariffDay> day = read("Tagtarif", 1, kWednesday);
    ASSERT_TRUE(day);
    EXPECT_FLOAT_EQ(day->sngVerbindungsentgelt, 0.10f);
    struct Row { QString text; int beginn; int stunden; float takt; float price; };
    // The last column is the price of one step, not of one minute. With 60-second steps the two
    // are equal, which is why these figures match the tariff's own amounts.
    const Row expected[] = {{"0-8 Uhr", 0, 8, 60, 0.01f}, {"8-18 Uhr", 8, 10, 60, 0.02f}, {"18-24 Uhr", 18, 6, 60, 0.015f}};
    // This has to stop the test on a mismatch, because the loop below indexes three periods.
    ASSERT_EQ(day->periods.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(day->periods[i].sZeitraum, expected[i].text);
        EXPECT_EQ(day->periods[i].bBeginn, expected[i].beginn);
        EXPECT_EQ(day->periods[i].bStunden, expected[i].stunden);
        EXPECT_FLOAT_EQ(day->periods[i].sngTakt, expected[i].takt);
        EXPECT_FLOAT_EQ(day->periods[i].sngEinheitenpreis, expected[i].price);
    }

    // The rate table by day type: 5 like a weekday, 2 and 6 weekend; a holiday
    // takes the weekend rates on a weekend day or when the tariff says so.
    struct Table { QString name; int tagtyp; QDate date; size_t periods; };
    const Table tables[] = {
        {"Tagtarif", 5, kWednesday, 3}, {"Tagtarif", 2, kWednesday, 1}, {"Tagtarif", 6, kWednesday, 1},
        {"Tagtarif", 3, kWednesday, 3}, {"Tagtarif", 3, kSaturday, 1}, {"Feiertagstarif", 3, kWednesday, 1},
    };
    // The result is dereferenced without a test, so a name added to this table must belong to a
    // tariff from SetUp. The number of periods tells which table was read: three on the weekday
    // side, one on the weekend side.
    for (const Table& t : tables)
        EXPECT_EQ(read(t.name, t.tagtyp, t.date)->periods.size(), t.periods) << t.name.toStdString() << t.tagtyp;

    // A name without a Provider row.
    EXPECT_FALSE(read("Kein Tarif", 1, kWednesday));
}

TEST_F(ChartCostTest, CostOfAConnectionCountsStartedSteps)
{
    // The days are not const because kostenFuer writes its result into the period it is given. The
    // cases below hold pointers into these vectors, so the vectors must not grow or go away before
    // the loop ends.
    TariffDay day = *read("Tagtarif", 1, kWednesday);
    TariffDay second = *read("Sekundentarif", 1, kWednesday);
    TariffDay nulls = *read("Ohne Takt", 1, kWednesday);
    struct Case { TarifPeriode* period; float fee; qint64 seconds; float cost; };
    const Case cases[] = {
        {&day.periods[1], 0.0f, 180, 0.06f},       // 0.02 a minute, 3 minutes
        {&day.periods[1], 0.10f, 180, 0.16f},      // plus the connection fee
        {&day.periods[1], 0.0f, 150, 0.06f},       // 2.5 minutes: 3 steps
        {&day.periods[1], 0.0f, 120, 0.04f},       // exactly 2 steps
        {&day.periods[0], 0.0f, 1, 0.01f},
        {&second.periods[0], 0.0f, 181, 0.0362f},  // per second: 0.0002 a step
        {&nulls.periods[0], 0.0f, 61, 0.12f},      // Null step counts as 60 s
        {&nulls.periods[1], 0.0f, 60, 0.06f},      // time unit 0 counts as a minute
    };
    for (const Case& c : cases) {
        // The expected cost is the fee plus the started steps times the step price. 150 seconds at
        // a 60-second step start three steps, so 3 x 0.02 = 0.06; 181 one-second steps give 181 x
        // 0.0002 = 0.0362; 61 seconds with a Null step start two, so 2 x 0.06 = 0.12.
        EXPECT_NEAR(kostenFuer(*c.period, c.fee, c.seconds), c.cost, 1e-6) << c.seconds;
        // Several cases share one period, and each call overwrites sngKosten, so the stored value
        // has to be compared before the next case runs.
        EXPECT_NEAR(c.period->sngKosten, c.cost, 1e-6);
    }
    EXPECT_FLOAT_EQ(second.periods[0].sngEinheitenpreis, 0.0002f);
}

TEST_F(ChartCostTest, PeriodListWithCostsAndTheRunningPeriod)
{
    TariffDay day = *read("Tagtarif", 1, kWednesday);
    const std::vector<PeriodListRow> rows = periodList(day, 0, "EUR");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].uhrzeit, "8-18 Uhr");
    EXPECT_EQ(rows[1].tarifzeit, "8-18 Uhr");
    EXPECT_EQ(rows[1].einheit, "60 sek");
    // 3, 5, 10, 30, 60 minutes at 0.02 plus 0.10.
    EXPECT_EQ(rows[1].costs, (QStringList{"0,16 EUR", "0,20 EUR", "0,30 EUR", "0,70 EUR", "1,30 EUR"}));
    // Country 2 puts the currency in front and uses a decimal point, where country 0 puts it
    // behind and uses a comma. The first period costs 3 x 0.01 + 0.10 = 0.13 for three minutes.
    EXPECT_EQ(periodList(day, 2, "Fr.")[0].costs[0], "Fr. 0.13");

    struct Hour { int hour; int row; };
    // A period includes its first hour and excludes its end: hour 7 is still in 0-8, while hour 8
    // already belongs to 8-18.
    for (const Hour h : {Hour{0, 0}, Hour{7, 0}, Hour{8, 1}, Hour{19, 2}, Hour{23, 2}})
        EXPECT_EQ(currentPeriodRow(day, h.hour), h.row) << h.hour;
    EXPECT_EQ(currentPeriodRow(TariffDay(), 12), -1);
}

TEST(DayTypeSourceTest, HolidayWeekendWeekdayOncePerDate)
{
    const QString folder = vantrel::test::homeDir() + "/daten/";
    const QByteArray key = QByteArray(32, 'k');
    const QDate holiday(2026, 3, 12);   // a Thursday
    makeConnectionDatabase(folder, key, holiday);
    sys::ManualClock clock(QDateTime(kWednesday, QTime(10, 0)));
    DayTypeSource source(clock, folder + "Vantrel530.mdb", key);

    struct Step { QDate date; int tagtyp; bool evaluated; };
    // The second Wednesday step repeats the date, so the day type stays 1 but evaluated turns
    // false. The Thursday is a weekday by the calendar and yields 3 because of its holiday row.
    // The last two dates are a Sunday and a Monday.
    const Step steps[] = {
        {kWednesday, 1, true}, {kWednesday, 1, false}, {holiday, 3, true}, {kSaturday, 2, true},
        {QDate(2026, 3, 15), 2, true}, {QDate(2026, 3, 16), 1, true},
    };
    for (const Step& s : steps) {
        // The source reads the date from this clock, so the clock has to be moved before the day
        // type is asked for.
        clock.setNow(QDateTime(s.date, QTime(10, 0)));
        const DayTypeSource::Result r = source.TagtypErmitteln();
        EXPECT_EQ(r.tagtyp, s.tagtyp) << s.date.toString().toStdString();
        EXPECT_EQ(r.evaluated, s.evaluated);
        EXPECT_FALSE(r.noHolidayDatabase);
    }
}

TEST(DayTypeSourceTest, WithoutHolidayDatabaseTheCalendarDecidesAndTellsOncePerDate)
{
    sys::ManualClock clock(QDateTime(kSaturday, QTime(10, 0)));
    DayTypeSource missing(clock, vantrel::test::homeDir() + "/nirgends/Vantrel530.mdb", {});
    DayTypeSource::Result r = missing.TagtypErmitteln();
    EXPECT_EQ(r.tagtyp, 2);
    EXPECT_TRUE(r.noHolidayDatabase);
    // The same source is asked again on the same date: the missing database is reported with the
    // first answer and not repeated.
    r = missing.TagtypErmitteln();
    EXPECT_FALSE(r.noHolidayDatabase);

    // A wrong key is as good as no database.
    const QString folder = vantrel::test::homeDir() + "/daten/";
    makeConnectionDatabase(folder, QByteArray(32, 'k'));
    // Moving to a Wednesday makes the calendar's answer 1, so it can't be confused with the 2 that
    // the Saturday gave above.
    clock.setNow(QDateTime(kWednesday, QTime(10, 0)));
    DayTypeSource wrongKey(clock, folder + "Vantrel530.mdb", QByteArray(32, 'x'));
    r = wrongKey.TagtypErmitteln();
    EXPECT_EQ(r.tagtyp, 1);
    EXPECT_TRUE(r.noHolidayDatabase);
    EXPECT_TRUE(DayTypeSource::noHolidayDatabaseText().startsWith("Die Vantrel-Feiertagsdatenbank wurde nicht gefunden!\r"));
}
