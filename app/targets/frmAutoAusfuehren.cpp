/*
 * Lets the user add or edit one entry of the programs, documents or addresses that are opened
 * after a connection is made. The constructor builds the empty form for a new entry, and editRow
 * fills it from an existing row. Path changes, typed or browsed, go through txtPfad_Change, which
 * updates the notice and the AutoBeenden box. OK collects the fields into a draft, has
 * composeAutoRunRow check it and passes the finished row to the owning dialog; nothing is stored
 * here.
 */
#include "targets/frmAutoAusfuehren.h"

#include "targets/frmVerbindungszielRAS.h"

#include "shell/DesktopEntry.h"
#include "shell/SpecialFolders.h"
#include "sys/MessageBoxService.h"
#include "targets/FormParts.h"
#include "ui/TahomaFont.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace vantrel::app::targets {

namespace {


} // namespace

// Finds the program behind a desktop entry. Whatever cannot be resolved gives back the path it was
// called with, so the caller always has something to show.
QString programOfDesktopEntry(const QString& path)
{
    if (!path.endsWith(QLatin1String(".desktop")))
        return path;
    bool ok = false;
    const shell::DesktopEntryFile entry = shell::DesktopEntryFile::load(path, &ok);
    const QStringList exec = shell::splitExecCommand(entry.value(QStringLiteral("Desktop Entry"), QStringLiteral("Exec")));
    // Checked only after the Exec line was split; a failed load and an entry without a command end
    // the same way.
    if (!ok || exec.isEmpty())
        return path;
    // Only the first word of the command is used, so arguments in the Exec line are dropped. An
    // absolute program is taken as it stands; a bare name such as "firefox" is looked up in the
    // search path.
    if (QFileInfo(exec.first()).isAbsolute())
        return exec.first();
    const QString found = QStandardPaths::findExecutable(exec.first());
    return found.isEmpty() ? path : found;
}

frmAutoAusfuehren::frmAutoAusfuehren(frmVerbindungszielRAS& owner, sys::MessageBoxService& boxes,
                                     const TargetPropsSession& session, QWidget* parent)
    : QDialog(parent), m_owner(owner), m_boxes(boxes), m_session(session)
{
    setObjectName(QStringLiteral("frmAutoAusfuehren"));
    setWindowTitle(QStringLiteral("Auszuführendes Programm hinzufügen"));
    setModal(true);

    Label2 = namedLabel(QStringLiteral("Label2"),
                   QStringLiteral("Geben Sie den Pfad des Programms oder Dokuments an, das von Vantrel nach dem "
                                  "Verbindungsaufbau automatisch ausgeführt werden soll. Sie können auch eine "
                                  "Internet-Adresse (URL) eingeben, die geöffnet werden soll."),
                   this);
    Label1 = namedLabel(QStringLiteral("Label1"), QStringLiteral("Programm/Dokument:"), this, false);
    txtPfad = new QComboBox(this);
    txtPfad->setObjectName(QStringLiteral("txtPfad"));
    txtPfad->setAccessibleName(QStringLiteral("Programm/Dokument"));
    txtPfad->setEditable(true);
    txtPfad->lineEdit()->setAccessibleName(QStringLiteral("Programm/Dokument"));
    // Typed paths are not added to the three suggestions.
    txtPfad->setInsertPolicy(QComboBox::NoInsert);
    txtPfad->addItems({QStringLiteral("http://www."), QStringLiteral("http://"), QStringLiteral("mailto:")});
    // Adding items to an empty combo box selects the first one, so the selection is undone to let
    // the field start blank.
    txtPfad->setCurrentIndex(-1);
    txtPfad->setEditText(QString());
    txtPfad->setMinimumWidth(300);
    Command2 = namedDialogButton(QStringLiteral("Command2"), QStringLiteral("Durchsuchen..."), this);
    Command4 = namedDialogButton(QStringLiteral("Command4"), QStringLiteral("Favoriten..."), this);
    Command5 = namedDialogButton(QStringLiteral("Command5"), QStringLiteral("Anwendungen..."), this);
    Label4 = namedLabel(QStringLiteral("Label4"), QStringLiteral("Startparameter:"), this, false);
    txtStartschalter = new QLineEdit(this);
    txtStartschalter->setObjectName(QStringLiteral("txtStartschalter"));
    txtStartschalter->setAccessibleName(QStringLiteral("Startparameter"));
    Label3 = namedLabel(QStringLiteral("Label3"), QStringLiteral("Anzeigen als:"), this, false);
    cmbAnzeigenIn = new QComboBox(this);
    cmbAnzeigenIn->setObjectName(QStringLiteral("cmbAnzeigenIn"));
    cmbAnzeigenIn->setAccessibleName(QStringLiteral("Anzeigen als"));
    cmbAnzeigenIn->addItems({QStringLiteral("Normales Fenster"), QStringLiteral("Minimiert"), QStringLiteral("Maximiert")});
    Label6 = namedLabel(QStringLiteral("Label6"), QStringLiteral("Verzögerte Ausführung:"), this, false);
    sldVerzoegern = new QSlider(Qt::Horizontal, this);
    sldVerzoegern->setObjectName(QStringLiteral("sldVerzoegern"));
    sldVerzoegern->setAccessibleName(QStringLiteral("Verzögerte Ausführung"));
    // Whole seconds, from no delay up to one minute.
    sldVerzoegern->setRange(0, 60);
    sldVerzoegern->setSingleStep(1);
    sldVerzoegern->setPageStep(5);
    sldVerzoegern->setTickPosition(QSlider::NoTicks);
    lblAutoAusfuehren = namedLabel(QStringLiteral("lblAutoAusfuehren"), delayText(0), this);
    chkAutoBeenden = new QCheckBox(QStringLiteral("AutoBeenden"), this);
    chkAutoBeenden->setObjectName(QStringLiteral("chkAutoBeenden"));
    Label5 = namedLabel(QStringLiteral("Label5"), autoBeendenStandardText(), this);
    Command1 = namedDialogButton(QStringLiteral("Command1"), QStringLiteral("OK"), this);
    // The helper turns autoDefault off for every button, so Enter reaches OK only through this
    // line.
    Command1->setDefault(true);
    Command3 = namedDialogButton(QStringLiteral("Command3"), QStringLiteral("Abbrechen"), this);

    auto* frameRun = new QGroupBox(QStringLiteral("AutoAusführen"), this);
    {
        auto* grid = new QGridLayout(frameRun);
        grid->addWidget(Label2, 0, 0, 1, 4);
        grid->addWidget(Label1, 1, 0);
        grid->addWidget(txtPfad, 1, 1, 1, 3);
        auto* browse = new QHBoxLayout;
        browse->addStretch();
        browse->addWidget(Command2);
        browse->addWidget(Command4);
        browse->addWidget(Command5);
        grid->addLayout(browse, 2, 1, 1, 3);
        grid->addWidget(Label4, 3, 0);
        grid->addWidget(txtStartschalter, 3, 1, 1, 3);
        grid->addWidget(Label3, 4, 0);
        grid->addWidget(cmbAnzeigenIn, 4, 1);
        grid->addWidget(Label6, 5, 0);
        grid->addWidget(sldVerzoegern, 5, 1, 1, 3);
        grid->addWidget(lblAutoAusfuehren, 6, 1, 1, 3);
        grid->setColumnStretch(2, 1);
    }
    auto* frameEnd = new QGroupBox(QStringLiteral("AutoBeenden"), this);
    {
        auto* v = new QVBoxLayout(frameEnd);
        v->addWidget(chkAutoBeenden);
        v->addWidget(Label5);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command3);
    auto* all = new QVBoxLayout(this);
    all->addWidget(frameRun);
    all->addWidget(frameEnd);
    all->addLayout(buttons);

    connect(Command1, &QPushButton::clicked, this, &frmAutoAusfuehren::Command1_Click);
    // Cancel goes straight to reject, so the owner's list is not touched.
    connect(Command3, &QPushButton::clicked, this, &QDialog::reject);
    connect(Command2, &QPushButton::clicked, this, &frmAutoAusfuehren::Command2_Click);
    connect(Command4, &QPushButton::clicked, this, &frmAutoAusfuehren::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &frmAutoAusfuehren::Command5_Click);
    // Typing runs the notice; choosing one of the three list items does not.
    connect(txtPfad->lineEdit(), &QLineEdit::textEdited, this, [this] { txtPfad_Change(); });
    // valueChanged also covers the keyboard and setValue, not only dragging, so the label follows
    // every move of the slider.
    connect(sldVerzoegern, &QSlider::valueChanged, this, [this] { sldVerzoegern_Scroll(); });

    if (m_session.fTahoma)
        ui::useTahomaWhereAvailable(this);
    resize(470, 430);
    // Just below and right of the dial-up dialog's corner.
    move(owner.frameGeometry().topLeft() + QPoint(7, 13));
}

// Switches the form from adding to editing.
void frmAutoAusfuehren::editRow(int listviewIndex, const AutoRunListRow& row)
{
    setWindowTitle(QStringLiteral("Auszuführendes Programm bearbeiten"));
    // Set before txtPfad_Change runs, because pathNotice is given this name.
    m_shownName = row.shownName;
    txtPfad->setEditText(row.path);
    // Called by hand: setEditText does not raise textEdited, the signal the notice hangs on.
    txtPfad_Change();
    const AutoRunEditValues v = editValuesFrom(row);
    chkAutoBeenden->setChecked(v.autoBeenden);
    // A delay of 0 leaves the slider and its label as the constructor set them.
    if (v.delaySeconds > 0) {
        sldVerzoegern->setValue(v.delaySeconds);
        sldVerzoegern_Scroll();
    }
    txtStartschalter->setText(v.parameters);
    // The stored mode is an index into the three window choices; a value outside 0 to 2, say 3,
    // falls back to "Normales Fenster".
    cmbAnzeigenIn->setCurrentIndex(row.mode >= 0 && row.mode < 3 ? row.mode : 0);
    // Remembered for OK, which hands it to putRow along with the new row.
    ListviewIndex = listviewIndex;
}

void frmAutoAusfuehren::txtPfad_Change()
{
    // The present state of box and label goes in and the new state comes out, so pathNotice makes
    // the decision and this method only applies it. isVisible() tells it whether the dialog is
    // already on the screen.
    const PathNotice now =
        pathNotice(txtPfad->currentText(), {chkAutoBeenden->isEnabled(), Label5->text()}, isVisible(), m_shownName);
    Label5->setText(now.label);
    chkAutoBeenden->setEnabled(now.boxEnabled);
}

void frmAutoAusfuehren::sldVerzoegern_Scroll()
{
    lblAutoAusfuehren->setText(delayText(sldVerzoegern->value()));
}

// Shared by the three browse buttons. Cancelling leaves the path as it was.
void frmAutoAusfuehren::browse(const QString& title, int folder, const QStringList& filters, bool followDesktopEntries)
{
    QFileDialog dialog(this, title, shell::GetSpecialFolder(folder));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    // Keeps the user from renaming or deleting files inside the file dialog.
    dialog.setOption(QFileDialog::ReadOnly, true);
    // A chosen symbolic link then keeps its own path instead of that of its target.
    if (!followDesktopEntries)
        dialog.setOption(QFileDialog::DontResolveSymlinks, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString path = dialog.selectedFiles().first();
    if (followDesktopEntries)
        path = programOfDesktopEntry(path);
    // Setting the text from code does not count as typing either, so the notice is run explicitly.
    txtPfad->setEditText(path);
    txtPfad_Change();
    // With the path chosen, Enter can confirm at once.
    Command1->setFocus();
}

void frmAutoAusfuehren::Command2_Click()
{
    browse(QStringLiteral("Durchsuchen"), shell::CSIDL_PERSONAL,
           {QStringLiteral("Alle Dateien (*)"), QStringLiteral("Programme (*.exe *.sh *.AppImage)")}, false);
}

void frmAutoAusfuehren::Command4_Click()
{
    browse(QStringLiteral("Favoriten durchsuchen"), shell::CSIDL_FAVORITES,
           {QStringLiteral("Internetverknüpfungen (*.url *.desktop)")}, false);
}

// The only button that follows desktop entries: picking an application puts its program into the
// field, not the .desktop file.
void frmAutoAusfuehren::Command5_Click()
{
    browse(QStringLiteral("Anwendungen durchsuchen"), shell::CSIDL_PROGRAMS, {QStringLiteral("Alle Dateien (*)")}, true);
}

// Checks and hands over the entry; on a refusal the dialog stays open with all input kept.
void frmAutoAusfuehren::Command1_Click()
{
    AutoRunDraft draft;
    draft.path = txtPfad->currentText();
    draft.parameters = txtStartschalter->text();
    // A box that is ticked but disabled by the path notice counts as not ticked.
    draft.autoBeenden = chkAutoBeenden->isChecked() && chkAutoBeenden->isEnabled();
    draft.delaySeconds = sldVerzoegern->value();
    draft.mode = cmbAnzeigenIn->currentIndex();
    const AutoRunOutcome outcome = composeAutoRunRow(draft);
    if (outcome.kind != AutoRunOutcome::Kind::Row) {
        m_boxes.warning(outcome.message, QStringLiteral("Vantrel"), this);
        // The focus moves to the path for every refusal except InvalidName, where it stays put.
        if (outcome.kind != AutoRunOutcome::Kind::InvalidName)
            txtPfad->setFocus();
        return;
    }
    // The owner gets the row before accept ends the dialog, so it is already in place when the
    // opener goes on.
    m_owner.putRow(ListviewIndex, outcome.row);
    accept();
}

void frmAutoAusfuehren::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    activateWindow();   // the keyboard goes to the dialog also where no window manager hands it over
}

} // namespace vantrel::app::targets
