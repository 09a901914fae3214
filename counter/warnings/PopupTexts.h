#pragma once
#include <QDate>
#include <QString>

#include "format/ProgramValues.h"
#include "types/Currency.h"

// Texts of the warning and notice pop-ups.
namespace vantrel::warnings::text {

// frmGeldPopUp, `Meldung`.
QString moneyWarning(Currency amount, const format::ProgramValues& values);
QString dataWarning(qint32 megabytes, int bLand);
QString timeWarning(qint32 seconds);
// The text after "Warner abschalten" for MoneyWarnCallType 0, 1 or 2.
QString warningSwitchedOff(int callType);

// frmSuggestBreak, `Label3`, from SuggestBreakAnz; empty for the reminder without amount.
QString suggestBreak(const QString& suggestBreakAnz, bool wholeDay, const QString& currency);

// frmZeitwechsel, `Hinweis`.
QString newHour(int hour);
QString newDay(const QDate& date, int bLand);

// frmBudgetÜber at the start.
struct BudgetOverText {
    QString heading;                    // Label7
    QString text;                       // Label1
    QString period;                     // lblZeitraum
    QString amount, sum, saldo;         // lblBudgetDM, lblBudgetCurrent, lblSaldo
};
BudgetOverText budgetOver(bool week, Currency amount, Currency sum, const format::ProgramValues& values);

} // namespace vantrel::warnings::text
