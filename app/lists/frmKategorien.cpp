/*
 * Shows the stored categories in a two-column list and lets the user add, edit, rename in place
 * and remove them. Changes go to the store first; adding, editing and removing then refill the
 * whole list, while an in-place rename only updates the item concerned. Each item carries its
 * stored name beside the visible text, because that text may already be an edit the store has not
 * accepted. The host is told of changes through one list command. The dialog in the second half
 * serves both adding and editing, told apart by whether it was given an old name.
 */
#include "frmKategorien.h"

#include "ListsHost.h"
#include "NamedButton.h"

#include "db/DbError.h"
#include "sys/MessageBoxService.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vantrel::app::lists {

namespace {
const QString kCategoriesTitle = QStringLiteral("Kategorien");
// Tools of the host that need at least one category to work on; each refill enables or disables
// them together.
const QStringList kListTools{QStringLiteral("tlEntfernen"), QStringLiteral("tlBearbeiten"), QStringLiteral("tlUmbenennen"),
                             QStringLiteral("tlAllesMarkieren"), QStringLiteral("tlMarkierungUmkehren")};
// Item data role in column 0 for the name as the table holds it. Store calls identify a category
// by this value and not by the visible text, which the user can overwrite in the cell.
constexpr int kOldName = Qt::UserRole;
} // namespace

frmKategorien::frmKategorien(ListsHost& host, sys::MessageBoxService& boxes, CategoryStore store, QWidget* parent)
    : QFrame(parent), m_host(host), m_boxes(boxes), m_store(std::move(store))
{
    setObjectName(QStringLiteral("picKategorien"));
    Liste = new QTreeWidget(this);
    Liste->setAccessibleName(QStringLiteral("Kategorien"));
    Liste->setObjectName(QStringLiteral("Liste"));
    Liste->setHeaderLabels({QStringLiteral("Kategorie"), QStringLiteral("Beschreibung")});
    Liste->setRootIsDecorated(false);
    Liste->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Only the platform's edit key opens the cell editor; a double click is left free for the
    // dialog, connected below.
    Liste->setEditTriggers(QAbstractItemView::EditKeyPressed);
    Liste->header()->setSectionsClickable(false);
    Liste->setColumnWidth(0, 200);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Liste);
    cmdBearbeiten = namedButton(QStringLiteral("Bearbeiten..."), QStringLiteral("cmdBearbeiten"), this);
    Command2 = namedButton(QStringLiteral("Hinzufügen..."), QStringLiteral("Command2"), this);
    Command3 = namedButton(QStringLiteral("Entfernen"), QStringLiteral("Command3"), this);
    for (auto* b : {cmdBearbeiten, Command2, Command3})
        b->hide();
    connect(Command2, &QPushButton::clicked, this, &frmKategorien::Command2_Click);
    connect(cmdBearbeiten, &QPushButton::clicked, this, &frmKategorien::cmdBearbeiten_Click);
    connect(Command3, &QPushButton::clicked, this, &frmKategorien::Command3_Click);
    // itemChanged also fires when code alters an item, not just after typing, so renamed() has to
    // tell the two apart by m_filling.
    connect(Liste, &QTreeWidget::itemChanged, this, &frmKategorien::renamed);
    // With extended selection a double click can leave several rows or none selected; the dialog
    // edits one category, so it opens for exactly one.
    connect(Liste, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (Liste->selectedItems().size() == 1)
            cmdBearbeiten_Click();
    });
    KategorienlisteAktualisieren();
}

void frmKategorien::KategorienlisteAktualisieren()
{
    // The rows are read into a local vector before the list is cleared, so a failing read can
    // leave without having touched anything.
    std::vector<CategoryRow> rows;
    try {
        rows = m_store.read();
    } catch (const db::DbError&) {
        return;   // no message: list, tools and status stay as they are
    }
    // The items are in the tree as soon as they are constructed, so setting icon, data and flags
    // on them emits itemChanged; without this flag each of those would reach renamed() as an edit.
    m_filling = true;
    Liste->clear();
    const QIcon icon(QStringLiteral(":/vnres/DL_Kategorien"));
    for (const CategoryRow& row : rows) {
        auto* item = new QTreeWidgetItem(Liste, {row.name, row.description});
        item->setIcon(0, icon);
        item->setData(0, kOldName, row.name);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    // The rename tool acts on the current row: the first one until the user picks another.
    if (Liste->topLevelItemCount() > 0)
        Liste->selectionModel()->setCurrentIndex(Liste->model()->index(0, 0), QItemSelectionModel::NoUpdate);
    m_filling = false;
    const bool any = !rows.empty();
    for (const QString& tool : kListTools)
        m_host.setListToolEnabled(tool, any);
    m_host.setListStatusText(categoryStatusText(int(rows.size())));
}

void frmKategorien::Command2_Click()
{
    // The limit is checked before the dialog opens, against the rows now in the list: with
    // kMaxCategories rows there, one more is refused.
    if (Liste->topLevelItemCount() >= kMaxCategories) {
        m_boxes.warning(categoryLimitText(), kCategoriesTitle, window());
        return;
    }
    // An empty old name puts the dialog into its adding mode.
    showEditor(QString(), QString());
}

void frmKategorien::cmdBearbeiten_Click()
{
    const auto selected = Liste->selectedItems();
    if (selected.isEmpty())
        return;   // nothing chosen: nothing to edit
    // The current row need not be selected: after a refill the first row is current while nothing
    // is selected. The current row is edited only if it belongs to the selection, otherwise the
    // first selected one.
    QTreeWidgetItem* item = Liste->currentItem() && Liste->currentItem()->isSelected() ? Liste->currentItem()
                                                                                       : selected.first();
    // The stored name goes to the dialog, not text(0), since the two can differ after an in-place
    // rename and the store is later asked to save under this old name.
    showEditor(item->data(0, kOldName).toString(), item->text(1));
}

// Common path for adding and editing. The dialog writes to the store itself before it accepts, so
// only the list and the host are left to bring up to date here; cancelling leaves both alone.
void frmKategorien::showEditor(const QString& oldName, const QString& description)
{
    frmKategorieNeu dialog(m_boxes, m_store, oldName, window());
    dialog.txtKategorie->setText(oldName);
    dialog.txtKategorie->selectAll();
    dialog.txtBeschreibung->setPlainText(description);
    if (dialog.exec() == QDialog::Accepted) {
        KategorienlisteAktualisieren();
        categoryChanged();
    }
}

// Takes over a name typed into the cell. Qt has already put the typed text into the item by now,
// so each refusal (blank, too long, duplicate, database failure) has to write the old name back
// after its message.
void frmKategorien::renamed(QTreeWidgetItem* item, int column)
{
    if (m_filling || column != 0)
        return;
    const QString oldName = item->data(0, kOldName).toString();
    const QString typed = item->text(0);
    if (typed == oldName)
        return;
    // setText() emits itemChanged again, so the write is marked as the code's own.
    const auto restore = [&] {
        m_filling = true;
        item->setText(0, oldName);
        m_filling = false;
    };
    if (categoryNameBlank(typed)) {
        m_boxes.warning(blankCategoryText(), kCategoriesTitle, window());
        return restore();
    }
    // The dialog's input field stops at 50 characters by itself, but the cell editor has no such
    // limit. A name of 50 passes here, one of 51 is refused.
    if (typed.size() > 50) {
        m_boxes.warning(QStringLiteral("Die Bezeichnung einer Kategorie darf höchstens 50 Zeichen lang sein."), kCategoriesTitle,
                        window());
        return restore();
    }
    try {
        // A name already taken comes back as a result, a database failure as an exception; the
        // user gets a different message for each.
        if (m_store.rename(oldName, typed) == CategoryStore::Saved::Duplicate) {
            m_boxes.warning(duplicateCategoryText(typed, true), kCategoriesTitle, window());
            return restore();
        }
    } catch (const db::DbError& e) {
        m_boxes.warning(QStringLiteral("Die Kategorie konnte nicht umbenannt werden:\n") + e.description(), kCategoriesTitle,
                        window());
        return restore();
    }
    // The item shows the text as typed until the next fill; the table holds the capital.
    m_filling = true;
    // The next rename, edit or removal of this row uses this value to name the category, so it has
    // to follow the spelling in the table.
    item->setData(0, kOldName, capitalised(typed));
    m_filling = false;
    categoryChanged();
}

void frmKategorien::Command3_Click()
{
    // The names are copied out first: the confirmation text needs them, and the refill at the end
    // destroys the items.
    QStringList names;
    for (QTreeWidgetItem* item : Liste->selectedItems())
        names << item->data(0, kOldName).toString();
    if (names.isEmpty())
        return;
    if (!m_host.confirmListRemoval(categoryRemovalText(names)))
        return;
    try {
        m_store.remove(names);
    } catch (const db::DbError& e) {
        m_boxes.warning(QStringLiteral("Die Kategorien konnten nicht gelöscht werden:\n") + e.description(), kCategoriesTitle,
                        window());
    }
    // Reached after a failed removal as well, so the list is read anew whichever way the attempt
    // ended.
    KategorienlisteAktualisieren();
    categoryChanged();
}

// Last step of adding, editing, renaming and removing. The command has an empty argument, so the
// receiver learns that the categories changed but not which one.
void frmKategorien::categoryChanged()
{
    m_host.sendListCommand(QStringLiteral("KATEGORIEN_BEARBEITET"), QString());
}

// The store is held by reference and must outlive the dialog; showEditor() ensures this by running
// the dialog on the stack with its own m_store.
frmKategorieNeu::frmKategorieNeu(sys::MessageBoxService& boxes, const CategoryStore& store, QString oldkat,
                                 QWidget* parent)
    : QDialog(parent), m_boxes(boxes), m_store(store), m_oldkat(std::move(oldkat))
{
    setObjectName(QStringLiteral("frmKategorieNeu"));
    setWindowTitle(m_oldkat.isEmpty() ? QStringLiteral("Neue Kategorie hinzufügen") : QStringLiteral("Kategorie bearbeiten"));
    setModal(true);
    auto* label3 = new QLabel(QStringLiteral("Geben Sie die Bezeichnung der Kategorie an. Sie können auch eine zusätzliche "
                                             "Beschreibung für die Kategorie vergeben."),
                              this);
    label3->setWordWrap(true);
    txtKategorie = new QLineEdit(this);
    txtKategorie->setAccessibleName(QStringLiteral("Kategorie"));
    txtKategorie->setObjectName(QStringLiteral("txtKategorie"));
    // Same limit that renamed() enforces for the cell editor.
    txtKategorie->setMaxLength(50);
    // The double quote cannot be typed.
    txtKategorie->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^\"]*")), txtKategorie));
    txtBeschreibung = new QPlainTextEdit(this);
    txtBeschreibung->setAccessibleName(QStringLiteral("Beschreibung"));
    txtBeschreibung->setObjectName(QStringLiteral("txtBeschreibung"));
    txtBeschreibung->setTabChangesFocus(true);
    // QPlainTextEdit has no maximum length of its own, so longer text is cut after each change.
    // Pasting 300 characters leaves the first 255; setPlainText() emits textChanged once more, and
    // that nested call finds 255 and stops.
    connect(txtBeschreibung, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = txtBeschreibung->toPlainText();
        if (text.size() > 255)
            txtBeschreibung->setPlainText(text.left(255));
    });
    Command1 = namedButton(QStringLiteral("OK"), QStringLiteral("Command1"), this);
    Command1->setDefault(true);
    Command2 = namedButton(QStringLiteral("Abbrechen"), QStringLiteral("Command2"), this);
    auto* grid = new QGridLayout(this);
    grid->addWidget(label3, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Kategorie:"), this), 1, 0);
    grid->addWidget(txtKategorie, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Beschreibung:"), this), 2, 0, Qt::AlignTop);
    grid->addWidget(txtBeschreibung, 2, 1, 1, 2);
    grid->addWidget(Command1, 3, 1);
    grid->addWidget(Command2, 3, 2);
    resize(420, 240);
    connect(Command1, &QPushButton::clicked, this, &frmKategorieNeu::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
}

// The dialog closes only once the store has taken the category. A blank name, a duplicate or a
// database failure leaves it open with the input intact, so the user can correct it and try again.
void frmKategorieNeu::Command1_Click()
{
    const QString typed = txtKategorie->text();
    if (categoryNameBlank(typed)) {
        m_boxes.warning(blankCategoryText(), windowTitle(), this);
        txtKategorie->setFocus();
        return;
    }
    try {
        // The old name goes along with the new one, so the same call covers adding (old name
        // empty) and editing.
        if (m_store.save(m_oldkat, typed, txtBeschreibung->toPlainText()) == CategoryStore::Saved::Duplicate) {
            m_boxes.warning(duplicateCategoryText(typed, false), windowTitle(), this);
            txtKategorie->setFocus();
            return;
        }
    } catch (const db::DbError& e) {
        m_boxes.warning(QStringLiteral("Die Kategorie konnte nicht gespeichert werden:\n") + e.description(), windowTitle(),
                        this);
        return;
    }
    accept();
}

} // namespace vantrel::app::lists
