#include "billing/DateRoutine.h"

#include "budget/BudgetText.h"
#include "db/Database.h"
#include "meter/DayType.h"
#include "sys/Clock.h"

namespace vantrel::billing {

DayState dayTypeOf(const QDate& date, const QString& holidayName, int bLand)
{
    // The meter's rule: a weekday from 27 to 30 December in Germany is day type 5
    // (it used to keep the previous day's type, so a Monday after the Christmas
    // weekend went on being priced as a holiday).
    const meter::DayType t = meter::determineDayType(date, holidayName, bLand);
    DayState d;
    d.tagtarif = t.tagtarif;
    d.IsFeiertag = t.isFeiertag;
    if (t.holiday) {
        QString name = holidayName;
        if (name.startsWith(QLatin1String("der ")))
            name.remove(0, 4);
        d.IsFeiertag = QStringLiteral("Feiertag (") + name + QLatin1Char(')');
    }
    return d;
}

std::optional<QString> holidayOn(const BillingContext& ctx, const QDate& date)
{
    try {
        db::Database conn = db::Database::open(ctx.connectionDatabase, {false, true}, ctx.databaseKey);
        const QString name = meter::holidayOn(conn, date);
        if (name.isEmpty())
            return std::nullopt;
        return name;
    } catch (const db::DbError&) {
        return std::nullopt;
    }
}

bool DateRoutine::run(DayState& state)
{
    const QDate today = m_ctx.clock->now().date();
    const QString text = dateText(today);
    if (state.OnRun || text == state.lastDateText)
        return false;
    const DayState t = dayTypeOf(today, holidayOn(m_ctx, today).value_or(QString()), m_ctx.bLand);
    state.tagtarif = t.tagtarif;
    state.IsFeiertag = t.IsFeiertag;
    state.lastDateText = text;
    if (m_hooks.startWindowVisible && m_hooks.startWindowVisible()) {
        if (m_hooks.closeExpiredBudgets)
            m_hooks.closeExpiredBudgets();
        if (m_hooks.refreshTariffList)
            m_hooks.refreshTariffList();
    }
    return true;
}

} // namespace vantrel::billing
