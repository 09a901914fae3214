#pragma once
#include <QString>

#include <functional>

class QWidget;

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class Clock; class MessageBoxService; }
namespace vantrel::ras { class RasBackend; }
namespace vantrel::app::connlist { class ConnectionListHost; }
namespace vantrel::app::tariffs { class TariffAreaHost; }
namespace vantrel::app::statistics { class StatisticsHost; }
namespace vantrel::app::lists { class ListsHost; }
namespace vantrel::app::budgets { class BudgetsHost; }
namespace vantrel::app::targets { class TargetAreaHost; }

namespace vantrel::app {

class ListStyles;
struct AreaForms;
struct ConnectionListFlags;
struct LogOnValues;
struct MainWindowParts;

// The area windows (except the start page's browser, which the main window wires
// to its address bar): built as their forms' loading builds them, each with the
// wiring of its area, and dropped again when the area is left.
class AreaWindows {
public:
    struct Hosts {
        connlist::ConnectionListHost& connectionList;
        tariffs::TariffAreaHost& tariffs;
        statistics::StatisticsHost& statistics;
        lists::ListsHost& lists;
        budgets::BudgetsHost& budgets;
        targets::TargetAreaHost& targets;
    };

    AreaWindows(const MainWindowParts& parts, Hosts hosts, ListStyles& styles);

    // The area's window; `name` is its container's name.
    QWidget* load(const QString& area, const QString& name);
    // Unloads the current area's window; a list whose read is still on the stack
    // goes when the read has returned.
    void unload(const QString& area);

private:
    QWidget& m_window;
    settings::SettingsStore& m_settings;
    sys::Clock& m_clock;
    sys::MessageBoxService& m_boxes;
    LogOnValues& m_values;
    ConnectionListFlags& m_connectionList;
    AreaForms& m_forms;
    std::function<ras::RasBackend&()> m_ras;
    Hosts m_hosts;
    ListStyles& m_styles;
};

} // namespace vantrel::app
