#pragma once
#include <QDate>
#include <QString>

namespace vantrel::db { class Database; }

namespace vantrel::meter {

struct DayType {
    int tagtarif = 1;       // 1 weekday, 2 weekend, 3 holiday, 5 weekday of the German Christmas period
    QString isFeiertag;     // holiday name or the Christmas-period text; empty otherwise
    bool holiday = false;   // the date has a row in Feiertage
};

// The one day-type rule of the counter (start, date routine, meter at midnight).
// `holidayName` is the date's row of Feiertage (empty: none). From 27 to 30 December
// Germany prices weekends as holidays and weekdays as day type 5; Austria and
// Switzerland do not.
DayType determineDayType(const QDate& date, const QString& holidayName, int bLand);

// The name in Feiertage for `date`, empty when there is none. Throws DbError.
QString holidayOn(db::Database& connections, const QDate& date);

} // namespace vantrel::meter
