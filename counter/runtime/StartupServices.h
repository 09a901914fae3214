#pragma once
#include "CounterCommandLine.h"
#include "CounterState.h"

#include "conndb/VersionLadder.h"
#include "format/ProgramValues.h"

#include <QDate>
#include <QString>

#include <optional>

namespace vantrel::sys { class MessageBoxService; }

namespace vantrel::counter {

struct ScreenMetrics {
    bool smallFonts = false;   // horizontal resolution below 100 dpi
    int widthTwips = 0;
    int heightTwips = 0;
};

struct OsVersion {
    bool nt = true;
    int major = 5;
    int minor = 1;
};

enum class BudgetKind { Month, Week };

// Outcome of the log-on (start step 10).
enum class LogOnOutcome {
    LoggedOn,   // CounterState::session is filled
    Quit,       // the user ended the counter from the log-on dialog
};

// Everything the start sequence reaches outside itself: the system, the windows,
// the databases and the parts of the counter that later steps fill in. The
// sequence only decides order and error handling; tests inject a recording fake.
class StartupServices {
public:
    virtual ~StartupServices() = default;

    virtual QDate today() = 0;
    virtual sys::MessageBoxService& messageBox() = 0;
    // Warning with OK and Cancel; true for OK.
    virtual bool confirmOkCancel(const QString& text) = 0;

    // 1, 2: single instance. claimInstance() takes the start window's well-known
    // name and says whether this is the first instance; handOver() tells the
    // running one (second start) before this one ends.
    virtual bool claimInstance() = 0;
    virtual void handOver() = 0;
    virtual void setStartWindowCaption() = 0;

    // 3 to 7: program values.
    virtual QString programFolder() = 0;      // no trailing "/"
    virtual QString userDatabasePath() = 0;
    virtual QString restoreFolder() = 0;      // where VNRestore.tmp lies, no trailing "/"
    virtual format::ProgramValues localeValues() = 0;
    virtual ScreenMetrics screenMetrics() = 0;
    virtual OsVersion osVersion() = 0;
    virtual void installWindowProcedure() = 0;

    // Files.
    virtual bool fileExists(const QString& path) = 0;
    virtual qint64 fileSize(const QString& path) = 0;   // -1 when missing
    virtual bool removeFile(const QString& path) = 0;
    virtual bool renameFile(const QString& from, const QString& to) = 0;
    virtual bool folderExists(const QString& path) = 0;

    // 9, 10: users.
    virtual void buildUserDatabase(const QString& path) = 0;
    // Decides on the log-on dialog, runs it or the automatic log-on, fills state.session.
    virtual LogOnOutcome logOn(const CounterCommandLine& commandLine, CounterState& state) = 0;

    // 13
    virtual bool fontAvailable(const QString& family) = 0;
    // 14: the user's data files and folders private (files 0600, folders 0700), then
    // access rights on the shared data files and the holiday refill of the marker.
    virtual void keepDataPrivate(const CounterState& state) = 0;
    virtual void grantSharedAccess() = 0;
    virtual void rebuildHolidayList() = 0;

    // 16, 17
    virtual void writeFirstRunDefaults(CounterState& state) = 0;
    virtual void takeOverOldData(const QString& versionText) = 0;

    // 19: restore of an interrupted recording (modal).
    virtual void showRestoreDialog() = 0;
    // 21: closing of an expired budget period (modal) and the exceeded notice (modal).
    virtual void closeBudgetPeriod(BudgetKind kind) = 0;
    virtual void showBudgetExceededNotice(BudgetKind kind) = 0;
    // 22
    virtual void recomputeBudgets() = 0;

    // 23: version check of the connection database (throws db::DbError) and the
    // provider database when missing; 3024: ask and create a new connection database.
    virtual conndb::UpgradeResult upgradeConnectionDatabase(const CounterState& state) = 0;
    virtual void ensureProviderDatabase() = 0;
    virtual bool createConnectionDatabase(const CounterState& state) = 0;
    // 24
    virtual void compactConnectionDatabase(const CounterState& state) = 0;

    // 26: the ISDN monitor. waitForCapiText waits up to timeoutMs for the first
    // text in txtCAPIMessageLinker (empty when none came).
    virtual bool startIsdnMonitor() = 0;
    virtual QString waitForCapiText(int timeoutMs) = 0;

    // 28: today's holiday from the connection database (throws db::DbError).
    virtual std::optional<QString> holidayToday(const CounterState& state) = 0;
    virtual void showHolidayGreeting() = 0;
    // 29, 30
    virtual void refreshTariffList() = 0;
    virtual void readPhonebookIntoTray() = 0;
    // 31
    virtual void runDateRoutine() = 0;
    virtual void startDateTimer() = 0;
    // 32
    virtual void hideStartWindow() = 0;
    virtual void startMonitoring() = 0;
    virtual void minimiseStartWindow() = 0;
    // 33: a known phonebook entry is dialled (false: unknown or failed).
    virtual bool dialEntry(const QString& entryName) = 0;
    virtual void startManualRecording(const QString& targetName) = 0;
    // 34
    virtual void startAutoConnect(int fiveSecondIntervals) = 0;
    // 35
    virtual bool startManagementProgram() = 0;
    // 3343
    virtual bool startRepairProgram() = 0;
};

} // namespace vantrel::counter
