#pragma once
#include <functional>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "conndb/ConnDbResult.h"

namespace vantrel::conndb {

// Country codes as the locale gives them.
enum Country : int { Germany = 0, Austria = 1, Switzerland = 2 };

// Path of a user's connection database in a data folder.
QString connectionDatabasePath(const QString& dataFolder);

struct BuildNewDBResult {
    bool failed = false;          // the old routine's "True = failed"
    QString path;                 // the database's path
    int errorNumber = 0;          // the engine's error when failed
    QString errorDescription;
    QStringList messages;         // failure texts of the steps (error icon), in order
    // Set when keep-budgets was off and the database was created: the caller sets the
    // user's running month and week budget sums to 0.
    bool resetBudgetSums = false;
};

struct DBNeuAngelegtResult {
    bool created = false;         // a new database is in place; the caller repeats what failed
    bool asked = false;
    BuildNewDBResult build;
};

// Creation of a user's connection database and its creation steps. Each step opens the file
// itself, exclusively, with `key` (the user's database key; empty = unencrypted), and closes it.
class ConnectionDatabase {
public:
    // Builds the whole file in a temporary file beside `path` and renames it into place
    // only when every step succeeded; an existing file is left untouched (failed, no message).
    // `beforeStep` (tests) is called with each step's name and the file being built.
    using StepHook = std::function<void(const QString& step, const QString& file)>;
    static BuildNewDBResult BuildNewDB(const QString& path, const QByteArray& key, int country, bool keepBudgets,
                                       const StepHook& beforeStep = {});

    // Asks `confirm` (Yes = true) with the question text, then builds a new empty database
    // in `dataFolder`. created is BuildNewDB's real result.
    static DBNeuAngelegtResult DBNeuAngelegt(const QString& dataFolder, const QByteArray& key, int country,
                                             const std::function<bool(const QString& question)>& confirm);

    static StepResult BuildProviderDB(const QString& path, const QByteArray& key);
    static StepResult BuildCarrierDB(const QString& path, const QByteArray& key);
    static StepResult BuildCategoriesDB(const QString& path, const QByteArray& key);
    static StepResult BuildProviderExtDB(const QString& path, const QByteArray& key);
    static StepResult BuildErinnerungenDB(const QString& path, const QByteArray& key);
    // onlyMissing: append only the fields that are not there yet (used for databases at
    // "6.00.01", whose fields are not known for sure) instead of failing on the first.
    static StepResult BuildVerbindungenExtDB(const QString& path, const QByteArray& key, bool onlyMissing = false);
    static StepResult BuildVerbindungenExtDBVersion21(const QString& path, const QByteArray& key);
    static StepResult BuildVerbindungenExtDBVersion25(const QString& path, const QByteArray& key);
    // Refills Feiertage with the country's built-in list. Throws DbError (no handler of its own).
    static void BuildHolidayList(const QString& path, const QByteArray& key, int country);
};

} // namespace vantrel::conndb
