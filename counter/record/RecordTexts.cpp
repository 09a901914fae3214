/*
 * Words the German texts for durations and for errors while storing, and gives the record code its
 * way to the message boxes and the host. The two error texts differ in what became of the row:
 * storeError says the connection was not stored, providerError that it was, but without its tariff
 * figures being updated. The box helpers do nothing without a message service, whereas
 * requiredHost insists on a host.
 */
#include "record/RecordTexts.h"
#include <stdexcept>

#include "record/RecordContext.h"
#include "sys/MessageBoxService.h"

namespace vantrel::record {

QString durationText(qint64 d)
{
    // Hours are not split off: 3661 seconds give 61 and 1, so "61 Minuten,  1 Sekunde". Zero gives
    // an empty text.
    const qint64 m = d / 60, s = d % 60;
    QString t;
    if (m > 0) {
        t = QString::number(m) + QStringLiteral(" Minute");
        if (m > 1)
            t += QLatin1Char('n');
        if (s > 0)
            t += QStringLiteral(",  ");
    }
    if (s > 0) {
        t += QString::number(s) + QStringLiteral(" Sekunde");
        if (s > 1)
            t += QLatin1Char('n');
    }
    return t;
}

namespace texts {
QString storeError(const QString& description, int number)
{
    return QStringLiteral("Es ist folgender Fehler beim Speichern der Verbindung aufgetreten:\r") + description
        + QStringLiteral("  (Fehlernummer: ") + QString::number(number)
        + QStringLiteral(")\rDie Verbindung konnte daher nicht gespeichert werden.\r\rBitte wenden Sie sich an den "
                         "Programmautor.");
}

QString providerError(const QString& description, int number)
{
    return QStringLiteral("Es ist folgender Fehler beim Speichern der Verbindung aufgetreten:\r") + description
        + QStringLiteral("  (Fehlernummer: ") + QString::number(number)
        + QStringLiteral(")\rDie Verbindung wurde gespeichert, die Freiminuten und das Datenvolumen des Tarifs "
                         "konnten jedoch nicht aktualisiert werden.");
}
} // namespace texts

} // namespace vantrel::record

namespace vantrel::record {
void RecordContext::showWarning(const QString& text) const
{
    if (messages)
        messages->warning(text);
}
void RecordContext::showCritical(const QString& text) const
{
    if (messages)
        messages->critical(text);
}
} // namespace vantrel::record

namespace vantrel::record {
RecordHost& RecordContext::requiredHost() const
{
    // Throws here, so callers can use the returned reference without a null test of their own.
    if (!host)
        throw std::logic_error("RecordContext: no host");
    return *host;
}
} // namespace vantrel::record
