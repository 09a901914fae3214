/*
 * Checks the hour periods of a tariff for gaps and shared hours and words the German message for
 * each failure. periodsFault() joins the parts: it looks for overlaps first, then for coverage,
 * and gives back one message at most. Weekdays and weekends are checked apart, so a gap in one is
 * never filled by the other.
 */
#include "tariff/PeriodRules.h"

#include <algorithm>
#include <array>

namespace vantrel::tariff {

namespace {
const QChar CR(13);
const QChar QUOTE(34);
} // namespace

bool overlaps(const HourSpan& a, const HourSpan& b)
{
    // The end hour is exclusive: 8 to 18 and 18 to 24 do not overlap, as 18 < 18 fails, while 8 to
    // 18 and 17 to 24 share hour 17.
    return a.beginn < b.ende && a.ende > b.beginn;
}

std::optional<std::size_t> firstOverlap(const std::vector<HourSpan>& spans)
{
    // Each period is compared with those before it, so the index is that of the later one: for
    // 0-8, 8-18, 17-24 the result is 2.
    for (std::size_t i = 1; i < spans.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (overlaps(spans[i], spans[j]))
                return i;
    return std::nullopt;
}

bool coversWholeDay(const std::vector<HourSpan>& spans)
{
    // Order does not matter, as each period just ticks off its hours: 18-24, 0-8 and 8-18 cover
    // the day. An empty list ticks off none and fails.
    std::array<bool, 24> covered{};
    // Clamping to 0 and 24 keeps a period with wild hours from writing outside the array.
    for (const HourSpan& s : spans)
        for (int h = std::max(0, s.beginn); h < std::min(24, s.ende); ++h)
            covered[std::size_t(h)] = true;
    return std::all_of(covered.begin(), covered.end(), [](bool c) { return c; });
}

CoverageFault coverageFault(const std::vector<HourSpan>& weekdays, const std::vector<HourSpan>& weekends)
{
    if (!coversWholeDay(weekdays))
        return CoverageFault::WorkdaysIncomplete;
    // Tested before the coverage, which an empty list would fail too; otherwise the missing
    // weekend would never get its own message.
    if (weekends.empty())
        return CoverageFault::NoWeekendRow;
    if (!coversWholeDay(weekends))
        return CoverageFault::WeekendsIncomplete;
    return CoverageFault::None;
}

QString incompletePeriodsText(const QString& name)
{
    return QStringLiteral("WARNUNG: Die angegebenen Tarifzeiten für ") + name + QStringLiteral(" sind unvollständig!")
        + CR + CR + QStringLiteral("Beachten Sie: Alle angegebenen Tarifzeiten für ") + name
        + QStringLiteral("-Tarife müssen zusammen einen ganzen Tag von 0 bis 24 Uhr lückenlos abdecken, sowohl für "
                         "Werktage als auch für Wochenenden. Fehlende, nicht angegebene Tarifzeiten haben zur Folge, "
                         "dass in diesen Tagesabschnitten keine ")
        + name + QStringLiteral("-Gebühren berechnet werden können.") + CR + CR
        + QStringLiteral("Klicken Sie nach dem Schließen dieser Meldung auf ") + QUOTE + QStringLiteral("Hinzufügen")
        + QUOTE + QStringLiteral(", um die noch fehlenden Tarifzeiten anzugeben.");
}

QString noWeekendPeriodsText()
{
    return QStringLiteral("Sie haben noch keine Tarifzeiten für Wochenenden festgelegt!") + CR
        + QStringLiteral("Da viele Tarife am Wochende günstiger als an Werktagen sind, verwaltet Vantrel Werktags- und "
                         "Wochenend-Tarife getrennt.")
        + CR + CR + QStringLiteral("Klicken Sie nach dem Schließen dieser Meldung auf ") + QUOTE
        + QStringLiteral("Hinzufügen") + QUOTE
        + QStringLiteral(", um mindestens eine Tarifzeit für Wochenenden anzugeben.");
}

QString overlappingPeriodsText(const QString& name)
{
    return QStringLiteral("WARNUNG: Die angegebenen Tarifzeiten für ") + name
        + QStringLiteral(" überschneiden sich!") + CR + CR
        + QStringLiteral("Beachten Sie: Jede Stunde eines Tages darf nur von einer Tarifzeit für ") + name
        + QStringLiteral(" abgedeckt werden, sowohl für Werktage als auch für Wochenenden.");
}

std::optional<QString> periodsFault(const QString& name, const std::vector<HourSpan>& weekdays,
                                    const std::vector<HourSpan>& weekends, bool flatrate)
{
    // A flat rate is let off the coverage test below but not this one.
    if (firstOverlap(weekdays) || firstOverlap(weekends))
        return overlappingPeriodsText(name);
    if (flatrate)
        return std::nullopt;
    switch (coverageFault(weekdays, weekends)) {
    case CoverageFault::None: return std::nullopt;
    case CoverageFault::NoWeekendRow: return noWeekendPeriodsText();
    case CoverageFault::WorkdaysIncomplete:
    case CoverageFault::WeekendsIncomplete: break;
    }
    return incompletePeriodsText(name);
}

} // namespace vantrel::tariff
