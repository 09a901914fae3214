#pragma once
#include <QDateTime>
#include <QString>

class QWidget;

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class MessageBoxService; }

namespace vantrel::users {

// What the user dialogs ask of the program that shows them. The management
// program and the counter each implement every method.
class UserDialogsHost {
public:
    virtual ~UserDialogsHost() = default;

    virtual sys::MessageBoxService& messages() = 0;
    virtual settings::SettingsStore& settings() = 0;

    // The folder browser: the chosen folder, empty when cancelled.
    virtual QString chooseFolder(QWidget* parent, const QString& title, const QString& start) = 0;

    // A connection database at `path` for a user whose data folder has none
    // (BUILD_NEW_DATABASE). `newUserKey` is the key of a user just created (empty
    // otherwise). True when the file exists afterwards.
    virtual bool buildConnectionDatabase(const QString& path, const QByteArray& newUserKey) = 0;

    // Sets or removes (empty) the password of the user `keyName` ("Administrator"
    // for him). Whoever holds the user's database key re-wraps it, then the new
    // verifier is stored. Empty result: done; otherwise a German reason.
    virtual QString setPassword(const QString& keyName, const QString& password) = 0;

    // The logged-on user's own password changed (KENNWORT_GEÄNDERT, without password).
    virtual void ownPasswordChanged() = 0;
    // A user was added (tlAbmelden shown, BENUTZER_HINZUGEFÜGT).
    virtual void userAdded() = 0;
    // Only the Administrator is left (tlAbmelden hidden, BENUTZER_ALLE_GELÖSCHT).
    virtual void allUsersRemoved() = 0;
    // Users were added or renamed: lists of users elsewhere are refilled.
    virtual void usersChanged() = 0;
    // A user was removed: views that show his data go back to the own data.
    virtual void userRemoved(const QString& keyName) = 0;
    // The Administrator's own data folder moved: the program goes on with it.
    virtual void administratorFolderChanged(const QString& folder) = 0;

    // The Administrator's data folder (Global\DatabaseFolder, else the program's own).
    virtual QString administratorFolder() = 0;
    // When the Administrator logged on ("Angemeldet seit:").
    virtual QDateTime administratorLoggedOnSince() = 0;
    // The logged-on user's key name (Ursprungsbenutzername; "Administrator" for him).
    virtual QString ownKeyName() = 0;
    // The logged-on user may log on without a password (right KennwortLöschen).
    virtual bool mayRemoveOwnPassword() = 0;
    // Where copies of removed users' databases are kept.
    virtual QString backupFolder() = 0;
};

} // namespace vantrel::users
