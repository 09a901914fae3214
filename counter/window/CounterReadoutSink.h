#pragma once
#include "meter/MeterServices.h"
#include "window/frmCounter.h"

namespace vantrel::window {

// The meter's read-out after each tick, shown by the meter window.
class CounterReadoutSink : public meter::ReadoutSink {
public:
    explicit CounterReadoutSink(frmCounter& window) : m_window(window) {}
    void afterTick(const meter::MeterState& s) override { m_window.afterTick(s); }

private:
    frmCounter& m_window;
};

} // namespace vantrel::window
