#pragma once
#include <QDialog>

#include "billing/BudgetClosing.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vantrel::billing {

// The budget wizard "Vantrel - Budget-Assistent": shows BudgetClosing's view
// and hands clicks and entries to it. Call start() before showing it modally;
// when it returns false the period could not be stored and nothing is shown.
class frmBudgetAbschluss : public QDialog {
    Q_OBJECT
public:
    frmBudgetAbschluss(BudgetClosing& logic, QWidget* parent = nullptr);
    bool start();

    QPushButton* Command1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel *lblZeitraum = nullptr, *lblBudgetDM = nullptr, *lblBudgetCurrent = nullptr, *lblSaldo = nullptr;
    QLabel *Label1 = nullptr, *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr;
    QLabel *Image2 = nullptr, *imgBudget = nullptr;
    QRadioButton *Option1 = nullptr, *Option2 = nullptr, *Option3 = nullptr;
    QLineEdit* NeueHoehe = nullptr;
    QGroupBox* MBudgetZeitraumFrame = nullptr;
    QRadioButton* Option4[2] = {nullptr, nullptr};
    QLabel *Label9 = nullptr, *Label10 = nullptr, *Label11 = nullptr;
    QLineEdit *txtBeginn = nullptr, *txtAbschluss = nullptr;
    QComboBox *cmbBeginn = nullptr, *cmbAbschluss = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void collect();
    void display(const BudgetWizardView& v);
    void onNext();

    BudgetClosing& m_logic;
    bool m_showing = false;
};

} // namespace vantrel::billing
