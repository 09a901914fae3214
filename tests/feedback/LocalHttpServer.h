#pragma once
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

#include <QList>

namespace vantrel::test {

// A web server on 127.0.0.1 for one test: records each request's target and
// answers with `status`, or not at all when `silent`.
class LocalHttpServer : public QTcpServer {
public:
    explicit LocalHttpServer(int status = 200, bool silent = false) : m_status(status), m_silent(silent)
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] { read(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        listen(QHostAddress::LocalHost, 0);
    }
    QString hostAndPort() const { return QStringLiteral("127.0.0.1:%1").arg(serverPort()); }
    // Request targets ("/cgi-bin/…?…"), in arrival order.
    QList<QByteArray> targets;
    // The query of the last request, decoded.
    QUrlQuery lastQuery() const
    {
        return targets.isEmpty() ? QUrlQuery() : QUrlQuery(QUrl::fromEncoded(targets.last()).query(QUrl::FullyEncoded));
    }

private:
    void read(QTcpSocket* s)
    {
        QByteArray& buffer = m_buffers[s];
        buffer += s->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
        if (requestLine.size() >= 2)
            targets << requestLine[1];
        m_buffers.remove(s);
        if (m_silent)
            return;
        const QByteArray body = "ok";
        s->write("HTTP/1.1 " + QByteArray::number(m_status) + " X\r\nContent-Length: " + QByteArray::number(body.size())
                 + "\r\nConnection: close\r\n\r\n" + body);
        s->disconnectFromHost();
    }

    int m_status;
    bool m_silent;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

} // namespace vantrel::test
