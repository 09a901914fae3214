#pragma once
#include <QDate>
#include <QString>

namespace vantrel::billing {

// A month budget's period; both days belong to it.
struct BudgetPeriod {
    QDate start;
    QDate end;
};

// The calendar month of `today`, its length from the real calendar.
BudgetPeriod calendarMonthOf(const QDate& today);

// Which month a billing period's first or last day lies in, as the month lists
// offer them (start: last month or this one; end: this month or one or two ahead).
enum class StartMonth { Previous, This };
enum class EndMonth { This, Next, AfterNext };

// The billing period from the typed day numbers; days beyond a month's end run on
// into the next month, 0 is the last day of the previous one.
BudgetPeriod billingPeriodOf(const QDate& today, int startDay, StartMonth startMonth, int endDay, EndMonth endMonth);

// The checks of a billing period, in the order they are made.
enum class PeriodFault { None, StartAfterToday, EndNotAfterToday, EndNotAfterStart, BadLength };
// Between 15 and 45 days from start to end (76 in Austria, country code 1).
PeriodFault checkBillingPeriod(const BudgetPeriod& period, const QDate& today, int bLand);
// The message of a fault (CR line breaks); empty for None.
QString periodFaultText(PeriodFault fault);

} // namespace vantrel::billing
