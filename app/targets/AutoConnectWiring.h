/*
 * Links the auto-connect dialog to the main window: the dialog calls back through the host
 * interface, and the calls go on to the phonebook function, the entry editor or the counter link.
 */
#pragma once
#include "frmAutoVerbinden.h"

#include <functional>

class QWidget;

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class MessageBoxService; }

namespace vantrel::app {
class CounterLink;
struct LogOnValues;
struct MainWindowParts;
}

namespace vantrel::app::targets {

class TargetAreaHost;

// The auto-connect dialog's way into the main window; it opens the dialog too.
class AutoConnectWiring : public AutoConnectDialogHost {
public:
    AutoConnectWiring(const MainWindowParts& parts, TargetAreaHost& entries);

    std::optional<QStringList> phonebookEntries() override;
    void newPhonebookEntry() override;
    void sendToCounter(const QString& command, const QString& parameter) override;

    // tlAutoVerbinden, AUTOVERBINDEN_KONFIGURIEREN: the dialog, modal.
    void showDialog();

private:
    // The referenced objects are not owned and must outlive this one; only the phonebook function
    // is held by value.
    QWidget& m_window;
    settings::SettingsStore& m_settings;
    sys::MessageBoxService& m_boxes;
    const LogOnValues& m_values;
    CounterLink& m_counter;
    std::function<std::optional<QStringList>()> m_phonebook;
    TargetAreaHost& m_entries;
};

} // namespace vantrel::app::targets
