/*
 * Drives the warning pop-ups as real widgets: each is built from a ready text object, shown, and
 * then closed by the manual clock, a click or its close box. The forms report back through
 * callbacks, which the tests replace with counters and flags. Time limits are checked one step
 * before and exactly at the end, so a shifted limit shows up. Screenshots go to the output
 * directory for viewing; the tests check that they were saved, not what they show.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

#include "TestEnv.h"
#include "WarnRig.h"
#include "warnings/PopupTexts.h"
#include "warnings/frmBudgetUeber.h"
#include "warnings/frmBudgetWarnung.h"
#include "warnings/frmTarifWechsel.h"
#include "warnings/frmGeldPopUp.h"
#include "warnings/frmKontingentWarnung.h"
#include "warnings/frmSuggestBreak.h"
#include "warnings/frmZeitwechsel.h"
#include "window/DropShadow.h"
#include "sys/Desktop.h"

using namespace vantrel;
using namespace vantrel::warnings;

namespace {
void shoot(QWidget& w, const char* name)
{
    w.show();
    // Lets pending show and layout events run, so that the picture is taken of a finished form.
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(QDir(vantrel::test::outputDir()).filePath(QString::fromLatin1(name))));
}
} // namespace

TEST(WarnPopupForm, AutoCloseAfterHalfSecondsAndSwitchOffStaysSixSeconds)
{
    sys::ManualClock clock;
    {
        // The last argument counts half seconds: 8 gives 4000 ms, hence the checks at 3999 and
        // 4000.
        frmGeldPopUp w(clock, 2, text::timeWarning(3660), 8);
        shoot(w, "warn-time-popup.png");
        clock.advance(3999);
        EXPECT_FALSE(w.closed());
        clock.advance(1);
        EXPECT_TRUE(w.closed());
    }
    {
        int switchedOff = -1;
        frmGeldPopUp w(clock, 0, text::moneyWarning(Currency::fromRaw(15000), format::ProgramValues{}), 8);
        w.switchOff = [&](int kind) { switchedOff = kind; };
        shoot(w, "warn-money-popup.png");
        w.Ausschalten->setChecked(true);
        // The switch-off takes effect when the normal four seconds run out: instead of closing,
        // the form replaces its message, hides the box and stays for another 6000 ms, counted from
        // here.
        clock.advance(4000);
        EXPECT_FALSE(w.closed());
        // Kind 0 is the charge warning; 1 and 2 are data and time in the other blocks.
        EXPECT_EQ(switchedOff, 0);
        EXPECT_EQ(w.Meldung->text(), QStringLiteral("Die Gebührenwarnung wurde für den Rest der Verbindung abgeschaltet!"));
        EXPECT_TRUE(w.Ausschalten->isHidden());
        shoot(w, "warn-money-popup-switched-off.png");
        clock.advance(5999);
        EXPECT_FALSE(w.closed());
        clock.advance(1);
        EXPECT_TRUE(w.closed());
    }
    {
        frmGeldPopUp w(clock, 1, text::dataWarning(47, 0), 0);   // AutoCloseWarnings off
        shoot(w, "warn-data-popup.png");
        w.Ausschalten->setChecked(true);
        // Without a timer the click takes over its part: with the box ticked the first click
        // switches the warning off and leaves the form open, and only the second one closes it.
        QTest::mouseClick(w.Meldung, Qt::LeftButton);
        // Ten minutes pass to show that the confirmation has no six-second limit either when
        // automatic closing is off.
        clock.advance(600000);
        EXPECT_FALSE(w.closed());
        EXPECT_EQ(w.Meldung->text(), QStringLiteral("Die Datenvolumenwarnung wurde für den Rest der Verbindung abgeschaltet!"));
        bool restored = false;
        w.restoreForeground = [&] { restored = true; };
        QTest::mouseClick(w.Meldung, Qt::LeftButton);
        EXPECT_TRUE(w.closed());
        EXPECT_TRUE(restored);
    }
}

TEST(WarnPopupForm, SuggestionHangsUpOnTheFortyFifthMinute)
{
    sys::ManualClock clock;
    frmSuggestBreak w(clock, text::suggestBreak(QStringLiteral(" 90 min"), false, QStringLiteral("€")), 45);
    int hangUps = 0;
    w.hangUp = [&] { ++hangUps; };
    shoot(w, "warn-suggest-break.png");
    clock.advance(44 * 60000);
    EXPECT_EQ(hangUps, 0);
    // The limit counts minutes: nothing happens after 44, the 45th hangs up, and ten more must not
    // hang up a second time.
    clock.advance(60000);
    EXPECT_EQ(hangUps, 1);
    clock.advance(10 * 60000);
    EXPECT_EQ(hangUps, 1);

    frmSuggestBreak money(clock, text::suggestBreak(QStringLiteral("1,50 €"), true, QStringLiteral("€")), 45);
    bool popupClosed = false;
    money.closeWarningPopup = [&] { popupClosed = true; };
    shoot(money, "warn-suggest-break-money.png");
    money.Command1->click();
    EXPECT_TRUE(popupClosed);
    // Runs past the 45 minutes, so a countdown still alive after the button would have had time to
    // act.
    clock.advance(60 * 60000);
    EXPECT_FALSE(money.isVisible());

    // The close box leaves as "Fortsetzen" does: the foreground back, the warning pop-up
    // closed, no hang-up later.
    frmSuggestBreak closed(clock, text::suggestBreak(QStringLiteral(" 90 min"), false, QStringLiteral("€")), 45);
    int restored = 0, popupsClosed = 0;
    // The counter still holds the first form's hang-up and is used again here. That form also
    // still exists, so the final 0 covers it as well.
    hangUps = 0;
    closed.hangUp = [&] { ++hangUps; };
    closed.restoreForeground = [&] { ++restored; };
    closed.closeWarningPopup = [&] { ++popupsClosed; };
    closed.show();
    closed.close();
    clock.advance(60 * 60000);
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(popupsClosed, 1);
    EXPECT_EQ(hangUps, 0);
}

TEST(WarnPopupForm, HourNoticeClosesByTimerOrClick)
{
    sys::ManualClock clock;
    sys::FixedDesktop composited(true, true);   // shadows only where a compositor blends them
    // Set before the form is built, because that is when the notice gets its shadows.
    window::DropShadow::setDesktop(&composited);
    frmZeitwechsel day(clock, text::newDay(QDate(2004, 2, 4), 0), true, 16);
    // The pointer is shared and composited is local to this test, so it is taken back before it
    // can outlive the object or affect other forms.
    window::DropShadow::setDesktop(nullptr);
    shoot(day, "warn-new-day.png");
    const auto shadows = day.findChildren<window::DropShadow*>();   // right and bottom, size 5
    ASSERT_EQ(shadows.size(), 2);
    for (const window::DropShadow* s : shadows) {
        EXPECT_TRUE(s->isVisible());
        // The right shadow is 5 wide and the bottom one 5 high, so the smaller side is the one to
        // compare.
        EXPECT_EQ(std::min(s->width(), s->height()), 5);
    }
    // 16 half seconds are 8000 ms.
    clock.advance(7999);
    EXPECT_FALSE(day.closed());
    clock.advance(1);
    EXPECT_TRUE(day.closed());
    for (const window::DropShadow* s : shadows)
        EXPECT_FALSE(s->isVisible());   // they go with the notice
    // A limit of 0 starts no timer, which leaves the click as the way to close it.
    frmZeitwechsel hour(clock, text::newHour(14), false, 0);
    shoot(hour, "warn-new-hour.png");
    EXPECT_TRUE(hour.Tageswechsel->isHidden());
    QTest::mouseClick(hour.Hinweis, Qt::LeftButton);
    EXPECT_TRUE(hour.closed());
}

TEST(WarnBudgetForm, PiesAndRows)
{
    struct Case { int kind; int percent; const char* file; };
    // Kinds are 0 week, 1 month, 2 free time and 3 free volume. The percentage matters for the
    // first two only, and 108 covers a budget that is already exceeded.
    for (const Case& c : {Case{1, 75, "warn-budget-month-75.png"}, Case{0, 108, "warn-budget-week-108.png"},
                          Case{1, 30, "warn-budget-month-30.png"}, Case{2, 0, "warn-budget-freetime.png"},
                          Case{3, 0, "warn-budget-freevolume.png"}}) {
        meter::MeterState s;
        s.provName = QStringLiteral("Surf60");
        s.budgets.sngMBudgetDM = s.budgets.sngWBudgetDM = Currency::fromUnits(20);
        // 75 percent of 20 gives 15, and 108 percent gives 21.60.
        s.budgets.sngMBudgetCurrent = s.budgets.sngWBudgetCurrent = Currency::fromUnits(20).mulDiv(c.percent, 100);
        // For kind 2, 1800 of 7200 seconds are left; for kind 3, 500 of 1000 have been used.
        s.ProvFreiminutenGesamt = 7200;
        s.ProvFreiminutenRest = 1800;
        s.cProvTrafficKontingent = 1000;
        s.cGesamtTrafficAbrechnungszeitraumBytes = 500;
        s.labels.lblVolumenFreiMB = QStringLiteral("1.000,00 MB");
        s.labels.lblVolumenVerbrauchtMB = QStringLiteral("500,00 MB");
        s.labels.lblVolumenUebrigMB = QStringLiteral("500,00 MB");
        const auto t = BudgetWarningText::make(c.kind, s, format::ProgramValues{}, true, true, false);
        frmBudgetWarnung w(t);
        EXPECT_EQ(w.Label1->text(), t.heading);
        // Compares the form with its text object, not with fixed numbers, so the calculation
        // itself is not tested here.
        EXPECT_EQ(w.picKontingentChart->percent(), t.piePercent);
        bool hungUp = false;
        w.hangUp = [&] { hungUp = true; };
        shoot(w, c.file);
        w.cmdTrennen->click();
        EXPECT_TRUE(hungUp);
    }
    // The pie alone, scaled up to look at the slices.
    for (int p : {0, 25, 75, 100}) {
        BudgetPie pie;
        pie.setPercent(p);
        // The temporary byte array lives until the end of the full statement, so the pointer stays
        // valid throughout the call.
        shoot(pie, QStringLiteral("warn-pie-%1.png").arg(p).toLatin1().constData());
    }
}

TEST(WarnAllowanceForm, FilledOnceAndClosedAfter65Seconds)
{
    sys::ManualClock clock;
    frmKontingentWarnung w(clock);
    AllowanceNoticeInput in;
    in.RefillProvider = QStringLiteral("Alla guud");
    in.provName = QStringLiteral("Surf60");
    in.nextBillingDate = QDate(2004, 3, 1);
    const auto first = AllowanceNoticeText::make(in, format::ProgramValues{});
    w.fill(first);
    in.RefillProvider.clear();
    // The second fill brings a different text but must be ignored; the heading checked next still
    // belongs to the first.
    w.fill(AllowanceNoticeText::make(in, format::ProgramValues{}));
    EXPECT_EQ(w.Ueberschrift->text(), QStringLiteral("Maximalgebühr"));
    shoot(w, "warn-allowance-maximum-fee.png");
    clock.advance(64999);
    EXPECT_TRUE(w.isVisible());
    clock.advance(1);
    EXPECT_FALSE(w.isVisible());

    frmKontingentWarnung used(clock);
    // The input is reused with RefillProvider empty, so the allowance of 3600 now leads to the
    // notice about used-up minutes.
    in.ProvFreiminutenGesamt = 3600;
    in.rateText = QStringLiteral("1,59 Cent/min");
    used.fill(AllowanceNoticeText::make(in, format::ProgramValues{}));
    shoot(used, "warn-allowance-minutes-used-up.png");
}

TEST(WarnPopupForm, BudgetNoticeAtStartAndTariffChange)
{
    sys::ManualClock clock;
    // Raw amounts are ten-thousandths: 235000 is 23.50, which is 3,50 € above the budget of 20.
    // The first argument, false, selects the monthly wording.
    frmBudgetUeber over(clock, text::budgetOver(false, Currency::fromUnits(20), Currency::fromRaw(235000),
                                                format::ProgramValues{}));
    EXPECT_EQ(over.Label7->text(), QStringLiteral("Monatsbudget überschritten!"));
    EXPECT_EQ(over.lblSaldo->text(), QStringLiteral("3,50 €"));
    shoot(over, "warn-budget-over-at-start.png");
    // Half of the 90 seconds: the notice must survive the first 45 and be gone after the second.
    clock.advance(45000);
    EXPECT_TRUE(over.isVisible());
    clock.advance(45000);
    EXPECT_FALSE(over.isVisible());

    meter::TariffChangeNotice n;
    n.pricier = true;
    n.headline = QStringLiteral("Tarifzeiten-Wechsel");
    n.hourLine = QStringLiteral("Es wurde inzwischen 14 Uhr.");
    n.oldRate = QStringLiteral("Freizeit, 60 Sekunden, 1,59 Cent/min");
    n.newRate = QStringLiteral("Hauptzeit, 60 Sekunden, 2,49 Cent/min");
    n.difference = QStringLiteral("0,90 Cent/min teurer");
    frmTarifWechsel change(clock, n);
    bool chart = false;
    change.showTariffChart = [&] { chart = true; };
    shoot(change, "warn-tariff-change.png");
    // The tariff change is still on screen after two minutes, longer than the budget notice stays.
    clock.advance(2 * 60000);
    EXPECT_TRUE(change.isVisible());
    // The button does two things at once: it asks for the tariff chart and closes the notice.
    change.Command2->click();
    EXPECT_TRUE(chart);
    EXPECT_FALSE(change.isVisible());
}
