/*
 * Turns a text received from another program into an action of the counter. textReceived splits
 * it, and execute compares the command with a chain of exact names, then stores a handle in the
 * shared state or calls the target. Commands that work on a database file go through
 * databaseCommand, which demands a known folder and a key before the target is called. A command
 * that is turned down is passed to refused with its reason.
 */
#include "CounterCommands.h"

#include "CounterState.h"

#include "ipc/MessageLinker.h"
#include "sys/PathGuard.h"

#include <QDir>
#include <QFileInfo>

namespace vantrel::counter {

CounterCommands::CounterCommands(CounterState& state, CounterCommandTarget& target)
    : m_state(state), m_target(target)
{
}

void CounterCommands::textReceived(const QString& text)
{
    // An empty box carries no command; it is dropped before the split.
    if (text.isEmpty())
        return;
    const auto [command, parameter] = ipc::MessageLinker::splitText(text);
    execute(command, parameter);
}

QString CounterCommands::handleParameter(const QString& parameter)
{
    // An invalid handle becomes an empty string, so it also clears a handle stored earlier.
    return ipc::MessageLinker::isValidHandle(parameter) ? parameter : QString();
}

bool CounterCommands::isConnectionDatabaseOf(const QString& path, const QStringList& folders, QString* folder)
{
    // A relative path would depend on the current working directory, so only absolute ones are
    // considered.
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return false;
    // Cleaned first, so that "." and ".." parts are gone before the file name and folder are taken
    // from it.
    const QFileInfo file(QDir::cleanPath(path));
    if (file.fileName() != QLatin1String("Vantrel530.mdb"))
        return false;
    const QString dir = file.absolutePath();
    for (const QString& known : folders) {
        // An empty entry names no folder and must not take part in the comparison.
        if (known.isEmpty())
            continue;
        // The same folder once links and ".." are resolved: inside each other.
        if (sys::isPathInside(dir, known) && sys::isPathInside(known, dir)) {
            // The caller gets the folder as the list spells it, not as the path spells it;
            // databaseCommand looks up the key under that spelling.
            if (folder)
                *folder = known;
            return true;
        }
    }
    return false;
}

// Shared by both database commands; build chooses between a new database and the holiday reset.
// The folder check comes first because the key is looked up by the folder it finds.
void CounterCommands::databaseCommand(const QString& command, const QString& path, bool build)
{
    QString folder;
    if (!isConnectionDatabaseOf(path, m_target.knownDataFolders(), &folder)) {
        m_target.refused(command, QStringLiteral("not the connection database of a known data folder: ") + path);
        return;
    }
    const auto key = m_target.databaseKeyFor(folder);
    // No key means the logged-on user may not open this database, so the target is never called
    // without one.
    if (!key) {
        m_target.refused(command, QStringLiteral("the logged-on user has no key for ") + folder);
        return;
    }
    if (build)
        m_target.buildNewDatabase(path, *key);
    else
        m_target.resetHolidays(path, *key);
}

// True means the command name is known, even when the command was refused; false is kept for names
// outside the table.
bool CounterCommands::execute(const QString& command, const QString& parameter)
{
    auto& t = m_target;
    if (command == QLatin1String("VNAPP_HANDLE_SENT")) {
        m_state.hWndMessageLinkerApp = handleParameter(parameter);
    } else if (command == QLatin1String("VNAPP_MAINWINDOW_HANDLE_SENT")) {
        m_state.hWndVNApp = handleParameter(parameter);
    } else if (command == QLatin1String("VERBINDUNGSSTATUS_MELDEN")) {
        // The answer is the target of the running recording, or the fixed text when nothing is
        // recorded; a target left in the state from earlier is not reported.
        t.sendToApp(QStringLiteral("VERBINDUNGSSTATUS_MELDUNG"),
                    m_state.recording ? m_state.sVerbindungsziel : QStringLiteral("KEINE VERBINDUNG"));
    } else if (command == QLatin1String("CAPICHECKSTATUS_MELDEN")) {
        t.sendToApp(QStringLiteral("CAPICHECKSTATUS_MELDUNG"),
                    m_state.iCheckISDNCAPI != 0 ? QStringLiteral("1") : QStringLiteral("0"));
    } else if (command == QLatin1String("VERBINDUNGSZIELE_RAS_AKTUALISIEREN")) {
        // The former last entry is hidden before the list is read again. The manual variant below
        // differs only in the entry it hides; both re-read through the same call.
        t.hideLastPhonebookEntry();
        t.readPhonebookIntoTray();
    } else if (command == QLatin1String("VERBINDUNGSZIELE_MANUELL_AKTUALISIEREN")) {
        t.hideLastManualEntry();
        t.readPhonebookIntoTray();
    } else if (command == QLatin1String("AUTOCONNECT_CONFIGURED")) {
        t.autoConnectConfigured();
    } else if (command == QLatin1String("DIALERWARNUNG_SIMULIEREN")) {
        t.showDialerWarning(QStringLiteral("DIES IST NUR EINE SIMULATION!"),
                            QStringLiteral("Es wurde eben folgende teuere Rufnummer angewählt:\r\n"
                                           "(DIES IST NUR EINE SIMULATION!)"));
    } else if (command == QLatin1String("BUILD_NEW_DATABASE")) {
        databaseCommand(command, parameter, true);
    } else if (command == QStringLiteral("FEIERTAGE_ZURÜCKSETZEN")) {
        // Names with umlauts need QStringLiteral: QLatin1String would take each byte of the UTF-8
        // source as its own character, and the comparison would not match.
        databaseCommand(command, parameter, false);
    } else if (command == QStringLiteral("BENUTZER_HINZUGEFÜGT")) {
        t.setLogOffEntryVisible(true);
    } else if (command == QStringLiteral("BENUTZER_ALLE_GELÖSCHT")) {
        t.setLogOffEntryVisible(false);
    } else if (command == QStringLiteral("KENNWORT_GEÄNDERT")) {
        t.passwordChanged();   // a parameter, when one comes, is ignored
    } else if (command == QLatin1String("BUDGETS_AKTUALISIEREN")) {
        t.recomputeBudgets();
    } else if (command == QLatin1String("KATEGORIEN_BEARBEITET")) {
        t.refreshSummaryCategories();
    } else if (command == QLatin1String("MANUELLE_VERBINDUNGSAUFZEICHNUNG")) {
        t.startManualRecording(parameter);
    } else if (command == QStringLiteral("ÜBERWACHUNGSARTEN_AKTUALISIEREN")) {
        t.startMonitoring();
    } else if (command == QStringLiteral("SPEICHERORDNER_GEÄNDERT")) {
        // The management program refuses the move while a connection is recorded.
        if (m_state.recording) {
            t.refused(command, QStringLiteral("a connection is being recorded"));
            // Refused but recognised, hence true.
            return true;
        }
        t.dataFolderChanged();
    } else if (command == QLatin1String("ABMELDEN")) {
        // Every user may log off (the management program offers it to all); only the
        // end of the counter needs the right. Never during a recording: the log-off
        // would drop the running connection.
        if (m_state.recording) {
            t.refused(command, QStringLiteral("a connection is being recorded"));
            return true;
        }
        t.logOff();
    } else if (command == QLatin1String("BEENDEN")) {
        // Anyone who can write into the box could end the counter before; the right is checked here.
        if (!t.mayEndCounter()) {
            t.refused(command, QStringLiteral("the logged-on user may not end the counter"));
            return true;
        }
        t.quit();
    } else {
        return false;
    }
    return true;
}

} // namespace vantrel::counter
