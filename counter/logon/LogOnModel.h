#pragma once
#include "userdb/UserKeys.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace vantrel::db { class Database; }
namespace vantrel::settings { class SettingsStore; }

namespace vantrel::logon {

// One entry of the list `Liste`. Never holds a password or verifier.
struct LogOnEntry {
    enum class Kind { NewUser, Administrator, User };
    Kind kind = Kind::User;
    QString text;          // shown
    QString keyName;       // Ursprungsbenutzername; empty for the new-user entry
    QString datenordner;
    bool hasPassword = false;
};

// The process-wide values of the logged-on user.
struct LoggedOnUser {
    QString sBenutzername;
    QString sUrsprungsbenutzername;   // empty for the Administrator
    QString VNUserKey;                // key name & "_"; empty for the Administrator
    QString sDatenordner;             // with a trailing "/"
    userdb::UnlockedUser unlocked;    // database key (memory only)
    bool isAdministrator() const { return sUrsprungsbenutzername.isEmpty(); }
    // A settings section of this user: VNUserKey & name ("Anna_Options").
    QString section(const QString& name) const { return VNUserKey + name; }
    // The connection database of the user.
    QString verbindungsDB() const { return sDatenordner + QStringLiteral("Vantrel530.mdb"); }
};

// What the new-user function of the dialog created (the user dialog in log-on mode).
struct CreatedUser {
    QString keyName;
    QString datenordner;
    QByteArray databaseKey;
};

// The outcome of OK.
struct LogOnAttempt {
    std::optional<LoggedOnUser> user;   // set when logged on
    QString message;                    // error text when refused
};

// The logic of the log-on dialog `frmAnmelden`: the list, the automatic log-on, the
// password check and the user's values. Passwords are checked only through
// UserKeys::verify (verifiers over the upper-cased password); none is read back.
class LogOnModel {
public:
    LogOnModel(db::Database& userDb, const settings::SettingsStore& settings, QByteArray installationKey);

    // Reads the Administrator's switches and builds the entries.
    void load();

    const std::vector<LogOnEntry>& entries() const { return m_entries; }
    bool newUserAllowed() const { return m_newUserAllowed; }
    bool autoLogOnSwitch() const { return m_autoLogOnSwitch; }
    bool dontQuit() const { return m_dontQuit; }

    // The name the automatic log-on looks for, upper-cased; nullopt when none is
    // wanted (DontAutolog after a log-off, or no switch and no right).
    std::optional<QString> automaticName(const QString& commandLine, const QString& osUserName,
                                         bool dontAutolog) const;
    // The entry the automatic log-on presses OK on: the first one whose upper-cased
    // text equals the name and that has no password.
    std::optional<int> automaticChoice(const QString& commandLine, const QString& osUserName,
                                       bool dontAutolog) const;
    // The entry preselected on activation: text equal to the OS user name exactly.
    std::optional<int> preselection(const QString& osUserName) const;

    // OK on an existing entry with the typed password.
    LogOnAttempt logOn(int index, const QString& typedPassword);
    // OK on the new-user entry after the user dialog created a user.
    LogOnAttempt logOnCreated(const CreatedUser& created);

    // The refusal text of "Beenden" (closeBox false) or of the close box; empty when
    // ending is allowed.
    QString quitRefusal(bool closeBox) const;

    // "/Benutzer" name as compared: from the 10th character behind the switch's
    // start, cut before "/BudgetsAktualisieren", trimmed, upper-cased; empty means
    // "ADMINISTRATOR".
    static QString benutzerSwitchName(const QString& commandLine);

    static QString wrongPasswordText(const QString& name, bool emptyInput, bool administrator);

private:
    LoggedOnUser valuesOf(const LogOnEntry& entry, const userdb::UnlockedUser& unlocked, const QString& newFolder);
    QString rightOfAdministrator(const QString& right) const;

    db::Database& m_db;
    const settings::SettingsStore& m_settings;
    QByteArray m_installationKey;
    std::vector<LogOnEntry> m_entries;
    bool m_newUserAllowed = true;
    bool m_autoLogOnSwitch = false;
    bool m_dontQuit = false;
};

} // namespace vantrel::logon
