#pragma once
#include <QString>

#include "billing/BillingContext.h"

namespace vantrel::billing {

// IsProviderUsed: whether a connection target of the logged-on user has the
// tariff assigned (the user's Phonebook section: RASProvider_<entry>,
// ManualProvider..., ModemProvider..., ISDN2Provider...). A dial-up entry only
// counts while the system's phonebook still has it.
class ProviderUsage {
public:
    explicit ProviderUsage(const BillingContext& ctx) : m_ctx(ctx) {}
    bool IsProviderUsed(const QString& tariffName) const;

private:
    const BillingContext& m_ctx;
};

} // namespace vantrel::billing
