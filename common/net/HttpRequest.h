#pragma once
#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkProxy;

namespace vantrel::net {

// One HTTP request at a time: a limit on its whole duration, optionally a bound on the
// body, the answer as it came. Redirects only where they are not less safe; TLS
// certificates are checked as Qt does by default. What counts as success is the
// caller's to say.
class HttpRequest : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kUnbounded = -1;

    struct Answer {
        // Our own ends of a request; None: the transfer ended (perhaps with a network error).
        enum class Cut { None, InvalidUrl, TimedOut, TooLarge };
        Cut cut = Cut::None;
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        QString errorString;   // Qt's text of `error`
        int status = 0;        // HTTP status (0 when none came)
        QByteArray body;
        // An uncompressed body shorter than its declared length: a server that closed
        // early is sometimes reported as a clean end.
        bool truncated = false;
    };

    explicit HttpRequest(QObject* parent = nullptr);
    ~HttpRequest() override;
    void setProxy(const QNetworkProxy& proxy);
    // Empty: no header of our own.
    void setUserAgent(const QByteArray& userAgent) { m_userAgent = userAgent; }
    void get(const QUrl& url, int timeoutMs, qint64 maxBytes = kUnbounded);
    // A form sent as it is (application/x-www-form-urlencoded).
    void post(const QUrl& url, const QByteArray& form, int timeoutMs, qint64 maxBytes = kUnbounded);
    bool busy() const { return m_reply != nullptr; }

signals:
    // Once per request; an invalid address is answered from the event loop.
    void finished(const vantrel::net::HttpRequest::Answer& answer);
    void progress(qint64 received, qint64 total);   // total -1 while unknown

private:
    void send(const QUrl& url, const QByteArray* form, qint64 maxBytes, int timeoutMs);
    void finish(const Answer& answer);
    void cut(Answer::Cut why);

    QNetworkAccessManager* m_net;
    QPointer<QNetworkReply> m_reply;
    QTimer m_limit;
    qint64 m_maxBytes = kUnbounded;
    QByteArray m_userAgent;
};

} // namespace vantrel::net
