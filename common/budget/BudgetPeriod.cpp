/*
 * Builds a budget's period from the calendar month or from typed day numbers, checks a period
 * against today and words the fault found.
 */
#include "budget/BudgetPeriod.h"

#include "budget/BillingCalendar.h"

namespace vantrel::billing {

BudgetPeriod calendarMonthOf(const QDate& today)
{
    const QDate first(today.year(), today.month(), 1);
    return {first, QDate(today.year(), today.month(), first.daysInMonth())};
}

BudgetPeriod billingPeriodOf(const QDate& today, int startDay, StartMonth startMonth, int endDay, EndMonth endMonth)
{
    const int m = today.month();
    // Months may leave 1 to 12 here: last month is 0 in January, and two ahead is 14 in December.
    // dateSerial carries both into the neighbouring year.
    const int startM = startMonth == StartMonth::This ? m : m - 1;
    const int endM = endMonth == EndMonth::This ? m : endMonth == EndMonth::Next ? m + 1 : m + 2;
    return {dateSerial(today.year(), startM, startDay), dateSerial(today.year(), endM, endDay)};
}

PeriodFault checkBillingPeriod(const BudgetPeriod& p, const QDate& today, int bLand)
{
    // The first fault met is the one reported. A start on today passes, an end on today does not.
    if (p.start > today)
        return PeriodFault::StartAfterToday;
    if (p.end <= today)
        return PeriodFault::EndNotAfterToday;
    if (p.end <= p.start)
        return PeriodFault::EndNotAfterStart;
    // Counts the steps between the two days, so 1 to 31 March is 30 although 31 days belong to the
    // period. Both limits themselves are allowed.
    const qint64 days = p.start.daysTo(p.end);
    if (days < 15 || days > (bLand == 1 ? 76 : 45))
        return PeriodFault::BadLength;
    return PeriodFault::None;
}

QString periodFaultText(PeriodFault fault)
{
    switch (fault) {
    case PeriodFault::None: return {};
    case PeriodFault::StartAfterToday:
        return QStringLiteral("Das Startdatum des Abrechnungszeitraums muss vor dem heutigen Datum liegen!");
    case PeriodFault::EndNotAfterToday:
        return QStringLiteral("Das Ende des Abrechnungszeitraums muss nach dem heutigen Datum liegen!");
    case PeriodFault::EndNotAfterStart:
        return QStringLiteral("Das Ende des Abrechnungszeitraums muss nach dem Beginn liegen!");
    case PeriodFault::BadLength:
        return QStringLiteral("Start- und Enddatum des Abrechnungszeitraums liegen\r"
                              "zu nah beieinander oder zu weit auseinander!");
    }
    return {};
}

} // namespace vantrel::billing
