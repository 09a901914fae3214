/*
 * Fills a drop-down tree with tariffs on demand and passes the node the user picks to the chart
 * window. m_nodes maps a node's full key to its item; selecting goes through it, and it is asked
 * before countries or zones are added. open() selects the chart's current tariff and fills in its
 * branch when the key is missing. A left click or Enter then runs through chooseSelected() to the
 * chart's NewSelection(), while a right click offers a menu of commands for the node.
 */
#include "frmTariftree.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ChartPictures.h"
#include "ChartServices.h"
#include "ChartState.h"
#include "TariffKey.h"
#include "TariffTreeData.h"
#include "db/Database.h"
#include "frmRatescope.h"

namespace vantrel::ratescope {

namespace {

// Holds the full key, as the visible text can be just its last part, such as a country's name.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kCarrierPlaceholderFlag = Qt::UserRole + 1;

// `land` matters for group 1 alone, where values other than 1 and 2 give Germany; a group outside
// 1 to 4 gets the carrier picture.
Picture groupPicture(int group, int land)
{
    switch (group) {
    case 1: return land == 1 ? Picture::Austria : land == 2 ? Picture::Switzerland : Picture::Germany;
    case 2: return Picture::World;
    case 3: return Picture::Mobile;
    case 4: return Picture::Service;
    default: return Picture::Carrier;
    }
}

} // namespace

// The chart is the parent and so owns this window. Its state is read during construction and must
// be set up by then.
frmTariftree::frmTariftree(frmRatescope& chart, ChartServices& services)
    : QWidget(&chart, Qt::Popup), m_chart(chart), m_services(services)
{
    setObjectName(QStringLiteral("frmTariftree"));
    // Whole-number division gives 299 by 323 pixels.
    resize(4485 / 15, 4845 / 15);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("Tariftree"));
    m_tree->setAccessibleName(QStringLiteral("Tarife"));
    m_tree->setHeaderHidden(true);
    m_tree->setIconSize(QSize(16, 16));
    layout->addWidget(m_tree);
    // An item view receives its mouse events at the viewport, so a filter on the tree itself would
    // miss the clicks.
    m_tree->viewport()->installEventFilter(this);
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        const QString key = item->data(0, kKeyRole).toString();
        if (key == QLatin1String("Deutsche Telekom\\Auslandstarife"))
            FillTarifTree();
        // The child text *#+ marks a carrier whose zones are not read yet; once it is gone,
        // expanding again starts no further read.
        if (item->childCount() > 0 && item->child(0)->text(0) == QLatin1String("*#+"))
            FillCarrierTree(key);
    });
    if (m_chart.state().fTahomaVerwenden) {
        QFont f = m_tree->font();
        f.setFamily(QStringLiteral("Tahoma"));
        m_tree->setFont(f);
    }
    FillTarifTree();
}

// The tree owns the items, m_nodes just points at them. An unknown `parentKey` puts the node at
// top level. A key used twice would replace the map entry and leave the older item in the tree,
// out of reach of selectKey().
QTreeWidgetItem* frmTariftree::addNode(const QString& key, const QString& text, const QString& parentKey, int picture)
{
    QTreeWidgetItem* parent = parentKey.isEmpty() ? nullptr : m_nodes.value(parentKey);
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
    item->setText(0, text);
    item->setData(0, kKeyRole, key);
    item->setIcon(0, ratescope::picture(Picture(picture)));
    m_nodes.insert(key, item);
    return item;
}

void frmTariftree::FillTarifTree()
{
    const ChartState& s = m_chart.state();
    if (!m_internetFilled) {
        // Set before the attempt, so a database that fails to open is not tried again for this
        // tree. As the constructor makes the first call, later calls can add countries only.
        m_internetFilled = true;
        try {
            db::OpenOptions o;
            o.readOnly = true;
            db::Database provider = db::Database::open(s.providerDatabase, o);
            for (const TreeNodeData& n : internetTariffNodes(provider, s.Land, s.VNUser, m_nodes.keys()))
                addNode(n.key, n.text, QString(), int(n.marked ? Picture::ProviderMarked : Picture::Provider));
        } catch (const std::exception&) {
            // No provider database: the tree stays without Internet tariffs.
        }
        if (m_tree->topLevelItemCount() > 0)
            m_tree->setCurrentItem(m_tree->topLevelItem(0));
    }
    // The countries below the Telekom foreign node, once.
    QTreeWidgetItem* foreign = m_nodes.value(QStringLiteral("Deutsche Telekom\\Auslandstarife"));
    // One child still counts as not filled; from two on, the countries are taken as present.
    if (!foreign || foreign->childCount() > 1)
        return;
    m_tree->setUpdatesEnabled(false);
    const QString path = QStringLiteral("Deutsche Telekom\\Auslandstarife\\");
    for (const QString& country : foreignCountries())
        if (!m_nodes.contains(path + country))
            addNode(path + country, country, QStringLiteral("Deutsche Telekom\\Auslandstarife"), int(Picture::World));
    m_tree->setUpdatesEnabled(true);
}

// May be called again for the same carrier: keys already in m_nodes are skipped.
void frmTariftree::FillCarrierTree(const QString& carrier)
{
    const ChartState& s = m_chart.state();
    std::vector<TreeNodeData> nodes;
    try {
        db::OpenOptions o;
        o.readOnly = true;
        db::Database conn = db::Database::open(s.connectionDatabase, o, s.databaseKey);
        nodes = carrierZoneNodes(conn, carrier);
    } catch (const std::exception&) {
        // Leaving before the placeholder is removed lets the next expansion try the database
        // again.
        return;   // no connection database: the carrier gets no zones
    }
    // take() clears the map entry before the item is deleted, so m_nodes keeps no dangling
    // pointer; the item's destructor detaches it from its parent.
    if (QTreeWidgetItem* placeholder = m_nodes.take(carrier + QStringLiteral("\\*#+")))
        delete placeholder;
    // A carrier shown in the chart gets its node when the tree has none yet.
    if (!nodes.empty() && !m_nodes.contains(carrier))
        addNode(carrier, carrier, QString(), int(Picture::Carrier));
    // Parents have to come before their children here, or addNode() would not find them.
    for (const TreeNodeData& n : nodes)
        if (!m_nodes.contains(n.key))
            addNode(n.key, n.text, n.parentKey, int(groupPicture(n.group, s.Land)));
}

// A node with children is a group and cannot be shown as a tariff, so the tariff of the same name
// is looked up under the key with PROVIDER in front. On failure the current node stays as it was.
bool frmTariftree::selectKey(const QString& key)
{
    QTreeWidgetItem* item = m_nodes.value(key);
    if (item && item->childCount() > 0)
        item = m_nodes.value(QStringLiteral("PROVIDER") + key);
    if (!item)
        return false;
    m_tree->setCurrentItem(item);
    m_tree->scrollToItem(item);
    return true;
}

void frmTariftree::open(const QPoint& at)
{
    const QString shown = m_chart.state().PathSelected;
    // Remembered so that chooseSelected() can tell a new choice from the tariff already shown.
    OldPathSelected = shown;
    if (!selectKey(shown)) {
        // Complete the tree once with the shown tariff's carrier, then try again.
        const qsizetype p = shown.indexOf(QLatin1Char('\\'));
        // "Deutsche Telekom\Auslandstarife" has its backslash at index 16, so left(16) gives
        // "Deutsche Telekom"; a key without a backslash is taken whole.
        const QString carrier = p < 0 ? shown : shown.left(p);
        if (carrier == QLatin1String("Deutsche Telekom"))
            FillTarifTree();
        else
            FillCarrierTree(carrier);
        // If the key is still missing, the tree opens with its earlier current node.
        selectKey(shown);
    }
    move(at);
    show();
    m_tree->setFocus();
}

void frmTariftree::HideTariftree()
{
    hide();
}

// Also runs when Qt closes the popup after a click outside, so the title frame is reset then too.
void frmTariftree::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    m_chart.setTitleFrame(frmRatescope::TitleFrame::None);
}

QString frmTariftree::selectedKey() const
{
    const QTreeWidgetItem* item = m_tree->currentItem();
    return item ? item->data(0, kKeyRole).toString() : QString();
}

void frmTariftree::chooseSelected()
{
    const QTreeWidgetItem* item = m_tree->currentItem();
    if (!item || item->childCount() > 0)
        return;   // a group, a carrier or no node: the tree stays open
    const QString key = selectedKey();
    if (key == OldPathSelected)
        return;
    mnuAnzeigen_Click();
}

bool frmTariftree::eventFilter(QObject* watched, QEvent* event)
{
    // The menu runs its own event loop; releases over the tree during that time must not open a
    // second menu or choose a tariff.
    if (watched == m_tree->viewport() && event->type() == QEvent::MouseButtonRelease && !m_popupOpen) {
        auto* e = static_cast<QMouseEvent*>(event);
        QTreeWidgetItem* item = m_tree->itemAt(e->position().toPoint());
        if (item) {
            if (e->button() == Qt::RightButton) {
                m_tree->setCurrentItem(item);
                ShowPopUpMenu(e->globalPosition().toPoint());
                return true;
            }
            // chooseSelected() works from the current node, not the mouse position, so the two
            // have to agree.
            if (e->button() == Qt::LeftButton && m_tree->currentItem() == item) {
                // Let the view finish its own click (expanding) first.
                const bool handled = QWidget::eventFilter(watched, event);
                chooseSelected();
                return handled;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Receives the keys that the focused tree leaves unhandled and passes on.
void frmTariftree::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        chooseSelected();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(e);
}

void frmTariftree::ShowPopUpMenu(const QPoint& at)
{
    const QTreeWidgetItem* item = m_tree->currentItem();
    if (!item)
        return;
    // Same test as in chooseSelected(): without children it is a tariff. Groups and carriers are
    // offered just the properties.
    const bool tariff = item->childCount() == 0;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("mnuTarif"));
    const auto add = [&](const char* name, const QString& text, void (frmTariftree::*slot)()) {
        QAction* a = menu.addAction(text);
        a->setObjectName(QString::fromUtf8(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    if (tariff) {
        QAction* show = add("mnuAnzeigen", QStringLiteral("Anzeigen"), &frmTariftree::mnuAnzeigen_Click);
        menu.setDefaultAction(show);
        add("mnuNeuesFenster", QStringLiteral("In neuem Fenster anzeigen"), &frmTariftree::mnuNeuesFenster_Click);
        menu.addSeparator()->setObjectName(QStringLiteral("mnuDash1"));
        add("mnuFavoritenHinzufügen", QStringLiteral("Zu Favoriten hinzufügen"),
            &frmTariftree::mnuFavoritenHinzufuegen_Click);
        menu.addSeparator()->setObjectName(QStringLiteral("mnuDash"));
    }
    add("mnuEigenschaften", QStringLiteral("Eigenschaften"), &frmTariftree::mnuEigenschaften_Click);
    m_popupOpen = true;
    // Blocks until the menu closes, so the flag covers its whole lifetime.
    menu.exec(at);
    m_popupOpen = false;
}

void frmTariftree::mnuAnzeigen_Click()
{
    const QString key = selectedKey();
    HideTariftree();
    m_chart.NewSelection(key);
    m_chart.setTitleFrame(frmRatescope::TitleFrame::None);
    m_chart.RunTimer();
}

void frmTariftree::mnuNeuesFenster_Click()
{
    m_services.startProgram(QStringLiteral("Ratescope"),
                            {selectedKey(), QStringLiteral("/Benutzer"), m_chart.state().VNUser});
    HideTariftree();
    m_chart.setTitleFrame(frmRatescope::TitleFrame::None);
    m_chart.RunTimer();
}

void frmTariftree::mnuFavoritenHinzufuegen_Click()
{
    ChartState& s = m_chart.state();
    const QString shown = s.PathSelected;
    // The chart's command takes no key, so PathSelected holds this node's key for the length of
    // the call and then gets the shown tariff back.
    s.PathSelected = selectedKey();
    m_chart.mnuFavoritenHinzufuegen_Click();
    s.PathSelected = shown;
}

void frmTariftree::mnuEigenschaften_Click()
{
    const QString key = selectedKey();
    const qsizetype p = key.indexOf(QLatin1Char('\\'));
    // The editor is started for a carrier: the part before the first backslash, or the parsed
    // carrier when the key has none.
    const QString name = p >= 0 ? key.left(p) : TariffKey::parse(key, 0).carrier;
    // An editor already showing the tariff cannot be found by caption here.
    m_services.startProgram(QStringLiteral("Ratesmith"), editorArguments(name, m_chart.state().VNUser));
}

} // namespace vantrel::ratescope
