#pragma once
#include <QString>

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::ras { class RasBackend; }

namespace vantrel::counter {

struct CounterState;

// What auto-connect changes outside itself: the tray entry's check mark, the
// 5-second timer tmrAutoDial, and the management program's settings page.
class AutoConnectHost {
public:
    virtual ~AutoConnectHost() = default;
    virtual void setChecked(bool) = 0;
    virtual void setTimerRunning(bool) = 0;
    // Raise or start the management program, then AUTOVERBINDEN_KONFIGURIEREN.
    virtual void configureInManagement() = 0;
};

// Auto-connect: while no connection is recorded, the entry AutoConnectRAS is
// dialled unattended every AutoConnect5SecondsIntervals ticks of 5 s.
class AutoConnect {
public:
    static constexpr int kTickMs = 5000;
    static constexpr int kDefaultIntervals = 120;   // 10 minutes
    // A stored interval below 1 never came due; it means the default.
    static int usableIntervals(int intervals) { return intervals < 1 ? kDefaultIntervals : intervals; }

    AutoConnect(CounterState& state, settings::SettingsStore& settings, ras::RasBackend& ras, AutoConnectHost& host);

    // Start step 34 with AutoConnect on.
    void start(int fiveSecondIntervals);
    // The Timer event of tmrAutoDial.
    void tick();
    // The Click event of mnuTrayAutoVerbinden.
    void toggle();
    // AUTOCONNECT_CONFIGURED.
    void configured();
    // A recording starts (timer off, count 0) or has ended (timer on when set).
    void recordingStarted();
    void recordingEnded();

    int count() const { return m_count; }

private:
    void takeInterval(int intervals);
    QString entry() const;

    CounterState& m_state;
    settings::SettingsStore& m_settings;
    ras::RasBackend& m_ras;
    AutoConnectHost& m_host;
    int m_count = 0;   // lAutoDialTimerIntervalCurrent
};

} // namespace vantrel::counter
