/*
 * Reads a carrier's tariff periods for one type of day, prices connections on them and finds out
 * what type of day today is. TarifzeitenLesen fills a TariffDay, on which the cost, list and row
 * functions then work. Costs are kept inside the periods, so a period holds just the cost of the
 * length calculated last. DayTypeSource stands apart from this and remembers its answer per date.
 */
#include "ChartPeriods.h"

#include <QFileInfo>

#include "db/Database.h"
#include "db/Recordset.h"
#include "format/CurrencyFormat.h"
#include "sys/Clock.h"
#include "tariff/RateRows.h"
#include "types/OleDate.h"

namespace vantrel::ratescope {

// An unknown carrier gives no value at all, a known one without rate rows a day with no periods.
std::optional<TariffDay> TarifzeitenLesen(db::Database& provider, const QString& carrier, int tagtyp,
                                          const QDate& today)
{
    const db::Params byName{db::Value(carrier)};
    db::Recordset prov = provider.openRecordset(
        QStringLiteral("SELECT [Verbindungsentgelt], [FeiertageWieWochenenden] FROM [Provider] WHERE [Providername] = ?"),
        byName);
    if (prov.eof())
        return std::nullopt;
    TariffDay day;
    day.sngVerbindungsentgelt = float(prov.field(QStringLiteral("Verbindungsentgelt")).toDouble(0.0));
    const long long likeWeekends = prov.field(QStringLiteral("FeiertageWieWochenenden")).toLong(0);
    prov.close();

    const QString table = tariff::rateTableFor(tagtyp, likeWeekends, today);
    // A table name cannot be bound as a parameter, so it goes into the text, while the carrier's
    // name is bound. currentPeriodRow and the chart's bars rely on the order by begin hour.
    db::Recordset rs = provider.openRecordset(
        QStringLiteral("SELECT * FROM [%1] WHERE [Providername] = ? ORDER BY [Beginn]").arg(table), byName);
    for (; !rs.eof(); rs.moveNext()) {
        TarifPeriode p;
        const int beginn = int(rs.field(QStringLiteral("Beginn")).toLong(0));
        const int ende = int(rs.field(QStringLiteral("Ende")).toLong(0));
        p.sZeitraum = QString::number(beginn) + QLatin1Char('-') + QString::number(ende) + QStringLiteral(" Uhr");
        p.bBeginn = beginn;
        // Length in whole hours, 8 to 18 giving 10; the chart takes its bar widths from it.
        p.bStunden = ende - beginn;
        p.sngTakt = tariff::billingStep(rs.field(QStringLiteral("Abrechnungstakt")));
        // Needs the billing step set just above, so the two lines must keep their order.
        p.sngEinheitenpreis = tariff::stepPrice(rs.field(QStringLiteral("Gebühren")).toCurrency(),
                                                rs.field(QStringLiteral("Zeiteinheit")).toLong(0), p.sngTakt);
        day.periods.push_back(p);
    }
    return day;
}

float kostenFuer(TarifPeriode& p, float connectionFee, qint64 seconds)
{
    p.sngKosten = tariff::connectionCost(p.sngEinheitenpreis, p.sngTakt, connectionFee, seconds);
    return p.sngKosten;
}

QString amountText(float amount, int land, const QString& currency)
{
    format::ProgramValues v;
    v.bLand = land;
    v.sWaehrung = currency;
    return format::VNFormatCurrency(Currency::fromDouble(double(amount)), 2, v);
}

// Takes the day as changeable because every price overwrites sngKosten: afterwards each period
// holds the cost of 3600 seconds, the last length in the loop.
std::vector<PeriodListRow> periodList(TariffDay& day, int land, const QString& currency)
{
    std::vector<PeriodListRow> rows;
    for (TarifPeriode& p : day.periods) {
        PeriodListRow r;
        r.uhrzeit = QString::number(p.bBeginn) + QLatin1Char('-') + QString::number(p.bBeginn + p.bStunden)
            + QStringLiteral(" Uhr");
        r.tarifzeit = p.sZeitraum;
        r.einheit = QString::number(double(p.sngTakt)) + QStringLiteral(" sek");
        for (const qint64 seconds : {180, 300, 600, 1800, 3600})
            r.costs << amountText(kostenFuer(p, day.sngVerbindungsentgelt, seconds), land, currency);
        rows.push_back(r);
    }
    return rows;
}

// The last period beginning at or before the hour wins, which needs ascending begins: with 0, 8
// and 18, hour 12 gives row 1 and hour 18 row 2. Without such a period the result is -1.
int currentPeriodRow(const TariffDay& day, int hour)
{
    int row = -1;
    for (int i = 0; i < int(day.periods.size()); ++i)
        if (day.periods[size_t(i)].bBeginn <= hour)
            row = i;
    return row;
}

DayTypeSource::Result DayTypeSource::TagtypErmitteln()
{
    const QDate today = m_clock.now().date();
    Result r;
    if (today == m_lastDate) {
        r.tagtyp = m_lastType;
        return r;
    }
    // Set before the database is tried, so a failure is remembered too: later calls on the same
    // date return the stored type at once, with neither evaluated nor noHolidayDatabase set by
    // this function.
    m_lastDate = today;
    r.evaluated = true;
    bool holiday = false;
    try {
        // Thrown to reach the catch below, so that a missing file ends like a failed open or
        // query: no holiday, and the flag set.
        if (!QFileInfo::exists(m_path))
            throw std::runtime_error("no connection database");
        db::OpenOptions o;
        o.readOnly = true;
        db::Database conn = db::Database::open(m_path, o, m_key);
        // Any non-null value stored for today counts as a holiday; what it says is not looked at.
        holiday = !conn.scalar(QStringLiteral("SELECT [Feiertag] FROM Feiertage WHERE [Datum] = ?"),
                               {db::Value(OleDate::fromDate(today))})
                       .isNull();
    } catch (const std::exception&) {
        r.noHolidayDatabase = true;
    }
    // After a failure holiday is still false, so the type rests on the date alone.
    m_lastType = tariff::calendarDayType(today, holiday);
    r.tagtyp = m_lastType;
    return r;
}

QString DayTypeSource::noHolidayDatabaseText()
{
    // ChartDesktop::message turns these carriage returns into line feeds before showing the text.
    const QChar cr(13);
    return QStringLiteral("Die Vantrel-Feiertagsdatenbank wurde nicht gefunden!") + cr
        + QStringLiteral("Daher kann die Tarifgrafik nicht feststellen, ob heute ein Feiertag ist.") + cr + cr
        + QStringLiteral("Die Tarife werden deshalb jetzt für Werktage bzw. Wochenenden berechnet.") + cr
        + QStringLiteral("Stellen Sie im Menü \"Ansicht\" auf \"Feiertag\" um, sollte heute ein Feiertag sein.") + cr + cr
        + QStringLiteral("(Stellen Sie sicher, dass sich die Tarifgrafik in dem Ordner befindet,") + cr
        + QStringLiteral("in den Sie Vantrel installiert haben, damit die Datenbank") + cr
        + QStringLiteral("gefunden werden kann.)");
}

} // namespace vantrel::ratescope
