// Whole connections driven tick by tick on a manual clock. Expected charges are
// worked out by hand: the tariff charge is (seconds \ step + 1) x price per step
// (the step begun is charged at its start), rounded to 4 decimals, plus what was
// carried over from an earlier rate and the connection fee.
#include <gtest/gtest.h>

#include "MeterRig.h"

namespace vantrel::meter::test {
namespace {

const QDateTime kTuesdayMorning(QDate(2004, 2, 3), QTime(10, 0, 0));

struct Checkpoint {
    qint32 elapsed;
    const char* total;
};

struct WholeConnectionCase {
    const char* name;
    std::vector<RateRow> rates;
    qint32 until;
    std::vector<Checkpoint> checks;
    qint64 recordedSeconds = -1;   // -1: no recorded connections of the tariff
    QTime start = QTime(10, 0);    // on Tuesday 3 February 2004
};

void PrintTo(const WholeConnectionCase& c, std::ostream* os) { *os << c.name; }

class WholeConnection : public ::testing::TestWithParam<WholeConnectionCase> {};

TEST_P(WholeConnection, ChargesEveryStepAtItsStart)
{
    const WholeConnectionCase& c = GetParam();
    MeterRig rig(QDateTime(kTuesdayMorning.date(), c.start));
    TariffDef t;
    t.rates = c.rates;
    rig.addTariff(t);
    if (c.recordedSeconds >= 0)
        rig.addRecorded(t.name, c.recordedSeconds);
    rig.startConnection(t.name);
    rig.runUntilElapsed(c.until);
    for (const Checkpoint& cp : c.checks)
        EXPECT_EQ(rig.totalAt(cp.elapsed), cur(cp.total)) << c.name << " at " << cp.elapsed << " s";
}

INSTANTIATE_TEST_SUITE_P(Steps, WholeConnection, ::testing::Values(
    // 0.99 per minute, 60 s steps: price per step 0.99.
    WholeConnectionCase{"per_minute", {{0, 24, "0.99", 1, 60}}, 601,
        {{0, "0.99"}, {59, "0.99"}, {60, "1.98"}, {599, "9.90"}, {600, "10.89"}}},
    // 0.0199 per minute by the second: p = 0.0199 / 60 as a single
    // (0.00033166666980..); (e + 1) x p. At 450 seconds the exact decimal would be
    // the half 0.14925 (to even: 0.1492); the single's product 0.1492500004 gives 0.1493.
    WholeConnectionCase{"per_second", {{0, 24, "0.0199", 1, 1}}, 600,
        {{0, "0.0003"}, {99, "0.0332"}, {149, "0.0498"}, {299, "0.0995"}, {449, "0.1493"}, {599, "0.1990"}}},
    // 0.06 per minute in 10 s steps: p = 0.01.
    WholeConnectionCase{"ten_seconds", {{0, 24, "0.06", 1, 10}}, 130,
        {{0, "0.01"}, {9, "0.01"}, {10, "0.02"}, {125, "0.13"}}},
    // 1.20 per hour in 3600 s steps, 8200 s recorded: 1000 s of the step used up,
    // so the next step starts after 2600 s.
    WholeConnectionCase{"hour_steps_offset", {{0, 24, "1.20", 60, 3600}}, 2601,
        {{0, "0"}, {2599, "0"}, {2600, "1.20"}}, 8200},
    // Exactly one step recorded: the first step is charged at once.
    WholeConnectionCase{"hour_steps_whole", {{0, 24, "1.20", 60, 3600}}, 10, {{0, "1.20"}, {9, "1.20"}}, 3600},
    // Nothing recorded: the whole step at once.
    WholeConnectionCase{"hour_steps_none", {{0, 24, "1.20", 60, 3600}}, 10, {{0, "1.20"}}},
    // A time unit of 0 would divide by zero; it counts as one minute.
    WholeConnectionCase{"time_unit_zero", {{0, 24, "0.02", 0, 60}}, 61, {{0, "0.02"}, {60, "0.04"}}},
    // A missing step counts as 60 s.
    WholeConnectionCase{"step_null", {{0, 24, "0.02", 1, std::nullopt}}, 61, {{0, "0.02"}, {60, "0.04"}}},
    // Long steps across a rate change keep the price of the steps charged before it.
    // Billed from 13:00:00 in one-hour steps; the rate changes at 14:00:00, 3600 s in, a
    // boundary of the billing step, so it switches at once. 1.20, then 0.60: steps begin
    // at 0, 3600 and 7200 s; 1.20 + 0.60 + 0.60 = 2.40 (repricing all three gave 1.80).
    WholeConnectionCase{"long_steps_cheaper", {{0, 14, "1.20", 60, 3600}, {14, 24, "0.60", 60, 3600}}, 7200,
        {{0, "1.20"}, {3599, "1.20"}, {3600, "1.80"}, {7199, "1.80"}, {7200, "2.40"}}, -1, QTime(13, 0)},
    // 0.60, then 1.20: 0.60 + 1.20 + 1.20 = 3.00 (not 3.60).
    WholeConnectionCase{"long_steps_dearer", {{0, 14, "0.60", 60, 3600}, {14, 24, "1.20", 60, 3600}}, 7200,
        {{0, "0.60"}, {3600, "1.80"}, {7199, "1.80"}, {7200, "3.00"}}, -1, QTime(13, 0)},
    // 8200 s recorded: 1000 s of the running step used up, so steps begin at 2600 and
    // 6200 s. The step begun at 2600 s keeps 1.20 across 14:00; the one at 6200 s costs
    // 0.60: 1.80 (repricing gave 2 x 0.60 = 1.20, less than before the change).
    WholeConnectionCase{"long_steps_recorded_offset", {{0, 14, "1.20", 60, 3600}, {14, 24, "0.60", 60, 3600}}, 6200,
        {{0, "0"}, {2599, "0"}, {2600, "1.20"}, {3600, "1.20"}, {6199, "1.20"}, {6200, "1.80"}}, 8200, QTime(13, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

// The update check blocks the window from 13:59:59 to 14:00:20 and then sets
// LastTime to now, so the first tick that sees hour 14 runs at 14:00:20.
void blockedUntil(MeterRig& rig, const QTime& until)
{
    const QDateTime target(rig.clock.now().date(), until);
    rig.clock.advance(rig.clock.now().msecsTo(target));
    rig.state.LastTime = target;
    rig.tickAfter(0);
}

// Billed from 13:58:30 at 0.0150 per minute; 0.0090 from 14:00. The hour change is
// seen at 14:00:20 (110 s in); the new rate begins with the step at 14:00:30 (120 s).
TEST(HourChange, SwitchesAtTheNextStepBoundary)
{
    MeterRig rig(QDateTime(QDate(2004, 2, 3), QTime(13, 58, 30)));
    TariffDef t;
    t.rates = {{0, 14, "0.0150", 1, 60}, {14, 24, "0.0090", 1, 60}};
    rig.addTariff(t);
    rig.startConnection(t.name);
    rig.runUntilElapsed(89);
    blockedUntil(rig, QTime(14, 0, 20));
    EXPECT_EQ(rig.state.elapsed, 110);
    EXPECT_EQ(rig.state.bTarifStunde, 13);
    rig.runUntilElapsed(181);
    EXPECT_EQ(rig.totalAt(110), cur("0.03"));
    EXPECT_EQ(rig.totalAt(119), cur("0.03"));
    // Two steps of 0.015 carried, the third at 0.009.
    EXPECT_EQ(rig.totalAt(120), cur("0.039"));
    EXPECT_EQ(rig.totalAt(179), cur("0.039"));
    EXPECT_EQ(rig.totalAt(180), cur("0.048"));
    ASSERT_EQ(rig.notices.changes.size(), 1u) << rig.notices.log.join(u'\n').toStdString();
    EXPECT_EQ(rig.notices.log.first(), QStringLiteral("14:00:30 Tarifwechsel: ")
                                           + QStringLiteral("Sie brauchen pro Viertelstunde 9 Cent weniger zu bezahlen als vorher."));
    const TariffChangeNotice& n = rig.notices.changes.front();
    EXPECT_FALSE(n.pricier);
    EXPECT_EQ(n.headline, QStringLiteral("Ab jetzt wird mit einem günstigeren Tarif abgerechnet:"));
    EXPECT_EQ(n.hourLine, QStringLiteral("Es wurde inzwischen 14 Uhr."));
    EXPECT_EQ(n.oldRate, QStringLiteral("1,5 Cent pro Minute(Testnet)"));
    EXPECT_EQ(n.newRate, QStringLiteral("0,9 Cent pro Minute(Testnet)"));
    EXPECT_EQ(rig.state.bTarifStunde, 14);
}

TEST(HourChange, AustriaSwitchesAtOnce)
{
    MeterRig rig(QDateTime(QDate(2004, 2, 3), QTime(13, 58, 30)), /*bLand*/ 1);
    TariffDef t;
    t.rates = {{0, 14, "0.0150", 1, 60}, {14, 24, "0.0090", 1, 60}};
    rig.addTariff(t);
    rig.startConnection(t.name);
    rig.runUntilElapsed(89);
    EXPECT_EQ(rig.totalAt(89), cur("0.03"));
    blockedUntil(rig, QTime(14, 0, 20));
    // Switched at 110 s: the step begun then is the first at 0.009.
    EXPECT_EQ(rig.totalAt(110), cur("0.039"));
    rig.runUntilElapsed(171);
    EXPECT_EQ(rig.totalAt(169), cur("0.039"));
    EXPECT_EQ(rig.totalAt(170), cur("0.048"));
    ASSERT_EQ(rig.notices.changes.size(), 1u);
    EXPECT_TRUE(rig.notices.log.first().startsWith(QStringLiteral("14:00:20 "))) << rig.notices.log.first().toStdString();
    // In Austria the difference is an amount, not Cent.
    EXPECT_EQ(rig.notices.changes.front().difference,
              QStringLiteral("Sie brauchen pro Viertelstunde 0,09 € weniger zu bezahlen als vorher."));
}

// Ticking on through the hour: the hour is seen at 14:00:00 (90 s), the switch
// waits for 14:00:30 outside Austria.
TEST(HourChange, SeenOnTheHourWhileTicking)
{
    for (int bLand : {0, 1}) {
        MeterRig rig(QDateTime(QDate(2004, 2, 3), QTime(13, 58, 30)), bLand);
        TariffDef t;
        t.rates = {{0, 14, "0.0150", 1, 60}, {14, 24, "0.0090", 1, 60}};
        rig.addTariff(t);
        rig.startConnection(t.name);
        rig.runUntilElapsed(121);
        EXPECT_EQ(rig.totalAt(90), cur(bLand == 1 ? "0.039" : "0.03")) << bLand;
        EXPECT_EQ(rig.totalAt(120), cur("0.039")) << bLand;
        ASSERT_FALSE(rig.notices.log.isEmpty());
        EXPECT_TRUE(rig.notices.log.first().startsWith(bLand == 1 ? QStringLiteral("14:00:00") : QStringLiteral("14:00:30")));
    }
}

TEST(HourChange, DearerRateSaysSo)
{
    MeterRig rig(QDateTime(QDate(2004, 2, 3), QTime(17, 59, 0)));
    TariffDef t;
    t.rates = {{0, 18, "0.0090", 1, 60}, {18, 24, "0.0150", 1, 60}};
    rig.addTariff(t);
    rig.startConnection(t.name);
    rig.runUntilElapsed(61);
    EXPECT_EQ(rig.totalAt(59), cur("0.009"));
    EXPECT_EQ(rig.totalAt(60), cur("0.024"));
    ASSERT_EQ(rig.notices.changes.size(), 1u);
    EXPECT_TRUE(rig.notices.changes.front().pricier);
    EXPECT_EQ(rig.notices.changes.front().difference,
              QStringLiteral("Sie müssen pro Viertelstunde 9 Cent mehr bezahlen als vorher!"));
}

struct MidnightCase {
    const char* name;
    QDateTime start;               // one minute before midnight
    int bLand;
    int tagtarifBefore;
    const char* holidayAfter;      // Feiertage row of the new day ("" none)
    int feiertageWieWochenenden;
    const char* before;            // total in the last minute of the old day
    const char* after;             // total in the first minute of the new day
    int tagtarifAfter;
    const char* isFeiertagAfter;
};

void PrintTo(const MidnightCase& c, std::ostream* os) { *os << c.name; }

class Midnight : public ::testing::TestWithParam<MidnightCase> {};

// Weekday rows 0.02 per minute, weekend rows 0.01. The connection starts at
// 23:59:00, so midnight is a step boundary and the new day's rate starts with it.
TEST_P(Midnight, NewDayTypeAtTheHourChange)
{
    const MidnightCase& c = GetParam();
    MeterRig rig(c.start, c.bLand);
    TariffDef t;
    t.feiertageWieWochenenden = c.feiertageWieWochenenden;
    t.rates = {{0, 24, "0.02", 1, 60, false}, {0, 24, "0.01", 1, 60, true}};
    rig.addTariff(t);
    if (*c.holidayAfter)
        rig.addHoliday(c.start.date().addDays(1), QString::fromUtf8(c.holidayAfter));
    rig.start.tagtarif = c.tagtarifBefore;
    rig.startConnection(t.name);
    rig.runUntilElapsed(61);
    EXPECT_EQ(rig.totalAt(59), cur(c.before));
    EXPECT_EQ(rig.totalAt(60), cur(c.after));
    EXPECT_EQ(rig.start.tagtarif, c.tagtarifAfter);
    EXPECT_EQ(rig.start.IsFeiertag, QString::fromUtf8(c.isFeiertagAfter));
}

INSTANTIATE_TEST_SUITE_P(Days, Midnight, ::testing::Values(
    MidnightCase{"friday_to_saturday", {{2004, 2, 6}, {23, 59}}, 0, 1, "", 0, "0.02", "0.03", 2, ""},
    MidnightCase{"sunday_to_monday", {{2004, 2, 8}, {23, 59}}, 0, 2, "", 0, "0.01", "0.03", 1, ""},
    MidnightCase{"holiday_as_weekend", {{2004, 5, 19}, {23, 59}}, 0, 1, "Christi Himmelfahrt", 1, "0.02", "0.03", 3,
                 "Christi Himmelfahrt"},
    MidnightCase{"holiday_as_weekday", {{2004, 5, 19}, {23, 59}}, 0, 1, "Christi Himmelfahrt", 0, "0.02", "0.04", 3,
                 "Christi Himmelfahrt"},
    MidnightCase{"christmas_weekday_germany", {{2004, 12, 26}, {23, 59}}, 0, 2, "", 0, "0.01", "0.03", 5,
                 "Werktag in der Weihnachtszeit"},
    MidnightCase{"christmas_weekday_austria", {{2004, 12, 26}, {23, 59}}, 1, 2, "", 0, "0.01", "0.03", 1, ""},
    MidnightCase{"christmas_weekend_germany", {{2009, 12, 26}, {23, 59}}, 0, 2, "", 0, "0.01", "0.02", 3,
                 "Wochenende in der Weihnachtszeit"}),
    [](const auto& info) { return std::string(info.param.name); });

struct CapCase {
    const char* name;
    const char* periodFeeSum;
    std::vector<Checkpoint> checks;
    int notices;
};

void PrintTo(const CapCase& c, std::ostream* os) { *os << c.name; }

class MaximumFee : public ::testing::TestWithParam<CapCase> {};

// 0.02 per minute with a maximum fee of 0.05: the cap is tested against the
// charge of the previous tick, so the step that crosses it is still charged.
TEST_P(MaximumFee, StopsGrowingAndTellsOnce)
{
    const CapCase& c = GetParam();
    MeterRig rig(kTuesdayMorning);
    TariffDef t;
    t.rates = {{0, 24, "0.02", 1, 60}};
    rig.addTariff(t);
    rig.startConnection(t.name);
    rig.state.maximumFee = cur("0.05");
    rig.state.periodFeeSum = cur(c.periodFeeSum);
    rig.runUntilElapsed(300);
    for (const Checkpoint& cp : c.checks)
        EXPECT_EQ(rig.totalAt(cp.elapsed), cur(cp.total)) << c.name << " at " << cp.elapsed;
    EXPECT_EQ(rig.notices.allowances.count(QStringLiteral("Alla guud")), c.notices);
}

INSTANTIATE_TEST_SUITE_P(Cap, MaximumFee, ::testing::Values(
    CapCase{"in_connection", "0", {{0, "0.02"}, {60, "0.04"}, {120, "0.06"}, {180, "0.06"}, {299, "0.06"}}, 1},
    CapCase{"with_period_sum", "0.03", {{0, "0.02"}, {60, "0.02"}, {299, "0.02"}}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct FreeTimeCase {
    const char* name;
    qint64 freeSeconds;
    bool bySecond;
    qint32 until;
    std::vector<Checkpoint> checks;
    std::vector<std::pair<qint32, qint32>> stalls;   // before elapsed, jump by seconds
};

void PrintTo(const FreeTimeCase& c, std::ostream* os) { *os << c.name; }

class FreeTime : public ::testing::TestWithParam<FreeTimeCase> {};

// 0.0150 per minute once the free time has run out; the first step is charged
// from the tick after the free time ended.
TEST_P(FreeTime, RunsOutAndThenCharges)
{
    const FreeTimeCase& c = GetParam();
    MeterRig rig(kTuesdayMorning);
    TariffDef t;
    t.rates = {{0, 24, "0.0150", 1, 60}};
    t.freisekunden = c.freeSeconds;
    rig.addTariff(t);
    rig.startConnection(t.name, c.freeSeconds, c.bySecond);
    for (const auto& [at, jump] : c.stalls) {
        rig.runUntilElapsed(at);
        rig.tickAfter(jump * 1000);
    }
    rig.runUntilElapsed(c.until);
    for (const Checkpoint& cp : c.checks)
        EXPECT_EQ(rig.totalAt(cp.elapsed), cur(cp.total)) << c.name << " at " << cp.elapsed;
    EXPECT_EQ(rig.notices.allowances.count(QStringLiteral("Freiminuten")), 1) << c.name;
    EXPECT_LT(rig.state.ProvFreiminutenRest, 0);
}

INSTANTIATE_TEST_SUITE_P(Free, FreeTime, ::testing::Values(
    // 300 s by the minute: 0 left after 240 s, -60 at 300 s.
    FreeTimeCase{"whole_minutes", 300, false, 361, {{240, "0"}, {299, "0"}, {300, "0"}, {301, "0.015"}, {360, "0.03"}}},
    // 330 s by the minute: the rest goes from 30 to -30 at 300 s and never hits -1 or -60.
    FreeTimeCase{"not_whole_minutes", 330, false, 361, {{299, "0"}, {301, "0.015"}, {359, "0.015"}, {360, "0.03"}}},
    // 100 s by the second with a 6 s stall over the end: the rest jumps from 2 to -4
    // at 104 s, and the first step runs from there.
    FreeTimeCase{"stall_over_the_end", 100, true, 170, {{97, "0"}, {105, "0.015"}, {163, "0.015"}, {164, "0.03"}},
                 {{98, 6}}}),
    [](const auto& info) { return std::string(info.param.name); });

// While free time runs there is nothing to charge: the charge field is hidden. Once a
// rate prices the connection the charge shows and the tariff-charge field goes.
TEST(FreeTime, ChargeFieldsFollowThePricing)
{
    MeterRig rig(kTuesdayMorning);
    TariffDef t;
    t.rates = {{0, 24, "0.0150", 1, 60}};
    t.freisekunden = 120;
    rig.addTariff(t);
    rig.startConnection(t.name, 120);
    rig.runUntilElapsed(30);
    EXPECT_FALSE(rig.state.labels.KostenVisible);
    EXPECT_TRUE(rig.state.labels.lblProvGebuehrenVisible);
    rig.runUntilElapsed(130);
    EXPECT_TRUE(rig.state.labels.KostenVisible);
    EXPECT_FALSE(rig.state.labels.lblProvGebuehrenVisible);
}

TEST(FreeTime, PeriodChangeDeductionEndsIt)
{
    MeterRig rig(kTuesdayMorning);
    TariffDef t;
    t.rates = {{0, 24, "0.0150", 1, 60}};
    rig.addTariff(t);
    rig.startConnection(t.name, 600, true);
    rig.runUntilElapsed(100);
    EXPECT_EQ(rig.state.ProvFreiminutenRest, 500);
    // A new billing period restarts at 50 s with 30 s of this connection counted off.
    rig.state.provFreiminutenRestBeginn = 50;
    rig.state.provFreiminutenAbzugWegenAbrechnungszeitraumwechsel = 30;
    rig.tickAfter(1000);   // rest 50 + 30 - 101 = -21
    EXPECT_EQ(rig.state.ProvFreiminutenRest, -21);
    EXPECT_EQ(rig.notices.allowances, QStringList{QStringLiteral("Freiminuten")});
    rig.tickAfter(1000);
    EXPECT_EQ(rig.state.total, cur("0.015"));
}

TEST(Gap, StallOfThirtySecondsIsNotMetered)
{
    MeterRig rig(kTuesdayMorning);
    TariffDef t;
    t.rates = {{0, 24, "0.0150", 1, 60}};
    rig.addTariff(t);
    rig.startConnection(t.name);
    rig.runUntilElapsed(55);
    const QDateTime before = rig.state.LastTime;
    const qint32 elapsedBefore = rig.state.elapsed;
    rig.tickAfter(30000);
    EXPECT_EQ(before.secsTo(rig.state.LastTime), 30);
    EXPECT_EQ(rig.state.gesamtunterbrochen, 29);
    EXPECT_EQ(rig.state.elapsed, elapsedBefore + 1);
    EXPECT_EQ(rig.state.total, cur("0.015"));
    // 7 s apart is metered in full.
    rig.tickAfter(7000);
    EXPECT_EQ(rig.state.gesamtunterbrochen, 29);
    EXPECT_EQ(rig.state.elapsed, elapsedBefore + 8);
    EXPECT_EQ(rig.state.total, cur("0.03"));
}

TEST(Steps, LeftInStepAndCount)
{
    EXPECT_EQ(MeterEngine::leftInStep(119, 60.0f), 1);
    EXPECT_EQ(MeterEngine::leftInStep(120, 60.0f), 60);
    EXPECT_EQ(MeterEngine::leftInStep(5, 0.0f), 55);   // a step of 0 never divides
    MeterRig rig(kTuesdayMorning);
    TariffDef t;
    t.rates = {{0, 24, "0.0150", 1, 60}};
    rig.addTariff(t);
    rig.startConnection(t.name);
    rig.runUntilElapsed(119);
    EXPECT_EQ(rig.state.labels.Einheiten, QStringLiteral("2  ·  Restzeit: 1 sek"));
    rig.runUntilElapsed(120);
    EXPECT_EQ(rig.state.labels.Einheiten, QStringLiteral("3  ·  Restzeit: 60 sek"));
    EXPECT_EQ(rig.state.labels.Dauer, QStringLiteral("00:02:00"));
    // 0.045: a third decimal shows with 3 decimals; the total label keeps 2.
    EXPECT_EQ(rig.state.labels.Kosten, QStringLiteral("0,045 €"));
    EXPECT_EQ(rig.state.labels.lblGesamtgebuehren, QStringLiteral("0,05 €"));
    EXPECT_EQ(rig.state.labels.Fortschritt, 1);
}

TEST(Labels, ConnectionFeeAloneAndUnknownRate)
{
    MeterRig rig(kTuesdayMorning);
    TariffDef t;
    t.rates = {{0, 24, "0.0150", 1, 60}};
    rig.addTariff(t);
    // Free time lasts: only the connection fee is charged.
    rig.state.connectionFee = cur("0.10");
    rig.state.timePart = cur("0.10");
    rig.startConnection(t.name, 600);
    EXPECT_EQ(rig.state.total, cur("0.10"));
    EXPECT_EQ(rig.state.labels.lblProvGebuehren, QStringLiteral("0,10 €"));
    EXPECT_EQ(rig.state.labels.Kosten, QStringLiteral("0,00 €"));
    EXPECT_EQ(rig.state.labels.Label5, QStringLiteral("Eine Freiminute:"));
    EXPECT_EQ(rig.state.labels.lblFreistundenRest, QStringLiteral("0 h, 9 min"));
    EXPECT_EQ(rig.state.labels.lblFreistundenFortschritt, QStringLiteral("10 % der Freiminuten sind verbraucht"));
}

TEST(Steps, HangUpBeforeTheEndOfTheStepAtSevenSecondsLeft)
{
    MeterRig rig(kTuesdayMorning);
    TariffDef t;
    t.rates = {{0, 24, "0.0150", 1, 60}};
    rig.addTariff(t);
    rig.startConnection(t.name);
    rig.state.hangUpBeforeStepEnd = true;
    rig.runUntilElapsed(52);
    EXPECT_EQ(rig.control.hangUps, 0);
    rig.runUntilElapsed(53);
    EXPECT_EQ(rig.control.hangUps, 1);
    EXPECT_EQ(rig.state.elapsed, 53);
}

TEST(KeepAlive, EchoAtEveryThirtySecondsButNotAtTheStart)
{
    MeterRig rig(kTuesdayMorning);
    TariffDef t;
    t.rates = {{0, 24, "0.0150", 1, 60}};
    rig.addTariff(t);
    rig.startConnection(t.name);
    rig.state.keepAlive = true;
    struct Mark { qint32 elapsed; int pings; };
    // 700 ms ticks: seconds 30 and 60 are each seen by two ticks, and both send
    for (const Mark& m : {Mark{0, 0}, Mark{29, 0}, Mark{30, 1}, Mark{31, 2}, Mark{59, 2}, Mark{61, 4}}) {
        rig.runUntilElapsed(m.elapsed);
        EXPECT_EQ(rig.control.pings, m.pings) << "at second " << m.elapsed;
    }
    rig.state.keepAlive = false;
    rig.runUntilElapsed(95);
    EXPECT_EQ(rig.control.pings, 4);
}

TEST(DialUp, ConnectionGoneEndsTheRecording)
{
    MeterRig rig(kTuesdayMorning);
    TariffDef t;
    t.rates = {{0, 24, "0.0150", 1, 60}};
    rig.addTariff(t);
    rig.state.hRasConn = rig.ras.addConnection(QStringLiteral("Testnet DSL"));
    rig.startConnection(t.name, {}, false, ConnectionKind::DialUp);
    rig.runUntilElapsed(10);
    EXPECT_EQ(rig.control.ends, 0);
    rig.ras.removeConnection(rig.state.hRasConn);
    rig.tickAfter(700);
    EXPECT_EQ(rig.control.ends, 1);
    EXPECT_TRUE(rig.state.hRasConn.isEmpty());
}

TEST(DialUp, CallbackStopsTheStepsButNotTheCharge)
{
    MeterRig rig(kTuesdayMorning);
    TariffDef t;
    t.rates = {{0, 24, "0.0150", 1, 60}};
    rig.addTariff(t);
    rig.state.hRasConn = rig.ras.addConnection(QStringLiteral("Testnet DSL"));
    rig.startConnection(t.name, {}, false, ConnectionKind::DialUp);
    rig.runUntilElapsed(30);
    rig.ras.connection(rig.state.hRasConn)->state = ras::ConnState::WaitForCallback;
    rig.tickAfter(700);
    EXPECT_TRUE(rig.state.IsCallback);
    EXPECT_EQ(rig.state.tariff.billingStep, 32760.0f);
    EXPECT_EQ(rig.notices.hints.size(), 1);
    EXPECT_TRUE(rig.notices.hints.first().startsWith(QStringLiteral("Rückruf: ")));
    rig.ras.connection(rig.state.hRasConn)->state = ras::ConnState::Connected;
    rig.runUntilElapsed(61);
    EXPECT_EQ(rig.state.total, cur("0.03"));
    EXPECT_EQ(rig.state.labels.Einheiten.left(1), QStringLiteral("1"));
}


// No rate for the hour the connection starts in: the tariff is priced from the next
// full hour on. Billed from 13:30:00; the rate 0.99 per minute in 60 s steps begins
// at 14:00:00, 1800 s in.
struct MissingRateCase {
    const char* name;
    int bLand;
    const char* connectionFee;
    std::vector<Checkpoint> checks;
};

void PrintTo(const MissingRateCase& c, std::ostream* os) { *os << c.name; }

class NoRateAtTheStart : public ::testing::TestWithParam<MissingRateCase> {};

TEST_P(NoRateAtTheStart, PricedFromTheNextHour)
{
    const MissingRateCase& c = GetParam();
    MeterRig rig(QDateTime(QDate(2004, 2, 3), QTime(13, 30, 0)), c.bLand);
    TariffDef t;
    t.rates = {{14, 24, "0.99", 1, 60}};
    rig.addTariff(t);
    rig.state.connectionFee = cur(c.connectionFee);
    rig.state.timePart = cur(c.connectionFee);
    rig.startConnection(t.name);
    EXPECT_EQ(rig.state.labels.lblGesamtgebuehren, QStringLiteral("???"));
    ASSERT_EQ(rig.notices.hints.size(), 1);
    EXPECT_TRUE(rig.notices.hints.first().contains(QStringLiteral("zwischen 13 und 14 Uhr")));
    rig.runUntilElapsed(1921);
    for (const Checkpoint& cp : c.checks)
        EXPECT_EQ(rig.totalAt(cp.elapsed), cur(cp.total)) << c.name << " at " << cp.elapsed << " s";
    EXPECT_EQ(rig.state.tariff.billingStep, 60.0f);
    EXPECT_FALSE(rig.state.tariff.rateMissing);
    EXPECT_NE(rig.state.labels.lblGesamtgebuehren, QStringLiteral("???"));
    EXPECT_EQ(rig.notices.hints.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Mend, NoRateAtTheStart, ::testing::Values(
    // Nothing until 14:00:00; then a step of 0.99 at 1800, 1860 and 1920 s.
    MissingRateCase{"germany", 0, "0", {{0, "0"}, {1799, "0"}, {1800, "0.99"}, {1859, "0.99"}, {1860, "1.98"},
                                         {1920, "2.97"}}},
    MissingRateCase{"austria", 1, "0", {{1799, "0"}, {1800, "0.99"}, {1920, "2.97"}}},
    // The connection fee is charged throughout and not carried twice.
    MissingRateCase{"connection_fee", 0, "0.10", {{0, "0.10"}, {1799, "0.10"}, {1800, "1.09"}, {1860, "2.08"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A rate row missing from some hour on, checked tick by tick against a model of
// its own: steps of `step` seconds begin at `pricedFrom` and each costs `price`
// at its start. A rate that went missing mid-connection keeps the running step and
// price (no extra step at the hour); a connection without any rate yet is priced
// from the hour its rate begins.
struct RowMissingCase {
    const char* name;
    QTime start;                 // on Tuesday 3 February 2004
    std::vector<RateRow> rates;
    qint32 step;
    double price;                // per step
    qint32 pricedFrom;
    qint32 until;
};

void PrintTo(const RowMissingCase& c, std::ostream* os) { *os << c.name; }

class RateRowMissing : public ::testing::TestWithParam<RowMissingCase> {};

TEST_P(RateRowMissing, ChargesUnitsAndRestAgreeAtEveryTick)
{
    const RowMissingCase& c = GetParam();
    MeterRig rig(QDateTime(QDate(2004, 2, 3), c.start));
    TariffDef t;
    t.rates = c.rates;
    rig.addTariff(t);
    rig.startConnection(t.name);
    const double p = double(float(c.price));
    qint32 lastChecked = -1;
    while (rig.state.elapsed < c.until && !rig.state.endRequested) {
        rig.tickAfter(700);
        const qint32 e = rig.state.elapsed;
        if (e == lastChecked)
            continue;
        lastChecked = e;
        const qint64 charged = e < c.pricedFrom ? 0 : (e - c.pricedFrom) / c.step + 1;
        ASSERT_EQ(rig.state.total, Currency::fromDouble(double(charged) * p))
            << c.name << " at " << e << " s (" << rig.clock.now().toString().toStdString() << ")";
        if (e >= c.pricedFrom) {
            ASSERT_EQ(qint64(std::floor(rig.state.units)), e / c.step) << c.name << " units at " << e << " s";
            ASSERT_EQ(rig.state.leftInStep, c.step - e % c.step) << c.name << " rest at " << e << " s";
        }
    }
    EXPECT_EQ(rig.state.elapsed, c.until);
}

INSTANTIATE_TEST_SUITE_P(Hour, RateRowMissing, ::testing::Values(
    // No rate between 13 and 14: nothing until 14:00:00, then 0.99 a minute.
    RowMissingCase{"from_the_start", QTime(13, 30), {{14, 24, "0.99", 1, 60}}, 60, 0.99, 1800, 1921},
    // 0.019 a minute until 15:00; no row after. The step begun at 14:59:30 runs to
    // 15:00:30, where the look-up finds no row and the old price stays; at 16:00 the
    // step begun at 15:59:30 again runs to its end (16:00:30, 3720 s in).
    RowMissingCase{"minute_steps_from_the_next_hour", QTime(14, 58, 30), {{0, 15, "0.019", 1, 60}}, 60, 0.019, 0,
                   3800},
    RowMissingCase{"second_steps_across_the_hour", QTime(14, 59, 50), {{0, 15, "0.60", 1, 1}}, 1, 0.01, 0, 40},
    // One-hour steps, nothing recorded: the first step is charged at once, the second
    // at 15:30:00 (not at 15:00:00), the third at 16:30:00 (not at 16:00:00).
    RowMissingCase{"hour_steps_across_the_hour", QTime(14, 30), {{0, 15, "1.20", 60, 3600}}, 3600, 1.20, 0, 7300}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vantrel::meter::test
