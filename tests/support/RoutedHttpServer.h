#pragma once
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

namespace vantrel::test {

// A web server on 127.0.0.1 for one test: each path gets a status and a body; an
// unknown path is a 404. `truncate` declares more bytes than it sends, then closes.
class RoutedHttpServer : public QTcpServer {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        bool truncate = false;
    };
    RoutedHttpServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] { read(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        listen(QHostAddress::LocalHost, 0);
    }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(serverPort()); }
    QHash<QByteArray, Answer> routes;
    QList<QByteArray> targets;           // request targets in arrival order
    QList<QByteArray> userAgents;
    QList<QByteArray> bodies;            // request bodies (Content-Length), in arrival order

private:
    void read(QTcpSocket* s)
    {
        QByteArray& buffer = m_buffers[s];
        buffer += s->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n") + 4;
        const QList<QByteArray> lines = buffer.left(headerEnd - 4).split('\n');
        qsizetype length = 0;
        for (const QByteArray& l : lines)
            if (l.toLower().startsWith("content-length:"))
                length = l.mid(15).trimmed().toLongLong();
        if (buffer.size() < headerEnd + length)
            return;   // the body is still coming
        bodies << buffer.mid(headerEnd, length);
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        const QByteArray target = requestLine.value(1);
        targets << target;
        for (const QByteArray& l : lines)
            if (l.toLower().startsWith("user-agent:"))
                userAgents << l.mid(11).trimmed();
        m_buffers.remove(s);
        const Answer a = routes.value(target, Answer{404, "<html>Not Found</html>", false});
        const qsizetype declared = a.truncate ? a.body.size() * 2 : a.body.size();
        s->write("HTTP/1.1 " + QByteArray::number(a.status) + " X\r\nContent-Length: " + QByteArray::number(declared)
                 + "\r\nConnection: close\r\n\r\n" + a.body);
        s->disconnectFromHost();
    }
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

} // namespace vantrel::test
