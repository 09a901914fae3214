#pragma once
#include "net/HttpRequest.h"

#include <QNetworkReply>
#include <QObject>
#include <QString>
#include <QUrl>

#include <array>

namespace vantrel::settings { class SettingsStore; }

namespace vantrel::feedback {

// The answers of the survey as the request carries them.
struct FeedbackAnswers {
    std::array<bool, 5> reasons{};   // chk1 .. chk5
    QString comment;
    QString eMailAddress;            // as typed; empty when none
    int build = 0;                   // revision of the counter beside the program
    int os = 0;                      // the Windows version code of the request
};

// The maker's web server: `WebServer` of the bare `Global` section, a host with an
// optional port. Tests point it at 127.0.0.1.
QString webServerHost(const settings::SettingsStore& settings);
inline constexpr const char* kDefaultWebServer = "www.vantrel.de";

// "http://<host>/cgi-bin/vn_uninstall.pl?Flatrate=..&Router=..&Complicated=..&Problems=..
// &FeaturesMissing=..&Comment=..&Build=..&OS=..", every value percent-encoded. An invalid
// host (anything but a host name or address with an optional port) gives an empty URL.
QUrl BuildFeedbackUrl(const QString& host, const FeedbackAnswers& answers);

// Sends the survey as one GET and reports what really happened: delivered only when
// the server answered with success within the limit.
class FeedbackSender : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Delivered, TimedOut, Failed };
    static constexpr int kLimitMs = 12000;

    explicit FeedbackSender(QObject* parent = nullptr);
    ~FeedbackSender() override;
    void send(const QUrl& url, int limitMs = kLimitMs);
    bool busy() const { return m_http.busy(); }
    QString errorText() const { return m_error; }
    // Why a request failed, in German (an HTTP error status, else the network error).
    static QString failureText(QNetworkReply::NetworkError error, int status);

signals:
    void finished(vantrel::feedback::FeedbackSender::Outcome outcome);

private:
    void done(const net::HttpRequest::Answer& answer);

    net::HttpRequest m_http;
    QString m_error;
};

} // namespace vantrel::feedback
