#pragma once
#include <QString>

namespace vantrel::app::budgets {

// What the budgets area and the budget dialog ask of the main window.
// BudgetsWiring implements every one.
class BudgetsHost {
public:
    virtual ~BudgetsHost() = default;

    // SendVNMessage without a parameter (BUDGETS_AKTUALISIEREN).
    virtual void sendToCounter(const QString& command) = 0;
    // A connection is being recorded (the third status panel reads "Verbunden mit ...").
    virtual bool connectionRecorded() const = 0;
    // ActiveBarToolClickPublic: tlBudgetsFruehere, tlBudgetsAktuelle.
    virtual void runBudgetTool(const QString& tool) = 0;
    // frmLoeschbestaetigung with the warning icon; true when "Löschen" was chosen.
    virtual bool confirmBudgetRemoval(const QString& text) = 0;
    virtual void setListToolEnabled(const QString& tool, bool on) = 0;
    virtual void setListStatusText(const QString& text) = 0;
    // A help topic ("verschiedenes/budgets.htm").
    virtual void openHelp(const QString& topic) = 0;
};

} // namespace vantrel::app::budgets
