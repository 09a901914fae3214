#pragma once
#include "CounterLink.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QStatusBar;

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class Clock; class MessageBoxService; class ProcessLauncher; }
namespace vantrel::ras { class RasBackend; }
namespace vantrel::ui { class cTooltips; }
namespace vantrel::app::connlist { class frmVerbindungen; class ListOutput; }
namespace vantrel::app::tariffs { class frmProvider; class frmTarifbewertungen; }
namespace vantrel::app::lists { class frmKategorien; }
namespace vantrel::app::budgets { class frmBudgets; }
namespace vantrel::app::targets { class frmVerbindungsziele; }

namespace vantrel::app {

class AreaHeader;
class AreaHost;
class BandMenus;
class BandToolBar;
class ShellPort;
class ToolDispatcher;
class ToolRegistry;
class TooltipWatch;
class UrlOpener;
class frmBrowser;
struct ConnectionListFlags;
struct LogOnValues;

// The area windows while they are shown (null otherwise) and the target area's list.
struct AreaForms {
    QWidget* current = nullptr;   // the embedded area window
    frmBrowser* browser = nullptr;
    QPointer<connlist::frmVerbindungen> verbindungen;
    QPointer<tariffs::frmProvider> provider;
    QPointer<tariffs::frmTarifbewertungen> ratings;
    QPointer<lists::frmKategorien> kategorien;
    QPointer<budgets::frmBudgets> budgets;
    QPointer<targets::frmVerbindungsziele> ziele;
    QString aktiveListe = QStringLiteral("RAS");
};

// What the main window shares with the wirings of its areas and dialogs. Each
// wiring keeps only the parts it uses.
struct MainWindowParts {
    QWidget& window;        // the owner of dialogs and boxes, its pointer the hourglass
    ShellPort& shell;       // area switching, list commands, forms
    AreaHost& area;         // bars, status text, tools run as if clicked
    ToolRegistry& tools;
    ToolDispatcher& dispatcher;
    BandMenus& menus;
    BandToolBar& toolBar;
    AreaHeader& header;
    QStatusBar& statusBar;
    QLabel* const* panels;  // the five status bar panels
    ui::cTooltips& tips;    // the status bar's tracking balloon tip
    TooltipWatch& tipWatch;
    settings::SettingsStore& settings;
    sys::Clock& clock;
    sys::MessageBoxService& boxes;
    sys::ProcessLauncher& launcher;
    UrlOpener& urls;
    LogOnValues& values;
    CounterLink& counter;
    ConnectionListFlags& connectionList;
    AreaForms& forms;
    std::function<ras::RasBackend&()> ras;
    std::function<std::optional<QStringList>()> phonebook;
    QString appBoxHandle;   // txtMessageLinkerApp: other programs report back into it
};

// The main window's pointer: the hourglass while work runs.
inline void setBusyCursor(QWidget& window, bool busy)
{
    if (busy)
        window.setCursor(Qt::WaitCursor);
    else
        window.unsetCursor();
}

} // namespace vantrel::app
