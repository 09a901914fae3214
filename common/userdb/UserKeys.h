#pragma once
#include <optional>
#include <QByteArray>
#include <QString>

#include "db/Database.h"
#include "types/OleDate.h"
#include "userdb/KeyCrypto.h"

namespace vantrel::userdb {

// What a log-on or a password operation came to.
enum class KeyStatus {
    Ok,
    WrongPassword,        // a password is set and the typed one differs
    NoPasswordGiven,      // a password is set and nothing was typed
    PasswordTooLong,      // more than 14 characters (after dropping blanks around it)
    UnknownUser,
    NotAdministrator,     // an Administrator operation with another user's session
    KeysMissing,          // the user's wrapped key is missing or does not open
};

// A user whose password was checked: the key of his connection database and,
// for the Administrator only, the private key that opens every user's database key.
// Keep it in memory only; never write it to settings, logs or command lines.
struct UnlockedUser {
    QString keyName;               // Ursprungsbenutzername ("Administrator" for him)
    QByteArray databaseKey;        // SQLCipher key of the user's connection database
    QByteArray administratorKey;   // empty unless keyName is the Administrator
    bool isAdministrator() const { return !administratorKey.isEmpty(); }
};

struct LogOnResult {
    KeyStatus status = KeyStatus::UnknownUser;
    std::optional<UnlockedUser> user;   // set when status is Ok
};

// A user to create: the `Benutzer` row and his keys in one transaction.
struct NewUser {
    QString benutzername;
    QString ursprungsbenutzername;
    QString datenordner;
    QString notizen;
    QString password;     // empty: no password
    OleDate angelegt;
};

// The password verifiers in `Kennwort` and the wrapped database keys in
// `Benutzerschlüssel` (formats in docs/security.md). Every user's connection
// database has a random key, kept wrapped twice: under the user's password
// (under the installation key when he has none) and for the Administrator.
// Passwords compare without regard to case and blanks around them.
class UserKeys {
public:
    // `iterations`: PBKDF2 rounds for verifiers written from now on; stored ones
    // keep their own count.
    UserKeys(db::Database& db, QByteArray installationKey, int iterations = KeyCrypto::kDefaultIterations);

    // Creates the Administrator's key pair and his database key (no password).
    // Runs while a new user database is built; fails when they exist.
    void initialiseAdministrator();

    // Given a key name (empty = the Administrator) and the typed password: checks
    // it and yields the user's database key. A user without password logs on with
    // any input, as before.
    LogOnResult verify(const QString& keyName, const QString& typedPassword) const;
    bool hasPassword(const QString& keyName) const;

    // Inserts the row with a verifier instead of the password, a fresh database key
    // and its two wraps. Returns the key, to create the connection database with.
    // Throws db::DbError (3022 for a taken name); PasswordTooLong via std::invalid_argument.
    QByteArray createUser(const NewUser& user);

    // The user changes his own password (empty new password removes it). The
    // database key stays; only its wrap changes, so the old password stops working.
    KeyStatus changePassword(const QString& keyName, const QString& oldPassword, const QString& newPassword);
    // A checked Administrator sets or removes any user's password (his own too)
    // without knowing the old one.
    KeyStatus setPasswordAsAdministrator(const UnlockedUser& admin, const QString& keyName,
                                         const QString& newPassword);
    // The logged-on user (checked at his log-on; his database key comes from that
    // session) sets or removes his own password without typing the old one again.
    // The key is re-wrapped and the new verifier stored in one transaction.
    KeyStatus setOwnPassword(const UnlockedUser& user, const QString& newPassword);
    // A checked Administrator opens another user's database key without that user's password.
    std::optional<QByteArray> adminOpen(const UnlockedUser& admin, const QString& keyName) const;

    // Removes the user's row and keys.
    void removeUser(const QString& keyName);

private:
    struct Row;
    std::optional<Row> findRow(const QString& keyName) const;
    QString keyText(const QString& keyName, const QString& kind) const;
    void storeKey(const QString& keyName, const QString& kind, const QString& text);
    QByteArray ownWrapKey(const QString& keyName, const QString& normalisedPassword, QString* verifier) const;
    std::optional<QByteArray> unlockAdministratorKey(const QByteArray& wrapKey) const;
    void rewrapOwn(const QString& keyName, const QByteArray& databaseKey, const QString& newPassword,
                   const QByteArray* administratorKey);

    db::Database& m_db;
    QByteArray m_installationKey;
    int m_iterations;
};

} // namespace vantrel::userdb
