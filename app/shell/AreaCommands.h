#pragma once
#include <QString>

class QLabel;
class QWidget;

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class Clock; class MessageBoxService; }
namespace vantrel::app::connlist { class ConnectionListWiring; class ImportHost; }
namespace vantrel::app::lists { class ListsHost; }
namespace vantrel::app::options { class OptionsWiring; }
namespace vantrel::app::tariffs { class TariffAreaHost; }

namespace vantrel::app {

class ShellPort;
class StartPageWiring;
class ToolDispatcher;
class ToolRegistry;
class UserDialogsWiring;
struct AreaForms;
struct LogOnValues;
struct MainWindowParts;

// What the tools run by name: the modal dialogs (showForm), the public methods of
// the area windows (areaFormCall) and the list commands of the current area.
class AreaCommands {
public:
    // The wirings the dialogs are opened with.
    struct Dialogs {
        options::OptionsWiring& options;
        connlist::ConnectionListWiring& connectionList;
        connlist::ImportHost& import;
        tariffs::TariffAreaHost& tariffs;
        lists::ListsHost& lists;
        UserDialogsWiring& users;
        StartPageWiring& startPage;
    };

    AreaCommands(const MainWindowParts& parts, Dialogs dialogs);

    void showForm(const QString& form);
    void areaFormCall(const QString& form, const QString& method, const QString& argument);
    void listCommand(const QString& command);

private:
    // The start page with the system's printer dialog.
    void printStartPage();

    QWidget& m_window;
    ShellPort& m_shell;
    ToolRegistry& m_tools;
    ToolDispatcher& m_dispatcher;
    QLabel* const* m_panels;
    settings::SettingsStore& m_settings;
    sys::Clock& m_clock;
    sys::MessageBoxService& m_boxes;
    LogOnValues& m_values;
    AreaForms& m_forms;
    QString m_appBoxHandle;
    Dialogs m_dialogs;
};

} // namespace vantrel::app
