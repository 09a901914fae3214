#pragma once
#include "StatisticsHost.h"

class QWidget;

namespace vantrel::app {
class ToolRegistry;
struct MainWindowParts;
}
namespace vantrel::app::connlist { class ConnectionListHost; }

namespace vantrel::app::statistics {

// The statistics views' way into the main window; another user's key comes the
// way the connection list gets it.
class StatisticsWiring : public StatisticsHost {
public:
    StatisticsWiring(const MainWindowParts& parts, connlist::ConnectionListHost& keys);

    std::optional<QByteArray> databaseKeyOf(const QString& keyName, QString* reason) override;
    void setBusyCursor(bool busy) override;
    bool mainWindowInFront() const override;
    bool logOffToolShown() const override;

private:
    QWidget& m_window;
    ToolRegistry& m_tools;
    connlist::ConnectionListHost& m_keys;
};

} // namespace vantrel::app::statistics
