/*
 * Stands in for the outside world of the start sequence: public fields set the answers, and most
 * calls pass through record(), which notes them in one list and may then throw a queued database
 * error. Plain queries such as today, fileExists, fileSize and folderExists bypass record(), so
 * they neither show up in the list nor can be made to fail. The first-run defaults are the one
 * step with a real effect: they go into the settings store shared with the sequence. A test sets
 * the fields before the run and reads calls, boxes and settings after it.
 */
#pragma once
// Start-up services that record every call in order and answer from fields.
#include "StartupServices.h"

#include "db/DbError.h"
#include "settings/SettingsStore.h"
#include "sys/MessageBoxService.h"
#include "userdb/FirstRunDefaults.h"

#include <QStringList>

#include <functional>
#include <map>

namespace vantrel::counter::test {

class RecordingStartupServices : public StartupServices {
public:
    // Only a reference is kept, so the store must outlive this object.
    explicit RecordingStartupServices(settings::SettingsStore& settings) : m_settings(settings) {}

    // Keeps growing over several runs with the same object, so clear it before checking that a
    // later run left a call out.
    QStringList calls;
    sys::ScriptedMessageBoxService boxes;
    QDate todayValue = QDate(2026, 12, 15);   // a Tuesday, day not divisible by 6
    bool firstInstance = true;
    bool userDbExists = true;
    LogOnOutcome logOnOutcome = LogOnOutcome::LoggedOn;
    CounterSession session;   // given to the state at log-on
    OsVersion os;
    // Errors thrown by a named call, one per call, in order.
    std::map<QString, QList<int>> throwsOnce;
    bool createDatabaseResult = true;
    bool okCancelAnswer = false;
    QString capiText;
    std::optional<QString> holiday;
    format::ProgramValues locale;   // Germany unless a test says otherwise
    // With -1 the start neither shows the restore dialog nor removes the record; RestoreRecord
    // uses 1110 for the first and 0 for the second.
    qint64 restoreSize = -1;
    bool dialResult = true;
    bool setPermMarker = false;
    bool appFolderExists = true;
    conndb::UpgradeResult upgradeResult;

    QDate today() override { return todayValue; }
    sys::MessageBoxService& messageBox() override { return boxes; }
    bool confirmOkCancel(const QString& text) override
    {
        record("confirmOkCancel");
        // The question goes into the same list as the scripted boxes, so a test finds its text
        // there together with the plain messages.
        boxes.shown.append({sys::MessageBoxService::Icon::Warning, text, QString(), true});
        return okCancelAnswer;
    }
    bool claimInstance() override { record("claimInstance"); return firstInstance; }
    void handOver() override { record("handOver"); }
    void setStartWindowCaption() override { record("setStartWindowCaption"); }
    QString programFolder() override { record("programFolder"); return QStringLiteral("/opt/vantrel"); }
    QString userDatabasePath() override { return QStringLiteral("/data/VNBenutzer.dat"); }
    QString restoreFolder() override { return QStringLiteral("/state"); }
    format::ProgramValues localeValues() override { record("localeValues"); return locale; }
    ScreenMetrics screenMetrics() override { record("screenMetrics"); return {}; }
    OsVersion osVersion() override { record("osVersion"); return os; }
    void installWindowProcedure() override { record("installWindowProcedure"); }
    bool fileExists(const QString& path) override
    {
        // Matching by the end of the path keeps the answer independent of the folder. Files other
        // than these two count as present.
        if (path.endsWith(QLatin1String("VNBenutzer.dat")))
            return userDbExists;
        if (path.endsWith(QLatin1String("SetPerm.dat")))
            return setPermMarker;
        return true;
    }
    qint64 fileSize(const QString&) override { return restoreSize; }
    // Only the request is noted: fileExists and fileSize answer as before, so a marker "removed"
    // here is found again by the next run.
    bool removeFile(const QString& path) override { record("removeFile " + path); return true; }
    bool renameFile(const QString& from, const QString& to) override { record("renameFile " + from + " " + to); return true; }
    bool folderExists(const QString&) override { return appFolderExists; }
    void buildUserDatabase(const QString&) override { record("buildUserDatabase"); }
    LogOnOutcome logOn(const CounterCommandLine&, CounterState& state) override
    {
        record("logOn");
        // Comes after record(), so an error queued for "logOn" leaves the session in the state
        // untouched.
        state.session = session;
        return logOnOutcome;
    }
    bool fontAvailable(const QString&) override { return false; }
    void keepDataPrivate(const CounterState&) override {}
    void grantSharedAccess() override { record("grantSharedAccess"); }
    void rebuildHolidayList() override { record("rebuildHolidayList"); }
    void writeFirstRunDefaults(CounterState& state) override
    {
        record("writeFirstRunDefaults");
        // Runs the real defaults on the shared store, so tests can check stored values afterwards.
        // The prefix comes from the session that logOn put into the state.
        userdb::FirstRunContext c;
        c.userPrefix = state.session.VNUserKey;
        c.appPath = state.sAppPath;
        c.today = todayValue;
        userdb::FirstRunDefaults::write(m_settings, c);
    }
    void takeOverOldData(const QString& v) override { record("takeOverOldData " + v); }
    void showRestoreDialog() override { record("showRestoreDialog"); }
    // The period is coded into the entry: "closeBudgetPeriod M" for the month, W otherwise. The
    // key for throwsOnce is still the bare "closeBudgetPeriod".
    void closeBudgetPeriod(BudgetKind k) override { record(k == BudgetKind::Month ? "closeBudgetPeriod M" : "closeBudgetPeriod W"); }
    void showBudgetExceededNotice(BudgetKind k) override
    {
        record(k == BudgetKind::Month ? "showBudgetExceededNotice M" : "showBudgetExceededNotice W");
    }
    void recomputeBudgets() override { record("recomputeBudgets"); }
    conndb::UpgradeResult upgradeConnectionDatabase(const CounterState&) override
    {
        record("upgradeConnectionDatabase");
        return upgradeResult;
    }
    void ensureProviderDatabase() override { record("ensureProviderDatabase"); }
    bool createConnectionDatabase(const CounterState&) override
    {
        // Noted before the answer, so a declined creation appears in the list as well.
        record("createConnectionDatabase");
        return createDatabaseResult;
    }
    void compactConnectionDatabase(const CounterState&) override { record("compactConnectionDatabase"); }
    bool startIsdnMonitor() override { record("startIsdnMonitor"); return true; }
    // Returns at once; the time limit only shows in the entry, as in "waitForCapiText 5000".
    QString waitForCapiText(int ms) override { record("waitForCapiText " + QString::number(ms)); return capiText; }
    std::optional<QString> holidayToday(const CounterState&) override { record("holidayToday"); return holiday; }
    void showHolidayGreeting() override { record("showHolidayGreeting"); }
    void refreshTariffList() override { record("refreshTariffList"); }
    void readPhonebookIntoTray() override { record("readPhonebookIntoTray"); }
    void runDateRoutine() override { record("runDateRoutine"); }
    void startDateTimer() override { record("startDateTimer"); }
    void hideStartWindow() override { record("hideStartWindow"); }
    void startMonitoring() override { record("startMonitoring"); }
    void minimiseStartWindow() override { record("minimiseStartWindow"); }
    bool dialEntry(const QString& name) override { record("dialEntry " + name); return dialResult; }
    void startManualRecording(const QString& name) override { record("startManualRecording " + name); }
    void startAutoConnect(int n) override { record("startAutoConnect " + QString::number(n)); }
    bool startManagementProgram() override { record("startManagementProgram"); return true; }
    bool startRepairProgram() override { record("startRepairProgram"); return true; }

private:
    void record(const QString& call)
    {
        // Noted before a possible throw, so the failing call is in the list too and can be its
        // last entry.
        calls << call;
        // The part before the first blank is the key: "dialEntry Büro" is looked up as
        // "dialEntry", whatever the argument.
        const QString name = call.section(QLatin1Char(' '), 0, 0);
        auto it = throwsOnce.find(name);
        if (it != throwsOnce.end() && !it->second.isEmpty()) {
            // Taking the number off the list lets a repeated step succeed: with {3024} the first
            // call throws and the second goes through.
            const int number = it->second.takeFirst();
            QString text = QStringLiteral("Fehler %1").arg(number);
            // These two numbers carry a message of their own;
            // InvalidPathEndsWithAMessageNamingThePath looks for the path from this one in the
            // box.
            if (number == 3044)
                text = QStringLiteral("'/nowhere/Vantrel530.mdb' ist kein zulässiger Pfad.");
            if (number == 3078)
                text = QStringLiteral("Das Datenbankmodul findet die Eingabetabelle oder -abfrage 'Provider' nicht.");
            // Leaves the override before its return statement, so the answer field is not used for
            // this call.
            throw db::DbError(number, text);
        }
    }
    settings::SettingsStore& m_settings;
};

} // namespace vantrel::counter::test
