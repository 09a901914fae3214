// The editing commands of the connection list: the properties panel with its
// save and discard, marking and deleting the selected rows.
#include "frmVerbindungen.h"

#include "../shell/LogOnValues.h"
#include "ConnectionBatch.h"
#include "ConnectionEditing.h"
#include "ConnectionListHost.h"
#include "ConnectionListModel.h"
#include "picEigenschaften.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"
#include "userdb/ProviderDatabase.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QEventLoop>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace vantrel::app::connlist {

namespace {
const QString kEditTitle = QStringLiteral("Vantrel");
using Icon = sys::MessageBoxService::Icon;
using Answer = sys::MessageBoxService::Answer;
// A change of many rows shows its progress once it lasts this long; between its steps
// the file is free this long for another program (the counter storing a connection).
constexpr int kProgressAfterMs = 500;
constexpr int kPauseBetweenStepsMs = 30;
}

// Works as a toggle: a closed panel opens, an open one closes, with a question first if there are
// unsaved edits.
void frmVerbindungen::EigenschaftenAnzeigen()
{
    if (m_unloaded)
        return;
    m_host.setBusyCursor(true);
    EigenschaftenUmschalten();
    m_host.setBusyCursor(false);
}

// Opens the panel for a new connection, or closes it if it is already open for one. A panel open
// for editing is closed first, while m_neueVerbindung is still false, because
// EigenschaftenUmschalten reads that flag to choose the question, the tool button and the mode.
void frmVerbindungen::NeueVerbindungAnzeigen()
{
    if (m_unloaded)
        return;
    if (m_eigenschaftenSichtbar && !m_neueVerbindung)
        EigenschaftenAnzeigen();
    m_neueVerbindung = true;
    EigenschaftenAnzeigen();
}

void frmVerbindungen::fillPanelLists()
{
    picEigenschaften& p = *m_picEigenschaften;
    // Stays true while the code itself changes the fields, to set this apart from the user's
    // typing. Both database blocks catch their DbError, so the reset at the end is reached after a
    // failed read too.
    p.filling = true;
    p.cmbKategorienEig->clear();
    p.cmbProvider->clear();
    p.cmbProvider->addItem(QStringLiteral("(Keiner)"));
    p.txtZiel->clear();
    // The lists come from the logged-on user's own databases, whoever's row is shown.
    try {
        db::Database providers = db::Database::open(userdb::ProviderDatabase::defaultPath(), db::OpenOptions{false, true});
        db::RowReader names = providers.readRows(QStringLiteral("SELECT Providername FROM Provider"));
        QStringList list;
        while (names.next())
            list << names.field(0).toString();
        // Sorted before being added, so "(Keiner)", already in the box, stays at the top whatever
        // the tariff names are.
        list.sort(Qt::CaseInsensitive);
        p.cmbProvider->addItems(list);
    } catch (const db::DbError&) {
        // Without the tariff database the box offers "(Keiner)" and takes typed names.
    }
    // A separate try, so that a missing tariff database does not cost the user the targets and
    // categories. Here a failure is reported, and entries read before it stay in the boxes.
    try {
        const ListSource own{m_s.values.sDatenordner, m_s.values.databaseKey};
        db::Database database = db::Database::open(own.path(), db::OpenOptions{false, true}, own.key);
        // Grouping gives each target once, however many connections went there. The null group is
        // left out below.
        db::RowReader targets =
            database.readRows(QStringLiteral("SELECT [Verbindung] FROM Verbindungen GROUP BY Verbindung;"));
        while (targets.next())
            if (!targets.field(0).isNull())
                p.txtZiel->addItem(targets.field(0).toString());
        db::RowReader categories = database.readRows(QStringLiteral("SELECT [Kategorie] FROM Kategorien ORDER BY Kategorie;"));
        while (categories.next())
            p.cmbKategorienEig->addItem(categories.field(0).toString());
    } catch (const db::DbError& e) {
        m_s.boxes.warning(QStringLiteral("Die Verbindungsziele und Kategorien konnten nicht gelesen werden.\n\nFehler %1: %2")
                              .arg(e.number())
                              .arg(e.description()),
                          kEditTitle, window());
    }
    p.filling = false;
}

// Opens or closes the panel, depending on m_eigenschaftenSichtbar. Opening fills it either with
// blank values for a new connection or from the first selected row. Closing asks about unsaved
// edits, and cancelling that question leaves the panel as it is.
void frmVerbindungen::EigenschaftenUmschalten()
{
    picEigenschaften& p = *m_picEigenschaften;
    if (!m_eigenschaftenSichtbar) {
        // Set before the filling, because EigenschaftenFuellen loads nothing while this flag is
        // false.
        m_eigenschaftenSichtbar = true;
        fillPanelLists();
        if (m_neueVerbindung) {
            p.filling = true;
            p.showMode(true, false);
            m_host.setListToolChecked(QStringLiteral("tlHinzufuegen"), true);
            p.showBaseFee(false);
            for (QLineEdit* e : {p.txtGebuehren, p.txtEinheiten, p.txtDaten})
                e->clear();
            p.txtZiel->setEditText(QString());
            p.cmbKategorienEig->setEditText(QString());
            p.txtKommentar->clear();
            p.cmbProvider->setCurrentIndex(0);
            p.cmbProvider->setEditText(QStringLiteral("(Keiner)"));
            // One reading of the clock serves both pickers, so a new connection starts out with
            // equal begin and end.
            const QDateTime now = m_s.clock.now();
            p.endPicker->setDateTime(now);
            p.beginPicker->setDateTime(now);
            p.filling = false;
            p.show();
            p.beginPicker->setFocus();
        } else {
            const std::vector<int> selected = selectedRowsInListOrder();
            // Without a selection the first row is taken. In an empty list row 0 is not below the
            // count of 0, so the tests below keep the model from being asked for a row that does
            // not exist.
            const int row = selected.empty() ? 0 : selected.front();
            p.showMode(false, row < Verbindungsanzahl() && m_model->row(row).baseFee);
            p.show();
            // Forgets the row shown last; the key is set again only when EigenschaftenFuellen has
            // really loaded a row.
            m_angezeigterBeginn.reset();
            if (row < Verbindungsanzahl())
                EigenschaftenFuellen(m_model->row(row).beginn);
            m_host.setListToolChecked(QStringLiteral("tlBearbeiten"), true);
        }
        return;
    }
    if (m_eigenschaftenGeaendert) {
        const QString text = m_neueVerbindung
            ? QStringLiteral("Die hinzugefügte Verbindung wurde noch nicht gespeichert!\nVerbindung speichern?")
            : QStringLiteral("An den Verbindungsdaten wurden Änderungen vorgenommen!\nÄnderungen speichern?");
        switch (m_s.boxes.questionYesNoCancel(text, kEditTitle, Icon::Warning, window())) {
        case Answer::Yes:
            save();
            break;
        case Answer::No:
            m_eigenschaftenGeaendert = false;
            p.cmdSpeichern->hide();
            p.cmdVerwerfen->hide();
            break;
        default:
            // The panel stays open, so the tool button that belongs to its mode is set to checked
            // again.
            m_host.setListToolChecked(m_neueVerbindung ? QStringLiteral("tlHinzufuegen") : QStringLiteral("tlBearbeiten"), true);
            return;
        }
    }
    m_eigenschaftenSichtbar = false;
    m_eigenschaftenGeaendert = false;
    p.cmdSpeichern->hide();
    p.cmdVerwerfen->hide();
    p.hide();
    // The mode flag is cleared last, since it is still needed here to find the button to release.
    if (m_neueVerbindung) {
        m_host.setListToolChecked(QStringLiteral("tlHinzufuegen"), false);
        m_neueVerbindung = false;
    } else {
        m_host.setListToolChecked(QStringLiteral("tlBearbeiten"), false);
    }
}

// Loads the connection with this begin into the panel. The requested key is noted even while the
// panel is hidden or adding, but then nothing is read. Unsaved edits of another row are asked
// about before they are overwritten.
void frmVerbindungen::EigenschaftenFuellen(OleDate beginn)
{
    m_propertiesRow = beginn;
    if (!m_eigenschaftenSichtbar || m_neueVerbindung)
        return;
    picEigenschaften& p = *m_picEigenschaften;
    if (m_eigenschaftenGeaendert && m_angezeigterBeginn && !(*m_angezeigterBeginn == beginn)) {
        if (m_s.boxes.questionYesNo(QStringLiteral("An den Daten der zuletzt ausgewählten Verbindung wurden Änderungen "
                                                   "vorgenommen!\nÄnderungen speichern?"),
                                    kEditTitle, Icon::Warning, false, window())
            == Answer::Yes) {
            // The save re-reads the list; its selection tick fills the panel again.
            save();
            // The flag still being set means that the save did not go through, so the edits stay
            // in the panel and the other row is not loaded over them. After a successful save it
            // is false and loading goes on.
            if (m_eigenschaftenGeaendert)
                return;
        }
        p.cmdSpeichern->hide();
        p.cmdVerwerfen->hide();
    }
    std::optional<PanelValues> v;
    try {
        v = loadConnection(m_source, beginn, format::localeTable(m_s.values.bLand));
    } catch (const db::DbError& e) {
        m_s.boxes.warning(QStringLiteral("Die Verbindung konnte nicht gelesen werden.\n\nFehler %1: %2")
                              .arg(e.number())
                              .arg(e.description()),
                          kEditTitle, window());
        return;
    }
    if (!v)
        return;   // gone meanwhile: the panel keeps what it showed
    p.filling = true;
    // A connection without an end is a base fee: the missing value alone switches the panel's
    // layout, and the end picker is then left untouched.
    p.showMode(false, !v->ende.has_value());
    p.beginPicker->setDateTime(v->beginn);
    p.showBaseFee(!v->ende);
    if (v->ende)
        p.endPicker->setDateTime(*v->ende);
    p.txtGebuehren->setText(v->gebuehren);
    p.txtEinheiten->setText(v->einheiten);
    p.txtDaten->setText(v->daten);
    p.cmbProvider->setEditText(v->tarif);
    p.txtZiel->setEditText(v->ziel);
    p.cmbKategorienEig->setEditText(v->kategorien);
    p.txtKommentar->setPlainText(v->kommentar);
    p.filling = false;
    // Keeps the fee text exactly as loaded. panelInput hands it on beside the current text, so
    // that an untouched fee can be told from an edited one.
    m_gebuehrenGefuellt = v->gebuehren;
    m_eigenschaftenGeaendert = false;
    p.cmdSpeichern->hide();
    p.cmdVerwerfen->hide();
    // Set only after a complete fill, since save uses it as the key of the stored row to change.
    m_angezeigterBeginn = beginn;
}

// Reacts to the first edit only. Once the flag is set, further edits return at once until a save,
// a discard or a new fill clears it.
void frmVerbindungen::EigenschaftenBearbeitetUpdated()
{
    if (m_eigenschaftenGeaendert || !m_eigenschaftenSichtbar)
        return;
    m_eigenschaftenGeaendert = true;
    m_picEigenschaften->cmdSpeichern->show();
    m_picEigenschaften->cmdVerwerfen->show();
}

// Takes a snapshot of the panel, so that save checks and stores the same values even though boxes
// are shown in between.
PanelInput frmVerbindungen::panelInput() const
{
    const picEigenschaften& p = *m_picEigenschaften;
    PanelInput in;
    in.addMode = m_neueVerbindung;
    in.baseFee = p.baseFeeShown();
    // To the second, as the pickers show it.
    const auto second = [](QDateTime t) { return t.addMSecs(-t.time().msec()); };
    // A begin set from the clock can carry milliseconds: 10:15:30.480 becomes 10:15:30.000. The
    // begin is the key of a connection, so hidden fractions would make two keys out of one visible
    // time.
    in.beginn = second(p.beginPicker->dateTime());
    in.ende = second(p.endPicker->dateTime());
    in.gebuehren = p.txtGebuehren->text();
    in.einheiten = p.txtEinheiten->text();
    in.daten = p.txtDaten->text();
    in.tarif = p.cmbProvider->currentText();
    in.ziel = p.txtZiel->currentText();
    in.kategorien = p.cmbKategorienEig->currentText();
    in.kommentar = p.txtKommentar->toPlainText();
    // A new connection has no loaded fee, and a text left from an earlier row must not be taken
    // for one.
    if (!m_neueVerbindung)
        in.gebuehrenGefuellt = m_gebuehrenGefuellt;
    return in;
}

void frmVerbindungen::cmdSpeichern_Click()
{
    save();
}

// Checks, stores, then re-reads the list. False means that nothing was stored: the input was
// refused, a begin in the future was not confirmed, or the database failed. True is returned once
// the row is stored, even if the form is unloaded during the re-read.
bool frmVerbindungen::save()
{
    picEigenschaften& p = *m_picEigenschaften;
    const PanelInput input = panelInput();
    const format::LocaleTable& locale = format::localeTable(m_s.values.bLand);
    // The right is a denial: with fKeinRechtAendern set, changing is allowed only to an
    // administrator; without it, to anyone.
    if (const auto refusal = checkInput(input, !m_s.values.rights.fKeinRechtAendern || m_s.values.isAdministrator(),
                                        locale, m_s.values.sWaehrung)) {
        if (refusal->critical)
            m_s.boxes.critical(refusal->message, kEditTitle, window());
        else
            m_s.boxes.warning(refusal->message, kEditTitle, window());
        using Focus = SaveRefusal::Focus;
        switch (refusal->focus) {
        case Focus::Begin: p.beginPicker->setFocus(); break;
        case Focus::Fee: p.txtGebuehren->setFocus(); break;
        case Focus::Units: p.txtEinheiten->setFocus(); break;
        case Focus::Data: p.txtDaten->setFocus(); break;
        case Focus::None:
            // The refused right: nothing more is asked about this input.
            if (!input.addMode && !refusal->critical)
                m_eigenschaftenGeaendert = false;
            break;
        }
        return false;
    }
    // The question comes up only for a begin after the current time, as the left side is tested
    // first.
    if (beginsInFuture(input, m_s.clock.now())
        && m_s.boxes.questionYesNo(QStringLiteral("Der angegebene Zeitpunkt für die Verbindung liegt in der Zukunft!\n"
                                                  "Möchten Sie die Verbindung dennoch speichern?"),
                                   kEditTitle, Icon::Question, true, window())
               != Answer::Yes)
        return false;
    try {
        // No key means a new row. Otherwise the row is named by the begin it was loaded with,
        // because the user may have changed the begin in the picker and the new value would not
        // find it.
        storeConnection(m_source, input, m_neueVerbindung ? std::nullopt : m_angezeigterBeginn, locale,
                        m_s.values.sWaehrung);
    } catch (const db::DbError& e) {
        // A begin that is already taken is something the user can correct, so it gets its own
        // message and the focus returns to the begin picker.
        if (e.number() == db::JetError::DuplicateKey) {
            m_s.boxes.warning(duplicateBeginText(), kEditTitle, window());
            p.beginPicker->setFocus();
        } else {
            m_s.boxes.critical(saveFailedText() + QStringLiteral("\n\nFehler %1: %2").arg(e.number()).arg(e.description()),
                               kEditTitle, window());
        }
        return false;
    }
    // Stored: what follows is no failed save any more.
    const int rowsBefore = Verbindungsanzahl();
    // Remembers a position, not a connection. With row 4 selected, row 4 is selected again after
    // the re-read, whichever connection stands there by then; if only four rows are left, 4 < 4
    // fails and nothing is selected here.
    int keep = 0;
    if (rowsBefore > 0) {
        const std::vector<int> selected = selectedRowsInListOrder();
        keep = selected.empty() ? 0 : selected.front();
    }
    m_eigenschaftenGeaendert = false;
    p.cmdSpeichern->hide();
    p.cmdVerwerfen->hide();
    m_host.sendCounterCommand(QStringLiteral("BUDGETS_AKTUALISIEREN"));
    VerbindungenEinlesen();
    // The form can have been unloaded during the re-read, so list and panel must not be touched
    // any more. The connection is stored all the same.
    if (m_unloaded)
        return true;
    if (rowsBefore > 0 && keep < Verbindungsanzahl())
        selectRow(keep);
    // Adding stays open for a further entry. The pickers keep their times, and the focus goes to
    // the begin because the same begin again would be a duplicate key.
    if (m_neueVerbindung) {
        p.filling = true;
        p.txtGebuehren->clear();
        p.txtEinheiten->clear();
        p.cmbProvider->setEditText(QStringLiteral("(Keiner)"));
        p.txtZiel->setEditText(QString());
        p.cmbKategorienEig->setEditText(QString());
        p.filling = false;
        p.beginPicker->setFocus();
    } else {
        // The selection tick fills the panel from the row now at this position.
        m_angezeigterBeginn.reset();
        m_propertiesRow.reset();
        m_selectionChanged = true;
    }
    return true;
}

// Selects the whole row as the only one and makes it current too, so that keyboard movement starts
// from there. The row must exist: callers compare it with Verbindungsanzahl first.
void frmVerbindungen::selectRow(int row)
{
    m_liste->selectionModel()->select(m_model->index(row, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_liste->setCurrentIndex(m_model->index(row, 0));
    m_selectionChanged = true;
}

// Drops the edits and shows the stored row again. A discarded new connection turns the panel over
// to editing the selected row, or closes it if the list is empty.
void frmVerbindungen::cmdVerwerfen_Click()
{
    picEigenschaften& p = *m_picEigenschaften;
    // Cleared first, because EigenschaftenFuellen and EigenschaftenUmschalten would otherwise ask
    // about the very edits being discarded.
    m_eigenschaftenGeaendert = false;
    const std::vector<int> selected = selectedRowsInListOrder();
    const int row = selected.empty() ? 0 : selected.front();
    if (m_neueVerbindung) {
        m_neueVerbindung = false;
        m_host.setListToolChecked(QStringLiteral("tlHinzufuegen"), false);
        // With both flags already false, this call takes the closing path without a question and
        // releases the edit button.
        if (Verbindungsanzahl() == 0) {
            EigenschaftenUmschalten();
            return;
        }
        m_host.setListToolChecked(QStringLiteral("tlBearbeiten"), true);
    }
    if (row < Verbindungsanzahl()) {
        m_angezeigterBeginn.reset();
        EigenschaftenFuellen(m_model->row(row).beginn);
    }
    p.cmdSpeichern->hide();
    p.cmdVerwerfen->hide();
    m_liste->setFocus();
}

// Turns list positions into begins, the keys the batches work with. The order of the rows is kept.
std::vector<OleDate> frmVerbindungen::selectedKeys(const std::vector<int>& rows) const
{
    std::vector<OleDate> keys;
    for (int r : rows)
        keys.push_back(m_model->row(r).beginn);
    return keys;
}

// Marks or unmarks the selected rows, the direction coming from planMarking. It does nothing
// during a read or another batch: runInSteps lets events through, so a second command can arrive
// while the first is still running.
void frmVerbindungen::Kennzeichnen()
{
    if (m_unloaded || m_flags.fWirdEingelesen || m_batchRunning)
        return;
    const std::vector<int> rows = selectedRowsInListOrder();
    // Position i means the same row in rows, icons and the plan's icons; the loop that sets the
    // marks relies on this.
    std::vector<int> icons;
    for (int r : rows)
        icons.push_back(m_model->row(r).smallImage);
    const MarkPlan plan = planMarking(icons);
    std::optional<db::DbError> error;
    int done = 0;
    // The catch here is for building the batch. Failures of single steps are caught inside
    // runInSteps and arrive through error.
    try {
        ConnectionBatch batch = markingBatch(m_source, selectedKeys(rows), plan.value);
        runInSteps(batch, QStringLiteral("Bitte warten..."), error);
        done = batch.done();
    } catch (const db::DbError& e) {
        error = e;
    }
    if (error)
        m_s.boxes.critical(QStringLiteral("Die Verbindungen konnten nicht gekennzeichnet werden.\n\nFehler %1: %2")
                               .arg(error->number())
                               .arg(error->description()),
                           kEditTitle, window());
    if (m_unloaded)
        return;
    if (done != int(rows.size()) || m_rereadPending) {
        // Stopped or failed after some steps, or a read was asked for meanwhile: the list
        // shows the marks as they are stored.
        if (done > 0 || m_rereadPending)
            VerbindungenEinlesen();
        return;
    }
    // Reached only when the whole batch went through and no read is pending, so the new icons can
    // be set in place without reading the list again.
    for (size_t i = 0; i < rows.size(); ++i)
        m_model->setMark(rows[i], plan.icons[i]);
    // Icon 6 stands for a base fee, and a single such row leaves the button as it was. The size
    // test must come first: with an empty selection there is no icons[0].
    if (rows.size() != 1 || icons[0] != 6)
        m_host.setListToolChecked(QStringLiteral("tlInternettarifKennzeichnen"), plan.value);
}

// Deletes the selected rows once the right, the selection and the user's confirmation allow it.
// The rows go in steps, so a stop or failure can leave part of them deleted; the code after the
// batch goes by the number really done.
void frmVerbindungen::VerbindungenLoeschen()
{
    if (m_unloaded || m_flags.fWirdEingelesen || m_batchRunning)
        return;
    if (m_s.values.rights.fKeinRechtLoeschen && !m_s.values.isAdministrator()) {
        m_s.boxes.warning(QStringLiteral("Sie haben keine Berechtigung, aufgezeichnete Verbindungen zu löschen!\n"
                                         "Wenden Sie sich an den Administrator, wenn Sie Fragen diesbezüglich haben."),
                          kEditTitle, window());
        return;
    }
    const std::vector<int> rows = selectedRowsInListOrder();
    const int n = int(rows.size());
    if (n == 0)
        return;
    // Only a single base fee gets the special wording, with its tariff name if the ISP column is
    // present. If columnOf gives a negative index, the name stays unset.
    const bool baseFee = n == 1 && m_model->row(rows[0]).smallImage == 6;
    std::optional<QString> tarif;
    const int isp = m_model->columnOf(QStringLiteral("ISP"));
    if (baseFee && isp >= 0)
        tarif = m_model->data(m_model->index(rows[0], isp)).toString();
    const DeleteQuestion q = deleteQuestion(n, baseFee, tarif);
    if (!m_host.confirmDeletion(q.caption, q.text, q.warningIcon))
        return;
    m_host.setBusyCursor(true);
    m_host.setStatusPanel(1, n == 1 ? QStringLiteral("Verbindung löschen...") : QStringLiteral("Verbindungen löschen..."));
    for (int panel = 2; panel <= 5; ++panel)
        m_host.setStatusPanel(panel, QString());
    m_host.setStatusPanelToolTip(3, QString());
    m_host.repaintStatusBar();
    // runInSteps runs an event loop between its steps, and the timer's tick would otherwise come
    // in while rows are disappearing.
    m_timer1.stop();
    std::optional<db::DbError> error;
    int done = 0;
    try {
        ConnectionBatch batch = deletionBatch(m_source, selectedKeys(rows));
        runInSteps(batch, n == 1 ? QStringLiteral("Verbindung löschen...") : QStringLiteral("Verbindungen löschen..."),
                   error);
        done = batch.done();
    } catch (const db::DbError& e) {
        error = e;
    }
    if (m_unloaded)
        return;
    // A failure does not end the command. If 100 of 300 rows were gone before it, the message
    // appears and the list is then re-read for those 100; with none gone, the next test returns.
    if (error) {
        m_host.setBusyCursor(false);
        m_s.boxes.critical(QStringLiteral("Die Verbindungen konnten nicht gelöscht werden.\n\nFehler %1: %2")
                               .arg(error->number())
                               .arg(error->description()),
                           kEditTitle, window());
    }
    if (done == 0) {
        // Nothing deleted (the failed step was rolled back): every row is still there.
        m_host.setBusyCursor(false);
        m_selectionChanged = true;
        m_timer1.start();
        return;
    }
    // All, or the steps before "Abbrechen" or a failure: the sums and the list follow.
    m_host.sendCounterCommand(QStringLiteral("BUDGETS_AKTUALISIEREN"));
    VerbindungenEinlesen();
    // The old positions no longer fit the list, so an open panel gets the first row to show.
    if (!m_unloaded && m_eigenschaftenSichtbar && Verbindungsanzahl() > 0)
        selectRow(0);
}

// Runs the batch to its end, a stop or a failure. A DbError from a step is caught and handed back
// in error, so false with an empty error means that the user stopped or the form was unloaded.
// Both callers go by batch.done() instead of the result.
bool frmVerbindungen::runInSteps(ConnectionBatch& batch, const QString& label, std::optional<db::DbError>& error)
{
    if (batch.finished())
        return true;
    // The first step at once: a small change needs no window.
    try {
        if (!batch.step())
            return true;
    } catch (const db::DbError& e) {
        error = e;
        return false;
    }
    // Then step by step, the event loop running between steps (the window paints, the
    // command box answers, another program gets the file), with progress and "Abbrechen".
    QProgressDialog progress(label, QStringLiteral("Abbrechen"), 0, batch.total(), window());
    progress.setObjectName(QStringLiteral("frmFortschritt"));
    progress.setWindowTitle(kEditTitle);
    progress.setWindowModality(Qt::WindowModal);
    // Without these two settings the dialog would reset and hide itself on reaching its maximum,
    // while the loop is still waiting for the last step() to report the end.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(kProgressAfterMs);
    progress.setValue(batch.done());
    // Set for as long as the loop delivers events, so that Kennzeichnen and VerbindungenLoeschen
    // refuse to start a second batch inside this one.
    m_batchRunning = true;
    QEventLoop loop;
    QTimer next;
    // Each step starts the timer anew when it is done, so the pause counts from the end of a step
    // and steps cannot pile up, however long one takes.
    next.setSingleShot(true);
    bool stopped = false;
    // Stopping the timer as well makes sure that a step already due does not run after
    // "Abbrechen".
    const auto stop = [&] {
        stopped = true;
        next.stop();
        loop.quit();
    };
    // The loop is the context of both connections, so they end with it. The lambdas refer to local
    // variables and must not run after this method returns.
    QObject::connect(&progress, &QProgressDialog::canceled, &loop, stop);
    QObject::connect(&next, &QTimer::timeout, &loop, [&] {
        if (stopped || m_unloaded)
            return stop();
        try {
            if (!batch.step())
                return loop.quit();
        } catch (const db::DbError& e) {
            // The exception must not leave the slot and pass through Qt's event loop, so it is
            // carried out in error.
            error = e;
            return stop();
        }
        progress.setValue(batch.done());
        // With a modal dialog setValue processes events, so "Abbrechen" can have been handled
        // during that call. Without this test the timer would start again after the stop.
        if (!stopped)
            next.start(kPauseBetweenStepsMs);
    });
    next.start(kPauseBetweenStepsMs);
    loop.exec();
    m_batchRunning = false;
    return !stopped && batch.finished();
}

} // namespace vantrel::app::connlist
