#pragma once
#include <QString>

#include "format/LocaleTable.h"
#include "types/Currency.h"

namespace vantrel::format {

// Number text by a classic Basic-style pattern, with the country's separators:
//   "0" a required digit, "#" an optional digit, "." the decimal separator,
//   "," (between integer placeholders) thousands grouping; text before the
//   first and after the last placeholder is kept ("\x" and "..." literals too);
//   up to three sections "positive;negative;zero".
// Halves round away from zero. A pattern without required integer digits gives
// none for a zero whole part ("#.0" of 0.5 is ",5"; "#,###" of 0 is "").
// Unlike the classic function, no decimal separator is left dangling when all
// decimals are optional and zero ("0.###" of 12 is "12", not "12,").
QString formatNumber(double value, const QString& pattern, const LocaleTable& table);
QString formatNumber(Currency value, const QString& pattern, const LocaleTable& table);
QString formatNumber(double value, const QString& pattern);   // current table

} // namespace vantrel::format
