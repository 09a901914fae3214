#pragma once
#include "StatisticsPeriod.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace vantrel::app::statistics {

// Monday of the week that holds `today`.
QDate calendarWeekStart(const QDate& today);
// "Diese Woche", "Letzte Woche", "Vor n Wochen" for a week start and today.
QString weekDistanceText(const QDate& weekStart, const QDate& today);
// "Mo, 15.12. - So, 21.12."
QString weekCaption(const QDate& weekStart);

// Chart units of the calendar: day column i (1 = Monday) from 740 + 450 (i - 1),
// 200 wide; 0 h at y 140, 24 h at 1770.
inline double calendarColumnX(int column) { return 740.0 + 450.0 * (column - 1); }
double calendarY(const QTime& time);   // seconds ignored

struct Connection {
    QDateTime beginn, ende;
};
// One drawn block: a part of one connection on one day of the week.
struct CalendarBlock {
    int column = 1;        // 1 Monday ... 7 Sunday
    double y1 = 140, y2 = 1770;
    int colourSet = 0;     // 0 first blues, 1 second blues
    bool operator==(const CalendarBlock&) const = default;
};
// The blocks of the week's connections, split at every midnight and cut at the
// week's edges; with `twoColours` successive connections alternate their set.
std::vector<CalendarBlock> calendarBlocks(const std::vector<Connection>& rows, const QDate& weekStart, bool twoColours);

struct WeekResult {
    bool ok = true;
    QString error;
    std::vector<Connection> rows;
};
// The connections that lie at least partly in the week (Monday 00:00 up to the next
// Monday 00:00, ends excluded), of one target unless it is "(Alle)"; bound values only.
WeekResult readWeek(const ListSource& source, const QDate& weekStart, const QString& target);
// "(Alle)" and every target of the whole table, sorted.
QStringList calendarTargets(const ListSource& source);

} // namespace vantrel::app::statistics
