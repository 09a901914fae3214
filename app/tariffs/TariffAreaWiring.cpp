/*
 * Translates the tariff area's requests into calls on the main window's parts, which it receives
 * once through MainWindowParts and keeps as references. Most methods forward directly; those that
 * show message or tip text first turn its carriage returns into line feeds. Both tip methods end
 * in showToolTipAt, which drives the one balloon tip attached to the status bar. The tree methods
 * all go through tariffTrees(), which creates its helper on first use.
 */
#include "TariffAreaWiring.h"

#include "TariffTrees.h"
#include "../connlist/frmLoeschbestaetigung.h"
#include "areas/ContextMenus.h"
#include "shell/AreaHeader.h"
#include "shell/BarWidgets.h"
#include "shell/LogOnValues.h"
#include "shell/MainWindowParts.h"
#include "shell/ShellPort.h"
#include "shell/ToolDispatcher.h"
#include "shell/ToolRegistry.h"
#include "shell/TooltipWatch.h"
#include "startpage/UrlOpener.h"

#include "sys/MessageBoxService.h"
#include "ui/cTooltips.h"

#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QToolButton>

namespace vantrel::app::tariffs {

namespace {

// Callers' texts break lines with a carriage return, which Qt does not display as a line break.
// Each one becomes one line feed, so "a\rb" gives two lines, while a CR LF pair would give a blank
// line between them.
QString withNewlines(const QString& text)
{
    return QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace

TariffAreaWiring::TariffAreaWiring(const MainWindowParts& parts)
    : m_window(parts.window), m_shell(parts.shell), m_tools(parts.tools), m_dispatcher(parts.dispatcher),
      m_menus(parts.menus), m_toolBar(parts.toolBar), m_header(parts.header), m_statusBar(parts.statusBar),
      m_panels(parts.panels), m_cTT(parts.tips), m_tipWatch(parts.tipWatch), m_settings(parts.settings),
      m_boxes(parts.boxes), m_urls(parts.urls), m_values(parts.values), m_forms(parts.forms),
      m_appBoxHandle(parts.appBoxHandle)
{
}

// Defined here because the unique_ptr needs the complete TariffTrees type to delete it, and the
// header only declares that class.
TariffAreaWiring::~TariffAreaWiring() = default;

void TariffAreaWiring::setTariffToolEnabled(const QString& tool, bool on) { m_tools.setEnabled(tool, on); }
void TariffAreaWiring::setTariffToolChecked(const QString& tool, bool on) { m_tools.setChecked(tool, on); }
bool TariffAreaWiring::tariffToolEnabled(const QString& tool) const { return m_tools.isEnabled(tool); }
// The panel array counts from 0, so index 0 is panel 1.
void TariffAreaWiring::setTariffStatusText(const QString& text) { m_panels[0]->setText(text); }
void TariffAreaWiring::setTariffBusyCursor(bool busy) { setBusyCursor(m_window, busy); }

bool TariffAreaWiring::confirmTariffRemoval(const QString& caption, const QString& text, const QString& button)
{
    return connlist::confirmRemoval(&m_window, m_values.fTahoma, m_values.fSmallFonts, caption, withNewlines(text),
                                    true, button);
}

void TariffAreaWiring::startTariffEditor(const QString& tariff)
{
    m_dispatcher.openProcessVN(
        ProgramStarts::ratesmithProperties(tariff, false, m_values.sUrsprungsbenutzername, m_appBoxHandle));
}

void TariffAreaWiring::showTariffContextMenu(bool rowsSelected)
{
    // The object menu depends on the active area and the active list, both read now, at the moment
    // of the click; the list menu needs neither.
    if (rowsSelected)
        showObjectMenu(m_tools, m_menus, m_shell.activeArea(), m_forms.aktiveListe);
    else
        showListMenu(m_tools, m_menus);
}

void TariffAreaWiring::removeThroughMainWindow()
{
    m_shell.listCommand(QStringLiteral("ToolSubEntfernen"));
}

void TariffAreaWiring::showTariffError(const QString& text)
{
    m_boxes.critical(withNewlines(text), QStringLiteral("Mein Vantrel"), &m_window);
}

bool TariffAreaWiring::askTariffOkCancel(const QString& text)
{
    // Any answer other than Ok, such as Cancel, counts as a refusal.
    return m_boxes.questionOkCancel(withNewlines(text), QStringLiteral("Mein Vantrel"),
                                    sys::MessageBoxService::Icon::Warning, &m_window)
        == sys::MessageBoxService::Answer::Ok;
}

void TariffAreaWiring::showTariffExclamation(const QString& text)
{
    m_shell.showExclamation(withNewlines(text));
}

void TariffAreaWiring::relayoutTariffArea()
{
    m_shell.recalcClientLayout();
}

bool TariffAreaWiring::mainWindowInForeground() const
{
    return m_window.isActiveWindow();
}

void TariffAreaWiring::showToolTip(const QString& tool, const QString& title, const QString& text)
{
    // The tool may have no button on the bar at the moment; then there is nothing to point at and
    // no tip is shown.
    QToolButton* button = m_toolBar.button(tool);
    if (!button)
        return;
    // The offset is in the button's own coordinates, 40 right and 13 down from its corner, and is
    // converted because the tip takes screen positions.
    showToolTipAt(button->mapToGlobal(QPoint(40, 13)), title, text);
}

void TariffAreaWiring::showToolTipAt(const QPoint& at, const QString& title, const QString& text)
{
    // Position, title and text are set before tracking is switched on, so that the balloon does
    // not appear with the values of the previous tip.
    m_cTT.SetTrackPosition(&m_statusBar, at.x(), at.y());
    m_cTT.setTitle(title);
    m_cTT.SetTipText(&m_statusBar, withNewlines(text));
    m_cTT.SetTracking(&m_statusBar, true);
    QApplication::beep();
    m_tipWatch.start();
}

QColor TariffAreaWiring::areaHeaderColour() const
{
    // Read from the palette on each call, so a changed header colour is picked up.
    return m_header.palette().color(QPalette::Window);
}

void TariffAreaWiring::openTariffWebAddress(const QUrl& url)
{
    m_urls.openUrl(url);
}

void TariffAreaWiring::FillTarifTree(QTreeWidget* tree, bool nurAuslandstarife)
{
    tariffTrees().FillTarifTree(tree, nurAuslandstarife);
}

void TariffAreaWiring::FillCarrierTree(QTreeWidget* tree, const QString& carrier)
{
    tariffTrees().FillCarrierTree(tree, carrier);
}

void TariffAreaWiring::SelectInTarifTree(QTreeWidget* tree, const QString& key)
{
    tariffTrees().SelectInTarifTree(tree, key);
}

TariffTrees& TariffAreaWiring::tariffTrees()
{
    // Created once and kept, so later calls share one helper and its state.
    if (!m_tariffTrees)
        m_tariffTrees = std::make_unique<TariffTrees>(*this, m_settings, m_values);
    return *m_tariffTrees;
}

} // namespace vantrel::app::tariffs
