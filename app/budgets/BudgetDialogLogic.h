#pragma once
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include "budgets/BudgetKeys.h"
#include "format/ProgramValues.h"

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class Clock; }

namespace vantrel::app::budgets {

// sActiveCommand of the budget dialog.
enum class BudgetMode { MonatsbudgetNeu, MonatsbudgetAendern, WochenbudgetNeu, WochenbudgetAendern };
// Any other text is a new month budget.
BudgetMode budgetModeOf(const QString& sActiveCommand);
QString budgetModeText(BudgetMode mode);

struct BudgetDialogContext {
    settings::SettingsStore& settings;
    const sys::Clock& clock;
    QString sectionBudget, sectionOptions;
    format::ProgramValues values;     // country, currency symbol
    QString connectionDatabase;
    QByteArray databaseKey;
};

// What the user typed and chose on the input page.
struct BudgetDialogInput {
    QString amount;                   // Budget
    int periodKind = 0;               // 0 calendar month, 1 own billing period
    QString txtBeginn, txtAbschluss;  // day numbers
    QString cmbBeginn, cmbAbschluss;  // month names, empty without a choice
};

// The answer to OK on the input page.
struct BudgetOutcome {
    enum class Kind {
        Refused,      // message, focus to `focus`, the dialog stays
        Stored,       // keys written: the result page with `text`
        NoDatabase,   // message, then the dialog closes; nothing written
        ReadFailed,   // message, the dialog stays; nothing written
    };
    Kind kind = Kind::Refused;
    QString text;
    QString focus;
};

// frmBudgetNeu's behaviour: texts of the mode, checks, the period, the used sum
// and the keys. The used sum is read before any key is written, so a failed
// read leaves the stored budget as it was.
class BudgetDialogLogic {
public:
    BudgetDialogLogic(BudgetDialogContext ctx, BudgetMode mode);

    BudgetMode mode() const { return m_mode; }
    bool monthMode() const { return m_mode == BudgetMode::MonatsbudgetNeu || m_mode == BudgetMode::MonatsbudgetAendern; }
    QString caption() const;
    QString description() const;                 // Label3 on the input page
    // The amount shown at the start ("0.00" form of the area's amount in the change modes).
    QString initialAmount(const CurrentBudgets& area) const;

    // The month lists: last and this month; this, next and the month after next.
    QStringList startMonths() const;
    QStringList endMonths() const;
    // The stored kind (MBudgetTyp, change of a month budget only) and, for a stored
    // billing period, its days and month names as the fields show them.
    int storedKind() const { return m_storedKind; }
    BudgetDialogInput storedPeriodInput() const;

    BudgetOutcome ok(const BudgetDialogInput& input, CurrentBudgets& area);

    // The highest amount: 3000, in Austria 7000.
    int maximum() const { return m_ctx.values.bLand == 1 ? 7000 : 3000; }

private:
    QString warningText() const;
    QString money(Currency amount) const;
    QString monthName(const QDate& date) const;

    BudgetDialogContext m_ctx;
    BudgetMode m_mode;
    int m_storedKind = 0;
    QDate m_oldStart, m_oldEnd;
};

} // namespace vantrel::app::budgets
