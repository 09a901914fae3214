#pragma once
#include "CounterCommandLine.h"
#include "StartupServices.h"

#include "userdb/UserKeys.h"

#include <QString>

#include <optional>

namespace vantrel::counter {

struct CounterState;

// The parts of the counter that the start-up and the command channel call but that
// live beside them: restore, budgets, takeover of old data, tariff list, date
// routine, monitoring, manual recording, auto-connect, log-on dialog and the
// windows they show. The running counter (CounterRuntime) implements every one.
class CounterParts {
public:
    virtual ~CounterParts() = default;

    virtual void grantSharedAccess() = 0;
    virtual void takeOverOldData(const QString& versionText) = 0;
    virtual void showRestoreDialog() = 0;
    virtual void closeBudgetPeriod(BudgetKind) = 0;
    virtual void showBudgetExceededNotice(BudgetKind) = 0;
    virtual void recomputeBudgets() = 0;
    virtual void showHolidayGreeting() = 0;
    virtual void refreshTariffList() = 0;
    virtual void runDateRoutine() = 0;
    virtual void startMonitoring() = 0;
    // The monitoring kinds were read again (ÜBERWACHUNGSARTEN_AKTUALISIEREN).
    virtual void monitoringKindsChanged() = 0;
    virtual void startManualRecording(const QString& target) = 0;
    // The tray entry "Mit neuem Verbindungsziel..." was clicked.
    virtual void newManualTarget() = 0;
    virtual void startAutoConnect(int fiveSecondIntervals) = 0;
    virtual void autoConnectConfigured() = 0;
    // The tray entry mnuTrayAutoVerbinden was clicked.
    virtual void toggleAutoConnect() = 0;
    virtual void showDialerWarning(const QString& number, const QString& text) = 0;
    virtual void refreshSummaryCategories() = 0;
    virtual void isdnStatusText(const QString& text) = 0;
    // The start window unloads: the end of the counter, or the first half of a log-off
    // (log-off time, daily backup, budget sums, ISDN monitor, autostart question).
    virtual void unloadStartWindow(bool logOff) = 0;
    // The version check's Euro conversion (modal); a cancel leaves the database
    // unconverted and the counter ends.
    virtual conndb::EuroConversionOutcome euroConversion() = 0;
    virtual void pleaseWait(bool shown) = 0;
    // Whether a log-on dialog can be shown. Without one (nobody at the counter), the
    // start does only the automatic log-on of a user without password ("/Benutzer",
    // "/AutoAnmelden", the AutoAnmelden right).
    virtual bool hasLogOnDialog() const = 0;
    // Shows it and checks the password: the chosen user with his keys, or nullopt when
    // the user ended the counter.
    virtual std::optional<userdb::UnlockedUser> runLogOnDialog(const CounterCommandLine&, bool dontAutolog) = 0;
    // A second start while the log-on or user dialog is open raises it (true).
    virtual bool raiseOpenUserDialog() = 0;
};

} // namespace vantrel::counter
