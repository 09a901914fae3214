// Auto-connect: the dial every n ticks, the lowered interval, the tray toggle
// without an entry, the pause while recording.
#include "QtPrinters.h"

#include "AutoConnect.h"
#include "CounterState.h"

#include "TestEnv.h"

#include "ras/FakeRasBackend.h"
#include "settings/SettingsStore.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::counter;

namespace {

// Drives the auto-connect logic by hand, with no real timer, desktop or line: each call to tick()
// stands for one 5-second timer shot. Settings go into an ini file, start(), configured() or
// toggle() turns them into the running state, and the fake backend records the resulting dials.
// This host only stores the last check mark and timer state it was told and counts the requests to
// configure, so the tests can compare them with the shared state.
struct Host : AutoConnectHost {
    void setChecked(bool on) override { checked = on; }
    void setTimerRunning(bool on) override { timer = on; }
    void configureInManagement() override { ++configureCalls; }
    bool checked = false, timer = false;
    int configureCalls = 0;
};

class CounterAutoConnectTest : public ::testing::Test {
protected:
    CounterAutoConnectTest()
        : settings(vantrel::test::freshFile(vantrel::test::homeDir() + "/autoconnect.ini")), autoConnect(state, settings, ras, host)
    {
        // The section name must match the "Options" section the tests save to, or their settings
        // would not be found.
        state.sSectionOptions = "Options";
        ras.addEntry("Büro \"DSL\"; rm -rf ~ &");
    }
    // Counts unattended dials since the fixture was built, so the number carries on across a
    // second start().
    int dials() const { return int(ras.callsOf(ras::FakeRasBackend::Op::DialUnattended).size()); }

    settings::SettingsStore settings;
    ras::FakeRasBackend ras;
    Host host;
    CounterState state;
    // Declared last because members are built in declaration order: the four objects it works on
    // must exist before it and outlive it.
    AutoConnect autoConnect;
};

TEST_F(CounterAutoConnectTest, DialsTheEntryAsOneValueEveryIntervalAndPausesWhileRecording)
{
    settings.save("Options", "AutoConnectRAS", "Büro \"DSL\"; rm -rf ~ &");
    autoConnect.start(1);   // every 5 seconds
    EXPECT_TRUE(host.checked);
    EXPECT_TRUE(host.timer);
    autoConnect.tick();
    autoConnect.tick();
    ASSERT_EQ(dials(), 2);
    EXPECT_EQ(ras.callsOf(ras::FakeRasBackend::Op::DialUnattended)[0].argument, "Büro \"DSL\"; rm -rf ~ &");

    // Two ticks bring the count to 2 of 3. Had the recording not reset it, the first tick
    // afterwards would dial; instead the third one does.
    autoConnect.start(3);
    autoConnect.tick();
    autoConnect.tick();
    autoConnect.recordingStarted();   // the count starts again after the recording
    EXPECT_FALSE(host.timer);
    EXPECT_EQ(autoConnect.count(), 0);
    autoConnect.recordingEnded();
    EXPECT_TRUE(host.timer);
    autoConnect.tick();
    autoConnect.tick();
    EXPECT_EQ(dials(), 2);
    autoConnect.tick();
    EXPECT_EQ(dials(), 3);
}

TEST_F(CounterAutoConnectTest, LoweredIntervalGivesTheNextAttemptFiveTicksLater)
{
    settings.save("Options", "AutoConnectRAS", "Büro");
    autoConnect.start(120);
    // The count of 50 is already past the new interval of 10, so configured() sets it to 10 - 5 =
    // 5, and the fifth tick from there dials.
    for (int i = 0; i < 50; ++i)
        autoConnect.tick();
    settings.save("Options", "AutoConnect", "1");
    settings.save("Options", "AutoConnect5SecondsIntervals", "10");
    autoConnect.configured();
    EXPECT_EQ(autoConnect.count(), 5);
    for (int i = 0; i < 4; ++i)
        autoConnect.tick();
    EXPECT_EQ(dials(), 0);
    autoConnect.tick();   // 25 seconds after the change
    EXPECT_EQ(dials(), 1);
}

TEST_F(CounterAutoConnectTest, StoredIntervalBelowOneMeansTenMinutes)
{
    // "0" (or garbage) used to stop auto-connect silently: the count never met it.
    settings.save("Options", "AutoConnectRAS", "Büro");
    settings.save("Options", "AutoConnect", "1");
    for (const char* stored : {"0", "-3", "kaputt"}) {
        settings.save("Options", "AutoConnect5SecondsIntervals", stored);
        autoConnect.configured();
        EXPECT_EQ(state.lAutoDialTimerInterval, 120) << stored;
    }
    // 120 ticks of 5 seconds make 600 seconds: tick 119 must not dial yet, tick 120 must.
    for (int i = 0; i < 119; ++i)
        autoConnect.tick();
    EXPECT_EQ(dials(), 0);
    autoConnect.tick();
    EXPECT_EQ(dials(), 1);
}

TEST_F(CounterAutoConnectTest, TrayToggle)
{
    // No entry: the management program opens its settings; nothing switches on.
    autoConnect.toggle();
    EXPECT_EQ(host.configureCalls, 1);
    EXPECT_FALSE(state.fAutoDial);
    EXPECT_FALSE(host.checked);

    settings.save("Options", "AutoConnectRAS", "Büro");
    settings.save("Options", "AutoConnect5SecondsIntervals", "7");
    autoConnect.toggle();
    EXPECT_TRUE(state.fAutoDial);
    EXPECT_TRUE(host.checked && host.timer);
    EXPECT_EQ(state.lAutoDialTimerInterval, 7);
    EXPECT_EQ(settings.get("Options", "AutoConnect"), "1");
    autoConnect.toggle();
    EXPECT_FALSE(state.fAutoDial);
    EXPECT_FALSE(host.checked || host.timer);
    EXPECT_EQ(settings.get("Options", "AutoConnect"), "0");

    // Configured while recording: the timer waits for the end.
    settings.save("Options", "AutoConnect", "1");
    // The flag is set directly, without recordingStarted(), so configured() itself has to respect
    // it: checked, but with the timer off.
    state.recording = true;
    autoConnect.configured();
    EXPECT_TRUE(host.checked);
    EXPECT_FALSE(host.timer);
}

} // namespace
