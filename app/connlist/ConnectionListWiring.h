#pragma once
#include "ConnectionListHost.h"

#include <memory>

class QLabel;
class QStatusBar;
class QWidget;

namespace vantrel::app {
class AreaHeader;
class BandMenus;
class CounterLink;
class ShellPort;
class ToolRegistry;
struct AreaForms;
struct ConnectionListFlags;
struct LogOnValues;
struct MainWindowParts;
}

namespace vantrel::app::connlist {

// The connection list's way into the main window: tools, status panels, header,
// menus, the counter, and the end of a read whose close was deferred.
class ConnectionListWiring : public ConnectionListHost {
public:
    explicit ConnectionListWiring(const MainWindowParts& parts);
    ~ConnectionListWiring() override;

    void setListToolEnabled(const QString& tool, bool on) override;
    void setListToolVisible(const QString& tool, bool on) override;
    void setListToolChecked(const QString& tool, bool on) override;
    bool listToolEnabled(const QString& tool) const override;
    void setStatusPanel(int panel, const QString& text) override;
    void setStatusPanelToolTip(int panel, const QString& tip) override;
    QString statusPanel(int panel) const override;
    void repaintStatusBar() override;
    void setBusyCursor(bool busy) override;
    void setListHeader(const QString& caption) override;
    QMenu* periodMenu() override;
    QMenu* userMenu() override;
    std::optional<QByteArray> databaseKeyOf(const QString& keyName, QString* reason) override;
    void showListContextMenu(bool rowsSelected) override;
    void sendCounterCommand(const QString& command) override;
    bool confirmDeletion(const QString& caption, const QString& text, bool warningIcon) override;
    ListOutput& listOutput() override { return *m_listOutput; }
    void notYetAvailable(const QString& what) override;
    void deferredClose(bool endProgram) override;

    // The desktop's dialogs, opener and clipboard (tests hand in their own).
    void setListOutput(std::unique_ptr<ListOutput> output);
    // The list's period; while the list left a moment ago still reads, the new
    // list reads when that read has ended (deferredClose), never inside it.
    void showPeriod(const QString& period);

private:
    QWidget& m_window;
    ShellPort& m_shell;
    ToolRegistry& m_tools;
    BandMenus& m_menus;
    AreaHeader& m_header;
    QStatusBar& m_statusBar;
    QLabel* const* m_panels;
    const LogOnValues& m_values;
    CounterLink& m_counter;
    ConnectionListFlags& m_connectionList;
    AreaForms& m_forms;
    std::unique_ptr<ListOutput> m_listOutput;
    QString m_pendingPeriod;   // the list's period, read once an old read has ended
};

} // namespace vantrel::app::connlist
