#pragma once
#include "AutoConnect.h"

#include "sys/Clock.h"

namespace vantrel::counter {

struct RuntimeContext;

// Auto-connect in the running counter: tmrAutoDial on the counter's clock, the tray
// entry's check mark and the management program's settings page.
class AutoConnectWiring : public AutoConnectHost {
public:
    explicit AutoConnectWiring(RuntimeContext& context);
    ~AutoConnectWiring() override;

    AutoConnect& autoConnect() { return m_autoConnect; }
    // tmrAutoDial off (the start window unloads, the counter ends).
    void stopTimer() { m_autoDialTimer.stop(); }

    // AutoConnectHost
    void setChecked(bool on) override;
    void setTimerRunning(bool on) override;
    void configureInManagement() override;

private:
    RuntimeContext& m_context;
    sys::ClockTimer m_autoDialTimer;   // tmrAutoDial
    AutoConnect m_autoConnect;
};

} // namespace vantrel::counter
