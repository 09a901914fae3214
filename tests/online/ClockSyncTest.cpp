// The clock synchronisation against a time server on 127.0.0.1: the correction over
// midnight, the one set call, the log line, the notice table, the failures.
#include "online/ClockSync.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::online;

namespace {

// Answers every request with `answer` (local time), as a time server does.
class LocalTimeServer : public QObject {
public:
    LocalTimeServer()
    {
        socket.bind(QHostAddress::LocalHost, 0);
        connect(&socket, &QUdpSocket::readyRead, this, [this] {
            while (socket.hasPendingDatagrams()) {
                const QNetworkDatagram d = socket.receiveDatagram();
                ++requests;
                QByteArray reply(48, '\0');
                reply[0] = char(0x24);   // version 4, server
                reply[1] = char(stratum);
                const quint64 seconds = quint64(answer.toSecsSinceEpoch() + 2208988800LL);
                qToBigEndian<quint32>(quint32(seconds), reinterpret_cast<uchar*>(reply.data()) + 40);
                socket.writeDatagram(reply, d.senderAddress(), d.senderPort());
            }
        });
    }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(socket.localPort()); }
    QUdpSocket socket;
    QDateTime answer;
    int stratum = 1;
    int requests = 0;
};

// The clock moves by what it is asked to; every call is kept.
struct FakeSetter : ClockSetter {
    explicit FakeSetter(sys::ManualClock& c) : clock(c) {}
    Result moveClock(qint64 ms, bool, QString*) override
    {
        calls << ms;
        if (result == Result::Ok)
            clock.setNow(clock.now().addMSecs(ms));
        return result;
    }
    sys::ManualClock& clock;
    QList<qint64> calls;
    Result result = Result::Ok;
};

struct Port : ClockSyncPort {
    QStringList boxes, notices;
    qint64 moved = 0;
    int lastTime = 0;
    void critical(const QString& t) override { boxes << "critical:" + t; }
    void warning(const QString& t) override { boxes << "warning:" + t; }
    void information(const QString& t) override { boxes << "information:" + t; }
    void notAllowed(const QString& t) override { boxes << "notAllowed:" + t; }
    void logFailed(const QString& t) override { boxes << "logFailed:" + t; }
    void correctionNotice(const QString& h, const QString& t) override { notices << h + "|" + t; }
    void moveConnectionStart(qint64 s) override { moved += s; }
    void setLastTime() override { ++lastTime; }
};

class ClockSyncTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = std::make_unique<settings::SettingsStore>(dir.filePath("v.ini"));
        store->save("Anna_Options", "UseCustomTimeserver", "1");
        store->save("Anna_Options", "CustomTimeserver", server.host());
        sync = std::make_unique<ClockSync>(*store, clock, client, setter, port, "Anna_");
    }
    void run(bool manual)
    {
        QSignalSpy spy(sync.get(), &ClockSync::finished);
        sync->SynchronizeNow(manual);
        ASSERT_TRUE(spy.wait(8000));
    }
    QByteArray log() const
    {
        QFile f(dir.filePath("uhr.log"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
    LocalTimeServer server;
    sys::ManualClock clock{QDateTime(QDate(2004, 2, 3), QTime(23, 59, 59))};
    FakeSetter setter{clock};
    Port port;
    SntpTimeClient client;
    std::unique_ptr<settings::SettingsStore> store;
    std::unique_ptr<ClockSync> sync;
};

// 23:59:59 set to 00:00:01 of the next day is two seconds, not a day less 1439 minutes.
TEST_F(ClockSyncTest, CorrectionOverMidnightIsOneCallAndOneLogLine)
{
    store->save("Anna_Options", "SynchonizeTimeLog", "1");
    store->save("Anna_Options", "SynchonizeTimeLogfile", dir.filePath("uhr.log"));
    server.answer = QDateTime(QDate(2004, 2, 4), QTime(0, 0, 1));
    run(true);
    EXPECT_EQ(setter.calls, QList<qint64>{2000});
    EXPECT_EQ(clock.now(), QDateTime(QDate(2004, 2, 4), QTime(0, 0, 1)));
    EXPECT_EQ(port.moved, 2);
    ASSERT_EQ(port.notices.size(), 1);
    EXPECT_EQ(port.notices[0], "Systemuhrzeit berichtigt|Ihre Systemuhr ging um 2 sek nach und wurde eben richtig gestellt.");
    const QByteArray expected =
        "Neu gestellte Uhrzeit       Uhrzeit vor dem Stellen     Korrektur in sek            Verwendeter Time-Server\r\n"
        "04.02.2004 00:00:01         03.02.2004 23:59:59              2                      "
        + server.host().toLatin1() + "\r\n";
    EXPECT_EQ(log(), expected);

    // The other way round, with the header only once.
    server.answer = QDateTime(QDate(2004, 2, 3), QTime(23, 59, 0));
    run(true);
    EXPECT_EQ(setter.calls.last(), -61000);
    EXPECT_TRUE(log().endsWith("04.02.2004 00:00:01            -61                      " + server.host().toLatin1()
                               + "\r\n")) << log().toStdString();
    EXPECT_EQ(log().count("Neu gestellte Uhrzeit"), 1);
}

TEST_F(ClockSyncTest, NoticeByCorrection)
{
    struct Case {
        int seconds;
        bool manual;
        const char* notice;   // empty: none
    };
    const Case cases[] = {
        {10, false, ""},
        {11, false, "Systemuhrzeit berichtigt|Ihre Systemuhr ging um 11 sek nach und wurde eben richtig gestellt."},
        {-250, false, "Systemuhrzeit berichtigt|Ihre Systemuhr ging um 250 sek vor und wurde eben richtig gestellt."},
        {-251, false, "Systemuhrzeit berichtigt|Ihre Systemuhr ging um 4 min vor und wurde eben richtig gestellt."},
        {400, false, "Systemuhrzeit berichtigt|Ihre Systemuhr ging um 6 min nach und wurde eben richtig gestellt."},
        {0, true, "Systemuhrzeit überprüft|Ihre Systemuhr ging bereits genau, eine Berichtigung war daher nicht "
                  "notwendig."},
    };
    for (const Case& c : cases) {
        port.notices.clear();
        server.answer = clock.now().addSecs(c.seconds);
        run(c.manual);
        EXPECT_EQ(port.notices.value(0), QString::fromUtf8(c.notice)) << c.seconds;
    }
    // Notifications switched off: an automatic run says nothing.
    store->save("Anna_Options", "ShowTimeCorrectionNotification", "0");
    port.notices.clear();
    server.answer = clock.now().addSecs(100);
    run(false);
    EXPECT_TRUE(port.notices.isEmpty());
}

TEST_F(ClockSyncTest, AnswersThatLeaveTheClock)
{
    // A server answering 1999 is not trusted.
    server.answer = QDateTime(QDate(1999, 5, 1), QTime(12, 0));
    run(true);
    EXPECT_TRUE(setter.calls.isEmpty());
    EXPECT_TRUE(port.boxes.isEmpty());
    // A user without the right is told once.
    server.answer = clock.now().addSecs(30);
    setter.result = ClockSetter::Result::NotAllowed;
    run(false);
    run(false);
    EXPECT_EQ(port.boxes.size(), 1);
    EXPECT_TRUE(port.boxes.value(0).startsWith("notAllowed:Das Stellen der Systemuhr"));
    EXPECT_EQ(store->get("Anna_DontShow", "NoTimeSynchronizationAllowedWarning"), QString("1"));
    EXPECT_EQ(port.moved, 0);
    // A system that keeps its own clock: nothing set; only a manual run says why.
    setter.result = ClockSetter::Result::SelfSynchronised;
    port.boxes.clear();
    run(false);
    EXPECT_TRUE(port.boxes.isEmpty());
    run(true);
    ASSERT_EQ(port.boxes.size(), 1);
    EXPECT_TRUE(port.boxes[0].startsWith("information:Die Systemuhr wird bereits vom Betriebssystem"));
    EXPECT_TRUE(port.boxes[0].endsWith(": 30 sek")) << port.boxes[0].toStdString();
    EXPECT_EQ(port.moved, 0);
    // A log that cannot be written: the clock is set, the log notice replaces the correction notice.
    setter.result = ClockSetter::Result::Ok;
    store->save("Anna_Options", "SynchonizeTimeLog", "1");
    store->save("Anna_Options", "SynchonizeTimeLogfile", dir.filePath("fehlt/uhr.log"));
    port.boxes.clear();
    run(true);
    EXPECT_EQ(port.moved, 30);
    ASSERT_EQ(port.boxes.size(), 1);
    EXPECT_TRUE(port.boxes[0].startsWith("logFailed:Ihre Systemuhr wurde eben nach einem Time-Server"));
    EXPECT_TRUE(port.notices.isEmpty());
}

TEST_F(ClockSyncTest, ServerThatDoesNotAnswer)
{
    // A port where nobody answers: a manual run says so, an automatic one does not.
    QUdpSocket silent;
    silent.bind(QHostAddress::LocalHost, 0);
    store->save("Anna_Options", "CustomTimeserver", QString("127.0.0.1:%1").arg(silent.localPort()));
    QSignalSpy spy(sync.get(), &ClockSync::finished);
    sync->SynchronizeNow(true);
    ASSERT_TRUE(spy.wait(SntpTimeClient::kTimeoutMs + 3000));
    ASSERT_EQ(port.boxes.size(), 1);
    EXPECT_TRUE(port.boxes[0].startsWith("critical:Beim Abgleichen der Systemuhr mit dem Time-Server 127.0.0.1:"));
    EXPECT_TRUE(port.boxes[0].contains("(Problemnummer: 10060)"));
    EXPECT_TRUE(setter.calls.isEmpty());
}

} // namespace

// Nothing on the system sets the clock, or it refuses: the user is told why and what he
// can do, every time he asked and once for the runs at connecting; the clock stays.
TEST_F(ClockSyncTest, ClockThatCannotBeSetIsExplained)
{
    server.answer = clock.now().addSecs(-90);
    const struct {
        ClockSetter::Result result;
        const char* why;
    } cases[] = {
        {ClockSetter::Result::Unavailable, "Auf diesem PC ist der Systemdienst systemd-timedated"},
        {ClockSetter::Result::Failed, "Das Betriebssystem hat das Stellen der Systemuhr abgelehnt."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        store->deleteKey("Anna_DontShow", "NoTimeSynchronizationAllowedWarning");
        setter.result = c.result;
        port.boxes.clear();
        for (bool manual : {true, true, false, false})
            run(manual);
        ASSERT_EQ(port.boxes.size(), 3) << port.boxes.join('\n').toStdString();
        for (const QString& box : port.boxes) {
            EXPECT_TRUE(box.startsWith("warning:Die Systemuhr konnte nicht nach dem Time-Server " + server.host()
                                       + " gestellt werden. " + c.why))
                << box.toStdString();
            EXPECT_TRUE(box.contains("Abweichung zum Time-Server: -90 sek")) << box.toStdString();
            EXPECT_TRUE(box.contains("Stellen Sie die Uhr in den Systemeinstellungen")) << box.toStdString();
        }
        EXPECT_EQ(store->get("Anna_DontShow", "NoTimeSynchronizationAllowedWarning"), QString("1"));
        EXPECT_EQ(port.moved, 0);
        EXPECT_TRUE(port.notices.isEmpty());
    }
}

// A fresh home has no documents folder: the default log is written all the same, a
// log the user put into a folder that is gone still fails with the notice.
TEST_F(ClockSyncTest, DefaultLogFolderIsMadeWhenMissing)
{
    const QString documents = QFileInfo(ClockSync::defaultLogFile()).absolutePath();
    ASSERT_TRUE(QDir(documents).removeRecursively());
    server.answer = clock.now().addSecs(30);
    store->save("Anna_Options", "SynchonizeTimeLog", "1");
    run(true);
    EXPECT_TRUE(QFile::exists(ClockSync::defaultLogFile()));
    EXPECT_TRUE(port.boxes.isEmpty()) << port.boxes.join('\n').toStdString();
    ASSERT_EQ(port.notices.size(), 1);

    store->save("Anna_Options", "SynchonizeTimeLogfile", dir.filePath("fehlt/uhr.log"));
    run(true);
    ASSERT_EQ(port.boxes.size(), 1);
    EXPECT_TRUE(port.boxes[0].startsWith("logFailed:")) << port.boxes[0].toStdString();
    EXPECT_FALSE(QDir(dir.filePath("fehlt")).exists());
}
