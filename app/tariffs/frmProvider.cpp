/*
 * Shows the tariffs of the provider database as a sortable list with tabs, a filter pane and an
 * info bar. A tab press, header click or filter change updates its piece of state (current tab,
 * m_sort, m_filterBedingung) and ends in ProviderlisteAktualisieren, whose fill() builds one query
 * from all three and writes the rows. fill() also renews the current prices when they are due and
 * leaves the row count and the average price for the filter and the info bar. The constructor
 * restores the stored view and loads the list; unload() stores the view again and has to be called
 * for that, as the destructor does not.
 */
#include "frmProvider.h"

#include "InfoBar.h"
#include "TariffActions.h"
#include "TariffAreaHost.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "settings/SettingsStore.h"
#include "shell/LogOnValues.h"
#include "sys/Clock.h"

#include <QApplication>
#include <algorithm>
#include <QEvent>
#include <QHeaderView>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMouseEvent>
#include <QPainter>
#include <QTabBar>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>

namespace vantrel::app::tariffs {

namespace {

// Data roles on column 0 of a list row. writeRow sets them, and Kennzeichnen, Liste_ItemClick and
// InfoleisteFuellen read them back, so these need no query. The role after them, UserRole + 2,
// holds the grey flag.
constexpr int kPictureRole = Qt::UserRole;
constexpr int kBaseFeeRole = Qt::UserRole + 1;
const QColor kGrey(192, 192, 192);

// Converts twips to pixels at 96 dpi, where a pixel is 15 twips. The division drops the rest: 500
// gives 33, 2456 gives 163 and 3960 gives 264.
int providerTwips(int t)
{
    return t / 15;
}

} // namespace

// m_criteria and m_templates are built from m_s, so m_s has to be declared before them in the
// class. The services parameter is moved from and must not be used in the body.
frmProvider::frmProvider(TariffAreaHost& host, TariffAreaServices services, QWidget* parent)
    : QFrame(parent), m_host(host), m_s(std::move(services)),
      m_criteria(m_s.values.bLand,
                 settingAsWholeNumber(m_s.settings.get(m_s.values.sSectionCurrentSettings,
                                                       QStringLiteral("ProviderlistMBFilterLastUsed"), QStringLiteral("1000")))),
      m_templates(m_s.settings, m_s.values.VNUserKey + QStringLiteral("Filter"))
{
    setObjectName(QStringLiteral("picProvider"));
    const QString cs = m_s.values.sSectionCurrentSettings;

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("regTariftypen"));
    const QStringList captions = tabCaptions();
    // Tab indexes start at 0, while the tab numbers of tabToolTip, listQuery and the stored
    // setting start at 1.
    for (int i = 0; i < captions.size(); ++i) {
        m_tabs->addTab(captions[i]);
        m_tabs->setTabToolTip(i, tabToolTip(i + 1));
    }
    m_tabs->move(0, 0);
    m_tabs->installEventFilter(this);

    m_liste = new QTreeWidget(this);
    m_liste->setAccessibleName(QStringLiteral("Tarife"));
    m_liste->setObjectName(QStringLiteral("Liste"));
    m_liste->setRootIsDecorated(false);
    m_liste->setUniformRowHeights(true);
    m_liste->setSelectionMode(QAbstractItemView::SingleSelection);
    m_liste->setColumnCount(kColumnCount);
    QStringList headers;
    for (int c = 1; c <= kColumnCount; ++c)
        headers << columnCaption(c);
    m_liste->setHeaderLabels(headers);
    m_liste->header()->setSectionsMovable(true);   // columns are reordered by dragging
    // The view's own sorting stays off first: switching it off turns the header's clicks off too.
    m_liste->setSortingEnabled(false);
    m_liste->header()->setSectionsClickable(true);
    m_liste->header()->setSortIndicatorShown(false);
    m_liste->move(0, providerTwips(500));
    m_liste->resize(600, 300);
    m_liste->setColumnWidth(0, 170);
    // Two filters are needed: keys and focus changes arrive at the list itself, mouse and tooltip
    // events at its viewport.
    m_liste->installEventFilter(this);
    m_liste->viewport()->installEventFilter(this);
    // The header reports the logical section, which stays the same when columns are dragged;
    // adding 1 gives the 1-based column number used by SortState and columnKey.
    connect(m_liste->header(), &QHeaderView::sectionClicked, this, [this](int logical) { Liste_ColumnClick(logical + 1); });
    // A double click opens the info bar but does not close it again.
    connect(m_liste, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (!m_liste->selectedItems().isEmpty() && !m_infoleisteEingeblendet)
            InfoleisteEinAus();
    });
    // Also fires when code changes the current row or the list is cleared, so Liste_ItemClick has
    // to cope with having no row.
    connect(m_liste, &QTreeWidget::currentItemChanged, this, [this] { Liste_ItemClick(); });

    // The filter pane picFiltern: the criteria under "Nur Tarife anzeigen," and the value row.
    m_picFiltern = new QFrame(this);
    m_picFiltern->setObjectName(QStringLiteral("picFiltern"));
    m_picFiltern->setFrameShape(QFrame::StyledPanel);
    auto* hide = new QPushButton(QStringLiteral("×"), m_picFiltern);
    hide->setObjectName(QStringLiteral("lblAusblendenFilter"));
    hide->setFlat(true);
    hide->setFixedSize(18, 18);
    hide->setToolTip(QStringLiteral("Ausblenden"));
    connect(hide, &QPushButton::clicked, this, [this] { FilterAusblenden(); });
    m_label5 = new QLabel(QStringLiteral("Filterkriterien"), m_picFiltern);
    m_label5->setObjectName(QStringLiteral("Label5"));
    m_label3 = new QLabel(QStringLiteral("Filtervorlagen"), m_picFiltern);
    m_label3->setObjectName(QStringLiteral("Label3"));
    // The two headings work as page switches; eventFilter handles their clicks and underlines them
    // under the mouse.
    for (QLabel* header : {m_label5, m_label3}) {
        header->setCursor(Qt::PointingHandCursor);
        header->installEventFilter(this);
    }
    m_pageCriteria = new QWidget(m_picFiltern);
    m_pageCriteria->setObjectName(QStringLiteral("picFilterkriterien"));
    m_pageTemplates = new QWidget(m_picFiltern);
    m_pageTemplates->setObjectName(QStringLiteral("picGespeicherteFilter"));
    auto* label7 = new QLabel(QStringLiteral("Nur Tarife anzeigen,"), m_pageCriteria);
    label7->setObjectName(QStringLiteral("Label7"));
    label7->move(4, 0);
    m_cmdSpeichern = new QPushButton(QStringLiteral("Als Vorlage speichern..."), m_pageCriteria);
    m_cmdSpeichern->setObjectName(QStringLiteral("cmdSpeichern"));
    m_cmdSpeichern->setToolTip(QStringLiteral("Aktuelle Filterkriterien als Filtervorlage speichern"));
    m_cmdSpeichern->hide();
    connect(m_cmdSpeichern, &QPushButton::clicked, this, &frmProvider::cmdSpeichern_Click);
    auto* label1 = new QLabel(QStringLiteral("Filtervorlagen:"), m_pageTemplates);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->move(4, 4);
    m_cmbFilter = new QComboBox(m_pageTemplates);
    m_cmbFilter->setObjectName(QStringLiteral("cmbFilter"));
    // activated reports choices made by the user, not setCurrentIndex. Code that selects an entry
    // therefore calls cmbFilter_Click itself, as selectEntry and saveTemplate do.
    connect(m_cmbFilter, &QComboBox::activated, this, [this](int i) { cmbFilter_Click(m_cmbFilter->itemText(i)); });
    m_lbFilterKommentar = new QLabel(QStringLiteral("Zeigt alle vorhandenen Internet-Tarife an."), m_pageTemplates);
    m_lbFilterKommentar->setObjectName(QStringLiteral("lbFilterKommentar"));
    m_lbFilterKommentar->setWordWrap(true);
    m_lbFilterKommentar->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_cmdFilterLoeschen = new QPushButton(QStringLiteral("Vorlage löschen"), m_pageTemplates);
    m_cmdFilterLoeschen->setObjectName(QStringLiteral("cmdFilterLöschen"));
    m_cmdFilterLoeschen->hide();
    connect(m_cmdFilterLoeschen, &QPushButton::clicked, this, &frmProvider::cmdFilterLoeschen_Click);
    m_lvwFilter = new QTreeWidget(m_pageCriteria);
    m_lvwFilter->setObjectName(QStringLiteral("lvwFilter"));
    m_lvwFilter->setHeaderHidden(true);
    m_lvwFilter->setAccessibleName(QStringLiteral("Filterkriterien"));
    m_lvwFilter->setRootIsDecorated(false);
    m_lvwFilter->setColumnCount(1);
    // Row i stands for criterion i. showCriteria and lvwFilter_ItemClick rely on this, so the rows
    // must not be sorted or moved.
    for (int i = 0; i < FilterCriteria::kCount; ++i) {
        auto* item = new QTreeWidgetItem(m_lvwFilter, {m_criteria.caption(i)});
        item->setData(0, Qt::UserRole, m_criteria.key(i));
    }
    m_lvwFilter->viewport()->installEventFilter(this);
    connect(m_lvwFilter, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { lvwFilter_ItemClick(m_lvwFilter->indexOfTopLevelItem(item)); });
    m_linTrenner = new QFrame(m_pageCriteria);
    m_linTrenner->setObjectName(QStringLiteral("linTrenner"));
    m_linTrenner->setFrameShape(QFrame::HLine);
    m_lblFilterEingabe = new QLabel(m_pageCriteria);
    m_lblFilterEingabe->setObjectName(QStringLiteral("lblFilterEingabe"));
    m_txtFilterEingabe = new QLineEdit(m_pageCriteria);
    m_txtFilterEingabe->setObjectName(QStringLiteral("txtFilterEingabe"));
    m_txtFilterEingabe->installEventFilter(this);
    m_cmdUebernehmen = new QPushButton(QStringLiteral("OK"), m_pageCriteria);
    m_cmdUebernehmen->setObjectName(QStringLiteral("cmdUebernehmen"));
    connect(m_cmdUebernehmen, &QPushButton::clicked, this, &frmProvider::cmdUebernehmen_Click);
    connect(m_txtFilterEingabe, &QLineEdit::returnPressed, this, &frmProvider::cmdUebernehmen_Click);
    showInputRow(QString());
    showCriteria();
    FilterListeAktualisieren();
    // This already calls placeParts, at a point where the info bar does not exist yet; placeParts
    // stops before the bar's geometry in that case. The pane's own widgets must all have been
    // created by now.
    showTemplatesPage(settingAsWholeNumber(m_s.settings.get(cs, QStringLiteral("FilterlistSelected"), QStringLiteral("0"))) == 1);
    m_picFiltern->hide();

    m_infoBar = new InfoBar(m_host,
                            InfoBarServices{m_s.settings, m_s.providerDb, m_s.values.VNUserKey, m_s.values.bLand,
                                            m_s.values.fSmallFonts},
                            this);
    m_infoBar->hide();
    connect(m_infoBar, &InfoBar::hideRequested, this, &frmProvider::InfoleisteEinAus);
    connect(m_infoBar, &InfoBar::focusBackToList, this, [this] { m_liste->setFocus(); });
    m_infoTipTimer.setObjectName(QStringLiteral("tmrToolTipInfoShow"));
    m_infoTipTimer.setInterval(5000);
    connect(&m_infoTipTimer, &QTimer::timeout, this, &frmProvider::tmrToolTipInfoShow_Timer);

    // The short single-shot delay lets the tab bar handle the mouse press before the list is read,
    // and several presses in quick succession end in one refresh.
    m_tabTimer.setSingleShot(true);
    m_tabTimer.setInterval(1);
    m_tabTimer.setObjectName(QStringLiteral("TabTimer"));
    connect(&m_tabTimer, &QTimer::timeout, this, [this] { ProviderlisteAktualisieren(true, true); });

    m_tipTimer.setObjectName(QStringLiteral("tmrTooltipShow"));
    m_tipTimer.setInterval(15000);
    connect(&m_tipTimer, &QTimer::timeout, this, &frmProvider::tmrTooltipShow_Timer);
    m_tipTimer.start();

    // Form_Load: the stored state, then the replayed click fills the list.
    const bool descending =
        m_s.settings.get(cs, QStringLiteral("ProviderlistSortingDescending")).trimmed() == QLatin1String("-1")
        || m_s.settings.get(cs, QStringLiteral("ProviderlistSortingDescending")).trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    // While this is set, Liste_ColumnClick accepts a click on the still empty list and reads all
    // rows anew.
    m_ladevorgangAktiv = true;
    // Set to the opposite on purpose, because the replayed click on the same column flips it.
    // Stored descending gives false here and true after the click.
    m_sort.sortierungAbsteigend = !descending;
    // The order is applied before the list is filled, and the tab below is chosen before it too,
    // since fill() reads the current tab. Changing the tab by code starts no refresh, as only a
    // mouse press starts the tab timer.
    applyColumnOrder(m_s.settings.get(cs, QStringLiteral("ProviderColumnSequence2"), QStringLiteral("123")));
    const int tab = std::clamp(settingAsWholeNumber(m_s.settings.get(cs, QStringLiteral("ProviderTypesVisible"), QStringLiteral("1"))), 1, 4);
    m_tabs->setCurrentIndex(tab - 1);
    int column = settingAsWholeNumber(m_s.settings.get(cs, QStringLiteral("ProviderlistSorting2"), QStringLiteral("1")));
    if (column < 1 || column > kColumnCount) {
        // A stored column that names none: the first column, ascending.
        column = 1;
        // The click flips this to false, which is ascending.
        m_sort.sortierungAbsteigend = true;
    }
    // Has to be set before the click: with another column in m_sort the click would take that
    // column's first clause and the stored direction would be lost.
    m_sort.sortierspalte = column;
    Liste_ColumnClick(column);
    m_ladevorgangAktiv = false;
    m_s.settings.save(cs, QStringLiteral("ProviderUpdated"), QStringLiteral("0"));
}

frmProvider::~frmProvider() = default;

// Decides whether a balloon tip may be shown now. If tips are switched off or this one was shown
// before, the timer is stopped for good; if the main window is in the background, the answer is
// false but the timer runs on. After true, the caller shows the tip and calls tipShown.
bool frmProvider::tipDue(QTimer& timer, const QString& flag)
{
    const QString dontShow = m_s.values.VNUserKey + QStringLiteral("DontShow");
    const bool showTips =
        settingAsWholeNumber(m_s.settings.get(m_s.values.VNUserKey + QStringLiteral("Options"), QStringLiteral("ShowTips"),
                                              QStringLiteral("1"))) != 0;
    if (!showTips || settingAsWholeNumber(m_s.settings.get(dontShow, flag, QStringLiteral("0"))) != 0) {
        timer.stop();
        return false;
    }
    // Only in front of the user: the timer stays on and tries again.
    return m_host.mainWindowInForeground();
}

// Stores the flag that tipDue checks, so the tip stays away in later sessions of this user key as
// well.
void frmProvider::tipShown(QTimer& timer, const QString& flag)
{
    m_s.settings.save(m_s.values.VNUserKey + QStringLiteral("DontShow"), flag, QStringLiteral("1"));
    timer.stop();
}

// Comes every 15 seconds until the tip has been shown or tipDue stops the timer.
void frmProvider::tmrTooltipShow_Timer()
{
    const QString flag = QStringLiteral("BalloonTipAddProvider");
    if (!tipDue(m_tipTimer, flag))
        return;
    m_host.showToolTip(QStringLiteral("tlHinzufuegen"), QStringLiteral("Vermissen Sie Ihren Tarif?"),
                       QStringLiteral("Wenn Ihr gewünschter Tarif in der Liste nicht\r"
                                      "vorhanden ist, können Sie ihn auch selbst hinzufügen.\r"
                                      "Klicken Sie einfach hierauf.\r\r"
                                      "(Drücken Sie Esc, um diesen Hinweis zu schließen.)"));
    tipShown(m_tipTimer, flag);
}

// Stops the timers, releases the browser and stores the view. It may be called more than once: the
// first part runs again, but the settings are written on the first call alone. It reads the
// widgets, so it must run while they still exist.
void frmProvider::unload()
{
    m_tipTimer.stop();
    m_infoTipTimer.stop();
    if (m_infoBar)
        m_infoBar->unloadBrowser();
    if (m_unloaded)
        return;
    m_unloaded = true;
    const QString cs = m_s.values.sSectionCurrentSettings;
    m_s.settings.save(cs, QStringLiteral("ProviderColumnSequence2"), columnOrder());
    m_s.settings.save(cs, QStringLiteral("ProviderTypesVisible"), QString::number(m_tabs->currentIndex() + 1));
    // The bold heading is the record of which page is open; showTemplatesPage sets it. A change to
    // the fonts there would change what is stored here.
    m_s.settings.save(cs, QStringLiteral("FilterlistSelected"), m_label3->font().bold() ? QStringLiteral("1") : QStringLiteral("0"));
    m_s.settings.save(cs, QStringLiteral("ProviderlistSorting2"), QString::number(m_sort.sortierspalte));
    // Written as "-1" or "0"; the constructor also accepts "True" when reading.
    m_s.settings.save(cs, QStringLiteral("ProviderlistSortingDescending"),
                      m_sort.sortierungAbsteigend ? QStringLiteral("-1") : QStringLiteral("0"));
}

// The stored text has two digits per column, so 25 columns take 50 characters. A sequence starting
// "020001" puts logical column 2 first, then 0 and 1. The default "123" and shorter texts leave
// the order alone.
void frmProvider::applyColumnOrder(const QString& sequence)
{
    if (sequence == QLatin1String("123") || sequence.size() < 2 * kColumnCount)
        return;
    QList<int> order;
    for (int i = 0; i < kColumnCount; ++i) {
        bool ok = false;
        const int c = sequence.mid(2 * i, 2).toInt(&ok);
        order << (ok ? c : 0);
    }
    // Only a permutation of the columns is taken; anything else keeps the form's order.
    QList<int> sorted = order;
    // A permutation of 0 to 24 sorts to exactly 0, 1, 2 and so on, so a column that is missing,
    // doubled or out of range shows up as a mismatch.
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < kColumnCount; ++i)
        if (sorted[i] != i)
            return;
    QHeaderView* h = m_liste->header();
    // Works from left to right. The places before this one are final, so the wanted section stands
    // here or further right, and moving it left shifts just the sections in between.
    for (int visual = 0; visual < kColumnCount; ++visual)
        h->moveSection(h->visualIndex(order[visual]), visual);
}

// The counterpart of applyColumnOrder: for each place from the left, the logical index padded to
// two digits, so 3 becomes "03". The padding matters, because the reader cuts the text at fixed
// positions.
QString frmProvider::columnOrder() const
{
    QString s;
    for (int visual = 0; visual < kColumnCount; ++visual)
        s += QStringLiteral("%1").arg(m_liste->header()->logicalIndex(visual), 2, 10, QLatin1Char('0'));
    return s;
}

void frmProvider::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    placeParts();
}

// Lays out everything from the current width and the two flags m_filterAktiv and
// m_infoleisteEingeblendet, so callers set the flags first. The list is moved here and at most
// made narrower; it is not widened again in this method.
void frmProvider::placeParts()
{
    // The list starts below the tabs, or below the filter pane while it is shown.
    m_liste->move(0, providerTwips(m_filterAktiv ? 2456 : 500));
    const int w = width();
    // In numbers: the pane starts at y 31 and is 128 high, so it ends at 159, just above the list,
    // which starts at 163.
    m_picFiltern->setGeometry(0, providerTwips(500) - 2, w, providerTwips(2456 - 500) - 2);
    // Found by its object name and used without a null check, so the name given in the constructor
    // must stay the same.
    m_picFiltern->findChild<QPushButton*>(QStringLiteral("lblAusblendenFilter"))->move(w - 24, 4);
    m_label5->move(8, 4);
    m_label5->adjustSize();
    m_label3->move(m_label5->x() + m_label5->width() + 24, 4);
    m_label3->adjustSize();
    const int pageHeight = m_picFiltern->height() - 26;
    m_pageCriteria->setGeometry(4, 24, w - 8, pageHeight);
    m_pageTemplates->setGeometry(4, 24, w - 8, pageHeight);
    // The criteria take three fifths of the width. At a width of 800 they get 480, the input
    // column starts at 494 and is 290 wide, the text field gets 230 of that, and the OK button
    // stands at 730.
    const int listWidth = std::max(200, w * 3 / 5);
    m_lvwFilter->setGeometry(2, 18, listWidth, pageHeight - 20);
    const int x = listWidth + 14;
    const int rowWidth = std::max(120, w - x - 16);
    m_cmdSpeichern->setGeometry(x, 18, std::min(rowWidth, 200), 26);
    m_linTrenner->setGeometry(x, 52, rowWidth, 2);
    m_lblFilterEingabe->setGeometry(x, 58, rowWidth, 20);
    m_txtFilterEingabe->setGeometry(x, 80, std::max(60, rowWidth - 60), 24);
    m_cmdUebernehmen->setGeometry(x + std::max(60, rowWidth - 60) + 6, 80, 48, 24);
    m_cmbFilter->setGeometry(4, 24, 280, 26);
    m_cmdFilterLoeschen->setGeometry(296, 24, 140, 26);
    m_lbFilterKommentar->setGeometry(4, 58, std::max(200, w - 24), std::max(20, pageHeight - 62));
    // The info bar stands right of the list, as tall as the list.
    if (!m_infoBar)
        return;
    const int barWidth = providerTwips(3960);
    const int listTop = m_liste->y();
    m_infoBar->setGeometry(std::max(0, w - barWidth), listTop, std::min(w, barWidth), std::max(0, height() - listTop));
    // Keeps the list from running under the bar, with a gap of 3 pixels: at a width of 800 the bar
    // starts at 536 and the list ends at 533.
    if (m_infoleisteEingeblendet && m_liste->width() > w - barWidth)
        m_liste->resize(std::max(0, w - barWidth - 3), m_liste->height());
}

void frmProvider::showCriteria()
{
    // The two pictures are drawn at the first call and then shared by all rows. Static pixmaps
    // inside the function also avoid drawing before the application object exists.
    static const QPixmap on = [] {
        QPixmap p(16, 16);
        p.fill(Qt::transparent);
        QPainter painter(&p);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0, 120, 0), 2.2));
        painter.drawLine(3, 8, 7, 12);
        painter.drawLine(7, 12, 13, 3);
        return p;
    }();
    static const QPixmap off = [] {
        QPixmap p(16, 16);
        p.fill(Qt::transparent);
        QPainter painter(&p);
        painter.setPen(QColor(150, 150, 150));
        painter.drawRect(3, 3, 10, 10);
        return p;
    }();
    for (int i = 0; i < FilterCriteria::kCount; ++i) {
        QTreeWidgetItem* item = m_lvwFilter->topLevelItem(i);
        // The caption is set again along with the icon, so the row shows what m_criteria returns
        // for it now.
        item->setText(0, m_criteria.caption(i));
        item->setIcon(0, QIcon(m_criteria.active(i) ? on : off));
    }
}

// Shows the value row for the criterion named by key, or hides it for an empty key.
void frmProvider::showInputRow(const QString& key)
{
    const bool show = !key.isEmpty();
    for (QWidget* w : std::initializer_list<QWidget*>{m_linTrenner, m_lblFilterEingabe, m_txtFilterEingabe, m_cmdUebernehmen})
        w->setVisible(show);
    // The key travels with the text field: cmdUebernehmen_Click reads it to know which criterion
    // the typed value belongs to. Hiding the row clears it.
    m_txtFilterEingabe->setProperty("Tag", key);
    if (show) {
        m_lblFilterEingabe->setText(m_criteria.inputLabel(key));
        m_txtFilterEingabe->setText(m_criteria.inputText(key));
    }
}

// Turns the active criteria into the condition that the next refresh uses. The average passed in
// is the one the last fill() read. This does not reload the list; callers follow it with
// refreshKeepingSelection.
void frmProvider::FilterBedingungBilden()
{
    m_filterBedingung = m_criteria.build(userMark(m_s.values.sUrsprungsbenutzername), m_minutendurchschnitt);
    showCriteria();
}

void frmProvider::refreshKeepingSelection()
{
    // Remembered by name, because the refresh deletes the row items. With no current row the name
    // becomes empty and nothing is selected afterwards.
    sGeradeMarkiert = selectedTariff();
    ProviderlisteAktualisieren(true, true);
}

void frmProvider::lvwFilter_ItemClick(int row)
{
    if (row < 0 || row >= FilterCriteria::kCount)
        return;
    // toggle returns the key of a criterion that wants a value, or an empty text; the latter hides
    // the value row.
    const QString input = m_criteria.toggle(m_criteria.key(row));
    showInputRow(input);
    m_filterEingabeFokus = !input.isEmpty();
    // The icon shows whether a criterion is active, so the row's selection is removed.
    m_lvwFilter->clearSelection();
    // This updates the template box without a refresh of its own, as both entries it may select
    // return early from cmbFilter_Click. The condition and the list are therefore renewed once,
    // below.
    criteriaChangedByHand();
    FilterBedingungBilden();
    refreshKeepingSelection();
}

void frmProvider::cmdUebernehmen_Click()
{
    const QString key = m_txtFilterEingabe->property("Tag").toString();
    // A refused value sends the focus back to the field and leaves the condition and the list as
    // they were.
    if (!m_criteria.takeValue(key, m_txtFilterEingabe->text())) {
        m_txtFilterEingabe->setFocus();
        return;
    }
    // The constructor reads this value back as the starting amount for the criterion.
    if (key == QLatin1String("TrafficMindestfrei"))
        m_s.settings.save(m_s.values.sSectionCurrentSettings, QStringLiteral("ProviderlistMBFilterLastUsed"),
                          QString::number(m_criteria.lTrafficMindestfrei));
    FilterBedingungBilden();
    refreshKeepingSelection();
    m_txtFilterEingabe->setFocus();
    m_txtFilterEingabe->selectAll();
}

void frmProvider::showTemplatesPage(bool templates)
{
    // Both fonts are derived from one label and the weight is set explicitly, so it does not
    // matter which label is bold at the moment.
    QFont bold = m_label5->font();
    bold.setBold(true);
    QFont normal = bold;
    normal.setBold(false);
    m_label3->setFont(templates ? bold : normal);
    m_label5->setFont(templates ? normal : bold);
    (templates ? m_pageTemplates : m_pageCriteria)->raise();
    m_pageTemplates->setVisible(templates);
    m_pageCriteria->setVisible(!templates);
    // Bold text is wider, so the labels have to be measured and placed again.
    placeParts();
}

// Rebuilds the entries for the current m_handSet and leaves none selected, because a filled combo
// box would otherwise show its first entry. Callers that want an entry shown select it afterwards.
void frmProvider::FilterListeAktualisieren()
{
    m_cmbFilter->clear();
    m_cmbFilter->addItems(m_templates.entries(m_handSet));
    m_cmbFilter->setCurrentIndex(-1);
}

// Selects an entry by code and runs the same handler as a choice by the user. The suppress flag
// acts on kAlleTarife alone: the texts change, but the criteria and the list stay. It is reset
// before returning, so later choices by the user work normally.
void frmProvider::selectEntry(const QString& entry, bool suppress)
{
    m_auswahlUnterdruecken = suppress;
    m_cmbFilter->setCurrentIndex(m_cmbFilter->findText(entry));
    cmbFilter_Click(entry);
    m_auswahlUnterdruecken = false;
}

// Brings the template box in line after a criterion was clicked. With at least one active
// criterion it shows kKeineVorlage and offers saving; with none the state equals kAlleTarife,
// which is then selected without clearing and refreshing again.
void frmProvider::criteriaChangedByHand()
{
    m_handSet = m_criteria.anyActive();
    m_cmdSpeichern->setVisible(m_handSet);
    FilterListeAktualisieren();
    if (m_handSet)
        selectEntry(kKeineVorlage, false);
    else
        selectEntry(kAlleTarife, true);
}

void frmProvider::cmbFilter_Click(const QString& entry)
{
    // This entry describes the criteria as they are, so neither they nor the list change.
    if (entry == kKeineVorlage) {
        m_lbFilterKommentar->setText(QStringLiteral("Die momentan aktiven Filterkriterien basieren auf keiner Vorlage, "
                                                    "sondern wurden von Ihnen manuell angepasst."));
        m_cmdFilterLoeschen->hide();
        return;
    }
    if (entry == kAlleTarife) {
        m_lbFilterKommentar->setText(QStringLiteral("Zeigt alle vorhandenen Tarife an."));
        m_cmdFilterLoeschen->hide();
        if (m_auswahlUnterdruecken)
            return;
        // An actual choice of all tariffs switches each criterion off; the shared steps below then
        // rebuild the condition and the list.
        for (int i = 0; i < FilterCriteria::kCount; ++i)
            m_criteria.setActive(m_criteria.key(i), false);
    } else {
        // apply transfers the template into m_criteria and returns the comment text to show.
        m_lbFilterKommentar->setText(m_templates.apply(entry, m_criteria));
        m_cmdFilterLoeschen->show();
    }
    FilterBedingungBilden();
    refreshKeepingSelection();
    // The criteria now come from an entry and no longer from clicks, so the box is rebuilt for
    // that state. Rebuilding clears the selection, which is why the entry is looked up again.
    if (m_handSet) {
        m_handSet = false;
        FilterListeAktualisieren();
        m_cmbFilter->setCurrentIndex(m_cmbFilter->findText(entry));
    }
    m_cmdSpeichern->hide();
    showInputRow(QString());
}

void frmProvider::cmdFilterLoeschen_Click()
{
    // Read before the list of entries is rebuilt, since rebuilding empties the box.
    const QString name = m_cmbFilter->currentText();
    if (!m_host.askTariffOkCancel(QStringLiteral("Sie haben die Filtervorlage '") + name
                                  + QStringLiteral("' zum Löschen ausgewählt!\rEs wird nur die gespeicherte Filtervorlage "
                                                   "gelöscht, nicht die Tarife selbst.\r\rKlicken Sie auf \"OK\", um den "
                                                   "Löschvorgang durchzuführen.")))
        return;
    m_templates.remove(name);
    FilterListeAktualisieren();
    // The criteria of the deleted template go as well: unsuppressed, this entry clears them and
    // refreshes the list.
    selectEntry(kAlleTarife, false);
}

// Saves the current criteria under the trimmed name and makes that template the selected one.
// Returns false for an empty or blank name, which keeps the calling dialog open.
bool frmProvider::saveTemplate(const QString& name, const QString& description)
{
    const QString n = name.trimmed();
    if (n.isEmpty()) {
        m_host.showTariffExclamation(QStringLiteral("Geben Sie einen Namen für den Filter ein."));
        return false;
    }
    m_templates.save(n, description, m_criteria);
    // Reset before the entries are rebuilt, so they are made for a state without manual changes
    // and cmbFilter_Click below does not rebuild them again.
    m_handSet = false;
    FilterListeAktualisieren();
    m_cmbFilter->setCurrentIndex(m_cmbFilter->findText(n));
    // Setting the index does not call the handler, so it is called here; it applies the saved
    // template and refreshes the list.
    cmbFilter_Click(n);
    m_cmdSpeichern->hide();
    return true;
}

// The dialog lives on the stack and owns its widgets. The lambda below captures locals by
// reference, which holds because exec() returns before they go out of scope.
void frmProvider::cmdSpeichern_Click()
{
    // frmProviderFilter "Als Vorlage speichern".
    QDialog dialog(window());
    dialog.setObjectName(QStringLiteral("frmProviderFilter"));
    dialog.setWindowTitle(QStringLiteral("Als Vorlage speichern"));
    auto* layout = new QVBoxLayout(&dialog);
    const QStringList names = m_templates.names();
    auto* hint = new QLabel(
        QStringLiteral("Sie können die aktuellen Filterkriterien als Vorlage speichern. Wenn Sie später die Vorlage "
                       "auswählen, werden die gespeicherten Filterkriterien sofort aktiv.\n\n")
            + (names.isEmpty() ? QStringLiteral("Geben Sie einen Namen für die Vorlage an. Sie können auch eine "
                                                "zusätzliche Beschreibung für die Vorlage vergeben.")
                               : QStringLiteral("Wählen Sie eine bereits vorhandene Vorlage unten aus der Liste aus, wenn "
                                                "deren bisherigen Filterkriterien durch die zur Zeit aktiven "
                                                "Filterkriterien ersetzt werden sollen.")),
        &dialog);
    hint->setObjectName(QStringLiteral("Label3"));
    hint->setWordWrap(true);
    layout->addWidget(hint);
    layout->addWidget(new QLabel(QStringLiteral("Vorlagenname:"), &dialog));
    auto* nameBox = new QComboBox(&dialog);
    nameBox->setObjectName(QStringLiteral("cmbFilter"));
    nameBox->setEditable(true);
    QStringList sorted = names;
    sorted.sort(Qt::CaseInsensitive);
    nameBox->addItems(sorted);
    // Filling the box puts its first name into the edit line; clearing it means that the user has
    // to choose or type a name, and existing templates are not overwritten by a mere OK.
    nameBox->setCurrentText(QString());
    layout->addWidget(nameBox);
    layout->addWidget(new QLabel(QStringLiteral("Beschreibung:"), &dialog));
    auto* description = new QLineEdit(&dialog);
    description->setObjectName(QStringLiteral("txtBeschreibung"));
    layout->addWidget(description);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("Command2"));
    layout->addWidget(buttons);
    // Just the reject role is connected to the dialog. OK goes through saveTemplate, so that a
    // missing name leaves the dialog open with the focus on the name.
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    connect(ok, &QPushButton::clicked, &dialog, [&] {
        if (saveTemplate(nameBox->currentText(), description->text()))
            dialog.accept();
        else
            nameBox->setFocus();
    });
    dialog.exec();
}

// Hiding the pane drops the condition but keeps the criteria, so opening it puts the criteria that
// are still active back into force.
void frmProvider::FilterEinblenden()
{
    // placeParts reads this flag to move the list below the pane, so it is set first.
    m_filterAktiv = true;
    m_picFiltern->show();
    placeParts();
    m_host.relayoutTariffArea();
    FilterBedingungBilden();
    // Without an active condition the list already shows the right rows and is not read again.
    if (!m_filterBedingung.isEmpty())
        refreshKeepingSelection();
    // If the box has no entry yet, it gets the one for all tariffs; suppressed, because a real
    // selection would clear the criteria.
    if (m_cmbFilter->currentText().isEmpty() || m_cmbFilter->currentIndex() < 0)
        selectEntry(kAlleTarife, true);
    m_host.setTariffToolChecked(QStringLiteral("tlInternettarifFilter"), true);
}

void frmProvider::FilterAusblenden()
{
    m_filterAktiv = false;
    m_picFiltern->hide();
    showInputRow(QString());
    // Noted before the condition is cleared: the list has to be read again only if it was
    // filtered.
    const bool wasFiltered = !m_filterBedingung.isEmpty();
    // m_criteria keeps its active criteria, and FilterEinblenden builds the condition from them
    // again.
    m_filterBedingung = {};
    placeParts();
    m_host.relayoutTariffArea();
    m_host.setTariffToolChecked(QStringLiteral("tlInternettarifFilter"), false);
    if (wasFiltered)
        refreshKeepingSelection();
    m_liste->setFocus();
}

bool frmProvider::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_lvwFilter->viewport() && event->type() == QEvent::MouseButtonRelease && m_filterEingabeFokus) {
        m_filterEingabeFokus = false;
        QTimer::singleShot(0, this, [this] {
            m_txtFilterEingabe->setFocus();
            m_txtFilterEingabe->selectAll();
        });
    } else if ((watched == m_label5 || watched == m_label3) && event->type() == QEvent::MouseButtonPress) {
        // The page follows from which heading was pressed: m_label3 opens the templates, m_label5
        // the criteria.
        showTemplatesPage(watched == m_label3);
    } else if ((watched == m_label5 || watched == m_label3) && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        QFont f = static_cast<QLabel*>(watched)->font();
        f.setUnderline(event->type() == QEvent::Enter);
        static_cast<QLabel*>(watched)->setFont(f);
    } else if (watched == m_txtFilterEingabe && event->type() == QEvent::FocusIn) {
        // Deferred until the field has finished its own focus and mouse handling, which would
        // otherwise set the cursor and remove the selection.
        QTimer::singleShot(0, m_txtFilterEingabe, [this] { m_txtFilterEingabe->selectAll(); });
    }
    if (watched == m_tabs && event->type() == QEvent::MouseButtonPress) {
        // The press selects the tab first; the timer's tick reads it.
        m_tabTimer.start();
    } else if (watched == m_liste && event->type() == QEvent::KeyPress) {
        // The key is consumed even when the tool is disabled, so the view does not see it. Removal
        // goes through the host and not straight to ProviderEntfernen.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
            if (m_host.tariffToolEnabled(QStringLiteral("tlEntfernen")))
                m_host.removeThroughMainWindow();
            return true;
        }
    } else if (watched == m_liste && event->type() == QEvent::FocusOut) {
        m_host.setTariffToolChecked(QStringLiteral("tlInternettarifKennzeichnen"), false);
    } else if (watched == m_liste->viewport() && event->type() == QEvent::ToolTip) {
        // Label tips: a cell whose text does not fit shows it whole.
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = m_liste->indexAt(help->pos());
        const QString text = index.data().toString();
        const QRect cell = m_liste->visualRect(index);
        const int iconWidth = index.data(Qt::DecorationRole).isNull() ? 0 : m_liste->iconSize().width() + 8;
        // 8 pixels are allowed for the cell's margins: a text of 95 pixels without an icon counts
        // as 103 and gets a tip in a column 100 wide. The event is consumed either way, so no
        // standard tooltip appears.
        if (index.isValid() && m_liste->fontMetrics().horizontalAdvance(text) + iconWidth + 8 > cell.width())
            QToolTip::showText(help->globalPos(), text, m_liste->viewport(), cell);
        else
            QToolTip::hideText();
        return true;
    } else if (watched == m_liste->viewport() && event->type() == QEvent::MouseButtonRelease
               && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        // The menu learns whether a row is selected; a click into an empty list still opens it.
        m_host.showTariffContextMenu(!m_liste->selectedItems().isEmpty());
    }
    return QFrame::eventFilter(watched, event);
}

QString frmProvider::selectedTariff() const
{
    // The list's selected item is its current row, as the keyboard and the mouse leave it.
    const QTreeWidgetItem* item = m_liste->currentItem();
    return item ? item->text(0) : QString();
}

// Applies a header click to m_sort and shows the list in the new order. The constructor uses it
// too, to load the list for the first time.
void frmProvider::Liste_ColumnClick(int k)
{
    // Outside loading, a click on an empty list is ignored before m_sort changes, so the stored
    // sorting is not altered by it.
    if (!m_ladevorgangAktiv && m_tarifanzahl == 0)
        return;
    m_sort.click(k);
    if (m_ladevorgangAktiv) {
        // During loading the rows are created; later clicks rewrite the existing items in the new
        // order, which spares building them anew.
        ProviderlisteAktualisieren(true, false);
        if (m_tarifanzahl == 0)
            return;
    } else {
        ProviderlisteAktualisieren(false, false);
    }
    if (k >= 1 && k <= kColumnCount) {
        // The arrow is decoration, as the view's own sorting is off and the order comes from the
        // query. It is drawn after the refresh and not at all if loading found no rows.
        m_liste->header()->setSortIndicatorShown(true);
        m_liste->header()->setSortIndicator(k - 1, m_sort.sortierungAbsteigend ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
}

// Switches the tools that need a tariff to work on; fill() turns them off when the list is empty.
void frmProvider::setTariffTools(bool on)
{
    for (const char* tool : {"tlEntfernen", "tlEigenschaften", "tlEigenschaftenToolbar", "tlInternettarifKennzeichnen",
                             "tlTarifgrafik"})
        m_host.setTariffToolEnabled(QString::fromLatin1(tool), on);
}

// The one way to refresh the list. fNeuEinlesen makes new items instead of rewriting the present
// ones, and fVorherLeeren empties the list first. New items are appended, so fNeuEinlesen without
// clearing suits an empty list, as during loading. The calls in use are (true, true) for a full
// refresh, (true, false) for loading and (false, false) for sorting.
void frmProvider::ProviderlisteAktualisieren(bool fNeuEinlesen, bool fVorherLeeren)
{
    m_host.setTariffBusyCursor(true);
    m_liste->setUpdatesEnabled(false);
    if (fVorherLeeren)
        m_liste->clear();
    try {
        // A database error is reported here and not passed on, so that repainting and the normal
        // cursor are restored below.
        fill(fNeuEinlesen);
    } catch (const db::DbError& e) {
        m_host.showTariffError(QStringLiteral("Die Tarifliste konnte nicht gelesen werden:\r") + e.description());
    }
    // From here on nothing stops the refresh.
    if (!sGeradeMarkiert.isEmpty()) {
        // The name is kept after use, so a later tab change looks for the same tariff again. If
        // the new list does not contain it, no row is selected here.
        const QList<QTreeWidgetItem*> found = m_liste->findItems(sGeradeMarkiert, Qt::MatchExactly, 0);
        if (!found.isEmpty()) {
            m_liste->setCurrentItem(found.first());
            m_liste->scrollToItem(found.first());
        }
    }
    // The bar is filled after the selection has been restored, since it shows the current row.
    if (m_infoleisteEingeblendet) {
        if (m_tarifanzahl > 0)
            InfoleisteFuellen();
        else
            m_infoBar->showEmpty();
    }
    m_liste->setUpdatesEnabled(true);
    m_host.setTariffBusyCursor(false);
}

// Reads the list in steps that build on each other: renew the prices if due, read count and
// average, then run the list query. Database errors go to ProviderlisteAktualisieren.
void frmProvider::fill(bool fNeuEinlesen)
{
    const QDateTime now = m_s.clock.now();
    const int land = m_s.values.bLand;
    if (m_priceHour.due(now)) {
        const bool holiday = isHoliday(m_s.values.sVerbindungsDB, m_s.values.databaseKey, now.date());
        // This connection is opened for writing and closed again before the list is read through a
        // separate one.
        db::Database db = db::Database::open(m_s.providerDb);
        // One transaction: a commit per row made an hourly computation of thousands of
        // tariffs take seconds; a failure now leaves every price as it was.
        db::runInTransaction(db, [&] { computeCurrentPrices(db, land, now, holiday); });
        db.close();
        // Noted after the commit, so a failed computation stays due and is tried again at the next
        // refresh.
        m_priceHour.computed(now);
    }
    CellContext context{land, userMark(m_s.values.sUrsprungsbenutzername)};
    db::Database db = db::Database::open(m_s.providerDb, {false, true, false});
    int total = 0;
    {
        // Counts the country's tariffs regardless of tab and filter, so the status text can set
        // the listed rows against the total.
        db::Recordset agg = db.openRecordset(countAndAverageQuery(), {db::Value(land)});
        total = int(agg.field(0).toLong(0));
        m_minutendurchschnitt = float(agg.field(1).toDouble(0.0));
        agg.close();
    }
    // The parameters are positional: the country comes first in the query, then the placeholders
    // of the filter condition. A new placeholder in the query needs its value at the same position
    // here.
    db::Params params{db::Value(land)};
    params.insert(params.end(), m_filterBedingung.params.begin(), m_filterBedingung.params.end());
    db::RowReader rows = db.readRows(listQuery(m_tabs->currentIndex() + 1, m_filterBedingung.sql, m_sort.sortierung), params);
    // Looks a field up by name and gives an empty value if the query has no such column. It refers
    // to rows and must not be used after this function.
    const FieldOf field = [&rows](const QString& name) {
        const int c = rows.column(name);
        return c < 0 ? db::Value() : rows.field(c);
    };
    m_tarifanzahl = 0;
    const int before = m_liste->topLevelItemCount();
    QList<QTreeWidgetItem*> added;
    // When rewriting, the n-th result goes into the n-th shown item and surplus results get new
    // ones. With 40 rows shown and 42 read, 40 are rewritten and 2 added; with 38 read, the last 2
    // are removed below.
    while (rows.next()) {
        const TariffRow row = tariffRow(field, context);
        QTreeWidgetItem* item = nullptr;
        if (!fNeuEinlesen && m_tarifanzahl < before)
            item = m_liste->topLevelItem(m_tarifanzahl);
        else
            added << (item = new QTreeWidgetItem);
        ++m_tarifanzahl;
        writeRow(item, row);
        if (row.grey)
            m_ablaufenderTarif = true;
    }
    rows.close();
    db.close();
    // A rewrite that lists fewer tariffs than rows shown drops the rest.
    if (!fNeuEinlesen)
        while (m_liste->topLevelItemCount() > m_tarifanzahl)
            delete m_liste->takeTopLevelItem(m_liste->topLevelItemCount() - 1);
    // New items are collected and inserted in one call; until then they do not belong to the list.
    m_liste->addTopLevelItems(added);
    setProperty("GrauEintraegeVorhanden", m_ablaufenderTarif);

    const bool filtered = !m_filterBedingung.isEmpty();
    m_host.setTariffStatusText(statusText(m_tarifanzahl, total, filtered));
    setTariffTools(m_tarifanzahl > 0);
}

QIcon frmProvider::pictureOf(RowPicture picture, bool ghosted) const
{
    // The pictures are prepared at the first call and reused for all rows. The DSL picture is a
    // copy of the plain one with a badge, so plain has to be defined before it.
    static const QPixmap plain = QPixmap(QStringLiteral(":/vnres/DL_Provider")).scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    static const QPixmap marked = QPixmap(QStringLiteral(":/vnres/Kennzeichnen_16_XP"));
    static const QPixmap dsl = [] {
        QPixmap p = plain.copy();
        QPainter painter(&p);
        painter.fillRect(QRect(8, 8, 8, 8), QColor(0, 90, 200));   // the DSL badge
        return p;
    }();
    const QPixmap& chosen = picture == RowPicture::Marked ? marked : picture == RowPicture::Dsl ? dsl : plain;
    const QIcon icon(chosen);
    // The greyed picture becomes the normal state of a new icon, because the row itself stays
    // enabled and would otherwise show the coloured one.
    return ghosted ? QIcon(icon.pixmap(16, 16, QIcon::Disabled)) : icon;
}

// Writes a tariff into a new or reused item. Reused items still carry the previous tariff's
// values, so colours, fee and flags are set even when they are the default; a property written
// under a condition alone would stick to the wrong tariff after sorting.
void frmProvider::writeRow(QTreeWidgetItem* item, const TariffRow& row) const
{
    item->setText(0, row.name);
    // The name takes column 0, so cells[0] goes to column 1. The cells must cover all remaining
    // columns, or a reused item keeps old text in the last ones.
    for (int i = 0; i < row.cells.size(); ++i)
        item->setText(i + 1, row.cells[i]);
    item->setData(0, kPictureRole, int(row.picture));
    // A tariff without a base fee stores an invalid value, which InfoleisteFuellen can tell from a
    // fee of 0.
    item->setData(0, kBaseFeeRole, row.baseFee ? QVariant(row.baseFee->toDouble()) : QVariant());
    item->setIcon(0, pictureOf(row.picture, row.grey));
    const QBrush text = row.grey ? QBrush(kGrey) : QBrush();
    // The sorted column is shaded.
    const QBrush shade = QBrush(QColor(247, 247, 247));
    for (int c = 0; c < kColumnCount; ++c) {
        item->setForeground(c, text);
        // sortierspalte counts from 1, the item's columns from 0.
        item->setBackground(c, c == m_sort.sortierspalte - 1 ? shade : QBrush());
    }
    item->setData(0, Qt::UserRole + 2, row.grey);
}

// Switches the user's mark on the current tariff on or off. The row's picture role tells the
// present state, the database is changed first, and the row is adjusted without a reload once that
// has worked.
void frmProvider::Kennzeichnen()
{
    QTreeWidgetItem* item = m_liste->currentItem();
    if (!item)
        return;
    const bool marked = item->data(0, kPictureRole).toInt() == int(RowPicture::Marked);
    try {
        setTariffMark(m_s.providerDb, m_s.values.bLand, item->text(0), userMark(m_s.values.sUrsprungsbenutzername), marked);
    } catch (const db::DbError& e) {
        m_host.showTariffError(QStringLiteral("Die Kennzeichnung konnte nicht gespeichert werden:\r") + e.description());
        return;
    }
    // With the mark removed, the picture has to be worked out again: "Ja" in the third column
    // gives the DSL picture, anything else the plain one.
    const RowPicture now = marked ? (item->text(2) == QLatin1String("Ja") ? RowPicture::Dsl : RowPicture::Tariff)
                                  : RowPicture::Marked;
    item->setData(0, kPictureRole, int(now));
    // The grey flag saved by writeRow keeps an already greyed row greyed under its new picture.
    item->setIcon(0, pictureOf(now, item->data(0, Qt::UserRole + 2).toBool()));
    m_host.setTariffToolChecked(QStringLiteral("tlInternettarifKennzeichnen"), !marked);
}

// Asks first, then removes the tariff from the database, reloads the list and clears the phonebook
// assignments to it. The database comes first, so a failed removal leaves list and assignments
// untouched.
void frmProvider::ProviderEntfernen()
{
    const QString name = selectedTariff();
    if (name.isEmpty())
        return;
    const QString warning =
        QStringLiteral("Sie beabsichtigen, den Tarif '") + name + QStringLiteral("' aus Vantrel zu entfernen.\r\r\r")
        + QStringLiteral("Beachten Sie: Dieser Tarif kann danach nicht mehr von Vantrel berechnet und in Tarifvergleichen "
                         "berücksichtigt werden. Sie sollten den Tarif daher nur dann entfernen, wenn Sie sich absolut "
                         "sicher sind, dass Sie diesen nie nutzen werden.");
    if (!m_host.confirmTariffRemoval(QStringLiteral("Entfernen bestätigen"), warning, QStringLiteral("Entfernen")))
        return;
    m_host.setTariffBusyCursor(true);
    try {
        removeTariff(m_s.providerDb, name);
    } catch (const db::DbError& e) {
        // The busy cursor is taken back before the message box opens.
        m_host.setTariffBusyCursor(false);
        m_host.showTariffError(QStringLiteral("Der Tarif '") + name
                               + QStringLiteral("' konnte nicht entfernt werden, die Tarifdatenbank ist unverändert.\r")
                               + e.description());
        return;
    }
    ProviderlisteAktualisieren(true, true);
    clearTariffAssignments(m_s.settings, m_s.values.VNUserKey + QStringLiteral("Phonebook"), name);
    m_host.setTariffBusyCursor(false);
}

void frmProvider::TarifEigenschaften()
{
    const QString name = selectedTariff();
    if (!name.isEmpty())
        m_host.startTariffEditor(name);
}

// For use after a tariff's data has changed: it forces the current prices to be computed again,
// which would otherwise wait until they are due, and reloads the list.
void frmProvider::tariffChanged()
{
    m_priceHour.force();
    // Unlike refreshKeepingSelection, this keeps the remembered name when no row is current, so
    // the earlier tariff can still be found.
    if (const QString selected = selectedTariff(); !selected.isEmpty())
        sGeradeMarkiert = selected;
    ProviderlisteAktualisieren(true, true);
    m_liste->setFocus();
}

bool frmProvider::fBrowserLoaded() const
{
    return m_infoBar && m_infoBar->fBrowserLoaded();
}

// Opens or closes the info bar. The flag changes before the layout calls, as placeParts decides by
// it whether the list must make room.
void frmProvider::InfoleisteEinAus()
{
    if (m_infoleisteEingeblendet) {
        m_infoleisteEingeblendet = false;
        m_infoTipTimer.stop();
        m_host.relayoutTariffArea();
        m_infoBar->hide();
        placeParts();
        m_host.setTariffToolChecked(QStringLiteral("tlInfoleiste"), false);
        m_infoBar->unloadBrowser();
        return;
    }
    m_infoleisteEingeblendet = true;
    m_host.relayoutTariffArea();
    // Runs after the host's relayout, so that the bar's width is taken off whatever width the list
    // has then.
    placeParts();
    m_infoBar->show();
    m_infoBar->raise();
    if (m_tarifanzahl == 0)
        m_infoBar->showEmpty();
    else
        InfoleisteFuellen();
    m_host.setTariffToolChecked(QStringLiteral("tlInfoleiste"), true);
    if (m_infoBar->chosenPage() == QLatin1String("Nutzerkommentare"))
        m_infoBar->atbProvider_ToolClick(QStringLiteral("tlNutzerstimmen"));
    // Started with the bar and stopped when it closes, because the tip points at a button inside
    // it. The first attempt comes after 5 seconds.
    m_infoTipTimer.start();
}

// Passes the current row to the info bar, or the first row if none is current; an empty list
// leaves the bar alone. The values come from the row's texts and not from a new query.
void frmProvider::InfoleisteFuellen()
{
    QTreeWidgetItem* item = m_liste->currentItem();
    if (!item)
        item = m_liste->topLevelItem(0);
    if (!item)
        return;
    InfoRow row;
    row.name = item->text(0);
    // Column 1 is the name and is passed separately; columns 2 to 25 go in under their keys, with
    // column c standing at item index c - 1.
    for (int c = 2; c <= kColumnCount; ++c)
        row.cells.insert(columnKey(c), item->text(c - 1));
    const QVariant tag = item->data(0, kBaseFeeRole);
    // The fee stays unset if the tariff has none, so the bar can tell that from 0.
    if (tag.isValid())
        row.baseFee = tag.toDouble();
    m_infoBar->fill(row, m_minutendurchschnitt);
}

// Follows the current row with the mark button and the info bar.
void frmProvider::Liste_ItemClick()
{
    QTreeWidgetItem* item = m_liste->currentItem();
    if (!item)
        return;
    // A refresh selects the same tariff again; comparing names avoids filling the bar twice, as
    // ProviderlisteAktualisieren already does that.
    if (item->text(0) == m_lastClicked)
        return;
    m_lastClicked = item->text(0);
    m_host.setTariffToolChecked(QStringLiteral("tlInternettarifKennzeichnen"),
                                item->data(0, kPictureRole).toInt() == int(RowPicture::Marked));
    if (m_infoleisteEingeblendet)
        InfoleisteFuellen();
}

// Shows the tip for the bar's selection button once, by the same tipDue and tipShown sequence as
// tmrTooltipShow_Timer but with its own flag and timer.
void frmProvider::tmrToolTipInfoShow_Timer()
{
    const QString flag = QStringLiteral("BalloonTipProviderFields");
    if (!tipDue(m_infoTipTimer, flag))
        return;
    // The point is relative to the button and converted to screen coordinates, so the tip follows
    // wherever the bar stands.
    m_host.showToolTipAt(m_infoBar->tlAuswahl()->mapToGlobal(QPoint(40, 13)), QStringLiteral("Weitere Informationen"),
                         QStringLiteral("Klicken Sie auf hierauf für weitere\r"
                                        "Informationen zum Tarif.\r\r"
                                        "(Drücken Sie Esc, um diesen\r"
                                        "Hinweis zu schließen.)"));
    tipShown(m_infoTipTimer, flag);
}

} // namespace vantrel::app::tariffs
