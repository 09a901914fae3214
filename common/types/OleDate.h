#pragma once
#include <compare>
#include <QDate>
#include <QDateTime>
#include <QTime>

namespace vantrel {

// A date and time as Jet keeps it: days since 1899-12-30 as a double; the
// fraction is the time of day. Local wall-clock time, no zone.
// Negative values count days backwards but the time fraction still runs forward
// (-1.25 = 1899-12-29 06:00), as in OLE automation dates.
class OleDate {
public:
    constexpr OleDate() = default;
    constexpr explicit OleDate(double serial) : m_serial(serial) {}
    static OleDate fromDateTime(const QDateTime& dt);   // local wall time of dt
    static OleDate fromDate(const QDate& d);
    static OleDate fromDateTime(const QDate& d, const QTime& t) { return fromDateTime(QDateTime(d, t)); }

    constexpr double serial() const { return m_serial; }
    // Rounded to the nearest second.
    QDateTime toDateTime() const;
    QDate date() const;
    QTime time() const;
    OleDate dateOnly() const;   // time part removed

    // Whole seconds between two dates (b - a), rounded.
    static qint64 secondsBetween(OleDate a, OleDate b);
    OleDate addSeconds(qint64 s) const;
    OleDate addDays(int days) const;

    constexpr auto operator<=>(const OleDate&) const = default;

private:
    double m_serial = 0.0;
};

} // namespace vantrel
