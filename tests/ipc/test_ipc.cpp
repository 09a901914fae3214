#include "ipc/MessageLinker.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using vantrel::ipc::MessageLinker;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// Our own box, collecting what arrives.
struct Inbox {
    MessageLinker box;
    QStringList texts;
    QList<std::pair<QString, QString>> commands;
    Inbox()
    {
        QObject::connect(&box, &MessageLinker::textReceived, [this](const QString& t) { texts.append(t); });
        QObject::connect(&box, &MessageLinker::commandReceived,
                         [this](const QString& c, const QString& p) { commands.append({c, p}); });
        EXPECT_TRUE(box.listen());
    }
};

// The other program: ipc_peer, started with our box as its reply address.
class Peer {
public:
    explicit Peer(const QString& replyHandle, const QString& wellKnown = QString())
    {
        QStringList args{replyHandle};
        if (!wellKnown.isEmpty())
            args.append(wellKnown);
        m_process.start(QStringLiteral(VANTREL_BIN_DIR) + "/ipc_peer", args);
        QByteArray line;
        while (!line.contains('\n') && m_process.waitForReadyRead(10000))
            line += m_process.readAll();
        line = line.trimmed();
        if (line.startsWith("HANDLE "))
            m_handle = QString::fromUtf8(line.mid(7));
    }
    ~Peer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    QString handle() const { return m_handle; }
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
    QString m_handle;
};

} // namespace

TEST(MessageLinkerText, ComposeAndSplit)
{
    EXPECT_EQ(MessageLinker::composeText("BEENDEN", ""), "BEENDEN");
    EXPECT_EQ(MessageLinker::composeText("VERBINDUNG_HERGESTELLT", "Büro"), "VERBINDUNG_HERGESTELLT|+|Büro");

    struct Case {
        QString text, command, parameter;
    };
    const QList<Case> cases = {
        {"MANUELLE_VERBINDUNGSAUFZEICHNUNG|+|Büro|+|2", "MANUELLE_VERBINDUNGSAUFZEICHNUNG", "Büro|+|2"},
        {"BEENDEN ", "BEENDEN ", ""},
        {"VERBINDUNG_GETRENNT", "VERBINDUNG_GETRENNT", ""},
        {"|+|x", "", "x"},
        {"A|+|", "A", ""},
        {"A|+", "A|+", ""},
    };
    for (const Case& c : cases) {
        const auto [command, parameter] = MessageLinker::splitText(c.text);
        EXPECT_EQ(command, c.command) << c.text.toStdString();
        EXPECT_EQ(parameter, c.parameter) << c.text.toStdString();
    }
}

TEST(MessageLinkerText, HandlesNeverNameAPath)
{
    for (const QString& bad : QStringList{"", "../x", "/tmp/x", "a b", "x/y", ".", "a\nb", QString(41, 'a')})
        EXPECT_FALSE(MessageLinker::isValidHandle(bad)) << bad.toStdString();
    EXPECT_TRUE(MessageLinker::isValidHandle("123456701"));
    EXPECT_EQ(MessageLinker::wellKnownHandle("Mein Vantrel"), "wk-Mein_Vantrel");
    EXPECT_TRUE(MessageLinker::isValidHandle(MessageLinker::wellKnownHandle("xxxx2")));
    EXPECT_EQ(MessageLinker::send("../../x", "BEENDEN"), 0);
    EXPECT_FALSE(MessageLinker::exists("/tmp"));
}

TEST(MessageLinker, SocketFolderIsPrivate)
{
    Inbox inbox;
    ASSERT_TRUE(inbox.box.isListening());
    const QString dir = MessageLinker::runtimeDir();
    EXPECT_EQ(dir, QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR")) + "/vantrel");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dir).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::getuid());
    EXPECT_TRUE(QFile::exists(dir + "/" + inbox.box.handle()));

    // A folder of ours that was opened up is closed again; one that is a link is refused.
    ::chmod(QFile::encodeName(dir).constData(), 0755);
    EXPECT_EQ(MessageLinker::runtimeDir(), dir);
    ASSERT_EQ(::stat(QFile::encodeName(dir).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    const QString other = QDir::homePath() + "/otherrun";
    QDir().mkpath(other);
    QFile::link(QDir::homePath(), other + "/vantrel");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(other));
    EXPECT_TRUE(MessageLinker::runtimeDir().isEmpty());
    MessageLinker refused;
    EXPECT_FALSE(refused.listen());
    qunsetenv("XDG_RUNTIME_DIR");   // fallback below /tmp, named for the uid
    EXPECT_EQ(MessageLinker::runtimeDir(), QString("/tmp/vantrel-%1").arg(::getuid()));
    qputenv("XDG_RUNTIME_DIR", saved);

    const QString socketPath = dir + "/" + inbox.box.handle();
    inbox.box.close();
    EXPECT_FALSE(QFile::exists(socketPath));
    EXPECT_TRUE(inbox.box.handle().isEmpty());
}

TEST(MessageLinker, TextsArriveOnceInOrderAndIntactAndAnswersDoNotDeadlock)
{
    Inbox inbox;
    Peer peer(inbox.box.handle());
    ASSERT_FALSE(peer.handle().isEmpty());
    EXPECT_TRUE(MessageLinker::exists(peer.handle()));

    const QList<std::pair<QString, QString>> sent = {
        {"FEIERTAGE_ZURÜCKSETZEN", "/home/anna/Vantrel Daten/Verbindungen.db"},
        {"VERBINDUNGSSTATUS_MELDEN", ""},
        {"MANUELLE_VERBINDUNGSAUFZEICHNUNG", "Büro|+|2"},
        {"CAPI", "1:> besetzt,0301234,0190555,1\r\n2:,,,0\r\n"},
        {"KENNWORT_GEÄNDERT", QString(70000, QChar(0x00D6))},   // larger than a socket buffer
    };
    for (const auto& [command, parameter] : sent) {
        const qsizetype before = inbox.commands.size();
        // The peer answers from inside its handler while this send still waits.
        EXPECT_EQ(MessageLinker::send(peer.handle(), command, parameter, 10000), 1) << command.toStdString();
        // Synchronous: the answer has arrived by the time send returns.
        EXPECT_EQ(inbox.commands.size(), before + 1);
    }
    ASSERT_EQ(inbox.commands.size(), sent.size());
    for (int i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(inbox.commands[i].first, "GOT");
        EXPECT_EQ(inbox.commands[i].second, MessageLinker::composeText(sent[i].first, sent[i].second));
    }
    // Nothing arrives twice.
    QCoreApplication::processEvents();
    EXPECT_EQ(inbox.commands.size(), sent.size());
    EXPECT_EQ(inbox.texts.size(), sent.size());

    EXPECT_EQ(MessageLinker::send(peer.handle(), "QUIT"), 1);
    // The send runs the event loop while it waits, so the peer's end may be seen already.
    ASSERT_TRUE(peer.process().state() == QProcess::NotRunning || peer.process().waitForFinished(5000));
    EXPECT_EQ(peer.process().exitStatus(), QProcess::NormalExit);
    EXPECT_FALSE(MessageLinker::exists(peer.handle()));
}

TEST(MessageLinker, SendingToAGoneBoxReturnsZeroAtOnce)
{
    Inbox inbox;
    {
        Peer peer(inbox.box.handle());
        ASSERT_FALSE(peer.handle().isEmpty());
        const QString handle = peer.handle();
        // Killed hard: its socket file stays behind.
        peer.process().kill();
        ASSERT_TRUE(peer.process().waitForFinished(5000));
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(MessageLinker::send(handle, "BEENDEN"), 0);
        EXPECT_FALSE(MessageLinker::exists(handle));
        EXPECT_LT(t.elapsed(), 500);
    }
    {
        // Ends while carrying the command out, without acknowledging it.
        Peer peer(inbox.box.handle());
        ASSERT_FALSE(peer.handle().isEmpty());
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(MessageLinker::send(peer.handle(), "DIE"), 0);
        EXPECT_LT(t.elapsed(), 5000);
    }
    EXPECT_EQ(MessageLinker::send("99999999", "BEENDEN"), 0);
}

TEST(MessageLinker, BoundedSendGivesUpAfterItsTimeout)
{
    Inbox inbox;
    Peer peer(inbox.box.handle());
    ASSERT_FALSE(peer.handle().isEmpty());
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(MessageLinker::send(peer.handle(), "BUSY", "", 200), 0);
    EXPECT_GE(t.elapsed(), 190);
    EXPECT_LT(t.elapsed(), 700);
    peer.process().write("weiter\n");   // the peer's handler ends after the sender gave up
    ASSERT_TRUE(peer.process().waitForBytesWritten(5000));
    // The peer survives the sender giving up and answers the next text.
    EXPECT_EQ(MessageLinker::send(peer.handle(), "DANACH", "", 10000), 1);
    ASSERT_EQ(inbox.commands.size(), 1);
    EXPECT_EQ(inbox.commands[0].second, "DANACH");
}

TEST(MessageLinker, SendToOwnBoxRunsTheHandlerBeforeReturning)
{
    Inbox inbox;
    QObject::connect(&inbox.box, &MessageLinker::commandReceived, [&](const QString& c, const QString&) {
        if (c == "BEENDEN")
            inbox.box.close();   // a handler that closes its own box is still acknowledged
    });
    EXPECT_EQ(MessageLinker::send(inbox.box.handle(), "VERBINDUNG_GETRENNT"), 1);
    EXPECT_EQ(MessageLinker::send(inbox.box.handle(), ""), 1);   // empty text: no handler
    ASSERT_EQ(inbox.commands.size(), 1);
    EXPECT_EQ(inbox.commands[0], std::make_pair(QString("VERBINDUNG_GETRENNT"), QString()));
    EXPECT_EQ(MessageLinker::send(inbox.box.handle(), "BEENDEN"), 1);
    EXPECT_FALSE(inbox.box.isListening());
}

TEST(MessageLinker, WellKnownNameIsHeldByOneProgram)
{
    Inbox inbox;
    Peer peer(inbox.box.handle(), "xxxx2");
    ASSERT_EQ(peer.handle(), MessageLinker::wellKnownHandle("xxxx2"));
    MessageLinker second;
    EXPECT_FALSE(second.listenWellKnown("xxxx2"));   // another instance runs
    EXPECT_EQ(MessageLinker::send(MessageLinker::wellKnownHandle("xxxx2"), "VN_RestoreApp", "", 10000), 1);
    ASSERT_EQ(inbox.commands.size(), 1);
    EXPECT_EQ(inbox.commands[0].second, "VN_RestoreApp");

    peer.process().kill();
    ASSERT_TRUE(peer.process().waitForFinished(5000));
    EXPECT_TRUE(second.listenWellKnown("xxxx2"));   // the crashed one's socket is replaced
    EXPECT_EQ(second.handle(), MessageLinker::wellKnownHandle("xxxx2"));
}

TEST(MessageLinker, PeerOfAnotherUserIsDropped)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to connect as another user";
    Inbox inbox;
    const QString dir = MessageLinker::runtimeDir();
    const QByteArray path = QFile::encodeName(dir + "/" + inbox.box.handle());
    // Open the way for the test only, so the uid check is what stops the peer.
    ::chmod(QFile::encodeName(dir).constData(), 0711);
    ::chmod(QFile::encodeName(QFileInfo(dir).path()).constData(), 0711);
    ::chmod(QFile::encodeName(QDir::homePath()).constData(), 0711);
    ::chmod(path.constData(), 0777);

    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(10);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr {};
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            ::_exit(11);
        const char frame[] = {0, 0, 0, 7, 'B', 'E', 'E', 'N', 'D', 'E', 'N'};
        (void)::send(fd, frame, sizeof frame, MSG_NOSIGNAL);   // the box may have dropped us already
        char ack = 0;
        const ssize_t n = ::read(fd, &ack, 1);   // end of file or reset when dropped
        ::_exit(n <= 0 ? 0 : 12);
    }
    // The box must run to see the connection; the child ends once it is dropped.
    int status = -1;
    QTimer wake;
    wake.start(5);
    QElapsedTimer t;
    t.start();
    while (::waitpid(child, &status, WNOHANG) == 0 && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status << " errno " << errno;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(inbox.commands.isEmpty());
}

namespace {

// Runs the event loop until `done` holds or `ms` pass.
bool runUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
}

} // namespace

// Posted texts leave without waiting and reach the box in their order, also texts
// larger than a socket buffer; each one's result comes back through the loop.
TEST(MessageLinker, PostedTextsArriveInTheirOrder)
{
    Inbox inbox;
    Peer peer(inbox.box.handle());
    ASSERT_FALSE(peer.handle().isEmpty());
    QList<int> results;
    QStringList sent;
    for (int i = 0; i < 6; ++i) {
        const QString parameter = i == 3 ? QString(70000, QChar(0x00C4)) : QString::number(i);
        sent << MessageLinker::composeText("NR", parameter);
        EXPECT_TRUE(MessageLinker::post(peer.handle(), "NR", parameter, 10000, [&](int r) { results << r; }));
    }
    EXPECT_TRUE(inbox.commands.isEmpty());   // nothing waited for the peer
    ASSERT_TRUE(runUntil([&] { return inbox.commands.size() == 6 && results.size() == 6; }, 10000));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(inbox.commands[i].second, sent[i]) << i;
    EXPECT_EQ(results, QList<int>({1, 1, 1, 1, 1, 1}));

    // No box, or no handle: 0 at once, through the loop.
    int gone = -1;
    EXPECT_TRUE(MessageLinker::post("99999999", "BEENDEN", QString(), 10000, [&](int r) { gone = r; }));
    EXPECT_TRUE(runUntil([&] { return gone == 0; }, 2000));
    int bad = -1;
    EXPECT_FALSE(MessageLinker::post("../x", "BEENDEN", QString(), 10000, [&](int r) { bad = r; }));
    EXPECT_EQ(bad, 0);
}

// A stopped receiver (SIGSTOP) stops nothing: posting returns at once, timers tick
// while a send waits, the stopped box counts as gone after the time-out, and once
// continued it answers again.
TEST(MessageLinker, StoppedReceiverBlocksNeitherPostNorTheLoop)
{
    Inbox inbox;
    Peer peer(inbox.box.handle());
    ASSERT_FALSE(peer.handle().isEmpty());
    const pid_t pid = pid_t(peer.process().processId());
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);

    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(20);

    QElapsedTimer t;
    t.start();
    QList<int> results;
    for (const char* text : {"EINS", "ZWEI"})
        MessageLinker::post(peer.handle(), text, QString(), 400, [&](int r) { results << r; });
    EXPECT_LT(t.elapsed(), 100);
    ASSERT_TRUE(runUntil([&] { return results.size() == 2; }, 5000));
    EXPECT_EQ(results, QList<int>({0, 0}));
    EXPECT_LT(t.elapsed(), 2000);

    ticks = 0;
    t.restart();
    EXPECT_EQ(MessageLinker::send(peer.handle(), "DREI", QString(), 500), 0);
    EXPECT_GE(t.elapsed(), 450);
    EXPECT_GE(ticks, 5);   // the loop ran while the send waited

    ASSERT_EQ(::kill(pid, SIGCONT), 0);
    int later = -1;
    MessageLinker::post(peer.handle(), "VIER", QString(), 10000, [&](int r) { later = r; });
    ASSERT_TRUE(runUntil([&] { return later == 1; }, 10000));
    EXPECT_TRUE(inbox.texts.contains("GOT|+|VIER"));
}
