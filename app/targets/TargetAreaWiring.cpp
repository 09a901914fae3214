/*
 * Forwards what the targets area and its dialogs ask for to the parts of the main window, so that
 * they need not know the window itself. The short requests are a single call on a kept reference;
 * the longer ones run a dialog or an outside program and hold the caller until it has closed.
 * Session values are read from m_values at each request, so a change there reaches the next dialog
 * that is opened.
 */
#include "TargetAreaWiring.h"

#include "../connlist/frmLoeschbestaetigung.h"
#include "areas/AreaHost.h"
#include "shell/LogOnValues.h"
#include "shell/MainWindowParts.h"
#include "shell/ShellPort.h"
#include "shell/ToolRegistry.h"

#include "ras/RasBackend.h"
#include "sys/Help.h"
#include "sys/MessageBoxService.h"
#include "userdb/ProviderDatabase.h"

#include <QEventLoop>
#include <QLabel>
#include <QProcess>

namespace vantrel::app::targets {

// The parts are kept by reference or pointer and must outlive this object; only the m_ras callable
// is copied.
TargetAreaWiring::TargetAreaWiring(const MainWindowParts& parts)
    : m_window(parts.window), m_shell(parts.shell), m_area(parts.area), m_tools(parts.tools), m_panels(parts.panels),
      m_settings(parts.settings), m_boxes(parts.boxes), m_values(parts.values), m_counter(parts.counter),
      m_forms(parts.forms), m_ras(parts.ras)
{
}

QString TargetAreaWiring::activeSubArea() const { return m_forms.aktiveListe; }
void TargetAreaWiring::setTargetToolEnabled(const QString& tool, bool on) { m_tools.setEnabled(tool, on); }
void TargetAreaWiring::refreshTargetTools() { m_area.relayoutBars(); }
void TargetAreaWiring::setTargetStatusText(const QString& text) { m_panels[0]->setText(text); }
void TargetAreaWiring::clickTargetTool(const QString& tool) { m_area.clickTool(tool); }
void TargetAreaWiring::sendTargetCommand(const QString& command) { m_counter.send(command); }
void TargetAreaWiring::setTargetBusyCursor(bool busy) { setBusyCursor(m_window, busy); }

bool TargetAreaWiring::confirmTargetRemoval(const QString& text)
{
    return connlist::confirmRemoval(&m_window, m_values.fTahoma, m_values.fSmallFonts,
                                    QStringLiteral("Löschen bestätigen"), text);
}

void TargetAreaWiring::editDialUpTarget(const QString& target, const QString& label, const QString& caption)
{
    if (target.isEmpty())
        return;
    // From the start page a "Don't record" entry opens with recording chosen.
    const bool fromStartPage = m_shell.activeArea() == QLatin1String("Vantrel-Startseite");
    // The dialog works on a snapshot of the session values taken here and calls back through this
    // object.
    frmVerbindungszielRAS dialog(*this, m_settings, m_boxes, targetPropsSession(), target, fromStartPage, &m_window);
    dialog.setHelpText(label);
    dialog.setWindowTitle(caption);
    setBusyCursor(m_window, false);   // the opener's hourglass ends with the dialog's load
    dialog.exec();
}

void TargetAreaWiring::openEntryEditor(const QString& entry)
{
    QString program;
    QStringList arguments;
    QProcess editor;
    // A result of 0 means that program and arguments are filled in. Any other result, or an editor
    // that has not started within 5 seconds, leads to the message at the end.
    if (m_ras().entryEditor(entry, program, arguments) == 0) {
        editor.start(program, arguments);
        if (editor.waitForStarted(5000)) {
            // Modal like the system's dialog: the window waits until the editor has closed.
            QEventLoop wait;
            QObject::connect(&editor, &QProcess::finished, &wait, &QEventLoop::quit);
            // Either signal ends the wait, so an editor that crashes does not leave the window
            // disabled.
            QObject::connect(&editor, &QProcess::errorOccurred, &wait, &QEventLoop::quit);
            // The local loop still handles events, so the disabled window keeps repainting but
            // takes no input.
            m_window.setEnabled(false);
            wait.exec();
            m_window.setEnabled(true);
            return;
        }
    }
    // program is still empty when the backend named none; the text then uses a general word in its
    // place.
    m_boxes.information(
        QStringLiteral("Die Verbindungseinstellungen des Systems können nicht geöffnet werden (%1 fehlt).")
            .arg(program.isEmpty() ? QStringLiteral("der Verbindungseditor") : program),
        QStringLiteral("Vantrel"), &m_window);
}

void TargetAreaWiring::openHelpTopic(const QString& topic)
{
    sys::Help::open(topic, m_boxes, &m_window);
}

// Builds a new copy on each call. Only the path of the provider database does not come from
// m_values.
TargetPropsSession TargetAreaWiring::targetPropsSession() const
{
    TargetPropsSession s;
    s.sSectionPhonebook = m_values.sSectionPhonebook;
    s.sSectionOptions = m_values.sSectionOptions;
    s.sAppPath = m_values.sAppPath;
    s.sDatenordner = m_values.sDatenordner;
    s.sVerbindungsDB = m_values.sVerbindungsDB;
    s.databaseKey = m_values.databaseKey;
    s.sUrsprungsbenutzername = m_values.sUrsprungsbenutzername;
    s.providerDatabase = userdb::ProviderDatabase::defaultPath();
    s.bLand = m_values.bLand;
    s.iOSKind = m_values.iOSKind;
    s.fTahoma = m_values.fTahoma;
    return s;
}

} // namespace vantrel::app::targets
