/*
 * Builds the SQL condition for a period, finds or stores its first day, puts durations into words
 * and works out the next sort of a list. The functions share no state. periodCondition and
 * periodParams belong together, since the values fill the two placeholders by position.
 */
#include "StatisticsPeriod.h"

#include "db/DbError.h"
#include "format/SqlDatum.h"
#include "settings/SettingsStore.h"
#include "types/OleDate.h"

namespace vantrel::app::statistics {

QString periodCondition()
{
    return QStringLiteral("(Verbindungen.Beginn>=?) AND (Verbindungen.Ende<=?) AND (Verbindungen.Ende Is Not Null)");
}

db::Params periodParams(const Period& period)
{
    return {db::Value(OleDate::fromDate(period.begin)), db::Value(OleDate::fromDate(period.end.addDays(1)))};
}

QDate defaultBegin(const ListSource& own, const QDate& today)
{
    try {
        db::Database database = db::Database::open(own.path(), db::OpenOptions{false, true}, own.key);
        const db::Value first = database.scalar(QStringLiteral("SELECT Min(Verbindungen.Beginn) AS ErsteVerbindung FROM Verbindungen;"));
        // Min over an empty table yields Null rather than no row, so that case and a caught error
        // both fall through to the default.
        if (!first.isNull())
            return first.toDate().toDateTime().date();
    } catch (const db::DbError&) {
    }
    return today.addDays(-10);
}

QDate storedBegin(const settings::SettingsStore& settings, const QString& section, const QString& key)
{
    const QString text = settings.get(section, key);
    if (text.isEmpty())
        return {};
    const auto when = format::parseDateText(text);
    return when ? when->date() : QDate();
}

void storeBegin(settings::SettingsStore& settings, const QString& section, const QString& key, const QDate& begin)
{
    settings.save(section, key, begin.toString(QStringLiteral("dd.MM.yyyy")));
}

QString durationText(qint64 s)
{
    const qint64 h = s / 3600;
    // Minutes left after the full hours: 3725 s gives h = 1 and m = 62 - 60 = 2.
    const qint64 m = s / 60 - 60 * h;
    const qint64 r = s % 60;
    const auto unit = [](qint64 n, const char* word) {
        return QString::number(n) + QLatin1Char(' ') + QLatin1String(word) + (n > 1 ? QStringLiteral("n") : QString());
    };
    QString t;
    if (h >= 1) {
        t = unit(h, "Stunde");
        if (m > 0)
            t += QStringLiteral(", ") + unit(m, "Minute");
        return t;
    }
    if (m > 0) {
        t = unit(m, "Minute");
        if (r > 0)
            t += QStringLiteral(", ");
    }
    if (r > 0)
        t += unit(r, "Sekunde");
    return t;
}

SortState sortAfterClick(SortState state, int clicked, int loadColumn, int (*group)(int column))
{
    // Before the first click the load's column stands in, so with the default descending = true a
    // first click on it turns to ascending.
    if (state.column == 0)
        state.column = loadColumn;
    const bool same = group(clicked) == group(state.column);
    state.descending = same && !state.descending;
    state.column = clicked;
    return state;
}

} // namespace vantrel::app::statistics
