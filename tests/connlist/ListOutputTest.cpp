// Output of the connection list: the export file of the three countries, the
// spreadsheet file, the clipboard text and the printed table (read back from
// the PDF with pdftotext), and the export dialog.
#include "ListFormRig.h"

#include "connlist/ConnectionExport.h"
#include "connlist/ConnectionListModel.h"
#include "connlist/ConnectionPrint.h"
#include "connlist/frmExport.h"
#include "format/Cp1252.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableView>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::app::connlist;
using namespace vantrel::app::connlist::test;

namespace {

// A file that cannot be opened reads as empty bytes, so a missing output shows up as a mismatch
// against non-empty expected bytes.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// VANTREL_SOURCE_DIR is joined to the literal at compile time, so the expected files are found
// whatever the working directory of the test run.
QString golden(const QString& name)
{
    return QStringLiteral(VANTREL_SOURCE_DIR "/tests/connlist/golden/") + name;
}

// Three rows that touch every rule: a connection with umlauts, a separator and a
// quote in its target and a two-line comment with a quote; a monthly base fee;
// a long connection with empty fields and a lone line feed in its comment.
void goldenRows(ListFixture& f)
{
    // The rows are added as 14.12., 1.12. and 15.12., but the list sorts newest first: list row 0
    // is the 100-hour connection, row 1 this one, row 2 the base fee. The row numbers passed to
    // select() in the tests depend on these dates.
    ListFixture::Row a;
    a.beginn = QDateTime(QDate(2003, 12, 14), QTime(9, 5, 3));
    a.seconds = 150;
    a.dauerStr = QStringLiteral("2 Minuten,  30 Sekunden");
    a.einheiten = 3;
    a.gebuehren = QStringLiteral("1,5");
    a.telefon = QStringLiteral("0,0234");
    a.provider = QStringLiteral("1,4766");
    a.verbindung = QStringLiteral("Müller \"Büro\", Köln");
    a.kategorien = QStringLiteral("Arbeit, Ärger");
    a.kommentar = QStringLiteral("Er sagte \"ja\"\r\nzweite Zeile");
    a.ip = QStringLiteral("10.0.0.1");
    a.gesamt = 1000;
    a.gesendet = 400;
    a.empfangen = 600;
    f.add(a);
    // This row gets no seconds. The statements in the tests find it by "Ende Is Null", while the
    // two real connections have an end.
    ListFixture::Row fee;
    fee.beginn = QDateTime(QDate(2003, 12, 1), QTime(0, 0, 1));
    fee.gebuehren = QStringLiteral("12");
    fee.verbindung.reset();
    f.add(fee);
    ListFixture::Row c;
    c.beginn = QDateTime(QDate(2003, 12, 15), QTime(23, 59, 0));
    // 360000 / 3600 = 100 hours, more than two digits and more than a day; the printed table must
    // show it as 100:00:00.
    c.seconds = 360000;
    c.gebuehren = QStringLiteral("-0,0001");
    c.verbindung.reset();
    c.kommentar = QStringLiteral("a\nb");
    f.add(c);
    // These updates run after the three inserts because they have no WHERE clause and change just
    // the rows that exist by then.
    auto d = f.connections();
    d.execute(QStringLiteral("UPDATE Verbindungen SET Provider = ?, Carriername = ?, Tarifzone = ?"),
              {QStringLiteral("Büro-Tarif €"), QStringLiteral("Telekom"), QStringLiteral("City")});
    // IIf picks the tariff per row: the base fee, without an end, gets the first parameter and the
    // two connections get the second.
    d.execute(QStringLiteral("UPDATE Verbindungen SET Tarif = IIf(Ende Is Null, ?, ?)"),
              {QStringLiteral("Monatsgrundgebühr"), QStringLiteral("Nebenzeit")});
}

// Rows and settings have to be stored before this call, since it loads the form and reads the list
// at once. Tests that change the database afterwards do so on purpose, to give the form a list
// that is out of date.
frmVerbindungen& loadAndRead(FormRig& rig)
{
    frmVerbindungen& form = rig.load();
    form.VerbindungenEinlesen();
    return form;
}

// Replaces the current selection. The numbers are list rows, 0 being the newest connection, and
// may come in any order.
void select(frmVerbindungen& form, std::initializer_list<int> rows)
{
    form.Liste()->clearSelection();
    // Select without Clear adds to what earlier rounds selected, and Rows widens the single index
    // in column 0 to the whole row.
    for (int r : rows)
        form.Liste()->selectionModel()->select(form.model().index(r, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// "-layout" keeps the cells of a table row on one text line, which printedRows() relies on, and
// the final "-" sends the text to standard output.
QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // A program that cannot be started, or one still running after 30 seconds, gives an empty
    // text, so the checks for expected contents then fail.
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Rows of a printed page: lines that begin with a weekday and a date.
int printedRows(const QString& page)
{
    // MultilineOption lets ^ match at the start of every line instead of just at the start of the
    // page. Headings, footers and the total do not begin with a weekday and date, so they are not
    // counted.
    static const QRegularExpression row(QStringLiteral("^\\s*(Mo|Di|Mi|Do|Fr|Sa|So), \\d\\d\\.\\d\\d\\.\\d{4}"),
                                        QRegularExpression::MultilineOption);
    int n = 0;
    for (auto it = row.globalMatch(page); it.hasNext(); it.next())
        ++n;
    return n;
}

} // namespace

TEST(ConnectionOutput, ExportFilesOfTheThreeCountriesMatchTheirGoldenBytes)
{
    // Land 2 writes 20 fields where the other two write 22. Three different separators and both
    // duration formats are spread over the cases, so each golden file covers its own combination.
    const struct {
        int bLand;
        const char* separator;
        bool shortDurations;
        const char* file;
        int fields;
    } cases[] = {{0, ",", false, "export-de.csv", 22}, {1, ";", true, "export-at.csv", 22},
                 {2, "|", false, "export-ch.csv", 20}};
    for (const auto& c : cases) {
        // A fresh rig for each case keeps the short duration setting of one case out of the next.
        // Land and settings are set before the form is loaded.
        FormRig rig;
        rig.f.values.bLand = c.bLand;
        goldenRows(rig.f);
        if (c.shortDurations)
            rig.f.store->save(rig.f.values.sSectionOptions, QStringLiteral("MyConnShortDurationFormat"), QStringLiteral("1"));
        frmVerbindungen& form = loadAndRead(rig);
        ASSERT_EQ(form.Verbindungsanzahl(), 3);
        const QString path = rig.f.folder + QStringLiteral("out.csv");
        // The last argument true exports the whole list, false just the selected rows. The result
        // counts data rows without the header, hence 3.
        EXPECT_EQ(form.ExportDocuments(path, QString::fromLatin1(c.separator), true), 3) << c.file;
        const QByteArray bytes = readAll(path);
        // Comparing raw bytes also covers the code page, the line ends and the row order, which a
        // comparison of decoded text could miss.
        EXPECT_EQ(bytes, readAll(golden(QString::fromLatin1(c.file)))) << c.file << "\n" << bytes.toStdString();
        // The header: "€" is the single byte 0x80 outside Switzerland; the field count.
        const QByteArray header = bytes.left(bytes.indexOf("\r\n"));
        EXPECT_EQ(header.contains('\x80'), c.bLand != 2) << c.file;
        // Splitting gives one part more than there are separators, so 22 fields mean 21
        // separators. This simple split works as long as no column title contains the separator.
        EXPECT_EQ(format::fromCp1252(header).split(QString::fromLatin1(c.separator)).size(), c.fields) << c.file;
    }
}

TEST(ConnectionOutput, ExportChoosesRowsAndLeavesNothingBehindOnFailure)
{
    FormRig rig;
    goldenRows(rig.f);
    frmVerbindungen& form = loadAndRead(rig);
    const QString path = rig.f.folder + QStringLiteral("sel.csv");

    // Only the selected rows, in list order (newest first), whatever the order of selecting.
    select(form, {2, 0});
    // Rows 2 and 0 are the base fee of 1.12. and the connection of 15.12.; the one of 14.12. is
    // left out. The file must still begin with the 15th.
    EXPECT_EQ(form.ExportDocuments(path, QStringLiteral(","), false), 2);
    // Splitting at the line feed leaves the carriage return at the end of each part, which does
    // not disturb the startsWith checks. Row 0 has a line feed in its comment; if that reached the
    // file as it is, there would be more than four parts.
    QList<QByteArray> lines = readAll(path).split('\n');
    ASSERT_EQ(lines.size(), 4);   // header, two rows, and the empty rest after the last CR LF
    EXPECT_TRUE(lines[1].startsWith("\"15.12.2003\""));
    EXPECT_TRUE(lines[2].startsWith("\"01.12.2003\""));

    // Nothing selected in the selected-only mode: the header alone.
    form.Liste()->clearSelection();
    EXPECT_EQ(form.ExportDocuments(path, QStringLiteral(","), false), 0);
    EXPECT_EQ(readAll(path).count("\r\n"), 1);

    // A row deleted since the read is left out; the others are written.
    rig.f.connections().execute(QStringLiteral("DELETE FROM Verbindungen WHERE Ende Is Null"));
    // The form still lists three rows, but the count is 2, so the export looks the rows up in the
    // database again instead of writing what the list remembers.
    EXPECT_EQ(form.ExportDocuments(path, QStringLiteral(","), true), 2);

    // A target that cannot be written: an error, the old file kept, no stray file.
    const QByteArray before = readAll(path);
    // A folder bearing the name of the target makes writing fail although its parent exists; the
    // second path fails because its parent folder does not exist.
    QDir(rig.f.folder).mkdir(QStringLiteral("ordner.csv"));
    EXPECT_THROW(form.ExportDocuments(rig.f.folder + QStringLiteral("ordner.csv"), QStringLiteral(","), true), ExportError);
    EXPECT_THROW(form.ExportDocuments(rig.f.folder + QStringLiteral("fehlt/x.csv"), QStringLiteral(","), true), ExportError);
    EXPECT_EQ(readAll(path), before);
    // A database that cannot be opened fails before any file is made.
    QFile::rename(rig.f.values.sVerbindungsDB, rig.f.values.sVerbindungsDB + QStringLiteral(".weg"));
    // A try block instead of EXPECT_THROW, because the error number has to be checked too.
    // ADD_FAILURE does not end the test, so the file checks below still run.
    try {
        form.ExportDocuments(rig.f.folder + QStringLiteral("neu.csv"), QStringLiteral(","), true);
        ADD_FAILURE() << "no error";
    } catch (const ExportError& e) {
        EXPECT_EQ(e.number(), 3024);
    }
    EXPECT_FALSE(QFileInfo::exists(rig.f.folder + QStringLiteral("neu.csv")));
    const QStringList left = QDir(rig.f.folder).entryList(QDir::Files);
    // The dot after "sel.csv" matters: it catches leftovers with something appended to the name,
    // while the finished sel.csv itself may stay.
    for (const QString& name : left)
        EXPECT_FALSE(name.contains(QStringLiteral("sel.csv.")) || name.contains(QStringLiteral("neu.csv"))) << name.toStdString();
}

TEST(ConnectionOutput, FieldsAreQuotedSoEveryValueStaysOneField)
{
    // A quote is doubled, and each carriage return or line feed becomes one blank, so CR LF gives
    // two. Separators stay as they are because the quotes around the field protect them, and an
    // empty value still gets its pair of quotes.
    const struct {
        const char* value;
        const char* field;
    } cases[] = {{"plain", "\"plain\""},
                 {"say \"hi\"", "\"say \"\"hi\"\"\""},
                 {"a,b;c|d:e", "\"a,b;c|d:e\""},
                 {"1\r\n2", "\"1  2\""},
                 {"1\r2\n3", "\"1 2 3\""},
                 {"", "\"\""}};
    for (const auto& c : cases)
        EXPECT_EQ(quotedField(QString::fromUtf8(c.value)), QString::fromUtf8(c.field)) << c.value;
    // In code page 1252 "€" is 0x80 and "ä" is 0xE4, one byte each. In the literal, the escaped
    // quote after each hex value also ends it; a hex digit in that place would be read as part of
    // the number.
    EXPECT_EQ(exportLine({QStringLiteral("€"), QStringLiteral("ä")}, QStringLiteral(";")), QByteArray("\"\x80\";\"\xe4\"\r\n"));
}

TEST(ConnectionOutput, SpreadsheetFileGoesToAPrivateFolderAndOpens)
{
    const struct {
        int bLand;
        bool semicolon;
        const char* file;
    } cases[] = {{0, false, "vnexport-de.csv"}, {0, true, "vnexport-de-semicolon.csv"}, {2, false, "vnexport-ch.csv"}};
    for (const auto& c : cases) {
        FormRig rig;
        rig.f.values.bLand = c.bLand;
        goldenRows(rig.f);
        if (c.semicolon)
            rig.f.store->save(rig.f.values.sSectionOptions, QStringLiteral("SpreadsheetSemicolon"), QStringLiteral("1"));
        frmVerbindungen& form = loadAndRead(rig);
        // A known text in the panel shows whether the form puts back what was there before its own
        // progress message.
        rig.host.panels[1] = QStringLiteral("vorher");
        form.SendenAnExcel();
        // ASSERT rather than EXPECT, since first() on an empty list is not allowed.
        ASSERT_EQ(rig.host.output.opened.size(), 1) << c.file;
        const QString path = rig.host.output.opened.first();
        EXPECT_TRUE(path.endsWith(QStringLiteral("/VNExport.csv")));
        EXPECT_EQ(readAll(path), readAll(golden(QString::fromLatin1(c.file)))) << c.file << "\n" << readAll(path).toStdString();
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &st), 0);
        // The mask drops the file type bits and keeps the permissions: 0700 lets the owner alone
        // read, write and enter the folder that holds the file.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(rig.host.panels[1], QStringLiteral("vorher"));
        EXPECT_FALSE(rig.host.busy);
        EXPECT_TRUE(rig.boxes.shown.isEmpty());
    }

    FormRig rig;
    goldenRows(rig.f);
    frmVerbindungen& form = loadAndRead(rig);
    // Counts the data rows of the file opened last: line ends minus one for the header, so 4 line
    // ends give 3 rows.
    const auto lines = [&] { return readAll(rig.host.output.opened.last()).count("\r\n") - 1; };
    // One selected row: every row; two: only those.
    select(form, {1});
    form.SendenAnExcel();
    EXPECT_EQ(lines(), 3);
    select(form, {0, 2});
    form.SendenAnExcel();
    EXPECT_EQ(lines(), 2);

    // No program for the file: M1, the file removed, nothing opened.
    rig.host.output.program.clear();
    const int opened = int(rig.host.output.opened.size());
    form.SendenAnExcel();
    EXPECT_EQ(rig.host.output.opened.size(), opened);
    ASSERT_EQ(rig.boxes.shown.size(), 1);
    EXPECT_TRUE(rig.boxes.shown[0].text.startsWith(QStringLiteral("Microsoft Excel 95 oder höher konnte nicht")));
    EXPECT_TRUE(rig.boxes.shown[0].text.endsWith(QStringLiteral("im Menü \"Datei\".")));
    // Nothing was added to the list of opened files, so last() is still the path of the previous
    // successful send, and no file may remain there either.
    EXPECT_FALSE(QFileInfo::exists(rig.host.output.opened.last()));
}

TEST(ConnectionOutput, ClipboardHoldsTheSelectedRowsAsTheListShowsThem)
{
    FormRig rig;
    goldenRows(rig.f);
    // Stored before the form is loaded, so that the list is built with this choice of columns.
    rig.f.store->save(rig.f.values.sSectionCurrentSettings, QStringLiteral("ConnectionListColumns"), QStringLiteral("-DAT-EUR-DST"));
    frmVerbindungen& form = loadAndRead(rig);
    const int columns = form.model().columnCount();
    // With a single column the " ; " between the cells would not be tested.
    ASSERT_GE(columns, 2);
    rig.host.panels[1] = QStringLiteral("bereit");
    select(form, {2, 0});
    form.Kopieren();
    // Two writes are expected for one copy: the emptying and then the text.
    ASSERT_EQ(rig.host.output.clipboard.size(), 2);
    EXPECT_EQ(rig.host.output.clipboard[0], QString());   // emptied first
    QString expected;
    // Ascending list order, although the rows were selected as 2 and then 0.
    for (int row : {0, 2}) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells << form.model().text(row, c);
        expected += cells.join(QStringLiteral(" ; ")) + QStringLiteral("\r\n");
    }
    EXPECT_EQ(rig.host.output.clipboard[1], expected);
    // Guards against a comparison of two texts that are equal merely because their cells are
    // blank.
    EXPECT_TRUE(expected.contains(QStringLiteral("15.12.2003")));
    EXPECT_EQ(rig.host.panels[1], QStringLiteral("bereit"));
    EXPECT_FALSE(rig.host.busy);

    form.Liste()->clearSelection();
    form.Kopieren();
    // With no selection the clipboard ends up empty instead of keeping the rows copied before.
    EXPECT_EQ(rig.host.output.clipboard.last(), QString());
}

TEST(ConnectionOutput, PrintedPagesBreakAfter55ThenEvery59Rows)
{
    FormRig rig;
    // 120 rows fill three pages: 55 on the first, 59 on the second, and 120 - 55 - 59 = 6 on the
    // last.
    rig.rows(120);
    frmVerbindungen& form = loadAndRead(rig);
    ASSERT_EQ(form.Verbindungsanzahl(), 120);
    rig.host.output.printFile = rig.f.folder + QStringLiteral("liste.pdf");
    form.VerbindungenDrucken();
    // No row is selected, so the print dialog must not offer to print a selection.
    EXPECT_FALSE(rig.host.output.selectionOffered);
    ASSERT_TRUE(rig.boxes.shown.isEmpty()) << rig.boxes.shown.first().text.toStdString();
    // QFile::copy does not overwrite, so the copy of an earlier run has to go first. The PDF is
    // kept in the output folder so that it can be looked at after the test.
    QFile::remove(vantrel::test::outputDir() + QStringLiteral("/connlist_print_pages.pdf"));
    QFile::copy(rig.host.output.printFile, vantrel::test::outputDir() + QStringLiteral("/connlist_print_pages.pdf"));
    // pdftotext ends each page with a form feed; SkipEmptyParts drops the empty part after the
    // last one, which would otherwise count as a fourth page.
    const QStringList pages = pdfText(rig.host.output.printFile).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(printedRows(pages[0]), 55);
    EXPECT_EQ(printedRows(pages[1]), 59);
    EXPECT_EQ(printedRows(pages[2]), 6);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Verbindungen")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Gebühren")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Nächste Seite...")));
    // The first page carries no page number; numbering becomes visible with page 2.
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Seite 1")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Seite 2")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Seite 3")));
    EXPECT_FALSE(pages[2].contains(QStringLiteral("Nächste Seite...")));
    // Fees of 0 to 6 cents in turn: 17 full rounds of 21 cents and one of 0, summed exactly.
    EXPECT_TRUE(pages[2].contains(QRegularExpression(QStringLiteral("Verbindungsdauer insgesamt: .*3,57 €"))))
        << pages[2].toStdString();
}

TEST(ConnectionOutput, PrintedRowsAndTheirCutsAndTheSelection)
{
    FormRig rig;
    goldenRows(rig.f);
    // These two values are 18 and 20 characters long, one more than fits their columns. The base
    // fee keeps its own 17-character tariff as the counterexample that still fits.
    rig.f.connections().execute(QStringLiteral("UPDATE Verbindungen SET Tarif = ?, Verbindung = ? WHERE Ende Is Not Null"),
                                {QStringLiteral("Achtzehn Zeichen!!"), QStringLiteral("Zwanzig Zeichen Ziel")});
    frmVerbindungen& form = loadAndRead(rig);
    rig.host.output.printFile = rig.f.folder + QStringLiteral("a.pdf");
    form.VerbindungenDrucken();
    const QString all = pdfText(rig.host.output.printFile);
    EXPECT_EQ(printedRows(all), 3);
    EXPECT_TRUE(all.contains(QStringLiteral("Anna")));   // the shown user
    EXPECT_TRUE(all.contains(QStringLiteral("100:00:00")));
    EXPECT_TRUE(all.contains(QStringLiteral("00:02:30")));
    // A value that is too long loses its end and gets a dot: 18 characters become the first 17
    // plus ".". The target below is cut in the same way, from 20 characters to 19 plus ".".
    EXPECT_TRUE(all.contains(QStringLiteral("Achtzehn Zeichen!.")));
    EXPECT_FALSE(all.contains(QStringLiteral("Achtzehn Zeichen!!")));
    EXPECT_TRUE(all.contains(QStringLiteral("Zwanzig Zeichen Zie.")));
    EXPECT_TRUE(all.contains(QStringLiteral("Monatsgrundgebühr")));   // 17 characters: whole
    EXPECT_TRUE(all.contains(QStringLiteral("Büro-Tarif €")));       // the base fee's Provider
    // When the whole list is printed, the total comes from the form's own sum; for a selection it
    // is the text of panel 2, as checked further down.
    EXPECT_TRUE(all.contains(QStringLiteral("Verbindungsdauer insgesamt: ") + form.DauerSummeText()));

    // The selection kept in the dialog: those rows, and panel 2's text.
    select(form, {0});
    rig.host.panels[2] = QStringLiteral("Auswahl 2 Minuten");
    rig.host.output.printSelectionChosen = true;
    // A new file name for each print, so that the PDF of an earlier step cannot satisfy the checks
    // of this one.
    rig.host.output.printFile = rig.f.folder + QStringLiteral("s.pdf");
    form.VerbindungenDrucken();
    EXPECT_TRUE(rig.host.output.selectionOffered);
    const QString selection = pdfText(rig.host.output.printFile);
    EXPECT_EQ(printedRows(selection), 1);
    EXPECT_TRUE(selection.contains(QStringLiteral("Verbindungsdauer insgesamt: Auswahl 2 Minuten")));

    // Cancelled: nothing printed, no box. A row gone since the read: the message, no file.
    rig.host.output.printConfirmed = false;
    rig.host.output.printFile = rig.f.folder + QStringLiteral("c.pdf");
    form.VerbindungenDrucken();
    EXPECT_FALSE(QFileInfo::exists(rig.host.output.printFile));
    EXPECT_TRUE(rig.boxes.shown.isEmpty());
    rig.host.output.printConfirmed = true;
    // Row 0 was selected above, so the choice is set back explicitly to print the whole list.
    rig.host.output.printSelectionChosen = false;
    rig.f.connections().execute(QStringLiteral("DELETE FROM Verbindungen"));
    form.VerbindungenDrucken();
    EXPECT_FALSE(QFileInfo::exists(rig.host.output.printFile));
    ASSERT_EQ(rig.boxes.shown.size(), 1);
    EXPECT_TRUE(rig.boxes.shown[0].text.startsWith(QStringLiteral("Es ist ein Fehler beim Drucken aufgetreten!")));
    // The busy state must also be ended on the way out through the error.
    EXPECT_FALSE(rig.host.busy);
}

TEST(ConnectionOutput, ExportDialogFromOpeningToTheResultView)
{
    FormRig rig;
    goldenRows(rig.f);
    frmVerbindungen& form = loadAndRead(rig);
    const QString section = rig.f.values.sSectionCurrentSettings;
    // The dialog takes its path and options from the stored settings and the list selection when
    // it is created, so each step builds a new one after preparing both.
    const auto dialog = [&] {
        return std::make_unique<frmExport>(form, *rig.f.store, rig.f.values, rig.boxes, rig.host.output);
    };

    // Opening: the default path; the selected-rows option by the number selected.
    {
        form.Liste()->clearSelection();
        auto d = dialog();
        // No export path has been stored yet, so the default is shown.
        EXPECT_EQ(d->Label4->text(), frmExport::defaultPath());
        EXPECT_TRUE(d->Label4->text().endsWith(QStringLiteral("/Vantrel-Export.csv")));
        EXPECT_FALSE(d->Option1->isEnabled());
        EXPECT_TRUE(d->DruckeAlle->isChecked());
        EXPECT_EQ(d->cmbTrennzeichen->currentText(), QStringLiteral(" ,"));
        EXPECT_EQ(d->cmbTrennzeichen->count(), 4);
    }
    select(form, {1});
    EXPECT_EQ(dialog()->Option1->text(), QStringLiteral("Nur die markierte Verbindung"));
    EXPECT_TRUE(dialog()->Option1->isChecked());
    // This selection of two rows stays in place for the rest of the test and decides what the
    // export steps below write by default.
    select(form, {0, 1});
    EXPECT_EQ(dialog()->Option1->text(), QStringLiteral("Nur markierte Verbindungen"));

    // The chooser: ".csv" added unless the name ends in .txt or .csv (any case).
    {
        auto d = dialog();
        const struct {
            const char* chosen;
            const char* shown;
        } names[] = {{"/tmp/daten", "/tmp/daten.csv"}, {"/tmp/daten.TXT", "/tmp/daten.TXT"}, {"/tmp/d.Csv", "/tmp/d.Csv"}};
        for (const auto& n : names) {
            rig.host.output.chosenFile = QString::fromLatin1(n.chosen);
            d->Command3_Click();
            EXPECT_EQ(d->Label4->text(), QString::fromLatin1(n.shown));
        }
        // An empty optional stands for a cancelled chooser; the path shown before must remain.
        rig.host.output.chosenFile.reset();
        d->Command3_Click();
        EXPECT_EQ(d->Label4->text(), QStringLiteral("/tmp/d.Csv"));
        EXPECT_TRUE(rig.host.output.chooserCalls.last().startsWith(QStringLiteral("Zieldatei für Datenexport aussuchen|")));
    }

    // An existing file and the answer No: nothing written, the setting unchanged.
    const QString path = rig.f.folder + QStringLiteral("Export.csv");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("alt");
    // Closed before the dialog runs, so that "alt" is really in the file when it is compared
    // later.
    old.close();
    {
        auto d = dialog();
        d->Label4->setText(path);
        d->Command1_Click();
        ASSERT_EQ(rig.boxes.shown.size(), 1);
        EXPECT_EQ(rig.boxes.shown[0].text, QStringLiteral("Die Export-Datei ") + path
                                               + QStringLiteral(" besteht bereits.\n\nMöchten Sie sie ersetzen?"));
        EXPECT_EQ(rig.boxes.shown[0].title, QStringLiteral("Daten exportieren"));
        EXPECT_EQ(readAll(path), QByteArray("alt"));
        // The path is stored after the question about replacing the file, so refusing leaves the
        // setting empty. The button text below shows that the dialog is still in its input view.
        EXPECT_TRUE(rig.f.store->get(section, QStringLiteral("ExportPath")).isEmpty());
        EXPECT_EQ(d->Command1->text(), QStringLiteral("Exportieren"));
    }

    // Yes, the selected two rows with ";": the result view without the open button.
    rig.boxes.answers.append(sys::MessageBoxService::Answer::Yes);
    {
        auto d = dialog();
        d->Label4->setText(path);
        d->cmbTrennzeichen->setCurrentIndex(1);
        d->Command1_Click();
        EXPECT_EQ(rig.f.store->get(section, QStringLiteral("ExportPath")), path);
        EXPECT_EQ(d->Label1->text(), QStringLiteral("Daten-Export erfolgreich durchgeführt!"));
        EXPECT_TRUE(d->Label5->text().startsWith(QStringLiteral("Vantrel hat 2 Verbindungen in folgende Datei exportiert:\n")
                                                 + path + QStringLiteral("\n\n\nDie Datei wurde als Textdatei mit  ; als")));
        // The dialog is not shown in this test, so isVisible() would be false in any case.
        // isVisibleTo() asks whether the button would appear if the dialog were shown.
        EXPECT_FALSE(d->cmdExcel->isVisibleTo(d.get()));
        EXPECT_EQ(d->Command1->text(), QStringLiteral("Schließen"));
        EXPECT_FALSE(d->Command2->isEnabled());
        // The header and the two selected rows, one line end each.
        EXPECT_EQ(readAll(path).count("\r\n"), 3);
    }
    // Then the same dialog opens with that path; "," and a program for the file: the button opens it.
    {
        auto d = dialog();
        EXPECT_EQ(d->Label4->text(), path);
        // Needed because two rows are still selected, which makes the dialog start with the
        // selected-rows option.
        d->DruckeAlle->setChecked(true);
        // The file exists from the step before, so the question comes again and needs its own
        // answer.
        rig.boxes.answers.append(sys::MessageBoxService::Answer::Yes);
        d->Command1_Click();
        EXPECT_TRUE(d->Label5->text().startsWith(QStringLiteral("Vantrel hat 3 Verbindungen")));
        EXPECT_TRUE(d->cmdExcel->isVisibleTo(d.get()));
        d->cmdExcel_Click();
        EXPECT_EQ(rig.host.output.opened.last(), path);
        EXPECT_EQ(d->result(), QDialog::Accepted);
    }
    // An export that fails: the stop message, the dialog closed, the old file kept.
    {
        // The boxes of the earlier steps are still in the list, so the check is for one more than
        // before. The target does not exist, so no question about replacing it adds another.
        const int shown = int(rig.boxes.shown.size());
        auto d = dialog();
        d->Label4->setText(rig.f.folder + QStringLiteral("fehlt/x.csv"));
        d->Command1_Click();
        ASSERT_EQ(rig.boxes.shown.size(), shown + 1);
        EXPECT_EQ(rig.boxes.shown.last().icon, sys::MessageBoxService::Icon::Critical);
        EXPECT_TRUE(rig.boxes.shown.last().text.startsWith(QStringLiteral("Folgender Fehler ist beim Exportieren aufgetreten: ")));
        EXPECT_TRUE(rig.boxes.shown.last().text.endsWith(QStringLiteral(".\n\nDie Daten konnten nicht exportiert werden!")));
        EXPECT_EQ(d->result(), QDialog::Rejected);
        // The path is stored before the export starts and therefore stays in the settings even
        // though the export failed.
        EXPECT_EQ(rig.f.store->get(section, QStringLiteral("ExportPath")), rig.f.folder + QStringLiteral("fehlt/x.csv"));
    }
}
