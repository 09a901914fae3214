// Order and error handling of the counter's start, with recording services.
#include "QtPrinters.h"
#include "RecordingStartupServices.h"
#include "StartupSequence.h"

#include "TestEnv.h"

#include "settings/SettingsStore.h"
#include "types/Currency.h"
#include "userdb/FirstRunDefaults.h"

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::counter;
using vantrel::counter::test::RecordingStartupServices;

namespace {

// The calls of a first run up to the idle tray, with the management program.
const QStringList kFirstRunCalls = {
    "claimInstance", "setStartWindowCaption", "programFolder", "localeValues", "screenMetrics", "osVersion",
    "installWindowProcedure", "buildUserDatabase", "logOn", "writeFirstRunDefaults",
    "upgradeConnectionDatabase", "ensureProviderDatabase", "startIsdnMonitor", "waitForCapiText 5000",
    "holidayToday", "refreshTariffList", "readPhonebookIntoTray", "runDateRoutine", "startDateTimer",
    "hideStartWindow", "startMonitoring", "minimiseStartWindow", "startManagementProgram"};

// Holds the store, the services and the state for one test. Google Test builds a new fixture per
// test, so fields set in one test do not reach the next; within a test they last over several
// runs.
class CounterStartupTest : public ::testing::Test {
protected:
    CounterStartupTest() : settings(vantrel::test::freshFile(vantrel::test::homeDir() + "/startup.ini")), services(settings) {}

    // A user who ran before: his defaults are there.
    void existingUser(const QString& prefix = QString())
    {
        // Uses the same real defaults as a first run, so a later run finds them and skips
        // writeFirstRunDefaults. Calling it again in a loop puts the rewritten defaults back
        // before a case changes them.
        userdb::FirstRunContext c;
        c.userPrefix = prefix;
        c.appPath = "/opt/vantrel/";
        c.today = services.todayValue;
        userdb::FirstRunDefaults::write(settings, c);
        // With a stored answer the start does not probe for CAPI. Tests of the probe delete this
        // key again.
        settings.save(prefix + "Options", "CheckISDNCAPI", "0");
    }

    StartupSequence::Outcome run(const QString& commandLine = QString())
    {
        // A new sequence per call, but on the same services, settings and state. What one run
        // stored is what the next one finds, and calls and boxes add up unless the test clears
        // them.
        StartupSequence sequence(services, settings, state, CounterCommandLine(commandLine));
        const auto outcome = sequence.run();
        // Read before the sequence goes out of scope. It is stored for Idle outcomes too, but the
        // tests look at it only after an Exit.
        exitCode = sequence.exitCode();
        return outcome;
    }

    // Texts of all boxes in the order shown, including the questions that confirmOkCancel adds to
    // the list.
    QStringList texts() const
    {
        QStringList t;
        for (const auto& s : services.boxes.shown)
            t << s.text;
        return t;
    }

    // Must stay above services: members are built in the order of their declaration, and services
    // binds a reference to this store.
    settings::SettingsStore settings;
    RecordingStartupServices services;
    CounterState state;
    // Starts at -1 so that a test which never ran the sequence cannot pass a check for 0 or 1.
    int exitCode = -1;
};

// Compares the complete list, so an extra call fails the test just like a missing or misplaced
// one.
TEST_F(CounterStartupTest, FirstRunTakesEveryStepInOrder)
{
    // The missing user database is what brings "buildUserDatabase" in before "logOn".
    services.userDbExists = false;
    // No slash at the end here; the check of sVerbindungsDB below shows that the start adds it.
    // Other tests pass "/data/" and get no double slash.
    services.session.sDatenordner = "/data";
    EXPECT_EQ(run(), StartupSequence::Outcome::Idle);
    EXPECT_EQ(services.calls, kFirstRunCalls);
    EXPECT_EQ(settings.get("Global", "AppPath"), "/opt/vantrel/");
    EXPECT_EQ(settings.get("Global", "Version"), "7.00");
    EXPECT_EQ(settings.get("Options", "CheckISDNCAPI"), "0");   // the probe got no text
    EXPECT_EQ(state.sVerbindungsDB, "/data/Vantrel530.mdb");
    EXPECT_FALSE(state.OnRun);
    EXPECT_TRUE(services.boxes.shown.isEmpty());
}

// Scenarios of a user who ran before: command line, settings and the calls that differ.
struct ScenarioCase {
    // Doubles as the test's name suffix, so it must be unique in the table and may hold only
    // letters and digits.
    const char* name;
    QString commandLine;
    // A default-made date is invalid and keeps the Tuesday set in the services.
    QDate today;
    QList<std::pair<QString, QString>> options;   // key, value of the Options section
    // An empty list means that the tail is not compared, not that no calls are expected.
    QStringList expectedTail;                     // calls from "readPhonebookIntoTray" on
    QStringList expectedPresent;                  // calls that must appear
    QStringList expectedAbsent;
};

// Google Test finds this by the argument's namespace and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const ScenarioCase& c, std::ostream* os) { *os << c.name; }

// Joins the fixture with the parameter, so the scenarios use the same run() and existingUser() as
// the single tests.
class CounterStartupScenarioTest : public CounterStartupTest, public ::testing::WithParamInterface<ScenarioCase> {};

TEST_P(CounterStartupScenarioTest, Calls)
{
    const auto& c = GetParam();
    existingUser();
    services.session.sDatenordner = "/data/";
    if (c.today.isValid())
        services.todayValue = c.today;
    // Saved after existingUser(), so the values of the case replace the defaults.
    for (const auto& [key, value] : c.options)
        settings.save("Options", key, value);
    EXPECT_EQ(run(c.commandLine), StartupSequence::Outcome::Idle);
    const qsizetype from = services.calls.indexOf("readPhonebookIntoTray");
    // indexOf gives -1 when the start ended early; stopping here prints the calls made instead of
    // comparing a meaningless tail.
    ASSERT_GE(from, 0) << services.calls.join(", ").toStdString();
    if (!c.expectedTail.isEmpty()) {
        // Takes everything up to the end of the list, so nothing may follow the last expected
        // call.
        EXPECT_EQ(services.calls.mid(from), c.expectedTail) << services.calls.join(", ").toStdString();
    }
    for (const QString& call : c.expectedPresent)
        EXPECT_TRUE(services.calls.contains(call)) << call.toStdString();
    for (const QString& call : c.expectedAbsent)
        EXPECT_FALSE(services.calls.contains(call)) << call.toStdString();
}

// The common end of a start up to the minimised window. Cases append what their switches or
// options add after it.
const QStringList kIdleTail = {"readPhonebookIntoTray", "runDateRoutine", "startDateTimer", "hideStartWindow",
                               "startMonitoring", "minimiseStartWindow"};

// A dial name runs from one blank after the switch to "*#+". Two blanks leave one in the name,
// hence "dialEntry  Büro" with two. Without the terminator nothing is dialled and auto connect
// runs, with 120 as no interval was saved. A dialled entry suppresses auto connect, and /StartMan
// ends the sequence before it. /UEW counts only in capitals, while the budget switch matches in
// any case. On day 30, divisible by 6, sums are recomputed and the database compacted; the switch
// alone only recomputes. A stored CAPI answer of 1 starts the monitor without the wait.
INSTANTIATE_TEST_SUITE_P(
    Counter, CounterStartupScenarioTest,
    ::testing::Values(
        ScenarioCase{"plain", "", {}, {}, kIdleTail + QStringList{"startManagementProgram"}, {},
                     {"writeFirstRunDefaults", "recomputeBudgets", "compactConnectionDatabase", "startIsdnMonitor"}},
        ScenarioCase{"uew", "/UEW", {}, {}, kIdleTail, {}, {"startManagementProgram"}},
        ScenarioCase{"uewLowerCaseIsNoSwitch", "/uew", {}, {}, {}, {"startManagementProgram"}, {}},
        ScenarioCase{"optionOff", "", {}, {{"OpenMyVantrelAtStartUp", "0"}}, kIdleTail, {}, {"startManagementProgram"}},
        ScenarioCase{"autoConnect", "", {}, {{"AutoConnect", "1"}, {"AutoConnect5SecondsIntervals", "30"}},
                     kIdleTail + QStringList{"startAutoConnect 30", "startManagementProgram"}, {}, {}},
        ScenarioCase{"startRasSkipsAutoConnect", "/StartRas Büro*#+", {}, {{"AutoConnect", "1"}},
                     kIdleTail + QStringList{"dialEntry Büro", "startManagementProgram"}, {}, {}},
        ScenarioCase{"startRasTwoBlanks", "/StartRas  Büro*#+ /UEW", {}, {},
                     kIdleTail + QStringList{"dialEntry  Büro"}, {}, {}},
        ScenarioCase{"startManEndsTheSequence", "/StartMan Büro*#+ /UEW", {}, {{"AutoConnect", "1"}},
                     kIdleTail + QStringList{"startManualRecording Büro"}, {}, {}},
        ScenarioCase{"startRasWithoutTerminatorGoesOn", "/StartRas Büro", {}, {{"AutoConnect", "1"}},
                     kIdleTail + QStringList{"startAutoConnect 120", "startManagementProgram"}, {}, {}},
        ScenarioCase{"day30RecomputesAndCompacts", "", QDate(2026, 12, 30), {}, {},
                     {"recomputeBudgets", "compactConnectionDatabase"}, {}},
        ScenarioCase{"budgetSwitchAnyCase", "/budgetsaktualisieren", {}, {}, {}, {"recomputeBudgets"},
                     {"compactConnectionDatabase"}},
        ScenarioCase{"isdnOn", "", {}, {{"CheckISDNCAPI", "1"}}, {}, {"startIsdnMonitor"}, {"waitForCapiText 5000"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CounterStartupTest, OldVersionIsTakenOverAndSecondRunSkipsDefaults)
{
    existingUser();
    // Overwrites the version stored by the defaults; the old text is handed on unchanged as the
    // argument of takeOverOldData.
    settings.save("Global", "Version", "5.10");
    run();
    EXPECT_TRUE(services.calls.contains("takeOverOldData 5.10"));
    EXPECT_FALSE(services.calls.contains("writeFirstRunDefaults"));
}

TEST_F(CounterStartupTest, SecondStartHandsOverAndEnds)
{
    services.firstInstance = false;
    EXPECT_EQ(run(), StartupSequence::Outcome::Exit);
    EXPECT_EQ(exitCode, 0);
    // The exact list shows that a second instance stops before it touches the caption, the
    // settings or a database.
    EXPECT_EQ(services.calls, (QStringList{"claimInstance", "handOver"}));
}

TEST_F(CounterStartupTest, WindowsVersions)
{
    struct Case { OsVersion os; int expected; bool message; };
    // Version 5.0 maps to 4, 5.1 and 5.2 to 5, and 6.3 to 6. The other cases give 0 together with
    // a message, also 4.10, where the first field is false.
    for (const Case& c : {Case{{true, 5, 0}, 4, false}, Case{{true, 5, 1}, 5, false}, Case{{true, 5, 2}, 5, false},
                          Case{{true, 6, 3}, 6, false}, Case{{true, 7, 0}, 0, true}, Case{{true, 4, 0}, 0, true},
                          Case{{false, 4, 10}, 0, true}}) {
        // Fresh for each case, so a text left by an earlier one cannot satisfy the check.
        QString message;
        EXPECT_EQ(StartupSequence::windowsVersion(c.os, &message), c.expected);
        EXPECT_EQ(!message.isEmpty(), c.message);
    }
    QString nt4;
    // 10.0 is refused as well; its text is kept to compare with the box of a whole run below.
    StartupSequence::windowsVersion({true, 10, 0}, &nt4);
    EXPECT_TRUE(nt4.contains("Betriebssystem-Version")) << nt4.toStdString();
    services.os = {true, 10, 0};
    EXPECT_EQ(run(), StartupSequence::Outcome::Exit);
    // The run stops right at the version check, before the window procedure is installed and
    // before any log-on.
    EXPECT_EQ(services.calls.last(), "osVersion");
    EXPECT_EQ(texts(), QStringList{nt4});
}

TEST_F(CounterStartupTest, LogOnDialogEndedEndsTheProgram)
{
    // Quit is an outcome of the log-on and not an error: the sequence ends without a further
    // recorded call.
    services.logOnOutcome = LogOnOutcome::Quit;
    EXPECT_EQ(run(), StartupSequence::Outcome::Exit);
    EXPECT_EQ(services.calls.last(), "logOn");
}

TEST_F(CounterStartupTest, SetPermMarkerGrantsRebuildsAndIsRemoved)
{
    existingUser();
    services.setPermMarker = true;
    run();
    const qsizetype at = services.calls.indexOf("grantSharedAccess");
    ASSERT_GE(at, 0);
    // The three calls must be neighbours, with the marker removed last, once the other two are
    // done. The slash before SetPerm.dat comes from the start, as programFolder answers without
    // one.
    EXPECT_EQ(services.calls.mid(at, 3),
              (QStringList{"grantSharedAccess", "rebuildHolidayList", "removeFile /opt/vantrel/SetPerm.dat"}));
}

TEST_F(CounterStartupTest, RestoreRecord)
{
    existingUser();
    // A record with content leads to the question whether to restore.
    services.restoreSize = 1110;
    run();
    EXPECT_TRUE(services.calls.contains("showRestoreDialog"));

    // Without this the dialog call of the first run would still be in the list and fail the check
    // for its absence.
    services.calls.clear();
    services.restoreSize = 0;   // an empty record is deleted without a question
    run();
    EXPECT_FALSE(services.calls.contains("showRestoreDialog"));
    EXPECT_TRUE(services.calls.contains("removeFile /state/VNRestore.tmp"));
}

TEST_F(CounterStartupTest, IsdnProbe)
{
    struct Case { QString text; QString stored; int state; };
    for (const Case& c : {Case{"CAPI: AVM Berlin Capi 2.0 (V3.105)", "1", 1}, Case{"1:,,,0\r\n", "1", 1},
                          Case{"ERROR: CAPI nicht installiert!", "0", 0}, Case{"", "0", 0}}) {
        existingUser();
        // existingUser() stored "0", which would skip the probe; only a missing key makes the
        // start ask for the text.
        settings.deleteKey("Options", "CheckISDNCAPI");
        services.capiText = c.text;
        // A new state keeps the result of the case before from passing for this one.
        state = CounterState();
        run();
        // The result is both stored and kept in the state. A text counts as found unless it is
        // empty or reports an error: "1:,,,0" gives 1, "ERROR: CAPI nicht installiert!" gives 0.
        EXPECT_EQ(settings.get("Options", "CheckISDNCAPI"), c.stored) << c.text.toStdString();
        EXPECT_EQ(state.iCheckISDNCAPI, c.state);
    }
}

TEST_F(CounterStartupTest, BudgetsAtStart)
{
    struct Case {
        const char* amount;
        const char* end;
        const char* current;
        const char* alarm;
        QStringList expected;
    };
    // today is 15.12.2026
    for (const Case& c : {Case{" 50", "14.12.2026", " 10", "1", {"closeBudgetPeriod M"}},
                          Case{" 50", "31.12.2026", " 50", "1", {"showBudgetExceededNotice M"}},
                          Case{" 50", "31.12.2026", " 50", "0", {}},
                          Case{" 50", "31.12.2026", " 49.99", "1", {}},
                          Case{"0", "junk", "junk", "1", {}}}) {
        existingUser();
        settings.save("Budget", "MBudgetDM", c.amount);
        settings.save("Budget", "MBudgetEnd", c.end);
        settings.save("Budget", "MBudgetCurrent", c.current);
        settings.save("Options", "ShowConsumptionAlarm", c.alarm);
        services.calls.clear();
        state = CounterState();
        run();
        // The filter also catches "recomputeBudgets" and the week's calls, so an empty expectation
        // rules those out too.
        QStringList budgetCalls;
        for (const QString& call : services.calls)
            if (call.contains("Budget"))
                budgetCalls << call;
        EXPECT_EQ(budgetCalls, c.expected) << c.amount << " " << c.end << " " << c.current;
        EXPECT_TRUE(services.boxes.shown.isEmpty());
    }
}

TEST_F(CounterStartupTest, HolidayAndDayType)
{
    existingUser();
    services.holiday = "Weihnachten";
    run();
    // A stored holiday gives day type 3 even though the 15th is a Tuesday.
    EXPECT_EQ(state.tagtarif, 3);
    EXPECT_EQ(state.IsFeiertag, "Weihnachten");
    EXPECT_TRUE(services.calls.contains("showHolidayGreeting"));

    // Not again once the user ticked "not today"; a Saturday without holiday is type 2.
    settings.save("DontShow", "HolidayGreetings15.12.2026", "1");
    // Drops the greeting of the first run, so that the check below sees only the second.
    services.calls.clear();
    run();
    EXPECT_FALSE(services.calls.contains("showHolidayGreeting"));
    services.holiday.reset();
    // This Saturday lies before the Christmas period and so keeps the plain weekend type.
    services.todayValue = QDate(2026, 12, 19);
    run();
    EXPECT_EQ(state.tagtarif, 2);
}

// The start takes the same day type as the date routine and the meter: the German
// Christmas period counts from the start, a stored holiday wins, abroad no period.
TEST_F(CounterStartupTest, DayTypeAtStartByDate)
{
    struct Case {
        QDate date;
        int bLand;
        const char* holiday;   // row of Feiertage, "" none
        int tagtarif;
        const char* isFeiertag;
    };
    // The same date shows the role of the country: 28.12.2024, a Saturday, is type 3 in Germany
    // but 2 in Austria, and 29.12.2026, a Tuesday, is 5 in Germany but 1 in Austria and
    // Switzerland. The stored holiday on 28.12.2026 gives 3 where the period alone would give a
    // working day 5.
    const Case cases[] = {
        {QDate(2026, 12, 15), format::Germany, "", 1, ""},                                        // Tuesday
        {QDate(2026, 12, 19), format::Germany, "", 2, ""},                                        // Saturday
        {QDate(2024, 12, 28), format::Germany, "", 3, "Wochenende in der Weihnachtszeit"},       // Saturday
        {QDate(2026, 12, 27), format::Germany, "", 3, "Wochenende in der Weihnachtszeit"},       // Sunday
        {QDate(2026, 12, 29), format::Germany, "", 5, "Werktag in der Weihnachtszeit"},          // Tuesday
        {QDate(2026, 12, 30), format::Germany, "", 5, "Werktag in der Weihnachtszeit"},          // Wednesday
        {QDate(2026, 12, 31), format::Germany, "", 1, ""},                                        // after the period
        {QDate(2026, 12, 26), format::Germany, "2. Weihnachtstag", 3, "2. Weihnachtstag"},        // Saturday, stored
        {QDate(2026, 12, 28), format::Germany, "Betriebsferien", 3, "Betriebsferien"},            // stored wins
        {QDate(2024, 12, 28), format::Austria, "", 2, ""},
        {QDate(2026, 12, 29), format::Austria, "", 1, ""},
        {QDate(2026, 12, 29), format::Switzerland, "", 1, ""},
        {QDate(2026, 12, 8), format::Austria, "Mariä Empfängnis", 3, "Mariä Empfängnis"},
    };
    existingUser();
    for (const Case& c : cases) {
        const std::string label = c.date.toString(Qt::ISODate).toStdString() + " " + std::to_string(c.bLand);
        services.todayValue = c.date;
        // Reaches the sequence through localeValues(), so the country has to be set before the
        // run.
        services.locale.bLand = c.bLand;
        services.holiday.reset();
        // An empty text stands for no row and leaves the optional empty; an optional holding ""
        // would be a different answer.
        if (*c.holiday)
            services.holiday = QString::fromUtf8(c.holiday);
        services.calls.clear();
        // Day type and holiday name of the previous row must not survive into this one.
        state = CounterState();
        run();
        EXPECT_EQ(state.tagtarif, c.tagtarif) << label;
        EXPECT_EQ(state.IsFeiertag, QString::fromUtf8(c.isFeiertag)) << label;
        // Only a stored holiday is greeted; the Christmas period is not one.
        EXPECT_EQ(services.calls.contains("showHolidayGreeting"), *c.holiday != 0) << label;
    }
}

TEST_F(CounterStartupTest, MissingConnectionDatabaseIsCreatedAndTheStepRepeated)
{
    existingUser();
    // One queued error only: the first upgrade fails with the missing file, the repeated one
    // succeeds.
    services.throwsOnce["upgradeConnectionDatabase"] = {3024};
    EXPECT_EQ(run(), StartupSequence::Outcome::Idle);
    const qsizetype at = services.calls.indexOf("createConnectionDatabase");
    ASSERT_GE(at, 0);
    // Starts one entry before the creation to include the failed attempt, then checks that the
    // repeated upgrade leads on to the next step.
    EXPECT_EQ(services.calls.mid(at - 1, 4), (QStringList{"upgradeConnectionDatabase", "createConnectionDatabase",
                                                          "upgradeConnectionDatabase", "ensureProviderDatabase"}));
    EXPECT_TRUE(services.calls.contains("holidayToday"));
}

// The start's new database (3024, answered Yes) holds no connection: the running
// month and week sums read before start again at 0, in memory and in the settings.
// Declined, they stay.
TEST_F(CounterStartupTest, NewConnectionDatabaseAtStartResetsTheRunningBudgetSums)
{
    // Both passes start from the same stored sums and differ only in whether the new database is
    // made.
    for (const bool created : {true, false}) {
        existingUser();
        for (const char* kind : {"M", "W"}) {
            settings.save("Budget", QString(kind) + "BudgetDM", "30");
            settings.save("Budget", QString(kind) + "BudgetCurrent", "12.5");
            // The end lies after 15.12.2026 and 12.5 is below 30, so neither a closed period nor a
            // notice interferes with the sums.
            settings.save("Budget", QString(kind) + "BudgetEnd", "31.12.2026");
        }
        // Queued anew in each pass, because the run before has used up the number.
        services.throwsOnce["upgradeConnectionDatabase"] = {3024};
        services.createDatabaseResult = created;
        state = CounterState();
        EXPECT_EQ(run(), StartupSequence::Outcome::Idle);
        // A default-made Currency is 0, the value of a sum that starts again.
        const Currency expected = created ? Currency() : *Currency::parse("12.5");
        EXPECT_EQ(state.sngMBudgetCurrent, expected) << created;
        EXPECT_EQ(state.sngWBudgetCurrent, expected) << created;
        EXPECT_EQ(settings.get("Budget", "MBudgetCurrent"), created ? "0" : "12.5");
        EXPECT_EQ(settings.get("Budget", "WBudgetCurrent"), created ? "0" : "12.5");
    }
}

TEST_F(CounterStartupTest, DeclinedConnectionDatabaseSkipsTheHolidayLookup)
{
    existingUser();
    services.throwsOnce["upgradeConnectionDatabase"] = {3024};
    services.createDatabaseResult = false;
    // A Saturday, so that the type 2 checked at the end differs from the 1 of a working day and
    // proves that the day type is still worked out from the date.
    services.todayValue = QDate(2026, 12, 19);
    EXPECT_EQ(run(), StartupSequence::Outcome::Idle);
    EXPECT_FALSE(services.calls.contains("holidayToday"));
    // The shared tariffs do not wait for this user's database (it was left out).
    EXPECT_TRUE(services.calls.contains("ensureProviderDatabase"));
    EXPECT_EQ(state.tagtarif, 2);
}

TEST_F(CounterStartupTest, DamagedDatabaseStartsTheRepairOnOk)
{
    existingUser();
    services.throwsOnce["upgradeConnectionDatabase"] = {3343};
    // Answers OK to the repair question; the field's default of false means Cancel.
    services.okCancelAnswer = true;
    EXPECT_EQ(run(), StartupSequence::Outcome::Exit);
    EXPECT_EQ(exitCode, 0);
    // The repair program is the last call: the start ends with code 0 and leaves the database to
    // it.
    EXPECT_EQ(services.calls.mid(services.calls.size() - 3),
              (QStringList{"upgradeConnectionDatabase", "confirmOkCancel", "startRepairProgram"}));
    EXPECT_TRUE(texts().first().startsWith("Ihre Verbindungsdatenbank konnte nicht geöffnet werden"));
}

TEST_F(CounterStartupTest, DamagedDatabaseCancelGoesOn)
{
    existingUser();
    services.throwsOnce["upgradeConnectionDatabase"] = {3343};
    // Cancel does not end the start. It goes on to the idle tray, but leaves out the rest of the
    // database step.
    EXPECT_EQ(run(), StartupSequence::Outcome::Idle);
    EXPECT_FALSE(services.calls.contains("startRepairProgram"));
    EXPECT_TRUE(services.calls.contains("startMonitoring"));
    EXPECT_FALSE(services.calls.contains("ensureProviderDatabase"));   // the step after the failing one
}

TEST_F(CounterStartupTest, WrongKeyIsNoRepairCase)
{
    existingUser();
    services.throwsOnce["upgradeConnectionDatabase"] = {3031};
    // An error number without its own treatment is reported in a box with that number, and the
    // start still reaches the tray.
    EXPECT_EQ(run(), StartupSequence::Outcome::Idle);
    EXPECT_FALSE(services.calls.contains("confirmOkCancel"));
    // Stops the test here if there is no box, as first() must not be called on an empty list.
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts().first().startsWith("Es ist ein Programmfehler aufgetreten!"));
    EXPECT_TRUE(texts().first().contains("Fehlernummer: 3031"));
}

TEST_F(CounterStartupTest, InvalidPathEndsWithAMessageNamingThePath)
{
    existingUser();
    services.throwsOnce["upgradeConnectionDatabase"] = {3044};
    // The program folder exists by default, so there is nothing to take anew and the start ends
    // with code 1.
    EXPECT_EQ(run(), StartupSequence::Outcome::Exit);
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(services.calls.last(), "upgradeConnectionDatabase");
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts().first().contains("/nowhere/Vantrel530.mdb"));
}

TEST_F(CounterStartupTest, InvalidPathWithAMissingProgramFolderTakesItAnew)
{
    existingUser();
    // The only difference to the test before: with the folder missing the start corrects itself
    // and repeats the step without a message.
    services.appFolderExists = false;
    services.throwsOnce["upgradeConnectionDatabase"] = {3044};
    EXPECT_EQ(run(), StartupSequence::Outcome::Idle);
    // One failed and one successful attempt; the queued error is gone by the second.
    EXPECT_EQ(services.calls.count("upgradeConnectionDatabase"), 2);
    EXPECT_TRUE(texts().isEmpty());
}

TEST_F(CounterStartupTest, MissingEngineEndsWithItsMessage)
{
    existingUser();
    services.throwsOnce["upgradeConnectionDatabase"] = {424};
    EXPECT_EQ(run(), StartupSequence::Outcome::Exit);
    // Code 1 tells this failed start from the ends with code 0, such as the hand-over to a running
    // instance.
    EXPECT_EQ(exitCode, 1);
    EXPECT_TRUE(texts().first().startsWith("Auf Ihrem System fehlen DLL-Dateien"));
}

TEST_F(CounterStartupTest, InvalidIntegerSettingResetsTheDefaultsAndGoesOnAt23)
{
    existingUser();
    // The text is no integer, so reading this option fails and triggers the reset.
    settings.save("Options", "UserHasISDN", "ja");
    settings.save("Budget", "MBudgetDM", " 50");
    settings.save("Budget", "MBudgetEnd", "01.01.2000");   // would close the budget if step 21 ran
    EXPECT_EQ(run(), StartupSequence::Outcome::Idle);
    EXPECT_EQ(texts(), QStringList{userdb::FirstRunDefaults::resetMessage()});
    const qsizetype reset = services.calls.indexOf("writeFirstRunDefaults");
    ASSERT_GE(reset, 0);
    // Being direct neighbours shows that the steps between the failed reading and the database are
    // not made up for.
    EXPECT_EQ(services.calls.at(reset + 1), "upgradeConnectionDatabase");
    EXPECT_FALSE(services.calls.contains("closeBudgetPeriod M"));
    // The real defaults ran on the store and replaced the " 50" saved above.
    EXPECT_EQ(settings.get("Budget", "MBudgetDM"), "0");
    // The value the defaults did not rewrite is gone: the next start says nothing.
    EXPECT_FALSE(settings.contains("Options", "UserHasISDN"));
    // The second run uses the repaired settings; old calls and boxes are dropped so that only its
    // own messages count.
    services.calls.clear();
    services.boxes.shown.clear();
    EXPECT_EQ(run(), StartupSequence::Outcome::Idle);
    EXPECT_TRUE(texts().isEmpty()) << texts().join('\n').toStdString();
}

TEST_F(CounterStartupTest, VersionThreeDatabaseIsRenamedAndTakenOver)
{
    existingUser();
    services.session.sDatenordner = "/data/";
    // The services attach a text about the missing table 'Provider' to this number, which the
    // start takes as the sign of a version 3 file.
    services.throwsOnce["upgradeConnectionDatabase"] = {3078};
    EXPECT_EQ(run(), StartupSequence::Outcome::Idle);
    const qsizetype at = services.calls.indexOf("upgradeConnectionDatabase");
    ASSERT_GE(at, 0);
    // An older Vantrel300.mdb is removed first to free the name for the rename. Only after the old
    // data is taken over does the upgrade run again, now without an error.
    EXPECT_EQ(services.calls.mid(at, 5),
              (QStringList{"upgradeConnectionDatabase", "removeFile /data/Vantrel300.mdb",
                           "renameFile /data/Vantrel530.mdb /data/Vantrel300.mdb",
                           "takeOverOldData Upgrade from Version 3.x", "upgradeConnectionDatabase"}));
    EXPECT_TRUE(texts().isEmpty());
}

TEST_F(CounterStartupTest, AmountAndDateTexts)
{
    // Raw values count ten-thousandths: 12.5 becomes 125000. Leading blanks are skipped, reading
    // stops at the first character that is no part of the number, and a text without a number
    // gives 0 instead of an error.
    EXPECT_EQ(StartupSequence::amountValue(" 12.5"), Currency::fromRaw(125000));
    EXPECT_EQ(StartupSequence::amountValue("-3.25abc"), Currency::fromRaw(-32500));
    EXPECT_EQ(StartupSequence::amountValue("abc"), Currency());
    EXPECT_EQ(StartupSequence::toDate("31.12.2026", "k").date(), QDate(2026, 12, 31));
    // A plain number counts as days from 30.12.1899, so "0" is that day itself. An empty text is
    // no date and throws.
    EXPECT_EQ(StartupSequence::toDate("0", "k").date(), QDate(1899, 12, 30));
    EXPECT_THROW(StartupSequence::toDate("", "k"), StartupError);
    // Blanks around the number are accepted, but unlike amountValue a text without a number
    // throws, which is what sets off the reset of the defaults.
    EXPECT_EQ(StartupSequence::toInteger(" 2 ", "k"), 2);
    EXPECT_THROW(StartupSequence::toInteger("zwei", "k"), StartupError);
    EXPECT_THROW(StartupSequence::toInteger("", "k"), StartupError);
}

} // namespace
