/*
 * Declares the link between the lists and the main window; it keeps references and a pointer to
 * parts it does not own, so these have to outlive it.
 */
#pragma once
#include "ListsHost.h"

class QLabel;
class QWidget;

namespace vantrel::app {
class CounterLink;
class ToolRegistry;
struct LogOnValues;
struct MainWindowParts;
}

namespace vantrel::app::lists {

// The holiday dialog's and the category area's way into the main window.
class ListsWiring : public ListsHost {
public:
    explicit ListsWiring(const MainWindowParts& parts);

    int sendListCommand(const QString& command, const QString& parameter) override;
    void setListToolEnabled(const QString& tool, bool on) override;
    void setListStatusText(const QString& text) override;
    bool confirmListRemoval(const QString& text) override;

private:
    QWidget& m_window;
    ToolRegistry& m_tools;
    // First element of an array of labels, looked up at the time of a call.
    QLabel* const* m_panels;
    const LogOnValues& m_values;
    CounterLink& m_counter;
};

} // namespace vantrel::app::lists
