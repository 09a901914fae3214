/*
 * Connects the user management and password dialogs to the main window: they call the
 * UserDialogsHost interface, and this class answers with the window's own services, tools, log-on
 * values and counter link. In the other direction, showForm opens one of the two dialogs by its
 * form name. One object, built from the main window's parts, serves both dialogs, so they work on
 * the same shared state.
 */
#pragma once
#include "users/UserDialogsHost.h"

namespace vantrel::app {

class CounterLink;
class ShellPort;
class ToolRegistry;
struct AreaForms;
struct LogOnValues;
struct MainWindowParts;

// The user management's and the password dialog's way into the management program.
class UserDialogsWiring : public users::UserDialogsHost {
public:
    explicit UserDialogsWiring(const MainWindowParts& parts);

    sys::MessageBoxService& messages() override;
    settings::SettingsStore& settings() override;
    QString chooseFolder(QWidget* parent, const QString& title, const QString& start) override;
    bool buildConnectionDatabase(const QString& path, const QByteArray& newUserKey) override;
    QString setPassword(const QString& keyName, const QString& password) override;
    void ownPasswordChanged() override;
    void userAdded() override;
    void allUsersRemoved() override;
    void usersChanged() override;
    void userRemoved(const QString& keyName) override;
    void administratorFolderChanged(const QString& folder) override;
    QString administratorFolder() override;
    QDateTime administratorLoggedOnSince() override;
    QString ownKeyName() override;
    bool mayRemoveOwnPassword() override;
    QString backupFolder() override;

    // frmBenutzer (the Administrator's alone) or frmBenutzerKennwort (with the right), modal.
    void showForm(const QString& form);

private:
    // The members are references and own nothing, so what they refer to must outlive this object.
    // The reference members also rule out assigning one wiring to another.
    QWidget& m_window;
    ShellPort& m_shell;
    ToolRegistry& m_tools;
    settings::SettingsStore& m_settings;
    sys::MessageBoxService& m_boxes;
    LogOnValues& m_values;
    CounterLink& m_counter;
    AreaForms& m_forms;
};

} // namespace vantrel::app
