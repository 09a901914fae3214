/*
 * Turns the survey answers into a single GET address and the server's reply into an outcome with a
 * German reason. The host from the settings and the collected answers go through BuildFeedbackUrl,
 * and the resulting URL is handed to FeedbackSender::send. When the HTTP request ends, done()
 * sorts the answer into delivered, timed out or failed and emits finished. The reason is kept in
 * m_error until the next send, so a receiver of the signal can fetch it with errorText().
 */
#include "FeedbackRequest.h"

#include "net/ServerHost.h"
#include "settings/SettingsStore.h"

namespace vantrel::feedback {

QString webServerHost(const settings::SettingsStore& settings)
{
    const QString host = settings.get(QStringLiteral("Global"), QStringLiteral("WebServer")).trimmed();
    // A missing entry and one holding only blanks both end up here as empty and select the default
    // host.
    return host.isEmpty() ? QString::fromLatin1(kDefaultWebServer) : host;
}

QUrl BuildFeedbackUrl(const QString& host, const FeedbackAnswers& answers)
{
    // The setting names a host, never a path or a query of its own.
    if (!net::isServerHost(host))
        return QUrl();
    // Only the comment is trimmed; the address is appended afterwards as typed, because the
    // request has no field of its own for it.
    QString comment = answers.comment.trimmed();
    if (!answers.eMailAddress.isEmpty())
        comment += QStringLiteral(" - E-Mail-Adresse: ") + answers.eMailAddress;
    // The order is a contract with FeedbackAnswers::reasons and with the check box captions set in
    // frmFeedback::load. With the first and fourth boxes ticked the query starts
    // "Flatrate=1&Router=0&Complicated=0&Problems=1&FeaturesMissing=0".
    static const char* const reasonKeys[] = {"Flatrate", "Router", "Complicated", "Problems", "FeaturesMissing"};
    QByteArray query;
    auto add = [&](const char* key, const QString& value) {
        if (!query.isEmpty())
            query += '&';
        query += key;
        query += '=';
        // Encoding each value keeps user text from splitting the query: "a b&c" becomes
        // "a%20b%26c".
        query += QUrl::toPercentEncoding(value);
    };
    for (int i = 0; i < 5; ++i)
        add(reasonKeys[i], answers.reasons[size_t(i)] ? QStringLiteral("1") : QStringLiteral("0"));
    add("Comment", comment);
    add("Build", QString::number(answers.build));
    add("OS", QString::number(answers.os));
    // The query is already encoded, so it is parsed as encoded bytes; strict mode rejects a
    // malformed result instead of repairing it.
    const QUrl url = QUrl::fromEncoded("http://" + host.toUtf8() + "/cgi-bin/vn_uninstall.pl?" + query,
                                       QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

// The HTTP status is tested before the network error, because Qt also reports HTTP error statuses
// as network errors and the status gives the more precise text.
QString FeedbackSender::failureText(QNetworkReply::NetworkError error, int status)
{
    // The server's own reason phrase and Qt's texts are English: the user reads German.
    if (status >= 400) {
        QString meaning;
        switch (status) {
        case 400: meaning = QStringLiteral("ungültige Anfrage"); break;
        case 401:
        case 403: meaning = QStringLiteral("Zugriff verweigert"); break;
        case 404: meaning = QStringLiteral("Seite nicht gefunden"); break;
        case 500: meaning = QStringLiteral("interner Fehler des Servers"); break;
        case 502:
        case 504: meaning = QStringLiteral("Fehler eines vorgeschalteten Servers"); break;
        case 503: meaning = QStringLiteral("Dienst vorübergehend nicht verfügbar"); break;
        // Statuses without a case of their own fall back to their class: 418 counts as a refused
        // request, 505 as a server error.
        default: meaning = status < 500 ? QStringLiteral("Anfrage abgelehnt") : QStringLiteral("Fehler des Servers");
        }
        return QStringLiteral("Der Server meldete den HTTP-Fehler %1 (%2)").arg(status).arg(meaning);
    }
    switch (error) {
    // done() gets here with NoError only when the status lies outside 200 to 299, for example 304.
    case QNetworkReply::NoError: return QStringLiteral("Unerwartete Antwort des Servers (HTTP-Status %1)").arg(status);
    case QNetworkReply::ConnectionRefusedError: return QStringLiteral("Der Server hat die Verbindung abgelehnt");
    case QNetworkReply::RemoteHostClosedError: return QStringLiteral("Der Server hat die Verbindung vorzeitig beendet");
    case QNetworkReply::HostNotFoundError: return QStringLiteral("Der Server wurde nicht gefunden");
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: return QStringLiteral("Zeitüberschreitung");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError: return QStringLiteral("Keine Verbindung zum Internet");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError: return QStringLiteral("Der Proxy-Server ist nicht erreichbar");
    default: return QStringLiteral("Netzwerkfehler (Nummer %1)").arg(int(error));
    }
}

FeedbackSender::FeedbackSender(QObject* parent) : QObject(parent)
{
    connect(&m_http, &net::HttpRequest::finished, this, &FeedbackSender::done);
}

FeedbackSender::~FeedbackSender() = default;

void FeedbackSender::send(const QUrl& url, int limitMs)
{
    // Drops the reason of an earlier attempt, so errorText() is empty after a delivery.
    m_error.clear();
    m_http.get(url, limitMs);
}

void FeedbackSender::done(const net::HttpRequest::Answer& answer)
{
    using Cut = net::HttpRequest::Answer::Cut;
    // The cut is looked at first, since a request that was cut off has no meaningful status to
    // judge. In each failing branch m_error is set before the signal, because
    // frmFeedback::sendFinished reads it while handling finished.
    if (answer.cut == Cut::TimedOut) {
        m_error = QStringLiteral("Zeitüberschreitung");
        emit finished(Outcome::TimedOut);
    } else if (answer.cut == Cut::InvalidUrl) {
        m_error = QStringLiteral("Ungültige Serveradresse");
        emit finished(Outcome::Failed);
    } else if (answer.error == QNetworkReply::NoError && answer.status >= 200 && answer.status < 300) {
        emit finished(Outcome::Delivered);
    } else {
        m_error = failureText(answer.error, answer.status);
        emit finished(Outcome::Failed);
    }
}

} // namespace vantrel::feedback
