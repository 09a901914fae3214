/*
 * Fills a tree view with carriers, tariff groups and zones, giving each item a path key in its
 * data, and selects items by that key. FillTarifTree builds the fixed branch from a node list and
 * adds the database's carriers with a dummy child. FillCarrierTree later swaps that child for the
 * real groups and zones, and a second FillTarifTree mode adds the countries. SelectInTarifTree
 * ties these together: it looks a key up, loads the branch that could hold it, and looks again.
 * The tree itself is the sole record of what is loaded, so the dummy child and the child counts
 * carry meaning.
 */
#include "TariffTrees.h"

#include "TariffAreaHost.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "settings/SettingsStore.h"
#include "shell/LogOnValues.h"

#include <QPainter>
#include <QTreeWidget>

namespace vantrel::app::tariffs {

namespace {

// Joins the parts of a key, so a zone's key reads carrier\group\zone. SelectInTarifTree cuts at
// the first separator to get the carrier back.
const QString kSep = QStringLiteral("\\");
// Must equal the text of the level 0 node in FillTarifTree's last branch, since keys built from
// this constant are compared with keys built from that node.
const QString kTelekom = QStringLiteral("Deutsche Telekom");
// Text and last key part of the dummy child below an unread carrier. FillCarrierTree finds and
// deletes it by this key.
const QString kPlaceholder = QStringLiteral("*#+");

// One line of a built-in branch. A node belongs to the nearest earlier node one level up, so the
// lists are written parent first.
struct Node {
    int level;   // 0 carrier, 1 group, 2 zone
    const char* text;
    int image;
};

// Children added below "Auslandstarife" in this order. "Österreich" is left out because the
// built-in branch already has it there; adding it here would give two nodes with the same key. The
// texts are read as UTF-8.
const char* const kCountries[] = {
    "Schweiz", "Frankreich", "Großbritannien", "Irland", "Italien", "Spanien", "Portugal", "Griechenland", "Malta",
    "Belgien", "Niederlande", "Luxemburg", "Vatikanstadt", "Monaco", "Liechtenstein", "Dänemark", "Finnland",
    "Norwegen", "Schweden", "Island", "Ungarn", "Polen", "Tschechien", "Slowakei", "Baltikum", "Weißrussland",
    "Ukraine", "Rumänien", "Bulgarien", "Albanien", "Jugoslawien", "Slowenien", "Kroatien", "Türkei", "Zypern", "USA",
    "Kanada", "Mexiko", "Dominikanische Republik", "Australien", "Neuseeland", "Japan", "Korea", "Hongkong", "China",
    "Singapur", "Taiwan", "Malaysia", "Philippinen", "Brasilien", "Argentinien", "Chile", "Israel", "Ägypten", "Iran",
    "Marokko", "Tunesien", "Algerien", "Saudi Arabien", "Vereinigte Arabische Emirate", "Jordanien", "Syrien",
    "Libanon", "Libyen", "Südafrika", "Restliche Welt"};

bool flag(const QString& text)
{
    return settings::switchOn(text);
}

// Zone group of a Tariftyp: below 10 domestic, 10 foreign, 100 mobile, 200 service.
int groupOf(std::int64_t type)
{
    // The result indexes kGroups, images and groups in FillCarrierTree, so these must keep the
    // same order. A value between the known ones, such as 50 or 150, ends at -1 and its row is
    // skipped.
    if (type < 10) return 0;
    if (type == 10) return 1;
    if (type == 100) return 2;
    if (type == 200) return 3;
    return -1;
}

} // namespace

// Keeps references only: host, settings and log-on values must outlive this object. They are read
// at the time of each fill, so a changed setting shows up in the next tree filled.
TariffTrees::TariffTrees(TariffAreaHost& host, const settings::SettingsStore& settings, const LogOnValues& values)
    : m_host(host), m_settings(settings), m_values(values)
{
}

QStringList TariffTrees::countries()
{
    QStringList list;
    for (const char* c : kCountries)
        list << QString::fromUtf8(c);
    return list;
}

// Draws the picture instead of loading it. A number without a colour gives an empty icon, so a new
// image number needs an entry in the table first.
QIcon TariffTrees::image(int number)
{
    static const QHash<int, QColor> colours = {{2, QColor(0, 90, 170)},  {3, QColor(200, 0, 120)}, {4, QColor(0, 140, 60)},
                                               {5, QColor(230, 140, 0)}, {6, QColor(120, 60, 160)}, {8, QColor(200, 30, 30)},
                                               {9, QColor(220, 0, 0)}};
    if (!colours.contains(number))
        return QIcon();
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colours.value(number));
    painter.setPen(Qt::NoPen);
    if (number == 2)
        painter.drawRoundedRect(1, 3, 14, 10, 2, 2);   // a carrier
    else
        painter.drawEllipse(3, 3, 10, 10);
    return QIcon(p);
}

// Depth-first search without recursion. Children are pushed last to first, so the first child is
// popped next and the items are visited from top to bottom as shown; with equal keys the upper
// item wins. Gives null when no item has the key.
QTreeWidgetItem* TariffTrees::find(QTreeWidget* tree, const QString& key)
{
    QList<QTreeWidgetItem*> stack;
    for (int i = tree->topLevelItemCount() - 1; i >= 0; --i)
        stack << tree->topLevelItem(i);
    while (!stack.isEmpty()) {
        QTreeWidgetItem* item = stack.takeLast();
        if (item->data(0, kKeyRole).toString() == key)
            return item;
        for (int i = item->childCount() - 1; i >= 0; --i)
            stack << item->child(i);
    }
    return nullptr;
}

QTreeWidgetItem* TariffTrees::add(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& key, const QString& text,
                                  int image)
{
    // Constructing the item with a parent or the tree attaches it there at once, and the tree then
    // owns it.
    auto* item = parent ? new QTreeWidgetItem(parent, {text}) : new QTreeWidgetItem(tree, {text});
    item->setData(0, kKeyRole, key);
    item->setData(0, kImageRole, image);
    item->setIcon(0, TariffTrees::image(image));
    return item;
}

void TariffTrees::FillTarifTree(QTreeWidget* tree, bool nurAuslandstarife)
{
    // The countries are added on demand to a tree filled before. A fresh "Auslandstarife" node has
    // one child, so a count of 2 or more means that the countries are in, and a repeated call
    // changes nothing.
    if (nurAuslandstarife) {
        QTreeWidgetItem* foreign = find(tree, kTelekom + kSep + QStringLiteral("Auslandstarife"));
        if (!foreign || foreign->childCount() >= 2)
            return;   // the countries are there already (or the tree has no German carrier)
        // Repainting is held back while the whole list goes in.
        tree->setUpdatesEnabled(false);
        for (const QString& c : countries())
            add(tree, foreign, foreign->data(0, kKeyRole).toString() + kSep + c, c, 4);
        tree->setUpdatesEnabled(true);
        return;
    }

    const QString options = m_values.sSectionOptions;
    if (settingAsWholeNumber(m_settings.get(options, QStringLiteral("HideTelecom"), QStringLiteral("0"))) == 0) {
        QList<Node> nodes;
        if (m_values.bLand == 1) {
            nodes = {{0, "PTA", 2},          {1, "Inlandstarife", 8}, {2, "Regionalzone", 8}, {2, "Österreichzone", 8},
                     {2, "Online", 8},       {1, "Mobiltarife", 5},   {2, "Mobilfunk 1", 5},  {2, "Mobilfunk 2", 5}};
        } else if (m_values.bLand == 2) {
            nodes = {{0, "swisscom", 2}, {1, "Inlandstarife", 9}, {2, "Fixnet (Inland)", 9}, {1, "Servicetarife", 6},
                     {2, "Internet", 6}};
        } else {
            nodes = {{0, "Deutsche Telekom", 2}, {1, "Inlandstarife", 3}, {2, "City", 3}};
            if (flag(m_settings.get(QStringLiteral("CityPlus"), QStringLiteral("CityPlus"), QStringLiteral("0"))))
                nodes << Node{2, "CityPlus", 3};
            nodes << Node{2, "Deutschland", 3};
            // The first option wins when both are set, so at most one pair of Select zones is
            // listed.
            if (flag(m_settings.get(options, QStringLiteral("UserOwnsSelect5/30"), QStringLiteral("0"))))
                nodes << Node{2, "City (Select 5/30)", 3} << Node{2, "Deutschland (Select 5/30)", 3};
            else if (flag(m_settings.get(options, QStringLiteral("UserOwnsSelect5Plus"), QStringLiteral("0"))))
                nodes << Node{2, "City (Select 5/10)", 3} << Node{2, "Deutschland (Select 5/10)", 3};
            nodes << Node{1, "Auslandstarife", 4} << Node{2, "Österreich", 4} << Node{1, "Mobiltarife", 5};
            for (const char* n : {"T-C-Netz", "C-Mobilboxen", "D1-Telekom", "D2 privat", "E-Plus", "E2 Interkom"})
                nodes << Node{2, n, 5};
            nodes << Node{1, "Servicetarife", 6};
            for (const char* n : {"0800 freecall", "01801", "01802", "01803", "01804", "01805", "0190-1/2/3/5", "0190-4/6",
                                  "0190-7/9", "01908", "01910"})
                nodes << Node{2, n, 6};
        }
        // Holds the latest node of each level. In the last branch "City" has level 2, so its
        // parent is parents[1], the "Inlandstarife" node, and its key becomes that node's key plus
        // "\City".
        QTreeWidgetItem* parents[3] = {nullptr, nullptr, nullptr};
        for (const Node& n : nodes) {
            const QString text = QString::fromUtf8(n.text);
            QTreeWidgetItem* parent = n.level > 0 ? parents[n.level - 1] : nullptr;
            const QString key = parent ? parent->data(0, kKeyRole).toString() + kSep + text : text;
            parents[n.level] = add(tree, parent, key, text, n.image);
        }
    }

    try {
        // Shared and read-only: the counter records into this file while it runs.
        db::Database db = db::Database::open(m_values.sVerbindungsDB, {false, true, false}, m_values.databaseKey);
        // A connection database without the carrier tables is an older format; the counter
        // converts it. The management program never renames the live database.
        if (!db.tableExists(QStringLiteral("Carrier")))
            throw db::DbError(3078, QStringLiteral("Die Verbindungsdatenbank enthält keine Tabelle 'Carrier'."));
        db::Recordset r = db.openRecordset(
            QStringLiteral("SELECT [Carriername], [Netzkennzahl] FROM [Carrier] ORDER BY Carriername;"));
        for (; !r.eof(); r.moveNext()) {
            // The key is the bare name, while the code goes into the visible text alone: name A
            // with code 010 shows "A  (010)" but is found under "A".
            const QString name = r.field(0).toString();
            const QString code = r.field(1).toString();
            const QString text = code.isEmpty() ? name : name + QStringLiteral("  (") + code + QLatin1Char(')');
            QTreeWidgetItem* carrier = add(tree, nullptr, name, text, 2);
            // The dummy child lets the carrier be expanded before its zones have been read.
            auto* placeholder = new QTreeWidgetItem(carrier, {kPlaceholder});
            placeholder->setData(0, kKeyRole, name + kSep + kPlaceholder);
        }
        r.close();
        db.close();
    } catch (const db::DbError& e) {
        // The built-in branch and the carriers added before the failure stay in the tree and can
        // be used; the error does not reach the caller.
        m_host.showTariffError(QStringLiteral("Es ist folgender Fehler beim Auslesen der Telefongesellschaften aufgetreten: \r")
                               + e.description()
                               + QStringLiteral("\r\rDaher können jetzt nur die Tarife der Telekom in Vantrel verwendet werden."));
    }
    if (tree->topLevelItemCount() > 0)
        tree->setCurrentItem(tree->topLevelItem(0));
}

// Database errors pass through to the caller. The query runs before the dummy child is deleted, so
// a failed open or query leaves the carrier as it was.
void TariffTrees::FillCarrierTree(QTreeWidget* tree, const QString& carrier)
{
    // Domestic zones carry the picture of the country's built-in branch: 8 for bLand 1, 9 for
    // bLand 2, otherwise 3.
    const int domestic = m_values.bLand == 1 ? 8 : m_values.bLand == 2 ? 9 : 3;
    static const char* const kGroups[] = {"Inlandstarife", "Auslandstarife", "Mobiltarife", "Servicetarife"};
    const int images[] = {domestic, 4, 5, 6};

    db::Database db = db::Database::open(m_values.sVerbindungsDB, {false, true, false}, m_values.databaseKey);
    db::Recordset r = db.openRecordset(
        QStringLiteral("SELECT Tarifzone, Tariftyp FROM Tarifzonen WHERE Carriername = ? ORDER BY Tariftyp, Tarifzone"),
        {db::Value(carrier)});
    // Deleting the item also takes it out of the tree; if find gives null, the delete does
    // nothing.
    delete find(tree, carrier + kSep + kPlaceholder);
    QTreeWidgetItem* parent = find(tree, carrier);
    QTreeWidgetItem* groups[4] = {nullptr, nullptr, nullptr, nullptr};
    for (; !r.eof(); r.moveNext()) {
        const int g = groupOf(r.field(1).toLong(-1));
        if (g < 0 || !parent)
            continue;
        // A group is made at its first zone, so a carrier without mobile zones gets no empty
        // mobile node. The sorting by Tariftyp thus also sets the order of the groups.
        if (!groups[g])
            groups[g] = add(tree, parent, carrier + kSep + QString::fromUtf8(kGroups[g]), QString::fromUtf8(kGroups[g]),
                            images[g]);
        const QString zone = r.field(0).toString();
        add(tree, groups[g], groups[g]->data(0, kKeyRole).toString() + kSep + zone, zone, images[g]);
    }
    r.close();
    db.close();
}

void TariffTrees::SelectInTarifTree(QTreeWidget* tree, const QString& key)
{
    // An empty key selects nothing; the call just completes the list of countries.
    if (key.isEmpty()) {
        FillTarifTree(tree, true);
        return;
    }
    // The second round serves the built-in carrier, whose countries the first round may have
    // added. If the key is still not found, the selection stays as it is.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (QTreeWidgetItem* item = find(tree, key)) {
            tree->setCurrentItem(item);
            return;
        }
        // A key without a separator names a top-level item, and loading children could not produce
        // it.
        const qsizetype sep = key.indexOf(kSep);
        if (sep < 0)
            return;
        const QString carrier = key.left(sep);
        if (carrier == kTelekom) {
            FillTarifTree(tree, true);
            continue;
        }
        try {
            FillCarrierTree(tree, carrier);
        } catch (const db::DbError&) {
            // An unreadable connection database leaves the selection unchanged, without a message.
            return;
        }
        if (QTreeWidgetItem* item = find(tree, key))
            tree->setCurrentItem(item);
        return;
    }
}

} // namespace vantrel::app::tariffs
