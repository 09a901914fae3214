/*
 * Sends one ICMP echo and waits for its matching reply, blocking the caller for about timeoutMs at
 * most. KeepAlive is the gate in front of it: switchOn() opens the echo, sendPing() passes on the
 * address and stores the result only while on, and switchOff() closes it. The echo is held by
 * reference, so it must outlive the KeepAlive.
 */
#include "window/KeepAlivePing.h"

#include <QElapsedTimer>
#include <QStringList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace vantrel::window {

quint32 IpTextToLong(const QString& address)
{
    const QStringList parts = address.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return 0;
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | (quint32(parts[i].trimmed().toUInt()) & 0xff);
    return v;   // little-endian host: first part in the lowest byte = network order in memory
}

QString defaultKeepAliveAddress()
{
    return QStringLiteral("9.9.9.9");
}

namespace {

// Internet checksum over big-endian 16-bit words, an odd last byte padded with zero. Carries are
// folded back until 16 bits remain: 0x1FFFE becomes 0xFFFF.
quint16 checksum(const unsigned char* data, size_t len)
{
    quint32 sum = 0;
    for (size_t i = 0; i + 1 < len; i += 2)
        sum += quint32(data[i]) << 8 | data[i + 1];
    if (len & 1)
        sum += quint32(data[len - 1]) << 8;
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    return quint16(~sum);
}

} // namespace

SocketIcmpEcho::~SocketIcmpEcho()
{
    close();
}

bool SocketIcmpEcho::open()
{
    if (m_fd >= 0)
        return true;
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    m_raw = false;
    if (m_fd < 0) {
        m_fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
        m_raw = m_fd >= 0;
    }
    return m_fd >= 0;
}

// Setting -1 makes a second close harmless, as when the destructor runs after switchOff().
void SocketIcmpEcho::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

int SocketIcmpEcho::sendPing(const QString& address)
{
    if (m_fd < 0)
        return -2;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = IpTextToLong(address);
    if (to.sin_addr.s_addr == 0)
        return -2;

    static const char data[] = "Echo This.";
    unsigned char packet[sizeof(icmphdr) + 10] = {};
    auto* h = reinterpret_cast<icmphdr*>(packet);
    h->type = ICMP_ECHO;
    h->code = 0;
    const quint16 id = quint16(::getpid());
    h->un.echo.id = htons(id);   // the kernel sets its own id on datagram sockets
    // A new number for each packet keeps a late reply to a timed-out ping from passing for this
    // one.
    h->un.echo.sequence = htons(++m_sequence);
    memcpy(packet + sizeof(icmphdr), data, 10);
    // The checksum field is still zero here, as the calculation requires.
    h->checksum = htons(checksum(packet, sizeof packet));

    QElapsedTimer timer;
    timer.start();
    if (::sendto(m_fd, packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0)
        return -2;
    unsigned char reply[278];
    for (;;) {
        // The remaining time is worked out again for each packet, so unrelated traffic cannot
        // prolong the wait: after 150 of 200 ms, 50 are left.
        const int left = timeoutMs - int(timer.elapsed());
        if (left <= 0)
            return -1;
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, left) <= 0)
            return -1;
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        const ssize_t n = ::recvfrom(m_fd, reply, sizeof reply, 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
        if (n <= 0)
            continue;
        size_t off = 0;
        if (m_raw) {   // a raw socket delivers the IP header too
            // The low four bits give the header length in 32-bit words, so 5 means 20 bytes.
            off = size_t(reply[0] & 0x0f) * 4;
            if (size_t(n) < off + sizeof(icmphdr))
                continue;
        }
        const auto* r = reinterpret_cast<const icmphdr*>(reply + off);
        if (from.sin_addr.s_addr != to.sin_addr.s_addr || r->type != ICMP_ECHOREPLY
            || ntohs(r->un.echo.sequence) != m_sequence)
            continue;
        // A raw socket also sees replies meant for other processes. On a datagram socket the id is
        // not compared, because it is no longer ours.
        if (m_raw && ntohs(r->un.echo.id) != id)
            continue;
        return int(timer.elapsed());
    }
}

bool KeepAlive::switchOn()
{
    m_on = m_echo.open();
    return m_on;
}

void KeepAlive::switchOff()
{
    m_echo.close();
    m_on = false;
}

void KeepAlive::sendPing()
{
    if (!m_on)
        return;
    ++m_sent;
    m_lastResult = m_echo.sendPing(m_address);
}

} // namespace vantrel::window
