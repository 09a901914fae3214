/*
 * Lets the user choose and order the columns of the connection list and pick the formats for
 * duration and data volume. The dialog fills itself from the stored settings; moving, ticking and
 * resetting change only its own list, and nothing is written until OK. Each list item carries its
 * column code beside the visible text, and the order of the items is the order of the columns. On
 * OK the settings are stored first, then the connection list rebuilds its columns and reads its
 * rows again.
 */
#include "frmVerbindungenSpalten.h"

#include "../shell/LogOnValues.h"
#include "ColumnCodes.h"
#include "frmVerbindungen.h"

#include "settings/SettingsStore.h"
#include "sys/MessageBoxService.h"
#include "ui/TahomaFont.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace vantrel::app::connlist {

namespace {

const QString kColumnChoiceKey = QStringLiteral("ConnectionListColumns");
const QString kShortDuration = QStringLiteral("MyConnShortDurationFormat");
const QString kDataInBytes = QStringLiteral("MyConnShowDataInBytes");

// The item role that holds the column code. The visible text depends on the country and cannot
// serve to identify the column.
constexpr int kCodeRole = Qt::UserRole + 1;

// An unknown code is not offered, nor is a column marked notInSwitzerland when bLand is 2.
bool offered(const QString& code, int bLand)
{
    const ColumnDef* def = columnDef(code);
    return def && !(bLand == 2 && def->notInSwitzerland);
}

// A settings text taken as a number, as the old program converted it.
std::optional<double> enteredNumber(const QString& text)
{
    // Spaces around the number are ignored, so " 1 " gives 1. An empty or unreadable text gives no
    // value, which equals neither 1.0 nor 0.0 in the comparisons of the constructor, so the
    // default format stays.
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

} // namespace

// For bLand 1 the fee column names the schilling, whatever the column table says. An unknown code
// gives an empty text.
QString chooserText(const QString& code, int bLand)
{
    if (code == QLatin1String("CTR") && bLand == 1)
        return QStringLiteral("Gebühren in Schilling");
    const ColumnDef* def = columnDef(code);
    return def ? QString::fromUtf8(def->chooserText) : QString();
}

// Builds the widgets, connects them and loads the settings last. m_loaded stays false until the
// end, so the handlers that test it ignore what the loading itself sets off.
frmVerbindungenSpalten::frmVerbindungenSpalten(frmVerbindungen& list, settings::SettingsStore& settings,
                                               const LogOnValues& values, sys::MessageBoxService& boxes, QWidget* parent)
    : QDialog(parent), m_list(list), m_settings(settings), m_values(values), m_boxes(boxes)
{
    setObjectName(QStringLiteral("frmVerbindungenSpalten"));
    setWindowTitle(QStringLiteral("Spalten auswählen"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);

    Register = new QTabBar(this);
    Register->setObjectName(QStringLiteral("Register"));
    Register->addTab(QStringLiteral("Spaltenauswahl"));
    Register->addTab(QStringLiteral("Spaltenformat"));
    layout->addWidget(Register);
    pages = new QStackedWidget(this);
    layout->addWidget(pages, 1);

    auto* picAuswahl = new QWidget(pages);
    picAuswahl->setObjectName(QStringLiteral("picAuswahl"));
    auto* choose = new QVBoxLayout(picAuswahl);
    auto* label1 = new QLabel(QStringLiteral("Wählen Sie die Spalten aus, die im Verbindungsprotokoll angezeigt werden sollen."),
                              picAuswahl);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setWordWrap(true);
    choose->addWidget(label1);
    auto* row = new QHBoxLayout;
    lbxSpalten = new QListWidget(picAuswahl);
    lbxSpalten->setObjectName(QStringLiteral("lbxSpalten"));
    lbxSpalten->setAccessibleName(QStringLiteral("Spalten"));
    lbxSpalten->setMinimumHeight(240);
    row->addWidget(lbxSpalten, 1);
    auto* buttons = new QVBoxLayout;
    cmdNachOben = new QPushButton(QStringLiteral("Nach oben"), picAuswahl);
    cmdNachOben->setObjectName(QStringLiteral("cmdNachOben"));
    cmdNachUnten = new QPushButton(QStringLiteral("Nach unten"), picAuswahl);
    cmdNachUnten->setObjectName(QStringLiteral("cmdNachUnten"));
    cmdZuruecksetzen = new QPushButton(QStringLiteral("Zurücksetzen"), picAuswahl);
    cmdZuruecksetzen->setObjectName(QStringLiteral("cmdZurücksetzen"));
    for (QPushButton* b : {cmdNachOben, cmdNachUnten, cmdZuruecksetzen}) {
        // An autodefault button with the focus would take the Enter key; switched off here and on
        // "Abbrechen", Enter stays with OK.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    row->addLayout(buttons);
    choose->addLayout(row, 1);
    pages->addWidget(picAuswahl);

    auto* picFormat = new QWidget(pages);
    picFormat->setObjectName(QStringLiteral("picFormat"));
    auto* format = new QVBoxLayout(picFormat);
    // Swiss spelling has no ß, hence the separate "folgendermassen" texts.
    const bool swiss = m_values.bLand == 2;
    // Builds one box with two choices and passes the buttons back through the reference
    // parameters. Each pair has its own box as parent, which is what makes the two exclude each
    // other without affecting the other pair.
    const auto group = [&](const QString& heading, const QString& text, QRadioButton*& a, const QString& aText,
                           QRadioButton*& b, const QString& bText) {
        auto* box = new QGroupBox(heading, picFormat);
        auto* inner = new QVBoxLayout(box);
        inner->addWidget(new QLabel(text, box));
        a = new QRadioButton(aText, box);
        b = new QRadioButton(bText, box);
        inner->addWidget(a);
        inner->addWidget(b);
        format->addWidget(box);
    };
    group(QStringLiteral("Verbindungsdauer"),
          swiss ? QStringLiteral("Verbindungsdauer folgendermassen anzeigen: ")
                : QStringLiteral("Verbindungsdauer folgendermaßen anzeigen:"),
          optVerbindungsdauerKurz, QStringLiteral("Kurzes Format  (Beispiel: 00:05:27)"), optVerbindungsdauerLang,
          QStringLiteral("Langes Format  (Beispiel: 5 Minuten, 27 Sekunden)"));
    group(QStringLiteral("Datenvolumen"),
          swiss ? QStringLiteral("Datenvolumen folgendermassen anzeigen: ")
                : QStringLiteral("Datenvolumen folgendermaßen anzeigen:"),
          optDatenaufkommenByte, QStringLiteral("In Byte  (Beispiel: 12.251.268 Bytes)"), optDatenaufkommenMegabyte,
          QStringLiteral("In MB  (Beispiel: 11,68 MB)"));
    optVerbindungsdauerKurz->setObjectName(QStringLiteral("optVerbindungsdauerKurz"));
    optVerbindungsdauerLang->setObjectName(QStringLiteral("optVerbindungsdauerLang"));
    optDatenaufkommenByte->setObjectName(QStringLiteral("optDatenaufkommenByte"));
    optDatenaufkommenMegabyte->setObjectName(QStringLiteral("optDatenaufkommenMegabyte"));
    // The formats used when no setting is stored: long duration and bytes. The loading below
    // checks the other button only if the setting asks for it, and that unchecks this one.
    optVerbindungsdauerLang->setChecked(true);
    optDatenaufkommenByte->setChecked(true);
    format->addStretch();
    pages->addWidget(picFormat);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    cmdAbbrechen->setObjectName(QStringLiteral("cmdAbbrechen"));
    cmdAbbrechen->setAutoDefault(false);
    bottom->addWidget(cmdOK);
    bottom->addWidget(cmdAbbrechen);
    layout->addLayout(bottom);

    connect(Register, &QTabBar::currentChanged, this, [this](int tab) {
        pages->setCurrentIndex(tab);
        if (tab == 0)
            lbxSpalten->setFocus();
    });
    connect(lbxSpalten, &QListWidget::currentRowChanged, this, &frmVerbindungenSpalten::selectionChanged);
    // Ticking or unticking a column makes the list differ from the reset state, so resetting is
    // offered.
    connect(lbxSpalten, &QListWidget::itemChanged, this, [this] {
        if (m_loaded)
            cmdZuruecksetzen->setEnabled(true);
    });
    connect(cmdNachOben, &QPushButton::clicked, this, [this] { move(-1); });
    connect(cmdNachUnten, &QPushButton::clicked, this, [this] { move(1); });
    connect(cmdZuruecksetzen, &QPushButton::clicked, this, &frmVerbindungenSpalten::reset);
    connect(cmdOK, &QPushButton::clicked, this, &frmVerbindungenSpalten::ok);
    connect(cmdAbbrechen, &QPushButton::clicked, this, &QDialog::reject);

    // Load.
    if (m_values.fTahoma)
        ui::useTahomaWhereAvailable(this);
    m_list.SaveColumnsOrder();   // the stored list describes the columns as shown
    const QString stored = m_settings.get(m_values.sSectionCurrentSettings, kColumnChoiceKey);
    // There is nothing to reset while the stored list is already the one that a reset would bring.
    cmdZuruecksetzen->setEnabled(stored != QLatin1String(kChooserResetList));
    fillFrom(stored);
    // Only the value that departs from the default is tested: a stored 1 selects the short
    // duration, and below a stored 0 selects megabytes. Missing settings change nothing.
    if (enteredNumber(m_settings.get(m_values.sSectionOptions, kShortDuration)) == 1.0)
        optVerbindungsdauerKurz->setChecked(true);
    if (enteredNumber(m_settings.get(m_values.sSectionOptions, kDataInBytes)) == 0.0)
        optDatenaufkommenMegabyte->setChecked(true);
    // Set by hand, because row 0 was selected with signals blocked and the first row cannot move
    // up.
    cmdNachOben->setEnabled(false);
    m_loaded = true;
}

// Lists the columns in the given codes first, ticked and in their order, then the remaining ones
// of the master list, unticked. It only appends, so the list must be empty beforehand.
void frmVerbindungenSpalten::fillFrom(const QString& codes)
{
    const int bLand = m_values.bLand;
    // Keeps the setting of ticks and of the current row from reaching the handlers, which would
    // take them for changes by the user.
    const QSignalBlocker block(lbxSpalten);
    const QStringList shown = parseColumnCodeList(codes, bLand);
    const auto add = [&](const QString& code, bool checked) {
        auto* item = new QListWidgetItem(chooserText(code, bLand), lbxSpalten);
        item->setData(kCodeRole, code);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    };
    for (const QString& code : shown)
        add(code, true);
    // The codes are searched with a leading hyphen, as they stand in the stored text: if it
    // contains "-CTR", CTR is already listed above and is not added a second time.
    for (const QString& code : parseColumnCodeList(QString::fromLatin1(kChooserMasterList), bLand))
        if (!codes.contains(QLatin1Char('-') + code) && offered(code, bLand))
            add(code, false);
    lbxSpalten->setCurrentRow(0);
}

// Allows only moves that stay within the list. Of five rows, row 0 can only go down and row 4 only
// up; with no current row, -1 turns both off.
void frmVerbindungenSpalten::selectionChanged()
{
    if (!m_loaded)
        return;
    const int row = lbxSpalten->currentRow();
    cmdNachOben->setEnabled(row > 0);
    cmdNachUnten->setEnabled(row >= 0 && row < lbxSpalten->count() - 1);
}

// Moves the current item by one place, together with its tick and code. Without a current row, or
// at the edge of the list, nothing happens.
void frmVerbindungenSpalten::move(int by)
{
    const int row = lbxSpalten->currentRow();
    const int to = row + by;
    if (row < 0 || to < 0 || to >= lbxSpalten->count())
        return;
    // takeItem hands the item over to this method, and insertItem gives it back to the list. The
    // target index also holds after the removal: from row 2 to 3 of five, the item goes in at 3
    // among the remaining four and ends up in row 3.
    QListWidgetItem* item = lbxSpalten->takeItem(row);
    lbxSpalten->insertItem(to, item);
    lbxSpalten->setCurrentRow(to);
    // Moving does not set off itemChanged, so the button is enabled here.
    cmdZuruecksetzen->setEnabled(true);
}

// Puts back the standard columns in the dialog only; the stored list changes with OK, and the
// format choices are left alone.
void frmVerbindungenSpalten::reset()
{
    lbxSpalten->clear();
    fillFrom(QString::fromLatin1(kChooserResetList));
    cmdZuruecksetzen->setEnabled(false);
}

// Reads from top to bottom, so the result holds both the choice and the order of the columns.
QString frmVerbindungenSpalten::checkedCodes() const
{
    QStringList codes;
    for (int i = 0; i < lbxSpalten->count(); ++i)
        if (lbxSpalten->item(i)->checkState() == Qt::Checked)
            codes << lbxSpalten->item(i)->data(kCodeRole).toString();
    return joinColumnCodeList(codes);
}

void frmVerbindungenSpalten::ok()
{
    const QString codes = checkedCodes();
    // A list without columns is refused before anything is stored, and the dialog stays open for
    // another try.
    if (codes.isEmpty()) {
        m_boxes.warning(QStringLiteral("Sie müssen mindestens eine Spalte aktivieren."), QString(), this);
        return;
    }
    // The settings are stored before the list is rebuilt, so that a look at them during the
    // rebuild finds the new values.
    m_settings.save(m_values.sSectionCurrentSettings, kColumnChoiceKey, codes);
    m_settings.save(m_values.sSectionOptions, kShortDuration,
                    optVerbindungsdauerKurz->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    m_settings.save(m_values.sSectionOptions, kDataInBytes,
                    optDatenaufkommenByte->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    // The dialog and the table disappear first, so the change of columns happens out of sight.
    hide();
    m_list.Liste()->hide();
    // The columns come before the rows, which are read again for the new layout.
    m_list.BuildColumns(codes);
    m_list.VerbindungenEinlesen();
    accept();
}

} // namespace vantrel::app::connlist
