/*
 * Runs the log-on with its dialog. run tries the automatic log-on first and shows frmAnmelden only
 * if that fails and someone is present; a success begins the user's turn and returns the unlocked
 * user. From the log-on dialog, the new-user function can open a second dialog on top. Pointers to
 * both are kept while they are open, so that raise and closeOpenDialogs can reach them from
 * outside the waiting exec calls.
 */
#include "CounterLogOnDialog.h"

#include "CounterLogOn.h"
#include "CounterState.h"

#include "db/Database.h"
#include "logon/LogOnUserHost.h"
#include "users/UserNames.h"
#include "users/UserStore.h"
#include "users/frmBenutzerEigenschaften.h"
#include "settings/SettingsStore.h"
#include "userdb/UserDatabase.h"

#include <cstdio>

namespace vantrel::counter {

CounterLogOnDialog::CounterLogOnDialog(CounterState& state, settings::SettingsStore& settings,
                                       sys::MessageBoxService& messages)
    : m_state(state), m_settings(settings), m_messages(messages)
{
    // The default captures this object, so it must stay at its address while the function is in
    // use; setNewUserFunction replaces it.
    m_newUser = [this](QWidget* parent) { return runNewUserDialog(parent); };
}

std::optional<logon::CreatedUser> CounterLogOnDialog::runNewUserDialog(QWidget* parent)
{
    // The same dialog as the management program's, in log-on mode: the Administrator's
    // template (rights, folder rule) from the user database.
    const users::UserStore store(m_state.sBenutzerDB, userdb::UserDatabase::installationKey(m_settings));
    users::frmBenutzerEigenschaften::Opening opening;
    opening.entry = QString::fromUtf8(users::kNewUserEntry);
    opening.logOn = true;
    try {
        opening.templateSettings = store.loadAdminSettings();
        // Both names of every user listed go into the list, so the dialog knows display names as
        // well as original names already taken.
        for (const auto& u : store.otherUsers())
            opening.otherNames << u.benutzername << u.ursprungsbenutzername;
    } catch (const db::DbError&) {
        // the defaults; the save reports what fails
    }
    // Without an assigned folder in the template, the shared data folder serves as the base of the
    // proposal.
    if (!opening.templateSettings.speicherordnerZugewiesen || opening.templateSettings.speicherordner.isEmpty())
        opening.proposedFolderBase = userdb::UserDatabase::dataFolder();
    logon::LogOnUserHost host(m_messages, m_settings, m_state.bLand);
    users::frmBenutzerEigenschaften dialog(store, host, opening, parent);
    m_openUserDialog = &dialog;
    dialog.exec();
    // Cleared as soon as exec returns, so raise falls back to the log-on dialog, which is still
    // open underneath.
    m_openUserDialog.clear();
    if (dialog.result() != QDialog::Accepted || !dialog.created())
        return std::nullopt;
    const users::CreatedUser& made = *dialog.created();
    return logon::CreatedUser{made.keyName, made.datenordner, made.databaseKey};
}

CounterLogOnDialog::~CounterLogOnDialog() = default;

std::optional<userdb::UnlockedUser> CounterLogOnDialog::run(const CounterCommandLine& commandLine, bool dontAutolog)
{
    const QByteArray installationKey = userdb::UserDatabase::installationKey(m_settings);
    db::Database userDb = userdb::UserDatabase::open(m_state.sBenutzerDB, installationKey);
    logon::LogOnModel model(userDb, m_settings, installationKey);
    logon::frmAnmelden dialog(model, m_messages, m_newUser);
    const QString osUser = CounterLogOn::osUserName();
    // True means the automatic log-on settled the matter and the dialog is never shown.
    if (!dialog.loadAndTryAutomatic(commandLine.text(), osUser, dontAutolog)) {
        if (m_unattended) {
            std::fprintf(stderr, "Vantrel: a log-on is needed and no user without password was named\n");
            return std::nullopt;
        }
        dialog.preselect(osUser);
        m_open = &dialog;
        dialog.exec();
        m_open.clear();
    }
    // Checked for both ways, since a dialog can close without a user.
    if (dialog.quitRequested() || !dialog.loggedOn())
        return std::nullopt;
    // The turn begins only after a successful log-on, so a cancelled one leaves it untouched.
    m_turn.begin(*dialog.loggedOn());
    return dialog.loggedOn()->unlocked;
}

bool CounterLogOnDialog::raise()
{
    // The user dialog comes first because it lies over the log-on dialog and is the one waiting
    // for input.
    QDialog* dialog = m_openUserDialog ? m_openUserDialog.data() : static_cast<QDialog*>(m_open.data());
    if (!dialog)
        return false;
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return true;
}

void CounterLogOnDialog::closeOpenDialogs()
{
    // Closed from the inside out: the user dialog's exec runs within that of the log-on dialog and
    // has to return first.
    if (m_openUserDialog)
        m_openUserDialog->done(QDialog::Rejected);
    // done() bypasses the refusal of "Beenden": the counter ends anyway.
    if (m_open)
        m_open->done(QDialog::Rejected);
}

} // namespace vantrel::counter
