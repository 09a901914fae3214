#pragma once
#include <optional>
#include <utility>
#include <vector>
#include <QString>

#include "db/Value.h"
#include "format/LocaleTable.h"
#include "tariff/PeriodRules.h"
#include "types/Currency.h"

namespace vantrel::ratesmith {

// Weekdays and weekends have one period table each; holidays have none.
enum class DayType { Werktage = 1, Wochenenden = 2 };
QString periodTableName(DayType day);   // "Providertarife Werktage" / "Providertarife Wochenenden"

// One row of a period table: the hours Beginn <= h < Ende at a price per time unit.
struct TariffPeriod {
    int beginn = 0;
    int ende = 24;
    Currency gebuehren;
    long long zeiteinheit = 1;             // minutes the price buys
    std::optional<double> abrechnungstakt; // billing increment in seconds; Null counts as 60
    bool operator==(const TariffPeriod&) const = default;
};

// The five texts of one line of the period list.
struct PeriodListTexts {
    QString beginn, ende, gebuehren, pro, abrechnung;
};
PeriodListTexts periodListTexts(const TariffPeriod& p, const QString& sWaehrung, const format::LocaleTable& table);

// Whether the periods cover every hour 0 to 23.
bool coversWholeDay(const std::vector<TariffPeriod>& periods);

// The save's test that both day types cover 0 to 24 h.
using tariff::CoverageFault;
CoverageFault coverageFault(const std::vector<TariffPeriod>& weekdays, const std::vector<TariffPeriod>& weekends);

// What the period dialog holds when "OK" is pressed.
struct PeriodEntry {
    bool ganztags = false;
    QString beginnText, endeText;
    enum class Unit { Minute, Stunde, Mehrere } unit = Unit::Minute;
    QString intervallText;                 // minutes of "pro n Minuten"
    enum class Takt { Stundenweise, Minutentakt, Sekunden, Sekundengenau } takt = Takt::Minutentakt;
    QString taktText;                      // seconds of "Im n -Sekundentakt"
    QString betragText;
    bool inSmallUnit = true;               // "Cent" / "Rp" selected, not the currency symbol
};

enum class PeriodField { Beginn, Ende, Intervall, TaktIntervall, Betrag };

struct PeriodCheck {
    bool ok = false;
    QString message;                       // shown with the warning icon when not ok
    PeriodField focus = PeriodField::Beginn;
    TariffPeriod period;                   // the period to write when ok
};

// The checks of the period dialog's "OK", in their order. `listed` are the
// (Beginn, Ende) hours of the lines of the list (same day type); the line at the
// 1-based position `ursprungIndex` (99 for a new period) is left out of the
// overlap test.
PeriodCheck checkPeriodEntry(const PeriodEntry& entry, const QString& tariffName, int bLand,
                             const format::LocaleTable& table, const std::vector<std::pair<int, int>>& listed,
                             int ursprungIndex);

} // namespace vantrel::ratesmith
