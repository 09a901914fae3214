#pragma once
#include <QString>
#include <QtGlobal>

namespace vantrel::window {

// The dotted IPv4 address as a 32-bit value whose bytes in memory are the four
// numbers in the order written (network order); 0 unless there are exactly four parts.
quint32 IpTextToLong(const QString& address);

// One ICMP echo request and its reply.
class IcmpEcho {
public:
    virtual ~IcmpEcho() = default;
    // Opens what the echoes need (the old WinsockStartup); false when impossible.
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Round-trip time in ms, or a negative status when no reply came (-1 time-out, -2 send failed).
    virtual int sendPing(const QString& address) = 0;
};

// Unprivileged ICMP datagram socket (SOCK_DGRAM / IPPROTO_ICMP, allowed by
// net.ipv4.ping_group_range), a raw socket where that is refused. Time-out 200 ms,
// data "Echo This.".
class SocketIcmpEcho : public IcmpEcho {
public:
    ~SocketIcmpEcho() override;
    bool open() override;
    void close() override;
    bool isOpen() const override { return m_fd >= 0; }
    int sendPing(const QString& address) override;
    bool isRaw() const { return m_raw; }
    int timeoutMs = 200;

private:
    int m_fd = -1;
    bool m_raw = false;
    quint16 m_sequence = 0;
};

// The keep-alive switch of the meter window: on opens the echo, off closes it;
// the tick's sendPing() goes to the configured address while on.
class KeepAlive {
public:
    KeepAlive(IcmpEcho& echo, QString address) : m_echo(echo), m_address(std::move(address)) {}
    // Switches on; false (and stays off) when the echo cannot be opened.
    bool switchOn();
    void switchOff();
    bool isOn() const { return m_on; }
    // Called by the tick every 30 s of connection time; the result is not used.
    void sendPing();
    int pingsSent() const { return m_sent; }
    int lastResult() const { return m_lastResult; }

private:
    IcmpEcho& m_echo;
    QString m_address;
    bool m_on = false;
    int m_sent = 0;
    int m_lastResult = 0;
};

// The build's keep-alive address, overridable by the setting KeepAliveAddress (section Global).
QString defaultKeepAliveAddress();

} // namespace vantrel::window
