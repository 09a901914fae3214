/*
 * Runs the management program's start inside the test process against a fake counter that records
 * what it receives and answers it. The start first asks the counter for its session and compares
 * the user, and only then shows a window and announces itself in a fixed order. Its result tells
 * the caller what to do: 1 after a refusal, 0 for a quiet end, -1 when the program should go on
 * running. Replaced services catch message boxes and settings, so the tests can read afterwards
 * what the program did.
 */
#include "shell/ManagementProgram.h"
#include "shell/frmVNMain.h"

#include "ipc/MessageLinker.h"
#include "session/SessionChannel.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"
#include "sys/ProcessLauncher.h"
#include "FakeCounter.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vantrel;
using namespace vantrel::app;

namespace {

using test::FakeCounter;

// The tests read boxes and settings from here after the program has used them. Each test declares
// it before the program, so it is destroyed after it.
struct Services {
    sys::ScriptedMessageBoxService boxes;
    // Every instance opens the same file in the test home, so two of them in one test share their
    // stored settings.
    settings::SettingsStore store{test::homeDir() + QStringLiteral("/start.ini")};
    sys::ManualClock clock;
    sys::RecordingProcessLauncher launcher;
    ProgramServices get() { return {boxes, store, clock, launcher, QStringLiteral("/opt/vantrel"), 2000}; }
};

// The short name "Anna" is the one that counts: the command line is compared with it, and it
// appears in the window title and in the settings section "Anna_CurrentSettings".
session::SessionInfo annasSession()
{
    session::SessionInfo s;
    s.benutzername = QStringLiteral("Anna Müller");
    s.ursprungsbenutzername = QStringLiteral("Anna");
    s.datenordner = test::homeDir() + QStringLiteral("/data/Anna/");
    s.databaseKey = QByteArray(64, 'a');
    s.currencyDecimals = 2;
    s.userCount = 2;
    return s;
}

} // namespace

TEST(Start, RefusesWithoutSwitchesOrWithoutARunningCounter)
{
    const QString refusal = QStringLiteral("Dieses Programm ist ein Modul von Vantrel\nund kann nicht selbständig ausgeführt werden!");
    struct Row {
        const char* name;
        QStringList args;
    };
    FakeCounter nobodyLoggedOn;   // answers SITZUNG_VERWEIGERT
    // The rows come closer to a valid start one by one; the last has a live handle and fails only
    // because that counter has no session.
    const Row rows[] = {
        {"no switches", {}},
        {"user only", {"/Usr", "Anna"}},
        {"no counter behind the handle", {"/Usr", "Anna", "/hWnd", "99999999"}},
        {"a path as handle", {"/Usr", "", "/hWnd", "../../etc"}},
        {"counter without a session", {"/Usr", "Anna", "/hWnd", nobodyLoggedOn.box.handle()}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Services s;
        ManagementProgram program(s.get());
        EXPECT_EQ(program.start(r.args), 1);
        // Stops before the list is indexed, as reading the first box of an empty list would be out
        // of range.
        ASSERT_EQ(s.boxes.shown.size(), 1);
        EXPECT_EQ(s.boxes.shown[0].text, refusal);
        EXPECT_EQ(s.boxes.shown[0].icon, sys::MessageBoxService::Icon::Critical);
        EXPECT_EQ(program.window(), nullptr);
    }
}

TEST(Start, NameOnTheCommandLineMustBeTheCountersUser)
{
    FakeCounter counter;
    counter.session = annasSession();
    // An empty name is refused like a foreign one, although the handle leads to a counter with a
    // session.
    for (const char* user : {"", "Bernd"}) {
        Services s;
        ManagementProgram program(s.get());
        EXPECT_EQ(program.start({QStringLiteral("/Usr"), QString::fromUtf8(user), QStringLiteral("/hWnd"), counter.box.handle()}), 1)
            << user;
        EXPECT_EQ(program.window(), nullptr);
        EXPECT_EQ(s.boxes.shown.size(), 1);
    }
    // The question for the session is not among the recorded messages, so the list stays empty
    // over both refused starts.
    EXPECT_TRUE(counter.received.isEmpty());   // nothing announced
}

TEST(Start, StartedByTheCounterAnnouncesItselfInOrder)
{
    FakeCounter counter;
    counter.session = annasSession();
    counter.statusAnswer = QStringLiteral("T-Online DSL");
    Services s;
    ManagementProgram program(s.get());
    // Switches and user name are given in another case than elsewhere, and both have to be
    // accepted. -1 means there is no exit code yet and the event loop should run.
    ASSERT_EQ(program.start({QStringLiteral("/USR"), QStringLiteral("anna"), QStringLiteral("/HWND"), counter.box.handle()}), -1);
    ASSERT_NE(program.window(), nullptr);
    // The counter's answers arrive before the start returns, and the start page they
    // refresh has no connection database in this fixture; no other box may show.
    EXPECT_TRUE(std::all_of(s.boxes.shown.begin(), s.boxes.shown.end(), [](const auto& box) {
        return box.text.startsWith(QStringLiteral("Die Startseite konnte nicht aktualisiert werden"));
    }));
    // The program's own box goes first, then the main window, and the status is asked for last, so
    // the counter knows both handles by the time it answers.
    EXPECT_EQ(counter.received, QStringList({QStringLiteral("VNAPP_HANDLE_SENT"), QStringLiteral("VNAPP_MAINWINDOW_HANDLE_SENT"),
                                             QStringLiteral("VERBINDUNGSSTATUS_MELDEN")}));
    EXPECT_EQ(counter.appHandle, program.appBox()->handle());
    frmVNMain* w = program.window();
    EXPECT_EQ(w->connectionPanelText(), QStringLiteral("Verbunden mit T-Online DSL"));
    EXPECT_FALSE(w->tools().isVisible(QStringLiteral("tlBeenden")));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Mein Vantrel - Anna"));
    EXPECT_EQ(w->values().databaseKey, QByteArray(64, 'a'));
    EXPECT_EQ(w->activeArea(), QStringLiteral("Vantrel-Startseite"));
    // The clock is never set in this test, so the text shows the starting time of the manual
    // clock.
    EXPECT_EQ(w->clockPanelText(), QStringLiteral("Di, 3. Feb  12:00 Uhr"));

    // Commands from the counter arrive in the announced box.
    EXPECT_EQ(ipc::MessageLinker::send(counter.appHandle, QStringLiteral("WECHSELN_ZU_KATEGORIEN"), QString(), 5000), 1);
    EXPECT_EQ(w->activeArea(), QStringLiteral("Kategorien"));

    // A second instance ends quietly and sends nothing.
    Services s2;
    ManagementProgram second(s2.get());
    // The first program is still alive here, which is why this one ends with 0 instead of the 1 of
    // a refusal.
    EXPECT_EQ(second.start({QStringLiteral("/Usr"), QStringLiteral("Anna"), QStringLiteral("/hWnd"), counter.box.handle()}), 0);
    EXPECT_TRUE(s2.boxes.shown.isEmpty());
    // Still the three messages of the first start; the command sent above went to the program's
    // box, not to the counter.
    EXPECT_EQ(counter.received.size(), 3);

    // BEENDEN closes the window and stores the placement.
    ipc::MessageLinker::send(counter.appHandle, QStringLiteral("BEENDEN"), QString(), 5000);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(s.store.get(QStringLiteral("Anna_CurrentSettings"), QStringLiteral("MyConnMaximized")), QStringLiteral("0"));
    EXPECT_EQ(s.store.get(QStringLiteral("Anna_CurrentSettings"), QStringLiteral("DataBarWidth")), QStringLiteral("1620"));
}

TEST(Start, BeendenWhileItAnnouncesItselfEndsTheProgram)
{
    // The counter ends (or another program tells it to) while the start still waits for
    // the counter's answers: the start returns the exit code instead of a hidden window
    // whose event loop nobody would end.
    struct Row {
        const char* endOn;
        // What the counter has received by the end, separated by blanks. Each row is one message
        // longer, because nothing may be sent after the one that triggers the end.
        const char* announced;
    };
    const Row rows[] = {
        {"VNAPP_HANDLE_SENT", "VNAPP_HANDLE_SENT"},
        {"VNAPP_MAINWINDOW_HANDLE_SENT", "VNAPP_HANDLE_SENT VNAPP_MAINWINDOW_HANDLE_SENT"},
        {"VERBINDUNGSSTATUS_MELDEN", "VNAPP_HANDLE_SENT VNAPP_MAINWINDOW_HANDLE_SENT VERBINDUNGSSTATUS_MELDEN"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.endOn);
        // A new counter per row starts with an empty list, so the comparison below sees the
        // messages of one start only.
        FakeCounter counter;
        counter.session = annasSession();
        counter.endOn = QString::fromLatin1(r.endOn);
        Services s;
        ManagementProgram program(s.get());
        EXPECT_EQ(program.start({QStringLiteral("/Usr"), QStringLiteral("Anna"), QStringLiteral("/hWnd"), counter.box.handle()}), 0);
        EXPECT_EQ(counter.received.join(QLatin1Char(' ')).toStdString(), r.announced);
        // Unlike after a refusal, the window exists even if the first message already brings the
        // end, so it has to be hidden and not just absent.
        ASSERT_NE(program.window(), nullptr);
        EXPECT_FALSE(program.window()->isVisible());
        // The placement was stored as at every end.
        EXPECT_EQ(s.store.get(QStringLiteral("Anna_CurrentSettings"), QStringLiteral("DataBarWidth")), QStringLiteral("1620"));
    }
}
