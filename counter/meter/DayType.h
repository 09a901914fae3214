#pragma once
#include <QDate>
#include <QString>

namespace vantrel::meter {

struct DayType {
    int tagtarif = 1;       // 1 weekday, 2 weekend, 3 holiday, 5 weekday of the German Christmas period
    QString isFeiertag;     // holiday name or the Christmas-period text; empty otherwise
};

// Day type of `date`. `holidayName` is the date's row of Feiertage (empty: none).
// From 27 to 30 December Germany prices weekends as holidays and weekdays as
// day type 5; Austria and Switzerland do not.
DayType determineDayType(const QDate& date, const QString& holidayName, int bLand);

} // namespace vantrel::meter
