#pragma once
#include <optional>
#include <vector>
#include <QString>

namespace vantrel::tariff {

// The hours Beginn <= h < Ende of one row of a period table.
struct HourSpan {
    int beginn = 0;
    int ende = 24;
};

// Rule: two periods of one day type overlap when they share an hour.
bool overlaps(const HourSpan& a, const HourSpan& b);
// The first period that overlaps an earlier one, nullopt when none does.
std::optional<std::size_t> firstOverlap(const std::vector<HourSpan>& spans);

// Rule: the periods of one day type cover every hour 0 to 23.
bool coversWholeDay(const std::vector<HourSpan>& spans);

// The save's test that both day types cover 0 to 24 h.
enum class CoverageFault { None, WorkdaysIncomplete, NoWeekendRow, WeekendsIncomplete };
CoverageFault coverageFault(const std::vector<HourSpan>& weekdays, const std::vector<HourSpan>& weekends);

// The save's messages for a tariff whose periods leave hours uncovered, and whose
// weekend has none at all.
QString incompletePeriodsText(const QString& name);
QString noWeekendPeriodsText();
// A tariff whose periods share hours.
QString overlappingPeriodsText(const QString& name);

// The periods of a tariff that comes from outside (an exchange file, an update),
// checked as the editor's save and period dialog would: the message that refuses
// it, nullopt when it passes. A flat rate needs no full coverage.
std::optional<QString> periodsFault(const QString& name, const std::vector<HourSpan>& weekdays,
                                    const std::vector<HourSpan>& weekends, bool flatrate);

} // namespace vantrel::tariff
