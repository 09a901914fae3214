#pragma once
#include <QDate>
#include <QString>

#include <functional>

#include "billing/BillingContext.h"
#include "billing/ProviderUsage.h"

namespace vantrel::meter { struct MeterState; }

namespace vantrel::billing {

// What the billing-date routine calls outside itself; every hook is required
// (the routine refuses to be made without one).
struct ProviderListHooks {
    // The Euro conversion of the tariffs, modal (start window tag "PROVIDER").
    std::function<void()> euroConversionOfTariffs;
    // DBNeuAngelegt: true when a new connection database is in place.
    std::function<bool()> dbNeuAngelegt;
    // BudgetsAktualisieren after a base fee was booked.
    std::function<void()> budgetsAktualisieren;
    // frmKontingentWarnung with RefillProvider = tariff; bIsTraffic for the volume;
    // modal when not recording.
    std::function<void(const QString& tariff, bool isTraffic, bool modal)> refillNotice;
};

// ProviderlisteAktualisieren: walks the tariffs by name; for each whose next
// billing date has come it books the monthly base fee into the user's
// connection database (when a target uses the tariff), refills free time,
// clears the period's data volume, moves the billing date on and tells the user.
class ProviderListUpdate {
public:
    ProviderListUpdate(const BillingContext& ctx, ProviderListHooks hooks);

    // Until set, a missing database (3024) ends the routine silently (start-up).
    void setStartupFinished(bool finished) { m_startupFinished = finished; }

    // `meter` is the running recording's state when `recording` (may be null).
    // Throws db::DbError for errors of the walk that come before its first base-fee row.
    void ProviderlisteAktualisieren(bool recording, meter::MeterState* meter = nullptr);

    bool IsProviderUsed(const QString& tariffName) const { return m_usage.IsProviderUsed(tariffName); }

    // Base-fee rows written by the last walk (for the caller's log and the tests).
    int baseFeeRowsWritten() const { return m_rowsWritten; }

private:
    bool walk(bool recording, meter::MeterState* meter);
    bool missingDatabase();   // 3024: true = try again

    const BillingContext& m_ctx;
    ProviderListHooks m_hooks;
    ProviderUsage m_usage;
    bool m_startupFinished = false;
    int m_rowsWritten = 0;
};

} // namespace vantrel::billing
