#pragma once
#include "meter/MeterServices.h"
#include "meter/MeterState.h"

namespace vantrel::meter {

// Finds the price of the connection's tariff for the current hour and day type
// (LookUpProviderTariff): billing step, tariff step and price per step, long-step
// offset, rate texts and the rate-change notice.
class TariffLookup {
public:
    enum Mode : int {
        HourChange = 0,     // the tick at an hour change, and a callback
        SetUp = 1,          // as HourChange without the rate-change notice
        FreeTimeEnded = 9,  // lookup only
    };

    explicit TariffLookup(MeterContext& context) : m_ctx(context) {}

    void lookUp(MeterState& s, Mode mode);

    // Price of one tariff step: Gebühren / (60 x Zeiteinheit) x step, as a single.
    // A time unit of 0 or Null counts as one minute (it would divide by zero).
    static float stepPrice(Currency gebuehren, qint64 zeiteinheit, float step);
    // Long-step offset for a step above 600 s from the seconds recorded with the tariff.
    static qint32 longStepOffset(qint64 recordedSeconds, bool recordedNull, float step);
    // Price per minute of a step, rounded to currency (0 for a step of 0).
    static Currency pricePerMinute(float step, float price);

private:
    void callback(MeterState& s);
    void midnight(MeterState& s, const QDateTime& now);
    void price(MeterState& s, Mode mode, const QDateTime& now);
    void missing(MeterState& s, db::Database& provider, const QDateTime& now);
    bool openConnections(db::Database& out);
    void endOfPricing(MeterState& s);

    MeterContext& m_ctx;
};

} // namespace vantrel::meter
