// The real Vantrel program in this test's empty HOME: first start, the command
// channel from another process, a second start, and the end by command.
#include "QtPrinters.h"

#include "TestEnv.h"

#include "ipc/MessageLinker.h"
#include "settings/SettingsStore.h"
#include "sys/ProductVersion.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <functional>

using vantrel::test::serveUntil;

using vantrel::ipc::MessageLinker;

namespace {

class CounterExecutableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString home = vantrel::test::homeDir();
        messageLog = home + "/messageboxes.log";
        QFile ras(home + "/ras.txt");
        ASSERT_TRUE(ras.open(QIODevice::WriteOnly));
        ras.write("[entry]\nname = Büro\n");
        ras.close();
        env = QProcessEnvironment::systemEnvironment();
        env.insert("VANTREL_MESSAGEBOX_LOG", messageLog);
        // The log-off's autostart question, then a connection database that went
        // missing after the first start.
        env.insert("VANTREL_MESSAGEBOX_ANSWERS", "no,yes");
        env.insert("VANTREL_RAS_SCRIPT", home + "/ras.txt");
        env.insert("QT_QPA_PLATFORM", "offscreen");
    }

    void TearDown() override
    {
        for (QProcess* p : {&first, &second})
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        // A second start raises the management program; the one started for this
        // test's counter would outlive it (and hold ctest's output pipe open).
        QProcess::execute(QStringLiteral("pkill"),
                          {QStringLiteral("-f"), QStringLiteral(VANTREL_BIN_DIR "/VNApp .*/hWnd ") + counterBoxHandle});
    }

    void start(QProcess& p, const QStringList& arguments = {})
    {
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QStringLiteral(VANTREL_BIN_DIR "/Vantrel"), arguments);
        ASSERT_TRUE(p.waitForStarted(5000));
        if (&p == &first)
            counterBoxHandle = counterBox();
    }

    // Serves events until `done` holds, looking again every 20 ms (QTRY style,

    // Whether the box's socket is there, without connecting to it (a counter still in
    // its start does not accept yet, and probing connections would fill its backlog).
    static bool boxListens(const QString& handle)
    {
        return QFileInfo::exists(MessageLinker::runtimeDir() + "/" + handle);
    }

    // txtMessageLinker is the first box the counter opens: handle pid × 100 + 1.
    QString counterBox() const { return QString::number(first.processId() * 100 + 1); }

    QString messages() const
    {
        QFile f(messageLog);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QString messageLog;
    QString counterBoxHandle;
    QProcessEnvironment env;
    QProcess first;
    QProcess second;
};

TEST_F(CounterExecutableTest, FirstStartAnswersStatusSecondStartHandsOverAndBeendenEnds)
{
    start(first, {"/UEW"});   // this test plays the management program itself
    const QString startWindow = MessageLinker::wellKnownHandle("xxxx2");
    ASSERT_TRUE(serveUntil([&] { return boxListens(startWindow) && boxListens(counterBox()); }))
        << "state " << first.state() << " exit " << first.exitCode();
    // Idle: the whole start ran (the box of the start window exists from step 2 on).
    const QString data = qEnvironmentVariable("XDG_DATA_HOME") + "/vantrel/";
    ASSERT_TRUE(serveUntil([&] { return QFile::exists(data + "VNProvider.dat"); }));
    EXPECT_TRUE(QFile::exists(data + "VNBenutzer.dat"));
    EXPECT_TRUE(QFile::exists(data + "Vantrel530.mdb"));

    // The management program's part, played by this process.
    MessageLinker appBox;
    ASSERT_TRUE(appBox.listen());
    QStringList received;
    QObject::connect(&appBox, &MessageLinker::textReceived, [&](const QString& t) { received << t; });
    ASSERT_TRUE(serveUntil([&] {
        return MessageLinker::send(counterBox(), "VNAPP_HANDLE_SENT", appBox.handle(), 5000) == 1;
    }));
    // Answers are picked out by their command: other texts may come in between.
    const auto answers = [&](const QString& command) {
        QStringList out;
        for (const QString& t : received)
            if (t.startsWith(command + QStringLiteral("|+|")))
                out << t;
        return out;
    };
    EXPECT_EQ(MessageLinker::send(counterBox(), "VERBINDUNGSSTATUS_MELDEN", QString(), 10000), 1);
    EXPECT_EQ(answers("VERBINDUNGSSTATUS_MELDUNG"), QStringList{"VERBINDUNGSSTATUS_MELDUNG|+|KEINE VERBINDUNG"});

    vantrel::settings::SettingsStore settings(vantrel::settings::SettingsStore::defaultFilePath());
    EXPECT_EQ(settings.get("Global", "AppPath"), QStringLiteral(VANTREL_BIN_DIR "/"));
    EXPECT_EQ(settings.get("Global", "Version"), "7.00");   // the settings' own marker: "first run done"
    EXPECT_EQ(settings.get("Global", "LastUpgradeCheckVersionFound"), vantrel::sys::productVersion());
    EXPECT_EQ(settings.get("Options", "CheckRAS"), "1");
    // The first start stands in for the installer: no question, no message at all.
    EXPECT_EQ(messages(), QString());

    // A second start hands over and ends; the first keeps running.
    start(second, {"/UEW"});
    ASSERT_TRUE(serveUntil([&] { return second.state() == QProcess::NotRunning; }));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_TRUE(MessageLinker::exists(startWindow));

    // A log-off runs the start again in the same process; the single Administrator
    // without password is logged on again and the channel keeps its handle.
    // The management program of the ended turn is told to end. A connection
    // database gone since the first start is asked about (answered "yes").
    ASSERT_TRUE(QFile::remove(data + "Vantrel530.mdb"));
    received.clear();
    EXPECT_EQ(MessageLinker::send(counterBox(), "ABMELDEN", QString(), 10000), 1);
    ASSERT_TRUE(serveUntil([&] { return received.contains("BEENDEN"); }));
    ASSERT_TRUE(serveUntil([&] { return QFile::exists(data + "Vantrel530.mdb"); })) << messages().toStdString();
    const QStringList boxes = messages().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(boxes.size(), 2) << messages().toStdString();
    EXPECT_TRUE(boxes[0].startsWith("question|Möchten Sie, dass Vantrel in Zukunft beim Anmelden"));
    EXPECT_TRUE(boxes[1].startsWith("question|Ihre Vantrel-Verbindungsdatenbank"));
    received.clear();
    ASSERT_TRUE(serveUntil([&] {
        return MessageLinker::send(counterBox(), "VNAPP_HANDLE_SENT", appBox.handle(), 5000) == 1
            && MessageLinker::send(counterBox(), "CAPICHECKSTATUS_MELDEN", QString(), 5000) == 1
            && !answers("CAPICHECKSTATUS_MELDUNG").isEmpty();
    }));
    EXPECT_EQ(answers("CAPICHECKSTATUS_MELDUNG").first(), "CAPICHECKSTATUS_MELDUNG|+|0");
    EXPECT_EQ(first.state(), QProcess::Running);

    // The Administrator may end the counter.
    EXPECT_EQ(MessageLinker::send(counterBox(), "BEENDEN", QString(), 10000), 1);
    ASSERT_TRUE(serveUntil([&] { return first.state() == QProcess::NotRunning; }));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_FALSE(MessageLinker::exists(startWindow));
}

} // namespace
