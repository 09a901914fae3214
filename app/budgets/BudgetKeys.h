#pragma once
#include <QDate>
#include <QString>

#include "format/ProgramValues.h"
#include "types/Currency.h"

namespace vantrel::settings { class SettingsStore; }

namespace vantrel::app::budgets {

// The running budgets as the area keeps them (its public variables MBudgetDM ...).
// An amount of 0 or less means there is no such budget.
struct CurrentBudgets {
    Currency MBudgetDM, MBudgetCurrent;
    QDate MBudgetEnd;
    Currency WBudgetDM, WBudgetCurrent;
    QDate WBudgetEnd;
};

// Reads the <prefix>Budget keys; end and used keys only for a budget that exists.
// An end key that is no date leaves the date null (the row then shows no date).
CurrentBudgets readCurrentBudgets(const settings::SettingsStore& settings, const QString& section);

// Deleting a running budget: "0" into its keys, in the order the counter expects.
void deleteMonthBudget(settings::SettingsStore& settings, const QString& section);
void deleteWeekBudget(settings::SettingsStore& settings, const QString& section);

// Share used in whole per cent (halves to the even neighbour), at most 100.
int usedPercent(Currency used, Currency amount);

// What one row of the current budgets shows.
struct BudgetRowView {
    bool exists = false;
    QString title;                  // "Monatsbudget (bis 31. März)" or "Monatsbudget"
    QString amount, used, rest;     // 2 decimals with the currency
    bool overdrawn = false;         // rest in red
    int percent = 0;
    QString pieToolTip;             // "38% des Monatsbudgets sind verbraucht"
};
enum class BudgetKind { Month, Week };
BudgetRowView budgetRowView(BudgetKind kind, Currency amount, Currency used, const QDate& end,
                            const format::ProgramValues& values);

// The CityPlus unit budget of the bare CityPlus section (nothing in the system writes it).
struct CityPlusView {
    bool shown = false;
    QString title, total, used, rest, comment;
    int percent = 0;
    bool usedUp = false;
    QString usedUpNotice;
};
CityPlusView readCityPlus(const settings::SettingsStore& settings, int bLand);

// "d. mmmm" in the country's month names.
QString dayMonthText(const QDate& date, int bLand);

} // namespace vantrel::app::budgets
