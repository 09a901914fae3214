/*
 * Turns the stored budget keys of a settings section into typed amounts, dates and ready-made
 * display texts, and zeroes the keys when a budget is deleted. The area calls readCurrentBudgets
 * first and hands amount, used value and end date to budgetRowView, which takes its percentage
 * from usedPercent and its end date from dayMonthText. readCityPlus reads and formats in one step
 * for its own section. Nothing is cached here, so a later call sees changed settings.
 */
#include "budgets/BudgetKeys.h"

#include <cmath>

#include "budget/BudgetText.h"
#include "format/CurrencyFormat.h"
#include "format/LocaleTable.h"
#include "settings/SettingsStore.h"

namespace vantrel::app::budgets {

namespace {

QString key(const char* name)
{
    return QString::fromLatin1(name);
}

// Saves "0" under each key in list order and syncs once at the end, so the values are written out
// before frmBudgets::deleteBudget tells the counter to read them.
void writeZeros(settings::SettingsStore& s, const QString& section, std::initializer_list<const char*> keys)
{
    for (const char* k : keys)
        s.save(section, key(k), QStringLiteral("0"));
    s.sync();   // the counter re-reads them when told
}

} // namespace

CurrentBudgets readCurrentBudgets(const settings::SettingsStore& s, const QString& section)
{
    using billing::amountValue;
    using billing::dateValue;
    CurrentBudgets b;
    b.MBudgetDM = amountValue(s.get(section, key("MBudgetDM"), QStringLiteral("0")));
    b.WBudgetDM = amountValue(s.get(section, key("WBudgetDM"), QStringLiteral("0")));
    // Without a positive amount the end date and the used amount keep their defaults, whatever
    // their keys hold.
    if (b.MBudgetDM > Currency()) {
        b.MBudgetEnd = dateValue(s.get(section, key("MBudgetEnd"))).value_or(QDate());
        b.MBudgetCurrent = amountValue(s.get(section, key("MBudgetCurrent"), QStringLiteral("0")));
    }
    if (b.WBudgetDM > Currency()) {
        b.WBudgetEnd = dateValue(s.get(section, key("WBudgetEnd"))).value_or(QDate());
        b.WBudgetCurrent = amountValue(s.get(section, key("WBudgetCurrent"), QStringLiteral("0")));
    }
    return b;
}

void deleteMonthBudget(settings::SettingsStore& s, const QString& section)
{
    writeZeros(s, section, {"MBudgetDM", "MBudgetCurrent", "MBudgetEnd", "MBudgetStart", "MBudgetTyp"});
}

void deleteWeekBudget(settings::SettingsStore& s, const QString& section)
{
    writeZeros(s, section, {"WBudgetDM", "WBudgetCurrent", "WBudgetEnd"});
}

int usedPercent(Currency used, Currency amount)
{
    // Also keeps the division below from a zero divisor.
    if (amount <= Currency())
        return 0;
    // 3 of 8 gives 37.5 and becomes 38, 1 of 8 gives 12.5 and becomes 12. 12 of 8 gives 150, which
    // the clamp cuts to 100, and a negative used amount ends at 0.
    const double p = std::nearbyint(used.toDouble() / amount.toDouble() * 100.0);
    return int(std::clamp(p, 0.0, 100.0));
}

QString dayMonthText(const QDate& date, int bLand)
{
    return format::formatDate(QDateTime(date, QTime(0, 0)), QStringLiteral("d. mmmm"), format::localeTable(bLand));
}

BudgetRowView budgetRowView(BudgetKind kind, Currency amount, Currency used, const QDate& end,
                            const format::ProgramValues& values)
{
    const bool month = kind == BudgetKind::Month;
    BudgetRowView v;
    v.title = month ? QStringLiteral("Monatsbudget") : QStringLiteral("Wochenbudget");
    // A missing budget returns early with exists false and the bare title; the area then shows its
    // notice instead of figures.
    if (amount <= Currency())
        return v;
    v.exists = true;
    if (end.isValid())
        v.title += QStringLiteral(" (bis ") + dayMonthText(end, values.bLand) + QLatin1Char(')');
    v.amount = format::VNFormatCurrency(amount, 2, values);
    v.used = format::VNFormatCurrency(used, 2, values);
    // With 50 budgeted and 60 used the rest is -10 and overdrawn is true, while the percentage
    // stops at 100, so the excess shows only in these two.
    v.rest = format::VNFormatCurrency(amount - used, 2, values);
    v.overdrawn = used > amount;
    v.percent = usedPercent(used, amount);
    v.pieToolTip = QString::number(v.percent)
        + (month ? QStringLiteral("% des Monatsbudgets sind verbraucht") : QStringLiteral("% des Wochenbudgets sind verbraucht"));
    return v;
}

CityPlusView readCityPlus(const settings::SettingsStore& s, int bLand)
{
    const QString sec = QStringLiteral("CityPlus");
    CityPlusView v;
    v.shown = settings::switchOn(s.get(sec, QStringLiteral("CityPlus"), QStringLiteral("0")));
    if (!v.shown)
        return v;
    // toInt yields 0 for text that is no number; the total > 0 test below then avoids dividing by
    // zero.
    const int total = s.get(sec, QStringLiteral("CPAvailable"), QStringLiteral("0")).trimmed().toInt();
    const int used = s.get(sec, QStringLiteral("CPCurrent"), QStringLiteral("0")).trimmed().toInt();
    const QDate end = billing::dateValue(s.get(sec, QStringLiteral("CPEnd"))).value_or(QDate());
    v.total = QString::number(total) + QStringLiteral(" Einheiten");
    v.used = QString::number(used) + QStringLiteral(" Einheiten");
    v.percent = total > 0 ? int(std::clamp(std::nearbyint(double(used) / total * 100.0), 0.0, 100.0)) : 0;
    v.usedUp = used == total;
    const QString endText = end.isValid() ? dayMonthText(end, bLand) : QString();
    if (v.usedUp)
        v.usedUpNotice = QStringLiteral("Ihr CityPlus-Budget ist für diesen Monat aufgebraucht. Sie erhalten am ") + endText
            + QStringLiteral(" erneut ") + s.get(sec, QStringLiteral("CPTotal")) + QStringLiteral(" Tarifeinheiten.");
    const int rest = total - used;
    v.rest = QString::number(rest) + QStringLiteral(" Einheiten");
    const int seconds = rest * 90;   // one unit is 90 seconds
    // 50 units left are 4500 seconds: 4500 / 3600 gives 1 h, and the remaining 900 / 60 gives 15
    // min.
    v.comment = QStringLiteral("= ") + QString::number(seconds / 3600) + QStringLiteral(" h, ")
        + QString::number((seconds % 3600) / 60) + QStringLiteral(" min");
    v.title = QStringLiteral("CityPlus-Budget (bis ") + endText + QLatin1Char(')');
    return v;
}

} // namespace vantrel::app::budgets
