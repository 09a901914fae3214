#pragma once
#include "AreaHistory.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class ProcessLauncher; }

namespace vantrel::app {

class ShellPort;
class ToolRegistry;
struct LogOnValues;

// The other programs the management program starts, as argument lists: a
// tariff or user name is always one argument of its own, never part of a
// command line that something parses.
namespace ProgramStarts {
struct Start {
    QString program;
    QStringList arguments;
    bool operator==(const Start&) const = default;
};
// Tariff editor for a new tariff; it reports a change into `replyHandle`.
Start ratesmithNew(const QString& user, const QString& replyHandle);
// Tariff editor on a tariff's properties ("**A": at the billing-day field).
Start ratesmithProperties(const QString& tariff, bool atBillingDay, const QString& user, const QString& replyHandle);
// Tariff chart of a tariff.
Start ratescope(const QString& tariffKey, const QString& user);
Start rekovo();
} // namespace ProgramStarts

// The refusal of the log-off tool while a connection is recorded.
QString logOffRefusedText();

// The dispatcher of every menu, tool bar and data bar tool by its name.
class ToolDispatcher {
public:
    using Sender = std::function<int(const QString& command, const QString& parameter)>;   // SendVNMessage

    ToolDispatcher(ShellPort& port, ToolRegistry& tools, settings::SettingsStore& settings, const LogOnValues& values,
                   sys::ProcessLauncher& launcher, Sender sendToCounter, QString ownBoxHandle = {});

    void toolClicked(const QString& band, const QString& tool);

    // ActivateArea: shows the area and adds it to the history.
    void activateArea(const QString& area);
    // FavoritZurueckgehen / FavoritVorwaertsgehen.
    void goBack();
    void goForward();
    // tlZurueck and tlVorwaerts from the history and the browser's pages; the main
    // window calls it when the browser's own back or forward state changed.
    void refreshHistoryTools();
    const AreaHistory& history() const { return m_history; }

    // OpenProcessVN without waiting (no caller waits).
    bool openProcessVN(const ProgramStarts::Start& start);
    void setOwnBoxHandle(const QString& handle) { m_ownBox = handle; }

private:
    bool isDataBarTool(const QString& tool) const;
    QString captionOf(const QString& band, const QString& tool) const;
    QString tooltipOf(const QString& band, const QString& tool) const;
    // Shows the area unless it is shown already ("switch to X").
    void switchTo(const QString& area);
    void dataBarClick(const QString& band, const QString& tool);
    void logOff();
    void quit();
    bool inBrowserArea() const;
    void switchDataBar();

    ShellPort& m_port;
    ToolRegistry& m_tools;
    settings::SettingsStore& m_settings;
    const LogOnValues& m_values;
    sys::ProcessLauncher& m_launcher;
    Sender m_send;
    QString m_ownBox;
    AreaHistory m_history;
};

} // namespace vantrel::app
