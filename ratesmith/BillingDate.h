#pragma once
#include <optional>
#include <QDate>
#include <QString>

#include "format/LocaleTable.h"

namespace vantrel::ratesmith {

// The next billing date for billing day `day` (1 to 31, else nullopt): day `day`
// of this month when it is still ahead, else of the month after (today plus one
// calendar month); a day beyond that month's end runs on into the next one
// (31 in April is 1 May).
std::optional<QDate> nextBillingDate(long long day, const QDate& today);

// The text of "Nächste Abrechnung ist am:": "d. mmmm yyyy", or "-" without a date.
QString nextBillingText(const QString& billingDayText, const QDate& today, const format::LocaleTable& table);

} // namespace vantrel::ratesmith
