#pragma once
#include <optional>
#include <QString>

#include "EditorState.h"
#include "TariffEntries.h"
#include "TariffSave.h"

namespace vantrel::ratesmith {

// The page flow of the properties dialog in wizard mode. Steps run 12, 13, 14,
// 16, 17, 18 and, only when a billing day is needed, 15. The entries hold the
// wizard's own boxes (monthly fees, fee per connection, billing day).
class WizardSteps {
public:
    struct Move {
        std::optional<SaveFault> fault;   // stay on the page
        int next = 0;                     // the next step; 0 = save now
        bool finishCaption = false;       // "Weiter >" becomes "Fertig stellen"
        bool makeFlatrate = false;        // no periods: the tariff is a time flat rate
    };

    WizardSteps(const EditorState& state, const format::LocaleTable& table) : m_state(state), m_table(table) {}

    // "Weiter >" on `step`.
    Move forward(int step, const TariffEntries& e, const QString& name, bool periodListEmpty) const;
    // "< Zurück" on `step`: the step before, 0 = leave the dialog for the wizard.
    static int back(int step);

    // Whether a billing-day page follows step 18.
    bool needsBillingDay(const TariffEntries& e) const;
    // The billing-day page's text (Label45).
    QString billingPageText(const TariffEntries& e, const QString& name) const;
    // The data-volume page's text on step 17 (free volume) and 18 (fees and rules).
    static QString volumeText(bool feesAndRules);
    // Step 12's and 13's descriptions.
    static QString monthlyFeeText(const QString& name);
    static QString monthlyCapText(const QString& name);
    static QString connectionFeeText(const QString& name);

private:
    long long freeSeconds(const TariffEntries& e) const;
    const EditorState& m_state;
    const format::LocaleTable& m_table;
};

} // namespace vantrel::ratesmith
