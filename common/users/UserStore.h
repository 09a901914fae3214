#pragma once
#include "users/UserRights.h"

#include "db/Database.h"
#include "userdb/UserDatabase.h"
#include "userdb/UserKeys.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace vantrel::users {

// The Administrator's rows of `Benutzerrechte`: the rights template for new users
// and his four settings.
struct AdminSettings {
    RightStates rights = defaultRights(true);
    bool speicherordnerZugewiesen = false;   // new users' folders made below `speicherordner`
    QString speicherordner;                  // empty: not set yet
    bool anmeldenAlsNeuerBenutzer = true;
    bool autoAnmelden = false;
};

// A user as the properties dialog shows him. Never a password or verifier.
struct UserDetails {
    QString benutzername;
    QString ursprungsbenutzername;
    QString datenordner;
    QString notizen;
    db::Value angelegt, angemeldet, abgemeldet;   // Null: never
    bool hasPassword = false;
    RightStates rights = defaultRights(false);
};

// What OK of the properties dialog stores for an existing user.
struct UserUpdate {
    QString oldName;          // Benutzername as loaded
    QString newName;          // trimmed, checked
    QString datenordner;      // empty: unchanged
    QString notizen;
    RightStates rights{};
};

// "Die Benutzerdatenbank kann nicht gelesen werden:" and the engine's text.
QString unreadableText(const db::DbError& error);

// The user database as the user dialogs work on it. Each call opens the file for
// its work and closes it again.
class UserStore {
public:
    UserStore(QString path, QByteArray installationKey);

    const QString& path() const { return m_path; }
    const QByteArray& installationKey() const { return m_installationKey; }
    db::Database open(bool readOnly = false) const;

    AdminSettings loadAdminSettings() const;
    // The fourteen or fifteen rows in one transaction: all or none.
    void saveAdminSettings(const AdminSettings& settings) const;

    // Every user but the Administrator, in the order of `Benutzername`.
    std::vector<userdb::UserEntry> otherUsers() const;
    // 3021 when the user is gone.
    UserDetails loadUser(const QString& benutzername) const;
    // Whether `typed` is the user's present password (any case, blanks around ignored).
    bool isPassword(const QString& keyName, const QString& typed) const;

    // Row, keys and rights of a new user; returns his database key. Nothing stays
    // when a step fails. Throws db::DbError.
    QByteArray addUser(const userdb::NewUser& user, const RightStates& rights) const;
    // Row (name, folder, notes) and rights, a rename carried into the rights rows,
    // in one transaction. Throws db::DbError.
    void updateUser(const UserUpdate& update) const;
    // The Administrator's notes (his folder is a setting).
    void updateAdministratorNotes(const QString& notizen) const;

private:
    QString m_path;
    QByteArray m_installationKey;
};

} // namespace vantrel::users
