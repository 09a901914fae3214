#pragma once
#include "sys/Clock.h"

#include <functional>

namespace vantrel::app {

// tmrTooltipRemoveCheck: while a tracking tip of the status-bar tool is shown
// (started by the tariff browser), a 5 ms watch hides it once Esc is down.
class TooltipWatch {
public:
    TooltipWatch(sys::Clock& clock, std::function<bool()> escDown, std::function<void()> hideTip);
    ~TooltipWatch();
    void start();
    void stop();
    bool running() const;
    void tick();

    static constexpr int kIntervalMs = 5;

private:
    sys::Clock& m_clock;
    std::function<bool()> m_escDown;
    std::function<void()> m_hideTip;
    sys::Clock::TimerId m_timer = 0;
};

} // namespace vantrel::app
