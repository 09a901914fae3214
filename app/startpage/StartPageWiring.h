#pragma once
#include "StartPageLinks.h"

#include <functional>
#include <memory>

class QLabel;
class QWidget;

namespace vantrel::sys { class MessageBoxService; }
namespace vantrel::app::targets { class TargetAreaHost; }

namespace vantrel::app {

class ShellPort;
class StartPageBuilder;
class ToolDispatcher;
class ToolRegistry;
struct AreaForms;
struct MainWindowParts;
struct StartPageEnvironment;

// The start page: its builder, and the way of its links into the main window.
class StartPageWiring : public StartPageHost {
public:
    StartPageWiring(const MainWindowParts& parts, targets::TargetAreaHost& targets);
    ~StartPageWiring() override;

    QString activeArea() const override;
    void activateArea(const QString& area) override;
    void simulateToolClick(const QString& band, const QString& tool) override;
    void rebuildStartPage() override;
    void showDialerWarningOptions() override;
    void pressBudgetButton(const QString& button) override;
    void showTariffDialog(const QString& target, const QString& label, const QString& caption) override;
    bool raiseTariffEditor(const QString& caption) override;
    void startProgram(const ProgramStarts::Start& start) override;
    std::optional<QStringList> phonebookEntries() override;
    void setToolEnabled(const QString& tool, bool enabled) override;
    bool toolEnabled(const QString& tool) const override;
    void setStatusText(const QString& text) override;

    // BuildVantrelHeuteFile writes the page; the browser shows it when it shows the start page.
    void BuildVantrelHeuteFile();
    StartPageEnvironment& environment();

private:
    QWidget& m_window;
    ShellPort& m_shell;
    ToolRegistry& m_tools;
    ToolDispatcher& m_dispatcher;
    QLabel* const* m_panels;
    sys::MessageBoxService& m_boxes;
    AreaForms& m_forms;
    std::function<std::optional<QStringList>()> m_phonebook;
    targets::TargetAreaHost& m_targets;
    std::unique_ptr<StartPageBuilder> m_startPage;
    QString m_lastPageError;   // the start page failure shown last
};

} // namespace vantrel::app
