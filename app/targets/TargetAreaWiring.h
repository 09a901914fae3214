/*
 * Declares the one object that answers two host interfaces, that of the targets area and that of
 * the dial-up target dialog, by means of the main window's parts. It holds references and pointers
 * to them and owns none, so forward declarations are enough here and the parts have to live longer
 * than the object.
 */
#pragma once
#include "DialUpTargetProperties.h"
#include "TargetAreaHost.h"
#include "frmVerbindungszielRAS.h"

#include <functional>

class QLabel;
class QWidget;

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class MessageBoxService; }
namespace vantrel::ras { class RasBackend; }

namespace vantrel::app {
class AreaHost;
class CounterLink;
class ShellPort;
class ToolRegistry;
struct AreaForms;
struct LogOnValues;
struct MainWindowParts;
}

namespace vantrel::app::targets {

// The targets area's and the dial-up target dialog's way into the main window.
class TargetAreaWiring : public TargetAreaHost, public DialUpTargetHost {
public:
    explicit TargetAreaWiring(const MainWindowParts& parts);

    // TargetAreaHost
    QString activeSubArea() const override;
    void setTargetToolEnabled(const QString& tool, bool on) override;
    void refreshTargetTools() override;
    void setTargetStatusText(const QString& text) override;
    void clickTargetTool(const QString& tool) override;
    bool confirmTargetRemoval(const QString& text) override;
    void sendTargetCommand(const QString& command) override;
    void editDialUpTarget(const QString& entry, const QString& helpText, const QString& caption) override;
    void openEntryEditor(const QString& entry) override;
    void setTargetBusyCursor(bool busy) override;
    // DialUpTargetHost
    void openHelpTopic(const QString& topic) override;

    // The session values the target dialogs read.
    TargetPropsSession targetPropsSession() const;

private:
    QWidget& m_window;
    ShellPort& m_shell;
    AreaHost& m_area;
    ToolRegistry& m_tools;
    // Array of the window's status panels; element 0 takes the target status text.
    QLabel* const* m_panels;
    settings::SettingsStore& m_settings;
    sys::MessageBoxService& m_boxes;
    // Read again for every dialog and not changed from here.
    const LogOnValues& m_values;
    CounterLink& m_counter;
    AreaForms& m_forms;
    // A callable instead of a reference: the backend is fetched at the moment openEntryEditor
    // needs it.
    std::function<ras::RasBackend&()> m_ras;
};

} // namespace vantrel::app::targets
