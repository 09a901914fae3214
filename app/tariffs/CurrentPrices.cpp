/*
 * Works out what an online minute costs right now and stores it in the provider table.
 * computeCurrentPrices derives the day type from the date and the caller's holiday flag, picks a
 * rate table for each tariff and lets minutePriceOfRate reduce the matching row to a price per
 * minute.
 */
#include "CurrentPrices.h"

#include "db/Database.h"
#include "db/Value.h"
#include "tariff/RateRows.h"
#include "types/OleDate.h"

namespace vantrel::app::tariffs {

MinutePrice minutePriceOfRate(const db::Value& gebuehren, const db::Value& zeiteinheit, const db::Value& abrechnungstakt)
{
    const Currency g = gebuehren.toCurrency();
    const qint64 z = zeiteinheit.toLong(0);
    const float takt = float(abrechnungstakt.toDouble(0.0));
    MinutePrice p;
    // A zero billing step cannot be divided by, so the price is taken directly for 60 seconds.
    if (takt == 0.0f) {
        p.price = tariff::stepPrice(g, z, 60.0f);
        return p;
    }
    const float step = tariff::stepPrice(g, z, takt);
    // Scales the price of one step to a minute: a 30 second step counts twice, a 60 second step
    // once.
    p.price = float(double(step) * (60.0 / double(takt)));
    p.perSecond = takt == 1.0f;
    return p;
}

bool isHoliday(const QString& connectionDb, const QByteArray& key, const QDate& date)
{
    db::Database db = db::Database::open(connectionDb, {false, true, true}, key);
    const db::Value found = db.scalar(QStringLiteral("SELECT [Feiertag] FROM Feiertage WHERE [Datum] = ?"),
                                      {db::Value(OleDate::fromDate(date))});
    db.close();
    // Only null decides, so a row with an empty Feiertag field does not make the day a holiday.
    return !found.isNull();
}

void computeCurrentPrices(db::Database& provider, int land, const QDateTime& now, bool holiday)
{
    const QDate today = now.date();
    const int dayType = tariff::calendarDayType(today, holiday);
    const int hour = now.time().hour();
    db::Recordset rs = provider.openRecordset(
        QStringLiteral("SELECT Providername, Flatrate, FeiertageWieWochenenden, AktuelleMinutengebühr, "
                       "AktuelleMinutengebührSekundengenau FROM Provider WHERE Land = ?"),
        {db::Value(land)});
    while (!rs.eof()) {
        // Starts at 0 and not per second; a flat rate, or a tariff with no row for this hour, is
        // stored that way.
        MinutePrice p;
        if (!rs.field(QStringLiteral("Flatrate")).toBool(false)) {
            const QString table =
                tariff::rateTableFor(dayType, rs.field(QStringLiteral("FeiertageWieWochenenden")).toLong(0), today);
            // The hour range is half open: at 14 h a row from 9 to 14 no longer matches, one from
            // 14 to 18 does.
            db::Recordset rate = provider.openRecordset(
                QStringLiteral("SELECT Gebühren, Abrechnungstakt, Zeiteinheit FROM [%1] "
                               "WHERE Providername = ? AND Beginn <= ? AND Ende > ?").arg(table),
                {rs.field(QStringLiteral("Providername")), db::Value(hour), db::Value(hour)});
            // The query returns the billing step before the time unit, while the function takes
            // them the other way round, hence 0, 2, 1.
            if (!rate.eof())
                p = minutePriceOfRate(rate.field(0), rate.field(2), rate.field(1));
            rate.close();
        }
        rs.edit();
        rs.setField(QStringLiteral("AktuelleMinutengebühr"), db::Value(double(p.price)));
        rs.setField(QStringLiteral("AktuelleMinutengebührSekundengenau"), db::Value(p.perSecond));
        rs.update();
        rs.moveNext();
    }
    rs.close();
}

} // namespace vantrel::app::tariffs
