// frmVerbindungen's output of rows: the export file, the clipboard, the
// spreadsheet program and the printer.
#include "frmVerbindungen.h"

#include "../shell/LogOnValues.h"
#include "ConnectionExport.h"
#include "ConnectionListHost.h"
#include "ConnectionListModel.h"
#include "ConnectionPrint.h"
#include "ListOutput.h"
#include "frmDrucken.h"

#include "settings/SettingsStore.h"
#include "sys/MessageBoxService.h"

#include <QFile>
#include <QPrinter>
#include <QTableView>

namespace vantrel::app::connlist {

namespace {

// M1: no program opens the file.
QString noSpreadsheetText()
{
    return QStringLiteral("Microsoft Excel 95 oder höher konnte nicht gefunden und ausgeführt werden!\n"
                          "Vermutlich ist es nicht auf Ihrem System installiert.\n\n"
                          "Um die Verbindungen in eine frühere Excel-Version oder andere Anwendung zu\n"
                          "exportieren, verwenden Sie den Befehl \"Daten exportieren\" im Menü \"Datei\".");
}

} // namespace

// Counts the same list that exportRows flags from, so the two agree on which rows are selected.
int frmVerbindungen::selectedCount() const
{
    return int(selectedRowsInListOrder().size());
}

// Yields one entry per model row, in list order, selected or not; the flag lets a caller choose
// later. Two positions walk side by side: i over the model and next over the selected rows. With
// rows 1 and 3 selected out of four, the flags come out false, true, false, true. This works only
// while the selected row numbers ascend, because next moves on a hit and never back.
std::vector<ExportRow> frmVerbindungen::exportRows() const
{
    const std::vector<int> selected = selectedRowsInListOrder();
    std::vector<ExportRow> rows;
    rows.reserve(m_model->rows().size());
    size_t next = 0;
    for (int i = 0; i < m_model->rowCount(); ++i) {
        const PackedRow& r = m_model->rows().packed(size_t(i));
        const bool isSelected = next < selected.size() && selected[next] == i;
        if (isSelected)
            ++next;
        rows.push_back({OleDate(r.beginn), r.dauer, isSelected});
    }
    return rows;
}

// The caller decides through allRows whether the selection flags count. An ExportError is not
// caught here, unlike in SendenAnExcel, so the caller has to handle it.
int frmVerbindungen::ExportDocuments(const QString& path, const QString& separator, bool allRows)
{
    ExportFormat f;
    f.kind = ExportKind::DataExport;
    f.bLand = m_s.values.bLand;
    f.dauerKurz = m_dauerKurz;
    f.nettoFaktor = m_mwStFaktor;
    f.separator = separator;
    return writeConnectionExport(m_source, path, f, exportRows(), allRows);
}

// Copies the selected rows with the model's own cell texts, across the model's full column count.
// The text of panel 1 is kept first and put back at the end, since this command only borrows the
// panel.
void frmVerbindungen::Kopieren()
{
    m_host.setBusyCursor(true);
    const QString before = m_host.statusPanel(1);
    m_host.setStatusPanel(1, QStringLiteral("Kopieren..."));
    // The copying below does not return to the event loop, so the new panel text has to be painted
    // now to be seen at all.
    m_host.repaintStatusBar();
    ListOutput& output = m_host.listOutput();
    output.setClipboardText(QString());
    output.setClipboardText(clipboardText(selectedRowsInListOrder(), m_model->columnCount(),
                                          [this](int row, int column) { return m_model->text(row, column); }));
    m_host.setStatusPanel(1, before);
    m_host.repaintStatusBar();
    m_host.setBusyCursor(false);
}

// Works in a fixed order: get the folder, look for a program, write the file, open it. Nothing is
// written until a program is known, and the file is opened only after the export came back without
// an ExportError.
void frmVerbindungen::SendenAnExcel()
{
    ListOutput& output = m_host.listOutput();
    // Takes the busy cursor away before the box waits for the user. It does not touch the status
    // panel, so a path that has already changed the panel must restore it before calling this.
    const auto failed = [this](const QString& text) {
        m_host.setBusyCursor(false);
        m_s.boxes.critical(text, QString(), window());
    };
    QString reason;
    const QString folder = privateTempFolder(&reason);
    if (folder.isEmpty())
        return failed(QStringLiteral("Es ist ein Fehler aufgetreten!\n\nFehlerbeschreibung: ") + reason
                      + QStringLiteral("\nFehlernummer: 75"));
    const QString path = folder + QStringLiteral("VNExport.csv");
    m_host.setBusyCursor(true);
    // The desktop looks the program up by the file's type.
    if (!output.associatedProgram(path).size()) {
        // Leaves no file of this name behind when there is no program to open it.
        QFile::remove(path);
        m_host.setBusyCursor(false);
        m_s.boxes.critical(noSpreadsheetText(), QString(), window());
        return;
    }
    // The semicolon variant (the country's decimal comma) is a choice of the user.
    const bool semicolon = m_s.settings.get(m_s.values.sSectionOptions, QStringLiteral("SpreadsheetSemicolon"),
                                            QStringLiteral("0")) == QLatin1String("1");
    const QString before = m_host.statusPanel(1);
    m_host.setStatusPanel(1, QStringLiteral("Senden an Microsoft Excel..."));
    m_host.repaintStatusBar();
    // Two or more selected rows: those; otherwise the whole list.
    const bool allRows = selectedCount() <= 1;
    ExportFormat f;
    f.kind = ExportKind::Spreadsheet;
    f.bLand = m_s.values.bLand;
    f.dauerKurz = m_dauerKurz;
    f.nettoFaktor = m_mwStFaktor;
    // Separator and decimals change together: with decimal commas in the values, a comma could not
    // also divide the fields. A setting of "1" gives semicolons and local decimals, anything else
    // commas without them.
    f.separator = semicolon ? QStringLiteral(";") : QStringLiteral(",");
    f.localDecimals = semicolon;
    try {
        writeConnectionExport(m_source, path, f, exportRows(), allRows);
    } catch (const ExportError& e) {
        m_host.setStatusPanel(1, before);
        m_host.repaintStatusBar();
        // Number 70 is reported as Excel still being busy with an earlier export, which the user
        // can solve by closing it. Other numbers are shown with their description.
        if (e.number() == 70)
            return failed(QStringLiteral("Es werden zur Zeit bereits Verbindungen mit MS Excel analysiert!\n"
                                         "Schließen Sie zunächst Excel, und wiederholen Sie dann den Vorgang."));
        return failed(QStringLiteral("Es ist ein Fehler aufgetreten!\n\nFehlerbeschreibung: ") + e.description()
                      + QStringLiteral("\nFehlernummer: ") + QString::number(e.number()));
    }
    output.openFile(path);
    m_host.setStatusPanel(1, before);
    m_host.repaintStatusBar();
    m_host.setBusyCursor(false);
}

// The rows are gathered after the printer dialog, because only its answer tells whether the
// selection or the whole list is wanted.
void frmVerbindungen::VerbindungenDrucken()
{
    m_host.setBusyCursor(true);
    const std::vector<int> selected = selectedRowsInListOrder();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Verbindungen"));
    bool selection = false;
    // The third argument tells the dialog whether there is a selection to offer; the answer comes
    // back in selection. A false result ends the command without printing.
    if (!m_host.listOutput().choosePrinter(printer, window(), !selected.empty(), selection)) {
        m_host.setBusyCursor(false);
        return;
    }
    frmDrucken progress(m_s.values.fTahoma, window());
    // When the output goes to a file, its name is shown in place of the printer's.
    progress.setPrinterName(printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName());
    progress.show();
    // Printing runs in this same call, so the window is painted here before the work starts.
    progress.repaint();

    PrintJob job;
    job.source = m_source;
    job.user = m_ansichtBenutzer;
    job.values = cellOptions().values;
    // The selection's total is what panel 2 shows now; the whole list's, the read's.
    job.totalDurationText = selection ? m_host.statusPanel(2) : m_dauerSummeText;
    // Without the selection option the first test lets each row through. With it, a list of ten
    // rows with two flagged gives a job of two.
    for (const ExportRow& row : exportRows())
        if (!selection || row.selected)
            job.rows.push_back({row.beginn, row.dauer});
    const PrintResult result = printConnectionList(printer, job);
    // The progress window and the busy cursor go before a possible failure box, which would
    // otherwise compete with them.
    progress.close();
    m_host.setBusyCursor(false);
    if (result.outcome != PrintOutcome::Printed)
        m_s.boxes.critical(printFailureText(result), QString(), window());
}

} // namespace vantrel::app::connlist
