#pragma once
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "sys/Clock.h"
#include "warnings/PopupTexts.h"

namespace vantrel::warnings {

// The budget notice at the start (frmBudgetÜber): modal; OK or 90 s close it.
class frmBudgetUeber : public QDialog {
public:
    frmBudgetUeber(sys::Clock& clock, const text::BudgetOverText& content, QWidget* parent = nullptr);
    ~frmBudgetUeber() override;

    QLabel* Label7 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblZeitraum = nullptr;
    QLabel* lblBudgetDM = nullptr;
    QLabel* lblBudgetCurrent = nullptr;
    QLabel* lblSaldo = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* Command1 = nullptr;

private:
    sys::Clock& m_clock;
    sys::Clock::TimerId m_timer = 0;
    int m_ticks = 0;
};

} // namespace vantrel::warnings
