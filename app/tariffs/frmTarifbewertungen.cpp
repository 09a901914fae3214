/*
 * Fills a list with the ratings held in the provider database and, through a dialog, deletes the
 * old ones. A fill opens the database, reads the rows in the order of the current sort clause,
 * closes it and only then writes the items. A header click changes the sort state first and then
 * has the existing items rewritten, so the sort state and the item count tie these methods
 * together. The dialog deletes up to a cutoff date, has the list filled anew and then stores the
 * chosen age.
 */
#include "frmTarifbewertungen.h"

#include "../areas/HeaderArrowStyle.h"

#include "TariffAreaHost.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "settings/SettingsStore.h"
#include "shell/LogOnValues.h"
#include "sys/Clock.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vantrel::app::tariffs {

frmTarifbewertungen::frmTarifbewertungen(TariffAreaHost& host, RatingsServices services, QWidget* parent)
    : QFrame(parent), m_host(host), m_s(std::move(services))
{
    setObjectName(QStringLiteral("picTarifbewertungen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_liste = new QTreeWidget(this);
    m_liste->setAccessibleName(QStringLiteral("Tarifbewertungen"));
    m_liste->setObjectName(QStringLiteral("Liste"));
    m_liste->setRootIsDecorated(false);
    m_liste->setUniformRowHeights(true);
    m_liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_liste->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_liste->setColumnCount(kRatingColumns);
    QStringList headers;
    // Captions, widths and sort clauses count the columns from 1, the tree counts them from 0;
    // hence the c - 1 when the widths are set.
    for (int c = 1; c <= kRatingColumns; ++c)
        headers << ratingColumnCaption(c);
    m_liste->setHeaderLabels(headers);
    // Widths are kept in twips, 15 to a pixel at 96 dpi: 1500 twips become 100 pixels.
    for (int c = 1; c <= kRatingColumns; ++c)
        m_liste->setColumnWidth(c - 1, ratingColumnWidthTwips(c) / 15);
    // "Abgegebene Stimmen" is right-aligned.
    m_liste->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    // The view's own sorting stays off (it would turn the header's clicks off too); the
    // form sorts by its clauses.
    m_liste->setSortingEnabled(false);
    // The header emits sectionClicked only while its sections are clickable, and sorting hangs on
    // that signal.
    m_liste->header()->setSectionsClickable(true);
    m_liste->header()->setSortIndicatorShown(false);
    HeaderArrowStyle::applyTo(m_liste->header());
    // A caption longer than its designed width in the desktop's fonts widens its column.
    for (int c = 0; c < kRatingColumns; ++c)
        m_liste->setColumnWidth(c, std::max(m_liste->columnWidth(c), m_liste->header()->sectionSizeHint(c)));
    layout->addWidget(m_liste);
    // The header reports the third column as 2; Liste_ColumnClick gets 3.
    connect(m_liste->header(), &QHeaderView::sectionClicked, this, [this](int logical) { Liste_ColumnClick(logical + 1); });

    // The fill must come before the arrow, because setSortArrow shades the items that exist at
    // that moment. An empty list gets no arrow.
    TarifbewertungenAktualisieren(true);
    if (m_liste->topLevelItemCount() > 0)
        setSortArrow(0, 1);
    // Put back to 0 on every construction of the form, whatever the fill brought.
    m_s.settings.save(m_s.values.sSectionCurrentSettings, QStringLiteral("ProviderRatingsUpdated"), QStringLiteral("0"));
}

// An item stands for a position, not for a rating: with False its texts change and the item stays
// where it is. Reading is finished before the first item is written, so a failed read leaves the
// items as this method found them.
void frmTarifbewertungen::TarifbewertungenAktualisieren(bool neuAufbauen)
{
    QList<RatingRow> rows;
    try {
        // Shared and read-only: a counter or editor holding the file does not stop the list.
        db::Database db = db::Database::open(m_s.providerDb, {false, true, false});
        rows = readRatings(db, m_sort.sortierung);
        db.close();
    } catch (const db::DbError& e) {
        m_host.showTariffError(QStringLiteral("Die Tarifbewertungen konnten nicht gelesen werden:\r") + e.description());
        return;
    }
    // Rows added or deleted by another program since the last full fill: a full fill.
    if (!neuAufbauen && rows.size() != m_liste->topLevelItemCount()) {
        // Rewriting in place needs one item for each row: with 12 rows and 10 items,
        // topLevelItem(10) would be null. Clearing first keeps the full fill from adding to the
        // old items.
        m_liste->clear();
        neuAufbauen = true;
    }
    // Painting is held back while the items change, so both calls have to stay paired.
    m_liste->setUpdatesEnabled(false);
    static const QIcon picture(QStringLiteral(":/vnres/DL_Provider"));
    for (int n = 0; n < rows.size(); ++n) {
        // An item made with the tree as its parent appends itself and belongs to the tree. A full
        // fill on a list that was not emptied would therefore show the ratings twice.
        QTreeWidgetItem* item = neuAufbauen ? new QTreeWidgetItem(m_liste) : m_liste->topLevelItem(n);
        const RatingRow& r = rows[n];
        item->setText(0, r.name);
        item->setText(1, r.date);
        item->setText(2, r.votes);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(3, r.reachability);
        item->setText(4, r.speed);
        if (neuAufbauen)
            item->setIcon(0, picture);
    }
    m_liste->setUpdatesEnabled(true);
    // An in-place fill has as many rows as before, so the count in the status bar still holds.
    if (neuAufbauen)
        m_host.setTariffStatusText(ratingsStatusText(int(rows.size())));
}

// Clears first because the full fill only appends. The sort state is not reset, so the rows come
// back in the order last chosen.
void frmTarifbewertungen::refreshAll()
{
    m_liste->clear();
    TarifbewertungenAktualisieren(true);
}

void frmTarifbewertungen::Liste_ColumnClick(int column)
{
    if (m_liste->topLevelItemCount() == 0)
        return;
    // The state must change before the read, which takes its sort clause from it; the arrow's
    // direction comes from the same state afterwards.
    m_sort.click(column);
    TarifbewertungenAktualisieren(false);
    setSortArrow(column - 1, m_sort.absteigend ? 2 : 1);
}

// The column counts from 0. State 0 hides the arrow, 1 points it ascending and 2 descending.
void frmTarifbewertungen::setSortArrow(int column, int state)
{
    // The header shows one arrow; the sorted column is shaded.
    QHeaderView* h = m_liste->header();
    h->setSortIndicatorShown(state != 0);
    h->setSortIndicator(column, state == 2 ? Qt::DescendingOrder : Qt::AscendingOrder);
    // Every cell is written, not just the sorted column, so that the default brush takes the shade
    // off the column sorted before.
    const QBrush shade(QColor(247, 247, 247));
    for (int i = 0; i < m_liste->topLevelItemCount(); ++i)
        for (int c = 0; c < kRatingColumns; ++c)
            m_liste->topLevelItem(i)->setBackground(c, c == column ? shade : QBrush());
}

// The list is borrowed, not owned. It may be null, in which case nothing is refreshed after the
// deletion; otherwise it has to live until the dialog is done.
frmTarifbewertungenAufraeumen::frmTarifbewertungenAufraeumen(TariffAreaHost& host, RatingsServices services,
                                                             frmTarifbewertungen* list, QWidget* parent)
    : QDialog(parent), m_host(host), m_s(std::move(services)), m_list(list)
{
    setObjectName(QStringLiteral("frmTarifbewertungenAufraeumen"));
    setWindowTitle(QStringLiteral("Aufräumen alter Tarifbewertungen"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* img = new QLabel(this);
    img->setObjectName(QStringLiteral("imgAufraeumen"));
    img->setPixmap(QIcon(QStringLiteral(":/vnres/DL_Tarifbewertungen")).pixmap(48, 48));
    img->setAlignment(Qt::AlignTop);
    top->addWidget(img);
    auto* label1 = new QLabel(
        QStringLiteral("Immer, wenn Sie Ihre Internet-Tarife bewerten, erhalten Sie auch die Bewertungsergebnisse der "
                       "anderen Vantrel-Nutzer. Dies geschieht Woche für Woche, so dass Sie die Bewertungen über einen "
                       "längeren Zeitraum vergleichen können. Allerdings sammeln sich im Laufe der Zeit auch viele ältere "
                       "Bewertungen an, die Sie vermutlich nicht mehr interessieren. Verwenden Sie dieses Dialogfeld, um "
                       "diese Bewertungen zu löschen."),
        this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setWordWrap(true);
    label1->setMinimumWidth(380);
    top->addWidget(label1, 1);
    layout->addLayout(top);
    auto* label2 = new QLabel(QStringLiteral("Tarifbewertungen aufräumen und löschen, die älter sind als:"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    layout->addWidget(label2);
    m_cmbAufrauemen = new QComboBox(this);
    m_cmbAufrauemen->setObjectName(QStringLiteral("cmbAufrauemen"));
    m_cmbAufrauemen->addItems(cleanupAges());
    m_cmbAufrauemen->setCurrentText(defaultCleanupAge());
    // A stored text that is none of the entries leaves the default chosen.
    const int stored = m_cmbAufrauemen->findText(m_s.settings.get(
        m_s.values.sSectionCurrentSettings, QStringLiteral("DeleteProviderVotesOlderThan"), defaultCleanupAge()));
    if (stored >= 0)
        m_cmbAufrauemen->setCurrentIndex(stored);
    layout->addWidget(m_cmbAufrauemen);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("Aufräumen"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    // Enter starts the deletion, unless the focus is on the other button.
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel->setObjectName(QStringLiteral("cmdAbbrechen"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &frmTarifbewertungenAufraeumen::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Deletes, refreshes, stores the age and closes, in that order. A failed deletion returns before
// the age is stored, so the earlier setting stays.
void frmTarifbewertungenAufraeumen::cmdOK_Click()
{
    // Taken before pending events run, so the age used for the deletion and the age stored
    // afterwards are the same.
    const QString age = m_cmbAufrauemen->currentText();
    setCursor(Qt::WaitCursor);
    // Lets pending painting through before the deletion blocks the event loop.
    QApplication::processEvents();
    const QDate cutoff = cleanupCutoff(age, m_s.clock.now().date());
    try {
        deleteRatingsBefore(m_s.providerDb, cutoff);
    } catch (const db::DbError& e) {
        // Another program holds the file, or the deletion failed: nothing deleted, the dialog stays.
        unsetCursor();
        m_host.showTariffError(QStringLiteral("Die Tarifbewertungen konnten nicht aufgeräumt werden:\r") + e.description());
        return;
    }
    if (m_list)
        m_list->refreshAll();
    m_s.settings.save(m_s.values.sSectionCurrentSettings, QStringLiteral("DeleteProviderVotesOlderThan"), age);
    unsetCursor();
    accept();
}

} // namespace vantrel::app::tariffs
