/*
 * Shows the connection list and keeps the status panels, the tools and the properties panel in
 * step with it. Period, filter, sort and user changes are written into m_query or m_source first;
 * most then go through VerbindungenEinlesen, which runs one read at a time, while a sort click on
 * a fully read list refills the rows in place. A read lets messages run in its pauses, so user
 * actions can arrive in the middle of it; m_flags, m_rereadPending and m_unloaded decide whether
 * they wait, stop the read or do nothing. After each read, endOfRead fills the table and starts
 * the timer that writes the totals of the selection.
 */
#include "frmVerbindungen.h"

#include "../areas/HeaderArrowStyle.h"

#include "../shell/LogOnValues.h"
#include "ColumnCodes.h"
#include "ConnectionEditing.h"
#include "ConnectionListHost.h"
#include "ConnectionListModel.h"
#include "SelectionTotals.h"
#include "ShownUserSource.h"
#include "frmVerbindungenSpalten.h"
#include "frmZeitraumBenutzerdefiniert.h"
#include "picEigenschaften.h"
#include "picFiltern.h"

#include "db/DbError.h"
#include "format/LocaleTable.h"
#include "format/NumberFormat.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"
#include "ui/CAnimate32.h"
#include "userdb/UserDatabase.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTableView>
#include <QVBoxLayout>

namespace vantrel::app::connlist {

namespace {

const QString kTimeframeKey = QStringLiteral("MyConnTimeframe");
const QString kColumnsKey = QStringLiteral("ConnectionListColumns");
const QString kCustomStart = QStringLiteral("MyConnCustomStartDate");
// The end day is looked up by exactly this text; spelling the key differently would leave the end
// days already stored unread.
const QString kCustomEnd = QStringLiteral("MyConnCustomStartEnd");
// The tools that need at least one row: endOfRead enables them when the read counted connections
// and disables them for an empty list.
const char* const kRowTools[] = {"tlEntfernen", "tlBearbeiten", "tlDrucken", "tlKopieren", "tlSendenAnExcel"};

// A settings text read as a whole number; nullopt when it is none.
std::optional<int> wholeNumber(const QString& text)
{
    // Read as a double first, so "12.6" is accepted and becomes 13. An empty text or one with
    // letters is no number and gives nullopt, which lets a caller tell it from a stored 0.
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return int(std::lround(v));
}

// Day 0 is 30 December 1899, the base of OLE automation dates, so 36526 gives 1 January 2000. A
// text that is no number gives an invalid QDate rather than day 0.
QDate dayNumberToDate(const QString& text)
{
    const auto n = wholeNumber(text);
    return n ? QDate(1899, 12, 30).addDays(*n) : QDate();
}

} // namespace

// The read's calls back into the window.
class frmVerbindungen::Events : public ReadEvents {
public:
    explicit Events(frmVerbindungen& f) : m_f(f) {}
    void started(int count) override
    {
        // At least 1, because a QProgressBar with the range 0 to 0 turns into a busy indicator, as
        // it would for an empty list.
        m_f.m_progress->setMaximum(std::max(count, 1));
        m_f.m_progress->setValue(0);
        m_f.m_progress->show();
        m_f.m_count->setText(format::formatNumber(double(count), QStringLiteral("#,#"),
                                                  format::localeTable(m_f.m_s.values.bLand))
                             + QStringLiteral(" Verbindungen werden eingelesen..."));
    }
    // The bar is drawn only when messages run, so it takes the count at each pause.
    void progress(int rows) override { m_rows = rows; }
    void pause() override
    {
        // The bar repaints at once when set: only a step of a percent is worth it,
        // and no more than one a millisecond, which the eye would not see.
        const int max = std::max(m_f.m_progress->maximum(), 1);
        // With 5000 rows and the bar at 100, the bar stands at 2 percent: 149 rows still give 2
        // and draw nothing, 150 give 3 and do. The product is taken in 64 bits so that large row
        // counts times 100 do not overflow. A negative value is a bar that was reset.
        if ((!m_sinceBar.isValid() || m_sinceBar.nsecsElapsed() >= kBarNs)
            && (m_f.m_progress->value() < 0
                || (qint64(m_rows) * 100) / max != (qint64(m_f.m_progress->value()) * 100) / max)) {
            m_f.m_progress->setValue(m_rows);
            m_sinceBar.start();
        }
        // What was posted to the program (repaints, the accessibility bus's
        // questions) runs at every pause; asking the system for input and timers
        // costs a system call, so that runs once the last time is kSystemQueueMs old.
        QCoreApplication::sendPostedEvents();
        if (!m_sinceSystemQueue.isValid() || m_sinceSystemQueue.hasExpired(kSystemQueueMs)) {
            // Clicks and keys are handled in here, so a filter, a period change or a close can
            // reach the window while the read is still on the stack. VerbindungenEinlesen and
            // VerbindungenSortieren therefore check fWirdEingelesen before they do anything.
            QCoreApplication::processEvents();
            m_sinceSystemQueue.start();
        }
    }
    void firstRows(const ConnectionRows& rows) override { m_f.showFirstRows(rows); }
    void euroNotice() override
    {
        // The name is empty after ChangeUserView has gone back to "Meine Verbindungen", which just
        // the Administrator can do; the sentence needs a name all the same.
        const QString u = m_f.m_ansichtBenutzer.isEmpty() ? QStringLiteral("Administrator") : m_f.m_ansichtBenutzer;
        m_f.m_s.boxes.warning(QStringLiteral("Die Verbindungsdatenbank von ") + u
                              + QStringLiteral(" wurde noch nicht in Euro umgerechnet. Bitte beachten Sie, dass die "
                                               "Gebühren jetzt daher fehlerhaft angezeigt werden können.\n\n"
                                               "Die Verbindungsdatenbank wird automatisch in Euro umgerechnet werden, "
                                               "sobald sich ")
                              + u + QStringLiteral(" das erste Mal bei Vantrel anmeldet."));
    }

private:
    // A click on "Abbrechen" is seen within this time.
    static constexpr qint64 kSystemQueueMs = 10;
    static constexpr qint64 kBarNs = 1000000;
    frmVerbindungen& m_f;
    int m_rows = 0;
    // Both timers are invalid until first started, so the first pause is held back by neither time
    // limit.
    QElapsedTimer m_sinceSystemQueue;
    QElapsedTimer m_sinceBar;
};

// Reads no connections yet. It leaves the base query and the default sort in m_query, and the list
// stays empty until a period is chosen or VerbindungenEinlesen is called.
frmVerbindungen::frmVerbindungen(ConnectionListHost& host, ConnectionListFlags& flags, ConnectionListServices services,
                                 QWidget* parent)
    : QFrame(parent), m_host(host), m_flags(flags), m_s(services)
{
    setObjectName(QStringLiteral("picVerbindungen"));
    setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_picFiltern = new picFiltern(this);
    layout->addWidget(m_picFiltern);
    // clicked and activated come from the user, not from setChecked or setCurrentIndex.
    // KategorienFilter can therefore put the controls back to their first entries without setting
    // off a read for each.
    connect(m_picFiltern->chkFilterGekennzeichnete, &QCheckBox::clicked, this, [this] { applyFilter(FilterChange::Marked); });
    connect(m_picFiltern->cmbKategorien, &QComboBox::activated, this, [this] { applyFilter(FilterChange::Category); });
    connect(m_picFiltern->cmbVerbindungszielFilter, &QComboBox::activated, this,
            [this] { applyFilter(FilterChange::Target); });
    connect(m_picFiltern->cmdSuchen, &QPushButton::clicked, this, [this] { applyFilter(FilterChange::Search); });
    connect(m_picFiltern, &picFiltern::closeClicked, this, &frmVerbindungen::KategorienFilterAusblenden);
    // Enter in a list applies the text it shows; keys of the search box. The
    // keyboard goes to the combo box, which hands keys to its line edit directly.
    m_picFiltern->cmbKategorien->installEventFilter(this);
    m_picFiltern->cmbVerbindungszielFilter->installEventFilter(this);
    m_picFiltern->txtSuchbegriff->installEventFilter(this);

    // What shows while the list reads: the clip, the count and the progress bar.
    m_readPanel = new QWidget(this);
    m_readPanel->setObjectName(QStringLiteral("picEinlesen"));
    m_readPanel->hide();
    auto* readRow = new QHBoxLayout(m_readPanel);
    readRow->setContentsMargins(8, 16, 8, 0);
    m_picAnimation = new QWidget(m_readPanel);
    m_picAnimation->setObjectName(QStringLiteral("picAnimation"));
    m_picAnimation->setFixedSize(110, 57);
    readRow->addWidget(m_picAnimation, 0, Qt::AlignTop);
    auto* readColumn = new QVBoxLayout;
    m_count = new QLabel(m_readPanel);
    m_count->setObjectName(QStringLiteral("lblVerbindungsanzahl"));
    m_progress = new QProgressBar(m_readPanel);
    m_progress->setObjectName(QStringLiteral("prgVerbindungen"));
    m_progress->setTextVisible(false);
    m_progress->setMaximumWidth(360);
    m_progress->hide();
    readColumn->addWidget(m_count);
    readColumn->addWidget(m_progress);
    readColumn->addStretch();
    readRow->addLayout(readColumn, 1);
    layout->addWidget(m_readPanel, 1);

    m_model = new ConnectionListModel(this);
    m_liste = new QTableView(this);
    m_liste->setObjectName(QStringLiteral("Liste"));
    m_liste->setAccessibleName(QStringLiteral("Verbindungen"));
    m_liste->setModel(m_model);
    m_liste->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_liste->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_liste->setWordWrap(false);
    m_liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_liste->verticalHeader()->hide();
    m_liste->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_liste->verticalHeader()->setDefaultSectionSize(m_liste->fontMetrics().height() + 6);
    m_liste->horizontalHeader()->setSectionsMovable(true);   // header drag and drop
    m_liste->horizontalHeader()->setSectionsClickable(true);
    m_liste->horizontalHeader()->setHighlightSections(false);
    m_liste->horizontalHeader()->setStretchLastSection(false);
    m_liste->horizontalHeader()->setSortIndicatorShown(false);
    HeaderArrowStyle::applyTo(m_liste->horizontalHeader());
    m_liste->setIconSize(QSize(16, 16));
    m_liste->setShowGrid(settings::switchOn(m_s.settings.get(m_s.values.sSectionCurrentSettings,
                                                   QStringLiteral("ShowGridVerbindungsprotokoll"), QStringLiteral("0"))));
    // Mouse events go to the viewport and keys to the table itself, so eventFilter has to watch
    // both: the viewport for the right button, the table for Delete.
    m_liste->viewport()->installEventFilter(this);
    m_liste->installEventFilter(this);
    // The properties panel stands to the right of the list.
    auto* listRow = new QHBoxLayout;
    listRow->setContentsMargins(0, 0, 0, 0);
    listRow->setSpacing(0);
    listRow->addWidget(m_liste, 1);
    m_picEigenschaften = new picEigenschaften(m_s.values.sWaehrung, this);
    m_picEigenschaften->hide();
    listRow->addWidget(m_picEigenschaften);
    layout->addLayout(listRow, 1);
    connect(m_picEigenschaften, &picEigenschaften::edited, this, &frmVerbindungen::EigenschaftenBearbeitetUpdated);
    connect(m_picEigenschaften, &picEigenschaften::closeClicked, this, &frmVerbindungen::EigenschaftenUmschalten);
    connect(m_picEigenschaften->cmdSpeichern, &QPushButton::clicked, this, &frmVerbindungen::cmdSpeichern_Click);
    connect(m_picEigenschaften->cmdVerwerfen, &QPushButton::clicked, this, &frmVerbindungen::cmdVerwerfen_Click);
    // sectionClicked hands over the logical index, which stays the model's column however the user
    // has dragged the headers.
    connect(m_liste->horizontalHeader(), &QHeaderView::sectionClicked, this, &frmVerbindungen::Liste_ColumnClick);
    // Just noted here and summed at the next timer tick, so dragging over many rows does not add
    // them all up again at each step.
    connect(m_liste->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { m_selectionChanged = true; });
    m_timer1.setInterval(350);
    connect(&m_timer1, &QTimer::timeout, this, &frmVerbindungen::Timer1_Timer);
    connect(m_liste, &QAbstractItemView::doubleClicked, this, [this] {
        if (Verbindungsanzahl() != 0 && !m_eigenschaftenSichtbar)
            EigenschaftenAnzeigen();
    });

    // 9: value added tax of the net fee.
    m_mwStFaktor = m_s.values.bLand == 1 ? 1.2f : 1.19f;
    // 10: the logged-on user's own database.
    m_ansichtBenutzer = m_s.values.sUrsprungsbenutzername;
    // Folder and key belong together; ChangeUserView replaces both at once when another user's
    // database is shown.
    m_source = {m_s.values.sDatenordner, m_s.values.databaseKey};
    // 13, 14.
    BuildZeitraumPopupMenu();
    BuildColumns(m_s.settings.get(m_s.values.sSectionCurrentSettings, kColumnsKey, QString::fromLatin1(kDefaultColumnList)));
    // 16, 17: base query, default sort when the list has the date column.
    m_query.zeitraumSQL = QString::fromLatin1(kBaseQuery);
    // Can be asked only after BuildColumns, since the model has no columns before it. Without the
    // date column the sort fields keep their initial values.
    if (m_model->columnOf(QStringLiteral("DAT")) >= 0) {
        m_query.sortierungSQL = QStringLiteral(" ORDER BY Beginn DESC");
        m_query.sortierSpalte = QStringLiteral("DAT");
        m_query.sortierungAbsteigend = true;
    }
}

frmVerbindungen::~frmVerbindungen() = default;

QString frmVerbindungen::clipPath(const QString& appPath)
{
    // Joined without a separator, so appPath has to end with one.
    return appPath + QStringLiteral("Read.bin");
}

int frmVerbindungen::Verbindungsanzahl() const
{
    return m_model->rowCount();
}

// Put together afresh from the current members at every call. The model keeps what setOptions gave
// it, so a changed member shows in the list only after setOptions is called again.
CellOptions frmVerbindungen::cellOptions() const
{
    CellOptions o;
    o.datenInMB = m_datenInMB;
    o.dauerKurz = m_dauerKurz;
    o.mwStFaktor = m_mwStFaktor;
    o.values.bLand = m_s.values.bLand;
    o.values.sWaehrung = m_s.values.sWaehrung;
    o.values.iCurrencyDecimals = m_s.values.iCurrencyDecimals;
    o.values.iOSKind = m_s.values.iOSKind;
    return o;
}

// Empty for everybody but the Administrator, so the period menu and the list header are built
// without a user's name for all others.
QString frmVerbindungen::viewedUser() const
{
    return m_s.values.isAdministrator() ? m_ansichtBenutzer : QString();
}

// ---- Columns ----

void frmVerbindungen::BuildColumns(const QString& codes)
{
    const QStringList list = parseColumnCodeList(codes, m_s.values.bLand);
    // The loop below undoes any dragging, so that display position and model column are the same
    // again. With the sections shown as 2, 0, 1, the first step moves section 0 to the front (0,
    // 2, 1) and the second moves section 1 to its place (0, 1, 2). Without it the new columns
    // would appear in the old dragged order.
    QHeaderView* header = m_liste->horizontalHeader();
    // A fresh header order: the codes are the new display order.
    for (int v = 0; v < header->count(); ++v)
        header->moveSection(header->visualIndex(v), v);
    m_model->setColumns(list, m_s.values.bLand);
    for (int i = 0; i < list.size(); ++i) {
        const ColumnDef* column = columnDef(list[i]);
        const auto stored = wholeNumber(m_s.settings.get(m_s.values.sSectionCurrentSettings, columnWidthKey(*column)));
        // A width that was never stored, is no number or is negative falls back to the column's
        // default. A stored 0 is taken as it is.
        header->resizeSection(i, stored && *stored >= 0 ? *stored : column->defaultWidth);
    }
    const QString options = m_s.values.sSectionOptions;
    // Megabytes need a stored 0, the short duration exactly a 1. A text that is no number equals
    // neither, so it gives the same result as a setting never stored.
    m_datenInMB = wholeNumber(m_s.settings.get(options, QStringLiteral("MyConnShowDataInBytes"), QStringLiteral("1"))) == 0;
    m_dauerKurz = wholeNumber(m_s.settings.get(options, QStringLiteral("MyConnShortDurationFormat"), QStringLiteral("0"))) == 1;
    m_model->setOptions(cellOptions());
    // The remembered position may now belong to another column. markSortColumn sets it again after
    // the next read that brings rows.
    m_arrowColumn = -1;
}

// Goes by display position and translates it to the model's column. If A, B, C is shown with C
// dragged to the front, the logical indexes are 2, 0, 1 and the stored list is C, A, B, which
// BuildColumns later takes as the model's own order.
void frmVerbindungen::SaveColumnsOrder()
{
    QHeaderView* header = m_liste->horizontalHeader();
    QStringList codes;
    for (int v = 0; v < header->count(); ++v)
        codes << m_model->columns().value(header->logicalIndex(v));
    m_s.settings.save(m_s.values.sSectionCurrentSettings, kColumnsKey, joinColumnCodeList(codes));
}

// Widths are stored under a key of the column, not of its position, so a new column order keeps
// them.
void frmVerbindungen::SaveColumnsWidths()
{
    for (int i = 0; i < m_model->columns().size(); ++i)
        if (const ColumnDef* column = columnDef(m_model->columns()[i]))
            m_s.settings.save(m_s.values.sSectionCurrentSettings, columnWidthKey(*column),
                              QString::number(m_liste->horizontalHeader()->sectionSize(i)));
}

QString frmVerbindungen::GetVerbindungsInfoTip(int index) const
{
    return m_model->infoTip(index);
}

void frmVerbindungen::unload()
{
    if (m_unloaded)
        return;
    // The panel is closed while m_unloaded is still false. Once the flag is set, reading, sorting,
    // filtering and the timer return at once, and a second unload saves nothing again.
    if (m_eigenschaftenSichtbar)
        EigenschaftenUmschalten();
    m_unloaded = true;
    SaveColumnsWidths();
    SaveColumnsOrder();
    m_s.settings.sync();
}

// ---- Reading ----

void frmVerbindungen::VerbindungenEinlesen()
{
    if (m_unloaded)
        return;
    // A refresh, period or filter change during a read's pause: stop that read
    // and read once more when it has ended, never a read inside a read.
    // A change of many rows running in steps reads when it has ended.
    if (m_batchRunning) {
        m_rereadPending = true;
        return;
    }
    // The running read holds a reference to fEinlesenAbgebrochen and ends because of it. This call
    // returns before any new rows are there; the loop further down, still on the stack of the
    // first call, does the second read.
    if (m_flags.fWirdEingelesen) {
        m_flags.fEinlesenAbgebrochen = true;
        m_rereadPending = true;
        return;
    }
    do {
        // Cleared before the read, so that a request arriving during it is kept. Several requests
        // in one read lead to a single new one, which takes m_query as the last of them left it.
        // Unloading or a waiting close ends the loop.
        m_rereadPending = false;
        readOnce();
    } while (m_rereadPending && !m_unloaded && !m_flags.fJetztSchliessen);
    // A list left empty has no row for the edit panel.
    if (m_eigenschaftenSichtbar && !m_neueVerbindung && Verbindungsanzahl() == 0 && !m_unloaded)
        EigenschaftenUmschalten();
    // Left until the loop is over, because ChangeUserView starts a read of its own through
    // VerbindungenEinlesen. The flag is cleared first, so that the nested call does not find it
    // set and switch again.
    if (m_backToOwnView && !m_unloaded) {
        m_backToOwnView = false;
        ChangeUserView(QString());
    }
}

void frmVerbindungen::readOnce()
{
    // No totals while the rows are incomplete; endOfRead starts the timer again, unless the window
    // is being closed.
    m_timer1.stop();
    m_count->setText(QStringLiteral("Bitte warten..."));
    m_progress->reset();
    m_host.setListToolEnabled(QStringLiteral("tlAbbrechen"), true);
    m_liste->hide();
    if (auto* box = qobject_cast<QBoxLayout*>(layout()))
        box->setStretchFactor(m_readPanel, 1);
    m_readPanel->show();
    if (!m_filterSichtbar && !m_suchenSichtbar) {
        // The clip plays only while neither the filter nor the search panel is open. m_animation
        // then stays null, which resetReadingDisplay allows for.
        m_animation = std::make_unique<ui::CAnimate32>();
        m_animation->Create(m_picAnimation, clipPath(m_s.values.sAppPath), -100, 1, 300, 55);
        m_animation->AnimatePlay();
    }
    m_host.setBusyCursor(true);
    // Flagged before the first pause, so nothing that runs in it starts a second read.
    m_flags.fWirdEingelesen = true;
    m_gebuehrenSummeText.clear();
    m_tarifeinheitenText.clear();
    m_totals = ListTotals();
    m_model->clear();   // its rows' blocks take the new rows
    QCoreApplication::processEvents();

    Events events(*this);
    ReadResult result;
    // A close may have come in while the messages ran just above. The read is then skipped, but
    // endOfRead must still run, as it clears the reading flag and carries out the deferred close.
    if (!m_flags.fJetztSchliessen)
        result = readConnectionList(m_source, m_query.text(), m_query.parameters(), m_s.values.bLand < 2, m_flags.fEinlesenAbgebrochen, events);
    endOfRead(std::move(result));
}

// Called from inside the read with the rows stepped so far. They are for display only: endOfRead
// replaces them with the full result and gives mouse and focus back to the list.
void frmVerbindungen::showFirstRows(const ConnectionRows& rows)
{
    // The first screen while the rest is stepped, beside the clip and the count.
    // Painted at once: no message may run while the file is held.
    m_model->setOptions(cellOptions());
    m_model->setRows(rows.first(rows.size()));
    // Shown, not yet usable: a click or key on a row of a half-read list waits for the end.
    m_liste->viewport()->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // The header is a widget of its own and still takes clicks. VerbindungenSortieren has a branch
    // for those, which stops this read and starts one in the new order.
    m_liste->setFocusPolicy(Qt::NoFocus);
    m_liste->show();
    if (auto* box = qobject_cast<QBoxLayout*>(layout())) {
        box->setStretchFactor(m_readPanel, 0);   // the list takes the room
        // The layout would otherwise be worked out by a posted event, and no messages run here;
        // the repaint below would draw the old geometry.
        box->activate();
    }
    repaint();
}

void frmVerbindungen::resetReadingDisplay()
{
    if (m_animation) {
        m_animation->Destroy();
        m_animation.reset();
    }
    m_host.setListToolEnabled(QStringLiteral("tlAbbrechen"), false);
    m_host.setBusyCursor(false);
}

void frmVerbindungen::endOfRead(ReadResult result)
{
    // Cleared before anything else: left set, every later refresh would only ask a read that has
    // already ended to stop.
    m_flags.fWirdEingelesen = false;
    if (m_flags.fJetztSchliessen) {
        // Deferred close: the window goes, nothing more of this list.
        resetReadingDisplay();
        // Columns are saved before the host is told to close, while header and model still hold
        // them.
        unload();
        m_host.deferredClose(m_flags.fJetztVNBeenden);
        return;
    }
    if (result.outcome == ReadOutcome::Missing) {
        // The folder tried is named, and the program goes on: another user's
        // missing database brings the own list back.
        m_s.boxes.critical(QStringLiteral("Ihre Vantrel-Verbindungsdatenbank wurde nicht gefunden!\n\n"
                                          "Stellen Sie sicher, dass sich die Datei Vantrel530.mdb\nim Ordner ")
                           + m_source.dataFolder
                           + QStringLiteral(" befindet.\nOder starten Sie Vantrel neu und lassen Sie eine neue,\n"
                                            "leere Verbindungsdatenbank von Vantrel erzeugen."));
        // Only noted here, as this still runs inside VerbindungenEinlesen, which switches back
        // once its loop has ended. If the own database is the one not found, there is nothing to
        // go back to and the list stays as the result left it.
        if (m_ansichtBenutzer != m_s.values.sUrsprungsbenutzername)
            m_backToOwnView = true;
    } else if (result.outcome == ReadOutcome::Failed) {
        m_s.boxes.warning(QStringLiteral("Die Verbindungen konnten nicht eingelesen werden.\n\nFehler %1: %2")
                              .arg(result.errorNumber)
                              .arg(result.errorText));
    }
    // A read that was aborted or failed comes through here as well, so the list, the totals and
    // the panels show whatever the result holds, and the reading display is taken down in every
    // case.
    m_totals = result.totals;
    m_model->setOptions(cellOptions());
    m_model->setRows(std::move(result.rows));
    ConnectionRows::releaseSpareBlocks();   // the first screen's and any left from a longer list
    m_gebuehrenSummeText = feeTotalText(m_totals, format::ProgramValues(cellOptions().values));
    m_dauerSummeText = durationInWords(m_totals.duration);
    const StatusPanels panels = statusPanels(m_totals, cellOptions().values);
    for (const char* tool : kRowTools)
        m_host.setListToolEnabled(QString::fromLatin1(tool), m_totals.count > 0);
    writePanels(panels);
    m_tarifeinheitenText = panels.panel5;
    if (m_totals.count > 0) {
        markSortColumn();
    } else {
        // An empty list carries no sort arrow; the sort itself stays in m_query and applies to the
        // next read.
        const int col = m_model->columnOf(m_query.sortierSpalte);
        if (col >= 0)
            SetColumnSortArrow(col, 0);
    }
    m_progress->hide();
    m_readPanel->hide();
    m_liste->viewport()->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_liste->setFocusPolicy(Qt::StrongFocus);
    m_liste->show();
    resetReadingDisplay();
    m_host.setListToolVisible(QStringLiteral("tlInternettarifKennzeichnen"), true);
    m_host.setListToolChecked(QStringLiteral("tlInternettarifKennzeichnen"), false);
    // The next tick writes the totals of the new rows (the fee breakdown too),
    // whatever was selected before.
    m_selectionChanged = true;
    m_timer1.start();
}

void frmVerbindungen::writePanels(const StatusPanels& p)
{
    m_host.setStatusPanel(1, p.panel1);
    m_host.setStatusPanel(2, p.panel2);
    m_host.setStatusPanel(3, p.panel3);
    m_host.setStatusPanelToolTip(3, p.panel3Tip);
    m_host.setStatusPanel(4, p.panel4);
    m_host.setStatusPanelToolTip(4, p.panel4Tip);
    m_host.setStatusPanel(5, p.panel5);
}

// The sort column need not be among the shown ones. columnOf then gives -1, no column is marked
// and no arrow is set, though the query still sorts by it.
void frmVerbindungen::markSortColumn()
{
    const int col = m_model->columnOf(m_query.sortierSpalte);
    m_model->setSelectedColumn(col);
    if (col >= 0)
        SetColumnSortArrow(col, m_query.sortierungAbsteigend ? 7 : 6);
}

// 0 takes the arrow away, 7 sets it for descending and any other value for ascending. The header
// has a single arrow, so 0 acts only on the column that carries it; callers can therefore clear
// all columns in a loop without knowing which one that is.
void frmVerbindungen::SetColumnSortArrow(int position, int zustand)
{
    QHeaderView* header = m_liste->horizontalHeader();
    if (position < 0 || position >= header->count())
        return;
    if (zustand == 0) {
        if (m_arrowColumn == position) {
            header->setSortIndicatorShown(false);
            m_arrowColumn = -1;
        }
        return;
    }
    m_arrowColumn = position;
    m_arrowDescending = zustand == 7;
    // Qt's header draws AscendingOrder as a downward arrow; a descending list shows
    // the downward arrow, as the list always did.
    header->setSortIndicator(position, m_arrowDescending ? Qt::AscendingOrder : Qt::DescendingOrder);
    header->setSortIndicatorShown(true);
}

int frmVerbindungen::sortArrowColumn() const
{
    return m_arrowColumn;
}

bool frmVerbindungen::sortArrowDescending() const
{
    return m_arrowDescending;
}

// ---- Sorting ----

void frmVerbindungen::Liste_ColumnClick(int column)
{
    // value() gives an empty text for an index outside the list, and such a click sorts nothing.
    const QString code = m_model->columns().value(column);
    if (!code.isEmpty())
        VerbindungenSortieren(code);
}

void frmVerbindungen::applySortClick(const SortClick& click)
{
    m_query.sortierSpalte = click.sortierSpalte;
    m_query.sortierungSQL = click.sortierungSQL;
    m_query.sortierungAbsteigend = click.sortierungAbsteigend;
}

void frmVerbindungen::VerbindungenSortieren(const QString& spalte)
{
    if (m_unloaded)
        return;
    if (m_flags.fWirdEingelesen) {
        // A header click while a read pauses: the new order goes to a fresh read.
        const SortClick click = sortClick(spalte, m_query);
        // A listViewSort is done by the model on the rows it holds, and these are not complete
        // yet, so such a click is dropped.
        if (!click.listViewSort) {
            applySortClick(click);
            VerbindungenEinlesen();
        }
        return;
    }
    // 1: an aborted read is read again first.
    while (m_flags.fEinlesenAbgebrochen) {
        // Each round reads first and asks afterwards. A read that ran to its end leaves the loop
        // and the sort goes on; an aborted one brings the question, "Ja" reads again and any other
        // answer returns with m_query's sort unchanged.
        VerbindungenEinlesen();
        if (m_unloaded)
            return;
        if (!m_flags.fEinlesenAbgebrochen)
            break;
        const auto answer = m_s.boxes.questionYesNo(
            QStringLiteral("Das Einlesen der Verbindungen wurde abgebrochen!\nDamit das Sortieren möglich ist, darf das "
                           "Einlesen der Verbindungen nicht abgebrochen werden.\n\nSollen die Verbindungen jetzt neu "
                           "eingelesen und anschließend sortiert werden?"),
            QString(), sys::MessageBoxService::Icon::Warning);
        if (answer != sys::MessageBoxService::Answer::Yes)
            return;
    }
    // 2.
    if (Verbindungsanzahl() == 0)
        return;
    m_timer1.stop();
    // 3: the list's own sorting ends; the rows keep their order.
    m_model->clearTextSort();
    const SortClick click = sortClick(spalte, m_query);
    if (click.listViewSort) {
        applySortClick(click);
        // This kind of sort needs no query: the model orders its own rows by the text of the COM
        // column.
        m_model->setTextSort(m_model->columnOf(QStringLiteral("COM")),
                             click.sortierungAbsteigend ? Qt::DescendingOrder : Qt::AscendingOrder);
    } else {
        // 4, 5.
        applySortClick(click);
        const QString kept = m_host.statusPanel(1);
        m_host.setStatusPanel(1, QStringLiteral("Sortieren..."));
        // Drawn at once, because the refill blocks: it gets no Events object and so has no pause
        // in which the bar could be painted.
        m_host.repaintStatusBar();
        m_liste->setCursor(Qt::WaitCursor);
        // 7, 8: the records again in the new order, written over the rows by position.
        ReadResult refill = refillConnectionList(m_source, m_query.text(), m_query.parameters());
        m_liste->unsetCursor();
        m_host.setStatusPanel(1, kept);
        if (refill.outcome == ReadOutcome::Complete && int(refill.rows.size()) != Verbindungsanzahl()) {
            // The database changed since the read (the counter stored a connection):
            // a full read, so rows, values and totals agree again.
            VerbindungenEinlesen();
            // The full read has already dealt with the arrow and restarted the timer through
            // endOfRead, so none of the steps below are needed.
            return;
        }
        if (refill.outcome == ReadOutcome::Complete) {
            // The selection is noted and put back by position, not by connection: if row 3 was
            // selected, row 3 is selected afterwards, whichever connection the new order has put
            // there. Its totals are therefore summed again below.
            const QModelIndexList selected = m_liste->selectionModel()->selectedRows();
            QList<int> rows;
            for (const QModelIndex& i : selected)
                rows << i.row();
            m_model->setRows(std::move(refill.rows));
            ConnectionRows::releaseSpareBlocks();
            for (int r : rows)
                m_liste->selectionModel()->select(m_model->index(r, 0),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    // 10: the arrow on the clicked column only.
    for (int i = 0; i < m_model->columnCount(); ++i)
        SetColumnSortArrow(i, 0);
    const int col = m_model->columnOf(spalte);
    if (col >= 0)
        SetColumnSortArrow(col, m_query.sortierungAbsteigend ? 7 : 6);
    m_model->setSelectedColumn(col);
    // The number of selected rows may be the same as before although other connections now stand
    // in them. m_selectionChanged makes the tick below sum them all the same, and calling it
    // directly shows the totals without waiting 350 ms.
    m_letzteAuswahlAnzahl = 0;
    m_selectionChanged = true;
    Timer1_Timer();
    m_timer1.start();
}

// ---- Periods and user view ----

void frmVerbindungen::storeTimeframe(const QString& name)
{
    m_s.settings.save(m_s.values.sSectionCurrentSettings, kTimeframeKey, name);
}

void frmVerbindungen::WechsleVerbindungszeitraum(const QString& zeitraumIn)
{
    // The custom menu entry hands over no name: its caption names the period
    // (what the dialog hands over too), so the choice can be stored and restored.
    QString zeitraum = zeitraumIn;
    // The custom entry needs its caption before the comparison below; with an empty name it could
    // not be told apart from a period not yet chosen.
    if (zeitraum.isEmpty() && m_custom.defined())
        zeitraum = customPeriodCaption(m_custom, m_s.values.bLand);
    // Choosing the period already shown reads nothing. ChangeUserView has to get past this test
    // and sets a name no period bears before it calls.
    if (zeitraum == m_aktuellerZeitraum)
        return;
    if (zeitraum == QLatin1String(kOtherPeriod)) {
        frmZeitraumBenutzerdefiniert dialog(*this, m_s.settings, m_s.values, m_s.clock, m_s.boxes, window());
        // This call changes neither the query nor m_aktuellerZeitraum itself. The dialog is given
        // the list and hands a chosen period over in a call of its own.
        dialog.exec();
        return;
    }
    m_host.setStatusPanel(1, QStringLiteral("Bitte warten..."));
    for (int p = 2; p <= 5; ++p)
        m_host.setStatusPanel(p, QString());
    m_host.repaintStatusBar();
    const auto head = periodQueryHead(zeitraum, m_s.clock.now().date(), m_custom);
    // A name without a query head leaves the former one in m_query.
    if (head)
        m_query.zeitraumSQL = *head;
    m_aktuellerZeitraum = zeitraum;
    QString customCaption;
    const auto entries = periodEntries(viewedUser(), m_custom, m_s.values.bLand);
    // The 18th entry is taken to be the custom period, and it is there only when the list has more
    // than 18. A change to the order in periodEntries has to be followed here, or the header gets
    // another entry's caption.
    if (entries.size() > 18)
        customCaption = entries[17].caption;
    m_host.setListHeader(periodHeader(zeitraum, viewedUser(), customCaption));
    VerbindungenEinlesen();
    if (m_unloaded)
        return;
    // Stored after the read, and not at all if the window was unloaded during it. If another read
    // was already running, VerbindungenEinlesen has only queued the new one, and the name is
    // stored before its rows arrive.
    storeTimeframe(zeitraum);
    m_liste->setFocus();
}

void frmVerbindungen::BuildZeitraumPopupMenu()
{
    const QString cs = m_s.values.sSectionCurrentSettings;
    // "99" means that no custom period is stored, both as the default and as a stored value.
    const QString start = m_s.settings.get(cs, kCustomStart, QStringLiteral("99"));
    m_customDefined = start != QLatin1String("99");
    if (m_customDefined) {
        m_custom.beginn = dayNumberToDate(start);
        m_custom.ende = dayNumberToDate(m_s.settings.get(cs, kCustomEnd));
        // The stored texts may be no numbers and give invalid dates, so a start other than "99" is
        // not enough and the period itself is asked.
        m_customDefined = m_custom.defined();
    }
    const auto entries = periodEntries(viewedUser(), m_customDefined ? m_custom : CustomPeriod(), m_s.values.bLand);
    QMenu* menu = m_host.periodMenu();
    QMenu* users = m_host.userMenu();
    // Checked after m_custom is filled, so a host without these menus still leaves the custom
    // period known to WechsleVerbindungszeitraum.
    if (!menu || !users)
        return;
    // The menus belong to the host and are filled again on each call. Without clearing, every
    // change of user would add all entries, and their connections, once more.
    menu->clear();
    users->clear();
    if (m_s.values.isAdministrator()) {
        const bool own = m_ansichtBenutzer.isEmpty();
        QAction* sub = menu->addMenu(users);
        sub->setObjectName(QStringLiteral("tlBenutzerauswahl"));
        sub->setText(QStringLiteral("Benutzer"));
        sub->setIcon(QIcon(QStringLiteral(":/vnres/Benutzer_16_XP")));
        QAction* mine = users->addAction(QIcon(QStringLiteral(":/vnres/Benutzer_16_XP")), QStringLiteral("Meine Verbindungen"));
        mine->setObjectName(QStringLiteral("tlBenutzerauswahlItem"));
        mine->setCheckable(true);
        mine->setChecked(own);
        connect(mine, &QAction::triggered, this, [this] { ChangeUserView(QString()); });
        // The users whose databases the Administrator may view; without the user
        // database the submenu holds his own entry only.
        for (const QString& key : otherUserNames(m_s.values, m_s.settings).value_or(QStringList())) {
            QAction* a = users->addAction(QIcon(QStringLiteral(":/vnres/Benutzer_16_XP")),
                                          possessive(key) + QStringLiteral(" Verbindungen"));
            a->setObjectName(QStringLiteral("tlBenutzerauswahlItem"));
            a->setToolTip(key);
            a->setCheckable(true);
            a->setChecked(key == m_ansichtBenutzer);
            connect(a, &QAction::triggered, this, [this, key] { ChangeUserView(key); });
        }
        QAction* sep = menu->addSeparator();
        sep->setObjectName(QStringLiteral("tlSeperator"));
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        const PeriodEntry& e = entries[i];
        // Counted from 1 with the separators included, so entries[17] is named
        // tlVerbindungszeitraum18.
        const QString name = QStringLiteral("tlVerbindungszeitraum%1").arg(i + 1);
        if (e.separator) {
            menu->addSeparator()->setObjectName(name);
            continue;
        }
        QAction* a = menu->addAction(QIcon(QStringLiteral(":/vnres/Protokollzeitraum_16_XP")), e.caption);
        a->setObjectName(name);
        a->setToolTip(e.name);
        // A copy for the lambda: e refers into entries, which is gone when the user opens the
        // menu.
        const QString periodName = e.name;
        connect(a, &QAction::triggered, this, [this, periodName] { WechsleVerbindungszeitraum(periodName); });
    }
}

void frmVerbindungen::ChangeUserView(const QString& benutzer)
{
    if (benutzer == m_ansichtBenutzer || m_unloaded)
        return;
    // Only the Administrator views another user's connections; the list checks
    // that itself rather than trusting whoever called.
    if (!m_s.values.isAdministrator())
        return;
    const ShownUserSource shown = shownUserSource(benutzer, m_s.values, m_s.settings,
                                                  [this](const QString& user, QString* reason) {
                                                      return m_host.databaseKeyOf(user, reason);
                                                  });
    // Nothing has been changed up to here, so a refusal leaves the present view, its database and
    // its rows as they are. If the user no longer exists, the menu is built again from the current
    // names.
    if (!shown.source) {
        m_s.boxes.warning(shown.refusal);
        if (shown.userGone)
            BuildZeitraumPopupMenu();
        return;
    }
    const ListSource source = *shown.source;
    // Set before the menu is rebuilt, which takes its check marks and captions from this name.
    m_ansichtBenutzer = benutzer;
    m_source = source;
    BuildZeitraumPopupMenu();
    const QString period = m_aktuellerZeitraum;
    // The period stays the same while the database changes. Without this placeholder
    // WechsleVerbindungszeitraum would see the same name and return without reading.
    m_aktuellerZeitraum = QStringLiteral("DUMMY");
    WechsleVerbindungszeitraum(period);
}

// Only the own view follows the move; another user's database has its own folder. Nothing is read
// here, so the new folder counts from the next read on.
void frmVerbindungen::ownDataFolderMoved()
{
    if (m_ansichtBenutzer == m_s.values.sUrsprungsbenutzername)
        m_source.dataFolder = m_s.values.sDatenordner;
}

// ---- Events of the list view ----

bool frmVerbindungen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Returning true keeps the key from the box itself. Anything not handled here goes on to
        // the base class at the end, so normal typing is not touched.
        if (watched == m_picFiltern->txtSuchbegriff) {
            if (key->text() == QLatin1String("'"))
                return true;   // typed apostrophes are dropped; pasted ones are only text
            if (enter) {
                applyFilter(FilterChange::Search);
                return true;
            }
        } else if (enter && watched == m_picFiltern->cmbKategorien) {
            applyFilter(FilterChange::Category);
            return true;
        } else if (enter && watched == m_picFiltern->cmbVerbindungszielFilter) {
            applyFilter(FilterChange::Target);
            return true;
        }
    }
    if (watched == m_liste && event->type() == QEvent::KeyPress) {
        // Liste_KeyDown: Delete while the delete tool is enabled.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete && m_host.listToolEnabled(QStringLiteral("tlEntfernen"))) {
            VerbindungenLoeschen();
            return true;
        }
    }
    if (watched == m_liste->viewport() && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        // Shown on release, when the press has already updated the selection, so the host learns
        // whether a row is selected now and not before the click.
        m_host.showListContextMenu(!m_liste->selectionModel()->selectedRows().isEmpty());
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void frmVerbindungen::showColumnChooser()
{
    if (m_unloaded)
        return;
    // Saved first, so that the settings handed to the dialog hold the order and widths now on the
    // screen, including headers dragged since the last save.
    SaveColumnsOrder();
    SaveColumnsWidths();
    frmVerbindungenSpalten dialog(*this, m_s.settings, m_s.values, m_s.boxes, window());
    dialog.exec();
}

// ---- Filter panel ----

void frmVerbindungen::filterToolClicked(bool search)
{
    if (m_unloaded)
        return;
    const QString tool = search ? QStringLiteral("tlKommentarSuchen") : QStringLiteral("tlKategorienFilter");
    // A second click on the same tool closes the panel. Search and filter share one panel, so the
    // check below closes the other mode first, which also removes its filter and reads again if
    // one was in force.
    if (search ? m_suchenSichtbar : m_filterSichtbar) {
        KategorienFilterAusblenden();
        return;
    }
    if (search ? m_filterSichtbar : m_suchenSichtbar)
        KategorienFilterAusblenden();
    // KategorienFilter chooses its mode by this flag, so it must be set before the call. The
    // filter mode sets its own flag there.
    if (search)
        m_suchenSichtbar = true;
    KategorienFilter();
    m_host.setListToolChecked(tool, true);
}

void frmVerbindungen::KategorienFilter()
{
    picFiltern& p = *m_picFiltern;
    // The search mode needs nothing from the database and keeps the last term, selected so that
    // typing replaces it.
    if (m_suchenSichtbar) {
        p.showMode(true);
        p.show();
        p.txtSuchbegriff->setFocus();
        p.txtSuchbegriff->selectAll();
        return;
    }
    m_filterSichtbar = true;
    p.showMode(false);
    // Both lists afresh from the shown user's database, shared and read-only as the read.
    p.cmbKategorien->clear();
    // The entry for no filter comes first: index 0 is selected at the end, and
    // KategorienFilterAusblenden compares with the same text to see whether a filter was set.
    p.cmbKategorien->addItem(QString::fromLatin1(kNoCategory));
    p.cmbVerbindungszielFilter->clear();
    p.cmbVerbindungszielFilter->addItem(QString::fromLatin1(kNoTarget));
    try {
        db::Database database = db::Database::open(m_source.path(), db::OpenOptions{false, true}, m_source.key);
        db::RowReader categories = database.readRows(QStringLiteral("SELECT * FROM Kategorien ORDER BY Kategorie;"));
        while (categories.next())
            p.cmbKategorien->addItem(categories.field(QStringLiteral("Kategorie")).toString());
        db::RowReader targets =
            database.readRows(QStringLiteral("SELECT DISTINCT Verbindung FROM Verbindungen ORDER BY Verbindung;"));
        while (targets.next()) {
            // Connections without a target, stored as null or as "(Unbekannt)", give no entry of
            // their own.
            const db::Value v = targets.field(0);
            if (!v.isNull() && v.toString() != QLatin1String("(Unbekannt)"))
                p.cmbVerbindungszielFilter->addItem(v.toString());
        }
    } catch (const db::DbError& e) {
        // The panel still opens, with the lists as far as they were filled.
        m_s.boxes.warning(QStringLiteral("Die Kategorien und Verbindungsziele konnten nicht gelesen werden.\n\nFehler %1: %2")
                              .arg(e.number())
                              .arg(e.description()));
    }
    p.cmbKategorien->setCurrentIndex(0);
    p.cmbVerbindungszielFilter->setCurrentIndex(0);
    p.chkFilterGekennzeichnete->setChecked(false);
    p.show();
    QCoreApplication::processEvents();
}

void frmVerbindungen::KategorienFilterAusblenden()
{
    picFiltern& p = *m_picFiltern;
    bool reread = false;
    if (m_suchenSichtbar) {
        m_suchenSichtbar = false;
        p.hide();
        m_host.setListToolChecked(QStringLiteral("tlKommentarSuchen"), false);
        // In search mode the query decides, not the box: a term typed but never searched for
        // leaves the list as it is and costs no read.
        if (!m_query.suchbegriffFilterSQL.isEmpty()) {
            showFilterState(QStringLiteral("Suchfilter entfernen..."));
            setSearchFilter(m_query, QString());
            reread = true;
        }
    } else {
        m_filterSichtbar = false;
        p.hide();
        m_host.setListToolChecked(QStringLiteral("tlKategorienFilter"), false);
        // What the lists show counts, so a typed text that was never applied reads again too.
        if (p.cmbVerbindungszielFilter->currentText() != QLatin1String(kNoTarget)
            || p.cmbKategorien->currentText() != QLatin1String(kNoCategory) || p.chkFilterGekennzeichnete->isChecked()) {
            showFilterState(QStringLiteral("Filter entfernen..."));
            setCategoryFilter(m_query, QString::fromLatin1(kNoCategory));
            setTargetFilter(m_query, QString::fromLatin1(kNoTarget));
            setMarkedFilter(m_query, false);
            reread = true;
        }
    }
    if (reread)
        VerbindungenEinlesen();
    // The read above lets messages run, so the window may have been unloaded meanwhile.
    if (!m_unloaded)
        m_liste->setFocus();
}

// Panels 2 to 5 are emptied so that the old totals do not stand beside the new state; endOfRead
// fills them again. Painted at once, because the callers go straight on to the read.
void frmVerbindungen::showFilterState(const QString& state)
{
    m_host.setStatusPanel(1, state);
    for (int panel = 2; panel <= 5; ++panel)
        m_host.setStatusPanel(panel, QString());
    m_host.repaintStatusBar();
}

void frmVerbindungen::applyFilter(FilterChange change)
{
    // Only what the user does in the open panel filters, not the panel's own filling.
    if (m_unloaded || m_picFiltern->isHidden())
        return;
    picFiltern& p = *m_picFiltern;
    QString state = QStringLiteral("Filtern...");
    switch (change) {
    case FilterChange::Marked: {
        const bool on = p.chkFilterGekennzeichnete->checkState() != Qt::Unchecked;
        setMarkedFilter(m_query, on);
        if (!on)
            state = QStringLiteral("Filter entfernen...");
        break;
    }
    case FilterChange::Category:
        // The shown text is taken, not the chosen index, since Enter also applies a text that was
        // typed. The setter decides whether it is a filter: if it leaves the SQL empty, the status
        // speaks of removing one.
        setCategoryFilter(m_query, p.cmbKategorien->currentText());
        if (m_query.kategorienFilterSQL.isEmpty())
            state = QStringLiteral("Filter entfernen...");
        break;
    case FilterChange::Target:
        setTargetFilter(m_query, p.cmbVerbindungszielFilter->currentText());
        if (m_query.zielFilterSQL.isEmpty())
            state = QStringLiteral("Filter entfernen...");
        break;
    case FilterChange::Search:
        // A blank term is turned down before m_query is touched, so a search already in force
        // stays and nothing is read.
        if (p.txtSuchbegriff->text().trimmed().isEmpty()) {
            m_s.boxes.warning(QStringLiteral("Geben Sie einen Suchbegriff ein."), QString(), window());
            p.txtSuchbegriff->setFocus();
            return;
        }
        setSearchFilter(m_query, p.txtSuchbegriff->text());
        state = QStringLiteral("Suchen...");
        break;
    }
    showFilterState(state);
    VerbindungenEinlesen();
}

// ---- Selection totals ----

std::vector<int> frmVerbindungen::selectedRowsInListOrder() const
{
    std::vector<int> rows;
    // The ranges come in the order of selecting and may overlap, hence the sorting and the removal
    // of doubles. Rows 5 to 7 picked first and row 2 afterwards give 5, 6, 7, 2 and come back as
    // 2, 5, 6, 7.
    for (const QItemSelectionRange& range : m_liste->selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows.push_back(r);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}


void frmVerbindungen::Timer1_Timer()
{
    // The first flag keeps a tick from starting inside another one, should messages run while the
    // panels are written.
    if (m_summenBerechnungLaeuft || m_unloaded)
        return;
    const std::vector<int> selected = selectedRowsInListOrder();
    // A single selected row is looked at on every tick, since its values can change while it stays
    // selected. With none or several, the tick ends below unless the count differs or
    // m_selectionChanged is set.
    const int n = int(selected.size());
    // A selection summed once, not every tick; but every change of it counts,
    // also one that keeps the number of rows.
    if (n == m_letzteAuswahlAnzahl && n != 1 && !m_selectionChanged)
        return;
    m_summenBerechnungLaeuft = true;
    m_letzteAuswahlAnzahl = n;
    // Taken and cleared before the work starts, so a change made meanwhile sets the flag again and
    // is picked up by the next tick.
    const bool changed = m_selectionChanged;
    m_selectionChanged = false;
    const format::ProgramValues values = cellOptions().values;
    const QString mark = QStringLiteral("tlInternettarifKennzeichnen");
    if (n > 0) {
        const SelectionSums sums = sumSelection(m_model->rows(), selected);
        m_host.setListToolChecked(mark, sums.allMarked);
        const std::optional<ConnectionRow> selectedRow =
            n == 1 && sums.firstRow >= 0 ? std::optional<ConnectionRow>(m_model->row(sums.firstRow)) : std::nullopt;
        // Points into selectedRow, which therefore has to live as long as single is used. It is
        // null for several rows, and also for one whose row the sums did not find.
        const ConnectionRow* single = selectedRow ? &*selectedRow : nullptr;
        const StatusPanels p = selectionPanels(sums, single, values);
        // One row: rewritten only when another row is selected or its texts changed;
        // the row's Beginn tells two rows of equal texts apart.
        const bool same = single && !changed && m_propertiesRow && *m_propertiesRow == single->beginn
                          && m_host.statusPanel(1) == p.panel1 && m_host.statusPanel(2) == p.panel2
                          && m_host.statusPanel(3) == p.panel3;
        if (n == 1 && !single) {
            // The selected row is gone: nothing to show.
        } else if (!same) {
            writePanels(p);
            if (single)
                EigenschaftenFuellen(single->beginn);
        }
    } else {
        // With nothing selected, the totals of the last read are shown and not summed again.
        writePanels(wholeListPanels(m_totals, m_gebuehrenSummeText, values));
        m_host.setListToolChecked(mark, false);
        // Forgotten, so that selecting the same row again fills the properties anew.
        m_propertiesRow.reset();
    }
    m_summenBerechnungLaeuft = false;
}

} // namespace vantrel::app::connlist
