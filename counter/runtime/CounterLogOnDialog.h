#pragma once
#include "CounterCommandLine.h"

#include "logon/UserTurn.h"
#include "logon/frmAnmelden.h"
#include "userdb/UserKeys.h"

#include <QPointer>

#include <optional>

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class MessageBoxService; }

namespace vantrel::counter {

struct CounterState;

// Start step 10 with the log-on dialog frmAnmelden: the automatic log-on, else the
// dialog itself; the user's turn (UserTurn) lasts until the log-off.
class CounterLogOnDialog {
public:
    CounterLogOnDialog(CounterState& state, settings::SettingsStore& settings, sys::MessageBoxService& messages);
    ~CounterLogOnDialog();

    // Nobody sits at the counter: only the automatic log-on is tried, the dialog is
    // never shown (it would wait for ever).
    void setUnattended(bool unattended) { m_unattended = unattended; }
    // The new-user entry's user dialog (log-on mode).
    void setNewUserFunction(logon::frmAnmelden::NewUserFunction f) { m_newUser = std::move(f); }

    // The checked user, or nullopt when the counter ends (Beenden, the close box, or
    // no automatic log-on without a person).
    std::optional<userdb::UnlockedUser> run(const CounterCommandLine& commandLine, bool dontAutolog);
    // A second start raises an open log-on or user dialog (true).
    bool raise();
    // The counter ends while a dialog waits: they close without a log-on.
    void closeOpenDialogs();
    logon::frmAnmelden* openDialog() const { return m_open.data(); }

    // The user dialog in log-on mode (the default new-user function): the created
    // user, or nullopt when cancelled.
    std::optional<logon::CreatedUser> runNewUserDialog(QWidget* parent);

    logon::UserTurn& turn() { return m_turn; }

private:
    CounterState& m_state;
    settings::SettingsStore& m_settings;
    sys::MessageBoxService& m_messages;
    logon::frmAnmelden::NewUserFunction m_newUser;
    logon::UserTurn m_turn;
    QPointer<logon::frmAnmelden> m_open;
    QPointer<QDialog> m_openUserDialog;
    bool m_unattended = false;
};

} // namespace vantrel::counter
