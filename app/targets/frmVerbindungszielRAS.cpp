/*
 * Edits one dial-up entry on four tabs: tariff, programs to run after connecting, keep-alive and
 * lead time. The constructor builds the pages and ends with Form_Load, which fills them from the
 * settings store and the auto-run database. While the dialog is open, the tree widget itself holds
 * the auto-run rows, and drops and the entry dialog change them only there. Choosing not to record
 * takes away the tabs behind the first. Nothing is stored before Command2_Click, which checks the
 * lead time, saves the settings and then writes the rows.
 */
#include "targets/frmVerbindungszielRAS.h"

#include "targets/TargetSettings.h"
#include "targets/frmAutoAusfuehren.h"

#include "settings/SettingsStore.h"
#include "sys/MessageBoxService.h"
#include "targets/FormParts.h"
#include "ui/TahomaFont.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vantrel::app::targets {

namespace {


QWidget* page(const QString& name, QWidget* parent)
{
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    return w;
}

QLabel* dialUpPicture(QWidget* parent, const QString& name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setPixmap(parent->style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(32, 32));
    return l;
}

// The key is kept as tab data and picks the page, so code can recognise a tab whatever its
// position. The caption holds umlauts and is read as UTF-8.
struct TabDef {
    const char* key;
    const char* caption;
};
// The order matters: setRecordTabs adds entries 1 to 3 behind the tariff tab, and
// cmbProvider_Click goes to index 2 for the keep-alive tab.
constexpr TabDef kRasTabs[] = {{"T", "Tarif"},
                            {"A", "AutoAusführen"},
                            {"R", "Verbindung aufrechterhalten"},
                            {"V", "Vorlaufzeit"}};

} // namespace

// Builds the whole dialog and loads it, so it is complete when the constructor returns, apart from
// the help text, which setHelpText supplies. The host, settings and message boxes are held by
// reference and must outlive the dialog.
frmVerbindungszielRAS::frmVerbindungszielRAS(DialUpTargetHost& host, settings::SettingsStore& settings,
                                             sys::MessageBoxService& boxes, const TargetPropsSession& session,
                                             QString entry, bool fromStartPage, QWidget* parent)
    : QDialog(parent), m_host(host), m_settings(settings), m_boxes(boxes), m_session(session), m_entry(std::move(entry)),
      m_fromStartPage(fromStartPage)
{
    setObjectName(QStringLiteral("frmVerbindungszielRAS"));
    setModal(true);

    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->setExpanding(false);
    pages = new QStackedWidget(this);
    picTarife = page(QStringLiteral("picTarife"), pages);
    // The object name keeps the umlaut while the member is spelled with "ue". A lookup by object
    // name has to use the umlaut form; the same holds for the buttons and menu below.
    picAusfuehren = page(QStringLiteral("picAusführen"), pages);
    picVerbindungAufrechterhalten = page(QStringLiteral("picVerbindungAufrechterhalten"), pages);
    picVorlaufzeit = page(QStringLiteral("picVorlaufzeit"), pages);
    for (QWidget* p : {picTarife, picAusfuehren, picVerbindungAufrechterhalten, picVorlaufzeit})
        pages->addWidget(p);

    // Tarif
    txtHelp = namedLabel(QStringLiteral("txtHelp"), QString(), picTarife);
    // Both radio buttons have picTarife as parent, which makes them exclude each other without a
    // button group.
    optAufzeichnen = new QRadioButton(QStringLiteral("Verbindungen mit folgendem Tarif aufzeichnen:"), picTarife);
    optAufzeichnen->setObjectName(QStringLiteral("optAufzeichnen"));
    Option5 = new QRadioButton(QStringLiteral("Verbindungen nicht aufzeichnen"), picTarife);
    Option5->setObjectName(QStringLiteral("Option5"));
    Label5 = namedLabel(QStringLiteral("Label5"), QStringLiteral("Tarif:"), picTarife, false);
    cmbProvider = new QComboBox(picTarife);
    cmbProvider->setObjectName(QStringLiteral("cmbProvider"));
    cmbProvider->setMaxVisibleItems(20);   // room for about 20 tariffs
    cmbProvider->setMinimumWidth(260);
    {
        auto* grid = new QGridLayout(picTarife);
        grid->addWidget(dialUpPicture(picTarife, QStringLiteral("ImageDFÜ")), 0, 0, Qt::AlignTop);
        grid->addWidget(txtHelp, 0, 1, 1, 2);
        grid->addWidget(optAufzeichnen, 1, 1, 1, 2);
        grid->addWidget(Label5, 2, 1, Qt::AlignRight);
        grid->addWidget(cmbProvider, 2, 2);
        grid->addWidget(Option5, 3, 1, 1, 2);
        grid->setColumnStretch(2, 1);
        grid->setRowStretch(4, 1);
    }

    // AutoAusführen
    Label1 = namedLabel(QStringLiteral("Label1"),
                   QStringLiteral("Ziehen Sie mit der Maus beliebige Programme, Dokumente, Verknüpfungen oder "
                                  "Internet-Adressen aus Ihren Favoriten auf den unteren Bereich, wenn diese von "
                                  "Vantrel nach dem Verbindungsaufbau automatisch ausgeführt werden sollen."),
                   picAusfuehren);
    Liste = new QTreeWidget(picAusfuehren);
    Liste->setAccessibleName(QStringLiteral("Automatisch auszuführende Programme"));
    Liste->setObjectName(QStringLiteral("Liste"));
    Liste->setHeaderLabels({QStringLiteral("Programmname"), QStringLiteral("Pfad"), QStringLiteral("Schalter"),
                            QStringLiteral("Fenstermodus")});
    Liste->setRootIsDecorated(false);
    // Several rows can be marked at once. Editing and removing work on exactly one row, which
    // selectedRow checks.
    Liste->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Liste->setColumnWidth(0, 120);
    Liste->setColumnWidth(1, 180);
    // In a scroll area the viewport receives the drop and mouse events, not the tree widget
    // itself, so both the drop flag and the filter belong there.
    Liste->viewport()->setAcceptDrops(true);
    Liste->viewport()->installEventFilter(this);
    cmdHinzufuegen = namedDialogButton(QStringLiteral("cmdHinzufügen"), QStringLiteral("Hinzufügen..."), picAusfuehren);
    cmdBearbeiten = namedDialogButton(QStringLiteral("cmdBearbeiten"), QStringLiteral("Bearbeiten..."), picAusfuehren);
    cmdEntfernen = namedDialogButton(QStringLiteral("cmdEntfernen"), QStringLiteral("Entfernen"), picAusfuehren);
    cmdBearbeiten->setEnabled(false);
    cmdEntfernen->setEnabled(false);
    mnuAusfuehren = new QMenu(this);
    mnuAusfuehren->setObjectName(QStringLiteral("mnuAusführen"));
    QAction* edit = mnuAusfuehren->addAction(QStringLiteral("Bearbeiten..."));
    edit->setObjectName(QStringLiteral("mnuAusführenBearbeiten"));
    QAction* remove = mnuAusfuehren->addAction(QStringLiteral("Entfernen"));
    remove->setObjectName(QStringLiteral("mnuAusführenEntfernen"));
    // Shown in bold, and the same action that a double click on a row runs.
    mnuAusfuehren->setDefaultAction(edit);
    {
        auto* v = new QVBoxLayout(picAusfuehren);
        v->addWidget(Label1);
        v->addWidget(Liste, 1);
        auto* row = new QHBoxLayout;
        row->addStretch();
        row->addWidget(cmdHinzufuegen);
        row->addWidget(cmdBearbeiten);
        row->addWidget(cmdEntfernen);
        v->addLayout(row);
    }

    // Verbindung aufrechterhalten
    Label9 = namedLabel(QStringLiteral("Label9"),
                   QStringLiteral("Wenn Sie das folgende Kontrollkästchen aktivieren, wird Vantrel die Aktion "
                                  "\"Verbindung aufrechterhalten\" immer automatisch aktivieren, nachdem die Verbindung "
                                  "hergestellt wurde."),
                   picVerbindungAufrechterhalten);
    chkAufrechterhalten = new QCheckBox(QStringLiteral("Verbindung immer aufrechterhalten"), picVerbindungAufrechterhalten);
    chkAufrechterhalten->setObjectName(QStringLiteral("chkAufrechterhalten"));
    lblAufrechterhaltenMsg = namedLabel(QStringLiteral("lblAufrechterhaltenMsg"), QString(), picVerbindungAufrechterhalten);
    lblAufrechterhaltenWarnung = namedLabel(QStringLiteral("lblAufrechterhaltenWarnung"), QString(), picVerbindungAufrechterhalten);
    {
        auto* v = new QVBoxLayout(picVerbindungAufrechterhalten);
        v->addWidget(Label9);
        v->addWidget(chkAufrechterhalten);
        v->addWidget(lblAufrechterhaltenMsg);
        v->addWidget(lblAufrechterhaltenWarnung);
        v->addStretch();
    }

    // Vorlaufzeit
    Label2 = namedLabel(QStringLiteral("Label2"), QString(), picVorlaufzeit);
    Label3 = namedLabel(QStringLiteral("Label3"), QString(), picVorlaufzeit);
    Label6 = namedLabel(QStringLiteral("Label6"), QStringLiteral("Verbindungs-Vorlaufzeit:"), picVorlaufzeit, false);
    txtVorlaufzeit = new QLineEdit(picVorlaufzeit);
    txtVorlaufzeit->setObjectName(QStringLiteral("txtVorlaufzeit"));
    // Limits the length only; letters can still be typed. What the text is worth is decided by
    // checkLeadTime on OK.
    txtVorlaufzeit->setMaxLength(5);
    txtVorlaufzeit->setFixedWidth(60);
    Label8 = namedLabel(QStringLiteral("Label8"), QStringLiteral("sek"), picVorlaufzeit, false);
    // The link target is a dummy. A click arrives as linkActivated, and the handler below opens
    // the help topic through the host.
    lblInfoVorlaufzeit = namedLabel(QStringLiteral("lblInfoVorlaufzeit"),
                               QStringLiteral("<a href=\"#\">Ausführliche Informationen zur Vorlaufzeit</a>"),
                               picVorlaufzeit, false);
    lblInfoVorlaufzeit->setCursor(Qt::PointingHandCursor);
    {
        auto* grid = new QGridLayout(picVorlaufzeit);
        grid->addWidget(dialUpPicture(picVorlaufzeit, QStringLiteral("Image2")), 0, 0, Qt::AlignTop);
        grid->addWidget(Label2, 0, 1, 1, 3);
        grid->addWidget(Label3, 1, 1, 1, 3);
        grid->addWidget(Label6, 2, 1);
        grid->addWidget(txtVorlaufzeit, 2, 2);
        grid->addWidget(Label8, 2, 3, Qt::AlignLeft);
        grid->addWidget(lblInfoVorlaufzeit, 3, 1, 1, 3);
        grid->setColumnStretch(3, 1);
        grid->setRowStretch(4, 1);
    }

    Command2 = namedDialogButton(QStringLiteral("Command2"), QStringLiteral("OK"), this);
    Command2->setDefault(true);
    Command3 = namedDialogButton(QStringLiteral("Command3"), QStringLiteral("Abbrechen"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command2);
    buttons->addWidget(Command3);
    auto* all = new QVBoxLayout(this);
    all->addWidget(TabStrip1);
    all->addWidget(pages, 1);
    all->addLayout(buttons);

    // The tabs are added before currentChanged is connected. Adding the first tab makes it
    // current, and that signal must not reach TabStrip1_Click before the dialog is loaded.
    for (const TabDef& t : kRasTabs) {
        const int i = TabStrip1->addTab(QString::fromUtf8(t.caption));
        TabStrip1->setTabData(i, QString::fromLatin1(t.key));
    }

    connect(Command2, &QPushButton::clicked, this, &frmVerbindungszielRAS::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmVerbindungszielRAS::Command3_Click);
    connect(cmbProvider, &QComboBox::activated, this, [this] { cmbProvider_Click(); });
    // Both radio buttons use clicked, which setChecked does not send, so Form_Load has to run
    // Option5_Click itself.
    connect(optAufzeichnen, &QRadioButton::clicked, this, &frmVerbindungszielRAS::optAufzeichnen_Click);
    connect(Option5, &QRadioButton::clicked, this, &frmVerbindungszielRAS::Option5_Click);
    connect(TabStrip1, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });
    connect(cmdHinzufuegen, &QPushButton::clicked, this, &frmVerbindungszielRAS::cmdHinzufuegen_Click);
    connect(cmdBearbeiten, &QPushButton::clicked, this, &frmVerbindungszielRAS::cmdBearbeiten_Click);
    connect(cmdEntfernen, &QPushButton::clicked, this, &frmVerbindungszielRAS::cmdEntfernen_Click);
    connect(Liste, &QTreeWidget::itemDoubleClicked, this, [this] { cmdBearbeiten_Click(); });
    connect(Liste, &QTreeWidget::itemSelectionChanged, this, [this] { updateRowButtons(); });
    connect(edit, &QAction::triggered, this, &frmVerbindungszielRAS::cmdBearbeiten_Click);
    connect(remove, &QAction::triggered, this, &frmVerbindungszielRAS::cmdEntfernen_Click);
    connect(lblInfoVorlaufzeit, &QLabel::linkActivated, this,
            [this] { m_host.openHelpTopic(QStringLiteral("verschiedenes/vorlaufzeit.htm")); });

    Form_Load();
}

// Fills the controls in an order that matters: the tariff list has to be complete before the saved
// tariff can be selected in it. m_loading stays true meanwhile, so cmbProvider_Click cannot clear
// the keep-alive value just loaded.
void frmVerbindungszielRAS::Form_Load()
{
    m_loading = true;
    Label2->setText(leadTimeExplanation(m_session.iOSKind));
    Label3->setText(leadTimeDefinition(m_session.iOSKind));

    const QStringList tariffs = countryTariffList(m_session.providerDatabase, m_session.bLand);
    cmbProvider->addItems(tariffs);

    lblAufrechterhaltenMsg->setText(keepAliveMessage(m_entry));
    lblAufrechterhaltenWarnung->setText(keepAliveWarning());

    const DialUpTargetValues v = loadDialUpTarget(m_settings, m_session.sSectionPhonebook, m_entry, m_fromStartPage, tariffs);
    chkAufrechterhalten->setChecked(v.keepAlive);
    optAufzeichnen->setChecked(true);
    // Recording is the state assumed first. For an unrecorded entry the other button unchecks it,
    // and the handler greys the tariff list and removes the other tabs.
    if (!v.record) {
        Option5->setChecked(true);
        Option5_Click();
    }
    txtVorlaufzeit->setText(v.leadTime);
    // An empty stored tariff stands for "(Keiner)"; Command2_Click turns it back the same way.
    cmbProvider->setCurrentText(v.tariff.isEmpty() ? noTariffChoice() : v.tariff);

    const AutoRunStore store(m_session.sVerbindungsDB, m_session.databaseKey);
    // If the read yields no rows object, the list simply stays empty.
    if (const auto rows = store.read(m_entry)) {
        for (const AutoRunListRow& row : *rows)
            addRow(row);
    }
    updateRowButtons();

    // The font is set before the size and position, once all widgets exist.
    if (m_session.fTahoma)
        ui::useTahomaWhereAvailable(this);
    resize(560, 420);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centres on the free area of the primary screen, using the size just set. With an area of
        // 1920 by 1040 starting at 0,0 the corner lands at (1920-560)/2 = 680 and (1040-420)/2 =
        // 310.
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    pages->setCurrentWidget(picTarife);
    m_lastTab = 0;
    m_loading = false;
}

// The text comes from the opener; until this is called the help label is empty.
void frmVerbindungszielRAS::setHelpText(const QString& text)
{
    txtHelp->setText(text);
}

void frmVerbindungszielRAS::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    activateWindow();   // the keyboard goes to the dialog also where no window manager hands it over
    optAufzeichnen->setFocus();
}

void frmVerbindungszielRAS::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The event is sent on losing activation as well, hence the isActiveWindow check. The radio
    // button gets the focus each time the dialog becomes the active window.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        optAufzeichnen->setFocus();
}

// Images are kept by the row's icon key, so rows sharing a key share one image and the file system
// is asked once for it.
QIcon frmVerbindungszielRAS::iconFor(const AutoRunListRow& row)
{
    const QString key = row.iconKey();
    auto it = m_images.constFind(key);
    if (it != m_images.constEnd())
        return *it;   // the first image of a key stays
    QIcon icon;
    if (row.isInternetAddress()) {
        icon = QIcon::fromTheme(QStringLiteral("text-html"), style()->standardIcon(QStyle::SP_DriveNetIcon));
    } else {
        const QFileInfo info(row.path);
        // A path that does not exist gets no icon, and the row is still listed.
        if (info.exists())
            icon = QFileIconProvider().icon(info);
    }
    // An empty icon is not kept, so a file that appears later gets its icon the next time a row
    // with that key is added.
    if (!icon.isNull())
        m_images.insert(key, icon);
    return icon;
}

// Inserts before position at; a negative position or one at or past the end appends. The tree
// widget takes ownership of the item.
void frmVerbindungszielRAS::addRow(const AutoRunListRow& row, int at)
{
    auto* item = new QTreeWidgetItem(
        QStringList{row.shownName, row.path, row.switches, QString::number(row.mode)});
    item->setIcon(0, iconFor(row));
    if (at < 0 || at >= Liste->topLevelItemCount())
        Liste->addTopLevelItem(item);
    else
        Liste->insertTopLevelItem(at, item);
}

// The list is the only place where the current rows live, so they are read back from the four
// columns, in the order addRow writes them. The window mode makes the trip as text: 2 becomes "2"
// and toInt gives 2 again.
std::vector<AutoRunListRow> frmVerbindungszielRAS::rows() const
{
    std::vector<AutoRunListRow> out;
    for (int i = 0; i < Liste->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = Liste->topLevelItem(i);
        out.push_back({item->text(0), item->text(1), item->text(2), item->text(3).toInt()});
    }
    return out;
}

// Takes the index counted from 1, with 0 for a new row. Replacing row 2 of 3 removes position 1
// and inserts there again. For row 3 the list has shrunk to 2, so addRow sees position 2 at the
// end and appends, which is the same place.
void frmVerbindungszielRAS::putRow(int listviewIndex, const AutoRunListRow& row)
{
    if (listviewIndex >= 1 && listviewIndex <= Liste->topLevelItemCount()) {
        const int at = listviewIndex - 1;
        // takeTopLevelItem gives up ownership, so the item has to be deleted here.
        delete Liste->takeTopLevelItem(at);
        addRow(row, at);
        Liste->setCurrentItem(Liste->topLevelItem(at));
    } else {
        addRow(row);
    }
    updateRowButtons();
}

// Depends on the list having rows, not on the selection. The click handlers check the selection
// themselves and do nothing without exactly one row.
void frmVerbindungszielRAS::updateRowButtons()
{
    const bool any = Liste->topLevelItemCount() > 0;
    cmdBearbeiten->setEnabled(any);
    cmdEntfernen->setEnabled(any);
}

// Counts from 0 and gives -1 for no selection or for several rows, so callers have one test for
// both.
int frmVerbindungszielRAS::selectedRow() const
{
    const auto selected = Liste->selectedItems();
    if (selected.size() != 1)
        return -1;
    return Liste->indexOfTopLevelItem(selected.first());
}

// Gives T, A, R, V while connections are recorded, and only T otherwise.
QStringList frmVerbindungszielRAS::tabKeys() const
{
    QStringList keys;
    for (int i = 0; i < TabStrip1->count(); ++i)
        keys << TabStrip1->tabData(i).toString();
    return keys;
}

QString frmVerbindungszielRAS::currentPage() const
{
    return pages->currentWidget() ? pages->currentWidget()->objectName() : QString();
}

// Leaves the first tab in place and rebuilds the ones behind it. Removing first keeps a repeated
// call with true from adding them twice.
void frmVerbindungszielRAS::setRecordTabs(bool all)
{
    // Removing and adding tabs can change the current one. The signal is held back meanwhile, so
    // TabStrip1_Click does not run on a half-built strip; the last lines call it once if the index
    // differs from the remembered one.
    const QSignalBlocker block(TabStrip1);
    // Removes from the end, so the remaining indexes do not shift: 3, then 2, then 1.
    while (TabStrip1->count() > 1)
        TabStrip1->removeTab(TabStrip1->count() - 1);
    if (all) {
        for (int i = 1; i < 4; ++i) {
            const int at = TabStrip1->addTab(QString::fromUtf8(kRasTabs[i].caption));
            TabStrip1->setTabData(at, QString::fromLatin1(kRasTabs[i].key));
        }
    }
    if (TabStrip1->currentIndex() != m_lastTab)
        TabStrip1_Click();
}

void frmVerbindungszielRAS::cmbProvider_Click()
{
    // Another tariff switches keep-alive off, so a flat rate's habit never runs on a metered tariff.
    if (m_loading || !isVisible() || !chkAufrechterhalten->isChecked())
        return;
    // Cleared before the message, so the box is already empty when the user reads it.
    chkAufrechterhalten->setChecked(false);
    // Index 2 is the keep-alive tab, which exists only while all four tabs are there. The change
    // runs through TabStrip1_Click and brings the page to the front before the modal message
    // opens.
    TabStrip1->setCurrentIndex(2);
    m_boxes.information(tariffChangedText(), QStringLiteral("Vantrel"), this);
}

void frmVerbindungszielRAS::optAufzeichnen_Click()
{
    cmbProvider->setEnabled(true);
    // The tabs come back first, so the check can bring the keep-alive page to the front.
    if (TabStrip1->count() == 1)
        setRecordTabs(true);
    cmbProvider_Click();
}

// Also called from Form_Load for an entry that is not recorded. The chosen tariff stays in the
// greyed box, and Command2_Click still saves it along with the recording flag.
void frmVerbindungszielRAS::Option5_Click()
{
    cmbProvider->setEnabled(false);
    setRecordTabs(false);
}

void frmVerbindungszielRAS::TabStrip1_Click()
{
    const int index = TabStrip1->currentIndex();
    if (index == m_lastTab || index < 0)
        return;
    // The page is chosen by the tab's key and not by its position.
    const QString key = TabStrip1->tabData(index).toString();
    if (key == QLatin1String("T")) {
        pages->setCurrentWidget(picTarife);
        optAufzeichnen->setFocus();
    } else if (key == QLatin1String("A")) {
        if (autoRunRefused(m_entry)) {
            Label1->setText(autoRunRefusalText(m_entry));
            // Nothing here shows these again. The refusal depends on m_entry, which is set once in
            // the constructor.
            for (QWidget* w : std::initializer_list<QWidget*>{Liste, cmdHinzufuegen, cmdBearbeiten, cmdEntfernen})
                w->hide();
            pages->setCurrentWidget(picAusfuehren);
            return;   // the index is not remembered: the next click switches again
        }
        pages->setCurrentWidget(picAusfuehren);
    } else if (key == QLatin1String("R")) {
        pages->setCurrentWidget(picVerbindungAufrechterhalten);
    } else if (key == QLatin1String("V")) {
        pages->setCurrentWidget(picVorlaufzeit);
    }
    m_lastTab = index;
}

// Without editRow the entry dialog keeps ListviewIndex at 0, the value that putRow treats as a new
// row.
void frmVerbindungszielRAS::cmdHinzufuegen_Click()
{
    frmAutoAusfuehren dialog(*this, m_boxes, m_session, this);
    dialog.exec();
}

void frmVerbindungszielRAS::cmdBearbeiten_Click()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    frmAutoAusfuehren dialog(*this, m_boxes, m_session, this);
    // The entry dialog counts rows from 1, so position 0 goes over as 1. It gets a copy of the
    // row, so cancelling leaves the list as it was.
    dialog.editRow(row + 1, rows()[size_t(row)]);
    dialog.exec();
}

void frmVerbindungszielRAS::cmdEntfernen_Click()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // The taken item no longer belongs to the tree widget and is freed here. The database keeps
    // its row until OK writes the list.
    delete Liste->takeTopLevelItem(row);
    updateRowButtons();
}

// Appends one row per path and stops at the first empty one: of "a", "", "b" only "a" is added. A
// file dropped twice is listed twice.
void frmVerbindungszielRAS::Liste_OLEDragDrop(const QStringList& paths)
{
    for (const QString& path : paths) {
        if (path.isEmpty())
            break;
        addRow(droppedFileRow(path));
    }
    updateRowButtons();
}

// Handles drops and the context menu on the list's viewport. Returning true keeps the tree widget
// from applying its own drag and drop handling; events not handled here go on to QDialog.
bool frmVerbindungszielRAS::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != Liste->viewport())
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Drag enter and drag move events derive from QDropEvent, so one cast serves both.
        auto* drag = static_cast<QDropEvent*>(event);
        if (drag->mimeData()->hasUrls()) {
            // Fixed to copying, so the source does not treat the drop as a move and remove its
            // files.
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        }
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        QStringList paths;
        for (const QUrl& url : drop->mimeData()->urls()) {
            // Takes only URLs that name local files. A drop without one gives an empty list and
            // adds nothing.
            if (url.isLocalFile())
                paths << url.toLocalFile();
        }
        Liste_OLEDragDrop(paths);
        drop->acceptProposedAction();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The menu opens on release, after the press has selected the row under the mouse. It
        // appears only with exactly one row selected, since both its actions need one.
        if (mouse->button() == Qt::RightButton && selectedRow() >= 0) {
            mnuAusfuehren->popup(mouse->globalPosition().toPoint());
            return true;
        }
        break;
    }
    default: break;
    }
    return QDialog::eventFilter(watched, event);
}

void frmVerbindungszielRAS::Command3_Click()
{
    reject();
}

// Validates first and stores afterwards, so a refused lead time leaves the settings and the
// database untouched.
void frmVerbindungszielRAS::Command2_Click()
{
    const LeadTimeCheck check = checkLeadTime(txtVorlaufzeit->text());
    switch (check.verdict) {
    case LeadTimeCheck::Verdict::Ok: break;
    // A question, not a refusal: only OK goes on to saving, any other answer returns to the field.
    case LeadTimeCheck::Verdict::AskZero:
        if (m_boxes.questionOkCancel(leadTimeMessage(check.verdict), QStringLiteral("Vantrel"),
                                     sys::MessageBoxService::Icon::Warning, this)
            != sys::MessageBoxService::Answer::Ok) {
            txtVorlaufzeit->setFocus();
            return;
        }
        break;
    // All other verdicts are errors and keep the dialog open.
    default:
        m_boxes.warning(leadTimeMessage(check.verdict), QStringLiteral("Vantrel"), this);
        txtVorlaufzeit->setFocus();
        return;
    }
    // Shows the value in the form that is stored. A field left empty stays empty on screen, while
    // check.stored is still what gets saved.
    if (!txtVorlaufzeit->text().isEmpty())
        txtVorlaufzeit->setText(check.stored);

    DialUpTargetValues values;
    values.record = !Option5->isChecked();
    // The display text "(Keiner)" is not stored; an empty string takes its place, and Form_Load
    // translates it back.
    values.tariff = cmbProvider->currentText() == noTariffChoice() ? QString() : cmbProvider->currentText();
    values.keepAlive = chkAufrechterhalten->isChecked();
    values.leadTime = check.stored;
    saveDialUpTarget(m_settings, m_session.sSectionPhonebook, m_entry, values);
    // The settings are written out before the database is touched, so a failed list write does not
    // cost the other values.
    m_settings.sync();

    const std::vector<AutoRunListRow> list = rows();
    const AutoRunStore store(m_session.sVerbindungsDB, m_session.databaseKey);
    // Writes the whole list, including an empty one after all rows were removed. A failed write is
    // reported only when there were rows to store, and the dialog closes in either case.
    if (!store.write(m_entry, list) && !list.empty())
        m_boxes.critical(AutoRunStore::writeFailedText(), QStringLiteral("Vantrel"), this);
    accept();
}

} // namespace vantrel::app::targets
