#pragma once
#include <QString>

namespace vantrel::app {

// The help page of an area of the main window ("vnapp/budgets.htm"); the
// program's page for a name it does not know.
QString areaHelpPage(const QString& area);

} // namespace vantrel::app
