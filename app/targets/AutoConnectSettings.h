#pragma once
#include <iterator>

#include <QString>
#include <QStringList>

namespace vantrel::settings { class SettingsStore; }

namespace vantrel::app::targets {

// The waiting times of the auto-connect dialog, in list order.
struct AutoConnectInterval {
    const char* text;
    int fiveSecondUnits;
};
inline constexpr AutoConnectInterval kAutoConnectIntervals[] = {
    {"5 Sekunden", 1},   {"15 Sekunden", 3},  {"30 Sekunden", 6},  {"1 Minute", 12},    {"2 Minuten", 24},
    {"3 Minuten", 36},   {"5 Minuten", 60},   {"10 Minuten", 120}, {"15 Minuten", 180}, {"30 Minuten", 360},
    {"45 Minuten", 540}, {"60 Minuten", 720}, {"2 Stunden", 1440},
};
inline constexpr int kAutoConnectIntervalCount = int(std::size(kAutoConnectIntervals));

// What the dialog shows of <prefix>Options.
struct AutoConnectChoice {
    bool on = false;
    int entryIndex = -1;      // in the sorted entry list; -1 without entries
    int intervalIndex = 7;    // -1: a stored value the list does not offer
};
// `entries` sorted as the drop-down list shows them.
AutoConnectChoice loadAutoConnect(const settings::SettingsStore& settings, const QString& section,
                                  const QStringList& entries);

// OK: on → AutoConnect "1", the entry and the interval; off → only AutoConnect "0"
// (entry and interval stay for the next time). False (nothing written) when auto-connect
// is on without a waiting time: a stored "0" made the counter never dial.
bool saveAutoConnect(settings::SettingsStore& settings, const QString& section, bool on, const QString& entry,
                     int intervalIndex);
QString noIntervalText();

// The entry list as the sorted drop-down list shows it.
QStringList sortedEntries(QStringList entries);

QString dialUpMissingText();
QString noEntriesQuestion(int iOSKind);
QString entryLabelText(int iOSKind);
QString autoConnectIntroText();

} // namespace vantrel::app::targets
