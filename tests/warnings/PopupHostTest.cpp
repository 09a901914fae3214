/*
 * Lets the warning checker open the real Qt windows through the popup host and follows one
 * connection from its first charge warning to the hang-up. The rig supplies settings, a manual
 * clock, recorded sounds and the meter state, while the checker is wired to the host instead of
 * the rig's recording windows. The steps build on each other: the switch-off made in the first
 * popup has to hold when the charge rises later.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "WarnRig.h"
#include "warnings/WarningPopupHost.h"
#include "warnings/frmBudgetWarnung.h"
#include "warnings/frmGeldPopUp.h"
#include "warnings/frmSuggestBreak.h"

using namespace vantrel;
using namespace vantrel::warnings;
using vantrel::warnings::test::WarnRig;

// A connection whose charge, suggestion and budget alarm open the real windows.
TEST(WarnPopupHost, OpensTheWindowsAndSwitchOffStopsTheWarner)
{
    WarnRig rig;
    rig.set("CurrentSettings", "MoneyWarning", "1");
    rig.set("Options", "MoneyWarnWindow", "1");
    rig.set("Options", "MoneyWarnSound", "1");
    rig.set("CurrentSettings", "MoneyBreak", "1");
    // The setting counts quarters of the currency unit, so 8 * 0.25 = 2.
    rig.set("CurrentSettings", "MoneyBreakDM", "8");   // suggestion at 2 €
    rig.set("CurrentSettings", "TimeBreak", "0");
    rig.set("CurrentSettings", "TimeWarning", "0");
    rig.set("Options", "ShowBudgetSuccessRange", "1");
    rig.s.budgets.fMBudget = true;
    rig.s.budgets.sngMBudgetDM = Currency::fromUnits(4);
    WarningPopupHost host(rig.clock, *rig.settings, meter::CounterValues{}, &rig.sound, nullptr, QStringLiteral("/opt/vantrel/"));
    int hangUps = 0;
    host.hangUp = [&] { ++hangUps; };
    ConnectionWarnings checker(rig.clock, &rig.sound, &host);
    // Checker and host refer to each other, so the host is built first and learns of its checker
    // afterwards.
    host.setChecker(&checker);
    checker.setUp(rig.s, WarningOptions::read(*rig.settings, QStringLiteral("Options"), QStringLiteral("CurrentSettings"),
                                              QStringLiteral("/opt/vantrel/")),
                  QStringLiteral("€"));

    // Raw currency counts ten-thousandths: 5000 is 0.50, the first charge threshold.
    rig.s.total = Currency::fromRaw(5000);
    rig.s.budgets.sngMBudgetCurrent = rig.s.total;
    checker.checkWarnings(rig.s);
    ASSERT_EQ(host.warningPopups.size(), 1);
    frmGeldPopUp* popup = host.warningPopups[0];
    EXPECT_EQ(popup->Meldung->text(), QStringLiteral("Sie haben bereits 0,50 € verbraucht!"));
    ASSERT_EQ(host.budgetWarnings.size(), 0);   // 0.50 of 4: the first quarter is at 1
    popup->Ausschalten->setChecked(true);
    popup->tryClose();
    EXPECT_FALSE(checker.state().Gebuehrenwarner);
    // The charge of 2 meets the suggestion threshold and is also 50 % of the budget of 4, so a
    // single check must open both windows.
    rig.s.total = Currency::fromUnits(2);
    rig.s.budgets.sngMBudgetCurrent = rig.s.total;
    checker.checkWarnings(rig.s);   // no more charge warning; the suggestion closes the pop-ups
    EXPECT_TRUE(host.warningPopups.isEmpty());
    ASSERT_TRUE(host.suggestion);
    EXPECT_EQ(host.suggestion->Label3->text(), QStringLiteral("Sie haben bereits 2 € an Gebühren\nverbraucht!"));
    ASSERT_EQ(host.budgetWarnings.size(), 1);
    EXPECT_EQ(host.budgetWarnings[0]->Label1->text(), QStringLiteral("Monatsbudget"));
    EXPECT_EQ(host.budgetWarnings[0]->Label2->text(),
              QStringLiteral("Sie haben mittlerweile 50 % Ihres Monatsbudgets verbraucht.\n\nEvtl. sollten Sie die Verbindung jetzt trennen."));
    EXPECT_TRUE(rig.sound.played.contains(QStringLiteral("/opt/vantrel/Budgetwarnung.wav")));
    // The clock takes milliseconds, so this is 45 minutes; the hang-up has to come from the
    // advance itself, as no Qt events are processed in between.
    rig.clock.advance(45 * 60000);   // the unanswered suggestion hangs up
    EXPECT_EQ(hangUps, 1);
    host.closeAll();
    QApplication::processEvents();
}
