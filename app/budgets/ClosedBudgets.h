#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "format/ProgramValues.h"
#include "types/Currency.h"

namespace vantrel::app::budgets {

// One row of table Budgets (a period the counter closed).
struct ClosedBudget {
    QString Budgetzeitraum;
    QString Budgettyp;
    Currency BudgetDM, BudgetAbschluss, BudgetSaldo;
};

// The five cells of a list row and whether the budget was met (picture).
struct ClosedRowView {
    QStringList cells;
    bool met = false;
};
// A balance of exactly 0 is a met budget, also after sorting (which used to show it as exceeded).
ClosedRowView closedRowView(const ClosedBudget& row, const format::ProgramValues& values);

// The three totals under the list; the balance colour by its sign.
struct ClosedTotals {
    QString Summe, Gesamtverbrauch, Gesamtabschluss;
    int sign = 0;   // -1 red, 0 button text, 1 dark blue
};
ClosedTotals closedTotals(const QList<ClosedBudget>& rows, const format::ProgramValues& values);

// The filter list's choice as a query clause; nullopt leaves the clause as it is.
std::optional<QString> filterClauseFor(const QString& choice);

// The order of the list: a new column starts ascending, the same column again turns it.
class ClosedBudgetOrder {
public:
    QString clause() const { return m_clause; }
    bool descending() const { return m_descending; }
    int lastColumn() const { return m_lastColumn; }
    // At each fill: empty means newest period first.
    void ensureDefault();
    // Header click on column 1 to 5.
    void click(int column);

private:
    QString m_clause;
    bool m_descending = false;
    int m_lastColumn = 1;
};

// Table Budgets of the user's connection database, opened for each task and closed again.
class ClosedBudgetStore {
public:
    ClosedBudgetStore(QString path, QByteArray key) : m_path(std::move(path)), m_key(std::move(key)) {}

    // Throws db::DbError when the database cannot be opened or read.
    QList<ClosedBudget> read(const QString& filterClause, const QString& orderClause) const;
    // Removes the rows of these periods; rows not found are skipped. Throws db::DbError.
    void remove(const QStringList& zeitraeume) const;

private:
    QString m_path;
    QByteArray m_key;
};

} // namespace vantrel::app::budgets
