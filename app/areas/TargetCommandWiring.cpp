/*
 * Carries out what the target and budget tools ask for by passing it on to the main window's parts
 * or to widgets of the area window in front. Those widgets are looked up by object name through
 * m_forms.current at the time of the call, so no pointer to them outlives a change of area.
 * Without a current window the queries answer 0 or an empty text and the widget operations do
 * nothing. The active target list is shared through m_forms and not kept here.
 */
#include "TargetCommandWiring.h"

#include "AreaHost.h"
#include "shell/AreaHeader.h"
#include "shell/LogOnValues.h"
#include "shell/MainWindowParts.h"
#include "shell/ShellPort.h"
#include "startpage/UrlOpener.h"
#include "targets/frmVerknuepfung.h"

#include "ras/RasBackend.h"
#include "shell/SpecialFolders.h"
#include "sys/MessageBoxService.h"
#include "ui/TahomaFont.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTabBar>

namespace vantrel::app {

// Copies references and pointers out of `parts`. The struct itself is not kept, but the objects it
// refers to must outlive this one.
TargetCommandWiring::TargetCommandWiring(const MainWindowParts& parts)
    : m_window(parts.window), m_shell(parts.shell), m_area(parts.area), m_dispatcher(parts.dispatcher),
      m_header(parts.header), m_panels(parts.panels), m_boxes(parts.boxes), m_urls(parts.urls), m_values(parts.values),
      m_counter(parts.counter), m_forms(parts.forms), m_ras(parts.ras)
{
}

QString TargetCommandWiring::aktiveListe() const { return m_forms.aktiveListe; }
void TargetCommandWiring::setAktiveListe(const QString& list) { m_forms.aktiveListe = list; }
// The first panel is the one that shows the status text.
void TargetCommandWiring::setStatusText(const QString& text) { m_panels[0]->setText(text); }
void TargetCommandWiring::relayoutBars() { m_area.relayoutBars(); }
// Takes the same way as the list command itself, so area and active list are evaluated there and
// not a second time here.
void TargetCommandWiring::addInCurrentArea() { m_shell.listCommand(QStringLiteral("ToolSubHinzufuegen")); }
void TargetCommandWiring::sendToCounter(const QString& command, const QString& parameter) { m_counter.send(command, parameter); }
bool TargetCommandWiring::launchProgram(const ProgramStarts::Start& start) { return m_dispatcher.openProcessVN(start); }

int TargetCommandWiring::listCount(const QString& list) const
{
    auto* view = m_forms.current ? m_forms.current->findChild<QAbstractItemView*>(list) : nullptr;
    // Counts top-level rows; a view without a model counts as empty.
    return view && view->model() ? view->model()->rowCount() : 0;
}

QString TargetCommandWiring::selectedText(const QString& list) const
{
    auto* view = m_forms.current ? m_forms.current->findChild<QAbstractItemView*>(list) : nullptr;
    if (!view || !view->selectionModel())
        return {};
    // selectedRows() reports rows selected across all columns and gives their first column. The
    // list therefore has to select whole rows; with single cells selected the text would be empty.
    // Of several rows the first one reported counts.
    const QModelIndexList rows = view->selectionModel()->selectedRows();
    return rows.isEmpty() ? QString() : rows.first().data().toString();
}

// For "ListeISDN" the lists "Liste" and "ListeManuell" are hidden, "ListeISDN" is shown and then
// raised. A control outside both groups is raised without hiding anything.
void TargetCommandWiring::bringToFront(const QString& control)
{
    if (!m_forms.current)
        return;
    // Exactly one list of the target window, one page of the budget window is seen.
    static const QList<QStringList> groups = {
        {QStringLiteral("Liste"), QStringLiteral("ListeISDN"), QStringLiteral("ListeManuell")},
        {QStringLiteral("picBudgetsAktuelle"), QStringLiteral("picBudgetsFruehere")}};
    for (const QStringList& group : groups) {
        if (!group.contains(control))
            continue;
        for (const QString& name : group)
            if (auto* w = m_forms.current->findChild<QWidget*>(name))
                w->setVisible(name == control);
    }
    if (auto* w = m_forms.current->findChild<QWidget*>(control))
        w->raise();
}

void TargetCommandWiring::selectTargetTab(const QString& key)
{
    auto* tabs = m_forms.current ? m_forms.current->findChild<QTabBar*>(QStringLiteral("regVerbindungsziele")) : nullptr;
    if (!tabs)
        return;
    // Tabs are matched by their data, not by caption or position. The tab already selected is left
    // alone.
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabData(i).toString() == key && tabs->currentIndex() != i)
            tabs->setCurrentIndex(i);
}

void TargetCommandWiring::setFolderHeader(const QString& caption)
{
    m_header.setCaption(caption);
    // Follows the caption, because the arrow's place depends on the text now shown.
    m_header.RecalcDownpointerPosition();
}

void TargetCommandWiring::dialEntry(const QString& entry)
{
    // The counter notices the new connection itself; the dialler's result is not reported.
    m_ras().dialEntry(entry);
}

void TargetCommandWiring::showInformation(const QString& text)
{
    m_boxes.information(text, QStringLiteral("Mein Vantrel"), &m_window);
}

void TargetCommandWiring::showExclamation(const QString& text)
{
    m_shell.showExclamation(text);
}

void TargetCommandWiring::showCritical(const QString& text)
{
    m_boxes.critical(text, QStringLiteral("Mein Vantrel"), &m_window);
}

void TargetCommandWiring::showShortcutDialog(bool manual)
{
    targets::ShortcutRequest request;
    request.manual = manual;
    request.name = selectedText(manual ? QStringLiteral("ListeManuell") : QStringLiteral("Liste"));
    // Without a selected entry there is nothing to link to, and no dialog opens.
    if (request.name.isEmpty())
        return;
    request.user = m_values.sUrsprungsbenutzername;
    request.appPath = m_values.sAppPath;
    request.desktopFolder = shell::GetSpecialFolder(shell::CSIDL_DESKTOP);
    request.iOSKind = m_values.iOSKind;
    targets::frmVerknuepfung dialog(request, m_boxes, &m_window);
    // The font is set before exec(), which blocks until the dialog is closed.
    if (m_values.fTahoma)
        ui::useTahomaWhereAvailable(&dialog);
    dialog.exec();
}

void TargetCommandWiring::openWebSite(const QString& address)
{
    m_urls.openUrl(QUrl(address));
}

} // namespace vantrel::app
