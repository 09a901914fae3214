/*
 * Reads one month of connections and condenses it into what the bar chart needs: figures and
 * read-out texts per day, maxima and totals for the month. readMonth runs the grouped day query
 * once and, in stacked mode, a second time for the selected target, laying both results over the
 * same day slots. Maxima and totals come from the first pass alone. A database error replaces
 * everything gathered with an empty result that carries the error text. The remaining functions
 * supply the targets to choose from and the chart types with their codes.
 */
#include "MonthChartData.h"

#include "db/DbError.h"
#include "db/RowReader.h"
#include "format/CurrencyFormat.h"
#include "format/LocaleTable.h"
#include "format/NumberFormat.h"
#include "types/OleDate.h"

#include <cmath>

namespace vantrel::app::statistics {

namespace {

const QString kAlle = QStringLiteral("(Alle)");

// The name goes into the SQL text, since a column cannot be a bound value. Fee and duration charts
// fall through to the total volume, which their read-outs show as well.
QString dataField(int type)
{
    if (type == VolumenGesendet)
        return QStringLiteral("DatenGesendet");
    if (type == VolumenEmpfangen)
        return QStringLiteral("DatenEmpfangen");
    return QStringLiteral("DatenGesamt");
}

db::Params monthParams(int month, int year)
{
    // The range is half-open: a connection begun at 23:59:59 on the last day belongs to the month,
    // one begun at the following midnight does not. For December, addMonths moves on to January of
    // the next year.
    const QDate first(year, month, 1);
    return {db::Value(OleDate::fromDate(first)), db::Value(OleDate::fromDate(first.addMonths(1)))};
}

// One row of the day query.
struct DayRow {
    // Day of the month, used by readMonth as the index into MonthData::day.
    int day = 0;
    qint64 seconds = 0;
    Currency fees;
    std::optional<qint64> units;
    std::optional<Currency> bytes;
};

std::vector<DayRow> readDays(db::Database& database, const MonthQuery& q, bool filtered)
{
    QString sql = QStringLiteral("SELECT Int(Verbindungen.Beginn) AS Tag, Sum(Verbindungen.Dauer) AS Gesamtdauer, "
                                 "Sum(Verbindungen.Gebühren) AS Gebühren, Sum(Verbindungen.Einheiten) AS GE, Sum(Verbindungen.")
                  + dataField(q.type)
                  + QStringLiteral(") AS Datenmenge FROM Verbindungen WHERE (Verbindungen.Beginn>=?) AND (Verbindungen.Beginn<?) "
                                   "AND (Verbindungen.Ende Is Not Null)");
    db::Params params = monthParams(q.month, q.year);
    // The question marks are filled by position, so the target is appended after the two dates,
    // just as its condition stands last in the WHERE clause.
    if (filtered) {
        sql += QStringLiteral(" AND (Verbindungen.Verbindung=?)");
        params.push_back(db::Value(q.target));
    }
    sql += QStringLiteral(" GROUP BY Int(Verbindungen.Beginn);");
    std::vector<DayRow> rows;
    db::RowReader rs = database.readRows(sql, params);
    while (rs.next()) {
        DayRow r;
        // Fields are read by position and must follow the SELECT list above. The day number is cut
        // down to the day of the month, 36557 being 1 February 2000 and so 1; this stays unique
        // because the query covers a single month.
        r.day = QDate(1899, 12, 30).addDays(rs.field(0).toLong()).day();
        r.seconds = rs.field(1).toLong();
        r.fees = rs.field(2).toCurrency();
        if (!rs.field(3).isNull())
            r.units = rs.field(3).toLong();
        if (!rs.field(4).isNull())
            r.bytes = rs.field(4).toCurrency();
        rows.push_back(r);
    }
    return rows;
}

double roundedFee(Currency fees, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    // Halves go away from zero. With two decimals 1.236 becomes 123.6, then 124, then 1.24.
    return std::round(fees.toDouble() * scale) / scale;
}

} // namespace

QStringList chartTypeTexts()
{
    return {QStringLiteral("Gebühren"), QStringLiteral("Verbindungsdauer"), QStringLiteral("Volumen gesamt"),
            QStringLiteral("Volumen gesendet"), QStringLiteral("Volumen empfangen")};
}

std::optional<int> chartTypeCode(const QString& text)
{
    // Runs parallel to chartTypeTexts. The position in the list is not the code: "Gebühren" stands
    // first but has code 1, so both lists must be changed together.
    static const int codes[] = {Gebuehren, Verbindungsdauer, VolumenGesamt, VolumenGesendet, VolumenEmpfangen};
    const int i = int(chartTypeTexts().indexOf(text));
    return i < 0 ? std::nullopt : std::optional<int>(codes[i]);
}

bool isVolumeType(int type)
{
    return type == VolumenGesamt || type == VolumenGesendet || type == VolumenEmpfangen;
}

QString minutesText(qint64 n)
{
    // Zero counts as a minute too, so a connection of a few seconds does not read as no time at
    // all.
    if (n <= 1)
        return QStringLiteral("1 min");
    if (n <= 59)
        return QString::number(n) + QStringLiteral(" min");
    if (n % 60 == 0)
        return QString::number(n / 60) + QStringLiteral(" h");
    return QString::number(n / 60) + QStringLiteral(" h, ") + QString::number(n % 60) + QStringLiteral(" min");
}

QString readoutText(qint64 seconds, Currency fees, std::optional<qint64> units, std::optional<Currency> bytes, int type,
                    const format::ProgramValues& values)
{
    const QString dot = QStringLiteral(" \u00B7 ");
    // The division drops a begun minute: 119 seconds show as "1 min".
    QString text = minutesText(seconds / 60) + dot + format::VNFormatCurrency(fees, 2, values);
    if (units)
        text += dot + QString::number(*units) + QStringLiteral(" E");
    // Null and zero bytes are treated alike: a volume chart discards the text built so far, the
    // other charts just leave the volume out.
    const double megabytes = bytes ? bytes->toDouble() / 1048576.0 : 0.0;
    if (megabytes != 0) {
        const auto& table = format::localeTable(values.bLand);
        if (bytes->toDouble() > 1048576.0)
            text += dot + format::formatNumber(megabytes, QStringLiteral("#,0.00"), table) + QStringLiteral(" MB");
        else
            text += dot + format::formatNumber(*bytes, QStringLiteral("#,###"), table) + QStringLiteral(" Bytes");
    } else if (isVolumeType(type)) {
        return {};
    }
    return text;
}

MonthData readMonth(const ListSource& source, const MonthQuery& q, const format::ProgramValues& values)
{
    MonthData m;
    m.days = QDate(q.year, q.month, 1).daysInMonth();
    // In stacked mode the first pass reads all targets even though one is selected; its share
    // follows in the second pass.
    const bool filtered = !q.stacked && q.target != kAlle;
    try {
        db::Database database = db::Database::open(source.path(), db::OpenOptions{false, true}, source.key);
        for (const DayRow& r : readDays(database, q, filtered)) {
            // Grouping by day yields at most one row per slot, so plain assignment is enough. Slot
            // 0 is unused, and days without a row keep zeros and empty texts.
            MonthDay& d = m.day[size_t(r.day)];
            d.seconds = r.seconds;
            m.totalSeconds += double(r.seconds);
            // The bar uses the fee rounded per day while the total adds the unrounded ones, so the
            // total can differ slightly from the sum of the bars.
            d.fee = roundedFee(r.fees, values.iCurrencyDecimals);
            m.totalFees += r.fees.toDouble();
            if (r.units)
                m.totalUnits += double(*r.units);
            if (r.bytes) {
                d.megabytes = r.bytes->toDouble() / 1048576.0;
                m.totalBytes += *r.bytes;
            }
            if (d.fee > m.maxFee)
                m.maxFee = d.fee;
            if (d.megabytes > m.maxMegabytes)
                m.maxMegabytes = d.megabytes;
            // Stored as whole minutes with halves to even: 90 seconds are 1.5 and give 2. Rounding
            // a larger value never yields a smaller one, so the maximum cannot drop.
            if (double(d.seconds) / 60.0 > m.maxMinutes)
                m.maxMinutes = int(std::nearbyint(double(d.seconds) / 60.0));
            d.infoGesamt = readoutText(r.seconds, r.fees, r.units, r.bytes, q.type, values);
            // Remains in place on days for which the stacked pass finds no row of the target.
            d.infoAnteil = d.infoGesamt;
        }
        if (q.stacked) {
            for (const DayRow& r : readDays(database, q, true)) {
                // Only the share fields and texts are filled here. Adding to the totals as well
                // would count the target twice.
                MonthDay& d = m.day[size_t(r.day)];
                d.shareSeconds = r.seconds;
                d.shareFee = roundedFee(r.fees, values.iCurrencyDecimals);
                d.shareMegabytes = r.bytes ? r.bytes->toDouble() / 1048576.0 : 0.0;
                d.infoAnteil = readoutText(r.seconds, r.fees, r.units, r.bytes, q.type, values);
                if (!d.infoAnteil.isEmpty())
                    d.infoAnteil += QStringLiteral("  (Anteil)");
                d.infoGesamt += QStringLiteral("  (Gesamt)");
            }
        }
    } catch (const db::DbError& e) {
        // Starting from a fresh MonthData keeps the values of a half-read month out of the result;
        // only the number of days is carried over.
        MonthData failed;
        failed.days = m.days;
        failed.ok = false;
        failed.error = e.description();
        return failed;
    }
    return m;
}

QStringList monthTargets(const ListSource& source, int month, int year)
{
    QStringList targets;
    try {
        db::Database database = db::Database::open(source.path(), db::OpenOptions{false, true}, source.key);
        db::RowReader rs = database.readRows(QStringLiteral("SELECT DISTINCT Verbindungen.Verbindung FROM Verbindungen "
                                                            "WHERE (Verbindungen.Beginn>=?) AND (Verbindungen.Beginn<?) "
                                                            "AND (Verbindungen.Verbindung Is Not Null) "
                                                            "ORDER BY Verbindungen.Verbindung;"),
                                             monthParams(month, year));
        while (rs.next())
            targets << rs.field(0).toString();
    } catch (const db::DbError&) {
    }
    // Added outside the try block, so the list has at least this entry even after a database
    // error.
    targets.prepend(kAlle);
    return targets;
}

} // namespace vantrel::app::statistics
