/*
 * Plays connections second by second and compares the complete log of warnings with an expected
 * list. Most of it is a table: each case names its settings, prepares the meter state, and
 * supplies a function that sets the figures for every tick. One parameterized test runs them all,
 * first with everything quiet, then with the case's own settings, then set-up and ticks. Separate
 * tests cover what a log alone does not show: the thresholds after a data jump, thresholds while
 * muted, and the unit-end icon.
 */
#include <gtest/gtest.h>

#include <functional>

#include "WarnRig.h"

using namespace vantrel;
using namespace vantrel::warnings;
using vantrel::warnings::test::WarnRig;

namespace {

// The prepare function may be null, but the step function is called without a check and must be
// set. The expected list holds the log of all ticks together.
struct SequenceCase {
    const char* name;
    std::vector<std::tuple<const char*, const char*, const char*>> settings;
    std::function<void(meter::MeterState&)> before;     // after the options, before set-up
    int ticks;
    std::function<void(meter::MeterState&, int)> step;  // figures of tick n (1-based)
    QStringList expected;
};

// Quiet defaults: every warning off unless the case switches it on.
void quiet(WarnRig& rig)
{
    // These values go in before the case's own, which then overwrite them. Budget alarms are not
    // switched here: they depend on the budget flags in the state, and the last option covers just
    // free time and free volume.
    rig.set("CurrentSettings", "UnitWarning", "0");
    rig.set("CurrentSettings", "TimeWarning", "0");
    rig.set("CurrentSettings", "MoneyWarning", "0");
    rig.set("CurrentSettings", "DataWarning", "0");
    rig.set("CurrentSettings", "TimeBreak", "0");
    rig.set("CurrentSettings", "MoneyBreak", "0");
    rig.set("Options", "ShowConsumptionAlarm", "0");
}

// 100 raw units are 0.01, so multiplying by the tick number makes a charge that grows by one cent
// per second without rounding.
const Currency cent = Currency::fromRaw(100);

// Steps for money are given in quarters of the currency unit: "2" is 0.50, and "6" for the
// suggestion is 1.50. An unreadable charge step falls back to 0.50. A step of zero has to switch
// the warning off, as its threshold would otherwise be met on every tick. Every suggestion is
// preceded by "close", because open pop-ups are removed first. Its figure is appended as it comes,
// so durations bring their own space and charges do not, as in "suggest1,50 €".
std::vector<SequenceCase> cases()
{
    // A charge jump to 1.30 warns for 0.50 on the first tick and 1.00 on the second, then stops
    // below 1.50. A data jump to 47 MB gives one window but two sounds without a window: there the
    // threshold first stands at 47, is met again on the next tick, and only then moves to 67. For
    // the day's duration, 50 minutes from earlier plus 600 s make 60 minutes at tick 600, so 599
    // ticks stay silent, and tick 4200 reaches 120.
    return {
        {"ChargeEveryHalfEuro",
         {{"CurrentSettings", "MoneyWarning", "1"}, {"CurrentSettings", "MoneyWarningDM", "2"},
          {"Options", "MoneyWarnWindow", "1"}, {"Options", "MoneyWarnSound", "1"},
          {"Options", "MoneyWarnAudio", "geld.wav"}},
         nullptr, 160, [](meter::MeterState& s, int n) { s.total = cent.mulDiv(n, 1); },
         {"money 0.5", "sound geld.wav", "money 1", "sound geld.wav", "money 1.5", "sound geld.wav"}},
        {"ChargeUnreadableStepIsHalfEuro",
         {{"CurrentSettings", "MoneyWarning", "1"}, {"CurrentSettings", "MoneyWarningDM", "zwei"},
          {"Options", "MoneyWarnWindow", "1"}},
         nullptr, 110, [](meter::MeterState& s, int n) { s.total = cent.mulDiv(n, 1); },
         {"money 0.5", "money 1"}},
        {"ChargeJumpWarnsOneStepPerTick",
         {{"CurrentSettings", "MoneyWarning", "1"}, {"Options", "MoneyWarnWindow", "1"}},
         nullptr, 4, [](meter::MeterState& s, int) { s.total = Currency::fromRaw(13000); },
         {"money 0.5", "money 1"}},
        {"ChargeStepZeroStaysOff",
         {{"CurrentSettings", "MoneyWarning", "1"}, {"CurrentSettings", "MoneyWarningDM", "0"},
          {"Options", "MoneyWarnWindow", "1"}},
         nullptr, 5, [](meter::MeterState& s, int n) { s.total = cent.mulDiv(n, 1); }, {}},
        {"TimeStepZeroStaysOff",
         {{"CurrentSettings", "TimeWarning", "1"}, {"CurrentSettings", "TimeWarningMin", "0"},
          {"Options", "TimeWarnWindow", "1"}},
         nullptr, 5, [](meter::MeterState& s, int n) { s.elapsed = n; }, {}},
        {"DataStepZeroStaysOff",
         {{"CurrentSettings", "DataWarning", "1"}, {"CurrentSettings", "DataWarningMB", "0"}},
         nullptr, 5, [](meter::MeterState& s, int n) { s.traffic.totalMB = Currency::fromUnits(n); }, {}},
        {"DurationSuggestionStepZeroStaysOff",
         {{"CurrentSettings", "TimeBreak", "1"}, {"CurrentSettings", "TimeBreakMin", "0"}},
         nullptr, 5, [](meter::MeterState& s, int n) { s.elapsed = n; }, {}},
        {"TimeEveryThirtyMinutes",
         {{"CurrentSettings", "TimeWarning", "1"}, {"CurrentSettings", "TimeWarningMin", "30"},
          {"Options", "TimeWarnWindow", "1"}, {"Options", "TimeWarnSound", "1"}, {"Options", "TimeWarnAudio", "gong.wav"}},
         nullptr, 5500, [](meter::MeterState& s, int n) { s.elapsed = n; },
         {"time 1800", "sound gong.wav", "time 3600", "sound gong.wav", "time 5400", "sound gong.wav"}},
        {"DataJumpWithWindow",
         {{"CurrentSettings", "DataWarningMB", "20"}, {"CurrentSettings", "DataWarning", "-1"},
          {"Options", "DataWarnSound", "0"}},
         nullptr, 4, [](meter::MeterState& s, int n) { s.traffic.totalMB = Currency::fromUnits(n == 1 ? 15 : 47); },
         {"data 47"}},
        {"DataJumpSoundOnly",
         {{"CurrentSettings", "DataWarningMB", "20"}, {"CurrentSettings", "DataWarning", "-1"},
          {"Options", "DataWarnWindow", "0"}, {"Options", "DataWarnAudio", "daten.wav"}},
         nullptr, 4, [](meter::MeterState& s, int n) { s.traffic.totalMB = Currency::fromUnits(n == 1 ? 15 : 47); },
         {"sound daten.wav", "sound daten.wav"}},
        {"DataNotOnIsdn",
         {{"CurrentSettings", "DataWarning", "-1"}},
         [](meter::MeterState& s) { s.kind = meter::ConnectionKind::Isdn; }, 3,
         [](meter::MeterState& s, int) { s.traffic.totalMB = Currency::fromUnits(50); }, {}},
        {"MonthBudgetQuarters",
         {{"Options", "ShowBudgetSuccessRange", "1"}},
         [](meter::MeterState& s) {
             // A quarter of 20 is 5. Starting at 9, the first threshold is the next multiple, 10,
             // and not 5, which is already passed. 1700 ticks raise the amount to 26, beyond 25
             // but short of 30, so the alarms go on after the budget is used up.
             s.budgets.fMBudget = true;
             s.budgets.sngMBudgetDM = Currency::fromUnits(20);
             s.budgets.sngMBudgetCurrent = Currency::fromUnits(9);
         },
         1700, [](meter::MeterState& s, int n) { s.budgets.sngMBudgetCurrent = Currency::fromUnits(9) + cent.mulDiv(n, 1); },
         {"month 10", "month 15", "month 20", "month 25"}},
        {"MonthBudgetTenths",
         {{"Options", "ShowBudgetSuccessRange", "0"}},
         [](meter::MeterState& s) {
             // The same start with tenths gives steps of 2: from 9 to 14 the thresholds 10, 12 and
             // 14 are met, the last one exactly on the final tick.
             s.budgets.fMBudget = true;
             s.budgets.sngMBudgetDM = Currency::fromUnits(20);
             s.budgets.sngMBudgetCurrent = Currency::fromUnits(9);
         },
         500, [](meter::MeterState& s, int n) { s.budgets.sngMBudgetCurrent = Currency::fromUnits(9) + cent.mulDiv(n, 1); },
         {"month 10", "month 12", "month 14"}},
        {"WeekBudgetQuarters",
         {{"Options", "ShowBudgetSuccessRange", "1"}},
         [](meter::MeterState& s) {
             // The week starts at zero, and a quarter of 4 is 1. The 300 ticks end at exactly
             // 3.00, so the third alarm shows that reaching a threshold is enough.
             s.budgets.fWBudget = true;
             s.budgets.sngWBudgetDM = Currency::fromUnits(4);
         },
         300, [](meter::MeterState& s, int n) { s.budgets.sngWBudgetCurrent = cent.mulDiv(n, 1); },
         {"week 1", "week 2", "week 3"}},
        {"TinyBudgetStepZeroStaysOff",
         {{"Options", "ShowBudgetSuccessRange", "0"}},
         [](meter::MeterState& s) {
             // With a step of zero the next threshold would never move past the amount used, so
             // the alarm has to stay off altogether.
             s.budgets.fMBudget = true;
             s.budgets.sngMBudgetDM = Currency::fromRaw(4);   // 0.0004: a tenth rounds to 0
         },
         5, [](meter::MeterState& s, int n) { s.budgets.sngMBudgetCurrent = Currency::fromRaw(n); }, {}},
        {"FreeTimeQuarters",
         {{"Options", "ShowConsumptionAlarm", "1"}, {"Options", "ShowBudgetSuccessRange", "1"}},
         [](meter::MeterState& s) {
             // 600 s are already used and a quarter is 900 s. The alarms come at ticks 300, 1200
             // and 2100, and the run ends at 3400 s, before the whole hour is used.
             s.ProvFreiminutenGesamt = 3600;
             s.ProvFreiminutenRest = 3000;
         },
         2800, [](meter::MeterState& s, int n) { s.ProvFreiminutenRest = 3000 - n; },
         {"freetime 900", "freetime 1800", "freetime 2700"}},
        {"FreeTimeUnderTenSecondsStaysOff",
         {{"Options", "ShowConsumptionAlarm", "1"}},
         [](meter::MeterState& s) {
             // A tenth of 8 s is less than one whole second, so the step becomes zero and no alarm
             // may come, even when nearly all the time is used.
             s.ProvFreiminutenGesamt = 8;
             s.ProvFreiminutenRest = 8;
         },
         7, [](meter::MeterState& s, int n) { s.ProvFreiminutenRest = 8 - n; }, {}},
        {"FreeVolumeTenths",
         {{"Options", "ShowConsumptionAlarm", "1"}},
         [](meter::MeterState& s) {
             // Tenths apply without the range option being set. From 150000 bytes in steps of
             // 5000, 200000 is reached at tick 10 and 300000 at tick 30; tick 40 ends at 350000.
             s.cProvTrafficKontingent = 1000000;
             s.cGesamtTrafficAbrechnungszeitraumBytes = 150000;
         },
         40, [](meter::MeterState& s, int n) { s.cGesamtTrafficAbrechnungszeitraumBytes = 150000 + qint64(n) * 5000; },
         {"freevolume 200000", "freevolume 300000"}},
        {"DayDurationSuggestion",
         {{"CurrentSettings", "TimeBreak", "1"}, {"CurrentSettings", "BreakDayAll", "1"},
          {"CurrentSettings", "TimeBreakMin", "60"}},
         [](meter::MeterState& s) { s.todayDuration = 50 * 60; }, 4200,
         [](meter::MeterState& s, int n) { s.elapsed = n; },
         {"close", "suggest 60 min", "close", "suggest 120 min"}},
        {"DayDurationSuggestionNotBeforeTenMinutes",
         {{"CurrentSettings", "TimeBreak", "1"}, {"CurrentSettings", "BreakDayAll", "1"},
          {"CurrentSettings", "TimeBreakMin", "60"}},
         [](meter::MeterState& s) { s.todayDuration = 50 * 60; }, 599,
         [](meter::MeterState& s, int n) { s.elapsed = n; }, {}},
        {"VolumeTariffNoDurationSuggestion",
         {{"CurrentSettings", "TimeBreak", "1"}, {"CurrentSettings", "TimeBreakMin", "1"}},
         [](meter::MeterState& s) { s.tariff.tariffPrice = 0.0f; }, 130,
         [](meter::MeterState& s, int n) { s.elapsed = n; }, {}},
        {"VolumeTariffSuggestionWhenAsked",
         {{"CurrentSettings", "TimeBreak", "1"}, {"CurrentSettings", "TimeBreakMin", "1"},
          {"CurrentSettings", "DisconnectSuggestionAlsoForNonTimeBasedRates", "1"}},
         [](meter::MeterState& s) { s.tariff.tariffPrice = 0.0f; }, 130,
         [](meter::MeterState& s, int n) { s.elapsed = n; },
         {"close", "suggest 1 min", "close", "suggest 2 min"}},
        {"ChargeSuggestion",
         {{"CurrentSettings", "MoneyBreak", "1"}, {"CurrentSettings", "MoneyBreakDM", "6"}},
         nullptr, 310, [](meter::MeterState& s, int n) { s.total = cent.mulDiv(n, 1); },
         {"close", "suggest1,50 €", "close", "suggest3 €"}},
    };
}

// GoogleTest finds this overload because it stands in the same namespace as the type. Without it,
// a failing case would be printed as raw bytes.
void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

} // namespace

class WarnSequence : public ::testing::TestWithParam<SequenceCase> {};

// The log is compared as a whole, so a missing, additional or misplaced event fails the case just
// like a wrong figure.
TEST_P(WarnSequence, FiresOncePerStep)
{
    const SequenceCase& c = GetParam();
    WarnRig rig;
    quiet(rig);
    for (const auto& [section, key, value] : c.settings)
        rig.set(section, key, value);
    // Runs ahead of set-up because the first thresholds depend on the state: a budget already at 9
    // must start with 10. The check is needed since calling an empty std::function throws.
    if (c.before)
        c.before(rig.s);
    rig.setUp();
    for (int n = 1; n <= c.ticks; ++n) {
        c.step(rig.s, n);
        rig.tick();
    }
    EXPECT_EQ(rig.log, c.expected);
}

// The case name becomes part of the test name, so it has to be unique and may contain only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Warn, WarnSequence, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WarnThresholds, DataJumpLeavesTheNextThresholdAt67)
{
    // Runs once with the window and once without. The step is not set here, and the expected 67 is
    // 47 + 20.
    for (const char* window : {"1", "0"}) {
        WarnRig rig;
        quiet(rig);
        rig.set("CurrentSettings", "DataWarning", "1");
        rig.set("Options", "DataWarnWindow", window);
        rig.setUp();
        rig.s.traffic.totalMB = Currency::fromUnits(15);
        rig.tick();
        rig.s.traffic.totalMB = Currency::fromUnits(47);
        rig.tick();
        // With the window, one tick takes the threshold straight to 67. Without it, the threshold
        // stops at 47 first, and the unchanged total lifts it to 67 on the following tick.
        EXPECT_EQ(rig.warnings->state().lDatenwarnungMBSumme, window[0] == '1' ? 67 : 47) << window;
        rig.tick();
        EXPECT_EQ(rig.warnings->state().lDatenwarnungMBSumme, 67) << window;
    }
}

TEST(WarnMuting, MutedAlarmsFreezeTheirThresholdsAndFireAfterwards)
{
    WarnRig rig;
    quiet(rig);
    rig.set("CurrentSettings", "MoneyWarning", "1");
    rig.set("Options", "MoneyWarnWindow", "1");
    rig.set("CurrentSettings", "TimeWarning", "1");
    rig.set("CurrentSettings", "TimeWarningMin", "1");
    rig.set("Options", "TimeWarnWindow", "1");
    rig.s.budgets.fMBudget = true;
    rig.s.budgets.sngMBudgetDM = Currency::fromUnits(10);
    rig.setUp();
    // 0.60 passes the first charge threshold and moves it to 1.00, giving the muted phase a known
    // starting point.
    rig.s.total = Currency::fromRaw(6000);
    rig.tick();
    ASSERT_EQ(rig.log, QStringList{QStringLiteral("money 0.5")});
    rig.s.Stummschaltung = true;
    // While muted, all three figures pass their next thresholds: 1.05 against 1.00, 130 s against
    // 60, and 3 against 1, a tenth of the budget of 10.
    rig.s.total = Currency::fromRaw(10500);
    rig.s.elapsed = 130;
    rig.s.budgets.sngMBudgetCurrent = Currency::fromUnits(3);
    for (int i = 0; i < 20; ++i)
        rig.tick();
    EXPECT_EQ(rig.log.size(), 1);
    // The thresholds stay where they were when muting began, so the missed warnings are still due
    // afterwards and not lost.
    EXPECT_EQ(rig.s.warngeldbetrag, Currency::fromUnits(1));
    EXPECT_EQ(rig.warnings->state().Viertelstundensek, 60);
    EXPECT_EQ(rig.s.MBudgetWarnNext, Currency::fromUnits(1));
    rig.s.Stummschaltung = false;
    rig.s.total = Currency::fromRaw(11000);
    // The first tick reports charge, time and budget. Each threshold moves one step per tick, so
    // the second finds 130 s beyond 120 and the budget of 3 beyond 2 and reports those again,
    // while 1.10 is still below 1.50.
    rig.tick();
    rig.tick();
    EXPECT_EQ(rig.log, (QStringList{QStringLiteral("money 0.5"), QStringLiteral("money 1"), QStringLiteral("time 60"),
                                    QStringLiteral("month 3"), QStringLiteral("time 120"), QStringLiteral("month 3")}));
}

TEST(WarnUnitEnd, SoundOncePerStepAndTheRedIconUntilTheStepEnds)
{
    WarnRig rig;
    quiet(rig);
    rig.set("CurrentSettings", "UnitWarning", "1");
    rig.set("CurrentSettings", "UnitWarningSek", "15");
    rig.set("Options", "UnitWarnSound", "1");
    rig.set("Options", "UnitWarnSymbol", "1");
    rig.set("Options", "UnitWarnAudio", "einheit.wav");
    rig.setUp();
    for (int n = 1; n <= 120; ++n) {
        rig.s.elapsed = n;
        // Counts down within steps of 60 s: second 45 leaves 15 and triggers the warning, while
        // second 60 starts a new step with 60 left and turns the icon back to normal. The same
        // happens at 105 and 120.
        rig.s.leftInStep = 60 - n % 60;
        rig.tick();
        if (n == 45)
            rig.tick();   // a second tick in the same second warns no more
    }
    // Two steps give two identical groups. The repeated tick at second 45 must add neither an icon
    // nor a sound.
    EXPECT_EQ(rig.log, (QStringList{QStringLiteral("icon red"), QStringLiteral("sound einheit.wav"),
                                    QStringLiteral("icon normal"), QStringLiteral("icon red"),
                                    QStringLiteral("sound einheit.wav"), QStringLiteral("icon normal")}));

    WarnRig free;   // volume-only tariff without free time: no unit-end warning
    quiet(free);
    free.set("CurrentSettings", "UnitWarning", "1");
    free.set("Options", "UnitWarnSound", "1");
    free.s.tariff.tariffPrice = 0.0f;
    free.setUp();
    // 15 seconds left is the value that set off the warning above; with a time price of zero it
    // must not.
    free.s.leftInStep = 15;
    free.tick();
    EXPECT_TRUE(free.log.isEmpty());
}
