#pragma once
#include "meter/MeterServices.h"
#include "meter/MeterState.h"
#include "meter/ProviderRow.h"

namespace vantrel::meter {

// Bytes sent and received, the free volume of the billing period, the price of
// the volume beyond it, and the connection's IP address.
class TrafficMeter {
public:
    explicit TrafficMeter(MeterContext& context) : m_ctx(context) {}

    // S1: dial-up start (baseline, IP poll on).
    void setUpDialUp(MeterState& s);
    // S2 to S4 for a tariff row that was read.
    void setUpTariff(MeterState& s, const ProviderRow& row);

    // ReadTrafficStatistics: the 32-bit system counters, with their wrap.
    void readTrafficStatistics(MeterState& s);
    // Tick steps 1 to 4 (dial-up only).
    void tick(MeterState& s);
    // Tick step 5: the traffic charge (every connection).
    void trafficCharge(MeterState& s);
    // tmrGetIPAddress: true when the address was read and the poll stops.
    bool pollIpAddress(MeterState& s);

    // Kept 32-bit counter with its wraps; exposed for the tests.
    static qint64 unwrap(qint64 kept, quint32 counter, bool& wrapped);

private:
    qint64 scopeVolume(const MeterState& s) const;
    void showPeriodVolume(MeterState& s);

    MeterContext& m_ctx;
};

} // namespace vantrel::meter
