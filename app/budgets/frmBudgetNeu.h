#pragma once
#include <QDialog>

#include "budgets/BudgetDialogLogic.h"
#include "budgets/frmBudgets.h"
#include "ui/cFrame.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vantrel::app::budgets {

// Sets a new month or week budget or changes the running one. Opened by the
// budgets area, which it refreshes after OK; the counter is told to recompute.
class frmBudgetNeu : public QDialog {
    Q_OBJECT
public:
    frmBudgetNeu(frmBudgets& area, BudgetsHost& host, BudgetsServices services, BudgetMode mode, QWidget* parent);

    void Command1_Click();    // OK
    void cmdErweitern_Click();
    void Option1_Click(int index);
    bool resultPage() const;

    QLabel* imgBudget;
    QLabel* Label3;
    QLabel* Label1;
    QLineEdit* Budget;
    QLabel* lblCurrency;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* cmdErweitern;
    QLabel* Label5;
    QRadioButton* Option1[2];
    QLabel* Label2;
    QLineEdit* txtBeginn;
    QComboBox* cmbBeginn;
    QLabel* Label4;
    QLineEdit* txtAbschluss;
    QComboBox* cmbAbschluss;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setFolded(bool folded);
    void showResult(const QString& text);

    frmBudgets& m_area;
    BudgetsHost& m_host;
    BudgetsServices m_services;
    BudgetDialogLogic m_logic;
    int m_chosenKind = 0;
    ui::cFrame m_frame;
};

} // namespace vantrel::app::budgets
