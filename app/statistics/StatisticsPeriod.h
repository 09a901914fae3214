#pragma once
#include "connlist/ConnectionListReader.h"

#include "db/Database.h"

#include <QDate>
#include <QString>

namespace vantrel::settings { class SettingsStore; }

namespace vantrel::app::statistics {

using connlist::ListSource;

// The period of the two list views: every connection that began on or after the
// first day and ended by midnight after the last day (so one that ends at exactly
// 00:00 of the next day counts); rows without Ende (monthly base fees) never count.
struct Period {
    QDate begin;   // Zeitraumbeginn
    QDate end;     // Zeitraumende
};

// "(Verbindungen.Beginn>=?) AND (Verbindungen.Ende<=?) AND (Verbindungen.Ende Is Not Null)"
// with its two bound values.
QString periodCondition();
db::Params periodParams(const Period& period);

// The begin when none is stored: the calendar date of the first connection of the
// user's own database, else `today` minus 10 days (empty or unreadable database).
QDate defaultBegin(const ListSource& own, const QDate& today);

// The stored begin (DateText, "dd.MM.yyyy"); invalid when the key is missing or unreadable.
QDate storedBegin(const settings::SettingsStore& settings, const QString& section, const QString& key);
void storeBegin(settings::SettingsStore& settings, const QString& section, const QString& key, const QDate& begin);

// A whole number of seconds in words: "1 Stunde, 2 Minuten", "2 Minuten, 1 Sekunde",
// empty for 0. Seconds are left out once there are hours.
QString durationText(qint64 seconds);

// The sort of a list view: the column clicked last (1-based, 0 before the first click)
// and its direction.
struct SortState {
    int column = 0;
    bool descending = true;
};
// A click on `clicked`: a new column sorts ascending, the same column again alternates.
// `loadColumn` is the column the load's order stands for; `sameGroup` says whether two
// columns count as one for the toggle (the share columns of the breakdown).
SortState sortAfterClick(SortState state, int clicked, int loadColumn, int (*group)(int column));

} // namespace vantrel::app::statistics
