/*
 * Keeps the allowance and the remaining time consistent as the focus leaves their boxes, and does
 * the arithmetic for the usage chart and for unit changes. The focus rules edit the box texts in
 * place and return whether the chart needs redrawing; the chart share is then computed from the
 * same four texts. The focus rules test the hours with the lenient number reader, while
 * percentages and rescaling need a full locale number and give nullopt otherwise.
 */
#include "FreeTimeRules.h"

#include <cmath>

#include "EntryNumbers.h"

namespace vantrel::ratesmith {

// 3725 seconds give 1 hour, 2 minutes and 5 seconds.
SplitSeconds splitSeconds(long long seconds)
{
    return {seconds / 3600, (seconds % 3600) / 60, seconds % 60};
}

bool freeHoursLeft(FreeTimeBoxes& b, bool focusWentToMinutes, bool* minutesEmptyToZero)
{
    if (minutesEmptyToZero)
        *minutesEmptyToZero = false;
    // The user is still entering the allowance, so the remaining time is left alone for now.
    if (focusWentToMinutes) {
        if (b.minuten.isEmpty()) {
            b.minuten = QStringLiteral("0");
            if (minutesEmptyToZero)
                *minutesEmptyToZero = true;
        }
        return false;
    }
    // A remaining time that is already filled in is kept; only an empty one is started from the
    // allowance.
    if (b.uebrigH.isEmpty() && leadingNumber(b.stunden) != 0) {
        // A new allowance starts full.
        b.minuten = QStringLiteral("0");
        b.uebrigH = b.stunden;
        b.uebrigMin = QStringLiteral("0");
    }
    return true;
}

bool freeMinutesLeft(FreeTimeBoxes& b, long long& remembered, bool focusWentToHours)
{
    if (focusWentToHours)
        return false;
    // The comparison is by text. With 10 h 30 min in both pairs and 30 remembered, changing the
    // minutes to 45 makes the remaining minutes 45 too.
    if (b.uebrigH == b.stunden && b.uebrigMin == QString::number(remembered)) {
        // The remaining time still equals the allowance: it follows the edit.
        b.uebrigMin = b.minuten;
        remembered = 0;
        return false;
    }
    if (b.uebrigH.isEmpty() && leadingNumber(b.stunden) != 0) {
        b.uebrigH = b.stunden;
        b.uebrigMin = b.minuten;
    }
    return true;
}

std::optional<int> usedPercent(const FreeTimeBoxes& b, const format::LocaleTable& table)
{
    const auto h = localeNumber(b.stunden, table), m = localeNumber(b.minuten, table);
    const auto rh = localeNumber(b.uebrigH, table), rm = localeNumber(b.uebrigMin, table);
    if (!h || !m || !rh || !rm)
        return std::nullopt;
    const double total = *h * 60 + *m;
    if (total == 0)
        return std::nullopt;
    // With 10 h allowed and 7 h 30 min left, 450 / 600 gives 75, so 25 percent are used. Rounding
    // comes before the range check: 1003 of 1000 minutes still rounds to 100 and counts as 0
    // percent used.
    const long long p = roundHalfEven((*rh * 60 + *rm) / total * 100);
    if (p < 0 || p > 100)
        return std::nullopt;
    return int(100 - p);
}

VolumeUnit volumeUnit(const QString& text)
{
    if (text == QLatin1String("Bytes"))
        return VolumeUnit::Bytes;
    if (text == QLatin1String("MB"))
        return VolumeUnit::MB;
    if (text == QLatin1String("GB"))
        return VolumeUnit::GB;
    return VolumeUnit::None;
}

double bytesPerUnit(VolumeUnit unit, bool basis1024)
{
    switch (unit) {
    case VolumeUnit::Bytes: return 1.0;
    case VolumeUnit::MB: return basis1024 ? 1048576.0 : 1000000.0;
    case VolumeUnit::GB: return basis1024 ? 1073741824.0 : 1000000000.0;
    case VolumeUnit::None: break;
    }
    return 0.0;
}

std::optional<QString> rescaledVolume(const QString& text, VolumeUnit from, VolumeUnit to, bool basis1024,
                                      const format::LocaleTable& table)
{
    const auto n = localeNumber(text, table);
    const double f = bytesPerUnit(from, basis1024), t = bytesPerUnit(to, basis1024);
    // A factor of 0 stands for no unit and must not reach the division. "1,5" GB becomes "1536" MB
    // on the 1024 basis and "1500" on the other.
    if (!n || f == 0 || t == 0)
        return std::nullopt;
    return localeNumberText(*n * f / t, table);
}

std::optional<QString> rescaledFee(const QString& text, bool toSmallUnit, const format::LocaleTable& table)
{
    const auto n = localeNumber(text, table);
    if (!n)
        return std::nullopt;
    return localeNumberText(toSmallUnit ? *n * 100 : *n / 100, table);
}

} // namespace vantrel::ratesmith
