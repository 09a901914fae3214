#pragma once
#include "users/UserDialogsHost.h"

namespace vantrel::logon {

// The counter's side of the user dialogs while a person logs on as a new user:
// nobody is logged on yet, so the counter builds the new database itself, makes no
// menu tool visible and sends no command.
class LogOnUserHost : public users::UserDialogsHost {
public:
    LogOnUserHost(sys::MessageBoxService& messages, settings::SettingsStore& settings, int country);

    sys::MessageBoxService& messages() override { return m_messages; }
    settings::SettingsStore& settings() override { return m_settings; }
    QString chooseFolder(QWidget* parent, const QString& title, const QString& start) override;
    // BuildNewDB with the new user's key, the budget sums reset.
    bool buildConnectionDatabase(const QString& path, const QByteArray& newUserKey) override;
    // No user is logged on: no password but the new user's own is set here.
    QString setPassword(const QString& keyName, const QString& password) override;
    // The counter tells no other program of these.
    void ownPasswordChanged() override {}
    void userAdded() override {}
    void allUsersRemoved() override {}
    void usersChanged() override {}
    void userRemoved(const QString&) override {}
    void administratorFolderChanged(const QString&) override {}
    QString administratorFolder() override;
    QDateTime administratorLoggedOnSince() override { return QDateTime(); }
    QString ownKeyName() override { return QString(); }
    bool mayRemoveOwnPassword() override { return false; }
    QString backupFolder() override;

private:
    sys::MessageBoxService& m_messages;
    settings::SettingsStore& m_settings;
    int m_country;
};

} // namespace vantrel::logon
