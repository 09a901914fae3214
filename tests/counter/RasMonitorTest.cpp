// The dial-up poll: intervals, the target look-up with the renamed pseudo
// entries, the month-budget lock, the found-connection texts and the start of a
// recording, on the fake Remote Access backend.
#include "QtPrinters.h"

#include "CounterState.h"
#include "RasMonitor.h"

#include "TestEnv.h"

#include "ras/FakeRasBackend.h"
#include "settings/SettingsStore.h"

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::counter;

namespace {

// Stands in for everything the monitor asks of its surroundings. Calls are kept in lists and
// counters for the tests to compare, and the replies come from answer, allowance, lastEnd and
// clockNow, which a test sets beforehand. Nothing is reset between polls, so the counts are totals
// for the whole test.
struct RecordingHost : RasMonitorHost {
    bool askForTarget(const QString& name, const QString& info) override
    {
        asked << name;
        lastInfo = info;
        // An empty answer stands for nobody being there to reply, and the question is returned as
        // false. A test that sets one writes the settings from inside it, as the dialog would,
        // before true goes back to the monitor.
        if (answer)
            answer(name);
        return static_cast<bool>(answer);
    }
    void setTrayToolTip(const QString& text) override { toolTips << text; }
    void showBudgetLockNotice(const QString& text) override { lockNotices << text; }
    void runDateRoutine() override { ++dateRoutines; }
    void showFoundConnection(const FoundConnectionNotice& n) override { notices.push_back(n); }
    void closeFoundConnection() override { ++closed; }
    QString idleToolTip() override { return "idle"; }
    std::optional<QVariantList> providerAllowance(const QString& tariff) override
    {
        tariffsRead << tariff;
        return allowance;
    }
    std::optional<QDateTime> lastConnectionEnd(const QString&) override { return lastEnd; }
    QDateTime now() override { return clockNow; }
    void startRecording() override { ++recordings; }

    std::function<void(const QString&)> answer;
    QStringList asked, toolTips, lockNotices, tariffsRead;
    QString lastInfo;
    int dateRoutines = 0, closed = 0, recordings = 0;
    std::vector<FoundConnectionNotice> notices;
    std::optional<QVariantList> allowance;
    std::optional<QDateTime> lastEnd;
    // A fixed time, so texts that depend on the time since the last connection come out the same
    // on every run.
    QDateTime clockNow{QDate(2026, 3, 10), QTime(12, 0)};
};

class CounterRasMonitorTest : public ::testing::Test {
protected:
    CounterRasMonitorTest() : settings(vantrel::test::freshFile(vantrel::test::homeDir() + "/rasmonitor.ini")), monitor(state, settings, ras, host)
    {
        // Monitoring is switched on here for all the tests; with this flag off, poll() records
        // nothing. The two section names must match those under which the tests store their
        // settings.
        state.fCheckRAS = true;
        state.sSectionOptions = "Options";
        state.sSectionPhonebook = "Phonebook";
    }
    // Makes a target known by writing its two keys. An empty connection value means that it is
    // recorded, "Don't record" that it is ignored; an empty tariff still counts as configured but
    // can lead to a question.
    void configure(const QString& name, const QString& connection, const QString& tariff)
    {
        settings.save("Phonebook", "RASConnection_" + name, connection);
        settings.save("Phonebook", "RASProvider_" + name, tariff);
    }

    settings::SettingsStore settings;
    ras::FakeRasBackend ras;
    RecordingHost host;
    CounterState state;
    // Built last, since it takes the four members above it.
    RasMonitor monitor;
};

TEST_F(CounterRasMonitorTest, ConfiguredTargetIsWatchedThenRecordedAtTheConnectedState)
{
    configure("Büro", "", "Flat");
    EXPECT_EQ(monitor.poll(), RasMonitor::kIdleMs);   // nothing active
    // Found but not yet connected: the monitor announces the target and keeps watching. Recording
    // waits for a later state.
    const auto h = ras.addConnection("Büro", ras::ConnState::ConnectDevice);
    EXPECT_EQ(monitor.poll(), RasMonitor::kTargetKnownMs);
    EXPECT_EQ(state.hRasConn, h);
    EXPECT_EQ(state.sVerbindungsziel, "Büro");
    EXPECT_EQ(host.toolTips, QStringList{"Vantrel - DFÜ-Verbindung erkannt"});
    EXPECT_EQ(host.dateRoutines, 1);
    ASSERT_EQ(host.notices.size(), 1u);
    EXPECT_EQ(host.notices[0].txtConn, "Büro");
    EXPECT_EQ(host.tariffsRead, QStringList{"Flat"});
    EXPECT_EQ(host.recordings, 0);
    EXPECT_EQ(monitor.poll(), RasMonitor::kTargetKnownMs);   // notice once per connection
    EXPECT_EQ(host.notices.size(), 1u);

    ras.connection(h)->state = ras::ConnState::Authenticate;   // already records
    // 0 is the result of a poll that starts a recording. Afterwards the interval is already set to
    // kAfterMs and the target forgotten, so the next connection begins from scratch.
    EXPECT_EQ(monitor.poll(), 0);
    EXPECT_EQ(host.recordings, 1);
    EXPECT_EQ(monitor.interval(), RasMonitor::kAfterMs);
    EXPECT_FALSE(monitor.targetKnown());
}

TEST_F(CounterRasMonitorTest, OnlyTheFirstOfTwoConnectionsAndPseudoEntriesRenamed)
{
    configure("AOL über die AOL-Software", "", "AOL Tarif");
    // Two connections are active, and only the first one listed counts. The second has no settings
    // and would raise a question if it were looked at.
    const auto first = ras.addConnection("The Internet (2)");
    ras.addConnection("Büro");
    EXPECT_EQ(monitor.poll(), 0);
    EXPECT_EQ(state.hRasConn, first);
    EXPECT_EQ(state.sVerbindungsziel, "AOL über die AOL-Software");
    EXPECT_EQ(RasMonitor::targetName("TOSW-internal Settings"), "T-Online über die T-Online-Software");
    EXPECT_EQ(RasMonitor::targetName("The Internet (1)"), "AOL über die AOL-Software");
    // The name is cut at the first null character, so "Büro", a null and "rest" give just "Büro".
    EXPECT_EQ(RasMonitor::targetName(QString("Büro") + QChar(0) + "rest"), "Büro");
}

TEST_F(CounterRasMonitorTest, UnconfiguredTargetIsAskedAboutOncePerConnection)
{
    const auto h = ras.addConnection("Neu");
    // Without anyone to ask: not recorded, and not asked again while this connection lasts.
    EXPECT_EQ(monitor.poll(), RasMonitor::kIdleMs);
    // The second poll meets the same connection, and the list of questions must still hold a
    // single name.
    EXPECT_EQ(monitor.poll(), RasMonitor::kIdleMs);
    EXPECT_EQ(host.asked, (QStringList{"Neu"}));
    EXPECT_EQ(host.recordings, 0);
    EXPECT_TRUE(host.lastInfo.startsWith("Vantrel hat eben eine neue DFÜ-Verbindung mit Neu erkannt.\n\n"));
    EXPECT_TRUE(host.lastInfo.endsWith("Soll Vantrel in Zukunft Verbindungen mit Neu automatisch aufzeichnen?"));
    EXPECT_FALSE(state.RASZonenAngabeNow);

    // The next connection is asked about again; a target recorded without a tariff
    // too, and the answer with a tariff records it.
    ras.removeConnection(h);
    // This poll without any connection is needed between the two: it lets the monitor notice the
    // end, and only then does the same name count as a new connection.
    EXPECT_EQ(monitor.poll(), RasMonitor::kAfterMs);
    ras.addConnection("Neu");
    // Known, but with an empty tariff, so the question comes again. The answer then stores "Flat",
    // and the same poll goes on to record.
    configure("Neu", "", "");
    host.answer = [&](const QString& name) { configure(name, "", "Flat"); };
    EXPECT_EQ(monitor.poll(), 0);
    EXPECT_EQ(host.asked.size(), 2);
    EXPECT_EQ(host.recordings, 1);
}

TEST_F(CounterRasMonitorTest, ConfirmedWithoutTariffIsRecordedWithoutOneAndNotAskedAgain)
{
    // An empty tariff list: the dialog stores "record" with an empty tariff. It
    // used to ask again at once, for ever.
    ras.addConnection("Neu");
    host.answer = [&](const QString& name) { configure(name, "", ""); };
    EXPECT_EQ(monitor.poll(), 0);
    EXPECT_EQ(host.asked, (QStringList{"Neu"}));
    EXPECT_EQ(host.recordings, 1);
    EXPECT_EQ(state.sVerbindungsziel, "Neu");
    // Without a tariff there is no allowance to look up, so the host must not be asked for one.
    EXPECT_TRUE(host.tariffsRead.isEmpty());
}

TEST_F(CounterRasMonitorTest, DontRecordIsIgnoredAtEveryPoll)
{
    configure("Flatrate", "Don't record", "Flat");
    ras.addConnection("Flatrate");
    EXPECT_EQ(monitor.poll(), RasMonitor::kIdleMs);
    EXPECT_EQ(monitor.poll(), RasMonitor::kIdleMs);
    EXPECT_EQ(host.recordings, 0);
    EXPECT_TRUE(host.asked.isEmpty());
    // One tooltip per poll: the connection is noticed and announced each time before the setting
    // rules it out.
    EXPECT_EQ(host.toolTips.size(), 2);   // the found tooltip stays
    EXPECT_EQ(host.toolTips.last(), "Vantrel - DFÜ-Verbindung erkannt");
}

TEST_F(CounterRasMonitorTest, RestrictedUserPastMonthBudgetIsHungUp)
{
    configure("Büro", "", "Flat");
    state.session.sUrsprungsbenutzername = "Anna";
    state.session.fRechtBudgetTrennen = false;
    // Budget and current amount are equal, which fixes the edge: 20 used of 20 already locks. The
    // session also lacks fRechtBudgetTrennen, the right that would let it go on.
    state.MBudgetDM = Currency::fromUnits(20);
    state.sngMBudgetCurrent = Currency::fromUnits(20);
    state.WBudgetDM = Currency::fromUnits(1);   // the week budget does not lock
    const auto h = ras.addConnection("Büro");
    EXPECT_EQ(monitor.poll(), RasMonitor::kIdleMs);
    ASSERT_EQ(ras.callsOf(ras::FakeRasBackend::Op::HangUp).size(), 1);
    // The hang-up must name the handle of the connection that was found, not merely take place.
    EXPECT_EQ(ras.callsOf(ras::FakeRasBackend::Op::HangUp)[0].argument, h);
    EXPECT_EQ(host.lockNotices, QStringList{RasMonitor::budgetLockText()});
    EXPECT_EQ(host.recordings, 0);

    // Below the budget, or with the right to go on, the connection is recorded.
    state.sngMBudgetCurrent = Currency::fromRaw(199999);
    ras.addConnection("Büro");
    EXPECT_EQ(monitor.poll(), 0);
}

TEST_F(CounterRasMonitorTest, VanishedConnectionAndFailedListing)
{
    configure("Büro", "", "Flat");
    const auto h = ras.addConnection("Büro", ras::ConnState::ConnectDevice);
    EXPECT_EQ(monitor.poll(), RasMonitor::kTargetKnownMs);
    // A failed listing is not an empty one. The known target stays and the interval does not
    // change, so one failed call does not look like the end of the connection.
    ras.failWith(ras::FakeRasBackend::Op::ActiveConnections, ras::ErrorFailed);
    EXPECT_EQ(monitor.poll(), RasMonitor::kTargetKnownMs);   // the poll ends silently
    ras.failWith(ras::FakeRasBackend::Op::ActiveConnections, ras::Ok);
    ras.removeConnection(h);
    // Now the listing works and the connection is really missing: the handle is cleared, the
    // notice closed and the tooltip set back to the host's idle text.
    EXPECT_EQ(monitor.poll(), RasMonitor::kAfterMs);
    EXPECT_TRUE(state.hRasConn.isEmpty());
    EXPECT_EQ(host.closed, 1);
    EXPECT_EQ(host.toolTips.last(), "idle");
    // With monitoring off, even a configured target that would be recorded at once is left alone.
    state.fCheckRAS = false;
    ras.addConnection("Büro");
    EXPECT_EQ(monitor.poll(), RasMonitor::kAfterMs);
    EXPECT_EQ(host.recordings, 0);
}

TEST_F(CounterRasMonitorTest, FoundConnectionNoticeTexts)
{
    configure("Büro", "", "Flat");
    // The third field is the volume allowance in bytes: 300 times 1048576 gives "300 MB". With no
    // used amount, all of it is left.
    host.allowance = QVariantList{QVariant(), QVariant(), 300.0 * 1048576, QVariant(), QVariant()};
    // 2881 minutes are 48 hours and 1 minute, the first value given in days.
    host.lastEnd = host.clockNow.addSecs(-2881 * 60);
    ras.addConnection("Büro", ras::ConnState::ConnectDevice);
    monitor.poll();
    ASSERT_EQ(host.notices.size(), 1u);
    EXPECT_EQ(host.notices[0].txtZone, "Übriges Freivolumen: 300 MB");
    EXPECT_EQ(host.notices[0].txtLetzteVerbindung, "Letzte Verbindung:  vor 2 Tagen");

    // Switched off by RASConfirmConn.
    settings.save("Options", "RASConfirmConn", "0");
    // A second monitor with its own state has not shown any notice yet. If the count stays at 1,
    // that is due to the setting and not to the rule of one notice per connection.
    CounterState other = state;
    RasMonitor quiet(other, settings, ras, host);
    quiet.poll();
    EXPECT_EQ(host.notices.size(), 1u);
}

TEST(CounterRasMonitorTexts, LastConnection)
{
    // The rows sit on the edges between the forms: 0 is raised to 1 minute, 60 is still minutes,
    // 61 becomes hours, 2880 is still 48 hours, and 2881 becomes days. From then on minutes are
    // dropped: 3000 less 2880 leaves 120, shown as 2 hours. A negative span gives no text.
    const struct {
        qint64 minutes;
        const char* text;
    } cases[] = {
        {-1, ""},
        {0, "Letzte Verbindung:  vor 1 min"},
        {1, "Letzte Verbindung:  vor 1 min"},
        {60, "Letzte Verbindung:  vor 60 min"},
        {61, "Letzte Verbindung:  vor 1 h, 1 min"},
        {120, "Letzte Verbindung:  vor 2 h"},
        {2880, "Letzte Verbindung:  vor 48 h"},
        {2881, "Letzte Verbindung:  vor 2 Tagen"},
        {3000, "Letzte Verbindung:  vor 2 Tagen und 2 h"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RasMonitor::lastConnectionText(c.minutes), QString::fromUtf8(c.text)) << c.minutes;
}

TEST(CounterRasMonitorTexts, Allowance)
{
    const QVariant null;
    // The fields are time allowance, seconds left, volume allowance, volume used and bytes per
    // kilobyte. With 1000 in the last one, 5000000 less 1000000 gives 4 MB; when it is null, 1024
    // is used. Volume goes first, and time is shown only if no volume is left: 3725 seconds become
    // 1 h, 2 min. Time left without a time allowance gives no text, nor does a single second.
    const struct {
        QVariantList row;
        const char* text;
    } cases[] = {
        {{null, null, 10.0 * 1048576, 1.0 * 1048576, null}, "Übriges Freivolumen: 9 MB"},
        {{null, null, 10.0 * 1048576, null, 1024}, "Übriges Freivolumen: 10 MB"},
        {{null, null, 5000000.0, 1000000.0, 1000}, "Übriges Freivolumen: 4 MB"},
        {{3600, 3725, 100.0, 100.0, null}, "Übrige Freiminuten: 1 h, 2 min"},   // volume used up
        {{3600, 1, null, null, null}, ""},
        {{null, 3725, null, null, null}, ""},
        {{3600, 7200, null, null, null}, "Übrige Freiminuten: 2 h, 0 min"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RasMonitor::allowanceText(c.row), QString::fromUtf8(c.text)) << c.text;
}

} // namespace
