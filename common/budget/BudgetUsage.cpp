/*
 * Sums the Gebühren of Verbindungen for a period in one query and leaves the adding to the
 * database engine.
 */
#include "budget/BudgetUsage.h"

#include "db/Database.h"
#include "types/OleDate.h"

namespace vantrel::billing {

Currency monthUsage(db::Database& conn, const QDate& start, const QDate& end)
{
    // With `end` on 31 March the upper bound is 1 April 00:00, so the whole of the 31st is inside.
    return conn.scalar(QStringLiteral("SELECT Sum([Gebühren]) AS Gebührensumme From Verbindungen "
                                      "WHERE (Verbindungen.Beginn BETWEEN ? AND ?);"),
                       {db::Value(OleDate::fromDate(start)), db::Value(OleDate::fromDate(end.addDays(1)))})
        .toCurrency();
}

Currency weekUsage(db::Database& conn, const QDate& monday)
{
    // The Ende condition drops the base-fee rows that monthUsage counts.
    return conn.scalar(QStringLiteral("SELECT Sum([Gebühren]) AS Gebührensumme From Verbindungen "
                                      "WHERE (Verbindungen.Beginn BETWEEN ? AND ?) "
                                      "AND (Verbindungen.Ende Is Not Null);"),
                       {db::Value(OleDate::fromDate(monday)), db::Value(OleDate::fromDate(monday.addDays(7)))})
        .toCurrency();
}

} // namespace vantrel::billing
