// The real libcapi20 transport of VNCAPI against a small fake remote-CAPI
// server on 127.0.0.1 (libcapi20's remote module, configured by ~/.capi20rc in
// a private HOME of the monitor process).
#include "CapiMessages.h"
#include "IsdnTestSupport.h"
#include "ipc/MessageLinker.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTcpSocket>

#include "TestEnv.h"

#include <gtest/gtest.h>
#include <TestEnv.h>

#include <functional>

using vantrel::test::serveUntil;

using vantrel::ipc::MessageLinker;
using namespace vantrel::isdnmon;
using namespace vantrel::isdnmon::test;

namespace {

// Answers the remote module's requests (frames of a 2-byte big-endian length and
// a payload whose bytes 4-5 name the request) and records the CAPI messages the
// application puts.
class FakeRemoteCapi : public QObject {
public:
    // Listens on a port the system picks, which the fixture then writes into the configuration
    // file. Each connection gets its own handler, since the remote module may open more than one.
    FakeRemoteCapi()
    {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server.nextPendingConnection())
                QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { onData(s); });
        });
    }

    // Usable only after a register request has set application. The assertion leaves just this
    // method, so a caller goes on after a failure.
    void sendToApplication(const Bytes& capiMessage)
    {
        ASSERT_NE(application, nullptr);
        writeFrame(application, QByteArray(reinterpret_cast<const char*>(capiMessage.data()),
                                           static_cast<qsizetype>(capiMessage.size())));
    }

    QTcpServer server;
    // Connection that registered last; the server owns the socket. Whatever arrives on it
    // afterwards is taken as a CAPI message, not as a request.
    QTcpSocket* application = nullptr;
    std::vector<Bytes> puts;

private:
    // The length counts its own two bytes: a payload of 10 bytes goes out behind 00 0C.
    // QByteArray{1, c} is the constructor for size and fill character, so it makes one byte.
    static void writeFrame(QTcpSocket* s, const QByteArray& payload)
    {
        const int n = static_cast<int>(payload.size()) + 2;
        s->write(QByteArray{1, char(n >> 8)} + QByteArray{1, char(n & 0xFF)} + payload);
    }
    // The confirmation code sits big-endian in bytes 4-5 of an 8-byte head, where requests carry
    // theirs, and the data follows from byte 8.
    static void reply(QTcpSocket* s, std::uint16_t conf, const QByteArray& data)
    {
        QByteArray head(8, '\0');
        head[4] = char(conf >> 8);
        head[5] = char(conf & 0xFF);
        writeFrame(s, head + data);
    }
    // Result and count fields are little-endian, unlike the frame length and the request code.
    static QByteArray le16(int v) { return QByteArray{1, char(v & 0xFF)} + QByteArray{1, char(v >> 8)}; }

    void onData(QTcpSocket* s)
    {
        QByteArray& buf = buffers[s];
        buf += s->readAll();
        // TCP may split or join frames, so bytes collect per socket until a whole frame is there.
        // With 00 08 in front, the loop waits for 8 bytes in all and hands on the last 6.
        while (buf.size() >= 2) {
            const int length = (static_cast<unsigned char>(buf[0]) << 8) | static_cast<unsigned char>(buf[1]);
            if (length < 2 || buf.size() < length)
                break;
            const QByteArray payload = buf.mid(2, length - 2);
            buf.remove(0, length);
            handle(s, payload);
        }
    }

    void handle(QTcpSocket* s, const QByteArray& p)
    {
        // A payload too short to hold a request code becomes 0, which matches no case and gets no
        // reply.
        const int request = p.size() >= 6 ? (static_cast<unsigned char>(p[4]) << 8) | static_cast<unsigned char>(p[5]) : 0;
        // This test must come before the switch: a CAPI message has other fields in bytes 4-5 and
        // would be misread as a request code.
        if (s == application) {
            puts.emplace_back(p.begin(), p.end());
            return;
        }
        switch (request) {
        case 0xFAFF: // manufacturer
            // A length byte of 10 for the name, then the name padded with zeros to 64 bytes.
            reply(s, 0xFBFF, QByteArray(1, 10) + QByteArray("AVM Berlin").leftJustified(64, '\0'));
            break;
        // The length byte 16 covers the four dwords. The test run below expects 2 and 0 to show as
        // "2.0", and 0x31 and 0x05 as "V3.105".
        case 0xFCFF: { // version: four native dwords
            QByteArray v(1, 16);
            for (std::uint32_t x : {2u, 0u, 0x31u, 0x05u})
                v += QByteArray(reinterpret_cast<const char*>(&x), 4);
            reply(s, 0xFDFF, v);
            break;
        }
        case 0xE0FF: // profile: result, then the number of controllers
            reply(s, 0xE1FF, le16(0) + le16(1));
            break;
        case 0xF2FF: // register
            application = s;
            reply(s, 0xF3FF, le16(0));
            break;
        default:
            break;
        }
    }

    std::map<QTcpSocket*, QByteArray> buffers;
};

// Runs the VNCAPI program as a child process between two ends held by the test: the fake server on
// its CAPI side and counterBox, whose handle goes on the command line, for the texts it posts.
// SetUp() only prepares the environment; each test calls start() itself.
class IsdnRemoteCapiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fake.server.isListening());
        ASSERT_TRUE(counterBox.listen());
        QObject::connect(&counterBox, &MessageLinker::textReceived, [this](const QString& t) { texts << t; });
        const QString home = vantrel::test::homeDir() + "/capi-home";
        QDir().mkpath(home);
        QFile rc(home + "/.capi20rc");
        ASSERT_TRUE(rc.open(QIODevice::WriteOnly));
        rc.write(QStringLiteral("REMOTE rcapi 127.0.0.1 %1\n").arg(fake.server.serverPort()).toLatin1());
        // Closing flushes the file, so the child finds the complete line when it starts.
        rc.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        // Keeps a value set in the caller's shell from reaching the monitor.
        env.remove(QStringLiteral("VANTREL_CAPI_REPLAY"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
    }

    void start(QStringList extra = {})
    {
        process.start(QStringLiteral(VANTREL_BIN_DIR "/VNCAPI"),
                      QStringList{QStringLiteral("/hwnd:") + counterBox.handle()} + extra);
        ASSERT_TRUE(process.waitForStarted(5000));
    }


    // Members are destroyed in reverse order, so the process goes first, while the server and the
    // mailbox it talks to still exist.
    FakeRemoteCapi fake;
    MessageLinker counterBox;
    QStringList texts;
    QProcess process;
};

TEST_F(IsdnRemoteCapiTest, TestRunThroughLibcapi20)
{
    start({QStringLiteral("/test")});
    // The fake server answers from this thread's event loop, so the wait must keep serving events;
    // blocking on the process would leave its requests unanswered.
    ASSERT_TRUE(serveUntil([&] { return process.state() == QProcess::NotRunning; }));
    // Posted texts may still wait in the socket when the monitor has ended.
    serveUntil([&] { return !texts.isEmpty() && texts.last() == QLatin1String("OK"); }, 5000);
    // A /test run that reports OK ends with 1, whereas closing by WM_CLOSE in the next test ends
    // with 0.
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_EQ(texts, (QStringList{"CAPI: AVM Berlin Capi 2.0 (V3.105)", "OK"}));
}

TEST_F(IsdnRemoteCapiTest, TraceOnFramesDecodedAndIndicationsAnswered)
{
    start();
    ASSERT_TRUE(serveUntil([&] { return !fake.puts.empty(); }));
    // The remote module numbers applications itself (a retried registration under
    // load takes the next number): use the one the monitor put.
    ASSERT_GE(fake.puts[0].size(), 4u);
    // The application number is little-endian in bytes 2-3 of the message: 02 00 gives 2. The size
    // check above guards these reads.
    const unsigned applId = fake.puts[0][2] | (fake.puts[0][3] << 8);
    EXPECT_EQ(fake.puts[0], traceRequest(applId, 1, false, true));

    fake.sendToApplication(
        traceIndication(applId, 1, 7, false, iFrame(kTei64, q931(5, true, CONNECT, {channel(1)}), true)));
    // The CONNECT is the first frame of this call, so the line shows an outgoing connected call
    // with both numbers empty and service 0.
    const QString connected = QStringLiteral("1:> besetzt,,,0\r\n2:,,,0\r\n");
    ASSERT_TRUE(serveUntil([&] { return texts.contains(connected); }));

    _cmsg ind;
    capi_cmsg_header(&ind, applId, CAPI_CONNECT, CAPI_IND, 8, 0x101);
    Bytes message(kSendBufferSize);
    // The buffer starts at full size for composing and is then cut to the returned length, so only
    // the message itself is sent.
    message.resize(composeCapiMessage(ind, PutLayout::Standard, message.data()));
    fake.sendToApplication(message);
    ASSERT_TRUE(serveUntil([&] { return fake.puts.size() >= 2; }));
    _cmsg resp;
    capi_message2cmsg(&resp, fake.puts[1].data());
    EXPECT_EQ(resp.Command, CAPI_CONNECT);
    EXPECT_EQ(resp.Subcommand, CAPI_RESP);
    // The response must repeat the message number 8 of the indication it answers.
    EXPECT_EQ(resp.Messagenumber, 8);
    EXPECT_EQ(resp.Reject, 2);

    const QString monitorBox = MessageLinker::wellKnownHandle(QStringLiteral("VNCAPI"));
    EXPECT_EQ(MessageLinker::sendText(monitorBox, QStringLiteral("WM_CLOSE"), 5000), 1);
    ASSERT_TRUE(serveUntil([&] { return process.state() == QProcess::NotRunning; }));
    // The result is ignored on purpose: if the text never comes, the check of the last text below
    // fails and shows what came instead.
    serveUntil([&] { return !texts.isEmpty() && texts.last() == QLatin1String("VNCAPI exit"); }, 5000);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(texts.last(), "VNCAPI exit");
}

} // namespace
