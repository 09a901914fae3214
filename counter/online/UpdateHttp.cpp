#include "UpdateHttp.h"

#include <QNetworkProxy>

namespace vantrel::online {

UpdateHttp::UpdateHttp(QObject* parent) : QObject(parent)
{
    m_http.setUserAgent(QByteArray(kUserAgent));
    connect(&m_http, &net::HttpRequest::finished, this,
            [this](const net::HttpRequest::Answer& answer) { emit done(resultOf(answer)); });
    connect(&m_http, &net::HttpRequest::progress, this, &UpdateHttp::progress);
}

UpdateHttp::~UpdateHttp() = default;

void UpdateHttp::setProxy(const ProxyChoice& proxy)
{
    if (proxy.host.isEmpty())
        m_http.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    else
        m_http.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, proxy.host, proxy.port));
}

void UpdateHttp::get(const QUrl& url, qint64 maxBytes, int timeoutMs) { m_http.get(url, timeoutMs, maxBytes); }

void UpdateHttp::post(const QUrl& url, const QByteArray& form, int timeoutMs)
{
    m_http.post(url, form, timeoutMs, kTextLimit);
}

UpdateHttp::Result UpdateHttp::resultOf(const net::HttpRequest::Answer& answer)
{
    using Cut = net::HttpRequest::Answer::Cut;
    Result r;
    if (answer.cut != Cut::None) {
        r.errorCode = -1;
        r.errorText = answer.cut == Cut::InvalidUrl ? QStringLiteral("Ungültige Serveradresse")
                      : answer.cut == Cut::TimedOut ? QStringLiteral("Zeitüberschreitung")
                                                    : QStringLiteral("Die Antwort des Servers ist zu groß.");
        return r;
    }
    r.status = answer.status;
    auto error = answer.error;
    // Any HTTP answer is an answer (404 is the "no file" the run expects); no status is a failure.
    // An error status with its page is an answer; a broken transfer is not.
    const bool answered = r.status > 0
                          && ((error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
                              || (error >= QNetworkReply::InternalServerError
                                  && error <= QNetworkReply::UnknownServerError));
    r.ok = error == QNetworkReply::NoError || answered;
    r.body = answer.body;
    // An uncompressed body shorter than declared is a broken transfer all the same.
    if (r.ok && error == QNetworkReply::NoError && answer.truncated) {
        r.ok = false;
        error = QNetworkReply::RemoteHostClosedError;
        r.errorText = QStringLiteral("Die Übertragung wurde vor ihrem Ende abgebrochen.");
    }
    if (!r.ok) {
        r.errorCode = int(error);
        if (r.errorText.isEmpty())
            r.errorText = answer.errorString;
    }
    return r;
}

} // namespace vantrel::online
