/*
 * Binds the abstract steps of StartupServices to objects that are handed in by reference and owned
 * elsewhere. The steps that need the user's data take CounterState as an argument; between calls
 * the object keeps a pointer to that state, two flags and the date timer. The return values steer
 * the caller: a false or empty result tells it that a step did not happen or found nothing.
 */
#pragma once
#include "StartupServices.h"

#include "sys/Clock.h"

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class Clock; class MessageBoxLog; class MessageBoxService; }
namespace vantrel::ras { class RasBackend; }
namespace vantrel::db { class Database; }

namespace vantrel::counter {

class CounterParts;
using MessageBoxLog = sys::MessageBoxLog;
class frmStart;

// The start sequence's services on a real system: the start window and its boxes,
// the XDG folders, the user, provider and connection databases, the Remote Access
// layer, and CounterParts for what later parts of the counter do.
class CounterServices : public StartupServices {
public:
    CounterServices(frmStart& form, settings::SettingsStore& settings, sys::Clock& clock,
                    sys::MessageBoxService& messageBox, MessageBoxLog* messageBoxLog, ras::RasBackend& ras,
                    CounterParts& parts);

    // After a log-off the automatic log-on is not tried again.
    void setDontAutolog(bool on) { m_dontAutolog = on; }

    QDate today() override;
    // The same service shows the error boxes of this class, so the caller's boxes and its own take
    // one way.
    sys::MessageBoxService& messageBox() override { return m_messageBox; }
    bool confirmOkCancel(const QString& text) override;
    bool claimInstance() override;
    // Belongs to the case where claimInstance returned false; it addresses the counter that is
    // already running.
    void handOver() override;
    void setStartWindowCaption() override;
    QString programFolder() override;
    QString userDatabasePath() override;
    QString restoreFolder() override;
    format::ProgramValues localeValues() override;
    ScreenMetrics screenMetrics() override;
    OsVersion osVersion() override;
    void installWindowProcedure() override;
    bool fileExists(const QString& path) override;
    qint64 fileSize(const QString& path) override;
    bool removeFile(const QString& path) override;
    bool renameFile(const QString& from, const QString& to) override;
    bool folderExists(const QString& path) override;
    void buildUserDatabase(const QString& path) override;
    // Fills the state and remembers its address. setDontAutolog has to be called before this to
    // have an effect.
    LogOnOutcome logOn(const CounterCommandLine& commandLine, CounterState& state) override;
    bool fontAvailable(const QString& family) override;
    void grantSharedAccess() override;
    void keepDataPrivate(const CounterState& state) override;
    void rebuildHolidayList() override;
    void writeFirstRunDefaults(CounterState& state) override;
    void takeOverOldData(const QString& versionText) override;
    void showRestoreDialog() override;
    void closeBudgetPeriod(BudgetKind kind) override;
    void showBudgetExceededNotice(BudgetKind kind) override;
    void recomputeBudgets() override;
    // The state is const: the upgrade works on the database it names and reports through the
    // result, not through the state.
    conndb::UpgradeResult upgradeConnectionDatabase(const CounterState& state) override;
    void ensureProviderDatabase() override;
    bool createConnectionDatabase(const CounterState& state) override;
    void compactConnectionDatabase(const CounterState& state) override;
    bool startIsdnMonitor() override;
    // An empty text can mean that the monitor was never started, so it must not be read as an
    // answer from it.
    QString waitForCapiText(int timeoutMs) override;
    // nullopt on an ordinary day, otherwise the name of the holiday.
    std::optional<QString> holidayToday(const CounterState& state) override;
    void showHolidayGreeting() override;
    void refreshTariffList() override;
    void readPhonebookIntoTray() override;
    void runDateRoutine() override;
    void startDateTimer() override;
    void hideStartWindow() override;
    void startMonitoring() override;
    void minimiseStartWindow() override;
    bool dialEntry(const QString& entryName) override;
    void startManualRecording(const QString& targetName) override;
    void startAutoConnect(int fiveSecondIntervals) override;
    bool startManagementProgram() override;
    bool startRepairProgram() override;

private:
    // The references are not owned and cannot be rebound; another form or settings store needs a
    // new CounterServices.
    frmStart& m_form;
    settings::SettingsStore& m_settings;
    sys::Clock& m_clock;
    sys::MessageBoxService& m_messageBox;
    MessageBoxLog* m_messageBoxLog;
    ras::RasBackend& m_ras;
    CounterParts& m_parts;
    // Null until the first log-on, and not owned.
    CounterState* m_state = nullptr;   // set by logOn for the later steps
    bool m_dontAutolog = false;
    // Result of the last startIsdnMonitor; false until that step has run.
    bool m_isdnStarted = false;
    // Declared after m_parts, which its callback uses, so that reference is bound before the timer
    // is built.
    sys::ClockTimer m_dateTimer;   // Timer1 of the start window
};

} // namespace vantrel::counter
