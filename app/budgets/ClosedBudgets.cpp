/*
 * Reads, formats, filters, sorts and deletes the closed budgets of table Budgets. The area builds
 * a query from a filterClauseFor text and the ClosedBudgetOrder clause, has ClosedBudgetStore run
 * it, and passes the rows to closedRowView for the cells and to closedTotals for the sums.
 * Filtering and sorting happen in the SQL, so a new filter or order means a new read.
 */
#include "budgets/ClosedBudgets.h"

#include "db/Database.h"
#include "format/CurrencyFormat.h"

namespace vantrel::app::budgets {

ClosedRowView closedRowView(const ClosedBudget& row, const format::ProgramValues& v)
{
    ClosedRowView r;
    r.met = row.BudgetSaldo >= Currency();
    QString saldo = format::VNFormatCurrency(row.BudgetSaldo, 2, v);
    // A balance of exactly 0 counts as met and so gets the plus sign too; where bLand is 2 the
    // sign is left out.
    if (r.met && v.bLand != 2)
        saldo.prepend(QLatin1Char('+'));
    // The leading space is display padding. Code that uses the first cell as a key must trim it,
    // as remove does.
    r.cells = {QStringLiteral(" ") + row.Budgetzeitraum, row.Budgettyp, format::VNFormatCurrency(row.BudgetDM, 2, v),
               format::VNFormatCurrency(row.BudgetAbschluss, 2, v), saldo};
    return r;
}

ClosedTotals closedTotals(const QList<ClosedBudget>& rows, const format::ProgramValues& v)
{
    Currency budget, used;
    for (const ClosedBudget& r : rows) {
        budget += r.BudgetDM;
        used += r.BudgetAbschluss;
    }
    ClosedTotals t;
    t.Summe = format::VNFormatCurrency(budget, 2, v);
    t.Gesamtverbrauch = format::VNFormatCurrency(used, 2, v);
    const Currency d = budget - used;
    // Budgets of 50 and 50 with 40 and 70 used give 100 - 110 = -10, so sign is -1 and no plus is
    // written.
    t.sign = d < Currency() ? -1 : d > Currency() ? 1 : 0;
    // The total's "+" is written in every country.
    t.Gesamtabschluss = (t.sign > 0 ? QStringLiteral("+") : QString()) + format::VNFormatCurrency(d, 2, v);
    return t;
}

// "(Alle)" returns an empty clause, which lifts the filter; that differs from nullopt, which tells
// the caller to keep the present one.
std::optional<QString> filterClauseFor(const QString& choice)
{
    if (choice == QLatin1String("(Alle)"))
        return QString();
    if (choice == QLatin1String("Monatsbudgets"))
        return QStringLiteral(" WHERE [Budgettyp]=\"Monatsbudget\" ");
    if (choice == QLatin1String("Wochenbudgets"))
        return QStringLiteral(" WHERE [Budgettyp]=\"Wochenbudget\" ");
    return std::nullopt;
}

void ClosedBudgetOrder::ensureDefault()
{
    // An order chosen by a header click survives refills, because only an empty clause is
    // replaced.
    if (!m_clause.isEmpty())
        return;
    m_clause = QStringLiteral(" ORDER BY Budgetbeginn DESC");
    m_descending = true;
}

void ClosedBudgetOrder::click(int column)
{
    static const char* keys[] = {"Budgetbeginn", "Budgettyp", "BudgetDM", "BudgetAbschluss", "BudgetSaldo"};
    if (column < 1 || column > 5)
        return;
    const QString k = QString::fromLatin1(keys[column - 1]);
    // From the default order (column 1, descending) the first click on column 1 gives ascending
    // and the second descending. A click on another column starts ascending.
    if (column == m_lastColumn && !m_descending) {
        m_clause = QStringLiteral(" ORDER BY ") + k + QStringLiteral(" DESC");
        m_descending = true;
    } else {
        m_clause = QStringLiteral(" ORDER BY ") + k;
        m_descending = false;
    }
    m_lastColumn = column;
}

// Takes the clauses with their own leading spaces, since they are joined to the SELECT as they
// are; either may be empty.
QList<ClosedBudget> ClosedBudgetStore::read(const QString& filterClause, const QString& orderClause) const
{
    // Both clauses are the area's own fixed texts, never typed input.
    db::Database conn = db::Database::open(m_path, {true, true}, m_key);
    db::Recordset rs = conn.openRecordset(QStringLiteral("SELECT * FROM Budgets") + filterClause + orderClause
                                          + QStringLiteral(";"));
    QList<ClosedBudget> rows;
    while (!rs.eof()) {
        ClosedBudget r;
        r.Budgetzeitraum = rs.field(QStringLiteral("Budgetzeitraum")).toString();
        r.Budgettyp = rs.field(QStringLiteral("Budgettyp")).toString();
        r.BudgetDM = rs.field(QStringLiteral("BudgetDM")).toCurrency();
        r.BudgetAbschluss = rs.field(QStringLiteral("BudgetAbschluss")).toCurrency();
        r.BudgetSaldo = rs.field(QStringLiteral("BudgetSaldo")).toCurrency();
        rows.append(r);
        rs.moveNext();
    }
    return rows;
}

// Opens the database with a different second flag than read. The period goes in as a bound
// parameter, so its text needs no quoting.
void ClosedBudgetStore::remove(const QStringList& zeitraeume) const
{
    db::Database conn = db::Database::open(m_path, {true, false}, m_key);
    for (const QString& z : zeitraeume)
        conn.execute(QStringLiteral("DELETE FROM Budgets WHERE Budgetzeitraum = ?;"), {db::Value(z.trimmed())});
}

} // namespace vantrel::app::budgets
