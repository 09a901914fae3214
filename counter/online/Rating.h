#pragma once
#include "OnlineRules.h"
#include "UpdateHttp.h"

#include "db/Database.h"

#include <QDate>
#include <QObject>

namespace vantrel::online {

// One rating as it goes to the server.
struct TariffRating {
    QString tariff;
    int availability = 3;   // marks 1 to 6
    int speed = 3;
    QString comment;
};

// "Tarifbezeichnung=...&Erreichbarkeitsnote=...&Geschwindigkeitsnote=...&Servicenote=1&Kommentar=...",
// name and comment form-encoded, the comment trimmed.
QByteArray ratingForm(const TariffRating& rating);
// "/pqt7redirects/tarifbewertung/dd_mm_yyyyA.htmt"
QString ratingResultsPath(const QDate& today);
inline constexpr const char* kRatingUploadPath = "/pqt7redirects/dynamic/vn2000/tarifbewertung.pl";

// Stores the week's results into VNProvider.dat (one transaction): each line
// NAME::SUM1::SUM2::(unused)::VOTES of a known tariff (exact name) with SUM1 not empty
// or "0" sets its averages and replaces the history row of the same rating week
// (rating day = yesterday). Returns the number of tariffs updated; throws db::DbError.
int storeRatingResults(db::Database& provider, const QByteArray& text, const QDate& today);

// What the rating needs of the counter. Every method is the counter's to do.
class RatingPort {
public:
    virtual ~RatingPort() = default;
    virtual db::Database openProviderForRatings() = 0;
    // NextProviderVote of the connection database and the start window's value.
    virtual void setNextVote(const QDate& day) = 0;
    // The meter window's "Bewerten..." and its tray entry disappear.
    virtual void hideRatingPrompt() = 0;
    virtual void errorNotice(const QString& text) = 0;   // frmMeldung with the error picture
    virtual void critical(const QString& text) = 0;
    virtual void setLastTime() = 0;
};

// The uploads and the results: first the rating on screen, then the first tariff's
// stored rating when there are two, then the results file. Each answer must be a 200;
// anything else shows the failure notices and stops (the invitation comes again).
class RatingSender : public QObject {
    Q_OBJECT
public:
    RatingSender(RatingPort& port, ServerAddress server, ProxyChoice proxy, QDate today, QObject* parent = nullptr);
    void send(const TariffRating& first, const std::optional<TariffRating>& second);
    QString status() const { return m_status; }
    int updated() const { return m_updated; }

    static QString failureText(int code, const QString& error);
    static QString tipsText(const QString& host);

signals:
    void resultsDownloading();
    void finished(bool ok);

private:
    void done(const UpdateHttp::Result& result);
    void fail(int code, const QString& text);

    RatingPort& m_port;
    ServerAddress m_server;
    QDate m_today;
    UpdateHttp m_http;
    std::optional<TariffRating> m_second;
    QString m_status;
    int m_updated = 0;
};

} // namespace vantrel::online
