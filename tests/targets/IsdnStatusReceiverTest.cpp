#include "targets/IsdnStatusReceiver.h"

#include "TestEnv.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"

#include <QDir>
#include <QStringList>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::targets;
using Outcome = IsdnStatusReceiver::Outcome;

namespace {

const QString kOptions = QStringLiteral("Max_Options");
const QString kPhonebook = QStringLiteral("Max_Phonebook");

QString status(const QString& line1, const QString& line2 = QStringLiteral("2:,,,0"))
{
    return line1 + QStringLiteral("\r\n") + line2 + QStringLiteral("\r\n");
}

// Public fields set the answers the receiver gets, and calls collects its actions in order.
// Queries such as recording() or a dial-up poll leave no entry, so an empty list means that no
// action was taken, not that the host was left alone.
class FakeHost : public IsdnReceiverHost {
public:
    explicit FakeHost(sys::ManualClock& clock) : clock(clock) {}
    sys::ManualClock& clock;
    QStringList calls;
    bool warningOn = true;
    bool isRecording = false;
    bool rasOn = false;
    int pollFindsAfter = -1;   // poll number that finds a dial-up connection; -1 never
    int polls = 0;
    IsdnTargetAnswer answer = IsdnTargetAnswer::Record;
    QString typedTarget = QStringLiteral("Mailbox");
    std::function<void()> duringDialog;
    QString helpShown;

    void switchIsdnMonitoringOff() override { calls << "isdnOff"; }
    bool dialerWarningOn() override { return warningOn; }
    void showDialerWarning(const QString& number, const QString& info) override
    {
        calls << "warning:" + number;
        helpShown = info;
    }
    bool recording() override { return isRecording; }
    bool dialUpMonitoringOn() override { return rasOn; }
    // In these tests time moves only here, by two milliseconds per step. A wait that polled
    // without calling this would see the clock stand still.
    void waitStep() override { clock.advance(2); }
    bool pollDialUpOnce() override
    {
        ++polls;
        // Equality lets a single poll succeed: with 100, polls 1 to 99 find nothing and neither do
        // those after 100. The counter is at least 1 here, so -1 cannot match.
        return polls == pollFindsAfter;
    }
    void setDialUpPollTimer(bool on) override { calls << (on ? "pollOn" : "pollOff"); }
    IsdnTargetAnswer askIsdnTarget(const QString& number, const QString& help, QString& target) override
    {
        calls << "ask:" + number;
        helpShown = help;
        // Runs while the receiver is still inside handleText(), so the callback can feed it
        // further texts re-entrantly. Calling an empty std::function would throw, hence the test.
        if (duringDialog)
            duringDialog();
        // Filled in whatever the answer is, so a refused or cancelled dialog also hands back a
        // name, which the receiver must not record under.
        target = typedTarget;
        return answer;
    }
    void startIsdnRecording(const QString& target) override { calls << "record:" + target; }
    void isdnDisconnected() override { calls << "disconnected"; }
};

class TargetsIsdnReceiver : public ::testing::Test {
protected:
    TargetsIsdnReceiver()
        : store(QDir(test::homeDir()).filePath(QStringLiteral("receiver-%1.ini").arg(++s_count))),
          host(clock), receiver(host, store, clock, kOptions, kPhonebook)
    {
        store.setAutoSync(false);
    }
    // Static because GoogleTest builds a new fixture for each test: the files become
    // receiver-1.ini, receiver-2.ini and so on, and tests in one run don't see each other's
    // settings.
    static inline int s_count = 0;
    // Members are initialised in the order declared here. The clock must come before the host,
    // which binds a reference to it, and the receiver comes last because it is given the other
    // three.
    sys::ManualClock clock;
    settings::SettingsStore store;
    FakeHost host;
    IsdnStatusReceiver receiver;
};

} // namespace

TEST_F(TargetsIsdnReceiver, ReactionPerTextKind)
{
    // A stored but empty connection value means "record"; "Don't record" refuses. With rules for
    // both numbers, the table stays free of the dialog that a number without a rule would open.
    store.save(kPhonebook, "ISDN2Connection_0211555", "");
    store.save(kPhonebook, "ISDN2Target_0211555", "Büro");
    store.save(kPhonebook, "ISDN2Connection_0211666", "Don't record");
    const struct {
        QString text;
        Outcome outcome;
        QString call;   // empty: the host was not called
    } cases[] = {
        {"ERROR 0x1001", Outcome::IsdnSwitchedOff, "isdnOff"},
        {status("1:> besetzt,4711,0211555,2"), Outcome::RecordingStarted, "record:Büro"},
        {status("1:> besetzt,4711,0211666,2"), Outcome::NotRecorded, ""},
        {status("1:> besetzt,4711,,2"), Outcome::NotRecorded, ""},
        {status("1:< besetzt,4711,0211555,2"), Outcome::Ignored, ""},          // incoming
        {status("1:ruft,4711,0211555,2"), Outcome::Ignored, ""},
        {status("1:klingelt,4711,0211555,2"), Outcome::Ignored, ""},
        {status("1:,,,0", "2:> besetzt,4711,0211555,2"), Outcome::Ignored, ""},   // only line 1 counts
        {"2:> besetzt,4711,0211555,2", Outcome::Ignored, ""},
        {"Hallo", Outcome::Ignored, ""},
    };
    for (const auto& c : cases) {
        host.calls.clear();
        // A started recording leaves the connection flag set. Clearing it lets each row begin as
        // if no call were up, whatever the row before did.
        receiver.setIsdnConnection(false);
        EXPECT_EQ(receiver.handleText(c.text), c.outcome) << c.text.toStdString();
        EXPECT_EQ(host.calls.join('|'), c.call) << c.text.toStdString();
    }
}

TEST_F(TargetsIsdnReceiver, RecordingEndsOnIdleLineOnly)
{
    store.save(kPhonebook, "ISDN2Connection_0211555", "");
    EXPECT_EQ(receiver.handleText(status("1:> besetzt,4711,0211555,2")), Outcome::RecordingStarted);
    EXPECT_TRUE(receiver.isdnConnection());
    // Set by hand because the fake's startIsdnRecording() only logs the call and doesn't change
    // what recording() reports.
    host.isRecording = true;
    // Another call's entry on line 1 without ",,,0" between: still recorded.
    EXPECT_EQ(receiver.handleText(status("1:> besetzt,4711,0211777,2")), Outcome::Ignored);
    EXPECT_EQ(receiver.handleText(status("1:,,,0")), Outcome::DisconnectedRecording);
    EXPECT_EQ(host.calls.last(), "disconnected");
    // isRecording stays true, so the next idle text is ignored because of the cleared connection
    // flag alone.
    receiver.setIsdnConnection(false);
    EXPECT_EQ(receiver.handleText(status("1:,,,0")), Outcome::Ignored);
}

TEST_F(TargetsIsdnReceiver, NewNumberIsAskedAbout)
{
    // The redirect part and other signs never reach a settings key.
    EXPECT_EQ(receiver.handleText(status("1:> besetzt,4711,0211 888>9,2")), Outcome::RecordingStarted);
    // Polling stops before the dialog opens and is not switched on again once a recording starts.
    // The dialog gets the number reduced to key signs, while the help text below keeps it as it
    // came from the line.
    EXPECT_EQ(host.calls, QStringList({"pollOff", "ask:02118889", "record:Mailbox"}));
    EXPECT_TRUE(host.helpShown.contains("mit der Rufnummer 0211 888>9 erkannt."));
    EXPECT_FALSE(receiver.askingTarget());

    // Both rounds use the same number, so the second dialog appears only because the receiver
    // itself stores no rule after NeverRecord.
    for (IsdnTargetAnswer answer : {IsdnTargetAnswer::NeverRecord, IsdnTargetAnswer::Cancel}) {
        host.calls.clear();
        host.answer = answer;
        receiver.setIsdnConnection(false);
        EXPECT_EQ(receiver.handleText(status("1:> besetzt,4711,0211999,2")), Outcome::NotRecorded);
        EXPECT_EQ(host.calls, QStringList({"pollOff", "ask:0211999", "pollOn"}));
        EXPECT_FALSE(receiver.isdnConnection());
    }
}

TEST_F(TargetsIsdnReceiver, CallEndingWhileAskingIsNotRecorded)
{
    host.duringDialog = [this] {
        EXPECT_EQ(receiver.handleText(status("1:,,,0")), Outcome::ClearedWhileAsking);
        // A second connected text while the dialog is open starts nothing.
        EXPECT_EQ(receiver.handleText(status("1:> besetzt,4711,0211999,2")), Outcome::Ignored);
    };
    // The dialog still answers Record with a target name, but the idle text that came in meanwhile
    // overrides it: no "record:" entry follows and polling is switched on again.
    EXPECT_EQ(receiver.handleText(status("1:> besetzt,4711,0211999,2")), Outcome::NotRecorded);
    EXPECT_EQ(host.calls, QStringList({"pollOff", "ask:0211999", "pollOn"}));
}

TEST_F(TargetsIsdnReceiver, DialUpWaitDecidesFirst)
{
    store.save(kPhonebook, "ISDN2Connection_0211555", "");
    host.rasOn = true;
    // Poll 100 comes after about 200 ms of manual time.
    host.pollFindsAfter = 100;   // within the wait: the dial-up connection wins
    EXPECT_EQ(receiver.handleText(status("1:> besetzt,4711,0211555,2")), Outcome::DialUpWon);
    EXPECT_TRUE(host.calls.isEmpty());

    // Nothing found: the wait ends after more than one whole second, at most two.
    host.polls = 0;
    host.pollFindsAfter = -1;
    // Needs no reset of the connection flag: losing to the dial-up connection did not mark an ISDN
    // call as up.
    EXPECT_EQ(receiver.handleText(status("1:> besetzt,4711,0211555,2")), Outcome::RecordingStarted);
    // Counts one waitStep() of 2 ms per poll, so the two bounds allow 501 to 1000 polls.
    EXPECT_GT(host.polls * 2, 1000);
    EXPECT_LE(host.polls * 2, 2000);
}

TEST_F(TargetsIsdnReceiver, DialerWarning)
{
    const QString premium = status("1:> besetzt,4711,09001234567,2");
    EXPECT_EQ(receiver.handleText(premium), Outcome::DialerWarningShown);
    // The warning ends the handling of this text: the number has no rule, yet no dialog opens
    // until the text comes again.
    EXPECT_EQ(host.calls, QStringList({"warning:09001234567"}));
    EXPECT_EQ(host.helpShown, "Es wurde eben folgende teuere Rufnummer angewählt:\r09001234567");
    EXPECT_TRUE(receiver.dialerWindowVisible());
    // While the window is open the next text is handled normally: asked, no second warning.
    EXPECT_EQ(receiver.handleText(premium), Outcome::RecordingStarted);
    EXPECT_EQ(host.calls.filter("warning").size(), 1);
    receiver.dialerWindowClosed();
    receiver.setIsdnConnection(false);

    // Call-by-call prefix, outgoing set-up.
    host.calls.clear();
    // "ruft" starts no recording but is checked for expensive numbers. Without its prefix 01033
    // the number is 0900555, which is premium; the warning still shows it as dialled.
    EXPECT_EQ(receiver.handleText(status("1:ruft,4711,010330900555,2")), Outcome::DialerWarningShown);
    EXPECT_EQ(host.calls, QStringList({"warning:010330900555"}));
    // An open window holds back further warnings, so without this the two cases below would pass
    // for the wrong reason.
    receiver.dialerWindowClosed();

    // A ringing call is no dialer; a switched-off warning shows nothing.
    host.calls.clear();
    EXPECT_EQ(receiver.handleText(status("1:klingelt,4711,0900555,2")), Outcome::Ignored);
    host.warningOn = false;
    EXPECT_EQ(receiver.handleText(status("1:ruft,4711,0900555,2")), Outcome::Ignored);
    EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(TargetsIsdnReceiver, WhitelistedDialerNumber)
{
    // Two finished entries, "0800" and "090012*"; the second one covers 09001234567.
    store.save(kOptions, "DialerWarningWhitelist", "0800x090012*x");
    store.save(kPhonebook, "ISDN2Connection_09001234567", "Don't record");
    // Exempt: no warning, the recording rules go on (this number is not recorded).
    EXPECT_EQ(receiver.handleText(status("1:> besetzt,4711,09001234567,2")), Outcome::NotRecorded);
    EXPECT_TRUE(host.calls.isEmpty());
    // Without the closing "x" the entry exempts nothing.
    store.save(kOptions, "DialerWarningWhitelist", "090012*");
    // The "Don't record" rule is still stored, so this also shows that the warning is decided
    // before the recording rules.
    EXPECT_EQ(receiver.handleText(status("1:> besetzt,4711,09001234567,2")), Outcome::DialerWarningShown);
}
