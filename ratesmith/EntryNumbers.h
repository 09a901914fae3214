#pragma once
#include <optional>
#include <QString>

#include "format/LocaleTable.h"
#include "types/Currency.h"

namespace vantrel::ratesmith {

// The two ways the editor reads a number typed into a box.
//
// Leading number: the longest leading part that forms a number with a point as
// decimal separator; blanks are skipped, anything else ends it; no number reads 0
// ("12abc" is 12, "1,5" is 1).
double leadingNumber(const QString& text);
// Whole numbers are rounded half to even (seconds, hours, the billing day).
long long roundHalfEven(double value);
long long leadingWholeNumber(const QString& text);

// Locale number: the whole text in the user's number format (decimal comma in
// German settings, group separators allowed in the whole part); nullopt when the
// text is no such number.
std::optional<double> localeNumber(const QString& text, const format::LocaleTable& table);
// The same, exact to four decimals (amounts).
std::optional<Currency> localeCurrency(const QString& text, const format::LocaleTable& table);

// Plain number text in the user's format with as many digits as needed and no
// grouping ("12,5", "1572864").
QString localeNumberText(double value, const format::LocaleTable& table);

// True when the text is empty or blanks only.
bool isBlank(const QString& text);

} // namespace vantrel::ratesmith
