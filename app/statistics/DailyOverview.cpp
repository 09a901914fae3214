/*
 * Builds the day list of the connection statistics and its texts. dailyOrderBy and dailyQuery
 * assemble the SQL, readDailyOverview runs it with the period as bound values, and dailyCells and
 * averageLine turn the rows into display text. Sorting happens in the query alone, so the rows
 * arrive in display order. Null sums of units, fees and data stay apart from zero until the
 * formatting, where each text settles how an absent value looks. The functions keep no state
 * between calls.
 */
#include "DailyOverview.h"

#include "db/DbError.h"
#include "db/RowReader.h"
#include "format/CurrencyFormat.h"
#include "format/LocaleTable.h"
#include "format/NumberFormat.h"
#include "types/OleDate.h"


#include <algorithm>
#include <cmath>

namespace vantrel::app::statistics {

namespace {

// Keeps a Null sum apart from a sum of zero, so that dataCellText can leave the cell empty instead
// of writing an amount.
std::optional<Currency> currencyOrNull(const db::Value& v)
{
    return v.isNull() ? std::nullopt : std::optional<Currency>(v.toCurrency());
}

} // namespace

QString dataCellText(const std::optional<Currency>& bytes, bool inMB, const format::ProgramValues& values)
{
    if (!bytes)
        return {};
    const auto& table = format::localeTable(values.bLand);
    // 1048576 is 1024 × 1024: 1,572,864 bytes become 1.5 and are written with two decimals and the
    // separators of the locale table.
    if (inMB)
        return format::formatNumber(bytes->toDouble() / 1048576.0, QStringLiteral("#,##0.00"), table) + QStringLiteral(" MB");
    return format::formatNumber(*bytes, QStringLiteral("#,##0"), table) + QStringLiteral(" Bytes");
}

QString dailyOrderBy(int column, bool descending)
{
    // Entry 0 belongs to column 1. The sums repeat the expressions of dailyQuery, so a sum changed
    // there has to be changed here as well.
    static const char* const kColumns[] = {
        "Last(Verbindungen.Beginn)",
        "Count(Verbindungen.Beginn)",
        "Sum(Verbindungen.Einheiten)",
        "Sum(Verbindungen.Dauer)",
        "Sum(Verbindungen.Gebühren)",
        "Sum(Verbindungen.DatenGesamt)",
    };
    const QString dir = descending ? QStringLiteral(" DESC") : QString();
    // The clamp keeps the index inside the table: 0 or less sorts like column 1, and 7 or more
    // like column 6.
    const QString first = QString::fromUtf8(kColumns[std::clamp(column, 1, 6) - 1]) + dir;
    // Equal units are ordered by their fees.
    if (column == 3)
        return QStringLiteral(" ORDER BY ") + first + QStringLiteral(", Sum(Verbindungen.Gebühren)") + dir;
    return QStringLiteral(" ORDER BY ") + first;
}

QString dailyQuery(const QString& orderBy)
{
    // Grouped by the day number: the calendar date of Beginn, whatever the locale writes.
    return QStringLiteral("SELECT Int(Verbindungen.Beginn) AS Tag, Count(Verbindungen.Beginn) AS Verbindungen, "
                          "Sum(Verbindungen.Dauer) AS Gesamtdauer, Sum(Verbindungen.Einheiten) AS Gesamteinheiten, "
                          "Sum(Verbindungen.Gebühren) AS Gebühren, Sum(Verbindungen.DatenGesamt) AS Gesamtdaten "
                          "FROM Verbindungen WHERE ")
           + periodCondition() + QStringLiteral(" GROUP BY Int(Verbindungen.Beginn)") + orderBy + QLatin1Char(';');
}

DailyResult readDailyOverview(const ListSource& source, const Period& period, const QString& orderBy)
{
    DailyResult result;
    try {
        db::Database database = db::Database::open(source.path(), db::OpenOptions{false, true}, source.key);
        db::RowReader rs = database.readRows(dailyQuery(orderBy), periodParams(period));
        // The columns are found by alias, so the order of the SELECT list is free, but an alias
        // renamed in dailyQuery must be renamed here too.
        const int tag = rs.column(QStringLiteral("Tag")), n = rs.column(QStringLiteral("Verbindungen")),
                  dauer = rs.column(QStringLiteral("Gesamtdauer")), einheiten = rs.column(QStringLiteral("Gesamteinheiten")),
                  gebuehren = rs.column(QStringLiteral("Gebühren")), daten = rs.column(QStringLiteral("Gesamtdaten"));
        while (rs.next()) {
            DailyRow row;
            // Day numbers count from 30 December 1899: 36526 is 1 January 2000.
            row.day = QDate(1899, 12, 30).addDays(rs.field(tag).toLong());
            row.connections = rs.field(n).toLong();
            row.seconds = rs.field(dauer).toLong();
            const db::Value units = rs.field(einheiten);
            if (!units.isNull())
                row.units = units.toLong();
            row.fees = currencyOrNull(rs.field(gebuehren));
            row.data = currencyOrNull(rs.field(daten));
            result.rows.push_back(row);
        }
    } catch (const db::DbError& e) {
        // Rows collected before the error are dropped, so a result with ok false never carries
        // part of a list.
        result.ok = false;
        result.error = e.description();
        result.rows.clear();
    }
    return result;
}

QStringList dailyCells(const DailyRow& row, bool dataInMB, const format::ProgramValues& values)
{
    // The order of the cells matches the column numbers of dailyOrderBy. Absent units or data
    // leave their cell empty, while absent fees are shown as an amount of zero.
    return {
        format::formatDate(QDateTime(row.day, QTime(0, 0)), QStringLiteral("ddd, dd.mm.yyyy"), format::localeTable(values.bLand)),
        QString::number(row.connections),
        row.units ? QString::number(*row.units) : QString(),
        durationText(row.seconds),
        format::VNFormatCurrency(row.fees.value_or(Currency()), 2, values),
        dataCellText(row.data, dataInMB, values),
    };
}

QString averageLine(const std::vector<DailyRow>& rows, const format::ProgramValues& values)
{
    const qint64 n = qint64(rows.size());
    // This also keeps zero from becoming the divisor in the means below.
    if (n < 2)
        return QStringLiteral("Tagesdurchschnitt:  -");
    qint64 connections = 0, seconds = 0;
    Currency fees, data;
    for (const DailyRow& r : rows) {
        connections += r.connections;
        seconds += r.seconds;
        // A day without fees or data still counts in n: fees of 3 and Null over two days average
        // 1.50.
        if (r.fees)
            fees = fees + *r.fees;
        if (r.data)
            data = data + *r.data;
    }
    // Halves to even, as the old rounding did: 90.5 s is 90 s, 91.5 s is 92 s.
    const qint64 meanSeconds = qint64(std::nearbyint(double(seconds) / double(n)));
    const auto& table = format::localeTable(values.bLand);
    const QString dot = QStringLiteral(" \u00B7 ");
    // The mean of the connections is an integer division that drops the fraction: 7 connections on
    // 2 days show as 3.
    return QStringLiteral("Tagesdurchschnitt:  ") + QString::number(connections / n) + QStringLiteral(" Verbindungen") + dot
           + durationText(meanSeconds) + dot
           + format::VNFormatCurrency(Currency::fromDouble(fees.toDouble() / double(n)), 2, values) + dot
           + format::formatNumber(data.toDouble() / 1048576.0 / double(n), QStringLiteral("0.00"), table)
           + QStringLiteral(" MB Daten");
}

} // namespace vantrel::app::statistics
