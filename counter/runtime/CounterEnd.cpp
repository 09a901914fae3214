/*
 * Closes the logged-on user's day at most once per turn. stop collects the needed values from the
 * counter's state and runs logon::CounterStop, which gets this object as its host for marking the
 * user as logged off and removing the tray icon. After a stop, newTurn must be called before
 * another one can run.
 */
#include "CounterEnd.h"

#include "CounterState.h"

#include "db/Database.h"
#include "settings/SettingsStore.h"
#include "userdb/UserDatabase.h"

namespace vantrel::counter {

CounterEnd::CounterEnd(CounterState& state, settings::SettingsStore& settings, const sys::Clock& clock,
                       sys::MessageBoxService& messages, std::function<void()> hideTrayIcon)
    : m_state(state), m_settings(settings), m_clock(clock), m_messages(messages),
      m_hideTrayIcon(std::move(hideTrayIcon))
{
}

logon::StopContext CounterEnd::contextOf(const CounterState& s)
{
    logon::StopContext c;
    c.sBenutzername = s.session.sBenutzername;
    c.sUrsprungsbenutzername = s.session.sUrsprungsbenutzername;
    c.VNUserKey = s.session.VNUserKey;
    c.sVerbindungsDB = s.sVerbindungsDB;
    c.databaseKey = s.session.databaseKey;
    c.sAppPath = s.sAppPath;
    c.isdnMonitoring = s.iCheckISDNCAPI != 0;
    // A budget sum is handed over only when its budget is switched on; otherwise the context keeps
    // its default.
    if (s.fWBudget)
        c.weekBudgetCurrent = s.sngWBudgetCurrent.toDouble();
    if (s.fMBudget)
        c.monthBudgetCurrent = s.sngMBudgetCurrent.toDouble();
    return c;
}

bool CounterEnd::stop(bool mayAsk)
{
    // Nobody logged on (the start ended before the log-on, or in the log-on dialog).
    if (m_stopped || m_state.session.databaseKey.isEmpty() || m_state.sVerbindungsDB.isEmpty())
        return false;
    // Set before the run, so a second call that arrives while the stop is still working returns
    // false.
    m_stopped = true;
    logon::StopContext context = contextOf(m_state);
    context.mayAsk = mayAsk;
    logon::CounterStop(m_settings, m_clock, m_messages, *this).run(context);
    // Writes out the settings now, because the program may end right after this.
    m_settings.sync();
    return true;
}

void CounterEnd::markLoggedOff(const QString& benutzername)
{
    // Opened for this one update with the installation key, not with the user's database key.
    db::Database userDb =
        userdb::UserDatabase::open(m_state.sBenutzerDB, userdb::UserDatabase::installationKey(m_settings));
    logon::CounterStop::markLoggedOff(userDb, benutzername);
}

void CounterEnd::removeTrayIcon()
{
    if (m_hideTrayIcon)
        m_hideTrayIcon();
}

} // namespace vantrel::counter
