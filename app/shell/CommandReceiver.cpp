/*
 * Carries out text commands that reach the program, by calling the shell port, clicking registry
 * tools or storing a setting. A message is split into command and parameter and then compared with
 * the known names; several refresh commands act only if the active area shows the data concerned.
 * The connection commands keep three things in step: the recorded state, the status panel and the
 * visibility of the tool tlBeenden.
 */
#include "CommandReceiver.h"

#include "LogOnValues.h"
#include "ShellPort.h"
#include "ToolRegistry.h"

#include "ipc/MessageLinker.h"
#include "settings/SettingsStore.h"

namespace vantrel::app {

CommandReceiver::CommandReceiver(ShellPort& port, ToolRegistry& tools, settings::SettingsStore& settings,
                                 const LogOnValues& values)
    : m_port(port), m_tools(tools), m_settings(settings), m_values(values)
{
}

// Returns false only after BEENDEN, telling the caller that the main window was unloaded. An empty
// message counts as handled.
bool CommandReceiver::receive(const QString& text)
{
    if (text.isEmpty())
        return true;
    const auto [command, parameter] = ipc::MessageLinker::splitText(text);
    return receive(command, parameter);
}

bool CommandReceiver::receive(const QString& command, const QString& parameter)
{
    // Read once before any command acts, so the comparisons below use the area that was active on
    // arrival.
    const QString area = m_port.activeArea();
    const QString beenden = QStringLiteral("tlBeenden");
    if (command == QLatin1String("BEENDEN")) {
        m_port.unloadMainWindow();
        return false;
    }
    if (command == QLatin1String("BUDGETS_AKTUALISIEREN")) {
        if (area == QLatin1String("Budgets"))
            m_port.budgetAnzeigeAktualisieren();
    } else if (command == QLatin1String("BUDGETS_UND_VERBINDUNGEN_AKTUALISIEREN")) {
        // Only the active area is refreshed; in any other area the command does nothing.
        if (area == QLatin1String("Budgets"))
            m_port.budgetAnzeigeAktualisieren();
        else if (area == QLatin1String("Verbindungsprotokoll"))
            m_port.verbindungenEinlesen();
        else if (area == QLatin1String("Vantrel-Startseite"))
            m_port.startPageRefresh();
    } else if (command == QLatin1String("VERBINDUNGSZIELE_MANUELL_AKTUALISIEREN")) {
        if (area == QLatin1String("Verbindungsziele"))
            m_port.listeManuellAktualisieren();
    } else if (command == QLatin1String("INTERNET-TARIFE_AKTUALISIEREN")) {
        if (area == QLatin1String("Tarife"))
            m_port.tariffListRefresh();
        else if (area == QLatin1String("Vantrel-Startseite"))
            m_port.startPageRefresh();
    } else if (command == QLatin1String("WECHSELN_ZU_VERBINDUNGEN_HEUTIGE")) {
        // Stored before the click, so whatever the click sets off already finds the new time frame
        // in the settings.
        m_settings.save(m_values.sSectionCurrentSettings, QStringLiteral("MyConnTimeframe"),
                        QStringLiteral("Meine Verbindungen von heute"));
        m_tools.click(QStringLiteral("bdHauptbereiche"), QStringLiteral("tlVerbindungen"));
    } else if (command == QLatin1String("AUTOVERBINDEN_KONFIGURIEREN")) {
        m_port.showAutoVerbinden();
    } else if (command == QLatin1String("WECHSELN_ZU_KATEGORIEN")) {
        m_tools.click(QStringLiteral("bdWeitereBereiche"), QStringLiteral("tlKategorien"));
    } else if (command == QLatin1String("VERBINDUNGSSTATUS_MELDUNG")) {
        // The parameter is either the fixed text for no connection or the name shown after
        // "Verbunden mit". Unlike the two commands below, this one writes the panel in every area.
        m_port.setConnectionRecorded(parameter != QLatin1String("KEINE VERBINDUNG"));
        if (parameter == QLatin1String("KEINE VERBINDUNG")) {
            m_port.setConnectionPanel(QString::fromUtf8(kOfflineText));
        } else {
            m_port.setConnectionPanel(QStringLiteral("Verbunden mit ") + parameter);
            // Hidden while connected; the offline branch does not bring it back, only
            // VERBINDUNG_GETRENNT does.
            m_tools.setVisible(beenden, false);
        }
    } else if (command == QLatin1String("VERBINDUNG_HERGESTELLT")) {
        m_port.setConnectionRecorded(true);
        // While the connection list is the active area, its panel text is left alone; the recorded
        // state and the tool are updated all the same.
        if (area != QLatin1String("Verbindungsprotokoll"))
            m_port.setConnectionPanel(parameter.isEmpty() ? QStringLiteral("Verbunden")
                                                          : QStringLiteral("Verbunden mit ") + parameter);
        m_tools.setVisible(beenden, false);
    } else if (command == QLatin1String("VERBINDUNG_GETRENNT")) {
        m_port.setConnectionRecorded(false);
        if (area != QLatin1String("Verbindungsprotokoll"))
            m_port.setConnectionPanel(QString::fromUtf8(kOfflineText));
        // The tool reappears only for users whose right to end the program is not withdrawn.
        if (!m_values.rights.fKeinRechtBeenden)
            m_tools.setVisible(beenden, true);
    }
    return true;
}

} // namespace vantrel::app
