/*
 * Checks how BudgetsAktualisieren adds up connection charges for the month and week budgets. The
 * fixture stores both budgets in the settings, a test adds rows to the connection database, and
 * the call puts the sums into the BudgetValues and writes them back to the settings. The checks
 * therefore look at both places and at the returned error and stored flags. The last test covers
 * the text conversions for amounts and dates on their own.
 */
#include <gtest/gtest.h>

#include "BillingRig.h"
#include "billing/BudgetSums.h"
#include "budget/BudgetText.h"

namespace vantrel::billing::test {
namespace {

QDateTime at(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

// Sunday 15 March 2026: the week runs from Monday 9 March.
struct SumsFixture : ::testing::Test {
    SumsFixture() : rig(QDate(2026, 3, 15))
    {
        rig.setBudget("MBudgetDM", QStringLiteral(" 50"));
        rig.setBudget("MBudgetStart", QStringLiteral("01.03.2026"));
        rig.setBudget("MBudgetEnd", QStringLiteral("31.03.2026"));
        rig.setBudget("WBudgetDM", QStringLiteral(" 20"));
        rig.setBudget("WBudgetEnd", QStringLiteral("15.03.2026"));
        // 99 matches none of the sums expected below, so it shows whether an update wrote the
        // setting or left it alone.
        rig.setBudget("MBudgetCurrent", QStringLiteral(" 99"));
        rig.setBudget("WBudgetCurrent", QStringLiteral(" 99"));
    }
    BillingRig rig;
    meter::BudgetValues b;
};

TEST_F(SumsFixture, BillingBudgetSumsPinTheBounds)
{
    // The amounts differ so that a sum tells which rows went in: the week must be 4 + 8 = 12, and
    // the month 240.9, which leaves out just 100 and 400. The 200 falls one second after the
    // week's bound but inside the month.
    rig.addConnection(at(2026, 2, 28, 23, 59, 59), "100");      // before the month
    rig.addConnection(at(2026, 3, 1), "1");                     // month start
    rig.addConnection(at(2026, 3, 8, 23, 59, 59), "2");         // Sunday before the week
    rig.addConnection(at(2026, 3, 9), "4");                     // week's Monday
    rig.addConnection(at(2026, 3, 10, 12), "9.90", false);      // base fee: month only
    rig.addConnection(at(2026, 3, 16), "8");                    // next Monday, midnight: inclusive
    rig.addConnection(at(2026, 3, 16, 0, 0, 1), "200");         // after it
    rig.addConnection(at(2026, 4, 1), "16");                    // midnight after the month: inclusive
    rig.addConnection(at(2026, 4, 1, 0, 0, 1), "400");          // after it

    const auto r = BudgetSums(rig.ctx).BudgetsAktualisieren(b);
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_TRUE(b.fMBudget);
    EXPECT_TRUE(b.fWBudget);
    EXPECT_EQ(b.sngMBudgetDM, cur("50"));
    EXPECT_EQ(b.dMBudgetEnd, QDate(2026, 3, 31));
    EXPECT_EQ(b.dWBudgetEnd, QDate(2026, 3, 15));
    EXPECT_EQ(b.sngMBudgetCurrent, cur("1") + cur("2") + cur("4") + cur("9.90") + cur("8") + cur("200") + cur("16"));
    EXPECT_EQ(b.sngWBudgetCurrent, cur("4") + cur("8"));
    EXPECT_EQ(rig.budget("MBudgetCurrent"), QStringLiteral(" 240.9"));
    EXPECT_EQ(rig.budget("WBudgetCurrent"), QStringLiteral(" 12"));
}

TEST_F(SumsFixture, BillingBudgetSumsEmptyPeriodWritesZeroAndNoBudgetWritesNothing)
{
    auto r = BudgetSums(rig.ctx).BudgetsAktualisieren(b);
    EXPECT_TRUE(r.monthStored && r.weekStored);
    EXPECT_EQ(rig.budget("MBudgetCurrent"), QStringLiteral(" 0"));
    EXPECT_EQ(rig.budget("WBudgetCurrent"), QStringLiteral(" 0"));

    // Zero and a negative amount both count as no budget. The stored 7 then stays as it is, while
    // the week's sum in memory is reset from 3 to zero.
    rig.setBudget("MBudgetDM", QStringLiteral("0"));
    rig.setBudget("WBudgetDM", QStringLiteral("-5"));
    rig.setBudget("MBudgetCurrent", QStringLiteral(" 7"));
    b.sngWBudgetCurrent = cur("3");
    r = BudgetSums(rig.ctx).BudgetsAktualisieren(b);
    EXPECT_FALSE(r.monthStored || r.weekStored);
    EXPECT_FALSE(b.fMBudget || b.fWBudget);
    EXPECT_EQ(b.sngWBudgetCurrent, Currency());
    EXPECT_EQ(rig.budget("MBudgetCurrent"), QStringLiteral(" 7"));
}

TEST_F(SumsFixture, BillingBudgetSumsFailuresStoreNoSum)
{
    rig.addConnection(at(2026, 3, 2), "5");
    // The copy differs in its key alone and shares the settings store, so the 99 read through rig
    // shows that no month sum was written.
    BillingContext wrongKey = rig.ctx;
    wrongKey.databaseKey = QByteArrayLiteral("nope");
    auto r = BudgetSums(wrongKey).BudgetsAktualisieren(b);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(rig.budget("MBudgetCurrent"), QStringLiteral(" 99"));

    // The month's end cannot be read: the month stops there, the week is not reached.
    rig.setBudget("MBudgetEnd", QStringLiteral("0"));
    r = BudgetSums(rig.ctx).BudgetsAktualisieren(b);
    EXPECT_TRUE(r.error.contains(QStringLiteral("MBudgetEnd")));
    EXPECT_FALSE(r.monthStored || r.weekStored);
    EXPECT_EQ(rig.budget("MBudgetCurrent"), QStringLiteral(" 99"));
    EXPECT_EQ(rig.budget("WBudgetCurrent"), QStringLiteral(" 99"));
}

TEST(BillingBudgetText, AmountAndDateTexts)
{
    // A non-negative amount gets a leading blank where a negative one has its minus sign. Reading
    // back accepts that blank and ignores trailing text such as the euro sign; text without a
    // number gives zero.
    EXPECT_EQ(amountText(cur("12.5")), QStringLiteral(" 12.5"));
    EXPECT_EQ(amountText(Currency()), QStringLiteral(" 0"));
    EXPECT_EQ(amountText(cur("-3")), QStringLiteral("-3"));
    EXPECT_EQ(amountValue(QStringLiteral(" 12.5")), cur("12.5"));
    EXPECT_EQ(amountValue(QStringLiteral("7.25 €")), cur("7.25"));
    EXPECT_EQ(amountValue(QStringLiteral("abc")), Currency());
    EXPECT_EQ(dateText(QDate(2026, 3, 1)), QStringLiteral("01.03.2026"));
    EXPECT_EQ(dateValue(QStringLiteral("1.3.2026")), QDate(2026, 3, 1));
    // A cleared date entry holds "0", as the wizard tests show, and must read as no date.
    EXPECT_FALSE(dateValue(QStringLiteral("0")).has_value());
}

} // namespace
} // namespace vantrel::billing::test
