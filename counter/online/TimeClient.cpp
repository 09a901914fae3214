/*
 * Asks an SNTP server for the time with a single UDP packet and reports the result through done.
 * start() resolves the host where needed, send() binds the socket and writes the request, and the
 * readyRead handler checks what comes back. Success, bad answer, failed lookup and timeout all end
 * in finish(), which stops the timer, the lookup and the socket.
 */
#include "TimeClient.h"

#include <QHostInfo>
#include <QNetworkDatagram>
#include <QtEndian>

namespace vantrel::online {

namespace {
// Seconds from 1900-01-01 (the protocol's era) to 1970-01-01.
constexpr qint64 kEraOffset = 2208988800LL;
} // namespace

SntpTimeClient::SntpTimeClient(QObject* parent) : TimeClient(parent)
{
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this,
            [this] { finish({}, kTimedOut, QStringLiteral("Der Time-Server hat nicht geantwortet.")); });
    connect(&m_socket, &QUdpSocket::readyRead, this, [this] {
        // finish() closes the socket inside this loop, so the state is tested again before more
        // datagrams are asked for.
        while (m_socket.state() == QAbstractSocket::BoundState && m_socket.hasPendingDatagrams()) {
            const QNetworkDatagram d = m_socket.receiveDatagram(512);
            // Only the server asked may answer.
            if (!m_busy || !d.senderAddress().isEqual(m_target, QHostAddress::ConvertV4MappedToIPv4)
                || d.senderPort() != m_port)
                continue;
            // A packet from another sender leaves the query waiting; an unusable one from the
            // right server ends it.
            const QDateTime t = answerTime(d.data());
            if (t.isValid())
                finish(t.toLocalTime(), 0, QString());
            else
                finish({}, kBadAnswer, QStringLiteral("Die Antwort des Time-Servers ist ungültig."));
        }
    });
}

QByteArray SntpTimeClient::request()
{
    QByteArray packet(48, '\0');
    packet[0] = char(0x23);   // no leap warning, version 4, client
    return packet;
}

QDateTime SntpTimeClient::answerTime(const QByteArray& packet)
{
    if (packet.size() < 48)
        return {};
    const int mode = packet[0] & 0x07;
    const int stratum = quint8(packet[1]);
    if (mode != 4 || stratum == 0 || stratum > 15)   // a server's answer, no "kiss of death"
        return {};
    const auto* p = reinterpret_cast<const uchar*>(packet.constData());
    const quint32 seconds = qFromBigEndian<quint32>(p + 40);
    const quint32 fraction = qFromBigEndian<quint32>(p + 44);
    if (seconds == 0)
        return {};
    // The fraction counts units of 1/2^32 second: 0x80000000 times 1000, shifted right by 32, is
    // 500 ms. The product needs 64 bits to keep its upper part.
    const qint64 ms = (qint64(seconds) - kEraOffset) * 1000 + qint64((quint64(fraction) * 1000) >> 32);
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

void SntpTimeClient::start(const QString& host)
{
    if (m_busy)
        return;
    m_busy = true;
    QString name = host.trimmed();
    m_port = 123;
    const int colon = name.lastIndexOf(QLatin1Char(':'));
    // A single colon marks a port: "host:1123" asks port 1123. IPv6 addresses hold several colons
    // and stay whole. A port out of range is cut off and 123 is used.
    if (colon > 0 && !name.contains(QLatin1Char(']')) && name.count(QLatin1Char(':')) == 1) {
        bool ok = false;
        const int port = name.mid(colon + 1).toInt(&ok);
        if (ok && port > 0 && port < 65536)
            m_port = quint16(port);
        name = name.left(colon);
    }
    // Started before the lookup, so the time limit covers name resolution too.
    m_limit.start(kTimeoutMs);
    const QHostAddress literal(name);
    if (!literal.isNull()) {
        send(literal);
        return;
    }
    m_lookup = QHostInfo::lookupHost(name, this, [this](const QHostInfo& info) {
        // Cleared first, so that finish() does not abort a lookup that is already over.
        m_lookup = -1;
        if (!m_busy)
            return;
        if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
            finish({}, kHostNotFound, QStringLiteral("Der Time-Server wurde nicht gefunden."));
            return;
        }
        send(info.addresses().first());
    });
}

void SntpTimeClient::send(const QHostAddress& address)
{
    m_target = address;
    // The local address has to be of the target's family; port 0 lets the system choose one.
    if (m_socket.state() != QAbstractSocket::BoundState)
        m_socket.bind(address.protocol() == QAbstractSocket::IPv6Protocol ? QHostAddress::AnyIPv6 : QHostAddress::AnyIPv4, 0);
    // With a literal address, a failed write emits done before start() has returned.
    if (m_socket.writeDatagram(request(), address, m_port) < 0)
        finish({}, kBadAnswer, m_socket.errorString());
}

void SntpTimeClient::finish(const QDateTime& local, int code, const QString& text)
{
    if (!m_busy)
        return;
    // The state is reset before the signal, so a slot of done can call start() again.
    m_busy = false;
    m_limit.stop();
    if (m_lookup >= 0) {
        QHostInfo::abortHostLookup(m_lookup);
        m_lookup = -1;
    }
    m_socket.close();
    emit done(local, code, text);
}

} // namespace vantrel::online
