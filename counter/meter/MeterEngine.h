#pragma once
#include "meter/MeterServices.h"
#include "meter/MeterState.h"
#include "meter/TariffLookup.h"
#include "meter/TrafficMeter.h"

namespace vantrel::meter {

// The meter tick: time, billing steps, charge, free time, the dial-up
// connection, the hour change of the tariff and the data volume of one
// recorded connection. The meter window calls tick() from its timer and shows
// the state; nothing here touches a window.
class MeterEngine {
public:
    MeterEngine(MeterContext& context, MeterState& state);

    // Timer1 and UpdateTimerNow: one tick at the clock's now.
    void tick();

    TariffLookup& lookup() { return m_lookup; }
    TrafficMeter& traffic() { return m_traffic; }
    MeterState& state() { return m_s; }

    // Left in step for an elapsed time and a step, as the tick computes it.
    static qint32 leftInStep(qint32 elapsed, float step);

private:
    void run(int depth);
    void chargeTime();
    void countFreeTime();
    bool watchDialUp();       // false: the tick ends here
    void updateLabels();
    void updateBudgetLabels();

    MeterContext& m_ctx;
    bool m_servicesChecked = false;
    MeterState& m_s;
    TariffLookup m_lookup;
    TrafficMeter m_traffic;
};

} // namespace vantrel::meter
