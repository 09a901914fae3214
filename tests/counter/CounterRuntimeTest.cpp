// The counter's running parts on the fake Remote Access backend: the poll
// intervals, no poll while recording, the way back to idle after the summary,
// and auto-connect paused while recording.
#include "QtPrinters.h"

#include "CounterRuntime.h"
#include "CounterState.h"

#include "TestEnv.h"

#include "ras/FakeRasBackend.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::counter;

namespace {

class CounterRuntimeTest : public ::testing::Test {
protected:
    explicit CounterRuntimeTest(sys::Clock& clock = sys::SystemClock::instance())
        : settings(vantrel::test::freshFile(vantrel::test::homeDir() + "/runtime.ini")),
          runtime(state, settings, boxes, ras, clock)
    {
        state.fCheckRAS = true;
        state.sSectionOptions = "Options";
        state.sSectionPhonebook = "Phonebook";
        state.sTempPath = vantrel::test::homeDir() + "/runtime-state/";
        state.sVerbindungsDB = vantrel::test::homeDir() + "/runtime-missing/Vantrel530.mdb";   // none: the row cannot be stored
        state.session.sDatenordner = vantrel::test::homeDir() + "/runtime-missing/";
        state.session.databaseKey = "key";
        settings.save("Phonebook", "RASConnection_Büro", "");
        settings.save("Phonebook", "RASProvider_Büro", "Testtarif");
        settings.save("Options", "ShowZusammenfassung", "0");
    }

    settings::SettingsStore settings;
    sys::ScriptedMessageBoxService boxes;
    ras::FakeRasBackend ras;
    CounterState state;
    CounterRuntime runtime;
};

// The same parts on a clock the test moves: time passes without being waited for.
struct ManualClockFirst {
    sys::ManualClock clock;
};
class CounterRuntimeOnManualClockTest : private ManualClockFirst, public CounterRuntimeTest {
protected:
    CounterRuntimeOnManualClockTest() : CounterRuntimeTest(ManualClockFirst::clock) {}
    sys::ManualClock& manualClock() { return ManualClockFirst::clock; }
};

TEST_F(CounterRuntimeTest, PollIntervalsNoPollWhileRecordingAndBackToIdle)
{
    runtime.startMonitoring();
    EXPECT_TRUE(runtime.polling());
    EXPECT_EQ(runtime.pollInterval(), 1000);

    const auto h = ras.addConnection("Büro", ras::ConnState::ConnectDevice);
    runtime.poll();
    EXPECT_EQ(runtime.pollInterval(), 500);
    EXPECT_FALSE(state.recording);

    settings.save("Options", "AutoConnectRAS", "Büro");
    runtime.startAutoConnect(3);
    ras.connection(h)->state = ras::ConnState::Connected;
    runtime.poll();
    EXPECT_FALSE(runtime.polling());
    ASSERT_NE(runtime.recording(), nullptr);
    EXPECT_TRUE(state.recording);
    EXPECT_EQ(state.sVerbindungsziel, "Büro");
    EXPECT_EQ(runtime.recording()->state().hRasConn, h);
    EXPECT_TRUE(state.dVerbindungsbeginn.isValid());
    EXPECT_EQ(state.dVerbindungsbeginn.time().msec(), 0);
    runtime.poll();   // a stray timer event starts nothing new
    EXPECT_FALSE(runtime.polling());

    // The line goes; the summary is off and confirms at once (the row cannot be
    // stored here: the record stays for the next start).
    QSignalSpy ended(&runtime, &CounterRuntime::recordingEnded);
    ras.removeConnection(h);
    runtime.recording()->endRecording(runtime.recording()->state());
    ASSERT_TRUE(ended.wait(5000));
    EXPECT_EQ(runtime.recording(), nullptr);
    EXPECT_FALSE(state.recording);
    EXPECT_TRUE(state.hRasConn.isEmpty());
    EXPECT_TRUE(runtime.polling());
    EXPECT_EQ(runtime.pollInterval(), 1200);
    EXPECT_EQ(ras.callsOf(ras::FakeRasBackend::Op::DialUnattended).size(), 0);
}

// A backend that reports its changes: with nothing to watch the poll sleeps instead of
// waking every second; a change wakes it at once, with the intervals as before; a poll
// paused on purpose (a dialog) is not woken by a change.
TEST_F(CounterRuntimeOnManualClockTest, PollSleepsAtRestUntilTheBackendReportsAChange)
{
    ras.setReportsChanges(true);
    runtime.startMonitoring();
    EXPECT_TRUE(runtime.polling());
    EXPECT_TRUE(runtime.restingUntilChange());
    const int listings = ras.callsOf(ras::FakeRasBackend::Op::ActiveConnections).size();
    manualClock().advance(1200);   // longer than the idle interval: no poll came
    EXPECT_EQ(ras.callsOf(ras::FakeRasBackend::Op::ActiveConnections).size(), listings);

    const auto h = ras.addConnection("Büro", ras::ConnState::ConnectDevice);
    ASSERT_TRUE(vantrel::test::serveUntil([&] { return !runtime.restingUntilChange(); }, 5000));
    ASSERT_TRUE(vantrel::test::serveUntil([&] { return state.hRasConn == h; }, 5000));
    EXPECT_TRUE(runtime.polling());
    EXPECT_EQ(runtime.pollInterval(), 500);   // found: waiting for the connected state

    // Gone before it was recorded: the next poll sees it and the counter rests again.
    ras.removeConnection(h);
    runtime.poll();
    EXPECT_TRUE(runtime.restingUntilChange());

    runtime.setPollTimerRunning(false);
    ras.addConnection("Büro", ras::ConnState::ConnectDevice);
    QCoreApplication::processEvents();   // where the wake-up would run
    manualClock().advance(1200);
    EXPECT_FALSE(runtime.polling());
    EXPECT_FALSE(state.recording);
}

TEST_F(CounterRuntimeTest, ManualRecordingHasNoLineToWatch)
{
    runtime.startMonitoring();
    runtime.startManualRecording("Von Hand");
    ASSERT_NE(runtime.recording(), nullptr);
    EXPECT_FALSE(runtime.polling());
    EXPECT_TRUE(state.fManuelleVerbindung);
    EXPECT_EQ(runtime.recording()->state().kind, meter::ConnectionKind::Manual);
    EXPECT_TRUE(runtime.recording()->state().hRasConn.isEmpty());
}

// CheckRNA_Timer and tmrAutoDial run on the counter's clock: moving that clock
// polls and dials, nothing else does.
TEST_F(CounterRuntimeTest, PollAndAutoDialRunOnTheCountersClock)
{
    sys::ManualClock clock(QDateTime(QDate(2026, 3, 3), QTime(10, 0)));
    {
        CounterRuntime timed(state, settings, boxes, ras, clock);
        timed.startMonitoring();   // one poll at once, then every 1000 ms
        const auto h = ras.addConnection("Büro", ras::ConnState::ConnectDevice);
        clock.advance(999);
        EXPECT_EQ(timed.pollInterval(), 1000);
        clock.advance(1);
        EXPECT_EQ(timed.pollInterval(), 500);   // the poll saw the line being dialled
        ras.removeConnection(h);
        timed.setPollTimerRunning(false);
        clock.advance(60000);
        EXPECT_FALSE(timed.polling());
    }
    {
        ras.addEntry("Büro");
        settings.save("Options", "AutoConnectRAS", "Büro");
        CounterRuntime timed(state, settings, boxes, ras, clock);
        timed.startAutoConnect(1);   // every tick of 5 s
        const auto dials = [&] { return ras.callsOf(ras::FakeRasBackend::Op::DialUnattended).size(); };
        clock.advance(4999);
        EXPECT_EQ(dials(), 0u);
        clock.advance(1);
        EXPECT_EQ(dials(), 1u);
    }
}

} // namespace
