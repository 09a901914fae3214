#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "billing/BillingContext.h"
#include "meter/MeterState.h"

namespace vantrel::billing {

enum class BudgetKind { Month, Week };
enum class WizardPage { Result, Options, Period, Final, Closed };

// What the budget wizard shows: texts, visibility and the user's entries.
// The form copies its entries in before each call and shows the rest after it.
struct BudgetWizardView {
    WizardPage page = WizardPage::Result;
    // result page
    bool frame1Visible = true;
    QString lblZeitraum, lblBudgetDM, lblBudgetCurrent, lblSaldo;
    QString Label6 = QStringLiteral("Sie haben Ihr Budget erfolgreich eingehalten!");
    bool exceeded = false;               // lblSaldo and Label6 dark red
    QString Label1 = QStringLiteral("Das letzte Wochenbudget wurde inzwischen abgeschlossen. Sie haben dabei "
                                    "folgenden Budgetabschluss erzielt:");
    // option page
    bool option1Visible = false, option2Visible = false, option3Visible = false, label8Visible = false;
    bool option1OutOfSight = false;      // chosen but moved away (no right to change the budget)
    QString Option1Caption;
    QString Label8 = QStringLiteral("Sie können auch die Höhe für das Budget neu festlegen. Wenn Sie es wünschen, "
                                    "wird auch kein neues Budget erstellt.");
    int chosenOption = 1;                // Option1, Option2 or Option3
    bool neueHoeheVisible = false;
    QString NeueHoehe;
    // period page
    bool periodFrameVisible = false;
    int periodKind = 0;                  // Option4(0) calendar month, Option4(1) own billing period
    QStringList cmbBeginnItems, cmbAbschlussItems;
    QString cmbBeginn, cmbAbschluss, txtBeginn, txtAbschluss;
    // button and focus
    QString Command1Caption = QStringLiteral("Weiter >");
    int helpContextId = 0;
    QString focus;                       // object name of the control to focus; empty: leave it
};

// frmBudgetAbschluss without its window: closes an ended month or week budget
// period (one row of Budgets, budget cleared) when it loads, then offers and
// sets up the budget of the next period.
class BudgetClosing {
public:
    BudgetClosing(const BillingContext& ctx, meter::BudgetValues& budgets, BudgetKind kind);

    // Closes the period. False when its row could not be stored: the user was
    // told, the budget is kept (closing is tried again at the next start) and
    // the wizard ends.
    bool load();
    // Command1 ("Weiter >" / "Schließen").
    void next();
    // Option1 to Option3 clicked.
    void optionClicked(int option);
    // Option4(index) clicked.
    void periodKindClicked(int index);
    // The window is asked to close: refused on the result page (acts as "Weiter >").
    bool closeRequested();

    BudgetWizardView& view() { return m_view; }
    const BudgetWizardView& view() const { return m_view; }
    BudgetKind kind() const { return m_kind; }

private:
    void nextOnResult();
    void nextOnOptions();
    void nextOnPeriod();
    void renewWeek(Currency amount);
    void finalPage();
    void warn(const QString& text, const QString& focus);
    QString money2(Currency amount) const;
    QString moneyResult(Currency amount) const;
    QString dateFormat(const QDate& date, const QString& pattern) const;
    QString monthName(const QDate& date) const;

    const BillingContext& m_ctx;
    meter::BudgetValues& m_budgets;
    BudgetKind m_kind;
    BudgetWizardView m_view;
    Currency m_oldAmount;
    int m_oldMonthKind = 0;
    QDate m_oldEnd;
    Currency m_newAmount;
};

} // namespace vantrel::billing
