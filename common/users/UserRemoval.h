#pragma once
#include <QString>

namespace vantrel::settings { class SettingsStore; }

namespace vantrel::users {

class UserStore;

// The user the removal works on.
struct RemovalPlan {
    QString benutzername;    // N
    QString keyName;         // K, Ursprungsbenutzername: the settings prefix
    QString datenordner;     // D
    bool shared = false;     // another user keeps his database in D
};

// What a removal did beyond the rows (failures after the rows do not stop it).
struct RemovalOutcome {
    bool databaseKept = false;     // copied to the backup and deleted (false: shared or the copy failed)
    bool compacted = false;
};

// Removing a user: his rows and keys, his ten settings sections, a copy of his
// connection database, the compaction of the user database.
class UserRemoval {
public:
    // `backupFolder`: where "Ehemalige Datenbank von <name>.mdb" is kept.
    UserRemoval(const UserStore& store, settings::SettingsStore& settings, QString backupFolder);

    // Reads D and whether it is shared. Throws db::DbError.
    RemovalPlan plan(const QString& benutzername) const;
    static QString confirmationText(const RemovalPlan& plan);
    static QString administratorRefusal();
    static QString accessViolation(const QString& benutzername);

    // Deletes the rows (one transaction; throws db::DbError and changes nothing when
    // that fails), then sections, backup and compaction, each on its own.
    RemovalOutcome remove(const RemovalPlan& plan) const;

    // The copy's path; the name is made safe for a file name.
    QString backupPath(const QString& benutzername) const;

private:
    const UserStore& m_store;
    settings::SettingsStore& m_settings;
    QString m_backupFolder;
};

} // namespace vantrel::users
