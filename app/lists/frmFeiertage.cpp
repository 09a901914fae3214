/*
 * Runs the holiday list and the small dialog that adds a holiday. Form_Load() fills the tree from
 * the store, and the add, remove and reset handlers call it again after a change instead of
 * editing rows in place. Adding goes through frmFeiertagNeu, which validates, stores and then
 * reports success by stored(). Removing reads the date back from the row's text, while a reset is
 * sent through the host to the counter, which rebuilds the table.
 */
#include "frmFeiertage.h"

#include "ListsHost.h"
#include "NamedButton.h"

#include "db/DbError.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vantrel::app::lists {

namespace {
// A fixed locale keeps dates and weekday names German whatever the system setting.
const QLocale kGerman(QLocale::German, QLocale::Germany);
const QString kHolidaysTitle = QStringLiteral("Feiertage");
}

frmFeiertage::frmFeiertage(ListsHost& host, sys::MessageBoxService& boxes, const sys::Clock& clock, HolidayStore store,
                           int country, QWidget* parent)
    : QDialog(parent), m_host(host), m_boxes(boxes), m_clock(clock), m_store(std::move(store)), m_country(country)
{
    setObjectName(QStringLiteral("frmFeiertage"));
    setWindowTitle(kHolidaysTitle);
    setModal(true);
    Liste = new QTreeWidget(this);
    Liste->setAccessibleName(QStringLiteral("Feiertage"));
    Liste->setObjectName(QStringLiteral("Liste"));
    Liste->setHeaderLabels({QStringLiteral("Datum"), QStringLiteral("Feiertag"), QStringLiteral("Wochentag")});
    Liste->setRootIsDecorated(false);
    Liste->setSelectionBehavior(QAbstractItemView::SelectRows);
    Liste->header()->setSectionsClickable(false);
    Liste->setColumnWidth(0, 90);
    Liste->setColumnWidth(1, 220);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Command2 = namedButton(QStringLiteral("Hinzufügen..."), QStringLiteral("Command2"), this);
    Command3 = namedButton(QStringLiteral("Entfernen"), QStringLiteral("Command3"), this);
    // The object name has an umlaut that the member name lacks, so a lookup by name needs
    // "cmdZurücksetzen".
    cmdZuruecksetzen = namedButton(QStringLiteral("Zurücksetzen"), QStringLiteral("cmdZurücksetzen"), this);
    Command1 = namedButton(QStringLiteral("Schließen"), QStringLiteral("Command1"), this);
    // Buttons in a QDialog start out as auto-default; with that turned off, Enter in the list
    // presses none of them.
    for (auto* b : {Command1, Command2, Command3, cmdZuruecksetzen})
        b->setAutoDefault(false);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(Command2);
    buttons->addWidget(Command3);
    buttons->addWidget(cmdZuruecksetzen);
    buttons->addStretch();
    buttons->addWidget(Command1);
    auto* top = new QHBoxLayout;
    top->addWidget(Liste, 1);
    top->addLayout(buttons);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addWidget(Label1);
    resize(560, 420);

    connect(Command1, &QPushButton::clicked, this, &QDialog::reject);   // Esc answers it too
    connect(Command2, &QPushButton::clicked, this, &frmFeiertage::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmFeiertage::Command3_Click);
    connect(cmdZuruecksetzen, &QPushButton::clicked, this, &frmFeiertage::cmdZuruecksetzen_Click);
    // Comes last because it uses Liste, Label1, Command1 and Command3.
    Form_Load();
}

void frmFeiertage::Form_Load()
{
    // Hint and caption are set on the first call only; later calls just refill the tree. Country 2
    // gets the Swiss spelling without ß.
    if (!m_loaded) {
        m_loaded = true;
        if (m_country == 2)
            Command1->setText(QStringLiteral("Schliessen"));
        Label1->setText(holidayHint());
    }
    Liste->clear();
    std::vector<HolidayRow> rows;
    try {
        rows = m_store.read();
    } catch (const db::DbError&) {
        return;   // no message: the list stays as it is
    }
    // Constructing an item with Liste as parent appends it and hands it over; the clear() of the
    // next load deletes it. The order by date comes from the query.
    for (const HolidayRow& row : rows)
        new QTreeWidgetItem(Liste, {kGerman.toString(row.date, QStringLiteral("dd.MM.yyyy")), row.name,
                                    kGerman.toString(row.date, QStringLiteral("dddd"))});
    Command3->setEnabled(Liste->topLevelItemCount() > 0);
    Liste->setFocus();   // the keyboard stays on the list after every change
}

void frmFeiertage::Command2_Click()
{
    frmFeiertagNeu dialog(m_boxes, m_clock, m_store, m_country, this);
    dialog.exec();
    // Leaving the dialog without storing skips the reload, so the current selection survives.
    if (dialog.stored()) {
        Form_Load();
        Command3->setEnabled(true);
    }
}

void frmFeiertage::Command3_Click()
{
    QTreeWidgetItem* item = Liste->currentItem();
    // Qt lets a row be current without being selected, so both are required before the prompt
    // names it.
    if (!item || !item->isSelected())
        return;   // nothing chosen: nothing to remove
    const QString dateText = item->text(0);
    if (m_boxes.questionOkCancel(holidayRemovalPrompt(item->text(1), dateText), kHolidaysTitle, sys::MessageBoxService::Icon::Warning,
                                 this)
        != sys::MessageBoxService::Answer::Ok)
        return;
    try {
        // Works because Form_Load() writes column 0 as dd.MM.yyyy, which parseShortDate() accepts:
        // "03.10.2009" gives back 3 October 2009. A different display format would have to stay
        // readable for it.
        m_store.remove(*parseShortDate(dateText));
    } catch (const db::DbError& e) {
        m_boxes.warning(QStringLiteral("Der Feiertag konnte nicht entfernt werden:\n") + e.description(), kHolidaysTitle, this);
    }
    // Runs after a failed removal as well. It deletes the tree's items, so `item` must not be used
    // past this point.
    Form_Load();
}

// Nothing is sent until the user agrees. The command carries the database path, and the reload
// follows whether or not a counter answered.
void frmFeiertage::cmdZuruecksetzen_Click()
{
    if (m_boxes.questionOkCancel(holidayResetPrompt(m_country), kHolidaysTitle, sys::MessageBoxService::Icon::Information, this)
        != sys::MessageBoxService::Answer::Ok)
        return;
    // The counter rebuilds the table inside the send; without it nothing changes, and we say so.
    if (m_host.sendListCommand(QStringLiteral("FEIERTAGE_ZURÜCKSETZEN"), m_store.path()) == 0)
        m_boxes.information(QStringLiteral("Die Feiertagsliste kann nur zurückgesetzt werden, während Vantrel läuft."),
                            kHolidaysTitle, this);
    Form_Load();
}

frmFeiertagNeu::frmFeiertagNeu(sys::MessageBoxService& boxes, const sys::Clock& clock, const HolidayStore& store,
                               int country, QWidget* parent)
    : QDialog(parent), m_boxes(boxes), m_clock(clock), m_store(store)
{
    setObjectName(QStringLiteral("frmFeiertagNeu"));
    setWindowTitle(QStringLiteral("Neuen Feiertag hinzufügen"));
    setModal(true);
    Label3 = new QLabel(newHolidayInstruction(country), this);
    Label3->setWordWrap(true);
    Datum = new QLineEdit(this);
    Datum->setAccessibleName(QStringLiteral("Datum"));
    Datum->setObjectName(QStringLiteral("Datum"));
    // A full dd.MM.yyyy takes ten characters; twelve leave room for two stray blanks, which
    // parseShortDate() ignores at either end.
    Datum->setMaxLength(12);
    Feiertag = new QLineEdit(this);
    Feiertag->setAccessibleName(QStringLiteral("Feiertag"));
    Feiertag->setObjectName(QStringLiteral("Feiertag"));
    Feiertag->setMaxLength(50);
    Command1 = namedButton(QStringLiteral("OK"), QStringLiteral("Command1"), this);
    Command1->setDefault(true);
    Command2 = namedButton(QStringLiteral("Abbrechen"), QStringLiteral("Command2"), this);
    auto* grid = new QGridLayout(this);
    grid->addWidget(Label3, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Datum:"), this), 1, 0);
    grid->addWidget(Datum, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Feiertag:"), this), 2, 0);
    grid->addWidget(Feiertag, 2, 1, 1, 2);
    grid->addWidget(Command1, 3, 1);
    grid->addWidget(Command2, 3, 2);
    resize(420, 180);
    connect(Command1, &QPushButton::clicked, this, &frmFeiertagNeu::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
}

// The dialog stays open after a refused or failed entry, except for 27 to 30 December, where it
// warns once and then rejects. A missing name puts the cursor in Feiertag, the other refusals put
// it in Datum.
void frmFeiertagNeu::Command1_Click()
{
    const HolidayCheck check = checkNewHoliday(Datum->text(), Feiertag->text(), m_clock.now().date());
    if (!check.ok) {
        m_boxes.warning(check.message, windowTitle(), this);
        if (check.closeDialog)
            return reject();
        (check.focus == HolidayCheck::Focus::Name ? Feiertag : Datum)->setFocus();
        return;
    }
    try {
        // False means the date is taken, whatever the name, so the cursor returns to Datum.
        if (!m_store.add(check.date, Feiertag->text())) {
            m_boxes.warning(duplicateHolidayText(Datum->text()), windowTitle(), this);
            Datum->setFocus();
            return;
        }
    } catch (const db::DbError& e) {
        // Left open, so nothing typed is lost.
        m_boxes.warning(QStringLiteral("Der Feiertag konnte nicht gespeichert werden:\n") + e.description(), windowTitle(),
                        this);
        return;
    }
    // The list reloads on this flag and not on the result of exec(), so a successful add has to
    // set it before leaving.
    m_stored = true;
    accept();
}

} // namespace vantrel::app::lists
