/*
 * Prices a connection: the day selects the rate table, billingStep() and stepPrice() turn a rate
 * row into the price of one step, and connectionCost() multiplies it by the steps begun.
 */
#include "tariff/RateRows.h"

#include <cmath>

#include "db/Value.h"

namespace vantrel::tariff {

int calendarDayType(const QDate& date, bool holiday)
{
    // A holiday outranks the weekend, so one on a Sunday is 3; rateTableFor() then looks at the
    // date again.
    if (holiday)
        return 3;
    return date.dayOfWeek() >= 6 ? 2 : 1;
}

QString rateTableFor(int tagtarif, long long holidaysLikeWeekends, const QDate& date)
{
    if (tagtarif == 1 || tagtarif == 5)
        return QString::fromUtf8(kWerktage);
    if (tagtarif == 2 || tagtarif == 4 || tagtarif == 6)
        return QString::fromUtf8(kWochenenden);
    return QString::fromUtf8(holidaysLikeWeekends == 1 || date.dayOfWeek() >= 6 ? kWochenenden : kWerktage);
}

float billingStep(const db::Value& abrechnungstakt)
{
    const float step = float(abrechnungstakt.toDouble(0.0));
    return step == 0.0f ? 60.0f : step;
}

float stepPrice(Currency gebuehren, qint64 zeiteinheit, float step)
{
    if (zeiteinheit == 0)
        zeiteinheit = 1;   // mended: a missing time unit would divide by zero
    // 1.20 per 2 minutes at a 30 s step: 1.20 / 120 x 30 = 0.30.
    return float(gebuehren.toDouble() / (60.0 * double(zeiteinheit)) * double(step));
}

float connectionCost(float stepPriceValue, float step, float connectionFee, qint64 seconds)
{
    if (step <= 0.0f)
        return connectionFee;
    // 61 s at a 60 s step are 2 steps.
    const float units = std::ceil(float(seconds) / step);
    return stepPriceValue * units + connectionFee;
}

} // namespace vantrel::tariff
