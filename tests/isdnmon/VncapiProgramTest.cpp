/*
 * Runs the program's command line parser and its main routine inside the test process, with the
 * outside world handed in through VncapiServices. The fixture owns the recording sink, the
 * scripted message box and the claim flag, and services() builds factories that refer back to
 * them. A test calls services(), changes single entries if needed, calls runVncapi() and then
 * reads the exit code and what the fakes recorded. That record carries over from one run to the
 * next within a test, so tests that run twice clear it or count on from it.
 */
#include "CommandLine.h"
#include "IsdnTestSupport.h"
#include "sys/MessageBoxService.h"
#include "MonitorRunner.h"
#include "ReplayCapiTransport.h"
#include "VncapiProgram.h"

#include <QTimer>

#include <gtest/gtest.h>

using namespace vantrel::isdnmon;
using namespace vantrel::isdnmon::test;

namespace {

// Program services over a replay; the sink outlives the program run so the
// test can read what was sent.
class IsdnVncapiProgramTest : public ::testing::Test {
protected:
    // The factories capture this, so the returned services must not outlive the fixture. The
    // replay text is captured by value because the transport is opened after this call has
    // returned.
    VncapiServices services(const QString& fixtureText)
    {
        VncapiServices s;
        s.messageBox = &box;
        s.clock = &clock;
        // The program takes ownership of the sink it opens, so it gets a thin forwarder while the
        // recorded texts stay in the fixture.
        s.openSink = [this](const QString& name) {
            openedBox = name;
            auto forward = std::make_unique<ForwardingSink>(sink);
            return std::unique_ptr<StatusSink>(std::move(forward));
        };
        // A new transport is loaded for each opening, so a second run in the same test gets the
        // replay from its start.
        s.openTransport = [this, fixtureText]() {
            auto t = std::make_unique<ReplayCapiTransport>(clock);
            t->loadFixtureText(fixtureText);
            return std::unique_ptr<CapiTransport>(std::move(t));
        };
        // Counts the attempt before answering, so refused claims are counted too.
        s.claimMonitorBox = [this] {
            ++claims;
            return boxFree;
        };
        return s;
    }

    // Refers to the recording sink without owning it. Existence is asked of the target at each
    // call, so a test can make the counter vanish by changing the fixture's sink.
    struct ForwardingSink : StatusSink {
        explicit ForwardingSink(RecordingSink& target) : target(target) {}
        void send(const std::string& text) override { target.send(text); }
        bool targetExists() override { return target.targetExists(); }
        RecordingSink& target;
    };

    vantrel::sys::ScriptedMessageBoxService box;
    vantrel::sys::SystemClock clock;
    RecordingSink sink;
    QString openedBox;
    bool boxFree = true;
    int claims = 0;
};

// The handle must come first: "/test" before "/hwnd:4711" is invalid, while "/hwnd:4711/test" in
// one argument gives box 4711 and test mode. The switch is case sensitive, and "/hwnd:" with
// nothing behind it is valid with an empty box.
TEST(IsdnCommandLineTest, HandleAndTestSwitch)
{
    struct Case {
        QStringList args;
        bool valid;
        bool testMode;
        QString box;
    } cases[] = {
        {{"/hwnd:4711"}, true, false, "4711"},
        {{"/hwnd:4711", "/test"}, true, true, "4711"},
        {{"/hwnd:4711/test"}, true, true, "4711"},
        {{"/test", "/hwnd:4711"}, false, true, ""},
        {{}, false, false, ""},
        {{"hwnd:4711"}, false, false, ""},
        {{"/HWND:4711"}, false, false, ""},
        {{"/hwnd:"}, true, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CommandLine cl = parseCommandLine(c.args);
        EXPECT_EQ(cl.valid, c.valid);
        // For an invalid line the other two fields carry no promise, so they are not compared.
        if (c.valid) {
            EXPECT_EQ(cl.testMode, c.testMode);
            EXPECT_EQ(cl.counterBox, c.box);
        }
    }
}

TEST_F(IsdnVncapiProgramTest, StartedAloneShowsTheRefusalAndEndsWithZero)
{
    auto s = services("");
    // Both lists are invalid to the parser, the first for lack of a handle and the second for its
    // order, and both must lead to the same refusal.
    for (const QStringList& args : {QStringList{}, QStringList{"/test", "/hwnd:12"}}) {
        // Both rounds share the message box, so without this the second would count two entries.
        box.shown.clear();
        EXPECT_EQ(runVncapi(args, s), 0);
        ASSERT_EQ(box.shown.size(), 1);
        EXPECT_EQ(box.shown[0].icon, vantrel::sys::MessageBoxService::Icon::Critical);
        EXPECT_EQ(box.shown[0].title, "VNCAPI");
        EXPECT_EQ(box.shown[0].text,
                  QString::fromUtf8("Dieses Programm ist ein Modul von Vantrel und kann nicht selbständig "
                                    "ausgeführt werden."));
    }
    EXPECT_TRUE(sink.texts.empty());
}

TEST_F(IsdnVncapiProgramTest, TestRunSendsVersionThenOkAndEndsWithOne)
{
    auto s = services("manufacturer AVM Berlin\nversion 2 0 0x31 0x05\ncontrollers 2\n");
    EXPECT_EQ(runVncapi({"/hwnd:box42", "/test"}, s), 1);
    EXPECT_EQ(openedBox, "box42");
    EXPECT_EQ(sink.texts, (std::vector<std::string>{"CAPI: AVM Berlin Capi 2.0 (V3.105)", "OK"}));
    EXPECT_TRUE(box.shown.isEmpty());
}

// The error replaces both the version text and "OK", and the exit code stays 1.
TEST_F(IsdnVncapiProgramTest, WithoutCapiTheRunEndsWithTheError)
{
    auto s = services("library absent\n");
    EXPECT_EQ(runVncapi({"/hwnd:box42", "/test"}, s), 1);
    EXPECT_EQ(sink.texts, (std::vector<std::string>{"ERROR: CAPI nicht installiert!"}));
}

TEST_F(IsdnVncapiProgramTest, RunningMonitorEndsOnCloseOrWhenTheCounterIsGone)
{
    auto s = services("manufacturer AVM\nversion 2 0 1 0\n0 trace 1 02 81 01 01\n");
    s.timerIntervalMs = 5;
    // The runner exists only inside runVncapi(), so the hook is the way to reach it. It is also
    // the timer's context object, so the shot is dropped if the runner is destroyed first. At 5 ms
    // per tick, 50 ms leave room for about ten ticks.
    s.onRunning = [](MonitorRunner& runner) {
        QTimer::singleShot(50, &runner, [&runner] { runner.requestClose(); });
    };
    EXPECT_EQ(runVncapi({"/hwnd:box42"}, s), 0);
    // Guards the index below: the run must give at least the information text, the idle status and
    // the exit text.
    ASSERT_GE(sink.texts.size(), 3u);
    EXPECT_EQ(sink.texts[1], idle());
    EXPECT_EQ(sink.texts.back(), "VNCAPI exit");

    sink.texts.clear();
    sink.exists = false;
    // Without the hook no close request comes, so the missing counter is the one thing that can
    // end this run.
    s.onRunning = {};
    EXPECT_EQ(runVncapi({"/hwnd:box42"}, s), 0);
    EXPECT_EQ(sink.texts.size(), 1u) << "only the information text; the box was gone at the first tick";
}

TEST_F(IsdnVncapiProgramTest, SecondMonitorEndsAtOnceButATestRunStillAnswers)
{
    boxFree = false;   // a monitor runs and holds the box
    auto s = services("manufacturer AVM Berlin\nversion 2 0 0x31 0x05\n");
    bool transportOpened = false;
    // A copy taken before the replacement; calling s.openTransport from the new function would
    // call itself without end.
    const auto open = s.openTransport;
    s.openTransport = [&] {
        transportOpened = true;
        return open();
    };
    EXPECT_EQ(runVncapi({"/hwnd:box42"}, s), 0);
    EXPECT_EQ(claims, 1);
    EXPECT_FALSE(transportOpened) << "CAPI is not touched";
    EXPECT_TRUE(sink.texts.empty());

    // boxFree is still false here, so the answer shows that a test run works beside a running
    // monitor.
    EXPECT_EQ(runVncapi({"/hwnd:box42", "/test"}, s), 1);
    EXPECT_EQ(claims, 1) << "a test run does not take the box";
    EXPECT_EQ(sink.texts, (std::vector<std::string>{"CAPI: AVM Berlin Capi 2.0 (V3.105)", "OK"}));
}

} // namespace
