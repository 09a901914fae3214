/*
 * Supplies the weekly calendar with its data: the week's captions, the connections read from the
 * database and the blocks to draw for them. A week is named by its Monday, which calendarWeekStart
 * gives and the other functions expect. readWeek fetches the connections touching that week, and
 * calendarBlocks cuts them into one piece per day in chart units.
 */
#include "CalendarData.h"

#include "db/DbError.h"
#include "db/RowReader.h"
#include "types/OleDate.h"

namespace vantrel::app::statistics {

QDate calendarWeekStart(const QDate& today)
{
    // Qt counts Monday as 1 and Sunday as 7, so Wednesday goes back 2 days, Sunday 6 and Monday
    // none.
    return today.addDays(1 - today.dayOfWeek());
}

QString weekDistanceText(const QDate& weekStart, const QDate& today)
{
    const qint64 n = weekStart.daysTo(today);
    if (n < 7)
        return QStringLiteral("Diese Woche");
    if (n < 14)
        return QStringLiteral("Letzte Woche");
    // Whole weeks by integer division: a Wednesday 16 days after the week start gives 16 / 7 = 2,
    // "Vor 2 Wochen".
    return QStringLiteral("Vor ") + QString::number(n / 7) + QStringLiteral(" Wochen");
}

QString weekCaption(const QDate& weekStart)
{
    return QStringLiteral("Mo, ") + weekStart.toString(QStringLiteral("dd.MM.")) + QStringLiteral(" - So, ")
           + weekStart.addDays(6).toString(QStringLiteral("dd.MM."));
}

double calendarY(const QTime& t)
{
    // 24 hours span 1630 units below the top edge at 140, so 12:00 lands at 140 + 815 = 955.
    return 140.0 + (t.hour() + t.minute() / 60.0) * 1630.0 / 24.0;
}

std::vector<CalendarBlock> calendarBlocks(const std::vector<Connection>& rows, const QDate& weekStart, bool twoColours)
{
    std::vector<CalendarBlock> blocks;
    // Sunday, which still belongs to the week; the loop below includes it.
    const QDate weekEnd = weekStart.addDays(6);
    int set = 0;
    for (const Connection& c : rows) {
        const QDate first = std::max(c.beginn.date(), weekStart);
        const QDate last = std::min(c.ende.date(), weekEnd);
        // One block per calendar day the connection touches, however long it ran.
        for (QDate d = first; d <= last; d = d.addDays(1)) {
            CalendarBlock b;
            b.column = d.dayOfWeek();
            // Friday 22:00 to Saturday 01:00 gives column 5 from about 1634 to 1770 and column 6
            // from 140 to about 208.
            b.y1 = d == c.beginn.date() ? calendarY(c.beginn.time()) : 140.0;
            b.y2 = d == c.ende.date() ? calendarY(c.ende.time()) : 1770.0;
            b.colourSet = twoColours ? set : 0;
            // A connection that ended at midnight has nothing on that day.
            if (d != c.beginn.date() && c.ende.time() == QTime(0, 0) && d == c.ende.date())
                continue;
            blocks.push_back(b);
        }
        // Switched per connection, not per block, so all days of one connection share a colour,
        // and one that draws nothing still uses up its turn.
        set = 1 - set;
    }
    return blocks;
}

WeekResult readWeek(const ListSource& source, const QDate& weekStart, const QString& target)
{
    WeekResult result;
    // Two spans overlap when each begins before the other ends. A connection ending exactly on
    // Monday 00:00 or starting on the next Monday 00:00 is therefore left out, and one still
    // without an end is skipped.
    QString sql = QStringLiteral("SELECT Verbindungen.Beginn, Verbindungen.Ende FROM Verbindungen WHERE (Verbindungen.Ende>?) "
                                 "AND (Verbindungen.Beginn<?) AND (Verbindungen.Ende Is Not Null)");
    // The values must stand in the order of the question marks: week start for Ende, next Monday
    // for Beginn, then the target if there is one.
    db::Params params{db::Value(OleDate::fromDate(weekStart)), db::Value(OleDate::fromDate(weekStart.addDays(7)))};
    if (target != QStringLiteral("(Alle)")) {
        sql += QStringLiteral(" AND (Verbindungen.Verbindung=?)");
        params.push_back(db::Value(target));
    }
    try {
        db::Database database = db::Database::open(source.path(), db::OpenOptions{false, true}, source.key);
        db::RowReader rs = database.readRows(sql + QLatin1Char(';'), params);
        while (rs.next())
            result.rows.push_back({rs.field(0).toDate().toDateTime(), rs.field(1).toDate().toDateTime()});
    } catch (const db::DbError& e) {
        result.ok = false;
        result.error = e.description();
        // Rows read before the failure are dropped, so the caller gets either the whole week or an
        // error with none.
        result.rows.clear();
    }
    return result;
}

QStringList calendarTargets(const ListSource& source)
{
    QStringList targets;
    try {
        db::Database database = db::Database::open(source.path(), db::OpenOptions{false, true}, source.key);
        db::RowReader rs = database.readRows(QStringLiteral(
            "SELECT DISTINCT Verbindungen.Verbindung FROM Verbindungen WHERE Verbindungen.Verbindung Is Not Null "
            "ORDER BY Verbindungen.Verbindung;"));
        while (rs.next())
            targets << rs.field(0).toString();
    } catch (const db::DbError&) {
    }
    // Added after the query so it stands first whatever the sorting. The text must match the one
    // readWeek compares with. After a database error the list still holds this entry and any
    // targets read so far.
    targets.prepend(QStringLiteral("(Alle)"));
    return targets;
}

} // namespace vantrel::app::statistics
