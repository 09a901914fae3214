/*
 * Runs one GET or POST at a time and reports it through a single Answer. send() starts the
 * transfer and the overall timer; the reply's finished signal, the timer and the size check in
 * downloadProgress are the three ways it ends, the last two through cut(). They meet in finish(),
 * which drops the reply before anyone hears of the result.
 */
#include "HttpRequest.h"

#include "ReplyRelease.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkRequest>

namespace vantrel::net {

HttpRequest::HttpRequest(QObject* parent) : QObject(parent), m_net(new QNetworkAccessManager(this))
{
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this, [this] { cut(Answer::Cut::TimedOut); });
}

HttpRequest::~HttpRequest()
{
    // abort() emits finished at once, so the reply is disconnected first; otherwise the lambda in
    // send() would run on an object being destroyed.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void HttpRequest::setProxy(const QNetworkProxy& proxy) { m_net->setProxy(proxy); }

void HttpRequest::get(const QUrl& url, int timeoutMs, qint64 maxBytes) { send(url, nullptr, maxBytes, timeoutMs); }

void HttpRequest::post(const QUrl& url, const QByteArray& form, int timeoutMs, qint64 maxBytes)
{
    send(url, &form, maxBytes, timeoutMs);
}

void HttpRequest::send(const QUrl& url, const QByteArray* form, qint64 maxBytes, int timeoutMs)
{
    m_maxBytes = maxBytes;
    if (!url.isValid()) {
        // Answered from the event loop, so the caller has returned from get() or post() before
        // finished() arrives.
        QTimer::singleShot(0, this, [this] {
            Answer a;
            a.cut = Answer::Cut::InvalidUrl;
            emit finished(a);
        });
        return;
    }
    QNetworkRequest request(url);
    if (!m_userAgent.isEmpty())
        request.setHeader(QNetworkRequest::UserAgentHeader, m_userAgent);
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
        // Exactly m_maxBytes still passes: with a limit of 100, 100 bytes go on and 101 are cut.
        const bool tooLarge = m_maxBytes != kUnbounded && received > m_maxBytes;
        if (!tooLarge)
            emit progress(received, total);
        else
            cut(Answer::Cut::TooLarge);
    });
    connect(m_reply, &QNetworkReply::finished, this, [this] {
        if (!m_reply)
            return;
        Answer a;
        a.status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        a.error = m_reply->error();
        a.errorString = m_reply->errorString();
        a.body = m_reply->readAll();
        const QVariant declared = m_reply->header(QNetworkRequest::ContentLengthHeader);
        // Qt unpacks a compressed body, so only a plain one can be compared: 600 bytes of a
        // declared 1000 are truncated.
        a.truncated = declared.isValid() && m_reply->rawHeader("Content-Encoding").isEmpty()
                      && a.body.size() < declared.toLongLong();
        finish(a);
    });
    m_limit.start(timeoutMs);
}

void HttpRequest::cut(Answer::Cut why)
{
    Answer a;
    a.cut = why;
    finish(a);
}

void HttpRequest::finish(const Answer& answer)
{
    // Timer and reply are cleared before the signal, so a receiver may start the next request from
    // its slot.
    m_limit.stop();
    releaseReply(m_reply, this);
    emit finished(answer);
}

} // namespace vantrel::net
