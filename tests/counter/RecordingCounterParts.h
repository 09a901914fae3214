/*
 * Overrides append their own name to one public list and do no real work, so a test reads from
 * that list which parts were asked for and in what order. Arguments are dropped except for two
 * text calls, which put their text behind the name after a blank. Overrides that must return a
 * value give the answer of a step that led to nothing: cancelled, no user, false. The query for
 * the log-on dialog leaves no entry, so an expected list must not name it.
 */
#pragma once
// Counter parts that note every call by name, for tests of the start window and
// the services around it (the running counter's own parts are CounterRuntime).
#include "CounterParts.h"

#include <QStringList>

namespace vantrel::counter {

class RecordingCounterParts : public CounterParts {
public:
    QStringList calls;

    void grantSharedAccess() override { calls << QStringLiteral("grantSharedAccess"); }
    void takeOverOldData(const QString&) override { calls << QStringLiteral("takeOverOldData"); }
    void showRestoreDialog() override { calls << QStringLiteral("showRestoreDialog"); }
    void closeBudgetPeriod(BudgetKind) override { calls << QStringLiteral("closeBudgetPeriod"); }
    void showBudgetExceededNotice(BudgetKind) override { calls << QStringLiteral("showBudgetExceededNotice"); }
    void recomputeBudgets() override { calls << QStringLiteral("recomputeBudgets"); }
    void showHolidayGreeting() override { calls << QStringLiteral("showHolidayGreeting"); }
    void refreshTariffList() override { calls << QStringLiteral("refreshTariffList"); }
    void runDateRoutine() override { calls << QStringLiteral("runDateRoutine"); }
    void startMonitoring() override { calls << QStringLiteral("startMonitoring"); }
    void monitoringKindsChanged() override { calls << QStringLiteral("monitoringKindsChanged"); }
    // The target is part of the entry: "Büro" gives "startManualRecording Büro", so a test has to
    // compare the whole text and not just the name.
    void startManualRecording(const QString& target) override { calls << QStringLiteral("startManualRecording ") + target; }
    void newManualTarget() override { calls << QStringLiteral("newManualTarget"); }
    void startAutoConnect(int) override { calls << QStringLiteral("startAutoConnect"); }
    void autoConnectConfigured() override { calls << QStringLiteral("autoConnectConfigured"); }
    void toggleAutoConnect() override { calls << QStringLiteral("toggleAutoConnect"); }
    void showDialerWarning(const QString&, const QString&) override { calls << QStringLiteral("showDialerWarning"); }
    void refreshSummaryCategories() override { calls << QStringLiteral("refreshSummaryCategories"); }
    void isdnStatusText(const QString& text) override { calls << QStringLiteral("isdnStatusText ") + text; }
    void unloadStartWindow(bool) override { calls << QStringLiteral("unloadStartWindow"); }
    conndb::EuroConversionOutcome euroConversion() override
    {
        calls << QStringLiteral("euroConversion");
        return conndb::EuroConversionOutcome::Cancelled;
    }
    void pleaseWait(bool) override { calls << QStringLiteral("pleaseWait"); }
    // Answers false without an entry in calls; runLogOnDialog below still notes itself if it is
    // called in spite of that.
    bool hasLogOnDialog() const override { return false; }
    std::optional<userdb::UnlockedUser> runLogOnDialog(const CounterCommandLine&, bool) override
    {
        calls << QStringLiteral("runLogOnDialog");
        // The empty optional means that no user comes back from the dialog.
        return std::nullopt;
    }
    bool raiseOpenUserDialog() override
    {
        calls << QStringLiteral("raiseOpenUserDialog");
        return false;
    }
};

} // namespace vantrel::counter
