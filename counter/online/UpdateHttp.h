#pragma once
#include "OnlineRules.h"

#include "net/HttpRequest.h"

#include <QByteArray>
#include <QObject>

namespace vantrel::online {

// The HTTP access of the network services: one request at a time, the user agent of
// the counter, a time limit, the chosen proxy, a bound on the body. TLS certificates
// are checked as Qt does by default.
class UpdateHttp : public QObject {
    Q_OBJECT
public:
    // The limit of 600 counts tenths of a second.
    static constexpr int kTimeoutMs = 60000;
    static constexpr qint64 kTextLimit = 1 << 20;   // version and job files
    static constexpr qint64 kFileLimit = 16 << 20;  // tariff and carrier files

    struct Result {
        bool ok = false;          // transfer ended without error
        int status = 0;           // HTTP status (0 when none came)
        QByteArray body;
        int errorCode = 0;        // QNetworkReply::NetworkError, or -1 for our own limits
        QString errorText;
        bool notFound() const { return ok && status == 404; }
        bool success() const { return ok && status == 200; }
    };

    explicit UpdateHttp(QObject* parent = nullptr);
    ~UpdateHttp() override;
    void setProxy(const ProxyChoice& proxy);
    void get(const QUrl& url, qint64 maxBytes = kTextLimit, int timeoutMs = kTimeoutMs);
    // A form sent as it is (application/x-www-form-urlencoded).
    void post(const QUrl& url, const QByteArray& form, int timeoutMs = kTimeoutMs);
    bool busy() const { return m_http.busy(); }

signals:
    void done(const vantrel::online::UpdateHttp::Result& result);
    void progress(qint64 received, qint64 total);   // total -1 while unknown

private:
    static Result resultOf(const net::HttpRequest::Answer& answer);

    net::HttpRequest m_http;
};

} // namespace vantrel::online
