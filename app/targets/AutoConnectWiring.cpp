#include "AutoConnectWiring.h"

#include "TargetAreaHost.h"
#include "shell/LogOnValues.h"
#include "shell/MainWindowParts.h"

#include "ui/TahomaFont.h"

namespace vantrel::app::targets {

AutoConnectWiring::AutoConnectWiring(const MainWindowParts& parts, TargetAreaHost& entries)
    : m_window(parts.window), m_settings(parts.settings), m_boxes(parts.boxes), m_values(parts.values),
      m_counter(parts.counter), m_phonebook(parts.phonebook), m_entries(entries)
{
}

std::optional<QStringList> AutoConnectWiring::phonebookEntries()
{
    return m_phonebook();
}

void AutoConnectWiring::newPhonebookEntry()
{
    // The system's editor of network connections makes a new entry; we wait for it.
    m_entries.openEntryEditor(QString());
}

void AutoConnectWiring::sendToCounter(const QString& command, const QString& parameter)
{
    m_counter.send(command, parameter);
}

void AutoConnectWiring::showDialog()
{
    setBusyCursor(m_window, true);
    frmAutoVerbinden dialog(*this, m_settings, m_boxes, m_values.sSectionOptions, m_values.iOSKind, &m_window);
    if (m_values.fTahoma)
        ui::useTahomaWhereAvailable(&dialog);
    const bool loaded = dialog.Form_Load();
    setBusyCursor(m_window, false);   // every way through the load ends the hourglass
    if (loaded)
        dialog.exec();
}

} // namespace vantrel::app::targets
