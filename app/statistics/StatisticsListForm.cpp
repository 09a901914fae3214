/*
 * Common form of the statistics lists: a period line with two date pickers above a list whose
 * columns, widths and sorting come from a Design. The constructor only builds the widgets; load()
 * places them, restores the begin date, reads the first rows and starts a timer, and unload()
 * stops the timer and stores the begin. A changed date, a switched user and a click on a column
 * header all end in reread(), which empties the list, calls refresh() and adjusts the columns.
 * Date changes are noticed by the timer, which compares the pickers with m_period.
 */
#include "StatisticsListForm.h"

#include "StatisticsHost.h"
#include "shell/LogOnValues.h"

#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QResizeEvent>
#include <QTreeWidget>

namespace vantrel::app::statistics {

namespace {
constexpr int kListTopPx = 92;
// 15 twips make a pixel at 96 dpi. Adding 7 rounds to the nearest pixel: 100 twips are 6.67 and
// give 107 / 15 = 7.
int twipsToPx(int twips) { return (twips + 7) / 15; }
}

// Base classes are initialised before members, so the two texts are taken from design before it is
// moved into m_design. The constructor body has to use m_design, as design is moved from by then.
StatisticsListForm::StatisticsListForm(StatisticsHost& host, StatisticsServices services, Design design, QWidget* parent)
    : StatisticsView(host, services, design.containerName, design.headerText, parent), m_design(std::move(design))
{
    const QLocale german(QLocale::German, QLocale::Germany);
    m_lblVom = new QLabel(QStringLiteral("Berücksichtigt werden Verbindungen vom "), this);
    m_lblVom->setObjectName(QStringLiteral("lblVom"));
    m_lblBis = new QLabel(QStringLiteral("bis"), this);
    m_lblBis->setObjectName(QStringLiteral("lblBis"));
    const auto picker = [&](const char* name) {
        auto* p = new QDateEdit(this);
        p->setObjectName(QLatin1String(name));
        p->setLocale(german);
        p->setCalendarPopup(true);
        p->setDisplayFormat(QStringLiteral("ddd, dd.MM.yyyy"));
        return p;
    };
    m_von = picker("clsDateTimePickerVon");
    m_bis = picker("clsDateTimePickerBis");

    m_liste = new QTreeWidget(this);
    m_liste->setObjectName(QStringLiteral("Liste"));
    m_liste->setRootIsDecorated(false);
    m_liste->setUniformRowHeights(true);
    m_liste->setAllColumnsShowFocus(true);
    // The rows cannot stay selected.
    m_liste->setSelectionMode(QAbstractItemView::NoSelection);
    m_liste->setColumnCount(int(m_design.captions.size()));
    m_liste->setHeaderLabels(m_design.captions);
    QHeaderView* header = m_liste->header();
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setStretchLastSection(false);
    // alignments and widthsTwips are indexed in step with captions, so a Design needs at least as
    // many entries in both.
    for (int i = 0; i < m_design.captions.size(); ++i) {
        m_liste->headerItem()->setTextAlignment(i, m_design.alignments[i] | Qt::AlignVCenter);
        m_liste->setColumnWidth(i, twipsToPx(m_design.widthsTwips[i]));
    }
    // The logical index stays with its column after the user has dragged it elsewhere. The + 1
    // gives the numbering from 1 that orderByOf and SetColumnSortArrow work with.
    connect(header, &QHeaderView::sectionClicked, this, [this](int logical) { Liste_ColumnClick(logical + 1); });
}

StatisticsListForm::~StatisticsListForm() = default;

void StatisticsListForm::load()
{
    // Paired with the call at the end of load(); an early return added in between would leave the
    // hourglass standing.
    m_host.setBusyCursor(true);
    // Placement of the period line, by the font size the desktop uses; the pickers
    // keep clear of the label before them whatever this desktop's font needs.
    const bool small = m_s.values.fSmallFonts;
    const int y = small ? 54 : 68;
    // 13 is the left margin. With small fonts a label of 250 pixels gives max(220, 263) = 263, so
    // the picker starts where the label ends.
    int x = std::max(small ? 220 : 260, 13 + m_lblVom->sizeHint().width());
    const int pickerWidth = std::max(small ? m_design.pickerWidthSmall : m_design.pickerWidthLarge,
                                     m_von->sizeHint().width());
    const int pickerHeight = std::max(small ? 22 : 25, m_von->sizeHint().height());
    m_lblVom->setGeometry(13, y, x - 13, pickerHeight);
    m_von->setGeometry(x, y, pickerWidth, pickerHeight);
    x += pickerWidth + 8;
    m_lblBis->setGeometry(x, y, m_lblBis->sizeHint().width(), pickerHeight);
    x += m_lblBis->sizeHint().width() + 8;
    m_bis->setGeometry(std::max(x, small ? 368 : 430), y, pickerWidth, pickerHeight);
    lblHeader()->setGeometry(13, 10, std::max(200, width() - 26), 40);

    m_datenInMB = m_s.settings.get(m_s.values.sSectionOptions, QStringLiteral("MyConnShowDataInBytes"), QStringLiteral("1"))
                      .trimmed()
                      .toDouble()
                  == 0.0;

    // The default begin comes from the logged-on user's own database, also when a begin is stored.
    const QDate today = m_s.clock.now().date();
    const QDate fallback = defaultBegin(ListSource{m_s.values.sDatenordner, m_s.values.databaseKey}, today);
    const QDate stored = storedBegin(m_s.settings, m_s.values.sSectionCurrentSettings, m_design.beginKey);
    m_von->setDate(stored.isValid() ? stored : fallback);
    // Read back from the picker rather than taken from the stored date, so that the two agree when
    // the timer first compares them and no needless second read follows.
    m_period.begin = m_von->date();
    m_bis->setDate(today);
    m_period.end = today;

    offerUserChoice();
    m_sort = SortState{0, true};
    m_orderBy = orderByOf(m_design.loadColumn, true);
    refresh();
    // Comes after refresh() because the arrow call tints the rows present at that moment. An empty
    // list opens without an arrow.
    if (m_liste->topLevelItemCount() > 0)
        SetColumnSortArrow(m_design.loadColumn, true);
    widenNarrowColumns();
    m_tmrZeitraumCheck.setInterval(300);
    // Connected on each call, so load() may run only once per form: a second call would run the
    // check twice on every tick.
    connect(&m_tmrZeitraumCheck, &QTimer::timeout, this, &StatisticsListForm::tmrZeitraumCheck_Timer);
    m_tmrZeitraumCheck.start();
    m_host.setBusyCursor(false);
}

void StatisticsListForm::unload()
{
    // Makes a repeated call harmless: the begin is stored once, and the flag also stops the timer
    // check from reading again.
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_tmrZeitraumCheck.stop();
    // Takes the picker's date and not m_period.begin, so a change the timer has not yet noticed is
    // still kept.
    storeBegin(m_s.settings, m_s.values.sSectionCurrentSettings, m_design.beginKey, m_von->date());
    cmbBenutzer()->hide();
}

void StatisticsListForm::userSwitched()
{
    reread();
}

void StatisticsListForm::reread()
{
    emptyList();
    refresh();
    widenNarrowColumns();
}

void StatisticsListForm::widenNarrowColumns()
{
    // The designed widths were made for another font: a column too narrow for its
    // caption (with the sort arrow) or its texts grows; wider ones stay.
    for (int i = 0; i < m_liste->columnCount(); ++i) {
        // The cast is needed because QTreeView redeclares sizeHintForColumn as protected; the call
        // is virtual and still reaches the tree's version. The extra 16 pixels add room to the
        // header's own hint.
        const int needed = std::max(m_liste->header()->sectionSizeHint(i) + 16, static_cast<QAbstractItemView*>(m_liste)->sizeHintForColumn(i));
        if (m_liste->columnWidth(i) < needed)
            m_liste->setColumnWidth(i, needed);
    }
}

void StatisticsListForm::tmrZeitraumCheck_Timer()
{
    if (m_unloaded)
        return;
    // One bound is handled per tick. If both dates have changed, the begin is read first and the
    // end on a later tick.
    if (m_von->date() != m_period.begin) {
        // m_period stays as it was while another window is in front, so the difference remains and
        // a later tick picks it up.
        if (!m_host.mainWindowInFront())
            return;
        m_period.begin = m_von->date();
        reread();
    } else if (m_bis->date() != m_period.end) {
        if (!m_host.mainWindowInFront())
            return;
        m_period.end = m_bis->date();
        reread();
    }
}

void StatisticsListForm::Liste_ColumnClick(int column)
{
    // A click on an empty list leaves the sort state, the order and the arrow untouched.
    if (m_liste->topLevelItemCount() == 0)
        return;
    m_sort = sortAfterClick(m_sort, column, m_design.loadColumn, m_design.sortGroup);
    m_orderBy = orderByOf(column, m_sort.descending);
    reread();
    // Has to follow reread(): rows added meanwhile still carry the tint of the previous column,
    // and this call sets the background of every cell again.
    SetColumnSortArrow(column, m_sort.descending);
}

void StatisticsListForm::SetColumnSortArrow(int column, bool descending)
{
    // Kept for addRow, which tints rows added after this call.
    m_arrowColumn = column;
    m_arrowDescending = descending;
    QHeaderView* header = m_liste->header();
    // The arrow is display only; the order of the rows comes from the text in m_orderBy.
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column - 1, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    // The sorted column is the list's selected column: a light tint.
    const QColor tint = palette().color(QPalette::AlternateBase);
    for (int i = 0; i < m_liste->topLevelItemCount(); ++i)
        for (int c = 0; c < m_liste->columnCount(); ++c)
            m_liste->topLevelItem(i)->setBackground(c, c == column - 1 ? QBrush(tint) : QBrush());
}

void StatisticsListForm::emptyList()
{
    m_liste->clear();
}

void StatisticsListForm::addRow(const QStringList& cells, const QString& icon)
{
    // Naming the list as parent appends the item and hands over its ownership, so clear() in
    // emptyList() deletes it.
    auto* item = new QTreeWidgetItem(m_liste, cells);
    item->setIcon(0, QIcon(icon));
    for (int i = 0; i < cells.size(); ++i)
        item->setTextAlignment(i, m_design.alignments[i] | Qt::AlignVCenter);
    // Skipped while no column is marked, as the index would otherwise be −1.
    if (m_arrowColumn > 0)
        item->setBackground(m_arrowColumn - 1, palette().color(QPalette::AlternateBase));
}

void StatisticsListForm::showReadError(const QString& error)
{
    m_s.boxes.warning(QStringLiteral("Die Verbindungen konnten nicht eingelesen werden.\n\n") + error,
                      QStringLiteral("Vantrel"), this);
}

void StatisticsListForm::resizeEvent(QResizeEvent* event)
{
    // The base class goes first, so the positions set below are the ones that stand.
    StatisticsView::resizeEvent(event);
    // The main window's layout sets the list's size; its place is fixed below the period line.
    m_liste->move(0, kListTopPx);
    lblHeader()->setGeometry(13, 10, std::max(200, width() - 26), 40);
    cmbBenutzer()->setGeometry(twipsToPx(2280), twipsToPx(135), twipsToPx(2304), cmbBenutzer()->sizeHint().height());
    // The header is shortened to end before the user box: 13 + (152 − 17) = 148, while the box
    // begins at 152.
    if (cmbBenutzer()->isVisible())
        lblHeader()->setGeometry(13, twipsToPx(190), twipsToPx(2280) - 17, lblHeader()->sizeHint().height());
}

} // namespace vantrel::app::statistics
