// The counter at rest with a real process: it sleeps until the scripted Remote Access
// file changes, and a connection written into it is found at once.
#include "CounterProcess.h"

#include "ipc/MessageLinker.h"

#include <QFile>

#include <QElapsedTimer>

#include <limits>

using namespace vantrel;
using vantrel::ipc::MessageLinker;
using vantrel::test::serveUntil;

namespace {

class CounterAtRestTest : public vantrel::test::CounterProcessTest {};

// How long the main thread of process `pid` sleeps in the wait it is in now: the
// timeout of its poll in ms (the largest number when it has none); -1 while it runs
// or waits for anything else.
qint64 sleepsFor(qint64 pid)
{
    constexpr qint64 kForEver = std::numeric_limits<qint64>::max();
    QFile f(QString("/proc/%1/syscall").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> v = f.readAll().simplified().split(' ');
    if (v.size() < 6)
        return -1;   // "running"
    const auto arg = [&](int i) { return v.at(i + 1).toULongLong(nullptr, 16); };
    const auto timeoutArg = [&](int i) {
        const qint32 ms = qint32(quint32(arg(i)));
        return ms < 0 ? kForEver : qint64(ms);
    };
    switch (v.at(0).toInt()) {
    case 7:     // poll(fds, n, timeout)
        return timeoutArg(2);
    case 232:   // epoll_wait(fd, events, n, timeout)
    case 281:   // epoll_pwait
        return timeoutArg(3);
    case 271: { // ppoll(fds, n, timespec*, mask)
        if (arg(2) == 0)
            return kForEver;
        QFile mem(QString("/proc/%1/mem").arg(pid));
        qint64 ts[2] = {};
        if (!mem.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || !mem.seek(qint64(arg(2)))
            || mem.read(reinterpret_cast<char*>(ts), sizeof ts) != qint64(sizeof ts))
            return -1;
        return ts[0] * 1000 + ts[1] / 1000000;
    }
    default:
        return -1;
    }
}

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
    // At rest the counter's main thread sleeps until the file's watch wakes it: once
    // the start's own work is done, no timer ends its wait within 1.5 s (it used to
    // poll once a second).
    qint64 sleeps = -1;
    EXPECT_TRUE(serveUntil([&] { return (sleeps = sleepsFor(counter.processId())) > 1500; }, 20000))
        << "the idle counter's main thread wakes after " << sleeps << " ms";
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
