/*
 * Passes the requests of the statistics views on to the main window, its tools and the connection
 * list's key lookup. It holds references only, so those objects must outlive it.
 */
#include "StatisticsWiring.h"

#include "../connlist/ConnectionListHost.h"
#include "shell/MainWindowParts.h"
#include "shell/ToolRegistry.h"

#include <QApplication>

namespace vantrel::app::statistics {

StatisticsWiring::StatisticsWiring(const MainWindowParts& parts, connlist::ConnectionListHost& keys)
    : m_window(parts.window), m_tools(parts.tools), m_keys(keys)
{
}

std::optional<QByteArray> StatisticsWiring::databaseKeyOf(const QString& keyName, QString* reason)
{
    return m_keys.databaseKeyOf(keyName, reason);
}

void StatisticsWiring::setBusyCursor(bool busy)
{
    app::setBusyCursor(m_window, busy);
}

bool StatisticsWiring::mainWindowInFront() const
{
    // An open dialog or popup, such as a menu, means the window does not count as in front, even
    // while it is still the active one.
    return QApplication::activeWindow() == &m_window && !QApplication::activeModalWidget()
        && !QApplication::activePopupWidget();
}

bool StatisticsWiring::logOffToolShown() const
{
    return m_tools.isVisible(QStringLiteral("tlAbmelden"));
}

} // namespace vantrel::app::statistics
