#include "UpdateHttp.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include "net/ReplyRelease.h"

namespace vantrel::online {

UpdateHttp::UpdateHttp(QObject* parent) : QObject(parent), m_net(new QNetworkAccessManager(this))
{
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this, [this] {
        Result r;
        r.errorCode = -1;
        r.errorText = QStringLiteral("Zeitüberschreitung");
        finish(r);
    });
}

UpdateHttp::~UpdateHttp()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void UpdateHttp::setProxy(const ProxyChoice& proxy)
{
    if (proxy.host.isEmpty())
        m_net->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    else
        m_net->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, proxy.host, proxy.port));
}

void UpdateHttp::get(const QUrl& url, qint64 maxBytes, int timeoutMs)
{
    send(url, nullptr, maxBytes, timeoutMs);
}

void UpdateHttp::post(const QUrl& url, const QByteArray& form, int timeoutMs)
{
    send(url, &form, kTextLimit, timeoutMs);
}

void UpdateHttp::send(const QUrl& url, const QByteArray* form, qint64 maxBytes, int timeoutMs)
{
    m_maxBytes = maxBytes;
    if (!url.isValid()) {
        QTimer::singleShot(0, this, [this] {
            Result r;
            r.errorCode = -1;
            r.errorText = QStringLiteral("Ungültige Serveradresse");
            emit done(r);
        });
        return;
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(kUserAgent));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(0);   // our own limit covers the whole request
    if (form) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
        m_reply = m_net->post(request, *form);
    } else {
        m_reply = m_net->get(request);
    }
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (!m_reply)
            return;
        if (received <= m_maxBytes)
            emit progress(received, total);
        if (received > m_maxBytes) {
            Result r;
            r.errorCode = -1;
            r.errorText = QStringLiteral("Die Antwort des Servers ist zu groß.");
            finish(r);
        }
    });
    connect(m_reply, &QNetworkReply::finished, this, [this] {
        if (!m_reply)
            return;
        Result r;
        r.status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        auto error = m_reply->error();
        // Any HTTP answer is an answer (404 is the "no file" the run expects); no status is a failure.
        // An error status with its page is an answer; a broken transfer is not.
        const bool answered = r.status > 0
                              && ((error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
                                  || (error >= QNetworkReply::InternalServerError
                                      && error <= QNetworkReply::UnknownServerError));
        r.ok = error == QNetworkReply::NoError || answered;
        r.body = m_reply->readAll();
        // A server that closes before its declared length is sometimes reported as a clean
        // end; an uncompressed body shorter than declared is a broken transfer all the same.
        const QVariant declared = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (r.ok && error == QNetworkReply::NoError && declared.isValid()
            && m_reply->rawHeader("Content-Encoding").isEmpty() && r.body.size() < declared.toLongLong()) {
            r.ok = false;
            error = QNetworkReply::RemoteHostClosedError;
            r.errorText = QStringLiteral("Die Übertragung wurde vor ihrem Ende abgebrochen.");
        }
        if (!r.ok) {
            r.errorCode = int(error);
            if (r.errorText.isEmpty())
                r.errorText = m_reply->errorString();
        }
        finish(r);
    });
    m_limit.start(timeoutMs);
}

void UpdateHttp::finish(Result result)
{
    m_limit.stop();
    net::releaseReply(m_reply, this);
    emit done(result);
}

} // namespace vantrel::online
