// The counter at rest with a real process: it sleeps until the scripted Remote Access
// file changes, and a connection written into it is found at once.
#include "CounterProcess.h"

#include "ipc/MessageLinker.h"

#include <QFile>

#include <QElapsedTimer>

using namespace vantrel;
using vantrel::ipc::MessageLinker;
using vantrel::test::serveUntil;

namespace {

class CounterAtRestTest : public vantrel::test::CounterProcessTest {};

// Written in place (as `echo >` does, same inode) while the counter idles: the connection
// is recording within one idle poll interval (1000 ms) plus the start of the recording.
TEST_F(CounterAtRestTest, ConnectionWrittenIntoTheFileIsFoundWithinOnePoll)
{
    ASSERT_NO_FATAL_FAILURE(prepareTargetAndTariff());
    ASSERT_NO_FATAL_FAILURE(startCounter());
    MessageLinker appBox;
    ASSERT_TRUE(appBox.listen());
    QStringList received;
    QElapsedTimer sinceWrite;
    qint64 foundAfter = -1;
    QObject::connect(&appBox, &MessageLinker::textReceived, [&](const QString& t) {
        received << t;
        if (t == QStringLiteral("VERBINDUNG_HERGESTELLT|+|Büro") && foundAfter < 0)
            foundAfter = sinceWrite.elapsed();
    });
    ASSERT_TRUE(serveUntil([&] {
        return MessageLinker::send(counterBox(), "VNAPP_HANDLE_SENT", appBox.handle(), 5000) == 1;
    }));
    serveUntil([] { return false; }, 1500);   // the start's own work done
    // At rest the counter's window thread sleeps: the file's watch wakes it, not a timer.
    const auto wakeUps = [&] {
        QFile f(QString("/proc/%1/task/%1/status").arg(counter.processId()));
        qint64 n = 0;
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& line : f.readAll().split('\n'))
                if (line.startsWith("voluntary_ctxt_switches:"))
                    n = line.mid(24).trimmed().toLongLong();
        return n;
    };
    const qint64 before = wakeUps();
    serveUntil([] { return false; }, 4000);
    EXPECT_LE(wakeUps() - before, 2) << "the idle counter woke up (it used to poll once a second)";
    ASSERT_TRUE(received.filter("VERBINDUNG_HERGESTELLT").isEmpty());

    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));   // same inode
        sinceWrite.start();
        f.write(QString("[entry]\nname = Büro\nip = 10.1.2.3\n[active]\nentry = Büro\nstate = 8192\nsent = 10\n"
                        "received = 20\n").toUtf8());
    }
    ASSERT_TRUE(serveUntil([&] { return foundAfter >= 0; }, 10000)) << received.join(',').toStdString();
    RecordProperty("found_after_ms", int(foundAfter));
    EXPECT_LE(foundAfter, 1000 + 600) << "found " << foundAfter << " ms after the file changed";
    ASSERT_EQ(MessageLinker::send(counterBox(), "BEENDEN", QString(), 10000), 1);
    EXPECT_TRUE(serveUntil([&] { return counter.state() == QProcess::NotRunning; }, 10000));
}

} // namespace
