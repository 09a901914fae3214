#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "types/Currency.h"

namespace vantrel::db { class Database; class Value; }

namespace vantrel::app::tariffs {

// The price of one online minute in a rate row, as the list shows and sorts it:
// the linear price G / Z (no steps, no fees), in single precision.
struct MinutePrice {
    float price = 0.0f;
    bool perSecond = false;   // the row bills in steps of exactly one second
};
MinutePrice minutePriceOfRate(const db::Value& gebuehren, const db::Value& zeiteinheit, const db::Value& abrechnungstakt);

// Whether `date` is a holiday of the user (table Feiertage of the connection
// database, opened shared and read-only so the counter may hold it meanwhile).
// Throws db::DbError.
bool isHoliday(const QString& connectionDb, const QByteArray& key, const QDate& date);

// AktuelleMinutengebuehrenBerechnen: writes AktuelleMinutengebühr and
// AktuelleMinutengebührSekundengenau of every tariff of `land` for the hour of
// `now`, with the weekday or weekend rates the day type chooses. Throws
// db::DbError; rows already written keep their new values.
void computeCurrentPrices(db::Database& provider, int land, const QDateTime& now, bool holiday);

// iLetzteStunde: the prices are computed at most once per clock hour, and
// again after a load or a reported change (25 = none yet).
class PriceHour {
public:
    bool due(const QDateTime& now) const { return now.time().hour() != m_letzteStunde; }
    void computed(const QDateTime& now) { m_letzteStunde = now.time().hour(); }
    void force() { m_letzteStunde = 25; }
    int iLetzteStunde() const { return m_letzteStunde; }

private:
    int m_letzteStunde = 25;
};

} // namespace vantrel::app::tariffs
