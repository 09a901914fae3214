#pragma once
#include "CounterCommandLine.h"
#include "StartupServices.h"

#include "userdb/UserKeys.h"

#include <QString>

#include <optional>

namespace vantrel::counter {

struct CounterState;

// The parts of the counter that the start-up and the command channel call but that
// are built elsewhere: restore, budgets, takeover of old data, tariff list, date
// routine, monitoring, manual recording, auto-connect, log-on dialog and the
// windows they show. Each default does nothing (or the least the start needs), so
// the order of the start is right before those parts exist.
class CounterParts {
public:
    virtual ~CounterParts() = default;

    virtual void grantSharedAccess() {}
    virtual void takeOverOldData(const QString& versionText) {}
    virtual void showRestoreDialog() {}
    virtual void closeBudgetPeriod(BudgetKind) {}
    virtual void showBudgetExceededNotice(BudgetKind) {}
    virtual void recomputeBudgets() {}
    virtual void showHolidayGreeting() {}
    virtual void refreshTariffList() {}
    virtual void runDateRoutine() {}
    virtual void startMonitoring() {}
    // The monitoring kinds were read again (ÜBERWACHUNGSARTEN_AKTUALISIEREN).
    virtual void monitoringKindsChanged() {}
    virtual void startManualRecording(const QString& target) {}
    // The tray entry "Mit neuem Verbindungsziel..." was clicked.
    virtual void newManualTarget() {}
    virtual void startAutoConnect(int fiveSecondIntervals) {}
    virtual void autoConnectConfigured() {}
    // The tray entry mnuTrayAutoVerbinden was clicked.
    virtual void toggleAutoConnect() {}
    virtual void showDialerWarning(const QString& number, const QString& text) {}
    virtual void refreshSummaryCategories() {}
    virtual void isdnStatusText(const QString& text) {}
    // The start window unloads: the end of the counter, or the first half of a log-off
    // (log-off time, daily backup, budget sums, ISDN monitor, autostart question).
    virtual void unloadStartWindow(bool logOff) {}
    // The version check's Euro conversion (modal); without it a database that needs
    // one stays unconverted and the counter ends, as after a cancel.
    virtual conndb::EuroConversionOutcome euroConversion() { return conndb::EuroConversionOutcome::Cancelled; }
    virtual void pleaseWait(bool shown) {}
    // The log-on dialog. Without one, the start does only the automatic log-on of a
    // user without password ("/Benutzer", "/AutoAnmelden", the AutoAnmelden right).
    virtual bool hasLogOnDialog() const { return false; }
    // Shows it and checks the password: the chosen user with his keys, or nullopt when
    // the user ended the counter.
    virtual std::optional<userdb::UnlockedUser> runLogOnDialog(const CounterCommandLine&, bool dontAutolog)
    {
        return std::nullopt;
    }
    // A second start while the log-on or user dialog is open raises it (true).
    virtual bool raiseOpenUserDialog() { return false; }
};

} // namespace vantrel::counter
