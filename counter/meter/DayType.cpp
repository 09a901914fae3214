/*
 * Finds the tariff day type of a date; holidayOn supplies the name that determineDayType weighs
 * before the calendar.
 */
#include "meter/DayType.h"

#include "db/Database.h"
#include "tariff/RateRows.h"
#include "types/OleDate.h"

namespace vantrel::meter {

DayType determineDayType(const QDate& date, const QString& holidayName, int bLand)
{
    DayType t;
    const bool weekend = date.dayOfWeek() >= 6;
    // A holiday name wins over the Christmas rule: a named 28 December gets 3 even on a weekday.
    if (!holidayName.isEmpty()) {
        t.tagtarif = 3;
        t.isFeiertag = holidayName;
        t.holiday = true;
    } else if (bLand == 0 && date.month() == 12 && date.day() >= 27 && date.day() <= 30) {
        // The holiday flag stays false here although the type is 3, since no holiday name was
        // given.
        if (weekend) {
            t.tagtarif = 3;
            t.isFeiertag = QStringLiteral("Wochenende in der Weihnachtszeit");
        } else {
            t.tagtarif = 5;
            t.isFeiertag = QStringLiteral("Werktag in der Weihnachtszeit");
        }
    } else {
        t.tagtarif = tariff::calendarDayType(date, false);
    }
    return t;
}

QString holidayOn(db::Database& connections, const QDate& date)
{
    // The date as a parameter, not the database's Date(): the counter's clock decides.
    const db::Value v = connections.scalar(QStringLiteral("SELECT [Feiertag] FROM Feiertage WHERE Feiertage.Datum = ?"),
                                           {db::Value(OleDate::fromDate(date))});
    // A null value becomes the empty name, which determineDayType takes as no holiday.
    return v.isNull() ? QString() : v.toString();
}

} // namespace vantrel::meter
