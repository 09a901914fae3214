// The budget rules: periods on a fixed today, the typed amount, the used sums,
// the keys and the order they are written in.
#include "budgets/BudgetDialogLogic.h"
#include "budgets/BudgetKeys.h"
#include "budgets/ClosedBudgets.h"

#include "budget/BillingCalendar.h"
#include "budget/BudgetPeriod.h"
#include "conndb/ConnectionDatabase.h"
#include "db/Database.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "TestEnv.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::app::budgets;
using billing::BudgetPeriod;
using billing::EndMonth;
using billing::PeriodFault;
using billing::StartMonth;

namespace {

// Section names carry a user prefix. The budget amounts, dates and sums live in the first; from
// the second these tests use just ShowConsumptionAlarm, which changes the wording of the result
// text.
const QString kSection = QStringLiteral("Anna_Budget");
const QString kOptions = QStringLiteral("Anna_Options");

TEST(BudgetPeriods, CalendarMonthFromTheRealCalendar)
{
    // The end date is what can go wrong here: February has 29 days in 2004 but 28 in 2003 and
    // 2100, and on 30 April the period ends today.
    const struct {
        QDate today, start, end;
    } cases[] = {
        {{2026, 3, 20}, {2026, 3, 1}, {2026, 3, 31}},
        {{2004, 2, 10}, {2004, 2, 1}, {2004, 2, 29}},
        {{2003, 2, 10}, {2003, 2, 1}, {2003, 2, 28}},
        {{2100, 2, 10}, {2100, 2, 1}, {2100, 2, 28}},   // divisible by 4, yet no leap year
        {{2026, 4, 30}, {2026, 4, 1}, {2026, 4, 30}},
    };
    for (const auto& c : cases) {
        const BudgetPeriod p = billing::calendarMonthOf(c.today);
        EXPECT_EQ(p.start, c.start) << c.today.toString().toStdString();
        EXPECT_EQ(p.end, c.end) << c.today.toString().toStdString();
    }
}

// Today is 20 March (2026, and the leap year 2024 for February's length).
TEST(BudgetPeriods, BillingPeriodsOnTwentiethOfMarch)
{
    // A length is the end date minus the start date, so 15 March to 14 April is 16 + 14 = 30 days.
    // The rows fix the limits: 15 to 45 days pass in Germany, 14 and 46 fail; Switzerland refuses
    // 46 too; Austria accepts 76 and refuses 77. The "end today" row is 47 days long and still
    // reports EndNotAfterToday, so the dates are judged before the length.
    const struct {
        const char* name;
        QDate today;
        int startDay;
        StartMonth sm;
        int endDay;
        EndMonth em;
        int bLand;
        PeriodFault fault;
        QDate start, end;
    } cases[] = {
        {"15 Mar - 14 Apr, 30 days", {2026, 3, 20}, 15, StartMonth::This, 14, EndMonth::Next, 0, PeriodFault::None, {2026, 3, 15}, {2026, 4, 14}},
        {"15 Feb - 14 Apr, 58 days", {2026, 3, 20}, 15, StartMonth::Previous, 14, EndMonth::Next, 0, PeriodFault::BadLength, {2026, 2, 15}, {2026, 4, 14}},
        {"the same in a leap year, 59 days", {2024, 3, 20}, 15, StartMonth::Previous, 14, EndMonth::Next, 0, PeriodFault::BadLength, {2024, 2, 15}, {2024, 4, 14}},
        {"the same in Austria", {2026, 3, 20}, 15, StartMonth::Previous, 14, EndMonth::Next, 1, PeriodFault::None, {2026, 2, 15}, {2026, 4, 14}},
        {"start today, 15 days", {2026, 3, 20}, 20, StartMonth::This, 4, EndMonth::Next, 0, PeriodFault::None, {2026, 3, 20}, {2026, 4, 4}},
        {"14 days", {2026, 3, 20}, 20, StartMonth::This, 3, EndMonth::Next, 0, PeriodFault::BadLength, {2026, 3, 20}, {2026, 4, 3}},
        {"45 days", {2026, 3, 20}, 20, StartMonth::This, 4, EndMonth::AfterNext, 0, PeriodFault::None, {2026, 3, 20}, {2026, 5, 4}},
        {"46 days", {2026, 3, 20}, 20, StartMonth::This, 5, EndMonth::AfterNext, 0, PeriodFault::BadLength, {2026, 3, 20}, {2026, 5, 5}},
        {"46 days in Switzerland", {2026, 3, 20}, 20, StartMonth::This, 5, EndMonth::AfterNext, 2, PeriodFault::BadLength, {2026, 3, 20}, {2026, 5, 5}},
        {"76 days in Austria", {2026, 3, 20}, 17, StartMonth::Previous, 4, EndMonth::AfterNext, 1, PeriodFault::None, {2026, 2, 17}, {2026, 5, 4}},
        {"77 days in Austria", {2026, 3, 20}, 17, StartMonth::Previous, 5, EndMonth::AfterNext, 1, PeriodFault::BadLength, {2026, 2, 17}, {2026, 5, 5}},
        {"end today", {2026, 3, 20}, 1, StartMonth::Previous, 20, EndMonth::This, 0, PeriodFault::EndNotAfterToday, {2026, 2, 1}, {2026, 3, 20}},
        {"start tomorrow", {2026, 3, 20}, 21, StartMonth::This, 20, EndMonth::Next, 0, PeriodFault::StartAfterToday, {2026, 3, 21}, {2026, 4, 20}},
        {"day 0 is the last of the month before", {2026, 3, 20}, 0, StartMonth::This, 31, EndMonth::This, 0, PeriodFault::None, {2026, 2, 28}, {2026, 3, 31}},
        {"December ends in February", {2026, 12, 20}, 10, StartMonth::This, 5, EndMonth::AfterNext, 0, PeriodFault::BadLength, {2026, 12, 10}, {2027, 2, 5}},
        {"January starts in December", {2027, 1, 5}, 20, StartMonth::Previous, 19, EndMonth::This, 0, PeriodFault::None, {2026, 12, 20}, {2027, 1, 19}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // billingPeriodOf applies no limits: it returns both dates even for a period that is
        // refused, and the country first matters in checkBillingPeriod. That is why the bad rows
        // list a start and an end as well.
        const BudgetPeriod p = billing::billingPeriodOf(c.today, c.startDay, c.sm, c.endDay, c.em);
        EXPECT_EQ(p.start, c.start);
        EXPECT_EQ(p.end, c.end);
        EXPECT_EQ(billing::checkBillingPeriod(p, c.today, c.bLand), c.fault);
    }
    // Day 31 of April runs on to 1 May.
    EXPECT_EQ(billing::billingPeriodOf({2026, 5, 10}, 31, StartMonth::Previous, 9, EndMonth::Next).start, QDate(2026, 5, 1));
}

TEST(BudgetPeriods, WeekRunsMondayToSunday)
{
    // The last row crosses the year: 31 December 2026 is a Thursday, so its week runs from 28
    // December to 3 January 2027.
    const struct {
        QDate day, monday, sunday;
    } cases[] = {
        {{2026, 3, 16}, {2026, 3, 16}, {2026, 3, 22}},   // Monday
        {{2026, 3, 20}, {2026, 3, 16}, {2026, 3, 22}},   // Friday
        {{2026, 3, 22}, {2026, 3, 16}, {2026, 3, 22}},   // Sunday: ends that day
        {{2026, 12, 31}, {2026, 12, 28}, {2027, 1, 3}},
    };
    for (const auto& c : cases) {
        // Both functions include the day itself, so a Monday is its own Monday and a Sunday its
        // own coming Sunday. A version of comingSunday that looked strictly ahead would give 29
        // March for the 22nd.
        EXPECT_EQ(billing::mondayOf(c.day), c.monday);
        EXPECT_EQ(billing::comingSunday(c.day), c.sunday);
    }
}

TEST(BudgetKeys, ReadingAndShowingTheRunningBudgets)
{
    settings::SettingsStore s(test::homeDir() + QStringLiteral("/keys.ini"));
    // With or without the leading blank the amount is the same; "0" is no budget even with dates.
    s.save(kSection, "MBudgetDM", "20");
    s.save(kSection, "MBudgetCurrent", " 25.5");
    s.save(kSection, "MBudgetEnd", "31.03.2026");
    // The end date saved after this is a valid one, so the invalid WBudgetEnd read back below
    // comes from the amount of "0" and not from a missing key.
    s.save(kSection, "WBudgetDM", "0");
    s.save(kSection, "WBudgetEnd", "22.03.2026");
    const CurrentBudgets b = readCurrentBudgets(s, kSection);
    EXPECT_EQ(b.MBudgetDM, Currency::fromUnits(20));
    // Raw currency values count ten-thousandths: 25.5 is 255000.
    EXPECT_EQ(b.MBudgetCurrent, Currency::fromRaw(255000));
    EXPECT_EQ(b.MBudgetEnd, QDate(2026, 3, 31));
    EXPECT_EQ(b.WBudgetDM, Currency());
    EXPECT_FALSE(b.WBudgetEnd.isValid());   // read only for a budget that exists

    format::ProgramValues v;
    // The rest is the budget minus the used sum, 20 - 25.5 = -5.5, and a negative rest is what
    // overdrawn reports.
    const BudgetRowView month = budgetRowView(BudgetKind::Month, b.MBudgetDM, b.MBudgetCurrent, b.MBudgetEnd, v);
    EXPECT_TRUE(month.exists);
    EXPECT_EQ(month.title, QStringLiteral("Monatsbudget (bis 31. März)"));
    EXPECT_EQ(month.amount, QStringLiteral("20,00 €"));
    EXPECT_EQ(month.used, QStringLiteral("25,50 €"));
    EXPECT_EQ(month.rest, QStringLiteral("-5,50 €"));
    EXPECT_TRUE(month.overdrawn);
    // 25.5 of 20 would be 127.5 %. The figure is capped at 100, because it also feeds the tooltip
    // and the pie.
    EXPECT_EQ(month.percent, 100);
    EXPECT_EQ(month.pieToolTip, QStringLiteral("100% des Monatsbudgets sind verbraucht"));
    // With an amount of zero the row does not exist, whatever the other arguments are; here they
    // are simply left at their defaults.
    EXPECT_FALSE(budgetRowView(BudgetKind::Week, b.WBudgetDM, {}, {}, v).exists);

    // Halves go to the even neighbour: 12.5 % gives 12, 37.5 % gives 38.
    EXPECT_EQ(usedPercent(Currency::fromUnits(1), Currency::fromUnits(8)), 12);
    EXPECT_EQ(usedPercent(Currency::fromUnits(3), Currency::fromUnits(8)), 38);
    EXPECT_EQ(usedPercent(Currency(), Currency::fromUnits(8)), 0);

    // Deleting writes "0" into exactly the budget's own keys.
    deleteWeekBudget(s, kSection);
    EXPECT_EQ(s.get(kSection, "WBudgetEnd"), QStringLiteral("0"));
    // The month keeps the text exactly as saved, without a leading blank, so deleting the week did
    // not rewrite it.
    EXPECT_EQ(s.get(kSection, "MBudgetDM"), QStringLiteral("20"));
    deleteMonthBudget(s, kSection);
    // MBudgetStart and MBudgetTyp were not saved in this test, so the deletion has to create them.
    // Resetting all five keys together keeps a later budget from picking up the old start or
    // period type.
    for (const char* k : {"MBudgetDM", "MBudgetCurrent", "MBudgetEnd", "MBudgetStart", "MBudgetTyp"})
        EXPECT_EQ(s.get(kSection, k), QStringLiteral("0")) << k;
}

TEST(BudgetKeys, CityPlusRowFromItsBareSection)
{
    settings::SettingsStore s(test::homeDir() + QStringLiteral("/cityplus.ini"));
    EXPECT_FALSE(readCityPlus(s, 0).shown);   // nothing writes it: the row stays covered
    // The flag is read from text; "True" switches the row on.
    s.save("CityPlus", "CityPlus", "True");
    s.save("CityPlus", "CPAvailable", "200");
    s.save("CityPlus", "CPCurrent", "100");
    s.save("CityPlus", "CPEnd", "01.04.2026");
    s.save("CityPlus", "CPTotal", "200");
    CityPlusView v = readCityPlus(s, 0);
    EXPECT_TRUE(v.shown);
    // 200 available minus 100 used leaves 100 units. The comment turns them into 150 minutes, so a
    // unit counts 1.5 minutes for country 0, and 100 of 200 gives the 50 percent.
    EXPECT_EQ(v.rest, QStringLiteral("100 Einheiten"));
    EXPECT_EQ(v.comment, QStringLiteral("= 2 h, 30 min"));
    EXPECT_EQ(v.percent, 50);
    EXPECT_FALSE(v.usedUp);
    // Current now equals available, so nothing is left. The notice takes its date from CPEnd and
    // names 200 units again.
    s.save("CityPlus", "CPCurrent", "200");
    v = readCityPlus(s, 0);
    EXPECT_TRUE(v.usedUp);
    EXPECT_EQ(v.usedUpNotice,
              QStringLiteral("Ihr CityPlus-Budget ist für diesen Monat aufgebraucht. Sie erhalten am 1. April erneut 200 Tarifeinheiten."));
}

TEST(ClosedBudgets, CellsTotalsFilterAndOrder)
{
    // The default values stand for Germany with the euro, as the expected cells show. The Swiss
    // set changes both the country, which decides about the "+", and the currency text.
    format::ProgramValues de;
    format::ProgramValues ch;
    ch.bLand = 2;
    ch.sWaehrung = QStringLiteral("Fr.");
    // The three amounts are the budget, the used sum and the balance, in that order: 20 - 20 = 0
    // here and 5 - 8 = -3 in the next one.
    const ClosedBudget zero{"01.02.2026 - 28.02.2026", "Monatsbudget", Currency::fromUnits(20), Currency::fromUnits(20), Currency()};
    const ClosedBudget over{"09.03.2026 - 15.03.2026", "Wochenbudget", Currency::fromUnits(5), Currency::fromUnits(8),
                            Currency::fromUnits(-3)};
    ClosedRowView r = closedRowView(zero, de);
    EXPECT_TRUE(r.met);   // exactly used up counts as met, before and after sorting
    // The period cell gets a leading blank that the stored text does not have, so code comparing
    // cells with database values must allow for it.
    EXPECT_EQ(r.cells, QStringList({" 01.02.2026 - 28.02.2026", "Monatsbudget", "20,00 €", "20,00 €", "+0,00 €"}));
    EXPECT_FALSE(closedRowView(zero, ch).cells.at(4).startsWith(QLatin1Char('+')));   // no "+" in Switzerland
    r = closedRowView(over, de);
    EXPECT_FALSE(r.met);
    EXPECT_EQ(r.cells.at(4), QStringLiteral("-3,00 €"));

    // Each column is summed on its own: 20 + 5 = 25, 20 + 8 = 28 and 0 - 3 = -3. The sign is
    // returned beside the text, so a caller need not parse the formatted amount.
    ClosedTotals t = closedTotals({zero, over}, de);
    EXPECT_EQ(t.Summe, QStringLiteral("25,00 €"));
    EXPECT_EQ(t.Gesamtverbrauch, QStringLiteral("28,00 €"));
    EXPECT_EQ(t.Gesamtabschluss, QStringLiteral("-3,00 €"));
    EXPECT_EQ(t.sign, -1);
    // 0 + 4 = 4 gives a positive total. The period text "x" shows that the totals do not depend on
    // it.
    t = closedTotals({zero, ClosedBudget{"x", "Wochenbudget", Currency::fromUnits(5), Currency::fromUnits(1), Currency::fromUnits(4)}}, ch);
    EXPECT_EQ(t.Gesamtabschluss.at(0), QLatin1Char('+'));   // the total's "+" in every country
    EXPECT_EQ(t.sign, 1);

    // "(Alle)" yields an empty clause, which is still a value: show everything. An unknown entry
    // yields no value at all, so a caller can tell the two apart.
    EXPECT_EQ(filterClauseFor("(Alle)"), QString());
    // The entry in the list is plural while the type stored in the database is singular, so the
    // entry must not be put into the clause as it stands.
    EXPECT_EQ(filterClauseFor("Wochenbudgets"), QStringLiteral(" WHERE [Budgettyp]=\"Wochenbudget\" "));
    EXPECT_FALSE(filterClauseFor("Sonstige").has_value());

    // Load: newest first. "Zeitraum": oldest first, again: newest first; "Typ": ascending.
    ClosedBudgetOrder o;
    o.ensureDefault();
    EXPECT_EQ(o.clause(), QStringLiteral(" ORDER BY Budgetbeginn DESC"));
    // Columns count from 1 here. The default order is already by this column, descending, so the
    // first click turns it round instead of starting afresh.
    o.click(1);
    EXPECT_EQ(o.clause(), QStringLiteral(" ORDER BY Budgetbeginn"));
    o.click(1);
    EXPECT_EQ(o.clause(), QStringLiteral(" ORDER BY Budgetbeginn DESC"));
    // The order was descending before this click. A change of column starts ascending again and
    // does not inherit the direction.
    o.click(2);
    EXPECT_EQ(o.clause(), QStringLiteral(" ORDER BY Budgettyp"));
    EXPECT_FALSE(o.descending());
}

// The dialog's logic against a real connection database and settings file.
class BudgetDialog : public ::testing::Test {
protected:
    // Each test gets a new database in its own temporary folder. The settings file has a fixed
    // name outside that folder, so the eight budget keys are set to "0" here instead of relying on
    // what it holds. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.path() + "/Vantrel530.mdb";
        ASSERT_FALSE(conndb::ConnectionDatabase::BuildNewDB(path, key, 0, false).failed);
        for (const char* k : {"MBudgetDM", "MBudgetCurrent", "MBudgetStart", "MBudgetEnd", "MBudgetTyp", "WBudgetDM",
                              "WBudgetCurrent", "WBudgetEnd"})
            store.save(kSection, k, "0");
    }
    // Adds one connection of 600 seconds. With ended false the end stays NULL, which is how these
    // tests mark a base fee. Cents become raw currency by a factor of 100: 150 cents are 15000
    // raw, or 1.50.
    void connection(const QDateTime& begin, bool ended, int cents)
    {
        db::Database d = db::Database::open(path, {}, key);
        const OleDate b = OleDate::fromDateTime(begin);
        d.execute("INSERT INTO Verbindungen (Beginn, Ende, Dauer, Verbindung, [Gebühren]) VALUES (?, ?, ?, ?, ?)",
                  {b, ended ? db::Value(OleDate::fromDateTime(begin.addSecs(600))) : db::Value(), 600, QStringLiteral("Büro"),
                   Currency::fromRaw(cents * 100LL)});
    }
    // Builds a fresh logic object over the fixture's store and clock, so a later call sees what an
    // earlier one saved. An empty dbPath stands for the fixture's own database; another path lets
    // a test point to a file that does not exist.
    BudgetDialogLogic logic(BudgetMode mode, int bLand = 0, const QString& dbPath = QString())
    {
        format::ProgramValues v;
        v.bLand = bLand;
        v.sWaehrung = bLand == 2 ? QStringLiteral("Fr.") : QStringLiteral("€");
        return BudgetDialogLogic({store, clock, kSection, kOptions, v, dbPath.isEmpty() ? path : dbPath, key}, mode);
    }
    // Returns the raw text of a key, so the checks see the leading blank that amounts are stored
    // with.
    QString key_(const char* k) { return store.get(kSection, k); }

    QTemporaryDir dir;
    QString path;
    QByteArray key = QByteArray(32, 'k');
    settings::SettingsStore store{test::homeDir() + QStringLiteral("/dialog.ini")};
    sys::ManualClock clock{QDateTime(QDate(2026, 3, 20), QTime(10, 0))};   // a Friday
    // Receives the new values from ok() beside the settings file, so tests can check that both
    // agree.
    CurrentBudgets area;
};

TEST_F(BudgetDialog, TypedAmountIsReadOnceByTheCountrysRules)
{
    using K = BudgetOutcome::Kind;
    // The same text means different things by country: "12.5" is refused in Germany, where a dot
    // groups thousands and "1.500" is 1500, but is a decimal number in Switzerland. Germany stops
    // at 3000, while Austria accepts 7000. A trailing currency sign is allowed, other letters are
    // not.
    const struct {
        const char* typed;
        int bLand;
        K kind;
        const char* message;   // start of the refusal
        const char* stored;    // MBudgetDM after OK
    } cases[] = {
        {"", 0, K::Refused, "Geben Sie die Höhe des Budgets an.", ""},
        {"0,50", 0, K::Refused, "Das Budget muss zwischen 1 und 3000 € liegen!", ""},
        {"3000", 0, K::Stored, "", " 3000"},
        {"3001", 0, K::Refused, "Das Budget muss zwischen 1 und 3000 € liegen!", ""},
        {"3000,50", 0, K::Refused, "Das Budget muss zwischen 1 und 3000", ""},   // the value checked is the one stored
        {"7000", 1, K::Stored, "", " 7000"},
        {"7000", 0, K::Refused, "Das Budget muss zwischen 1 und 3000", ""},
        {"12,5", 0, K::Stored, "", " 12.5"},
        {"12.5", 0, K::Refused, "Geben Sie einen gültigen Geldbetrag an.", ""},   // used to be stored as 125
        {"1.500", 0, K::Stored, "", " 1500"},
        {"12.5", 2, K::Stored, "", " 12.5"},
        {"25 €", 0, K::Stored, "", " 25"},
        {"12abc", 0, K::Refused, "Geben Sie einen gültigen Geldbetrag an.", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Resets the key for each row; otherwise the amount stored by the row before would make a
        // later refusal look as if it had written something.
        store.save(kSection, "MBudgetDM", "0");
        CurrentBudgets b;
        BudgetDialogInput in;
        in.amount = QString::fromUtf8(c.typed);
        const BudgetOutcome out = logic(BudgetMode::MonatsbudgetNeu, c.bLand).ok(in, b);
        EXPECT_EQ(out.kind, c.kind);
        if (c.kind == K::Refused) {
            // Several rows give just the beginning of the message, hence the comparison with
            // startsWith.
            EXPECT_TRUE(out.text.startsWith(QString::fromUtf8(c.message))) << out.text.toStdString();
            EXPECT_EQ(out.focus, QStringLiteral("Budget"));
            EXPECT_EQ(key_("MBudgetDM"), QStringLiteral("0"));
        } else {
            // Stored amounts have a leading blank and a decimal point whatever the country, so
            // "12,5" typed in Germany becomes " 12.5". Reading the keys back must not use the
            // country's rules.
            EXPECT_EQ(key_("MBudgetDM"), QString::fromUtf8(c.stored));
        }
    }
}

TEST_F(BudgetDialog, MonthSumAndKeysForCalendarMonthAndBillingPeriod)
{
    connection(QDateTime(QDate(2026, 3, 2), QTime(9, 0)), true, 150);
    connection(QDateTime(QDate(2026, 3, 1), QTime(0, 0)), false, 500);      // base fee: counts for the month
    connection(QDateTime(QDate(2026, 4, 1), QTime(0, 0)), true, 30);       // midnight after the end: counts too
    connection(QDateTime(QDate(2026, 2, 28), QTime(23, 59)), true, 1000);  // before the period
    // periodKind stays at its default, which the result below shows to be the calendar month,
    // stored as type "0".
    BudgetDialogInput in;
    in.amount = "20";
    BudgetOutcome out = logic(BudgetMode::MonatsbudgetNeu).ok(in, area);
    ASSERT_EQ(out.kind, BudgetOutcome::Kind::Stored);
    EXPECT_EQ(key_("MBudgetTyp"), "0");
    EXPECT_EQ(key_("MBudgetStart"), "01.03.2026");
    EXPECT_EQ(key_("MBudgetEnd"), "31.03.2026");
    EXPECT_EQ(key_("MBudgetDM"), " 20");
    // 1.50 + 5.00 + 0.30 = 6.80; the 10.00 of 28 February lies before the period.
    EXPECT_EQ(key_("MBudgetCurrent"), " 6.8");
    EXPECT_EQ(area.MBudgetCurrent, Currency::fromRaw(68000));
    EXPECT_EQ(area.MBudgetEnd, QDate(2026, 3, 31));
    EXPECT_TRUE(out.text.startsWith("Für den aktuellen Kalendermonat wurde ein Budget in Höhe von 20,00 € festgelegt.\r\r"
                                    "Sie werden während Ihrer kommenden Verbindungen gewarnt, wenn Sie ein Viertel"));
    EXPECT_TRUE(out.text.endsWith("\r\rDas Budget gilt bis einschließlich 31. März."));

    // Change to a billing period of 15 Feb to 14 Mar...: too long; 25 Feb to 24 Mar is kept with its sum.
    BudgetDialogLogic change = logic(BudgetMode::MonatsbudgetAendern);
    EXPECT_EQ(change.storedKind(), 0);
    in.periodKind = 1;
    in.txtBeginn = "15";
    in.cmbBeginn = "Februar";
    in.txtAbschluss = "14";
    in.cmbAbschluss = "April";
    // 15 February to 14 April is 58 days, above the German limit of 45. The same object is used
    // again after this refusal, as when the user corrects the fields in an open dialog.
    out = change.ok(in, area);
    EXPECT_EQ(out.kind, BudgetOutcome::Kind::Refused);
    EXPECT_EQ(out.text, "Start- und Enddatum des Abrechnungszeitraums liegen\rzu nah beieinander oder zu weit auseinander!");
    EXPECT_EQ(out.focus, "txtBeginn");
    EXPECT_EQ(key_("MBudgetStart"), "01.03.2026");   // nothing written on a refusal
    in.txtBeginn = "25";
    in.txtAbschluss = "24";
    in.cmbAbschluss = "März";
    // 25 February to 24 March is 27 days and passes. The amount is still 20, so the text speaks of
    // the changed period and not of a new amount.
    out = change.ok(in, area);
    ASSERT_EQ(out.kind, BudgetOutcome::Kind::Stored);
    EXPECT_EQ(out.text, "Das Monatsbudget wurde an den aktuellen Abrechnungszeitraum der Telekom angepasst.");
    EXPECT_EQ(key_("MBudgetTyp"), "1");
    EXPECT_EQ(key_("MBudgetStart"), "25.02.2026");
    // The 0.30 of 1 April drops out as the 10.00 comes in: 6.80 - 0.30 + 10.00 = 16.50.
    EXPECT_EQ(key_("MBudgetCurrent"), " 16.5");   // 28 February's connection is in it now

    // The stored billing period fills the fields; a new period reports both.
    BudgetDialogLogic again = logic(BudgetMode::MonatsbudgetAendern);
    const BudgetDialogInput shown = again.storedPeriodInput();
    EXPECT_EQ(shown.txtBeginn, "25");
    EXPECT_EQ(shown.cmbBeginn, "Februar");
    EXPECT_EQ(shown.cmbAbschluss, "März");
    BudgetDialogInput moved = shown;
    moved.amount = "20";
    // 24 becomes 26 with the amount unchanged, so both the old and the new dates are expected in
    // the message.
    moved.txtAbschluss = "26";
    out = again.ok(moved, area);
    EXPECT_EQ(out.text, "Der Zeitraum für dieses Monatsbudget wurde geändert vom:\r\r25.02.2026-24.03.2026\rauf\r25.02.2026-26.03.2026");
    moved.amount = "30";
    // Now the period equals the stored one and the amount differs, which leads to the text about
    // the amount.
    out = logic(BudgetMode::MonatsbudgetAendern).ok(moved, area);
    EXPECT_TRUE(out.text.startsWith("Das Monatsbudget wurde auf 30,00 € geändert.\r\r"));
    EXPECT_TRUE(out.text.endsWith("Das Budget gilt noch bis einschließlich 26. März."));
}

TEST_F(BudgetDialog, BillingPeriodFieldsAreCheckedInOrder)
{
    // Each row breaks one rule and leaves the other fields valid, so the message and the focus can
    // be tied to that field. Missing entries, entries that are no usable whole number ("x5",
    // "99999") and dates on the wrong side of today each have their own text.
    const struct {
        const char *beginn, *cmbBeginn, *abschluss, *cmbAbschluss, *message, *focus;
    } cases[] = {
        {"", "März", "14", "April", "Geben Sie den ersten Tag des aktuellen Abrechnungszeitraums an.", "txtBeginn"},
        {"15", "März", "", "April", "Geben Sie den letzten Tag des aktuellen Abrechnungszeitraums an.", "txtAbschluss"},
        {"15", "", "14", "April", "Geben Sie den Monat an, in dem der aktuelle Abrechnungszeitraum begonnen hat.", "cmbBeginn"},
        {"15", "März", "14", "", "Geben Sie den Monat an, in dem der aktuelle Abrechnungszeitraum enden wird.", "cmbAbschluss"},
        {"x5", "März", "14", "April", "Geben Sie den ersten Tag des Abrechnungszeitraums als ganze Zahl an.", "txtBeginn"},
        {"15", "März", "99999", "April", "Geben Sie den letzten Tag des Abrechnungszeitraums als ganze Zahl an.", "txtAbschluss"},
        {"21", "März", "14", "April", "Das Startdatum des Abrechnungszeitraums muss vor dem heutigen Datum liegen!", "txtBeginn"},
        {"1", "März", "20", "März", "Das Ende des Abrechnungszeitraums muss nach dem heutigen Datum liegen!", "txtAbschluss"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The initializer follows the order of BudgetDialogInput, with both days before both
        // months, while the table pairs each day with its month. Swapping the middle two would put
        // a month name into a day field.
        BudgetDialogInput in{"20", 1, c.beginn, c.abschluss, c.cmbBeginn, c.cmbAbschluss};
        const BudgetOutcome out = logic(BudgetMode::MonatsbudgetNeu).ok(in, area);
        EXPECT_EQ(out.kind, BudgetOutcome::Kind::Refused);
        EXPECT_EQ(out.text, QString::fromUtf8(c.message));
        EXPECT_EQ(out.focus, QString::fromUtf8(c.focus));
    }
    // One check after the loop is enough: if one of the rows had stored its 20, the key would no
    // longer be "0".
    EXPECT_EQ(key_("MBudgetDM"), "0");
}

TEST_F(BudgetDialog, WeekSumFromMondayAndTheSameAmountAgain)
{
    // Five rows around the edges of the week from 16 to 22 March: 1.00 + 2.00 + 0.40 = 3.40 count,
    // while the 9.00 of the Sunday before and the base fee of 7.00 stay out.
    connection(QDateTime(QDate(2026, 3, 15), QTime(23, 50)), true, 900);   // Sunday before: last week
    connection(QDateTime(QDate(2026, 3, 16), QTime(0, 0)), true, 100);     // Monday 00:00
    connection(QDateTime(QDate(2026, 3, 22), QTime(23, 50)), true, 200);   // Sunday 23:50, ends on Monday
    connection(QDateTime(QDate(2026, 3, 23), QTime(0, 0)), true, 40);      // the next Monday 00:00 counts too
    connection(QDateTime(QDate(2026, 3, 17), QTime(0, 0)), false, 700);    // a base fee never counts for a week
    BudgetDialogInput in;
    in.amount = "10";
    BudgetOutcome out = logic(BudgetMode::WochenbudgetNeu).ok(in, area);
    ASSERT_EQ(out.kind, BudgetOutcome::Kind::Stored);
    EXPECT_EQ(key_("WBudgetCurrent"), " 3.4");
    EXPECT_EQ(key_("WBudgetEnd"), "22.03.2026");
    EXPECT_EQ(key_("WBudgetDM"), " 10");
    EXPECT_EQ(area.WBudgetEnd, QDate(2026, 3, 22));
    EXPECT_TRUE(out.text.startsWith("Für die aktuelle Woche wurde ein Budget in Höhe von 10,00 € festgelegt.\r\r"));

    // On the Sunday itself the week still began six days before.
    clock.setNow(QDateTime(QDate(2026, 3, 22), QTime(20, 0)));
    // Clears the date so that the check below can tell a rewritten key from one left over from the
    // first OK.
    store.save(kSection, "WBudgetEnd", "0");
    out = logic(BudgetMode::WochenbudgetAendern).ok(in, area);
    EXPECT_EQ(out.text, "Das Wochenbudget wurde anhand Ihrer gespeicherten Verbindungen neu berechnet und aktualisiert.");
    EXPECT_EQ(key_("WBudgetEnd"), "22.03.2026");   // rewritten though the amount is the same
    in.amount = "12";
    // With the alarm switched off the text promises a warning once the budget is exceeded, instead
    // of the one that starts at a quarter of it.
    store.save(kOptions, "ShowConsumptionAlarm", "0");
    out = logic(BudgetMode::WochenbudgetAendern).ok(in, area);
    EXPECT_EQ(out.text, "Das Budget für diese Woche wurde auf 12,00 €\r geändert.\r\rSie werden während Ihrer kommenden "
                        "Verbindungen gewarnt, sobald Sie das Budget überschreiten. Dann erscheint eine eindringliche Mahnung, "
                        "das Budget zu berücksichtigen und auf weitere Verbindungen zu verzichten.");
}

TEST_F(BudgetDialog, NothingIsWrittenWhenTheSumCannotBeRead)
{
    // A complete old budget is stored first, so a partial write of amount, dates or sum would show
    // up in the comparison at the end.
    store.save(kSection, "MBudgetDM", " 40");
    store.save(kSection, "MBudgetStart", "01.03.2026");
    store.save(kSection, "MBudgetEnd", "31.03.2026");
    store.save(kSection, "MBudgetCurrent", " 7");
    // The input itself is valid, 50 for 10 March to 9 April, 30 days, so the database is left as
    // the one reason to fail.
    BudgetDialogInput in;
    in.amount = "50";
    in.periodKind = 1;
    in.txtBeginn = "10";
    in.cmbBeginn = "März";
    in.txtAbschluss = "9";
    in.cmbAbschluss = "April";
    // No database file: the message, the dialog closes, the old budget stays whole.
    BudgetOutcome out = logic(BudgetMode::MonatsbudgetAendern, 0, dir.path() + "/fehlt.mdb").ok(in, area);
    EXPECT_EQ(out.kind, BudgetOutcome::Kind::NoDatabase);
    EXPECT_EQ(out.text, "Das Budget kann nicht angelegt werden, da keine Verbindungsdatenbank vorhanden ist!");
    // A database that cannot be read (wrong key): a message and the dialog stays.
    format::ProgramValues v;
    // Built directly because the logic() helper passes the fixture's own key. The file exists here
    // and just cannot be opened with this key, which must give a different outcome from a missing
    // file.
    BudgetDialogLogic wrongKey({store, clock, kSection, kOptions, v, path, QByteArray(32, 'x')}, BudgetMode::WochenbudgetNeu);
    out = wrongKey.ok(in, area);
    EXPECT_EQ(out.kind, BudgetOutcome::Kind::ReadFailed);
    // Covers both failed attempts at once: the month keys keep the old budget and the week keys
    // stay at "0".
    for (const auto& [k, value] : std::initializer_list<std::pair<const char*, const char*>>{
             {"MBudgetDM", " 40"}, {"MBudgetStart", "01.03.2026"}, {"MBudgetEnd", "31.03.2026"}, {"MBudgetCurrent", " 7"},
             {"MBudgetTyp", "0"}, {"WBudgetDM", "0"}, {"WBudgetEnd", "0"}})
        EXPECT_EQ(key_(k), QString::fromUtf8(value)) << k;
    // The area's copy must stay untouched as well, or the window would show a budget that was not
    // stored.
    EXPECT_EQ(area.MBudgetDM, Currency());
}

} // namespace
