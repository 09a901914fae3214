#pragma once
#include "StatisticsPeriod.h"

#include "format/ProgramValues.h"
#include "types/Currency.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace vantrel::app::statistics {

// The five chart types of the monthly chart, by their codes.
enum ChartType : int { Verbindungsdauer = 0, Gebuehren = 1, VolumenGesamt = 2, VolumenGesendet = 3, VolumenEmpfangen = 4 };
// The entries of cmbDarstellung in list order ("Gebühren", "Verbindungsdauer", ...).
QStringList chartTypeTexts();
// The code of an entry text; nullopt for a text that is none of the five.
std::optional<int> chartTypeCode(const QString& text);
bool isVolumeType(int type);

// One day of the month as read.
struct MonthDay {
    qint64 seconds = 0;
    double fee = 0;          // rounded to the currency's decimals
    double megabytes = 0;
    qint64 shareSeconds = 0; // stacked mode: the selected target's part
    double shareFee = 0;
    double shareMegabytes = 0;
    QString infoGesamt;      // read-out of the bar
    QString infoAnteil;      // read-out of the share (equal to infoGesamt when not stacked)
};

struct MonthData {
    bool ok = true;
    QString error;
    int days = 30;
    std::array<MonthDay, 32> day{};   // index 1..31
    double maxFee = 0, maxMegabytes = 0;
    int maxMinutes = 0;
    double totalSeconds = 0, totalFees = 0, totalUnits = 0;
    Currency totalBytes;
};

struct MonthQuery {
    int type = Gebuehren;
    int month = 1, year = 2000;
    QString target;          // "(Alle)" or a target name
    bool stacked = false;    // share of `target` stacked into the bars of all targets
};

// The reading phase of the drawing: values per day, maxima, totals and read-outs.
// Month, year and target go into the query as bound values.
MonthData readMonth(const ListSource& source, const MonthQuery& query, const format::ProgramValues& values);
// "(Alle)" and then the targets of the month in ascending order.
QStringList monthTargets(const ListSource& source, int month, int year);

// The read-out text of one day's row; empty on a volume chart for a day without volume.
QString readoutText(qint64 seconds, Currency fees, std::optional<qint64> units, std::optional<Currency> bytes, int type,
                    const format::ProgramValues& values);
// Whole minutes as "1 min", "45 min", "2 h", "2 h, 5 min".
QString minutesText(qint64 minutes);

} // namespace vantrel::app::statistics
