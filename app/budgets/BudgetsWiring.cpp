/*
 * Forwards what the budgets area and its dialog ask for to the parts of the main window: counter
 * link, shell, tool registry, status panels, help and confirmation dialog. It keeps no state
 * beyond the references taken at construction.
 */
#include "BudgetsWiring.h"

#include "../connlist/frmLoeschbestaetigung.h"
#include "shell/LogOnValues.h"
#include "shell/MainWindowParts.h"
#include "shell/ShellPort.h"
#include "shell/ToolRegistry.h"

#include "sys/Help.h"

#include <QLabel>

namespace vantrel::app::budgets {

// Copies the references out of parts and does not keep parts itself; the objects behind them must
// outlive this one.
BudgetsWiring::BudgetsWiring(const MainWindowParts& parts)
    : m_window(parts.window), m_shell(parts.shell), m_tools(parts.tools), m_panels(parts.panels), m_boxes(parts.boxes),
      m_values(parts.values), m_counter(parts.counter)
{
}

void BudgetsWiring::sendToCounter(const QString& command)
{
    m_counter.notify(command);
}

bool BudgetsWiring::connectionRecorded() const
{
    return m_shell.connectionRecorded();
}

void BudgetsWiring::runBudgetTool(const QString& tool)
{
    m_tools.click(QStringLiteral("bdPopupBudgets"), tool);
}

bool BudgetsWiring::confirmBudgetRemoval(const QString& text)
{
    // The callers' texts break lines with CR, which is turned into LF for the dialog.
    return connlist::confirmRemoval(&m_window, m_values.fTahoma, m_values.fSmallFonts, QString(),
                                    QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

void BudgetsWiring::setListToolEnabled(const QString& tool, bool on)
{
    m_tools.setEnabled(tool, on);
}

void BudgetsWiring::setListStatusText(const QString& text)
{
    // The list status goes into the first panel, which must exist by the time of the call.
    m_panels[0]->setText(text);
}

void BudgetsWiring::openHelp(const QString& topic)
{
    sys::Help::open(topic, m_boxes, &m_window);
}

} // namespace vantrel::app::budgets
