#pragma once
#include <QString>

namespace vantrel::settings { class SettingsStore; }

namespace vantrel::ratesmith {

// Every connection target of every user that is bound to the tariff `from` (its
// dial-up, ISDN, modem or manual tariff key) is bound to `to`: a renamed tariff
// keeps its targets. Returns how many keys changed.
int moveTargetTariffs(settings::SettingsStore& settings, const QString& from, const QString& to);

} // namespace vantrel::ratesmith
