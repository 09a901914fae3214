/*
 * Works out billing dates and week bounds by calendar arithmetic.
 */
#include "budget/BillingCalendar.h"

namespace vantrel::billing {

QDate dateSerial(int year, int month, int day)
{
    // Starting from the 1st keeps addMonths from clipping the day: 2023, 2, 31 becomes 1 February
    // plus 30 days, 3 March.
    return QDate(year, 1, 1).addMonths(month - 1).addDays(day - 1);
}

QDate nextBillingDate(int abschlusstag, const QDate& today)
{
    const int a = abschlusstag;
    const bool stillAhead = a > today.day() && (a < 29 || today.month() != 2);
    return dateSerial(today.year(), today.month() + (stillAhead ? 0 : 1), a);
}

QDate mondayOf(const QDate& date)
{
    return date.addDays(1 - date.dayOfWeek());
}

QDate comingSunday(const QDate& date)
{
    return date.addDays(7 - date.dayOfWeek());
}

} // namespace vantrel::billing
