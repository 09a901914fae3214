/*
 * Works out the next billing date from a day number and formats it for display, with today
 * supplied by the caller.
 */
#include "BillingDate.h"

#include "EntryNumbers.h"

namespace vantrel::ratesmith {

std::optional<QDate> nextBillingDate(long long day, const QDate& today)
{
    if (day < 1 || day > 31)
        return std::nullopt;
    // Strictly greater: on the 15th, billing day 15 already means next month.
    const QDate month = day > today.day() ? today : today.addMonths(1);
    return QDate(month.year(), month.month(), 1).addDays(day - 1);
}

QString nextBillingText(const QString& billingDayText, const QDate& today, const format::LocaleTable& table)
{
    const auto date = nextBillingDate(leadingWholeNumber(billingDayText), today);
    if (!date)
        return QStringLiteral("-");
    return format::formatDate(QDateTime(*date, QTime(0, 0)), QStringLiteral("d. mmmm yyyy"), table);
}

} // namespace vantrel::ratesmith
