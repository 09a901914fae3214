#pragma once
#include <QDate>
#include <QString>

#include "types/Currency.h"

namespace vantrel::db { class Value; }

namespace vantrel::tariff {

// How a tariff's rate rows (`Providertarife Werktage` / `... Wochenenden` of
// VNProvider.dat) are priced. The meter and the tariff chart both price with
// these, so one connection costs the same in both.

inline constexpr const char* kWerktage = "Providertarife Werktage";
inline constexpr const char* kWochenenden = "Providertarife Wochenenden";

// The calendar's day type: 3 on a holiday, 2 on a Saturday or Sunday, else 1.
int calendarDayType(const QDate& date, bool holiday);

// The rate table for a day type: 1 and 5 weekdays, 2, 4 and 6 weekends; a
// holiday (any other) takes the weekend rates when the tariff prices holidays
// like weekends (`FeiertageWieWochenenden` = 1) or `date` falls on a weekend.
QString rateTableFor(int tagtarif, long long holidaysLikeWeekends, const QDate& date);

// The billing step of a rate row: `Abrechnungstakt`, 60 s when Null or 0.
float billingStep(const db::Value& abrechnungstakt);

// Price of one billing step: Gebühren / (60 x Zeiteinheit) x step, as a single.
// A time unit of 0 or Null counts as one minute (it would divide by zero).
float stepPrice(Currency gebuehren, qint64 zeiteinheit, float step);

// What `seconds` cost in a period: the started steps (seconds / step, rounded
// up when there is a fraction) times the step price, plus the connection fee.
// Single precision throughout, as the prices are stored.
float connectionCost(float stepPriceValue, float step, float connectionFee, qint64 seconds);

} // namespace vantrel::tariff
