// Runs the real VNCAPI program against the replay transport and a real
// receiving box of the command channel.
#include "ipc/MessageLinker.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryFile>

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <functional>

using vantrel::test::serveUntil;

using vantrel::ipc::MessageLinker;

namespace {

// Each test starts the built program through start() and collects in texts what it sends to
// counterBox. Members are destroyed in reverse order, so process goes first: QProcess kills a
// child that still runs, and the fixture file outlives it.
class IsdnVncapiExecutableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The box must listen before start(), because its handle goes into the program's command
        // line.
        ASSERT_TRUE(counterBox.listen());
        QObject::connect(&counterBox, &MessageLinker::textReceived,
                         [this](const QString& text) { texts << text; });
    }

    // Writes the fixture to a temporary file, names that file in an environment variable and gives
    // the program the handle of counterBox. Extra arguments come after /hwnd:, the order the
    // program's parser accepts.
    void start(const QByteArray& fixture, QStringList extraArguments = {})
    {
        ASSERT_TRUE(fixtureFile.open());
        fixtureFile.write(fixture);
        // The child opens the file by name from another process, so bytes still in this object's
        // buffer would be missing there.
        fixtureFile.flush();
        // Starting from the system environment keeps what the child needs to load and run; a fresh
        // environment would hold the replay variable alone.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VANTREL_CAPI_REPLAY"), fixtureFile.fileName());
        process.setProcessEnvironment(env);
        // The child's error output appears in the test log instead of being held in the QProcess.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(VANTREL_BIN_DIR "/VNCAPI"),
                      QStringList{QStringLiteral("/hwnd:") + counterBox.handle()} + extraArguments);
        ASSERT_TRUE(process.waitForStarted(5000));
    }

    // NotRunning is also the state after a crash, so callers check the exit code or exit status
    // afterwards.
    bool serveUntilEnded() { return serveUntil([this] { return process.state() == QProcess::NotRunning; }); }
    // Posted texts may still wait in the socket when the monitor has ended.
    void serveUntilLastText(const QString& last)
    {
        // The result is dropped on purpose: if the text never comes, the caller's comparison of
        // texts shows what did arrive.
        serveUntil([&] { return !texts.isEmpty() && texts.last() == last; }, 5000);
    }

    MessageLinker counterBox;
    QStringList texts;
    QTemporaryFile fixtureFile;
    QProcess process;
};

TEST_F(IsdnVncapiExecutableTest, TestRunSendsVersionAndOk)
{
    start("manufacturer AVM Berlin\nversion 2 0 0x31 0x05\n", {QStringLiteral("/test")});
    ASSERT_TRUE(serveUntilEnded());
    serveUntilLastText(QStringLiteral("OK"));
    EXPECT_EQ(process.exitCode(), 1);
    // The fixture's 0x31 0x05 must appear as V3.105, and 2 0 as 2.0.
    EXPECT_EQ(texts, (QStringList{"CAPI: AVM Berlin Capi 2.0 (V3.105)", "OK"}));
}

// A failed test run ends with 1, just like a successful one, so the text sent is what tells the
// two apart.
TEST_F(IsdnVncapiExecutableTest, WithoutCapiTheErrorIsSent)
{
    start("library absent\n", {QStringLiteral("/test")});
    ASSERT_TRUE(serveUntilEnded());
    serveUntilLastText(QStringLiteral("ERROR: CAPI nicht installiert!"));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_EQ(texts, QStringList{"ERROR: CAPI nicht installiert!"});
}

TEST_F(IsdnVncapiExecutableTest, CallTextsThenCloseThroughTheMonitorsBox)
{
    start("manufacturer AVM Berlin\nversion 2 0 0x31 0x05\n"
          "100 trace 1 00 81 00 00 08 01 05 05 04 03 80 90 a3 18 01 89 6c 04 21 80 33 30 70 03 80 30 38\n"
          "200 trace 1 02 81 02 02 08 01 85 07\n");
    const QString connected = QStringLiteral("1:> besetzt,030,08,1\r\n2:,,,0\r\n");
    // Looks anywhere in the list, since the CAPI text comes first and other status texts may
    // surround this one.
    ASSERT_TRUE(serveUntil([&] { return texts.contains(connected); }));
    EXPECT_EQ(texts.first(), "CAPI: AVM Berlin Capi 2.0 (V3.105)");

    const QString monitorBox = MessageLinker::wellKnownHandle(QStringLiteral("VNCAPI"));
    // The monitor's box need not exist yet when its texts arrive, so the test waits for it before
    // sending.
    ASSERT_TRUE(serveUntil([&] { return MessageLinker::exists(monitorBox); }));
    EXPECT_EQ(MessageLinker::sendText(monitorBox, QStringLiteral("WM_CLOSE"), 5000), 1);
    ASSERT_TRUE(serveUntilEnded());
    serveUntilLastText(QStringLiteral("VNCAPI exit"));
    // A monitor closed on request ends with 0, unlike a test run, which ends with 1.
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(texts.last(), "VNCAPI exit");
}

TEST_F(IsdnVncapiExecutableTest, EndsWhenTheCounterBoxIsGone)
{
    start("manufacturer AVM Berlin\nversion 2 0 0x31 0x05\n");
    // Waiting for one text makes sure the monitor has reached the box before it vanishes.
    ASSERT_TRUE(serveUntil([&] { return !texts.isEmpty(); }));
    counterBox.close();
    ASSERT_TRUE(serveUntilEnded());
    // Qt gives the exit code a meaning only after a normal exit, so the status is checked too.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

// A second monitor started while one runs ends at once and says nothing; the first
// keeps its box and still ends on the counter's close request.
TEST_F(IsdnVncapiExecutableTest, SecondMonitorEndsAtOnce)
{
    const QByteArray fixture = "manufacturer AVM Berlin\nversion 2 0 0x31 0x05\n";
    start(fixture);
    const QString monitorBox = MessageLinker::wellKnownHandle(QStringLiteral("VNCAPI"));
    // Both conditions are needed: the first monitor must hold its box before the second starts,
    // and its CAPI text must be in so that a later one could only be a second.
    ASSERT_TRUE(serveUntil([&] { return MessageLinker::exists(monitorBox) && !texts.isEmpty(); }));

    QProcess second;
    // With the same replay file a second monitor that did run would send the same CAPI text, which
    // the count below would catch.
    second.setProcessEnvironment(process.processEnvironment());
    second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    second.start(QStringLiteral(VANTREL_BIN_DIR "/VNCAPI"), {QStringLiteral("/hwnd:") + counterBox.handle()});
    ASSERT_TRUE(serveUntil([&] { return second.state() == QProcess::NotRunning; }));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(process.state(), QProcess::Running);

    EXPECT_EQ(MessageLinker::sendText(monitorBox, QStringLiteral("WM_CLOSE"), 5000), 1);
    ASSERT_TRUE(serveUntilEnded());
    serveUntilLastText(QStringLiteral("VNCAPI exit"));
    EXPECT_EQ(process.exitCode(), 0);
    // The first may send its channel status after its first text; a second monitor
    // that ran would have sent its own CAPI text and exit.
    const QString capi = QStringLiteral("CAPI: AVM Berlin Capi 2.0 (V3.105)");
    EXPECT_EQ(texts.first(), capi);
    EXPECT_EQ(texts.count(capi), 1) << "the second sent nothing: " << texts.join(u'|').toStdString();
    EXPECT_EQ(texts.count(QStringLiteral("VNCAPI exit")), 1) << texts.join(u'|').toStdString();
    EXPECT_EQ(texts.last(), "VNCAPI exit");
}

} // namespace
