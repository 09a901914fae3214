/*
 * Checks the keep-alive ping over a real ICMP socket to the loopback address, and the conversion
 * of dotted address text to a network-order number. In the connection test the meter rig's tick
 * reaches PingControl, which calls KeepAlive, which sends through LoggingEcho; that wrapper notes
 * the connection second and the result of each ping. The tests that open a socket skip themselves
 * where the system refuses one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "MeterRig.h"
#include "window/KeepAlivePing.h"

using namespace vantrel;
using namespace vantrel::window;

TEST(WindowKeepAlive, DottedAddressToNetworkOrder)
{
    struct Case { const char* text; unsigned char bytes[4]; bool zero; };
    const Case cases[] = {
        {"127.0.0.1", {127, 0, 0, 1}, false},
        {"192.168.10.254", {192, 168, 10, 254}, false},
        {"9.9.9.9", {9, 9, 9, 9}, false},
        {"10.0.0", {}, true},
        {"1.2.3.4.5", {}, true},
        {"", {}, true},
    };
    for (const Case& c : cases) {
        const quint32 v = IpTextToLong(QString::fromLatin1(c.text));
        if (c.zero) {
            EXPECT_EQ(v, 0u) << c.text;
            continue;
        }
        unsigned char mem[4];
        memcpy(mem, &v, 4);
        EXPECT_EQ(0, memcmp(mem, c.bytes, 4)) << c.text;
    }
}

namespace {

// The real echo, with the connection second of every ping it sent.
class LoggingEcho : public IcmpEcho {
public:
    explicit LoggingEcho(const meter::MeterState& s) : m_s(s) {}
    bool open() override { return real.open(); }
    void close() override { real.close(); }
    bool isOpen() const override { return real.isOpen(); }
    int sendPing(const QString& address) override
    {
        const int r = real.sendPing(address);
        // The second is read through the reference to the rig's state, so that state has to
        // outlive this object.
        pings.push_back({m_s.elapsed, r});
        return r;
    }
    SocketIcmpEcho real;
    std::vector<std::pair<qint32, int>> pings;

private:
    const meter::MeterState& m_s;
};

class PingControl : public meter::ConnectionControl {
public:
    explicit PingControl(KeepAlive& k) : m_k(k) {}
    void sendPing() override { m_k.sendPing(); }
    void hangUpConnection(meter::MeterState& s) override { s.endRequested = true; }
    void endRecording(meter::MeterState& s) override { s.endRequested = true; }
    bool watchedWindowVisible() override { return true; }
    void flashWatchedWindow(bool) override {}

private:
    KeepAlive& m_k;
};

} // namespace

TEST(WindowKeepAlive, EchoReachesLoopbackEvery30SecondsOfConnectionTime)
{
    meter::test::MeterRig rig(QDateTime(QDate(2004, 3, 2), QTime(14, 0)));
    meter::test::TariffDef t;
    t.rates = {{0, 24, "0.0150"}};
    rig.addTariff(t);
    LoggingEcho echo(rig.state);
    KeepAlive keepAlive(echo, QStringLiteral("127.0.0.1"));
    PingControl control(keepAlive);
    rig.ctx.control = &control;
    rig.startConnection(QStringLiteral("Testnet"));
    if (!keepAlive.switchOn())
        GTEST_SKIP() << "no ICMP socket allowed here (ping_group_range and no CAP_NET_RAW)";
    rig.state.keepAlive = true;
    rig.runUntilElapsed(95);

    std::set<qint32> seconds;
    for (auto [elapsed, result] : echo.pings) {
        EXPECT_EQ(elapsed % 30, 0) << elapsed;
        EXPECT_GE(result, 0) << "no reply from 127.0.0.1 at second " << elapsed;
        seconds.insert(elapsed);
    }
    // Second 0 would pass the modulo check above, but not this one. The set ignores repeats within
    // a second; the next check compares the number of pings.
    EXPECT_EQ(seconds, (std::set<qint32>{30, 60, 90}));
    EXPECT_EQ(keepAlive.pingsSent(), int(echo.pings.size()));

    // switched off: the ticks go on without echoes
    keepAlive.switchOff();
    rig.state.keepAlive = false;
    // Running on to 125 passes second 120, where the next ping would be due, so an unchanged count
    // shows that switching off took effect.
    const size_t before = echo.pings.size();
    rig.runUntilElapsed(125);
    EXPECT_EQ(echo.pings.size(), before);
    EXPECT_FALSE(echo.isOpen());
}

TEST(WindowKeepAlive, UnansweredEchoIsANegativeStatus)
{
    SocketIcmpEcho echo;
    if (!echo.open())
        GTEST_SKIP() << "no ICMP socket allowed here";
    echo.timeoutMs = 50;
    EXPECT_EQ(echo.sendPing(QStringLiteral("1.2.3")), -2);   // no address
    EXPECT_GE(echo.sendPing(QStringLiteral("127.0.0.1")), 0);
}
