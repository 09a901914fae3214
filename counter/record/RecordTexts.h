#pragma once
#include <QString>
#include <QtGlobal>

namespace vantrel::record {

// Duration text: "1 Minute,  1 Sekunde", "2 Minuten", "59 Sekunden" (comma and two blanks).
QString durationText(qint64 seconds);

namespace texts {
inline const QString kNoDatabase = QStringLiteral("Die Verbindung kann nicht gespeichert werden,\rda keine Datenbank angelegt wurde!");
QString storeError(const QString& description, int number);
// Our own: the row was stored, the tariff's free time or volume could not be.
QString providerError(const QString& description, int number);
} // namespace texts

} // namespace vantrel::record
