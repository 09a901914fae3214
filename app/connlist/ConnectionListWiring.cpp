/*
 * Carries the connection list's requests to the main window's tools, status panels, header, menus
 * and counter link, largely by plain forwarding to the references taken from MainWindowParts. The
 * part with state is the change of period: showPeriod passes the period to the current list window
 * or, while a read is running, parks it in m_pendingPeriod. deferredClose then removes the list
 * windows left behind, resets the read flags and starts the parked period from a later turn of the
 * event loop.
 */
#include "ConnectionListWiring.h"

#include "ListOutput.h"
#include "frmLoeschbestaetigung.h"
#include "frmVerbindungen.h"
#include "areas/ConnectionListFlags.h"
#include "areas/ContextMenus.h"
#include "shell/AreaHeader.h"
#include "shell/BarWidgets.h"
#include "shell/LogOnValues.h"
#include "shell/MainWindowParts.h"
#include "shell/ShellPort.h"
#include "shell/ToolRegistry.h"

#include "session/SessionChannel.h"

#include <QLabel>
#include <QStatusBar>
#include <QTimer>

#include <utility>

namespace vantrel::app::connlist {

ConnectionListWiring::ConnectionListWiring(const MainWindowParts& parts)
    : m_window(parts.window), m_shell(parts.shell), m_tools(parts.tools), m_menus(parts.menus),
      m_header(parts.header), m_statusBar(parts.statusBar), m_panels(parts.panels), m_values(parts.values),
      m_counter(parts.counter), m_connectionList(parts.connectionList), m_forms(parts.forms),
      m_listOutput(std::make_unique<DesktopListOutput>())
{
}

ConnectionListWiring::~ConnectionListWiring() = default;

void ConnectionListWiring::setListToolEnabled(const QString& tool, bool on) { m_tools.setEnabled(tool, on); }
void ConnectionListWiring::setListToolVisible(const QString& tool, bool on) { m_tools.setVisible(tool, on); }
void ConnectionListWiring::setListToolChecked(const QString& tool, bool on) { m_tools.setChecked(tool, on); }
bool ConnectionListWiring::listToolEnabled(const QString& tool) const { return m_tools.isEnabled(tool); }

void ConnectionListWiring::setStatusPanel(int panel, const QString& text)
{
    // Panels are numbered from 1 while the array starts at 0, so panel 5 is m_panels[4]. Other
    // numbers are ignored.
    if (panel >= 1 && panel <= 5)
        m_panels[panel - 1]->setText(text);
}

void ConnectionListWiring::setStatusPanelToolTip(int panel, const QString& tip)
{
    if (panel >= 1 && panel <= 5)
        m_panels[panel - 1]->setToolTip(tip);
}

QString ConnectionListWiring::statusPanel(int panel) const
{
    // A number outside 1 to 5 gives a null string, not an error.
    return panel >= 1 && panel <= 5 ? m_panels[panel - 1]->text() : QString();
}

void ConnectionListWiring::repaintStatusBar()
{
    m_statusBar.repaint();
}

void ConnectionListWiring::setBusyCursor(bool busy)
{
    // The app:: qualifier is needed: an unqualified name would find this one-parameter member and
    // hide the free function.
    app::setBusyCursor(m_window, busy);
}

void ConnectionListWiring::setListHeader(const QString& caption)
{
    m_header.setCaption(caption);
    m_header.lblOrdnerHeader()->setToolTip(
        QStringLiteral("Klicken Sie hierauf, um Ihre Verbindungen aus einem anderen Zeitraum einzusehen"));
}

QMenu* ConnectionListWiring::periodMenu()
{
    return m_menus.menu(QStringLiteral("bdPopupVerbindungenZeitraeume"));
}

QMenu* ConnectionListWiring::userMenu()
{
    return m_menus.menu(QStringLiteral("bdPopupVerbindungenBenutzer"));
}

std::optional<QByteArray> ConnectionListWiring::databaseKeyOf(const QString& keyName, QString* reason)
{
    // The right is checked before the counter is asked, so a refused user causes no key request. A
    // caller that doesn't want the text may pass a null reason.
    if (!m_values.isAdministrator()) {
        if (reason)
            *reason = QStringLiteral("Nur der Administrator kann die Verbindungen anderer Benutzer einsehen.");
        return std::nullopt;
    }
    QString error;
    auto key = session::KeyRequester::request(m_counter.handle(), keyName, 5000, &error);
    if (!key && reason)
        *reason = error;
    return key;
}

void ConnectionListWiring::showListContextMenu(bool rowsSelected)
{
    // The connection list: the object menu for selected rows, else the list menu.
    if (rowsSelected)
        showObjectMenu(m_tools, m_menus, m_shell.activeArea(), m_forms.aktiveListe);
    else
        showListMenu(m_tools, m_menus);
}

void ConnectionListWiring::sendCounterCommand(const QString& command)
{
    m_counter.send(command, QString());
}

bool ConnectionListWiring::confirmDeletion(const QString& caption, const QString& text, bool warningIcon)
{
    return confirmRemoval(&m_window, m_values.fTahoma, m_values.fSmallFonts, caption, text, warningIcon);
}

void ConnectionListWiring::notYetAvailable(const QString& what)
{
    m_shell.notYetAvailable(what);
}

void ConnectionListWiring::setListOutput(std::unique_ptr<ListOutput> output)
{
    m_listOutput = std::move(output);
}

void ConnectionListWiring::showPeriod(const QString& period)
{
    // The flag belongs to a read still on the stack, so the new list must not start its own here.
    // A second call before that read ends overwrites the first, and only the last period is read.
    if (m_connectionList.fWirdEingelesen) {
        m_pendingPeriod = period;
        return;
    }
    if (m_forms.verbindungen)
        m_forms.verbindungen->WechsleVerbindungszeitraum(period);
}

void ConnectionListWiring::deferredClose(bool endProgram)
{
    // The list window that ended its read goes now.
    const auto lists = m_window.findChildren<frmVerbindungen*>(QString(), Qt::FindDirectChildrenOnly);
    // The current list window is skipped, so only windows it has replaced go. deleteLater
    // postpones the destruction to the event loop, which lets calls still running in such a window
    // return first.
    for (frmVerbindungen* list : lists) {
        if (list == m_forms.verbindungen)
            continue;
        list->hide();
        list->deleteLater();
    }
    // Both flags are cleared before a parked period can start, so the next read doesn't begin with
    // the old one's close or abort request.
    m_connectionList.fJetztSchliessen = false;
    m_connectionList.fEinlesenAbgebrochen = false;
    if (!m_pendingPeriod.isEmpty() && !endProgram) {
        // The list shown meanwhile reads now, after the old read has returned.
        QTimer::singleShot(0, &m_window, [this, period = std::exchange(m_pendingPeriod, QString())] {
            // Checked again when the timer fires, because the user may have left the area or the
            // list may have gone since. The exchange above has already emptied m_pendingPeriod, so
            // the same period can't be started twice.
            if (m_forms.verbindungen && m_shell.activeArea() == QLatin1String("Verbindungsprotokoll"))
                m_forms.verbindungen->WechsleVerbindungszeitraum(period);
        });
    }
    // At program end a parked period is not started. The current list, spared by the loop above,
    // is removed as well, and the main window is unloaded last.
    if (endProgram) {
        m_connectionList.fJetztVNBeenden = false;
        if (m_forms.verbindungen) {
            m_forms.verbindungen->hide();
            m_forms.verbindungen->deleteLater();
        }
        m_shell.unloadMainWindow();
    }
}

} // namespace vantrel::app::connlist
