/*
 * Reads the connections of a period grouped by target and turns each group into the cells of a
 * list row. readTargetBreakdown fetches the totals first and then the groups, under one condition,
 * so that targetCells can set a row against the totals with shareText. The sort clause comes from
 * targetOrderBy, whose column numbers follow the order of the cells. A database error comes back
 * in the result instead of being thrown.
 */
#include "TargetBreakdown.h"

#include "DailyOverview.h"

#include "db/DbError.h"
#include "db/RowReader.h"
#include "format/CurrencyFormat.h"
#include "format/LocaleTable.h"
#include "format/NumberFormat.h"

#include <algorithm>

namespace vantrel::app::statistics {

namespace {

// Ends in AND, so periodCondition() has to follow directly.
const QString kCondition = QStringLiteral("((Verbindungen.Tarif) Is Not Null) AND ");

// Keeps a Null sum apart from zero, so that targetCells can tell a target without recorded data
// from one with 0 bytes.
std::optional<Currency> breakdownCurrency(const db::Value& v)
{
    return v.isNull() ? std::nullopt : std::optional<Currency>(v.toCurrency());
}

} // namespace

int targetSortGroup(int column)
{
    static const int kGroups[] = {1, 2, 3, 4, 4, 6, 6, 8, 8};
    // Columns outside 1 to 9 are pulled to the nearest end, so 0 counts as column 1. Columns 4 and
    // 5 both give group 4.
    return kGroups[std::clamp(column, 1, 9) - 1];
}

// A share column sorts by the sum it is taken from. The order is the same, because the total is
// equal for each row. Column 7 descending gives " ORDER BY Sum(Verbindungen.Gebühren) DESC"; the
// leading space lets it follow the GROUP BY directly.
QString targetOrderBy(int column, bool descending)
{
    QString by;
    switch (targetSortGroup(column)) {
    case 1: by = QStringLiteral("Verbindungen.Verbindung"); break;
    case 2: by = QStringLiteral("Count(Verbindungen.Dauer)"); break;
    case 3: by = QStringLiteral("Sum(Verbindungen.Einheiten)"); break;
    case 4: by = QStringLiteral("Sum(Verbindungen.Dauer)"); break;
    case 6: by = QStringLiteral("Sum(Verbindungen.Gebühren)"); break;
    default: by = QStringLiteral("Sum(Verbindungen.DatenGesamt)"); break;
    }
    return QStringLiteral(" ORDER BY ") + by + (descending ? QStringLiteral(" DESC") : QString());
}

TargetResult readTargetBreakdown(const ListSource& source, const Period& period, const QString& orderBy)
{
    TargetResult result;
    const QString where = QStringLiteral(" FROM Verbindungen WHERE ") + kCondition + periodCondition();
    try {
        db::Database database = db::Database::open(source.path(), db::OpenOptions{false, true}, source.key);
        {
            // The enclosing block ends this reader before the second query starts on the same
            // database.
            db::RowReader totals = database.readRows(
                QStringLiteral("SELECT Sum(Verbindungen.Gebühren) AS Gebuehrensumme, Sum(Verbindungen.Dauer) AS GesamtDauerSek, "
                               "Sum(Verbindungen.DatenGesamt) AS GesamtDaten")
                    + where + QLatin1Char(';'),
                periodParams(period));
            if (totals.next()) {
                result.totals.fees = totals.field(0).toCurrency();
                result.totals.seconds = totals.field(1).toLong();
                result.totals.data = totals.field(2).toCurrency();
            }
        }
        db::RowReader rs = database.readRows(
            QStringLiteral("SELECT Verbindungen.Verbindung, Count(Verbindungen.Dauer) AS Anzahl, Sum(Verbindungen.Einheiten) AS Einheiten, "
                           "Sum(Verbindungen.Dauer) AS Dauer, Sum(Verbindungen.Gebühren) AS Gebühren, "
                           "Sum(Verbindungen.DatenGesamt) AS Datenmenge")
                + where + QStringLiteral(" GROUP BY Verbindungen.Verbindung") + orderBy + QLatin1Char(';'),
            periodParams(period));
        while (rs.next()) {
            TargetRow row;
            const db::Value target = rs.field(0);
            if (!target.isNull())
                row.target = target.toString();
            row.connections = rs.field(1).toLong();
            const db::Value units = rs.field(2);
            if (!units.isNull())
                row.units = units.toLong();
            row.seconds = rs.field(3).toLong();
            row.fees = breakdownCurrency(rs.field(4));
            row.data = breakdownCurrency(rs.field(5));
            result.rows.push_back(row);
        }
    } catch (const db::DbError& e) {
        // Drops totals and rows read before the error, so a failed read never hands out a partial
        // list.
        result = TargetResult{};
        result.ok = false;
        result.error = e.description();
    }
    return result;
}

QString shareText(double part, double total, const format::ProgramValues& values)
{
    // The test on the total also prevents a division by zero. 900 of 7200 seconds gives 12.5.
    const double share = (part > 0 && total > 0) ? part / total * 100.0 : 0.0;
    return format::formatNumber(share, QStringLiteral("##0.0"), format::localeTable(values.bLand)) + QStringLiteral(" %");
}

QStringList targetCells(const TargetRow& row, const TargetTotals& totals, bool dataInMB, const format::ProgramValues& values)
{
    QString data, dataShare;
    // Without a data sum both the amount and its share stay empty.
    if (row.data) {
        data = dataCellText(row.data, dataInMB, values);
        dataShare = shareText(row.data->toDouble(), totals.data.toDouble(), values);
    }
    // Unlike the data, missing fees count as zero and are shown as an amount.
    const Currency fees = row.fees.value_or(Currency());
    // The order here is the column order that targetSortGroup and targetOrderBy rely on.
    return {
        row.target.value_or(QStringLiteral("(Unbekannt)")),
        QString::number(row.connections),
        row.units ? QString::number(*row.units) : QString(),
        durationText(row.seconds),
        shareText(double(row.seconds), double(totals.seconds), values),
        format::VNFormatCurrency(fees, 2, values),
        shareText(fees.toDouble(), totals.fees.toDouble(), values),
        data,
        dataShare,
    };
}

} // namespace vantrel::app::statistics
