/*
 * Declares the adapter that lets the budgets area and its dialog reach the main window through the
 * BudgetsHost interface alone. The window's types are only forward declared, so including this
 * header does not pull in theirs.
 */
#pragma once
#include "BudgetsHost.h"

class QLabel;
class QWidget;

namespace vantrel::sys { class MessageBoxService; }

namespace vantrel::app {
class CounterLink;
class ShellPort;
class ToolRegistry;
struct LogOnValues;
struct MainWindowParts;
}

namespace vantrel::app::budgets {

// The budgets area's and the budget dialog's way into the main window.
class BudgetsWiring : public BudgetsHost {
public:
    explicit BudgetsWiring(const MainWindowParts& parts);

    void sendToCounter(const QString& command) override;
    bool connectionRecorded() const override;
    void runBudgetTool(const QString& tool) override;
    bool confirmBudgetRemoval(const QString& text) override;
    void setListToolEnabled(const QString& tool, bool on) override;
    void setListStatusText(const QString& text) override;
    void openHelp(const QString& topic) override;

private:
    // The members refer to objects owned elsewhere; none is deleted here.
    QWidget& m_window;
    ShellPort& m_shell;
    ToolRegistry& m_tools;
    // Points to an array of label pointers, indexed by panel number.
    QLabel* const* m_panels;
    sys::MessageBoxService& m_boxes;
    const LogOnValues& m_values;
    CounterLink& m_counter;
};

} // namespace vantrel::app::budgets
