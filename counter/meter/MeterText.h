#pragma once
#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include "format/ProgramValues.h"
#include "types/Currency.h"

// Texts of the meter window built from numbers.
namespace vantrel::meter::text {

// 3 when `value` shown with 3 decimals differs from it shown with 2, else 2.
int decimals3or2(double value);
// `value` by the pattern with the country's separators ("0.###", "#,##0", ...).
QString number(double value, const QString& pattern, int bLand);
// A single as the classic Str/CStr would write it (7 significant digits).
QString singleText(float value, int bLand);
// Rate text of lblProvTarif for the price `p` of one step of `s` seconds.
QString rateText(float p, float s, const format::ProgramValues& values);
// "hh:mm:ss" of a duration.
QString hms(qint64 seconds);
// Free time as "h h, m min" (or "h h, m min, s sek" when counted by the second).
QString freeTime(qint64 seconds, bool bySecond);
// Free-time total of the tariff tab: "h h, m min" or "h h" for whole hours.
QString freeTimeTotal(qint64 seconds);
// "Short Time" of the counter ("HH:mm").
QString shortTime(const QDateTime& t, int bLand);
// "d. mmmm" ("1. März").
QString dayMonth(const QDate& d, int bLand);
// Bytes "#,##0 Bytes", MB "#,##0.00 MB", GB "##0.00 GB" by the kilobyte size.
QString bytes(qint64 value, int bLand);
QString megabytes(qint64 value, int basis, int bLand);
QString gigabytes(qint64 value, int basis, int bLand);

} // namespace vantrel::meter::text
