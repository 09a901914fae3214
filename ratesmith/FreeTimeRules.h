#pragma once
#include <optional>
#include <QString>

#include "format/LocaleTable.h"

namespace vantrel::ratesmith {

// The four boxes of the free-minute page that the entry rules keep in step.
struct FreeTimeBoxes {
    QString stunden, minuten;        // txtFreistunden, txtFreiminuten
    QString uebrigH, uebrigMin;      // txtUebrigH, txtUebrigMin
};

// Hours and minutes of stored seconds, as the boxes show them.
struct SplitSeconds { long long h, min, sek; };
SplitSeconds splitSeconds(long long seconds);

// txtFreistunden lost the focus. Returns true when the chart is to be redrawn;
// `minutesEmptyToZero` is set when the minutes box got "0" to be selected.
bool freeHoursLeft(FreeTimeBoxes& b, bool focusWentToMinutes, bool* minutesEmptyToZero = nullptr);
// txtFreiminuten lost the focus; `remembered` is the minutes value it had when it
// got the focus (set back to 0 when the remaining minutes followed). Returns
// true when the chart is to be redrawn.
bool freeMinutesLeft(FreeTimeBoxes& b, long long& remembered, bool focusWentToHours);

// The used share of the free time in percent, nullopt when no chart is shown
// (unreadable boxes, no allowance, remaining time outside 0 to the allowance).
std::optional<int> usedPercent(const FreeTimeBoxes& b, const format::LocaleTable& table);

// Volume units of the data-volume page.
enum class VolumeUnit { Bytes, MB, GB, None };
VolumeUnit volumeUnit(const QString& text);
double bytesPerUnit(VolumeUnit unit, bool basis1024);   // 0 for None
// The number text rescaled from one unit to another so the bytes stay the same;
// nullopt when the text is no locale number (the box stays unchanged).
std::optional<QString> rescaledVolume(const QString& text, VolumeUnit from, VolumeUnit to, bool basis1024,
                                      const format::LocaleTable& table);
// The fee rescaled between the currency (toSmallUnit false) and Cent/Rappen.
std::optional<QString> rescaledFee(const QString& text, bool toSmallUnit, const format::LocaleTable& table);

} // namespace vantrel::ratesmith
