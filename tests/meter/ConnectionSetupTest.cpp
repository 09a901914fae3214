// EinstellungenTreffen: tariff choice, billing date, sums, lead time, tick rate.
#include <gtest/gtest.h>

#include "MeterRig.h"
#include "db/Recordset.h"
#include "meter/ConnectionSetup.h"
#include "meter/MeterTimers.h"

namespace vantrel::meter::test {
namespace {

// Runs the set-up of a connection on a clock standing at noon on Tuesday, 3 February 2004, and
// checks what it leaves in the state, the labels, the provider table and the recording fakes. A
// test first stores a tariff, settings or budgets, then calls run(), which includes the first
// tick; expected totals and free time therefore already contain one billing step. The tariff comes
// either from a provider name set for one use or from a Phonebook setting whose key ends in the
// connection's name. The timer test goes on from there by advancing the clock.
const QDateTime kNoon(QDate(2004, 2, 3), QTime(12, 0));

// Counts the calls to the billing-date routine and can play its effect: closePeriod, if set,
// changes the provider table at the very moment the set-up asks for it. Left empty, the routine
// returns with the date unmoved.
class CountingStart : public StartWindowServices {
public:
    void providerlisteAktualisieren(bool recording) override
    {
        ++calls;
        EXPECT_TRUE(recording);
        if (closePeriod)
            closePeriod();
    }
    void sendVNMessageApp(const QString& command, const QString& parameter) override
    {
        // Command and parameter are joined into one string, so a single comparison covers both and
        // their order.
        sent << command + QStringLiteral("|+|") + parameter;
    }
    bool dbNeuAngelegt() override { return false; }
    void rebuildCategoryTables() override { ++rebuilds; }
    int rebuilds = 0;
    int calls = 0;
    std::function<void()> closePeriod;
    QStringList sent;
};

struct SetupRig : MeterRig {
    explicit SetupRig(ConnectionKind kind, const QString& target = QStringLiteral("Testnet DSL")) : MeterRig(kNoon)
    {
        // The pointer goes to a member of this rig, already constructed when the body runs and
        // alive as long as the context.
        ctx.startServices = &startServices;
        state.kind = kind;
        state.sVerbindungsziel = target;
        state.dVerbindungsbeginn = kNoon;
        // Only a dial-up connection gets a RAS handle; it is registered under the target name that
        // the Phonebook keys use.
        if (kind == ConnectionKind::DialUp)
            state.hRasConn = ras.addConnection(target);
        engine = std::make_unique<MeterEngine>(ctx, state);
    }
    // The set-up object is temporary, but the engine belongs to the rig, so later ticks continue
    // with the state prepared here.
    bool run() { return ConnectionSetup(ctx, *engine).EinstellungenTreffen(state); }
    CountingStart startServices;
};

TEST(Setup, NullBillingDateGetsTheFirstOfNextMonth)
{
    SetupRig rig(ConnectionKind::DialUp);
    TariffDef t;
    t.rates = {{0, 24, "0.0150", 1, 60}};
    t.freisekunden = 3600;
    t.uebrig = 1800;
    rig.addTariff(t);
    // For dial-up the tariff is looked up under RASProvider_ plus the target; manual connections
    // use ManualProvider_ instead.
    rig.settings->save(QStringLiteral("Phonebook"), QStringLiteral("RASProvider_Testnet DSL"), t.name);
    EXPECT_TRUE(rig.run());
    EXPECT_EQ(rig.state.provName, t.name);
    EXPECT_EQ(rig.state.provNaechsterAbrechnungstermin, QDate(2004, 3, 1));
    // Opened afresh to show that the new date and closing day were written to the file, not just
    // kept in the state.
    db::Database p = db::Database::open(rig.providerPath);
    EXPECT_EQ(p.scalar(QStringLiteral("SELECT NächsterAbschlusstermin FROM Provider")).toDate().date(), QDate(2004, 3, 1));
    EXPECT_EQ(p.scalar(QStringLiteral("SELECT Abschlusstag FROM Provider")).toLong(), 1);
    // A missing date is not a passed one: it is filled in without closing a period.
    EXPECT_EQ(rig.startServices.calls, 0);
    EXPECT_EQ(rig.state.ProvFreiminutenRest, 1800 - 60);   // the first tick used the first minute
    // The label shows the whole allowance, 3600 s, and not the 1800 s that were left.
    EXPECT_EQ(rig.state.labels.lblFreistunden, QStringLiteral("1 h"));
    EXPECT_EQ(rig.state.bTarifStunde, 12);
}

// Mended: the billing-date routine is called once; a routine that leaves the date
// where it was must not make the set-up loop.
TEST(Setup, PassedBillingDateIsClosedOnce)
{
    SetupRig rig(ConnectionKind::Manual);
    TariffDef t;
    t.rates = {{0, 24, "0.0150", 1, 60}};
    // Two days before the rig's clock, and still there after the call because closePeriod is
    // empty.
    t.naechsterAbschluss = QDate(2004, 2, 1);
    rig.addTariff(t);
    rig.start.sManuellerProvider = t.name;
    EXPECT_TRUE(rig.run());
    EXPECT_EQ(rig.startServices.calls, 1);
    EXPECT_EQ(rig.state.provName, t.name);
    EXPECT_TRUE(rig.start.sManuellerProvider.isEmpty());   // used once
}

TEST(Setup, ClosedPeriodIsReadAgain)
{
    SetupRig rig(ConnectionKind::Manual);
    TariffDef t;
    t.rates = {{0, 24, "0.0150", 1, 60}};
    // A closing date equal to today already counts as reached.
    t.naechsterAbschluss = QDate(2004, 2, 3);   // today
    t.freisekunden = 600;
    t.uebrig = 0;
    rig.addTariff(t);
    rig.start.sManuellerProvider = t.name;
    const QString path = rig.providerPath;
    // Stands in for the closing of the period: it refills the free time from 0 to 600 s and moves
    // the date on a month. These values can reach the state only if the set-up reads the row again
    // after the call.
    rig.startServices.closePeriod = [path] {
        db::Database p = db::Database::open(path);
        p.execute(QStringLiteral("UPDATE Provider SET Übrig = 600, NächsterAbschlusstermin = ?"),
                  {db::Value(OleDate::fromDate(QDate(2004, 3, 3)))});
    };
    EXPECT_TRUE(rig.run());
    EXPECT_EQ(rig.startServices.calls, 1);
    EXPECT_EQ(rig.state.provNaechsterAbrechnungstermin, QDate(2004, 3, 3));
    EXPECT_EQ(rig.state.provFreiminutenRestBeginn, 600);
    EXPECT_EQ(rig.state.total, Currency());   // free time again
}

TEST(Setup, MinimisedWindowTicksBeforeTellingTheManagementProgram)
{
    SetupRig rig(ConnectionKind::Manual, QStringLiteral("Handbetrieb"));
    rig.settings->save(QStringLiteral("Options"), QStringLiteral("MinimizeOnStart"), QStringLiteral("1"));
    rig.state.budgets.fMBudget = true;
    rig.state.budgets.sngMBudgetDM = cur("20");
    rig.state.budgets.sngMBudgetCurrent = cur("4.50");
    rig.state.budgets.dMBudgetEnd = QDate(2004, 2, 29);
    EXPECT_TRUE(rig.run());
    EXPECT_TRUE(rig.state.windowHidden);
    // No tariff is stored here, yet a valid LastTime shows that the first tick took place.
    EXPECT_TRUE(rig.state.LastTime.isValid());
    EXPECT_EQ(rig.startServices.sent, QStringList{QStringLiteral("VERBINDUNG_HERGESTELLT|+|Handbetrieb")});
    EXPECT_EQ(rig.state.labels.lblMonatsbudgetDesc, QStringLiteral("Monatsbudget (bis 29. Februar)"));
    // Only the monthly budget is switched on, so the weekly label says that there is none.
    EXPECT_EQ(rig.state.labels.Label12, QStringLiteral("Für diese Woche wurde kein Budget festgelegt."));
    EXPECT_EQ(rig.state.labels.SchliessenCaption, QStringLiteral("Aufzeichn. beenden"));
}

TEST(Setup, BudgetUsageFollowsTheConnection)
{
    SetupRig rig(ConnectionKind::Manual, QStringLiteral("Handbetrieb"));
    TariffDef t;
    t.rates = {{0, 24, "0.50", 1, 60}};
    t.naechsterAbschluss = QDate(2004, 3, 1);
    rig.addTariff(t);
    rig.start.sManuellerProvider = t.name;
    rig.state.budgets.fMBudget = true;
    rig.state.budgets.sngMBudgetDM = cur("20");
    rig.state.budgets.sngMBudgetCurrent = cur("19.80");
    EXPECT_TRUE(rig.run());
    // 19.80 used before plus the first step of 0.50 gives 20.30.
    EXPECT_EQ(rig.state.budgets.sngMBudgetCurrent, cur("20.30"));
    EXPECT_TRUE(rig.state.labels.lblMBudgetRestRed);
    // 20.30 of 20 is 101.5 %. The used share stops at 100 and the excess of 1.5 is cut to 1, not
    // rounded to 2.
    EXPECT_EQ(rig.state.labels.MBudgetProzent, QStringLiteral("100 %, 1 % überschritten"));
}

TEST(Setup, SumsConnectionFeeAndMaximumFee)
{
    SetupRig rig(ConnectionKind::Manual, QStringLiteral("Handbetrieb"));
    TariffDef t;
    t.rates = {{0, 24, "0.0150", 1, 60}};
    t.verbindungsentgelt = QStringLiteral("0.10");
    t.maximalgebuehr = QStringLiteral("5.00");
    t.naechsterAbschluss = QDate(2004, 3, 1);
    rig.addTariff(t);
    // One row for each limit: today's 1.25 counts in every sum; Monday's 0.50 counts for the week,
    // month and period but not the day; the 2.00 of 30 January lies before all of them. Hence 1.25
    // for the day and 1.75 for the others.
    rig.addRecorded(t.name, 600, QDateTime(QDate(2004, 2, 3), QTime(8, 0)), QStringLiteral("1.25"));
    rig.addRecorded(t.name, 300, QDateTime(QDate(2004, 2, 2), QTime(8, 0)), QStringLiteral("0.50"));
    rig.addRecorded(t.name, 300, QDateTime(QDate(2004, 1, 30), QTime(8, 0)), QStringLiteral("2.00"));
    rig.settings->save(QStringLiteral("Phonebook"), QStringLiteral("ManualProvider_Handbetrieb"), t.name);
    EXPECT_TRUE(rig.run());
    EXPECT_EQ(rig.state.daySum, cur("1.25"));
    EXPECT_EQ(rig.state.todayDuration, 600);
    EXPECT_EQ(rig.state.weekSum, cur("1.75"));
    EXPECT_EQ(rig.state.monthSum, cur("1.75"));
    EXPECT_EQ(rig.state.periodFeeSum, cur("1.75"));
    EXPECT_EQ(rig.state.maximumFee, cur("5.00"));
    // First tick: connection fee plus the first step.
    EXPECT_EQ(rig.state.total, cur("0.115"));
}

TEST(Setup, LeadTimeMovesTheStartEarlier)
{
    SetupRig rig(ConnectionKind::DialUp);
    rig.settings->save(QStringLiteral("Phonebook"), QStringLiteral("RASHandshakeTime_Testnet DSL"), QStringLiteral("20"));
    EXPECT_TRUE(rig.run());
    // The start moves back to 11:59:40, so the first tick already sees 20 s although the clock has
    // not advanced.
    EXPECT_EQ(rig.state.dVerbindungsbeginn, kNoon.addSecs(-20));
    EXPECT_EQ(rig.state.elapsed, 20);
    EXPECT_TRUE(rig.notices.hints.isEmpty());
}

TEST(Setup, MissingLeadTimeGivesTheTip)
{
    SetupRig rig(ConnectionKind::DialUp);
    EXPECT_TRUE(rig.run());
    // Neither the connection's own lead time nor a general one is stored. ASSERT guards the access
    // to the first hint below.
    ASSERT_EQ(rig.notices.hints.size(), 1);
    EXPECT_TRUE(rig.notices.hints[0].startsWith(
        QStringLiteral("RASVorlaufzeit: Sie haben noch keine DFÜ-Verbindungs-Vorlaufzeit angegeben!")));
}

TEST(Setup, ShortStepsTickEvery100ms)
{
    SetupRig rig(ConnectionKind::Manual, QStringLiteral("Handbetrieb"));
    TariffDef t;
    // Steps of 3 s are short against the usual 700 ms tick, so the set-up chooses a finer
    // interval.
    t.rates = {{0, 24, "0.06", 1, 3}};
    t.naechsterAbschluss = QDate(2004, 3, 1);
    rig.addTariff(t);
    rig.settings->save(QStringLiteral("Phonebook"), QStringLiteral("ManualProvider_Handbetrieb"), t.name);
    EXPECT_TRUE(rig.run());
    EXPECT_EQ(rig.state.tickIntervalMs, 100);
    EXPECT_EQ(rig.state.labels.Einheitsanz, QStringLiteral("Einheiten à 3 sek:"));
}

TEST(Setup, ConnectionGoneAtTheFirstTick)
{
    SetupRig rig(ConnectionKind::DialUp);
    // Removed after the rig stored the handle but before the set-up runs, so the first tick finds
    // the connection gone, ends the recording once and makes run() return false.
    rig.ras.removeConnection(rig.state.hRasConn);
    EXPECT_FALSE(rig.run());
    EXPECT_EQ(rig.control.ends, 1);
}

TEST(Timers, TickEvery700msAndPollTheAddressUntilKnown)
{
    SetupRig rig(ConnectionKind::DialUp);
    // The general lead time, used when the connection has none of its own; elapsed therefore
    // starts at 1.
    rig.settings->save(QStringLiteral("Options"), QStringLiteral("RASHandshakeTime"), QStringLiteral("1"));
    ASSERT_TRUE(rig.run());
    MeterTimers timers(rig.clock, *rig.engine);
    timers.start();
    EXPECT_TRUE(rig.state.traffic.ipPolling);
    rig.clock.advance(1000);
    EXPECT_TRUE(timers.pollingIp());
    rig.ras.connection(rig.state.hRasConn)->ip = QStringLiteral("192.0.2.7");
    // The address appears only after the first second, so polling must still be active at 1.0 s
    // and must have found it by 1.4 s.
    rig.clock.advance(400);
    EXPECT_FALSE(timers.pollingIp());
    EXPECT_EQ(rig.state.labels.txtIPAdresse, QStringLiteral("192.0.2.7"));
    rig.clock.advance(8600);   // 10 s after the start: ticks at 0.7 .. 9.8 s
    // The last tick, at 9.8 s, sees 9 whole seconds, plus the 1 s of lead time.
    EXPECT_EQ(rig.state.elapsed, 1 + 9);
    rig.ras.removeConnection(rig.state.hRasConn);
    // The next tick falls at 10.5 s, inside this advance to 10.7 s. It finds the connection gone,
    // and no timer may be left running.
    rig.clock.advance(700);
    EXPECT_FALSE(timers.ticking());
    EXPECT_EQ(rig.control.ends, 1);
    EXPECT_EQ(rig.clock.activeTimerCount(), 0);
}

TEST(Setup, AlarmStepsOfZeroStayOff)
{
    // The result lies strictly above the value: 25 goes to 30, but 30 goes on to 40. A step of 0
    // gives 0 instead of a division by zero.
    EXPECT_EQ(nextMultipleAbove(25, 10), 30);
    EXPECT_EQ(nextMultipleAbove(30, 10), 40);
    EXPECT_EQ(nextMultipleAbove(30, 0), 0);
}

} // namespace
} // namespace vantrel::meter::test
