#pragma once
#include "logon/CounterStop.h"

#include <functional>

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class Clock; class MessageBoxService; }

namespace vantrel::counter {

struct CounterState;

// The unload of the start window for the running counter: closes the logged-on
// user's day once (log-off time, daily backup, budget sums, tray icon, ISDN
// monitor, autostart question), for the end as for the first half of a log-off.
class CounterEnd : public logon::CounterStopHost {
public:
    CounterEnd(CounterState& state, settings::SettingsStore& settings, const sys::Clock& clock,
               sys::MessageBoxService& messages, std::function<void()> hideTrayIcon);

    // What the stop needs of the logged-on user and the running counter.
    static logon::StopContext contextOf(const CounterState& state);

    // Runs the stop for the logged-on user unless it ran for this turn already or
    // nobody is logged on; true when it ran now.
    // `mayAsk` false (an end the session or the system asked for): no question; the
    // autostart question stays for the next normal end.
    bool stop(bool mayAsk = true);
    // A new log-on begins a new turn (the next stop runs again).
    void newTurn() { m_stopped = false; }
    bool stopped() const { return m_stopped; }

    // logon::CounterStopHost
    void markLoggedOff(const QString& benutzername) override;
    void removeTrayIcon() override;

private:
    CounterState& m_state;
    settings::SettingsStore& m_settings;
    const sys::Clock& m_clock;
    sys::MessageBoxService& m_messages;
    std::function<void()> m_hideTrayIcon;
    bool m_stopped = false;
};

} // namespace vantrel::counter
