/*
 * Sends one or two tariff ratings to the server, then downloads the collected results and writes
 * them into the provider database. RatingSender works as a small state machine: send() posts the
 * first form, and each answer reaching done() starts the next request, stores the results or ends
 * the sequence. m_status holds the current step as a text. The outcome goes to the RatingPort
 * first and is then signalled with finished.
 */
#include "Rating.h"

#include "db/DbError.h"
#include "db/Recordset.h"
#include "db/Transaction.h"
#include "types/OleDate.h"

#include <QTimer>
#include <QUrl>

namespace vantrel::online {

namespace {
// Blanks are kept out of the escaping and become "+" afterwards. A real plus is already %2B by
// then, so the two stay distinct: "a b+c" gives "a+b%2Bc".
QByteArray formValue(const QString& text)
{
    // As an HTML form sends it: blanks as "+", everything else outside the unreserved set escaped.
    return QUrl::toPercentEncoding(text, " ").replace(' ', '+');
}
} // namespace

QByteArray ratingForm(const TariffRating& r)
{
    return "Tarifbezeichnung=" + formValue(r.tariff) + "&Erreichbarkeitsnote=" + QByteArray::number(r.availability)
           + "&Geschwindigkeitsnote=" + QByteArray::number(r.speed) + "&Servicenote=1&Kommentar="
           + formValue(r.comment.trimmed());
}

// The quotes keep the path literal; without them a letter such as the d in "redirects" would be
// replaced by a date part. For 5 March 2024 the name is 05_03_2024A.htmt.
QString ratingResultsPath(const QDate& today)
{
    return today.toString(QStringLiteral("'/pqt7redirects/tarifbewertung/'dd_MM_yyyy'A.htmt'"));
}

// Divides both sums of a line by its votes and writes the averages to the tariff's row and to the
// history: "Foo::24::30::x::10" stores 10 votes with 2.4 and 3.0. Lines without a first sum or a
// known tariff are passed over, but a bad number in a known tariff's line throws out of the
// transaction body and ends the run.
int storeRatingResults(db::Database& d, const QByteArray& text, const QDate& today)
{
    const QDate ratingDay = today.addDays(-1);
    int updated = 0;
    db::runInTransaction(d, [&] {
        for (QString line : QString::fromLatin1(text).split(QLatin1Char('\n'))) {
            // Splitting at LF and removing CR accepts both kinds of line end.
            line.remove(QLatin1Char('\r'));
            if (line.trimmed().isEmpty())
                continue;
            const QStringList f = line.split(QStringLiteral("::"));
            // value() gives an empty string for a missing field, so a short line is skipped or
            // fails the number checks below instead of reading past the list.
            const QString name = f.value(0);
            const QString sum1 = f.value(1).trimmed();
            if (sum1.isEmpty() || sum1 == QLatin1String("0"))
                continue;
            // Names compare without case in the database: the exact spelling is checked here.
            db::Recordset rs = d.openRecordset(QStringLiteral("SELECT * FROM Provider WHERE Providername = ?"),
                                               {db::Value(name)});
            if (rs.eof() || rs.field(QStringLiteral("Providername")).toString() != name)
                continue;
            bool ok1 = false, ok2 = false, ok3 = false;
            const double s1 = sum1.toDouble(&ok1);
            const double s2 = f.value(2).trimmed().toDouble(&ok2);
            const std::int64_t votes = f.value(4).trimmed().toLongLong(&ok3);
            // The vote count is the divisor below, so zero has to be stopped here.
            if (!ok1 || !ok2 || !ok3 || votes <= 0)
                throw db::DbError(13, QStringLiteral("Typen unverträglich (Zeile \"%1\")").arg(line.left(200)));
            rs.edit();
            rs.setField(QStringLiteral("Stimmenanzahl"), db::Value(votes));
            rs.setField(QStringLiteral("WertungErreichbarkeit"), db::Value(s1 / double(votes)));
            rs.setField(QStringLiteral("WertungGeschwindigkeit"), db::Value(s2 / double(votes)));
            rs.update();
            db::Recordset newest = d.openRecordset(
                QStringLiteral("SELECT TOP 1 Bewertungsdatum FROM Providerbewertungen WHERE Providername = ? "
                               "ORDER BY Bewertungsdatum DESC"),
                {db::Value(name)});
            // The row of the same rating week is replaced; an older one stays.
            if (!newest.eof() && !newest.field(QStringLiteral("Bewertungsdatum")).isNull()) {
                const QDate last = newest.field(QStringLiteral("Bewertungsdatum")).toDate().date();
                // With a rating day of 14 March, a row of 8 March is 6 days old and is deleted;
                // one of 7 March is 7 days old and stays. A second run on the same day finds its
                // own row at 0 days and replaces it, so no duplicate builds up.
                if (last.daysTo(ratingDay) < 7)
                    d.execute(QStringLiteral("DELETE FROM Providerbewertungen WHERE Providername = ? AND "
                                             "Bewertungsdatum = ?"),
                              {db::Value(name), newest.field(QStringLiteral("Bewertungsdatum"))});
            }
            d.execute(QStringLiteral("INSERT INTO Providerbewertungen (Providername, Bewertungsdatum, Stimmenanzahl, "
                                     "WertungErreichbarkeit, WertungGeschwindigkeit) VALUES (?, ?, ?, ?, ?)"),
                      {db::Value(name), db::Value(OleDate::fromDate(ratingDay)), db::Value(votes),
                       db::Value(s1 / double(votes)), db::Value(s2 / double(votes))});
            ++updated;
        }
    });
    return updated;
}

// The day is fixed here, so the results path, the stored rating day and the next vote date agree
// even when midnight passes between the requests.
RatingSender::RatingSender(RatingPort& port, ServerAddress server, ProxyChoice proxy, QDate today, QObject* parent)
    : QObject(parent), m_port(port), m_server(std::move(server)), m_today(today)
{
    m_http.setProxy(proxy);
    connect(&m_http, &UpdateHttp::done, this, &RatingSender::done);
}

void RatingSender::send(const TariffRating& first, const std::optional<TariffRating>& second)
{
    m_second = second;
    // done() compares this text to find the current step, so the wording must be the same in both
    // places.
    m_status = QStringLiteral("Erste Bewertung uploaden");
    m_http.post(m_server.url(QString::fromLatin1(kRatingUploadPath)), ratingForm(first));
}

QString RatingSender::failureText(int code, const QString& error)
{
    return QStringLiteral("Als Ursache für das Scheitern der Tarifbewertung wurde festgestellt:\r\r\"") + error
           + QStringLiteral("\"\rProblemnummer: ") + QString::number(code)
           + QStringLiteral("\r\rBitte geben Sie diese Daten beim Support an, wenn Sie das Problem nicht selbst lösen "
                            "können.");
}

QString RatingSender::tipsText(const QString& host)
{
    return QStringLiteral(
               "Vantrel konnte Ihre Tarifbewertung nicht absenden!\r\rBeachten Sie folgende Tips zur "
               "Problemlösung:\r1.) Wenn Sie eine Internet-Sicherheits-Software (einen Firewall wie z. B. Norton "
               "Internet Security) verwenden, müssen Sie dort ggf. erst einstellen, dass Internet-Zugriffe für "
               "Vantrel erlaubt werden.\r2.) Sollten Sie einen Provider nutzen, der die Verwendung eines "
               "Proxy-Servers zwingend vorschreibt, müssen Sie den Proxy-Server in den Optionen von Vantrel unter "
               "der Registerkarte \"Internet\" angeben, da sonst die Tarifbewertung nicht durchgeführt werden "
               "kann.\r3.) Stellen Sie sicher, dass Ihr Internet-Zugang (Ihre Internet-Geräte und -Software) korrekt "
               "eingerichtet ist.\r4.) Sind die Punkte 1-3 auszuschließen, ist möglicherweise der "
               "Tarifbewertungs-Server bei ")
           + host
           + QStringLiteral(" gegenwärtig nicht erreichbar. Führen Sie in diesem Fall die Tarifbewertung bitte "
                            "später erneut durch.");
}

// Shows the cause first and the general tips second. The next vote date and the rating prompt stay
// untouched, and finished comes last, when the port has been told everything.
void RatingSender::fail(int code, const QString& text)
{
    m_port.errorNotice(failureText(code, text));
    m_port.errorNotice(tipsText(m_server.host));
    m_port.setLastTime();
    emit finished(false);
}

// Moves one step per answer: first upload, second upload if there is one, results download,
// storing. A transport error or an unsuccessful status leaves through fail() at whatever step, so
// a failed first upload also keeps the second rating from being sent.
void RatingSender::done(const UpdateHttp::Result& r)
{
    if (!r.ok) {
        fail(r.errorCode, r.errorText);
        return;
    }
    // An answer that is no 200 did not take the rating (or holds no results).
    if (!r.success()) {
        fail(r.status, QStringLiteral("HTTP-Status %1").arg(r.status));
        return;
    }
    // The status changes before the second post, so the answer to it no longer matches this test
    // and the second rating goes out once.
    if (m_status == QLatin1String("Erste Bewertung uploaden") && m_second) {
        m_status = QStringLiteral("Zweite Bewertung uploaden");
        const TariffRating second = *m_second;
        // The timer starts the next request from the event loop after this handler has returned,
        // not from inside the signal of m_http. With this object as context, the call is dropped
        // if the sender is destroyed first. mid(1) takes off the leading slash, which url() puts
        // back.
        QTimer::singleShot(1, this, [this, second] {
            m_http.post(m_server.url(QString::fromLatin1(kRatingUploadPath).mid(1)), ratingForm(second));
        });
        return;
    }
    if (m_status != QLatin1String("Ergebnisse downloaden")) {
        m_status = QStringLiteral("Ergebnisse downloaden");
        emit resultsDownloading();
        QTimer::singleShot(1, this, [this] { m_http.get(m_server.url(ratingResultsPath(m_today))); });
        return;
    }
    // The description doubles as the error mark, tested after the handlers have run. The number
    // stays 0 for an exception that is no DbError.
    QString description;
    int number = 0;
    try {
        db::Database d = m_port.openProviderForRatings();
        m_updated = storeRatingResults(d, r.body, m_today);
    } catch (const db::DbError& e) {
        description = e.description();
        number = e.number();
    } catch (const std::exception& e) {
        description = QString::fromLocal8Bit(e.what());
    }
    if (!description.isEmpty()) {
        m_port.critical(QStringLiteral("Es ist ein Fehler beim Verarbeiten der neuen heruntergeladenen "
                                       "Tarifbewertungen aufgetreten!\r\rFehlermeldung: ")
                        + description + QStringLiteral("\rFehlernummer: ") + QString::number(number));
        if (!r.body.isEmpty())
            m_port.critical(QStringLiteral("Folgende Daten wurden dabei aus dem Internet übertragen: \r\r")
                            + QString::fromLatin1(r.body.left(2000)));
        m_port.setLastTime();
        emit finished(false);
        return;
    }
    // A run on 14 March that stored its results without an error moves the next vote to 21 March.
    m_port.setNextVote(m_today.addDays(7));
    m_port.hideRatingPrompt();
    emit finished(true);
}

} // namespace vantrel::online
