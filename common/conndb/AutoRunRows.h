#pragma once
#include <vector>

#include <QString>

namespace vantrel::db { class Database; }

namespace vantrel::conndb {

// What a `Startschalter` value of table `Ausführen` holds: the start parameters,
// then optionally " *#+" (end the program with the connection) and " ++++" with
// a delay of 1 to 60 seconds. The dial-up target dialogs write it, the counter
// reads it; both go through these two functions.
struct StartSwitches {
    QString parameters;
    bool endWithConnection = false;
    int delaySeconds = 0;   // 0: start at once
};
// The first marker counts; parameters holding a marker text are read wrongly, as
// they always were.
StartSwitches parseStartschalter(const QString& value);
// One of: parameters; parameters " *#+"; parameters " ++++"d; parameters " *#+ ++++"d.
QString composeStartschalter(const StartSwitches& switches);

// "www.", "http://", "mailto:" at the start, any case: opened by the system's
// program for addresses; anything else is a file.
bool isInternetAddress(const QString& programm);

// One row of `Ausführen` for one dial-up entry.
struct AutoRunRow {
    QString programm;
    QString startschalter;
    int fenstermodus = 0;   // 0 normal, 1 minimised, 2 maximised
};

// The rows of `entry` in stored order (the name is a bound value).
std::vector<AutoRunRow> readAutoRunRows(db::Database& connections, const QString& entry);
// Replaces the rows of `entry` by `rows`, in their order, in one transaction: a
// failure (db::DbError) leaves the old rows as they were.
void replaceAutoRunRows(db::Database& connections, const QString& entry, const std::vector<AutoRunRow>& rows);

} // namespace vantrel::conndb
