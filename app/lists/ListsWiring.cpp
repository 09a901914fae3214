/*
 * Passes the requests of the lists on to parts of the main window: commands to the counter, tool
 * states to the registry, status text to the first panel and deletions to a confirmation dialog.
 */
#include "ListsWiring.h"

#include "../connlist/frmLoeschbestaetigung.h"
#include "shell/LogOnValues.h"
#include "shell/MainWindowParts.h"
#include "shell/ToolRegistry.h"

#include <QLabel>

namespace vantrel::app::lists {

ListsWiring::ListsWiring(const MainWindowParts& parts)
    : m_window(parts.window), m_tools(parts.tools), m_panels(parts.panels), m_values(parts.values),
      m_counter(parts.counter)
{
}

int ListsWiring::sendListCommand(const QString& command, const QString& parameter)
{
    return m_counter.send(command, parameter);
}

void ListsWiring::setListToolEnabled(const QString& tool, bool on)
{
    m_tools.setEnabled(tool, on);
}

// Panel 0 must already exist when this is called.
void ListsWiring::setListStatusText(const QString& text)
{
    m_panels[0]->setText(text);
}

bool ListsWiring::confirmListRemoval(const QString& text)
{
    return connlist::confirmRemoval(&m_window, m_values.fTahoma, m_values.fSmallFonts,
                                    QStringLiteral("Entfernen bestätigen"), text);
}

} // namespace vantrel::app::lists
