// One HTTP request against a server on 127.0.0.1: the answer as it came, and the
// request's own ends (time limit, body bound, bad address).
#include "RoutedHttpServer.h"

#include "net/HttpRequest.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using vantrel::net::HttpRequest;
using vantrel::test::RoutedHttpServer;
using Cut = HttpRequest::Answer::Cut;

namespace {

HttpRequest::Answer answerOf(QSignalSpy& spy)
{
    return spy.first().first().value<HttpRequest::Answer>();
}

QUrl urlOf(const QTcpServer& server, const char* path)
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(QLatin1String(path)));
}

} // namespace

TEST(HttpRequest, AnswersAsTheyCame)
{
    RoutedHttpServer server;
    server.routes.insert("/ok", {200, "hallo", false});
    server.routes.insert("/fehler", {500, "<html>kaputt</html>", false});
    server.routes.insert("/abgebrochen", {200, "hallo", true});
    server.routes.insert("/gross", {200, QByteArray(100, 'x'), false});
    const struct {
        const char* path;
        qint64 maxBytes;
        Cut cut;
        int status;
        QByteArray body;
        bool complete;   // a clean end with the whole declared body
    } cases[] = {
        {"/ok", 1024, Cut::None, 200, "hallo", true},
        {"/ok", HttpRequest::kUnbounded, Cut::None, 200, "hallo", true},
        {"/fehler", 1024, Cut::None, 500, "<html>kaputt</html>", false},
        {"/nichts", 1024, Cut::None, 404, "<html>Not Found</html>", false},
        // Declared twice what it sent, then closed.
        {"/abgebrochen", 1024, Cut::None, 200, {}, false},
        {"/gross", 16, Cut::TooLarge, 0, {}, false},
        {"/gross", 100, Cut::None, 200, QByteArray(100, 'x'), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.maxBytes));
        HttpRequest http;
        QSignalSpy spy(&http, &HttpRequest::finished);
        http.get(urlOf(server, c.path), 5000, c.maxBytes);
        EXPECT_TRUE(http.busy());
        ASSERT_TRUE(spy.wait(5000));
        const HttpRequest::Answer a = answerOf(spy);
        EXPECT_FALSE(http.busy());
        EXPECT_EQ(a.cut, c.cut);
        if (c.cut != Cut::None)
            continue;
        EXPECT_EQ(a.status, c.status);
        if (!c.body.isEmpty())
            EXPECT_EQ(a.body, c.body);
        // A body shorter than declared is never a clean, complete answer.
        EXPECT_EQ(a.error == QNetworkReply::NoError && !a.truncated, c.complete);
    }
}

TEST(HttpRequest, OwnEnds)
{
    // A server that takes the connection and never answers: the limit ends the request, once.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    HttpRequest http;
    QSignalSpy spy(&http, &HttpRequest::finished);
    http.get(urlOf(silent, "/"), 300);
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_EQ(answerOf(spy).cut, Cut::TimedOut);
    EXPECT_FALSE(http.busy());
    EXPECT_FALSE(spy.wait(500));
    EXPECT_EQ(spy.size(), 1);

    // A bad address is answered from the event loop, not inside get().
    QSignalSpy bad(&http, &HttpRequest::finished);
    http.get(QUrl(QStringLiteral("http://[::1")), 300);
    EXPECT_EQ(bad.size(), 0);
    ASSERT_TRUE(bad.wait(2000));
    EXPECT_EQ(answerOf(bad).cut, Cut::InvalidUrl);
}

TEST(HttpRequest, SendsTheFormAndOnlyItsOwnUserAgent)
{
    RoutedHttpServer server;
    server.routes.insert("/form", {200, "", false});
    {
        HttpRequest http;
        http.setUserAgent("Vantrel-Test/1");
        QSignalSpy spy(&http, &HttpRequest::finished);
        http.post(urlOf(server, "/form"), "a=1&b=zwei", 5000);
        ASSERT_TRUE(spy.wait(5000));
        EXPECT_EQ(answerOf(spy).status, 200);
    }
    HttpRequest http;
    QSignalSpy spy(&http, &HttpRequest::finished);
    http.get(urlOf(server, "/form"), 5000);
    ASSERT_TRUE(spy.wait(5000));
    ASSERT_EQ(server.bodies.size(), 2);
    EXPECT_EQ(server.bodies[0], "a=1&b=zwei");
    EXPECT_EQ(server.userAgents.value(0), "Vantrel-Test/1");
    EXPECT_NE(server.userAgents.value(1), "Vantrel-Test/1");
}
