/*
 * Asks which rows of the list to export, into which file and with which separator, then reuses the
 * same window to report the result. The constructor builds both views at once and keeps the result
 * part hidden. The chosen target lives in Label4: browsing writes it there, and exporting and
 * opening read it back. Command1 starts the export through the list's ExportDocuments; after
 * success showResult relabels it, and that caption makes the next click close the dialog. A failed
 * export closes the dialog with a rejected result.
 */
#include "frmExport.h"

#include "../shell/LogOnValues.h"
#include "ConnectionExport.h"
#include "DialogTwips.h"
#include "ListOutput.h"
#include "frmVerbindungen.h"

#include "settings/SettingsStore.h"
#include "sys/MessageBoxService.h"
#include "ui/TahomaFont.h"
#include "ui/cFrame.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStandardPaths>

namespace vantrel::app::connlist {

namespace {

const QString kExportTitle = QStringLiteral("Daten exportieren");

} // namespace

QString frmExport::defaultPath()
{
    // A desktop without a documents folder (a fresh account) gets the home folder.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // writableLocation() may return an empty string or a folder that does not exist; isDir() is
    // false for both.
    if (!QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return folder + QStringLiteral("/Vantrel-Export.csv");
}

// The order of the steps matters: the font is set before text is measured with it, and the group
// boxes exist before the containers are fitted into them. The objects passed by reference have to
// outlive the dialog.
frmExport::frmExport(frmVerbindungen& list, settings::SettingsStore& settings, const LogOnValues& values,
                     sys::MessageBoxService& boxes, ListOutput& output, QWidget* parent)
    : QDialog(parent), m_list(list), m_settings(settings), m_values(values), m_boxes(boxes), m_output(output)
{
    setObjectName(QStringLiteral("frmExport"));
    setWindowTitle(kExportTitle);
    setFixedSize(px(6255), px(5415));

    Label1 = twipsLabel(this, QStringLiteral("Label1"),
                   QStringLiteral("Vantrel exportiert Ihre Verbindungen in eine Datei, die Sie mit anderen Programmen "
                                  "(z. B. mit Microsoft Excel oder OpenOffice Calc) weiterverarbeiten können."),
                   816, 180, 5200, 600);
    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image2"));
    image->setGeometry(px(180), px(180), 32, 32);
    image->setPixmap(QIcon(QStringLiteral(":/vnres/Excelexport_16_XP")).pixmap(32, 32));

    picFrameBereichChild = new QWidget(this);
    picFrameBereichChild->setObjectName(QStringLiteral("picFrameBereichChild"));
    picFrameBereichChild->setGeometry(px(300), px(1150), px(5600), px(1000));
    twipsLabel(picFrameBereichChild, QStringLiteral("Label2"), QStringLiteral("Folgende Verbindungen sollen exportiert werden:"),
          0, 0, 5600, 260);
    DruckeAlle = new QRadioButton(QStringLiteral("Alle angezeigten Verbindungen"), picFrameBereichChild);
    DruckeAlle->setObjectName(QStringLiteral("DruckeAlle"));
    DruckeAlle->setGeometry(px(120), px(300), px(5000), px(300));
    // The two radio buttons share a parent and so exclude each other: checking Option1 later
    // clears this one, and Command1_Click needs to ask DruckeAlle alone.
    DruckeAlle->setChecked(true);
    Option1 = new QRadioButton(QStringLiteral("Nur markierte Verbindungen"), picFrameBereichChild);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option1->setGeometry(px(120), px(620), px(5000), px(300));

    picZiel = new QWidget(this);
    picZiel->setObjectName(QStringLiteral("picZiel"));
    picZiel->setGeometry(px(300), px(2620), px(5600), px(1950));
    twipsLabel(picZiel, QStringLiteral("Label3"), QStringLiteral("Der Export soll in folgende Datei erfolgen:"), 0, 0, 5600, 260);
    Label4 = twipsLabel(picZiel, QStringLiteral("Label4"), QString(), 0, 300, 5600, 520);
    Label4->setTextInteractionFlags(Qt::NoTextInteraction);
    Command3 = new QPushButton(QStringLiteral("Durchsuchen..."), picZiel);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setGeometry(px(3900), px(860), px(1560), px(360));
    auto* label7 = twipsLabel(picZiel, QStringLiteral("Label7"), QStringLiteral("Folgendes Feldtrennzeichen verwenden:"), 0,
                         1420, 3600, 300);
    label7->setWordWrap(false);
    cmbTrennzeichen = new QComboBox(picZiel);
    cmbTrennzeichen->setObjectName(QStringLiteral("cmbTrennzeichen"));
    cmbTrennzeichen->setEditable(false);
    // The blank before each sign is for display; Command1_Click cuts off the first character, so a
    // new entry needs a leading blank too.
    cmbTrennzeichen->addItems({QStringLiteral(" ,"), QStringLiteral(" ;"), QStringLiteral(" |"), QStringLiteral(" :")});

    Label5 = twipsLabel(this, QStringLiteral("Label5"), QString(), 816, 1000, 5200, 2400);
    Label5->hide();
    for (int i = 0; i < 4; ++i) {
        Line[i] = new QFrame(this);
        Line[i]->setObjectName(QStringLiteral("Line%1").arg(i + 1));
        Line[i]->setFrameShape(QFrame::HLine);
        Line[i]->setFrameShadow(i % 2 == 0 ? QFrame::Sunken : QFrame::Plain);
        Line[i]->hide();
    }
    Line[0]->setGeometry(px(816), px(624), px(4684), 2);
    Line[1]->setGeometry(px(816), px(640), px(4684), 1);
    Line[2]->setGeometry(px(816), px(3444), px(4684), 2);
    Line[3]->setGeometry(px(816), px(3460), px(4684), 1);

    const auto button = [this](const QString& name, const QString& text, int l, int t, int w) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setGeometry(px(l), px(t), px(w), px(360));
        return b;
    };
    cmdExcel = button(QStringLiteral("cmdExcel"), QStringLiteral("Jetzt in Excel öffnen"), 816, 3700, 2600);
    cmdExcel->hide();
    Command1 = button(QStringLiteral("Command1"), QStringLiteral("Exportieren"), 3400, 4860, 1300);
    Command2 = button(QStringLiteral("Command2"), QStringLiteral("Abbrechen"), 4800, 4860, 1300);
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &frmExport::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);   // also Esc
    connect(Command3, &QPushButton::clicked, this, &frmExport::Command3_Click);
    connect(cmdExcel, &QPushButton::clicked, this, &frmExport::cmdExcel_Click);

    // 1: across the screen's centre, 50 twips above it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->availableGeometry();
        move(s.left() + (s.width() - px(6360)) / 2, s.top() + (s.height() - px(5784)) / 2 - px(50));
    }
    // 2.
    if (m_values.fTahoma)
        ui::useTahomaWhereAvailable(this);
    // 3: the two group boxes, beneath the controls.
    m_bereich = std::make_unique<ui::cFrame>();
    m_ziel = std::make_unique<ui::cFrame>();
    if (m_values.fSmallFonts) {
        m_bereich->Create(this, 12, 60, 393, 91, QStringLiteral("Exportbereich"));
        m_ziel->Create(this, 12, 160, 393, 155, QStringLiteral("Export-Zieldatei"));
    } else {
        m_bereich->Create(this, 15, 75, 491, 116, QStringLiteral("Exportbereich"));
        m_ziel->Create(this, 15, 200, 491, 194, QStringLiteral("Export-Zieldatei"));
    }
    // Widgets created later lie above their older siblings; without lower() the group boxes would
    // cover the controls and take their clicks.
    m_bereich->hWndFrame->lower();
    m_ziel->hWndFrame->lower();
    // The containers sit inside their boxes, below the captions.
    const QRect b = m_bereich->hWndFrame->geometry();
    // Ten pixels are kept free at each side, 20 at the top for the caption and 4 at the bottom: a
    // box of 393 by 91 leaves 373 by 67.
    picFrameBereichChild->setGeometry(b.adjusted(10, 20, -10, -4));
    const QRect z = m_ziel->hWndFrame->geometry();
    picZiel->setGeometry(z.adjusted(10, 20, -10, -4));
    // 4.
    Label4->setText(m_settings.get(m_values.sSectionCurrentSettings, QStringLiteral("ExportPath"), defaultPath()));
    // 5: a 16-bit number, as the list view reported it.
    const auto n = qint16(m_list.selectedCount());
    // Without a selection the marked rows cannot be chosen and DruckeAlle stays checked. With one,
    // the marked rows become the preset choice, and exactly one row gets the singular text.
    if (n <= 0) {
        Option1->setEnabled(false);
    } else {
        Option1->setChecked(true);
        if (n == 1)
            Option1->setText(QStringLiteral("Nur die markierte Verbindung"));
    }
    // 6: the separator box right of its label.
    const int gap = m_values.fSmallFonts ? px(480) : px(370);
    // Measured with the label's present font, so this has to stay after the change to Tahoma in
    // step 2.
    const int left = QFontMetrics(label7->font()).horizontalAdvance(label7->text()) + gap;
    cmbTrennzeichen->setGeometry(left, label7->y() - 3, 60, cmbTrennzeichen->sizeHint().height());
    cmbTrennzeichen->setCurrentIndex(0);
}

frmExport::~frmExport() = default;

void frmExport::Command3_Click()
{
    const std::optional<QString> chosen = m_output.chooseSaveFile(
        this, QStringLiteral("Zieldatei für Datenexport aussuchen"), Label4->text(),
        {QStringLiteral("Komma-getrennte Textdateien (*.csv)"), QStringLiteral("Textdateien (*.txt)")});
    // Cancelling keeps the former target. A chosen name is not stored in the settings until an
    // export starts.
    if (!chosen)
        return;
    QString name = *chosen;
    // The comparison ignores case: "a.Txt" stays as it is, "a" becomes "a.csv" and "a.xls" becomes
    // "a.xls.csv".
    const QString ending = name.right(4).toUpper();
    if (ending != QLatin1String(".TXT") && ending != QLatin1String(".CSV"))
        name += QStringLiteral(".csv");
    Label4->setText(name);
}

void frmExport::Command1_Click()
{
    // showResult sets one of these two spellings, depending on bLand; a new caption there has to
    // be added here, or the next click would export again.
    if (Command1->text() == QLatin1String("Schliessen") || Command1->text() == QStringLiteral("Schließen")) {
        accept();
        return;
    }
    const QString path = Label4->text();
    if (QFileInfo::exists(path)) {
        const auto answer = m_boxes.questionYesNo(QStringLiteral("Die Export-Datei ") + path
                                                      + QStringLiteral(" besteht bereits.\n\nMöchten Sie sie ersetzen?"),
                                                  kExportTitle, sys::MessageBoxService::Icon::Warning, true, this);
        if (answer != sys::MessageBoxService::Answer::Yes)
            return;
    }
    // Saved before writing starts, so the path is remembered even when the export fails.
    m_settings.save(m_values.sSectionCurrentSettings, QStringLiteral("ExportPath"), path);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    picFrameBereichChild->hide();
    picZiel->hide();
    m_bereich->setVisible(false);
    m_ziel->setVisible(false);
    const QString separator = cmbTrennzeichen->currentText().mid(1);
    int count = 0;
    try {
        count = m_list.ExportDocuments(path, separator, DruckeAlle->isChecked());
    } catch (const ExportError& e) {
        // The wait cursor has to go before the message appears. The dialog is hidden by then, so
        // the message gets the parent window as its owner.
        QApplication::restoreOverrideCursor();
        hide();
        m_boxes.critical(QStringLiteral("Folgender Fehler ist beim Exportieren aufgetreten: ") + e.description()
                             + QStringLiteral(".\n\nDie Daten konnten nicht exportiert werden!"),
                         QString(), parentWidget());
        reject();
        return;
    }
    // Painting is held back while showResult moves and relabels the controls, so the change
    // appears in one piece; repaint() then draws at once instead of waiting for the event loop.
    setUpdatesEnabled(false);
    showResult(count, path, separator);
    setUpdatesEnabled(true);
    repaint();
    QApplication::restoreOverrideCursor();
}

// Expects a finished export with the input containers already hidden, because the result text
// takes their place.
void frmExport::showResult(int count, const QString& path, const QString& separator)
{
    Label1->move(Label1->x(), px(280));
    Label1->setText(QStringLiteral("Daten-Export erfolgreich durchgeführt!"));
    QFont headline = Label1->font();
    headline.setBold(true);
    Label1->setFont(headline);
    Label5->setText(QStringLiteral("Vantrel hat ") + QString::number(count)
                    + QStringLiteral(" Verbindungen in folgende Datei exportiert:\n") + path
                    + QStringLiteral("\n\n\nDie Datei wurde als Textdatei mit  ") + separator
                    + QStringLiteral(" als Feldtrennzeichen abgespeichert. Sie können diese Datei nun mit anderen "
                                     "Programmen (wie z. B. Microsoft Excel oder OpenOffice Calc) öffnen und dort "
                                     "weiterverarbeiten."));
    Label5->show();
    // Offered for a comma-separated file when the output names a program for its path; with ";"
    // the button stays hidden even if there is such a program.
    cmdExcel->setVisible(separator == QLatin1String(",") && !m_output.associatedProgram(path).isEmpty());
    Command1->setText(m_values.bLand == 2 ? QStringLiteral("Schliessen") : QStringLiteral("Schließen"));
    Command2->setEnabled(false);
    for (QFrame* line : Line)
        line->show();
}

void frmExport::cmdExcel_Click()
{
    // Hidden first, so the dialog does not stand in front of the opening program. Label4 still
    // names the exported file, since the browse button went away with picZiel.
    hide();
    m_output.openFile(Label4->text());
    accept();
}

} // namespace vantrel::app::connlist
