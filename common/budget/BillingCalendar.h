#pragma once
#include <QDate>

namespace vantrel::billing {

// Day `day` of month `month` of `year`, where months and days beyond the end
// run on into the following months (and 0 or less runs back), as Basic's
// DateSerial. Month lengths come from the real calendar.
QDate dateSerial(int year, int month, int day);

// Next billing date from billing day `abschlusstag` on `today`: day A of this
// month when it is still ahead (for A of 29 and above not in February),
// otherwise day A of next month; day 31 of a 30-day month is the 1st of the next.
QDate nextBillingDate(int abschlusstag, const QDate& today);

// Monday of the week of `date` (weeks run Monday to Sunday).
QDate mondayOf(const QDate& date);
// The coming Sunday, or `date` itself on a Sunday.
QDate comingSunday(const QDate& date);

} // namespace vantrel::billing
