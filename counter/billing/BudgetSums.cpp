/*
 * Recomputes the used sums of the month and week budgets in one pass. Limits come from the
 * settings, usage is summed from the connection database, and each sum goes into the caller's
 * BudgetValues and then back into the settings. The month is handled before the week in one try
 * block, so an error in the month part also skips the week, while an error in the week part leaves
 * the stored month sum in place. Database errors and bad date settings come back as text in
 * Result.
 */
#include "billing/BudgetSums.h"

#include "budget/BillingCalendar.h"
#include "budget/BudgetText.h"
#include "budget/BudgetUsage.h"
#include "db/Database.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"

namespace vantrel::billing {

namespace {
struct BadSetting {
    QString key;
};

// Throws instead of falling back to a default date, so no sum is built over a wrong period; the
// key travels along for the message.
QDate dateSetting(const settings::SettingsStore& s, const QString& section, const QString& key)
{
    const auto d = dateValue(s.get(section, key));
    if (!d)
        throw BadSetting{key};
    return *d;
}
} // namespace

BudgetSums::Result BudgetSums::BudgetsAktualisieren(meter::BudgetValues& b)
{
    Result r;
    settings::SettingsStore& s = *m_ctx.settings;
    const QString sec = m_ctx.sectionBudget();
    try {
        db::Database conn = db::Database::open(m_ctx.connectionDatabase, {true, true}, m_ctx.databaseKey);
        b.sngMBudgetDM = amountValue(s.get(sec, QStringLiteral("MBudgetDM"), QStringLiteral("0")));
        b.sngWBudgetDM = amountValue(s.get(sec, QStringLiteral("WBudgetDM"), QStringLiteral("0")));

        // A limit of zero, which is also the default for a missing setting, means no budget: the
        // sum is cleared in memory only.
        if (b.sngMBudgetDM > Currency()) {
            b.fMBudget = true;
            b.dMBudgetEnd = dateSetting(s, sec, QStringLiteral("MBudgetEnd"));
            const QDate start = dateSetting(s, sec, QStringLiteral("MBudgetStart"));
            const Currency sum = monthUsage(conn, start, b.dMBudgetEnd);
            b.sngMBudgetCurrent = sum;
            s.save(sec, QStringLiteral("MBudgetCurrent"), amountText(sum));
            r.monthStored = true;
        } else {
            b.fMBudget = false;
            b.sngMBudgetCurrent = Currency();
        }

        if (b.sngWBudgetDM > Currency()) {
            b.fWBudget = true;
            b.dWBudgetEnd = dateSetting(s, sec, QStringLiteral("WBudgetEnd"));
            // The week comes from the clock, not from WBudgetEnd: on Thursday 15 May 2025 it
            // starts on Monday 12 May.
            const QDate monday = mondayOf(m_ctx.clock->now().date());
            const Currency sum = weekUsage(conn, monday);
            b.sngWBudgetCurrent = sum;
            s.save(sec, QStringLiteral("WBudgetCurrent"), amountText(sum));
            r.weekStored = true;
        } else {
            b.fWBudget = false;
            b.sngWBudgetCurrent = Currency();
        }
    } catch (const db::DbError& e) {
        r.error = e.description();
    } catch (const BadSetting& e) {
        r.error = QStringLiteral("Die Einstellung %1 ist kein Datum.").arg(e.key);
    }
    return r;
}

} // namespace vantrel::billing
