/*
 * Turns names that arrive as strings into calls: a form name opens a dialog, a form and method
 * name run a method of an area's window, and a command name acts on the current area. List
 * commands are first resolved by objectAction() and may then go back through areaFormCall(), so
 * both routes end in the same window calls. The window pointers in the shared AreaForms decide
 * what can run, because an area's window may not be loaded. A form or method name without a target
 * ends in the shell's notYetAvailable(), while a list command the area does not offer does
 * nothing.
 */
#include "AreaCommands.h"

#include "LogOnValues.h"
#include "MainWindowParts.h"
#include "ShellPort.h"
#include "ToolDispatcher.h"
#include "ToolRegistry.h"
#include "UserDialogsWiring.h"
#include "../areas/ObjectCommands.h"
#include "../budgets/frmBudgets.h"
#include "../connlist/ConnectionListWiring.h"
#include "../connlist/frmDatensicherung.h"
#include "../connlist/frmExport.h"
#include "../connlist/frmImport.h"
#include "../connlist/frmVerbindungen.h"
#include "../lists/frmFeiertage.h"
#include "../lists/frmKategorien.h"
#include "../options/OptionsWiring.h"
#include "../startpage/StartPageWiring.h"
#include "../startpage/frmBrowser.h"
#include "../targets/frmVerbindungsziele.h"
#include "../tariffs/frmProvider.h"
#include "../tariffs/frmTarifbewertungen.h"

#include "sys/MessageBoxService.h"
#include "userdb/ProviderDatabase.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextBrowser>

namespace vantrel::app {

// m_forms refers to the shared AreaForms, so windows that are loaded or unloaded later are seen
// here at the next call. m_appBoxHandle is a copy, so a change of the handle after construction is
// not seen. The objects behind the references must outlive this one.
AreaCommands::AreaCommands(const MainWindowParts& parts, Dialogs dialogs)
    : m_window(parts.window), m_shell(parts.shell), m_tools(parts.tools), m_dispatcher(parts.dispatcher),
      m_panels(parts.panels), m_settings(parts.settings), m_clock(parts.clock), m_boxes(parts.boxes),
      m_values(parts.values), m_forms(parts.forms), m_appBoxHandle(parts.appBoxHandle), m_dialogs(dialogs)
{
}

void AreaCommands::showForm(const QString& form)
{
    // The branches for the column chooser and the export also ask for the list window in their
    // condition. Without that window the chain runs on to the last else and ends in
    // notYetAvailable() instead of going through a null pointer.
    if (form == QLatin1String("frmInfo"))
        m_shell.showAbout();
    else if (form == QLatin1String("frmAnpassen"))
        m_shell.showAnpassen();
    else if (form == QLatin1String("frmDialerWarnungOpt"))
        m_shell.showDialerWarningOptions();
    else if (form == QLatin1String("frmOptionen"))
        m_dialogs.options.showOptions();
    else if (form == QLatin1String("frmVerbindungenSpalten") && m_forms.verbindungen)
        m_forms.verbindungen->showColumnChooser();
    else if (form == QLatin1String("frmDatensicherung")) {
        // The list's shown user matters only while the list is the active area.
        const QString shown = m_forms.verbindungen && m_shell.activeArea() == QLatin1String("Verbindungsprotokoll")
            ? m_forms.verbindungen->AnsichtBenutzer() : QString();
        // exec() blocks until the dialog closes, so the dialog can live on the stack and is gone
        // when the branch ends.
        connlist::frmDatensicherung dialog(m_settings, m_values, m_boxes, m_dialogs.connectionList.listOutput(), shown, &m_window);
        dialog.exec();
    }
    else if (form == QLatin1String("frmImport")) {
        // Into the list's database while the list is shown, else into the own one.
        const bool list = m_forms.verbindungen && m_shell.activeArea() == QLatin1String("Verbindungsprotokoll");
        const connlist::ListSource target = list ? m_forms.verbindungen->source()
                                                 : connlist::ListSource{m_values.sDatenordner, m_values.databaseKey};
        connlist::frmImport dialog(m_settings, m_values, m_boxes, m_dialogs.connectionList.listOutput(), m_dialogs.import, target, &m_window);
        dialog.exec();
        // The target was fixed before the dialog opened, but the active area is asked again now
        // that it has closed. The refresh goes through listCommand(), so objectAction() decides
        // what refreshing means for the area.
        if (dialog.closedAfterImport() && m_shell.activeArea() == QLatin1String("Verbindungsprotokoll"))
            listCommand(QStringLiteral("ToolSubAktualisieren"));
    }
    else if (form == QLatin1String("frmTarifbewertungenAufraeumen")) {
        // m_forms.ratings is handed over untested and can be null: AreaWindows::unload() clears it
        // when the ratings area is left. The cleanup can therefore be opened from other areas too.
        tariffs::frmTarifbewertungenAufraeumen dialog(
            m_dialogs.tariffs,
            tariffs::RatingsServices{m_settings, m_clock, m_values, userdb::ProviderDatabase::defaultPath()},
            m_forms.ratings, &m_window);
        dialog.exec();
    }
    else if (form == QLatin1String("frmExport") && m_forms.verbindungen) {
        connlist::frmExport dialog(*m_forms.verbindungen, m_settings, m_values, m_boxes, m_dialogs.connectionList.listOutput(), &m_window);
        dialog.exec();
    }
    else if (form == QLatin1String("frmFeiertage")) {
        // The store is built anew for each opening, from the database path and key that m_values
        // holds at that moment.
        lists::frmFeiertage dialog(m_dialogs.lists, m_boxes, m_clock,
                                   lists::HolidayStore(m_values.sVerbindungsDB, m_values.databaseKey), m_values.bLand, &m_window);
        dialog.exec();
    }
    else if (form == QLatin1String("frmBenutzer") || form == QLatin1String("frmBenutzerKennwort"))
        m_dialogs.users.showForm(form);
    else
        m_shell.notYetAvailable(form);   // the dialogs of later versions
}

// Direct methods are tried first, then a button of the current window. An unloaded window or a
// method its branch does not know is no error yet: control falls through to the button search,
// which looks in m_forms.current whatever form was named. The argument is used by the first two
// list methods alone and ignored otherwise.
void AreaCommands::areaFormCall(const QString& form, const QString& method, const QString& argument)
{
    if (form == QLatin1String("frmVerbindungen") && m_forms.verbindungen) {
        if (method == QLatin1String("WechsleVerbindungszeitraum"))
            return m_forms.verbindungen->WechsleVerbindungszeitraum(argument);
        if (method == QLatin1String("ChangeUserView"))
            return m_forms.verbindungen->ChangeUserView(argument);
        if (method == QLatin1String("SaveColumnsOrder"))
            return m_forms.verbindungen->SaveColumnsOrder();
        if (method == QLatin1String("SaveColumnsWidths"))
            return m_forms.verbindungen->SaveColumnsWidths();
        if (method == QLatin1String("KategorienFilter"))
            return m_forms.verbindungen->filterToolClicked(false);
        if (method == QLatin1String("EigenschaftenAnzeigen"))
            return m_forms.verbindungen->EigenschaftenAnzeigen();
        if (method == QLatin1String("NeueVerbindung"))
            return m_forms.verbindungen->NeueVerbindungAnzeigen();
        if (method == QLatin1String("Kennzeichnen"))
            return m_forms.verbindungen->Kennzeichnen();
        if (method == QLatin1String("Kopieren"))
            return m_forms.verbindungen->Kopieren();
        if (method == QLatin1String("SendenAnExcel"))
            return m_forms.verbindungen->SendenAnExcel();
        if (method == QLatin1String("VerbindungenDrucken"))
            return m_forms.verbindungen->VerbindungenDrucken();
        if (method == QLatin1String("VerbindungenLoeschen")) {
            // The tool's state guards the deletion, so a call by name is refused here while
            // tlEntfernen is disabled. The return below stands outside the check, or a refused
            // deletion would go on to the button search and could end in notYetAvailable().
            if (m_tools.isEnabled(QStringLiteral("tlEntfernen")))
                m_forms.verbindungen->VerbindungenLoeschen();
            return;
        }
    }
    if (form == QLatin1String("frmBudgets") && m_forms.budgets && method == QLatin1String("BudgetsAeltereEntfernen")) {
        if (m_tools.isEnabled(QStringLiteral("tlEntfernen")))
            m_forms.budgets->BudgetsAeltereEntfernen();
        return;
    }
    // runMethod() reports whether the window knew the method. On false the name still gets its
    // chance as a button below.
    if (form == QLatin1String("frmVerbindungsziele") && m_forms.ziele && m_forms.ziele->runMethod(method))
        return;
    if (form == QLatin1String("frmKategorien") && m_forms.kategorien && method == QLatin1String("KategorienlisteAktualisieren"))
        return m_forms.kategorien->KategorienlisteAktualisieren();
    if (form == QLatin1String("frmTarifbewertungen") && m_forms.ratings && method == QLatin1String("TarifbewertungenAktualisieren"))
        return m_forms.ratings->refreshAll();
    if (form == QLatin1String("frmProvider") && m_forms.provider) {
        if (method == QLatin1String("Kennzeichnen"))
            return m_forms.provider->Kennzeichnen();
        if (method == QLatin1String("TarifEigenschaften"))
            return m_forms.provider->TarifEigenschaften();
        if (method == QLatin1String("ProviderlisteAktualisieren"))
            return m_forms.provider->ProviderlisteAktualisieren(true, true);
        if (method == QLatin1String("ProviderEntfernen")) {
            if (m_tools.isEnabled(QStringLiteral("tlEntfernen")))
                m_forms.provider->ProviderEntfernen();
            return;
        }
        if (method == QLatin1String("FilterEinAus"))
            return m_forms.provider->FilterEinAus();
        if (method == QLatin1String("InfoleisteEinAus"))
            return m_forms.provider->InfoleisteEinAus();
    }
    // A button of the area's window named as the method is clicked (Command2, cmdBearbeiten, ...).
    if (auto* button = m_forms.current ? m_forms.current->findChild<QAbstractButton*>(method) : nullptr) {
        // click() runs whatever is connected to the button, as a mouse click would. Qt ignores it
        // on a disabled button, so such a call ends silently.
        button->click();
        return;
    }
    // The notice gets both names joined by a dot, for example "frmBudgets.Command2" when no such
    // button exists.
    m_shell.notYetAvailable(form + QLatin1Char('.') + method);
}

void AreaCommands::listCommand(const QString& command)
{
    using Kind = ObjectAction::Kind;
    // The same command can mean different things, so the active area and the active list go into
    // the lookup as well. The result names a kind, and depending on it a form with its method or
    // the object name of a list view, which is then searched for in the current window.
    const ObjectAction action = objectAction(command, m_shell.activeArea(), m_forms.aktiveListe);
    auto* list = action.list.isEmpty() || !m_forms.current
        ? nullptr : m_forms.current->findChild<QAbstractItemView*>(action.list);
    switch (action.kind) {
    case Kind::None:
        return;   // the area offers no such command
    case Kind::FormCall:
        return areaFormCall(action.form, action.method, QString());
    case Kind::SelectAll:
    case Kind::InvertSelection:
        if (!list || !list->model())
            return;   // no list to select in: nothing happens
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            // Works row by row on the top-level rows and changes just the row it has tested, so
            // earlier steps do not disturb later ones. With rows 0 to 2 and row 1 selected,
            // inverting selects 0, deselects 1 and selects 2. A row with only some cells selected
            // counts as unselected and becomes selected as a whole.
            const bool select = action.kind == Kind::SelectAll || !list->selectionModel()->isRowSelected(row, {});
            list->selectionModel()->select(index, (select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect)
                                                      | QItemSelectionModel::Rows);
        }
        return;
    case Kind::Rename:
        if (!list || !list->currentIndex().isValid())
            return;   // nothing to rename: nothing happens
        list->setFocus();
        // Editing starts on the current index, not on the selection, so with several rows selected
        // the current one is renamed.
        list->edit(list->currentIndex());
        return;
    case Kind::ListRefresh:
        // The panels are set before the read starts, so that figures of the previous read do not
        // stand beside the new status. m_panels must point to at least five labels, as indexes 0
        // to 4 are used.
        m_panels[0]->setText(QStringLiteral("Aktualisieren..."));
        for (int i = 1; i < 5; ++i)
            m_panels[i]->clear();
        return m_shell.verbindungenEinlesen();
    case Kind::NewConnection:
        return areaFormCall(QStringLiteral("frmVerbindungen"), QStringLiteral("NeueVerbindung"), QString());
    case Kind::NewTariff:
        // The tariff editor's wizard; it reports a stored tariff back into our box.
        m_dispatcher.openProcessVN(
            ProgramStarts::ratesmithNew(m_values.sUrsprungsbenutzername, m_appBoxHandle));
        return;
    case Kind::IsdnAddMessage:
        return m_boxes.information(isdnAddRefusedText(), QStringLiteral("Mein Vantrel"), &m_window);
    // The file has to be rebuilt before the reload, or the browser would show the old content
    // again. A page whose location lacks "VNHeute", in whatever case, is just reloaded.
    case Kind::StartPageRefresh:
        if (m_forms.browser && m_forms.browser->locationName().contains(QStringLiteral("VNHeute"), Qt::CaseInsensitive))
            m_dialogs.startPage.BuildVantrelHeuteFile();
        if (m_forms.browser)
            m_forms.browser->wbrIE()->reload();
        return;
    case Kind::StartPageSelectAll:
        if (m_forms.browser) {
            m_forms.browser->wbrIE()->setFocus();
            m_forms.browser->wbrIE()->selectAll();
        }
        return;
    case Kind::StartPageCopy:
        if (m_forms.browser) {
            m_forms.browser->wbrIE()->setFocus();
            m_forms.browser->wbrIE()->copy();
        }
        return;
    case Kind::StartPagePrint:
        // printStartPage() uses m_forms.browser without a test of its own, so this check must come
        // first. An empty document is answered with the message as well, before a printer dialog
        // appears.
        if (!m_forms.browser || m_forms.browser->wbrIE()->document()->isEmpty())
            return m_boxes.critical(printUnavailableText(), QStringLiteral("Mein Vantrel"), &m_window);
        printStartPage();
        return;
    }
}

void AreaCommands::printStartPage()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, &m_window);
    // The dialog works on the same printer object that print() receives, so the choices made in it
    // take effect. Cancelling prints nothing.
    if (dialog.exec() == QDialog::Accepted)
        m_forms.browser->wbrIE()->print(&printer);
}

} // namespace vantrel::app
