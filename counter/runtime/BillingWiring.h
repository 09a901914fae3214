#pragma once
#include "StartupServices.h"

#include "billing/BillingContext.h"
#include "billing/ProviderListUpdate.h"
#include "legacy/LegacyStart.h"
#include "meter/MeterServices.h"

#include <QPointer>
#include <QWidget>

namespace vantrel::counter {

struct RuntimeContext;

// The hooks of counter/billing and counter/legacy: budget sums and the budget
// wizard, the tariff list, the date routine, the refill notice, the takeover of old
// data and the Euro conversion, the holiday greeting and the please-wait window.
// It is the meter's StartWindowServices.
class BillingWiring : public meter::StartWindowServices {
public:
    explicit BillingWiring(RuntimeContext& context);
    ~BillingWiring() override;

    // Rebuilt from the state at each use: the log-on may have changed the user.
    const billing::BillingContext& billingContext();
    billing::ProviderListHooks providerListHooks();

    void recomputeBudgets();
    void refreshTariffList();
    void runDateRoutine();
    void closeBudgetPeriod(BudgetKind kind);
    // frmBudgetÜber, modal; with nobody at the counter its texts go to the message log.
    void showBudgetExceededNotice(BudgetKind kind);
    void takeOverOldData(const QString& versionText);
    conndb::EuroConversionOutcome euroConversion();
    // frmFeiertagsgruß, not modal; it closes itself.
    void showHolidayGreeting();
    // frmUpdate while the connection database is re-typed.
    void pleaseWait(bool shown);

    // meter::StartWindowServices (dbNeuAngelegt also serves record::RecordHost)
    // DBNeuAngelegt: the question, a new empty database, the budget sums set to 0.
    bool dbNeuAngelegt() override;
    void sendVNMessageApp(const QString& command, const QString& parameter) override;
    void providerlisteAktualisieren(bool recording) override;
    void rebuildCategoryTables() override;

private:
    legacy::LegacyStartContext legacyContext();
    // frmKontingentWarnung for a refilled tariff (billing-date routine).
    void refillNotice(const QString& tariff, bool isTraffic, bool modal);

    RuntimeContext& m_context;
    billing::BillingContext m_billing;
    QPointer<QWidget> m_holidayGreeting;
    QPointer<QWidget> m_pleaseWait;
};

} // namespace vantrel::counter
