/*
 * Declares the adapter through which the options dialogs reach the program. The dialogs see only
 * the host interfaces, while the owner of this object opens them with the two show methods. The
 * constructor copies references out of the main window's parts, so later calls need no further
 * setup.
 */
#pragma once
#include "OptionsHost.h"

#include <functional>

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class MessageBoxService; class ProcessLauncher; }

namespace vantrel::app {
class CounterLink;
class ShellPort;
class UrlOpener;
struct AreaForms;
struct LogOnValues;
struct MainWindowParts;
}

namespace vantrel::app::options {

// The options dialog's and the dialer-warning options' way into the program.
class OptionsWiring : public OptionsHost {
public:
    // Explicit, so a MainWindowParts is not silently turned into a wiring object.
    explicit OptionsWiring(const MainWindowParts& parts);

    // DialerWarningHost
    void sendToCounter(const QString& command) override;
    void startPageRefresh() override;
    std::optional<QString> probeCapi() override;
    void openHelp(const QString& topic) override;
    // OptionsHost
    bool connectionRecorded() const override;
    void setCurrencyDecimals(int decimals) override;
    void setBusyCursor(bool busy) override;
    void notYetAvailable(const QString& what) override;
    void showDialerWarningOptions() override;
    void openWebSite(const QString& address) override;
    bool waveOutputAvailable() const override;
    void playSound(const QString& path) override;
    QString chooseOpenFile(QWidget* owner, const QString& title, const QString& filters, const QString& start) override;
    QString chooseFolder(QWidget* owner, const QString& title, const QString& start) override;
    std::optional<QStringList> phonebookEntries() override;
    void setDataFolder(const QString& folder) override;
    void openFile(const QString& path) override;

    // frmOptionen and frmDialerWarnungOpt, modal over the main window.
    void showOptions();
    // Opens the dialog directly, whereas showDialerWarningOptions() hands the request to the
    // shell.
    void showDialerWarning();

private:
    // None of the referenced objects is owned here, and references cannot be reseated, so one
    // wiring object belongs to one main window.
    QWidget& m_window;
    ShellPort& m_shell;
    settings::SettingsStore& m_settings;
    sys::MessageBoxService& m_boxes;
    sys::ProcessLauncher& m_launcher;
    UrlOpener& m_urls;
    // Not const, because the currency decimals and the data folder are written back into it.
    LogOnValues& m_values;
    CounterLink& m_counter;
    AreaForms& m_forms;
    // Called anew on each request, so nothing is cached here.
    std::function<std::optional<QStringList>()> m_phonebook;
};

} // namespace vantrel::app::options
