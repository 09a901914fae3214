#pragma once
#include <optional>
#include <vector>
#include <QByteArray>
#include <QString>

#include "db/Database.h"
#include "db/TableDef.h"

namespace vantrel::settings { class SettingsStore; }

namespace vantrel::userdb {

inline constexpr const char* kUserDatabaseFileName = "VNBenutzer.dat";
inline constexpr const char* kAdministrator = "Administrator";

// Where the installation key of the user database lives: bare section "Global",
// key "UserDatabaseKey". Its default is the build's placeholder value; no key is
// compiled into the programs beyond that configuration default.
inline constexpr const char* kInstallationKeySection = "Global";
inline constexpr const char* kInstallationKeyName = "UserDatabaseKey";
inline constexpr const char* kInstallationKeyDefault = "UlfSandvoss3";

// The longest password a user may type (the width the field once had).
inline constexpr int kMaxPasswordLength = 14;

// Width of `Kennwort`: it holds a verifier text (docs/security.md), not the password.
inline constexpr int kKennwortWidth = 255;

// One entry of the log-on list. It never carries a password or verifier.
struct UserEntry {
    QString benutzername;            // shown
    QString ursprungsbenutzername;   // key name, settings prefix
    QString datenordner;             // Null read as empty
    bool hasPassword = false;
};

// The user database VNBenutzer.dat: tables `Benutzer`, `Benutzerrechte` and the
// added `Benutzerschlüssel` (wrapped database keys, see UserKeys).
class UserDatabase {
public:
    // Shared data folder, $XDG_DATA_HOME/vantrel/ (default ~/.local/share/vantrel/), with a trailing "/".
    static QString dataFolder();
    // dataFolder() + "VNBenutzer.dat".
    static QString defaultPath();

    // The installation key from the settings (Global\UserDatabaseKey, default placeholder).
    static QByteArray installationKey(const settings::SettingsStore& settings);

    static db::TableDef benutzerTable();
    static db::TableDef benutzerrechteTable();
    static db::TableDef benutzerschluesselTable();

    // Creates the file with its tables, the Administrator row (no password) and the
    // Administrator's keys. True when done. Unlike the old routine, whose result was
    // True on failure, this returns true on success. Fails when the file exists;
    // what was created before a failure stays on disk. *error gets the engine's text.
    static bool BuildUserDB(const QString& path, const QByteArray& installationKey, QString* error = nullptr);

    // Opens the file with the installation key (3031 for a wrong key, 3024 missing).
    static db::Database open(const QString& path, const QByteArray& installationKey,
                             const db::OpenOptions& options = {});

    // Number of rows in `Benutzer`.
    static int countUsers(db::Database& db);
    // True when the Administrator has a password (a verifier in `Kennwort`).
    static bool administratorHasPassword(db::Database& db);
    // The log-on dialog is needed with more than one user or an Administrator password.
    static bool needsLogOnDialog(db::Database& db);
    // Administrator first, then every other user in the order of `Benutzername`.
    static std::vector<UserEntry> listUsers(db::Database& db);
    // Key name (`Ursprungsbenutzername`) of a display name; nullopt when unknown.
    static std::optional<QString> keyNameOf(db::Database& db, const QString& benutzername);
};

} // namespace vantrel::userdb
