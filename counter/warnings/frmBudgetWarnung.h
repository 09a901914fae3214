#pragma once
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <functional>

#include "warnings/BudgetPie.h"
#include "warnings/BudgetWarningText.h"

namespace vantrel::warnings {

// The consumption alarm: how much of a budget or allowance is used, with the pie.
class frmBudgetWarnung : public QWidget {
public:
    explicit frmBudgetWarnung(const BudgetWarningText& content, QWidget* parent = nullptr);

    std::function<void()> hangUp;              // "Trennen": the meter window's "Verbindung trennen"
    std::function<void()> restoreForeground;   // on unload

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* lblBudgetDM = nullptr;
    QLabel* lblBudgetCurrent = nullptr;
    QLabel* lblBudgetRest = nullptr;
    QLabel* Image3 = nullptr;
    BudgetPie* picKontingentChart = nullptr;
    QPushButton* cmdFortsetzen = nullptr;
    QPushButton* cmdTrennen = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
};

} // namespace vantrel::warnings
