/*
 * Lets the user pick a source database, categories and a delete option, runs the import and then
 * shows the counts in the same window. The constructor restores path, categories and folding from
 * the settings; runImport reads them back from the controls and stores them after success. During
 * the run importConnections polls a callback that handles window events, so cancelling raises a
 * flag instead of closing. m_importing and m_finished decide what closing, Esc and the layout do.
 * The layout is worked out from the real text heights and repeated when text or folding changes.
 */
#include "frmImport.h"

#include "ui/WrappingCheckBox.h"

#include "../shell/LogOnValues.h"
#include "ConnectionImport.h"
#include "DialogTwips.h"
#include "ListOutput.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "jet/JetReader.h"
#include "format/CurrencyFormat.h"
#include "format/LocaleTable.h"
#include "settings/SettingsStore.h"
#include "sys/MessageBoxService.h"
#include "ui/TahomaFont.h"
#include "ui/cFrame.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <QStyle>

namespace vantrel::app::connlist {

namespace {

// Doubles as a marker for "no path yet": it is the default of the stored path, and showEvent, the
// browse handler and runImport compare the label with it.
const QString kImportNotSet = QStringLiteral("(Noch nicht festgelegt)");
// The caption of cmdErweitert is the folding state itself: unfolded() compares it with this text,
// so both captions have to be set from these constants.
const QString kUnfolded = QStringLiteral("<< Reduzieren");
const QString kFolded = QStringLiteral("Erweitern >>");

QString notADatabaseText(const QString& path)
{
    return QStringLiteral("Die von Ihnen ausgewählte Datei ") + path
           + QStringLiteral(" ist offenbar keine Vantrel-Verbindungsdatenbank!\n\nDie Datei konnte nicht als "
                            "Verbindungsdatenbank erkannt werden, da sie ein anderes Format als eine gewöhnliche "
                            "Verbindungsdatenbank hat.\n\nStellen Sie sicher, dass Sie wirklich eine "
                            "Verbindungsdatenbank, die aus Vantrel stammt, für den Import ausgewählt haben, und nicht "
                            "aus Versehen eine andere Datei.\n\nIst dies gewährleistet, und das Problem tritt dennoch "
                            "auf, dann ist die gewählte Verbindungsdatenbank vermutlich defekt und kann nicht "
                            "importiert werden.");
}

QString noTableText(const QString& path)
{
    return QStringLiteral("Die von Ihnen ausgewählte Datei ") + path
           + QStringLiteral(" ist offenbar keine Vantrel-Verbindungsdatenbank!\n\nStellen Sie sicher, dass Sie "
                            "wirklich eine Verbindungsdatenbank, die aus Vantrel stammt, für den Import ausgewählt "
                            "haben, und nicht aus Versehen eine andere Datenbank.\n\nIst dies gewährleistet, und das "
                            "Problem tritt dennoch auf, dann ist die gewählte Verbindungsdatenbank vermutlich defekt "
                            "und kann nicht importiert werden.");
}

QString generalErrorText(int number, const QString& description)
{
    return QStringLiteral("Es ist ein Fehler beim Importieren aufgetreten!\n\nFehlernummer: ") + QString::number(number)
           + QLatin1Char('\n') + description;
}

// "#,###": whole number with the country's grouping.
QString grouped(int n, int bLand)
{
    return format::formatFixed(QString::number(n), 0, format::localeTable(bLand), true);
}

} // namespace

// The numbered steps run as 1, 6, 2, 3, 4, 5, 7. The frames come before folding and layout because
// both use them, and the delete option comes last because it depends on the restored path and lays
// everything out again with the final font.
frmImport::frmImport(settings::SettingsStore& settings, const LogOnValues& values, sys::MessageBoxService& boxes,
                     ListOutput& output, ImportHost& host, ListSource target, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_settings(settings), m_values(values), m_boxes(boxes), m_output(output), m_host(host), m_target(std::move(target))
{
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(QStringLiteral("Daten importieren"));
    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image2"));
    image->setGeometry(px(180), px(195), 32, 32);
    image->setPixmap(style()->standardIcon(QStyle::SP_DialogOpenButton).pixmap(32, 32));
    Label1 = twipsLabel(this, QStringLiteral("Label1"),
                   QStringLiteral("Aufgezeichnete Verbindungen können aus anderen Verbindungs- Datenbanken in die "
                                  "aktuelle Verbindungsdatenbank importiert werden. Dabei kann es sich z. B. um "
                                  "Verbindungsdatenbanken aus einer früheren Vantrel-Version oder von anderen Benutzern "
                                  "handeln, die zu Auswertungszwecken in der aktuellen Verbindungsdatenbank "
                                  "zusammengeführt werden sollen."),
                   816, 192, 5300, 1338);
    prgFortschritt = new QProgressBar(this);
    prgFortschritt->setObjectName(QStringLiteral("prgFortschritt"));
    // Overlaps the design area of Label1, so it is shown during the import, when that label holds
    // a short running text; layOut does not move it.
    prgFortschritt->setGeometry(px(810), px(1110), px(4545), px(225));
    prgFortschritt->setTextVisible(false);
    prgFortschritt->hide();
    Label3 = twipsLabel(this, QStringLiteral("Label3"),
                   QStringLiteral("Aus folgender Verbindungsdatenbank sollen die Verbindungen importiert werden:"), 525,
                   1830, 4590, 405);
    Label4 = twipsLabel(this, QStringLiteral("Label4"), kImportNotSet, 825, 2370, 4920, 495);
    cmdDurchsuchen = new QPushButton(QStringLiteral("Durchsuchen..."), this);
    cmdDurchsuchen->setObjectName(QStringLiteral("cmdDurchsuchen"));
    cmdDurchsuchen->setGeometry(px(825), px(2910), px(1500), px(360));
    Label2 = twipsLabel(this, QStringLiteral("Label2"), QStringLiteral("Den importierten Verbindungen folgende Kategorien zuweisen:"),
                   525, 3975, 5190, 255);
    cmbKategorien = new QComboBox(this);
    cmbKategorien->setObjectName(QStringLiteral("cmbKategorien"));
    cmbKategorien->setEditable(true);
    cmbKategorien->setInsertPolicy(QComboBox::NoInsert);
    cmbKategorien->setGeometry(px(855), px(4275), px(4032), px(315));
    chkLoeschen = new ui::WrappingCheckBox(QStringLiteral("Importierte Verbindungen aus der ursprünglichen Verbindungsdatenbank löschen"),
                                this);
    chkLoeschen->setObjectName(QStringLiteral("chkLöschen"));
    chkLoeschen->setGeometry(px(525), px(4725), px(5400), px(468));
    const auto button = [this](const QString& name, const QString& text, int l) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setGeometry(px(l), px(5592), px(1320), px(360));
        return b;
    };
    Command1 = button(QStringLiteral("Command1"), QStringLiteral("Importieren"), 1935);
    Command2 = button(QStringLiteral("Command2"), QStringLiteral("Abbrechen"), 3345);
    cmdErweitert = button(QStringLiteral("cmdErweitert"), kFolded, 4770);
    Command1->setDefault(true);
    setTabOrder(cmdDurchsuchen, cmbKategorien);
    setTabOrder(cmbKategorien, chkLoeschen);
    setTabOrder(chkLoeschen, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, cmdErweitert);
    connect(Command1, &QPushButton::clicked, this, &frmImport::Command1_Click);
    // The call is virtual: although the pointer names QDialog::reject, it lands in
    // frmImport::reject, which puts off closing while an import runs.
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdDurchsuchen, &QPushButton::clicked, this, &frmImport::cmdDurchsuchen_Click);
    connect(cmdErweitert, &QPushButton::clicked, this, &frmImport::cmdErweitert_Click);
    // textActivated and textEdited report the user's actions and stay silent on setEditText(), so
    // categoryPicked can rewrite the text without being called again.
    connect(cmbKategorien, &QComboBox::textActivated, this, &frmImport::categoryPicked);
    connect(cmbKategorien->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) { KategorienVorher = t; });

    const QString cs = m_values.sSectionCurrentSettings;
    // 1.
    const QString remembered = m_settings.get(cs, QStringLiteral("ImportDialogCategories"));
    // 6: the user's categories (an unreadable list leaves the box empty).
    try {
        db::Database d = db::Database::open(m_values.sVerbindungsDB, db::OpenOptions{false, true}, m_values.databaseKey);
        db::RowReader rows = d.readRows(QStringLiteral("SELECT [Kategorie] FROM Kategorien"));
        while (rows.next())
            cmbKategorien->addItem(rows.field(0).toString());
    } catch (const db::DbError&) {
    }
    // Has to follow the filling: the first entry added to an empty combo box becomes the current
    // one and puts its own text into the edit field.
    cmbKategorien->setEditText(remembered);
    // 2.
    m_frameQuelle = std::make_unique<ui::cFrame>();
    m_frameErweitert = std::make_unique<ui::cFrame>();
    // Starting values. layOut keeps the left edge of the source box and takes its top as the
    // smallest permitted value; the rest it works out anew.
    if (m_values.fSmallFonts) {
        m_frameQuelle->Create(this, 13, 102, 393, 131, QStringLiteral("Import-Quelldatei"));
        m_frameErweitert->Create(this, 13, 245, 393, 112, QStringLiteral("Erweiterte Import-Einstellungen"));
    } else {
        m_frameQuelle->Create(this, 15, 127, 493, 164, QStringLiteral("Import-Quelldatei"));
        m_frameErweitert->Create(this, 15, 305, 493, 142, QStringLiteral("Erweiterte Import-Einstellungen"));
    }
    m_frameQuelle->hWndFrame->lower();
    m_frameErweitert->hWndFrame->lower();
    // 3.
    const bool expanded = m_settings.get(cs, QStringLiteral("ImportDialogExpanded"), QStringLiteral("0")).toInt() != 0;
    // Remembered categories unfold the dialog even when "0" is stored, since runImport assigns
    // them whether or not the field can be seen.
    if (expanded || !remembered.isEmpty()) {
        cmdErweitert->setText(kUnfolded);
    } else {
        fold(false, m_values.fSmallFonts ? 3680 : 3740);
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect s = screen->availableGeometry();
            move(s.left() + (s.width() - px(6372)) / 2, s.top() + (s.height() - px(6444)) / 2 - px(50));
        }
    }
    // 4, 5.
    setLayoutHeight();
    if (m_values.fTahoma)
        ui::useTahomaWhereAvailable(this);
    // 7.
    Label4->setText(m_settings.get(cs, QStringLiteral("ImportPath"), kImportNotSet));
    updateDeleteOption();
}

// Depends on the path in Label4 and so has to follow a change of it. Going from a Jet file to a
// file that is not one enables the box again but leaves it unchecked, so deletion has to be asked
// for anew.
void frmImport::updateDeleteOption()
{
    // Files of older versions (Jet) are only read here: nothing can be deleted in them.
    const bool jet = isJetFile(Label4->text());
    chkLoeschen->setEnabled(!jet);
    if (jet)
        chkLoeschen->setChecked(false);
    chkLoeschen->setText(jet ? QStringLiteral("Importierte Verbindungen aus der ursprünglichen Verbindungsdatenbank "
                                              "löschen (bei Datenbanken älterer Versionen nicht möglich)")
                             : QStringLiteral("Importierte Verbindungen aus der ursprünglichen Verbindungsdatenbank löschen"));
    layOut();
}

void frmImport::keyPressEvent(QKeyEvent* event)
{
    // After an import "Schließen" is the cancel button too.
    if (m_finished && event->key() == Qt::Key_Escape) {
        // Without this, Esc would reach QDialog and reject, although the import is done; the click
        // takes the same path as the button and accepts.
        Command1->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

frmImport::~frmImport() = default;

// Besides the cancel button, closing the window leads here too. During an import the window has to
// survive, as runImport is still on the stack and uses its members; so the wish is noted, the
// import's next poll sees it, and runImport calls reject() again once m_importing is false.
void frmImport::reject()
{
    if (m_importing) {
        m_cancelRequested = true;
        return;
    }
    QDialog::reject();
}

void frmImport::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (Label4->text() == kImportNotSet)
        cmdDurchsuchen->setFocus();
}

bool frmImport::unfolded() const
{
    return cmdErweitert->text() == kUnfolded;
}

// Switches the extended part on or off and sets the caption that unfolded() reads. The dialog's
// height is left to setLayoutHeight, which callers run afterwards; the button row given here is
// replaced by that layout.
void frmImport::fold(bool unfold, int buttonTop)
{
    for (QWidget* w : {static_cast<QWidget*>(Label2), static_cast<QWidget*>(cmbKategorien), static_cast<QWidget*>(chkLoeschen)})
        w->setVisible(unfold);
    m_frameErweitert->setVisible(unfold);
    for (QPushButton* b : {Command1, Command2, cmdErweitert})
        b->move(b->x(), px(buttonTop));
    cmdErweitert->setText(unfold ? kUnfolded : kFolded);
}

void frmImport::setLayoutHeight()
{
    // The client area: the buttons' top and 590 twips (the caption is the window manager's).
    layOut();
}

// Works from top to bottom: y is the first free pixel row below what has been placed so far. The
// frames have to exist before the first call; after that it can be repeated whenever text, font or
// folding changes. After an import it does nothing, because the summary in Label1 then has its own
// size and the hidden controls no longer count.
void frmImport::layOut()
{
    // The design's twips assume other fonts: every text gets the lines it needs
    // at its width, and what lies below it moves down; the dialog grows to fit.
    if (m_finished || !m_frameQuelle->hWndFrame)
        return;
    const int width = px(6270);
    const int gap = 6;
    // Gives wrapped text the height for its width, though at least the size hint's, and returns
    // the row below it: placed at 100 with a height of 40, the result is 140.
    const auto place = [](QWidget* w, int x, int y, int wide) {
        const int high = w->hasHeightForWidth() ? w->heightForWidth(wide) : w->sizeHint().height();
        w->setGeometry(x, y, wide, std::max(high, w->sizeHint().height()));
        return y + w->height();
    };
    QGroupBox* source = m_frameQuelle->hWndFrame;
    QGroupBox* more = m_frameErweitert->hWndFrame;
    const int frameLeft = source->x();
    const int frameRight = width - frameLeft;
    const int caption = source->fontMetrics().height();
    const int textLeft = px(525), indent = px(825);

    int y = place(Label1, Label1->x(), px(192), frameRight - Label1->x());
    // A long introduction pushes the box down: with its top at 102, y = 90 keeps 102, while y =
    // 110 gives 122. The top set here is the minimum for the next pass, so the box does not move
    // up again.
    const int sourceTop = std::max(y + 2 * gap, source->y());
    y = place(Label3, textLeft, sourceTop + caption + gap, frameRight - gap - textLeft);
    y = place(Label4, indent, y + gap, frameRight - gap - indent);
    cmdDurchsuchen->setGeometry(indent, y + gap, std::max(px(1500), cmdDurchsuchen->sizeHint().width()),
                                std::max(px(360), cmdDurchsuchen->sizeHint().height()));
    // QRect::bottom() is the last row inside the rectangle, hence the 1: top 200 and height 24
    // give 223, the next free row is 224, and y becomes 236.
    y = cmdDurchsuchen->geometry().bottom() + 1 + 2 * gap;
    source->setGeometry(frameLeft, sourceTop, frameRight - frameLeft, y - sourceTop);
    if (unfolded()) {
        const int moreTop = y + 2 * gap;
        y = place(Label2, textLeft, moreTop + caption + gap, frameRight - gap - textLeft);
        cmbKategorien->setGeometry(indent, y + gap, px(4032), cmbKategorien->sizeHint().height());
        y = place(chkLoeschen, textLeft, cmbKategorien->geometry().bottom() + 1 + gap, frameRight - gap - textLeft);
        y += 2 * gap;
        more->setGeometry(frameLeft, moreTop, frameRight - frameLeft, y - moreTop);
    }
    // The buttons side by side at the right, each as wide as its text needs.
    int right = frameRight;
    const int buttonTop = y + 2 * gap;
    // Placed from the right edge leftwards, so the rightmost button comes first; a wider caption
    // pushes its left neighbours on by the same amount.
    for (QPushButton* b : {cmdErweitert, Command2, Command1}) {
        const QSize size(std::max(px(1320), b->sizeHint().width()), std::max(px(360), b->sizeHint().height()));
        b->setGeometry(right - size.width(), buttonTop, size.width(), size.height());
        right -= size.width() + px(90);
    }
    setFixedSize(width, Command1->geometry().bottom() + 1 + 2 * gap);
}

void frmImport::cmdErweitert_Click()
{
    if (cmdErweitert->text() == kFolded)
        fold(true, m_values.fSmallFonts ? 5504 : 5550);
    else
        fold(false, m_values.fSmallFonts ? 3680 : 3740);
    setLayoutHeight();
    Command1->setFocus();
}

// Picking an entry makes Qt replace the whole edit text; this puts the collected list back. With
// "Privat" collected, picking "Arbeit" gives "Privat, Arbeit", and picking "Arbeit" again leaves
// that unchanged.
void frmImport::categoryPicked(const QString& entry)
{
    QString text = entry;
    if (KategorienVorher.isEmpty()) {
        KategorienVorher = entry;
    } else if (KategorienVorher.contains(entry)) {
        text = KategorienVorher;
    } else {
        text = KategorienVorher + QStringLiteral(", ") + entry;
        KategorienVorher = text;
    }
    cmbKategorien->setEditText(text);
}

void frmImport::cmdDurchsuchen_Click()
{
    const QString current = Label4->text() == kImportNotSet ? QString() : Label4->text();
    const std::optional<QString> chosen = m_output.chooseOpenFile(
        this, QStringLiteral("Verbindungsdatenbank für Datenimport aussuchen"), current,
        {QStringLiteral("Vantrel530.mdb (VN99/VN2000) (Vantrel530.mdb)"),
         QStringLiteral("Vantrel510.mdb (VN98, V5.1-V5.2) (Vantrel510.mdb)"),
         QStringLiteral("Vantrel500.mdb (VN98, V5.0) (Vantrel500.mdb)"),
         QStringLiteral("Vantrel400.mdb (VN97, V4.0) (Vantrel400.mdb)"),
         QStringLiteral("Vantrel300.mdb (VN97, V3.0-V3.6) (Vantrel300.mdb)"),
         QStringLiteral("Alle Datenbanken (*.mdb)"), QStringLiteral("Alle Dateien (*)")});
    if (!chosen)
        return;
    Label4->setText(*chosen);
    updateDeleteOption();
    Command1->setFocus();
}

// Ends the dialog after a failure. Without an override cursor the restore does nothing, so it can
// be called before step 6 as well as after. m_importing has to be false, or reject() would note a
// cancel request and leave the dialog open.
void frmImport::closeWith(const QString& criticalText)
{
    QApplication::restoreOverrideCursor();
    m_boxes.critical(criticalText, QString(), this);
    reject();
}

void frmImport::Command1_Click()
{
    if (Command1->text() == QStringLiteral("Schließen")) {
        m_closedAfterImport = true;
        accept();
        return;
    }
    runImport();
}

// Validates the path, opens the source, settles the currency question, imports, compacts the own
// database and shows the summary. A missing or identical path and a cancelled currency question
// leave the dialog open for another try; an unusable source, an import error or a cancelled import
// close it.
void frmImport::runImport()
{
    const QString path = Label4->text();
    // 2, 3.
    if (path == kImportNotSet) {
        m_boxes.warning(QStringLiteral("Sie haben noch keine Verbindungsdatenbank ausgewählt, aus der Verbindungen "
                                       "importiert werden sollen! Klicken Sie auf \"Durchsuchen\", um eine auszuwählen."),
                        QString(), this);
        cmdDurchsuchen->setFocus();
        return;
    }
    if (path == m_values.sVerbindungsDB) {
        m_boxes.warning(QStringLiteral("Sie haben als Quelldatenbank die aktuell verwendete Verbindungsdatenbank "
                                       "ausgewählt! Eine Verbindungsdatenbank kann jedoch nicht in sich selbst importiert "
                                       "werden. Die Verbindungsdatenbank, deren Verbindungen importiert werden sollen, "
                                       "muss von der aktuell verwendeten Verbindungsdatenbank verschieden sein.\nWählen "
                                       "Sie eine andere Verbindungsdatenbank aus, deren Daten importiert werden sollen."),
                        QString(), this);
        return;
    }
    // 4: the source, with a password when it asks for one.
    const bool deleteFlag = chkLoeschen->isChecked();
    // The first attempt uses an empty password. If the source wants another, the user is asked;
    // from the second refusal on, the message about a wrong password comes first. Other database
    // errors leave the loop by closing the dialog.
    std::unique_ptr<ImportSource> source;
    QString password;
    bool asked = false;
    while (!source) {
        try {
            source = openImportSource(path, m_values.databaseKey, password, deleteFlag);
        } catch (const db::DbError& e) {
            if (e.number() == db::JetError::NotAValidPassword) {
                if (asked)
                    m_boxes.critical(QStringLiteral("Das angegebene Kennwort ist falsch!\nGeben Sie nach dem Schließen "
                                                    "dieser Meldung das richtige Kennwort an, oder klicken Sie dann auf "
                                                    "\"Abbrechen\", um das Importieren der Verbindungen abzubrechen."),
                                     QString(), this);
                asked = true;
                const std::optional<QString> entry = m_output.askPassword(
                    this, QStringLiteral("Die angegebene Datenbank ist durch ein Kennwort geschützt. Geben Sie das "
                                         "Kennwort der Datenbank ein, um die darin enthaltenen Verbindungen importieren "
                                         "zu können:"));
                // An empty entry counts as cancelling, since the empty password has been refused
                // already.
                if (!entry || entry->isEmpty()) {
                    reject();
                    return;
                }
                password = *entry;
                continue;
            }
            // A file that says it is a Jet database but cannot be read is damaged, not foreign.
            if (e.number() == db::JetError::UnrecognisedFormat)
                return closeWith(isJetFile(path) ? db::JetReader::damagedText(path) : notADatabaseText(path));
            if (e.number() == 3011)
                return closeWith(noTableText(path));
            return closeWith(generalErrorText(e.number(), e.description()));
        }
    }
    if (source->rowCount() == 0)
        return closeWith(QStringLiteral("Die von Ihnen ausgewählte Datenbank ") + path
                         + QStringLiteral(" ist leer und enthält keine Verbindungen, die importiert werden könnten!\n\n"
                                          "Wählen Sie eine Verbindungsdatenbank, die Verbindungen enthält."));
    // 5.
    double factor = 0;
    // A factor of 0 means no conversion, and it stays 0 for a euro source, for bLand from 2 up and
    // after "Nein". Otherwise bLand 1 takes the Schilling rate and the other values below 2 the DM
    // rate.
    if (m_values.bLand < 2 && !isEuroVersion(source->version())) {
        const auto answer = m_boxes.questionYesNoCancel(
            QStringLiteral("Die Verbindungsdatenbank, aus der importiert werden soll, enthält Beträge, die noch in DM "
                           "bzw. Schilling berechnet wurden.\nSollen diese Beträge nach dem Importieren automatisch in "
                           "Euro umgerechnet werden (Die Ursprungsdatenbank wird dabei nicht verändert)?\n\nJa = In Euro "
                           "umrechnen\nNein = DM/Schilling-Beträge belassen (nicht empfohlen)\nAbbrechen = Import nicht "
                           "durchführen"),
            QString(), sys::MessageBoxService::Icon::Warning, this);
        if (answer == sys::MessageBoxService::Answer::Cancel)
            return;
        if (answer == sys::MessageBoxService::Answer::Yes)
            factor = m_values.bLand == 1 ? format::kSchillingPerEuro : format::kDmPerEuro;
    }
    // 6: the running state.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Hiding keeps the values, so the categories can still be read below. The buttons for folding
    // and importing are disabled because events are handled during the run: folding would bring
    // hidden controls back, and a second click would start another import. Command2 stays usable
    // for cancelling.
    m_frameQuelle->setVisible(false);
    m_frameErweitert->setVisible(false);
    for (QWidget* w : std::initializer_list<QWidget*>{Label3, Label4, Label2, cmdDurchsuchen, cmbKategorien, chkLoeschen})
        w->hide();
    prgFortschritt->show();
    cmdErweitert->setEnabled(false);
    Command1->setEnabled(false);
    QCoreApplication::processEvents();
    Label1->setText(QStringLiteral("Importieren der Verbindungen läuft..."));
    Label1->repaint();
    // 7.
    ImportOptions options;
    options.euroFactor = factor;
    options.categories = cmbKategorien->currentText().trimmed();
    options.deleteAtSource = deleteFlag && source->canDelete();
    // Not 0 here, as empty sources were turned away above; a maximum of 0 would turn the bar into
    // a busy indicator.
    prgFortschritt->setMaximum(source->rowCount());
    ImportCounts counts;
    m_importing = true;
    m_cancelRequested = false;
    try {
        // Between its short transactions the window answers: "Abbrechen" takes effect there.
        counts = importConnections(*source, m_target, options, [this](int row) { prgFortschritt->setValue(row); },
                                   [this] {
                                       // A click on "Abbrechen" is delivered by this call,
                                       // reject() sets the flag, and the same poll returns it to
                                       // the import.
                                       QCoreApplication::processEvents();
                                       return m_cancelRequested;
                                   });
    } catch (const db::DbError& e) {
        m_importing = false;
        // Nothing was added: what the import had written was taken out again.
        return closeWith(generalErrorText(e.number(), e.description()));
    }
    m_importing = false;
    // A cancelled import ends without a summary, a compaction or saved settings.
    if (counts.cancelled) {
        QApplication::restoreOverrideCursor();
        return reject();
    }
    source.reset();
    if (counts.inserted > 0)
        m_host.sendCounterCommand(QStringLiteral("BUDGETS_AKTUALISIEREN"));
    // 13: the own database, replaced only by a complete copy; held elsewhere it stays as it is.
    Label1->setText(QStringLiteral("Verbindungsdatenbank komprimieren..."));
    Label1->repaint();
    // The import is complete by now, so a failed compaction is passed over and does not turn it
    // into an error.
    try {
        db::Database::compactInPlace(m_values.sVerbindungsDB, m_values.databaseKey);
    } catch (const db::DbError&) {
    }
    prgFortschritt->hide();
    // 15.
    QString summary = QStringLiteral("Es wurden ") + grouped(counts.rows, m_values.bLand)
                      + QStringLiteral(" Verbindungen aus der Verbindungsdatenbank ") + path
                      + QStringLiteral(" in die aktuell verwendete Verbindungsdatenbank importiert.");
    summary += QStringLiteral("\n\nNeu übernommen: ") + grouped(counts.inserted, m_values.bLand)
               + QStringLiteral(", bereits vorhanden: ") + grouped(counts.duplicates, m_values.bLand)
               + QStringLiteral(", fehlerhaft: ") + grouped(counts.failed, m_values.bLand) + QLatin1Char('.');
    if (factor != 0)
        summary += QStringLiteral("\n\nDie Verbindungen wurden in Euro-Beträge umgerechnet.");
    // A comma means several: "Privat, Arbeit" gets the plural sentence, "Privat" the singular.
    if (!options.categories.isEmpty()) {
        summary += options.categories.contains(QLatin1Char(','))
                       ? QStringLiteral("\n\nAllen importierten Verbindungen wurden die Kategorien \"")
                       : QStringLiteral("\n\nAllen importierten Verbindungen wurde die Kategorie \"");
        summary += options.categories + QStringLiteral("\" zugewiesen.");
    }
    // At most one of these three sentences appears: deleted, tried without success, or asked for
    // although the source is a Jet file.
    if (counts.deletedAtSource)
        summary += QStringLiteral("\n\nDie importierten Verbindungen wurden dabei aus der ursprünglichen "
                                  "Verbindungsdatenbank gelöscht.");
    else if (!counts.deleteError.isEmpty())
        summary += QStringLiteral("\n\nDie importierten Verbindungen konnten nicht aus der ursprünglichen "
                                  "Verbindungsdatenbank gelöscht werden: ") + counts.deleteError;
    else if (deleteFlag && isJetFile(path))
        summary += QStringLiteral("\n\nAus einer Verbindungsdatenbank einer älteren Vantrel-Version kann nicht "
                                  "gelöscht werden; die Verbindungen bleiben dort erhalten.");
    // 16, 17.
    Label1->setGeometry(Label1->x(), Label1->y(), Label1->width(), px(4500));
    // The label was given 4500 twips of height first, taking the room of the hidden controls, as
    // the summary has several paragraphs.
    Label1->setText(summary);
    Command1->setText(QStringLiteral("Schließen"));
    Command1->setEnabled(true);
    // From now on layOut leaves the enlarged label alone and Esc acts like this button.
    m_finished = true;
    Command1->setFocus();
    QApplication::restoreOverrideCursor();
    // 18.
    const QString cs = m_values.sSectionCurrentSettings;
    // Stored after a completed import alone; errors and cancelling keep the former values. The
    // folding button was disabled during the run, so unfolded() still tells the state the user
    // chose. Empty categories are stored too, and then do not unfold the next dialog.
    m_settings.save(cs, QStringLiteral("ImportPath"), path);
    m_settings.save(cs, QStringLiteral("ImportDialogExpanded"), unfolded() ? QStringLiteral("1") : QStringLiteral("0"));
    m_settings.save(cs, QStringLiteral("ImportDialogCategories"), options.categories);
}

} // namespace vantrel::app::connlist
