/*
 * Converts between OLE serials and Qt dates and does the arithmetic on them. Serials below zero
 * are not evenly ordered in time, so calculations first go through toLinear, and results that are
 * serials again return through fromLinear. Reading a date or time works on whole seconds of the
 * linear value.
 */
#include "types/OleDate.h"

#include <cmath>

namespace vantrel {

namespace {

// Constant-initialised: a global OleDate in another file may be built before any
// dynamic initialiser here runs. Julian day 2415019 is 1899-12-30.
constexpr QDate kEpoch = QDate::fromJulianDay(2415019);
constexpr qint64 kSecondsPerDay = 86400;

// OLE serials below zero count whole days backwards while the fraction still
// runs forward; "linear" days make arithmetic straightforward.
double toLinear(double serial)
{
    // -1.25 has whole = -1 and becomes -2 + 1.25 = -0.75, a quarter day after linear day -1.
    // fromLinear reverses this.
    if (serial >= 0.0)
        return serial;
    const double whole = std::trunc(serial);
    return 2.0 * whole - serial;
}

double fromLinear(double linear)
{
    if (linear >= 0.0)
        return linear;
    const double days = std::floor(linear);
    const double frac = linear - days;
    return days - frac;
}

qint64 linearSeconds(double serial)
{
    return std::llround(toLinear(serial) * double(kSecondsPerDay));
}

} // namespace

OleDate OleDate::fromDateTime(const QDateTime& dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    const qint64 days = kEpoch.daysTo(d);
    // An invalid time counts as midnight.
    const double frac = t.isValid() ? double(t.msecsSinceStartOfDay()) / (double(kSecondsPerDay) * 1000.0) : 0.0;
    return OleDate(days >= 0 ? double(days) + frac : double(days) - frac);
}

OleDate OleDate::fromDate(const QDate& d)
{
    return OleDate(double(kEpoch.daysTo(d)));
}

QDateTime OleDate::toDateTime() const
{
    return QDateTime(date(), time());
}

QDate OleDate::date() const
{
    const qint64 secs = linearSeconds(m_serial);
    // Division truncates toward zero, so a negative remainder belongs to the day before: -64800
    // seconds gives day 0, corrected to -1, and time() turns the same remainder into 21600, or
    // 06:00.
    qint64 days = secs / kSecondsPerDay;
    if (secs % kSecondsPerDay < 0)
        --days;
    return kEpoch.addDays(days);
}

QTime OleDate::time() const
{
    const qint64 secs = linearSeconds(m_serial);
    qint64 rest = secs % kSecondsPerDay;
    if (rest < 0)
        rest += kSecondsPerDay;
    return QTime(0, 0).addSecs(int(rest));
}

OleDate OleDate::dateOnly() const
{
    return fromDate(date());
}

qint64 OleDate::secondsBetween(OleDate a, OleDate b)
{
    // From -1.25 to 0.25 is one day, though the serials differ by 1.5.
    return std::llround((toLinear(b.m_serial) - toLinear(a.m_serial)) * double(kSecondsPerDay));
}

OleDate OleDate::addSeconds(qint64 s) const
{
    return OleDate(fromLinear(toLinear(m_serial) + double(s) / double(kSecondsPerDay)));
}

OleDate OleDate::addDays(int days) const
{
    return OleDate(fromLinear(toLinear(m_serial) + days));
}

} // namespace vantrel
