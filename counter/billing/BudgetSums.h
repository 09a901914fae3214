#pragma once
#include <QString>

#include "billing/BillingContext.h"
#include "meter/MeterState.h"

namespace vantrel::billing {

// BudgetsAktualisieren: recomputes the used sums of the month and week budget
// from the connection database and stores them in memory and in the user's
// Budget section. The month sum counts the monthly base-fee rows, the week sum
// does not and always covers the calendar week from Monday.
class BudgetSums {
public:
    struct Result {
        bool monthStored = false;
        bool weekStored = false;
        QString error;          // empty when nothing failed; a failed sum is never stored
    };

    explicit BudgetSums(const BillingContext& ctx) : m_ctx(ctx) {}
    Result BudgetsAktualisieren(meter::BudgetValues& budgets);

private:
    const BillingContext& m_ctx;
};

} // namespace vantrel::billing
