#pragma once
#include <QDate>
#include <QString>

#include <optional>

#include "types/Currency.h"

namespace vantrel::format { struct LocaleTable; }

namespace vantrel::billing {

// Amounts kept in settings: the number with a decimal point, a leading blank
// for 0 and above (" 12.5", " 0", "-3").
QString amountText(Currency amount);
// The number such a text starts with (0 when it starts with none).
Currency amountValue(const QString& text);

// Dates kept in settings ("dd.MM.yyyy").
QString dateText(const QDate& date);
// A date setting; nullopt when the text is no date ("0", empty, junk).
std::optional<QDate> dateValue(const QString& text);

// An amount the user typed, read once by the country's number rules: decimal
// separator, well-formed digit grouping, an optional currency symbol before or
// after. nullopt when the text is no amount ("3.5" in Germany is none: the
// point groups thousands there).
std::optional<Currency> parseLocaleAmount(const QString& text, const format::LocaleTable& table,
                                          const QString& currencySymbol);

} // namespace vantrel::billing
