#pragma once
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "format/ProgramValues.h"

namespace vantrel::db { class Database; }
namespace vantrel::sys { class Clock; }

namespace vantrel::ratescope {

// One period of the shown tariff for the day type shown.
struct TarifPeriode {
    QString sZeitraum;              // "8-18 Uhr"
    int bBeginn = 0;                // first hour
    int bStunden = 0;               // Ende - Beginn
    float sngTakt = 60.0f;          // billing step, seconds
    float sngEinheitenpreis = 0.0f; // price of one step
    float sngKosten = 0.0f;         // cost of the length last computed
};

struct TariffDay {
    float sngVerbindungsentgelt = 0.0f;
    std::vector<TarifPeriode> periods;   // ascending begin hour
};

// Reads today's periods of `carrier` (an Internet tariff's name or a carrier's)
// for day type `tagtyp` from the provider database. nullopt when the name has
// no row in `Provider`. Database errors are thrown (db::DbError).
std::optional<TariffDay> TarifzeitenLesen(db::Database& provider, const QString& carrier, int tagtyp,
                                          const QDate& today);

// What a connection of `seconds` costs in `p`; kept in p.sngKosten.
float kostenFuer(TarifPeriode& p, float connectionFee, qint64 seconds);

// The amount text of the chart: 2 decimals, a blank and the currency text
// (the Swiss currency form in Switzerland).
QString amountText(float amount, int land, const QString& currency);

// One row of the period list (tab "Tarifzeitenliste").
struct PeriodListRow {
    QString uhrzeit;          // "8-18 Uhr"
    QString tarifzeit;        // sZeitraum
    QString einheit;          // "60 sek"
    QStringList costs;        // 3, 5, 10, 30, 60 minutes
};
std::vector<PeriodListRow> periodList(TariffDay& day, int land, const QString& currency);
// The row of the period running at `hour` (the last row that begins no later); -1 none.
int currentPeriodRow(const TariffDay& day, int hour);

// Today's day type (TagtypErmitteln): 3 holiday (a row of Feiertage in the
// user's connection database), 2 Saturday or Sunday, else 1. Evaluated once
// per date. When the connection database cannot be opened the calendar decides
// and `noHolidayDatabase` is set for that evaluation (the caller's message).
class DayTypeSource {
public:
    DayTypeSource(sys::Clock& clock, QString connectionDatabase, QByteArray key)
        : m_clock(clock), m_path(std::move(connectionDatabase)), m_key(std::move(key)) {}

    struct Result {
        int tagtyp = 1;
        bool evaluated = false;           // the date was new
        bool noHolidayDatabase = false;   // show the message (once per date)
    };
    Result TagtypErmitteln();

    static QString noHolidayDatabaseText();

private:
    sys::Clock& m_clock;
    QString m_path;
    QByteArray m_key;
    QDate m_lastDate;
    int m_lastType = 1;
};

} // namespace vantrel::ratescope
