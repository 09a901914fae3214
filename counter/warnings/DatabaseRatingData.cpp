/*
 * Counts recent connections per tariff with one grouped query and looks up a single tariff name
 * with another. Each call opens the database it needs, so no connection is held between calls.
 */
#include "DatabaseRatingData.h"

#include "db/Recordset.h"
#include "types/OleDate.h"

namespace vantrel::warnings {

std::vector<RatingData::Row> DatabaseRatingData::recentTariffs(const QDate& since)
{
    std::vector<Row> rows;
    try {
        db::Database conn = m_db.openConnections();
        // HourNotices::askProviderRating looks only at the first two rows, so the descending count
        // decides which tariffs are considered.
        db::Recordset rs = conn.openRecordset(
            QStringLiteral("SELECT Provider, Count(*) AS Verbindungsanzahl FROM Verbindungen WHERE Ende > ? "
                           "GROUP BY Provider ORDER BY Count(*) DESC"),
            {db::Value(OleDate::fromDate(since))});
        for (; !rs.eof(); rs.moveNext())
            rows.push_back({rs.field(QStringLiteral("Provider")).toString(),
                            int(rs.field(QStringLiteral("Verbindungsanzahl")).toLong(0))});
    } catch (const std::exception&) {
        // Reading may fail midway; the rows already collected are dropped so that a partial count
        // is not taken for a full one.
        rows.clear();
    }
    return rows;
}

bool DatabaseRatingData::ratable(const QString& provider)
{
    try {
        db::Database p = m_db.openProvider();
        // The name is a bound parameter, not a quoted literal.
        db::Recordset rs = p.openRecordset(QStringLiteral("SELECT SelbstAngelegtDatum FROM Provider WHERE Providername = ?"),
                                           {db::Value(provider)});
        // A name without a record is not ratable either.
        return !rs.eof() && rs.field(QStringLiteral("SelbstAngelegtDatum")).isNull();
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace vantrel::warnings
