// Any bytes a web server answers: the update's download (first byte even, with
// its size limit) or the survey's request (odd). The answer ends in one result,
// a body never beyond the limit, and a success only with status 200 / 2xx.
#include "FuzzTarget.h"
#include "FeedbackRequest.h"
#include "UpdateHttp.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

VANTREL_FUZZ_TARGET(http_reply)(const std::uint8_t* data, std::size_t size)
{
    using namespace vantrel;
    if (size < 1)
        return 0;
    // Each connection gets the current answer once its request has arrived, then the end.
    static QByteArray answer;
    static QTcpServer* server = [] {
        auto* s = new QTcpServer;
        fuzz::require(s->listen(QHostAddress::LocalHost));
        QObject::connect(s, &QTcpServer::newConnection, s, [s] {
            while (QTcpSocket* peer = s->nextPendingConnection()) {
                QObject::connect(peer, &QTcpSocket::readyRead, peer, [peer] {
                    peer->readAll();
                    peer->write(answer);
                    peer->disconnectFromHost();
                });
                QObject::connect(peer, &QTcpSocket::disconnected, peer, &QObject::deleteLater);
            }
        });
        return s;
    }();
    answer = fuzz::bytes(data + 1, size - 1);
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/pqt7redirects/x").arg(server->serverPort()));
    QEventLoop loop;
    int results = 0;
    if (data[0] & 1) {
        feedback::FeedbackSender sender;
        QObject::connect(&sender, &feedback::FeedbackSender::finished, &loop, [&] { ++results; loop.quit(); });
        sender.send(url, 1500);
        loop.exec();
    } else {
        constexpr qint64 kLimit = 64 * 1024;
        online::UpdateHttp http;
        QObject::connect(&http, &online::UpdateHttp::done, &loop, [&](const online::UpdateHttp::Result& r) {
            ++results;
            fuzz::require(r.body.size() <= kLimit);
            fuzz::require(!r.success() || r.status == 200);
            loop.quit();
        });
        http.get(url, kLimit, 1500);
        loop.exec();
    }
    fuzz::require(results == 1);
    // Connections the client left behind close now, not in the next input.
    QCoreApplication::processEvents();
    return 0;
}
