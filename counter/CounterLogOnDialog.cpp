/*
 * Takes the counter from its command line to a logged-on user, first by the automatic log-on and,
 * if that fails, by the log-on dialog. That dialog receives m_newUser, the callback that opens the
 * new-user dialog. Both dialogs live on the stack of the method that runs them; m_open and
 * m_openUserDialog point to them only during exec(), which is how raise() and closeOpenDialogs()
 * reach them from inside the event loop.
 */
#include "CounterLogOnDialog.h"

#include "CounterLogOn.h"
#include "CounterState.h"

#include "db/Database.h"
#include "logon/NewUserCreation.h"
#include "logon/frmBenutzerEigenschaften.h"
#include "settings/SettingsStore.h"
#include "userdb/UserDatabase.h"

#include <cstdio>

namespace vantrel::counter {

CounterLogOnDialog::CounterLogOnDialog(CounterState& state, settings::SettingsStore& settings,
                                       sys::MessageBoxService& messages)
    : m_state(state), m_settings(settings), m_messages(messages)
{
    m_newUser = [this](QWidget* parent) { return runNewUserDialog(parent); };
}

std::optional<logon::CreatedUser> CounterLogOnDialog::runNewUserDialog(QWidget* parent)
{
    const QByteArray installationKey = userdb::UserDatabase::installationKey(m_settings);
    db::Database userDb = userdb::UserDatabase::open(m_state.sBenutzerDB, installationKey);
    logon::NewUserCreation creation(userDb, installationKey, m_state.bLand);
    // Declared after the database and the creation object, so it is destroyed before them.
    logon::frmBenutzerEigenschaften dialog(creation, m_messages, parent);
    m_openUserDialog = &dialog;
    dialog.exec();
    m_openUserDialog.clear();
    return dialog.created();
}

CounterLogOnDialog::~CounterLogOnDialog() = default;

std::optional<userdb::UnlockedUser> CounterLogOnDialog::run(const CounterCommandLine& commandLine, bool dontAutolog)
{
    const QByteArray installationKey = userdb::UserDatabase::installationKey(m_settings);
    db::Database userDb = userdb::UserDatabase::open(m_state.sBenutzerDB, installationKey);
    logon::LogOnModel model(userDb, m_settings, installationKey);
    logon::frmAnmelden dialog(model, m_messages, m_newUser);
    const QString osUser = CounterLogOn::osUserName();
    if (!dialog.loadAndTryAutomatic(commandLine.text(), osUser, dontAutolog)) {
        // Unattended, exec() would wait for input that nobody gives, so the run ends without a
        // user.
        if (m_unattended) {
            std::fprintf(stderr, "Vantrel: a log-on is needed and no user without password was named\n");
            return std::nullopt;
        }
        dialog.preselect(osUser);
        m_open = &dialog;
        dialog.exec();
        m_open.clear();
    }
    // Reached from the automatic log-on as well. A wish to quit wins even if a user is logged on,
    // and the turn begins only past this check.
    if (dialog.quitRequested() || !dialog.loggedOn())
        return std::nullopt;
    m_turn.begin(*dialog.loggedOn());
    return dialog.loggedOn()->unlocked;
}

bool CounterLogOnDialog::raise()
{
    // The new-user dialog comes first, as it is opened from the log-on dialog and lies above it.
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
    // The inner dialog is closed before the one it was opened from.
    if (m_openUserDialog)
        m_openUserDialog->done(QDialog::Rejected);
    // done() bypasses the refusal of "Beenden": the counter ends anyway.
    if (m_open)
        m_open->done(QDialog::Rejected);
}

} // namespace vantrel::counter
