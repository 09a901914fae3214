/*
 * Shows the connection targets in three lists, one per tab (dial-up, ISDN-CAPI, manual), and
 * carries out the commands that add, edit, rename and delete them. Commands arrive as method names
 * through runMethod, as double clicks or as in-place edits. A command reads the selected row, asks
 * the user, changes the stored targets through m_targets and then refills the list from the store,
 * so the rows are a view and not the data. The host owns the active sub-area, tools and status
 * text; tab clicks are passed to it as tool clicks. Dial-up and manual changes are also reported
 * to the counter.
 */
#include "frmVerbindungsziele.h"

#include "TargetAreaHost.h"
#include "frmVerbindungszielISDN.h"
#include "frmVerbindungszielManuell.h"

#include "areas/TargetCommands.h"
#include "ras/RasBackend.h"
#include "settings/SettingsStore.h"
#include "sys/MessageBoxService.h"
#include "ui/TahomaFont.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vantrel::app::targets {

namespace {

const QString kTitle = QStringLiteral("Vantrel");
// Refusing a rename needs this copy, because the item's text already holds the typed name when
// itemChanged arrives.
constexpr int kStoredName = Qt::UserRole;   // the name before an in-place edit

// The tools each list switches on or off. tlBearbeiten and tlEntfernen stand in all three sets, so
// a list may touch its set only while its own sub-area is active; otherwise an empty ISDN list
// would disable the tools of a filled dial-up list.
const QStringList kRasTools{QStringLiteral("tlEigenschaften"),       QStringLiteral("tlEigenschaftenToolbar"),
                            QStringLiteral("tlVerknuepfungToolbar"), QStringLiteral("tlBearbeiten"),
                            QStringLiteral("tlEntfernen"),           QStringLiteral("tlVerbindenToolbar")};
const QStringList kIsdnTools{QStringLiteral("tlUmbenennen"), QStringLiteral("tlBearbeiten"), QStringLiteral("tlEntfernen")};
const QStringList kManualTools{QStringLiteral("tlVerbindenToolbar"), QStringLiteral("tlUmbenennen"),
                               QStringLiteral("tlBearbeiten"),       QStringLiteral("tlEntfernen"),
                               QStringLiteral("tlVerknuepfungToolbar")};

// Builds one list with the settings the three share. EditKeyPressed only permits editing by the
// platform's edit key; a row can be renamed only if fill() also gives it ItemIsEditable.
QTreeWidget* makeList(const QString& name, const QStringList& columns, const QList<int>& twips, QWidget* parent)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setHeaderLabels(columns);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::EditKeyPressed);
    list->setIconSize(QSize(16, 16));
    // Flat headers: no click on a column does anything.
    list->header()->setSectionsClickable(false);
    // Widths come in twips, at 15 to the pixel, and the integer division drops the remainder: 2200
    // becomes 146 pixels, 1100 becomes 73 and 670 becomes 44.
    for (int c = 0; c < twips.size(); ++c)
        list->setColumnWidth(c, twips.at(c) / 15);
    return list;
}

} // namespace

// Paints the 16 by 16 icon for a target state at run time: a coloured rounded square with one
// white character. It builds a new pixmap on each call and needs a running GUI application, as
// QPixmap does.
QIcon targetPicture(Picture picture)
{
    struct Look { QColor colour; const char* letter; };
    const auto look = [&]() -> Look {
        switch (picture) {
        case Picture::Manual: return {QColor(0x2e, 0x7d, 0x32), "M"};
        case Picture::RasConfigured: return {QColor(0x15, 0x65, 0xc0), "D"};
        case Picture::Modem: return {QColor(0x60, 0x60, 0x60), "m"};
        case Picture::RasUnconfigured: return {QColor(0x9e, 0x9e, 0x9e), "?"};
        case Picture::Hourglass: return {QColor(0xf9, 0xa8, 0x25), "…"};
        case Picture::TOnline: return {QColor(0xe2, 0x00, 0x74), "T"};
        case Picture::Aol: return {QColor(0x00, 0x3c, 0x8f), "A"};
        case Picture::Isdn: return {QColor(0x6a, 0x1b, 0x9a), "I"};
        }
        // Reached only for a value outside the cases above, which gets a gray square without a
        // letter. As the switch has no default, a compiler can warn when a new Picture has no
        // case.
        return {Qt::gray, ""};
    }();
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(look.colour);
    p.setPen(look.colour.darker(130));
    // The half-pixel offset puts the one-pixel outline on pixel centres, from 0.5 to 15.5, so the
    // straight edges stay sharp under antialiasing and inside the pixmap.
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QFont font = p.font();
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    // The letters are UTF-8 byte strings. The hourglass ellipsis takes three bytes, so decoding it
    // as Latin-1 would draw three characters instead of one.
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::fromUtf8(look.letter));
    return QIcon(pixmap);
}

// Builds the tab bar and the three lists but reads no targets; the lists stay empty until a
// refresh method runs. m_targets is built from m_services, not from the moved-from parameter, so
// m_services must be declared before m_targets in the class.
frmVerbindungsziele::frmVerbindungsziele(TargetAreaHost& host, TargetAreaServices services, QWidget* parent)
    : QFrame(parent), m_host(host), m_services(std::move(services)),
      m_targets(m_services.settings, m_services.sectionPhonebook)
{
    setObjectName(QStringLiteral("picVerbindungsziele"));
    // Stays in the status line until a refresh replaces it with the number of targets.
    m_host.setTargetStatusText(QStringLiteral("Bitte warten..."));
    const bool vista = m_services.iOSKind == 6;

    regVerbindungsziele = new QTabBar(this);
    regVerbindungsziele->setObjectName(QStringLiteral("regVerbindungsziele"));
    regVerbindungsziele->setExpanding(false);
    // The key, not the caption, identifies a tab later on: captions vary with the system kind,
    // while tabClicked and the currentChanged handler look the key up in their tables. A changed
    // key must be changed there too.
    const struct { const char* caption; const char* key; const char* tip; Picture picture; } tabs[] = {
        {vista ? "Wählverbindungen" : "DFÜ-Verbindungen", "RAS",
         vista ? "Verbindungsziele für Wählverbindungsüberwachung" : "Verbindungsziele für DFÜ-Verbindungsüberwachung",
         Picture::RasConfigured},
        {"ISDN-CAPI", "CAPI", "Verbindungsziele für ISDN-CAPI-Überwachung", Picture::Isdn},
        {"Manuell", "Manuell", "Verbindungsziele für manuelle Aufzeichnung", Picture::Manual},
    };
    for (const auto& t : tabs) {
        // The first addTab makes that tab current and emits currentChanged. The handlers are
        // connected further down, so building the bar does not click a tool in the host.
        const int i = regVerbindungsziele->addTab(targetPicture(t.picture), QString::fromUtf8(t.caption));
        regVerbindungsziele->setTabData(i, QString::fromLatin1(t.key));
        regVerbindungsziele->setTabToolTip(i, QString::fromUtf8(t.tip));
    }

    Liste = makeList(QStringLiteral("Liste"),
                     {vista ? QStringLiteral("Wählverbindung") : QStringLiteral("DFÜ-Verbindung"), QStringLiteral("Tarif"),
                      QStringLiteral("Vorlaufzeit")},
                     {2200, 2200, 670}, this);
    ListeISDN = makeList(QStringLiteral("ListeISDN"),
                         {QStringLiteral("Verbindungsziel"), QStringLiteral("Rufnummer"), QStringLiteral("Tarif")},
                         {2200, 1100, 2200}, this);
    ListeManuell = makeList(QStringLiteral("ListeManuell"), {QStringLiteral("Verbindungsziel"), QStringLiteral("Tarif")},
                            {2200, 2200}, this);
    // Each list is named by its tab.
    for (int i = 0; i < regVerbindungsziele->count() && i < 3; ++i)
        (i == 0 ? Liste : i == 1 ? ListeISDN : ListeManuell)->setAccessibleName(regVerbindungsziele->tabText(i).remove(u'&'));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(regVerbindungsziele);
    for (QTreeWidget* list : {Liste, ListeISDN, ListeManuell})
        layout->addWidget(list);
    // All three lists share one layout, and hiding two leaves the dial-up list in view, which
    // matches the first tab being current.
    ListeISDN->hide();
    ListeManuell->hide();

    connect(regVerbindungsziele, &QTabBar::tabBarClicked, this, &frmVerbindungsziele::tabClicked);
    // Keys move between tabs too; a tab the tool selected itself is its list already.
    connect(regVerbindungsziele, &QTabBar::currentChanged, this, [this](int index) {
        // Translates tab keys into the host's sub-area names, which differ for ISDN: the tab is
        // CAPI, the sub-area is ISDN. When both sides already agree, the host made the change
        // itself, and passing it on would click its tool a second time.
        static const QHash<QString, QString> lists{{QStringLiteral("RAS"), QStringLiteral("RAS")},
                                                   {QStringLiteral("CAPI"), QStringLiteral("ISDN")},
                                                   {QStringLiteral("Manuell"), QStringLiteral("Manuell")}};
        if (lists.value(regVerbindungsziele->tabData(index).toString()) != m_host.activeSubArea())
            tabClicked(index);
    });
    // Wires a double click to the list's edit command. The command takes its row from the
    // selection, not from the signal, hence the check for exactly one selected row. The inner
    // lambda copies list and method because it runs long after these parameters are gone.
    const auto bearbeiten = [this](QTreeWidget* list, void (frmVerbindungsziele::*method)()) {
        connect(list, &QTreeWidget::itemDoubleClicked, this, [this, list, method] {
            if (list->selectedItems().size() == 1)
                (this->*method)();
        });
    };
    bearbeiten(Liste, &frmVerbindungsziele::VerbindungRASBearbeiten);
    bearbeiten(ListeISDN, &frmVerbindungsziele::VerbindungISDNBearbeiten);
    bearbeiten(ListeManuell, &frmVerbindungsziele::VerbindungManuellBearbeiten);
    // itemChanged also fires for changes made by code, so code that alters rows of these two lists
    // must hold m_filling while it does. The dial-up list is not connected because its rows cannot
    // be edited.
    connect(ListeISDN, &QTreeWidget::itemChanged, this, &frmVerbindungsziele::nameEdited);
    connect(ListeManuell, &QTreeWidget::itemChanged, this, &frmVerbindungsziele::nameEdited);

    ui::useTahomaWhereAvailable(this);
    // Makes the first dial-up refresh show the hourglass row while it reads.
    m_firstFill = true;
}

// Runs a command by its name, matched exactly and with case. An unknown name does nothing and
// returns false; true means that the method ran, not that it changed anything, since a command
// without a selected row or with a refused confirmation also ends here.
bool frmVerbindungsziele::runMethod(const QString& method)
{
    static const QHash<QString, void (frmVerbindungsziele::*)()> methods{
        {QStringLiteral("ListeAktualisieren"), &frmVerbindungsziele::ListeAktualisieren},
        {QStringLiteral("ListeISDNAktualisieren"), &frmVerbindungsziele::ListeISDNAktualisieren},
        {QStringLiteral("ListeManuellAktualisieren"), &frmVerbindungsziele::ListeManuellAktualisieren},
        {QStringLiteral("VerbindungRASHinzufuegen"), &frmVerbindungsziele::VerbindungRASHinzufuegen},
        {QStringLiteral("VerbindungRASBearbeiten"), &frmVerbindungsziele::VerbindungRASBearbeiten},
        {QStringLiteral("VerbindungRASEigenschaften"), &frmVerbindungsziele::VerbindungRASEigenschaften},
        {QStringLiteral("VerbindungRASEntfernen"), &frmVerbindungsziele::VerbindungRASEntfernen},
        {QStringLiteral("VerbindungISDNBearbeiten"), &frmVerbindungsziele::VerbindungISDNBearbeiten},
        {QStringLiteral("VerbindungISDNEntfernen"), &frmVerbindungsziele::VerbindungISDNEntfernen},
        {QStringLiteral("VerbindungManuellHinzufuegen"), &frmVerbindungsziele::VerbindungManuellHinzufuegen},
        {QStringLiteral("VerbindungManuellBearbeiten"), &frmVerbindungsziele::VerbindungManuellBearbeiten},
        {QStringLiteral("VerbindungManuellEntfernen"), &frmVerbindungsziele::VerbindungManuellEntfernen},
        {QStringLiteral("tmrStartEinlesen_Timer"), &frmVerbindungsziele::tmrStartEinlesen_Timer},
    };
    const auto it = methods.constFind(method);
    if (it == methods.cend())
        return false;
    (this->*(*it))();
    return true;
}

// Saves the host's sub-area name (RAS, ISDN or Manuell), not the tab key, so ISDN is stored and
// not CAPI.
void frmVerbindungsziele::unload()
{
    m_services.settings.save(m_services.sectionCurrentSettings, QStringLiteral("ConnectionsArea"), m_host.activeSubArea());
}

// Switches a whole set and refreshes the host's tools once at the end instead of after each tool.
void frmVerbindungsziele::setTools(const QStringList& tools, bool on)
{
    for (const QString& tool : tools)
        m_host.setTargetToolEnabled(tool, on);
    m_host.refreshTargetTools();
}

// Replaces all rows of a list. Pointers to its old items are dead afterwards, so callers must copy
// the cell texts they need before they refresh. The user's selection is lost as well.
void frmVerbindungsziele::fill(QTreeWidget* list, const std::vector<TargetRow>& rows, int columns)
{
    // Setting icons, data and flags on an item already in the tree emits itemChanged; without this
    // flag nameEdited would take each of them for a rename.
    m_filling = true;
    list->clear();
    for (const TargetRow& row : rows) {
        QStringList cells{row.name, row.second, row.third};
        // Cuts the three cells to the list's width: with 2 columns the manual list gets name and
        // second, and third is dropped.
        auto* item = new QTreeWidgetItem(list, cells.mid(0, columns));
        item->setIcon(0, targetPicture(row.picture));
        item->setData(0, kStoredName, row.name);
        if (list != Liste)
            item->setFlags(item->flags() | Qt::ItemIsEditable);   // the dial-up list has no rename
    }
    // The first row is the chosen one until the user picks another, as the list control
    // did: the connect, shortcut and rename tools, enabled for a filled list, act on it.
    if (list->topLevelItemCount() > 0)
        list->selectionModel()->setCurrentIndex(list->model()->index(0, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_filling = false;
}

// Reads the phonebook anew and rebuilds the dial-up list from it. Tools change only while the RAS
// sub-area is active.
void frmVerbindungsziele::ListeAktualisieren()
{
    const bool shown = m_host.activeSubArea() == QLatin1String("RAS");
    Liste->clear();
    if (m_firstFill) {
        fill(Liste, {{QStringLiteral("Verbindungen überprüfen..."), {}, {}, Picture::Hourglass}}, 3);
        // The read below blocks the event loop, so an ordinary update() would not paint the
        // waiting row before it had been replaced.
        Liste->repaint();
    }
    QStringList entries;
    if (m_services.ras.phonebookEntries(entries) != 0)
        entries.clear();   // no phonebook to read: no entries
    if (!entries.isEmpty() && shown)
        setTools(kRasTools, true);
    const std::vector<TargetRow> rows = m_targets.dialUpRows(entries);
    m_firstFill = false;
    fill(Liste, rows, 3);
    if (rows.empty() && shown) {
        setTools(kRasTools, false);
        m_host.setTargetStatusText(targetCountText(0));
        return;
    }
    m_host.setTargetStatusText(targetCountText(int(rows.size())));
}

// Refills the ISDN list even when another tab is in front, but leaves the tools and status text
// alone then, since they belong to the visible list.
void frmVerbindungsziele::ListeISDNAktualisieren()
{
    const bool shown = m_host.activeSubArea() == QLatin1String("ISDN");
    const std::vector<TargetRow> rows = m_targets.isdnRows();
    fill(ListeISDN, rows, 3);
    if (shown) {
        setTools(kIsdnTools, !rows.empty());
        m_host.setTargetStatusText(targetCountText(int(rows.size())));
    }
}

// Works like the ISDN refresh, with two columns: here column 1 is the tariff, whereas in the ISDN
// list it is the phone number.
void frmVerbindungsziele::ListeManuellAktualisieren()
{
    const bool shown = m_host.activeSubArea() == QLatin1String("Manuell");
    const std::vector<TargetRow> rows = m_targets.manualRows();
    fill(ListeManuell, rows, 2);
    if (shown) {
        setTools(kManualTools, !rows.empty());
        m_host.setTargetStatusText(targetCountText(int(rows.size())));
    }
}

// Fills all three lists. The dial-up refresh writes its count to the status line whichever tab is
// active, so it has to run first; the ISDN or manual refresh then overwrites it if its own
// sub-area is the active one.
void frmVerbindungsziele::tmrStartEinlesen_Timer()
{
    ListeAktualisieren();
    ListeISDNAktualisieren();
    ListeManuellAktualisieren();
}

// Does not switch lists itself but clicks the matching tool in the host, so a tab and its tool
// take the same path.
void frmVerbindungsziele::tabClicked(int index)
{
    static const QHash<QString, QString> tools{{QStringLiteral("RAS"), QStringLiteral("tlVerbindungszieleRAS")},
                                               {QStringLiteral("CAPI"), QStringLiteral("tlVerbindungszieleISDN")},
                                               {QStringLiteral("Manuell"), QStringLiteral("tlVerbindungszieleManuell")}};
    // A click beside the tabs reports index -1, which has no tab data; the lookup then yields an
    // empty string and nothing is clicked.
    const QString tool = tools.value(regVerbindungsziele->tabData(index).toString());
    if (!tool.isEmpty())
        m_host.clickTargetTool(tool);
}

// Returns null when nothing is selected. The lists allow a single selection, so the first item is
// the only one. The pointer lasts until the next fill() of that list.
QTreeWidgetItem* frmVerbindungsziele::selectedRow(QTreeWidget* list) const
{
    const auto selected = list->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void frmVerbindungsziele::exclamation(const QString& text)
{
    m_services.boxes.warning(text, kTitle, window());
}

void frmVerbindungsziele::tellCounter(const char* command)
{
    // The counter reads the section afresh: it must be on disk first.
    m_targets.sync();
    m_host.sendTargetCommand(QString::fromLatin1(command));
}

// Stores a name typed into a row, or puts the old one back with a message. The raw text goes to
// the store, while the row shows the trimmed form: " Office " ends up as "Office" in both the cell
// and kStoredName.
void frmVerbindungsziele::nameEdited(QTreeWidgetItem* item, int column)
{
    if (m_filling || column != 0)
        return;
    QTreeWidget* list = item->treeWidget();
    const QString oldName = item->data(0, kStoredName).toString();
    const QString typed = item->text(0);
    // Writes the visible and the remembered name together, so the next edit compares against the
    // right old name. m_filling keeps setText from calling nameEdited again from within itself.
    const auto setName = [&](const QString& shown, const QString& stored) {
        m_filling = true;
        item->setText(0, shown);
        item->setData(0, kStoredName, stored);
        m_filling = false;
    };
    if (typed == oldName)
        return;
    const QString name = typed.trimmed();
    if (list == ListeISDN) {
        // An ISDN target is found by its number in column 1, so the old name is not needed here; a
        // manual target below is found by its old name.
        if (m_targets.renameIsdn(item->text(1), typed) == Saved::TooLong) {
            setName(oldName, oldName);
            return exclamation(nameTooLongText());
        }
        return setName(name, name);   // the counter reads the ISDN keys for every call
    }
    switch (m_targets.renameManual(oldName, typed)) {
    case Saved::TooLong:
        setName(oldName, oldName);
        return exclamation(nameTooLongText());
    case Saved::Duplicate:
    // An empty name is refused with the same message as a duplicate.
    case Saved::Empty:
        setName(oldName, oldName);
        return exclamation(duplicateNameText(name));
    case Saved::Ok:
        setName(name, name);
        tellCounter("VERBINDUNGSZIELE_MANUELL_AKTUALISIEREN");
        return;
    }
}

// An empty entry name asks the editor for a new entry. The editor's outcome is not consulted: the
// list is read again and the counter told in any case.
void frmVerbindungsziele::VerbindungRASHinzufuegen()
{
    m_host.openEntryEditor(QString());
    ListeAktualisieren();
    tellCounter("VERBINDUNGSZIELE_RAS_AKTUALISIEREN");
}

void frmVerbindungsziele::VerbindungRASBearbeiten()
{
    QTreeWidgetItem* row = selectedRow(Liste);
    if (!row)
        return;
    // A copy, because the refresh below deletes the row this text comes from.
    const QString entry = row->text(0);
    m_host.setTargetBusyCursor(true);
    m_host.editDialUpTarget(entry,
                            QStringLiteral("Geben Sie an, ob und mit welchem Tarif Verbindungen mit ") + entry
                                + QStringLiteral(" aufgezeichnet werden sollen."),
                            QStringLiteral("Verbindungsziel '") + entry + QStringLiteral("' bearbeiten"));
    ListeAktualisieren();
    m_host.setTargetBusyCursor(false);
}

// Opens the system entry's editor, except for the two targets that belong to provider software.
// Those are recognised by their exact names and only get a message saying where their settings are
// made.
void frmVerbindungsziele::VerbindungRASEigenschaften()
{
    QTreeWidgetItem* row = selectedRow(Liste);
    if (!row)
        return;
    const QString entry = row->text(0);
    if (entry == tOnlineTarget()) {
        m_services.boxes.information(
            QStringLiteral("Die Eigenschaften für das Verbindungsziel \"T-Online über die T-Online-Software\" können nur "
                           "in der T-Online-Software eingestellt werden.\n\nUm Ihre Einstellungen für den "
                           "T-Online-Zugang zu ändern, starten Sie die T-Online-Software, und aktivieren Sie dort das "
                           "Menü \"Einstellungen\"."),
            kTitle, window());
        return;
    }
    if (entry == aolTarget()) {
        m_services.boxes.information(
            QStringLiteral("Die Eigenschaften für das Verbindungsziel \"AOL über die AOL-Software\" können nur in der "
                           "AOL-Software eingestellt werden.\n\nUm Ihre Einstellungen für den AOL-Zugang zu ändern, "
                           "starten Sie die AOL-Software, und nehmen Sie dort die entsprechenden Änderungen an den "
                           "Einstellungen vor."),
            kTitle, window());
        return;
    }
    m_host.openEntryEditor(entry);
}

// Builds the question asked before a dial-up target is deleted. The provider-software targets come
// first because only settings of this program are removed for them; for other entries the text
// warns that the system's connection goes too.
QString frmVerbindungsziele::removalText(const QString& name) const
{
    if (name == tOnlineTarget())
        return QStringLiteral("Das Verbindungsziel \"T-Online über die T-Online-Software\" und seine Tarifeinstellungen "
                              "werden aus Vantrel gelöscht.\n\n\nDas Löschen betrifft nur Einstellungen in Vantrel. Es "
                              "hat keine Auswirkungen auf die T-Online-Software selbst und auf die bereits "
                              "aufgezeichneten T-Online-Verbindungen.");
    if (name == aolTarget())
        return QStringLiteral("Das Verbindungsziel \"AOL über die AOL-Software\" und seine Tarifeinstellungen werden aus "
                              "Vantrel gelöscht.\n\n\nDas Löschen betrifft nur Einstellungen in Vantrel. Es hat keine "
                              "Auswirkungen auf die Ihre AOL-Software, Ihren AOL-Zugang und auf die bereits "
                              "aufgezeichneten AOL-Verbindungen.");
    const int os = m_services.iOSKind;
    const QString kind = os == 6 ? QStringLiteral("Wählverbindung") : QStringLiteral("DFÜ-Verbindung");
    // The system's connections take the place of the Windows folder the old text named.
    const QString folder = os == 3 ? QStringLiteral("Netzwerk- und DFÜ-Verbindungen") : QStringLiteral("Netzwerkverbindungen");
    // Long names with small fonts get a tighter text: with smallFonts set, a name of 16 characters
    // is followed by one line break, a name of 15 by a blank line.
    const QString separator = m_services.smallFonts && name.size() >= 16 ? QStringLiteral("\n") : QStringLiteral("\n\n");
    return QStringLiteral("Sie beabsichtigen, die ") + kind + QStringLiteral(" '") + name + QStringLiteral("' zu löschen.")
        + separator + QStringLiteral("Beachten Sie: Die Verbindung '") + name
        + QStringLiteral("' wird dadurch nicht nur aus der Liste der Vantrel-Verbindungsziele, sondern auch aus den "
                         "\"")
        + folder + QStringLiteral("\" des Systems gelöscht! Auch alle anderen Internet-Programme werden somit die ") + kind
        + QStringLiteral(" nach dem Löschen nicht mehr nutzen können.");
}

// Deletes in a fixed order after the confirmation: the system entry, the program's own settings,
// then the refresh and the message to the counter. Refreshing earlier would list the entry again
// from the phonebook.
void frmVerbindungsziele::VerbindungRASEntfernen()
{
    QTreeWidgetItem* row = selectedRow(Liste);
    if (!row)
        return;
    const QString name = row->text(0);
    if (!m_host.confirmTargetRemoval(removalText(name)))
        return;
    // Provider-software targets skip the phonebook, as their confirmation promises that only
    // settings here are deleted.
    if (!isProviderSoftwareTarget(name))
        m_services.ras.deleteEntry(name);   // its result is not looked at; the list shows what is left
    m_targets.removeDialUp(name);
    ListeAktualisieren();
    tellCounter("VERBINDUNGSZIELE_RAS_AKTUALISIEREN");
}

// Edits the name and tariff of the selected ISDN target. The dialog's result is not checked, so
// the sync and refresh also follow a cancelled dialog; the manual dialogs below act only on
// Accepted.
void frmVerbindungsziele::VerbindungISDNBearbeiten()
{
    QTreeWidgetItem* row = selectedRow(ListeISDN);
    if (!row)
        return;
    frmVerbindungszielISDN dialog(m_targets, m_services.boxes,
                                  countryTariffChoices(m_services.providerDatabase, m_services.land), window());
    dialog.load(row->text(0), row->text(1), row->text(2));
    dialog.txtHelp->setText(
        QStringLiteral("Geben Sie eine Bezeichnung für das Verbindungsziel und den Tarif für ISDN-Verbindungen mit der "
                       "Rufnummer ")
        + row->text(1) + QStringLiteral(" an."));
    dialog.exec();
    m_targets.sync();
    ListeISDNAktualisieren();
}

void frmVerbindungsziele::VerbindungISDNEntfernen()
{
    QTreeWidgetItem* row = selectedRow(ListeISDN);
    if (!row)
        return;
    if (!m_host.confirmTargetRemoval(QStringLiteral("Sie beabsichtigen, '") + row->text(0)
                                     + QStringLiteral("' aus der Liste der Verbindungsziele für die "
                                                      "ISDN-CAPI-Überwachung zu löschen.")))
        return;
    // The number in column 1 identifies the target, not the name shown in the question.
    m_targets.removeIsdn(row->text(1));
    m_targets.sync();
    ListeISDNAktualisieren();
}

void frmVerbindungsziele::VerbindungManuellHinzufuegen()
{
    // Counts the rows of the list, so the limit relies on the list being up to date. The message
    // spells out the number 30; a change to the constant needs a change to the text.
    if (ListeManuell->topLevelItemCount() >= kMaxManualTargets) {
        exclamation(QStringLiteral("Ihre Verbindungsziele können nicht mehr als 30 manuell gestartete Verbindungen "
                                   "umfassen!\n\nLöschen Sie Verbindungsziele, die Sie nicht mehr benötigen, oder wählen "
                                   "Sie\n(Unbekannt) im Menü, wenn Sie eine Verbindung starten, um eine Verbindung\nohne "
                                   "Namen aufzuzeichnen."));
        return;
    }
    frmVerbindungszielManuell dialog(m_targets, m_services.boxes,
                                     countryTariffChoices(m_services.providerDatabase, m_services.land), window());
    // True loads the dialog for a new target; the edit command passes false with the row's name
    // and tariff.
    dialog.load(true);
    if (dialog.exec() == QDialog::Accepted) {
        ListeManuellAktualisieren();
        tellCounter("VERBINDUNGSZIELE_MANUELL_AKTUALISIEREN");
    }
}

void frmVerbindungsziele::VerbindungManuellBearbeiten()
{
    QTreeWidgetItem* row = selectedRow(ListeManuell);
    if (!row)
        return;
    frmVerbindungszielManuell dialog(m_targets, m_services.boxes,
                                     countryTariffChoices(m_services.providerDatabase, m_services.land), window());
    dialog.load(false, row->text(0), row->text(1));
    if (dialog.exec() == QDialog::Accepted) {
        ListeManuellAktualisieren();
        tellCounter("VERBINDUNGSZIELE_MANUELL_AKTUALISIEREN");
    }
}

// Removes the selected manual target by name, which works as its key because renames to an
// existing name are refused. The name is copied first, since the refresh deletes the row.
void frmVerbindungsziele::VerbindungManuellEntfernen()
{
    QTreeWidgetItem* row = selectedRow(ListeManuell);
    if (!row)
        return;
    const QString name = row->text(0);
    if (!m_host.confirmTargetRemoval(QStringLiteral("Sie beabsichtigen, '") + name
                                     + QStringLiteral("' aus der Liste der Verbindungsziele für die manuelle "
                                                      "Verbindungsaufzeichnung zu löschen.")))
        return;
    m_targets.removeManual(name);
    ListeManuellAktualisieren();
    tellCounter("VERBINDUNGSZIELE_MANUELL_AKTUALISIEREN");
}

} // namespace vantrel::app::targets
