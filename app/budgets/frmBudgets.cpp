/*
 * Shows the budgets area: a panel with the running month, week and CityPlus budgets, and a hidden
 * one listing the closed budgets. BudgetAnzeigeAktualisieren reads the settings and sends each row
 * to showRow or clearRow; frmBudgetNeu calls it again after storing a budget. The closed list is
 * filled from the database through m_filter and m_order, which the filter box and the header
 * clicks change before a new read. Changes to the running budgets are followed by a message to the
 * counter, sent here after a deletion and by the dialog after storing.
 */
#include "budgets/frmBudgets.h"

#include "budgets/BudgetsHost.h"
#include "budgets/frmBudgetNeu.h"

#include <QApplication>
#include <QComboBox>
#include <QEnterEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>

#include "areas/TargetCommands.h"
#include "db/DbError.h"
#include "settings/SettingsStore.h"
#include "sys/MessageBoxService.h"
#include "ui/PercentPie.h"
#include "ui/TahomaFont.h"

namespace vantrel::app::budgets {

namespace {

const QString kBudgetsTitle = QStringLiteral("Vantrel");
const QColor kRed(192, 0, 0);
const QColor kDarkBlue(0, 0, 128);

// A null name is for captions that nobody looks up later; the others can be found with findChild.
QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(geometry);
    l->setAlignment(align);
    return l;
}

QPushButton* budgetButton(QWidget* parent, const char* name, const QString& text, int x, int y)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, y, 104, 24);
    return b;
}

// The white palette is inherited by the labels on the panel, so those that fill their own
// background, such as the notices and lblCityPlusBudgetVerdeck, cover what lies beneath them in
// white.
QFrame* whitePanel(QWidget* parent, const char* name, int w, int h)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setGeometry(0, 0, w, h);
    f->setAutoFillBackground(true);
    QPalette p = f->palette();
    p.setColor(QPalette::Window, Qt::white);
    f->setPalette(p);
    return f;
}

// The blue bar behind a row's title, with the white bold title on it.
QLabel* titleBar(QWidget* parent, const char* barName, const char* titleName, const QString& title, int y)
{
    // The bar is created before the title so that the title lies on top. Only the title is
    // returned; the bar has to be found by its name.
    auto* bar = label(parent, barName, QString(), QRect(5, y, 306, 18));
    bar->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1f4fa8, stop:1 #ffffff);"));
    auto* t = label(parent, titleName, title, QRect(10, y, 300, 18));
    t->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    return t;
}

// Changes a copy of the label's palette, so its other colours stay as they are.
void setColour(QLabel* l, const QColor& c)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
}

// The met and exceeded pictures of the closed list.
QIcon budgetIcon(bool met)
{
    // Drawn on a transparent ground so that the row's selection colour shows through: a green tick
    // for met, a red cross for exceeded.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(met ? QColor(0, 128, 0) : kRed, 2.5));
    if (met) {
        p.drawLine(QPointF(3, 8.5), QPointF(6.5, 12));
        p.drawLine(QPointF(6.5, 12), QPointF(13, 4));
    } else {
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
    }
    return QIcon(pm);
}

// Appends to whatever the list holds, in the order of the query, so a caller that refills must
// clear the list first.
void addRows(QTreeWidget* list, const QList<ClosedBudget>& rows, const format::ProgramValues& v)
{
    for (const ClosedBudget& r : rows) {
        const ClosedRowView view = closedRowView(r, v);
        auto* item = new QTreeWidgetItem(list, view.cells);
        item->setIcon(0, budgetIcon(view.met));
        // Columns 2 to 4 hold the money amounts.
        for (int c = 2; c < 5; ++c)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
}

} // namespace

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    setColour(this, QColor(0, 0, 255));
}

// Leaves early when nothing changes, because eventFilter calls this on each mouse move and setFont
// would trigger needless updates.
void LinkLabel::setUnderlined(bool on)
{
    if (font().underline() == on)
        return;
    QFont f = font();
    f.setUnderline(on);
    setFont(f);
}

// Only switches the underline on. There is no counterpart for leaving; frmBudgets::eventFilter
// takes it off when the mouse reaches a neighbouring widget.
void LinkLabel::enterEvent(QEnterEvent* event)
{
    setUnderlined(true);
    QLabel::enterEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the label does not count, so a press can be called off by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

// Builds both panels completely, connects the signals and only then loads data, since the loading
// writes into the labels and the list. Creation order is also stacking order: covering labels are
// made after the ones they have to hide.
frmBudgets::frmBudgets(BudgetsHost& host, BudgetsServices services, QWidget* parent)
    : QFrame(parent), m_host(host), m_services(services)
{
    setObjectName(QStringLiteral("picBudgets"));
    setGeometry(5, 10, 523, 418);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    // The current budgets.
    QFrame* a = picBudgetsAktuelle = whitePanel(this, "picBudgetsAktuelle", 513, 398);
    // Makes the three captions of a row and hands back only the first, which the month row needs
    // for hiding; the other two stay covered by the notice when there is no budget.
    const auto captions = [&](int y1, int y2, int y3, QLabel** first) {
        // Right-aligned to 111 and kept right of the row's picture.
        *first = label(a, nullptr, QStringLiteral("Budgethöhe:"), QRect(32, y1, 79, 16), Qt::AlignRight | Qt::AlignVCenter);
        label(a, nullptr, QStringLiteral("Verbraucht:"), QRect(32, y2, 79, 16), Qt::AlignRight | Qt::AlignVCenter);
        label(a, nullptr, QStringLiteral("Übrig:"), QRect(32, y3, 79, 16), Qt::AlignRight | Qt::AlignVCenter);
    };
    // The values end at 114 + 90 = 204, within the notice's right edge at 246, so the notice can
    // cover them.
    const auto values = [&](const char* n1, const char* n2, const char* n3, int y1, int y2, int y3, QLabel** l1, QLabel** l2,
                            QLabel** l3) {
        *l1 = label(a, n1, QString(), QRect(114, y1, 90, 16), Qt::AlignRight | Qt::AlignVCenter);
        *l2 = label(a, n2, QString(), QRect(114, y2, 90, 16), Qt::AlignRight | Qt::AlignVCenter);
        *l3 = label(a, n3, QString(), QRect(114, y3, 90, 16), Qt::AlignRight | Qt::AlignVCenter);
    };
    const auto pie = [&](const char* name, int y) {
        auto* p = label(a, name, QString(), QRect(264, y, 119, 65), Qt::AlignLeft | Qt::AlignTop);
        return p;
    };
    const auto notice = [&](const char* name, const QString& text, int y) {
        // Opaque and reaching left over the captions, so no part of them shows; the text starts at 50.
        auto* n = label(a, name, text, QRect(32, y, 214, 56), Qt::AlignLeft | Qt::AlignTop);
        n->setContentsMargins(18, 0, 0, 0);
        n->setWordWrap(true);
        n->setAutoFillBackground(true);
        return n;
    };

    // The rows' picture (the week's is the month's) and the closed panel's.
    const QPixmap rowPicture = QPixmap(QStringLiteral(":/vnres/DL_Budgets")).scaled(16, 16, Qt::KeepAspectRatio,
                                                                                     Qt::SmoothTransformation);
    label(a, "imgMonatsbudget", QString(), QRect(12, 46, 16, 16))->setPixmap(rowPicture);
    label(a, "imgWochenbudget", QString(), QRect(12, 148, 16, 16))->setPixmap(rowPicture);
    lblMonatsbudgetHeader = titleBar(a, "Image1", "lblMonatsbudgetHeader", QStringLiteral("  Monatsbudget  "), 21);
    captions(45, 61, 82, &Label13);
    Label13->setObjectName(QStringLiteral("Label13"));
    values("lblMBudgetDM", "lblMBudgetCurrent", "lblMBudgetRest", 45, 61, 82, &lblMBudgetDM, &lblMBudgetCurrent, &lblMBudgetRest);
    picDiagrammMonatsbudget = pie("picDiagrammMonatsbudget", 54);
    cmdMBudgetAendern = budgetButton(a, "cmdMBudgetAendern", QStringLiteral("Jetzt festlegen..."), 400, 46);
    cmdMBudgetLoeschen = budgetButton(a, "cmdMBudgetLoeschen", QStringLiteral("Löschen"), 400, 75);
    // Made after the captions and values of its row, so it lies above them. clearRow relies on
    // this: it shows the notice and leaves the old figures underneath.
    lblKeinMonatsbudget = notice("lblKeinMonatsbudget", QStringLiteral("Es wurde noch kein Budget für diesen Monat festgelegt."), 45);

    lblWochenbudgetHeader = titleBar(a, "Image2", "lblWochenbudgetHeader", QStringLiteral("Wochenbudget"), 122);
    // Only receives the pointer that captions insists on; the week row does not switch its first
    // caption.
    QLabel* weekCaption = nullptr;
    captions(147, 163, 184, &weekCaption);
    values("lblWBudgetDM", "lblWBudgetCurrent", "lblWBudgetRest", 147, 163, 184, &lblWBudgetDM, &lblWBudgetCurrent,
           &lblWBudgetRest);
    picDiagrammWochenbudget = pie("picDiagrammWochenbudget", 156);
    cmdWBudgetAendern = budgetButton(a, "cmdWBudgetAendern", QStringLiteral("Jetzt festlegen..."), 400, 148);
    cmdWBudgetLoeschen = budgetButton(a, "cmdWBudgetLoeschen", QStringLiteral("Löschen"), 400, 177);
    lblKeinWochenbudget = notice("lblKeinWochenbudget", QStringLiteral("Es wurde noch kein Budget für diese Woche festgelegt."), 147);

    lblCityPlusBudgetHeader = titleBar(a, "Image6", "lblCityPlusBudgetHeader", QStringLiteral("CityPlus-Budget"), 225);
    QLabel* cpCaption = nullptr;
    captions(251, 267, 289, &cpCaption);
    values("lblCPGesamt", "lblCPCurrent", "lblCPRest", 251, 267, 289, &lblCPGesamt, &lblCPCurrent, &lblCPRest);
    lblCityPlusBudgetKommentar = label(a, "lblCityPlusBudgetKommentar", QString(), QRect(70, 304, 180, 16));
    picDiagrammCityPlusBudget = pie("picDiagrammCityPlusBudget", 258);
    cmdCityPlusBudgetAktualisieren = budgetButton(a, "cmdCityPlusBudgetAktualisieren", QStringLiteral("Aktualisieren..."), 400, 250);
    lblCPEmpty = label(a, "lblCPEmpty", QString(), QRect(11, 327, 190, 65), Qt::AlignLeft | Qt::AlignTop);
    lblCPEmpty->setWordWrap(true);
    setColour(lblCPEmpty, kRed);
    // Covers the CityPlus figures while that budget is not shown, which saves hiding the captions
    // and values one by one. It must be created after them and before the two links, which have to
    // stay readable on it.
    lblCityPlusBudgetVerdeck = label(a, "lblCityPlusBudgetVerdeck", QString(), QRect(5, 246, 291, 112));
    lblCityPlusBudgetVerdeck->setAutoFillBackground(true);
    lblInfoBudgets = new LinkLabel(QStringLiteral("Informationen über Budgets"), a);
    lblInfoBudgets->setObjectName(QStringLiteral("lblInfoBudgets"));
    lblInfoBudgets->setGeometry(10, 250, 200, 16);
    lblAeltereBudgets = new LinkLabel(QStringLiteral("Frühere Budgets"), a);
    lblAeltereBudgets->setObjectName(QStringLiteral("lblAeltereBudgets"));
    lblAeltereBudgets->setGeometry(10, 267, 200, 16);
    // Filled by position: header, caption, amount, used, rest, notice, pie, change button, delete
    // button. The order must match the members of Row, because swapped labels would still compile.
    m_month = {lblMonatsbudgetHeader, Label13, lblMBudgetDM, lblMBudgetCurrent, lblMBudgetRest, lblKeinMonatsbudget,
               picDiagrammMonatsbudget, cmdMBudgetAendern, cmdMBudgetLoeschen};
    // The null caption is why showRow and clearRow test it before use.
    m_week = {lblWochenbudgetHeader, nullptr, lblWBudgetDM, lblWBudgetCurrent, lblWBudgetRest, lblKeinWochenbudget,
              picDiagrammWochenbudget, cmdWBudgetAendern, cmdWBudgetLoeschen};
    // Shown at first: both notices, "Jetzt festlegen..."; hidden: the delete buttons and the CityPlus parts.
    for (QWidget* w : std::initializer_list<QWidget*>{cmdMBudgetLoeschen, cmdWBudgetLoeschen, Label13,
                                                      cmdCityPlusBudgetAktualisieren, lblCityPlusBudgetHeader,
                                                      a->findChild<QLabel*>(QStringLiteral("Image6")), lblCPEmpty,
                                                      lblAeltereBudgets})
        w->hide();

    // The closed budgets.
    QFrame* f = picBudgetsFruehere = whitePanel(this, "picBudgetsFruehere", 481, 374);
    label(f, "imgFruehereBudgets", QString(), QRect(12, 14, 16, 16))->setPixmap(rowPicture);
    label(f, nullptr, QStringLiteral("Gesamtbudget:"), QRect(39, 14, 110, 16));
    label(f, nullptr, QStringLiteral("Gesamtverbrauch:"), QRect(39, 30, 110, 16));
    label(f, nullptr, QStringLiteral("Gesamtabschluss:"), QRect(39, 50, 110, 16));
    Summe = label(f, "Summe", QString(), QRect(149, 14, 80, 16), Qt::AlignRight | Qt::AlignVCenter);
    Gesamtverbrauch = label(f, "Gesamtverbrauch", QString(), QRect(149, 30, 80, 16), Qt::AlignRight | Qt::AlignVCenter);
    Gesamtabschluss = label(f, "Gesamtabschluss", QString(), QRect(149, 50, 80, 16), Qt::AlignRight | Qt::AlignVCenter);
    label(f, "lblBudgetauswahlDesc", QStringLiteral("Ansicht:"), QRect(297, 17, 60, 16));
    cmbBereich = new QComboBox(f);
    cmbBereich->setObjectName(QStringLiteral("cmbBereich"));
    cmbBereich->setGeometry(359, 14, 104, 22);
    // filterClauseFor compares these texts literally; an entry it does not know leaves the filter
    // unchanged.
    cmbBereich->addItems({QStringLiteral("(Alle)"), QStringLiteral("Monatsbudgets"), QStringLiteral("Wochenbudgets")});
    lblAktuelleBudgets = new LinkLabel(QStringLiteral("Aktuelle Budgets"), f);
    lblAktuelleBudgets->setObjectName(QStringLiteral("lblAktuelleBudgets"));
    lblAktuelleBudgets->setGeometry(359, 50, 120, 16);
    Liste = new QTreeWidget(f);
    Liste->setObjectName(QStringLiteral("Liste"));
    Liste->setAccessibleName(QStringLiteral("Frühere, abgeschlossene Budgets"));
    Liste->setGeometry(-2, 78, 477, 291);
    Liste->setRootIsDecorated(false);
    Liste->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Liste->setHeaderLabels({QStringLiteral("Zeitraum"), QStringLiteral("Typ"), QStringLiteral("Budget"),
                            QStringLiteral("Verbraucht"), QStringLiteral("Abschluss")});
    // Together wider than the list, so it scrolls sideways.
    const int widths[] = {247, 118, 129, 129, 129};
    for (int c = 0; c < 5; ++c) {
        Liste->setColumnWidth(c, widths[c]);
        if (c >= 2)
            Liste->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    Liste->setSortingEnabled(false);       // the database sorts
    Liste->header()->setSectionsClickable(true);
    Liste->header()->setSectionsMovable(true);   // columns can be reordered by their headers
    picBudgetsFruehere->hide();

    connect(cmdMBudgetAendern, &QPushButton::clicked, this, &frmBudgets::cmdMBudgetAendern_Click);
    connect(cmdWBudgetAendern, &QPushButton::clicked, this, &frmBudgets::cmdWBudgetAendern_Click);
    connect(cmdMBudgetLoeschen, &QPushButton::clicked, this, &frmBudgets::cmdMBudgetLoeschen_Click);
    connect(cmdWBudgetLoeschen, &QPushButton::clicked, this, &frmBudgets::cmdWBudgetLoeschen_Click);
    // cmdCityPlusBudgetAktualisieren has no action: the CityPlus units are set from outside
    // the program (section CityPlus), so there is nothing to fetch here.
    connect(cmbBereich, &QComboBox::activated, this, [this] { cmbBereich_Click(); });
    // sectionClicked reports the logical column, which stays the same when the user moves columns,
    // so each header keeps its sort key. ClosedBudgetOrder counts from 1, hence i + 1.
    connect(Liste->header(), &QHeaderView::sectionClicked, this, [this](int i) { Liste_ColumnClick(i + 1); });
    // The underline from enterEvent is taken off right after the click instead of waiting for a
    // mouse move that eventFilter would see. The other two links do the same.
    connect(lblAeltereBudgets, &LinkLabel::clicked, this, [this] {
        m_host.runBudgetTool(QStringLiteral("tlBudgetsFruehere"));
        lblAeltereBudgets->setUnderlined(false);
    });
    connect(lblAktuelleBudgets, &LinkLabel::clicked, this, [this] {
        m_host.runBudgetTool(QStringLiteral("tlBudgetsAktuelle"));
        lblAktuelleBudgets->setUnderlined(false);
    });
    connect(lblInfoBudgets, &LinkLabel::clicked, this, [this] {
        m_host.openHelp(QStringLiteral("verschiedenes/budgets.htm"));
        lblInfoBudgets->setUnderlined(false);
    });
    // Moving over a panel takes the underline off the links that are not under the mouse.
    for (QWidget* w : std::initializer_list<QWidget*>{picBudgetsAktuelle, lblCityPlusBudgetVerdeck, picBudgetsFruehere,
                                                      Liste->viewport()}) {
        // Without tracking, moves would arrive only while a button is held down, and the links
        // would keep their underline.
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    // The links are watched too, so that going straight from one to the other clears the one just
    // left.
    lblAeltereBudgets->installEventFilter(this);
    lblInfoBudgets->installEventFilter(this);

    if (m_services.values.fTahoma)
        ui::useTahomaWhereAvailable(this);
    // Both calls need the finished widgets, and BudgetAnzeigeAktualisieren also needs m_month and
    // m_week. At this point m_filter has not been set by the box, so the first fill uses its
    // initial value.
    fillList();
    BudgetAnzeigeAktualisieren();
}

// Clears the underline of links the mouse is no longer on, judged by the widget it is over now. A
// link's own case clears only the other link, because its enterEvent is about to underline it.
bool frmBudgets::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
        if (watched == picBudgetsAktuelle)
            lblAeltereBudgets->setUnderlined(false);
        else if (watched == lblCityPlusBudgetVerdeck) {
            lblAeltereBudgets->setUnderlined(false);
            lblInfoBudgets->setUnderlined(false);
        } else if (watched == lblAeltereBudgets)
            lblInfoBudgets->setUnderlined(false);
        else if (watched == lblInfoBudgets)
            lblAeltereBudgets->setUnderlined(false);
        else if (watched == picBudgetsFruehere || watched == Liste->viewport())
            lblAktuelleBudgets->setUnderlined(false);
    }
    // Passes the base class's answer on, so the watched widgets still get their events.
    return QFrame::eventFilter(watched, event);
}

// Gathers the logon values that the formatting functions need into their own struct, with the
// currency fixed at two decimals.
format::ProgramValues frmBudgets::programValues() const
{
    format::ProgramValues v;
    v.bLand = m_services.values.bLand;
    v.sWaehrung = m_services.values.sWaehrung;
    v.iOSKind = m_services.values.iOSKind;
    v.iCurrencyDecimals = 2;
    return v;
}

// Made anew for each task from path and key, so the area holds no open database between reads.
ClosedBudgetStore frmBudgets::store() const
{
    return ClosedBudgetStore(m_services.values.sVerbindungsDB, m_services.values.databaseKey);
}

// Reads with the present filter and order, then appends the rows and sets the totals. It does not
// clear the list, so cmbBereich_Click and BudgetsAeltereEntfernen do that first. A failed read
// shows no message here, unlike in Liste_ColumnClick, so building the area without a database
// stays quiet.
void frmBudgets::fillList()
{
    m_order.ensureDefault();
    QList<ClosedBudget> rows;
    try {
        rows = store().read(m_filter, m_order.clause());
    } catch (const db::DbError&) {
        return;   // no database (or another program holds it): the list stays as it is
    }
    const format::ProgramValues v = programValues();
    addRows(Liste, rows, v);
    // Sums only the rows just read, so the totals follow the filter.
    const ClosedTotals t = closedTotals(rows, v);
    Summe->setText(t.Summe);
    Gesamtverbrauch->setText(t.Gesamtverbrauch);
    Gesamtabschluss->setText(t.Gesamtabschluss);
    // Red for overspent, dark blue for money left, and the normal text colour for exactly 0.
    setColour(Gesamtabschluss, t.sign < 0 ? kRed : t.sign > 0 ? kDarkBlue : palette().color(QPalette::ButtonText));
    // The comparison needs the exact text that ensureDefault and click produce for newest first.
    // For other orders the arrow set by Liste_ColumnClick is left standing.
    if (Liste->topLevelItemCount() > 0 && m_order.clause() == QLatin1String(" ORDER BY Budgetbeginn DESC"))
        setSortIndicator(0, true);
}

// Only draws the arrow. Sorting by the list itself is off, so this does not move any rows. A
// negative column hides the arrow.
void frmBudgets::setSortIndicator(int column, bool descending)
{
    Liste->header()->setSortIndicatorShown(column >= 0);
    Liste->header()->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// Takes the row out of the "no budget" state and fills it. The text put on the change button is
// more than a label: changeBudget reads it to tell changing from creating.
void frmBudgets::showRow(const Row& row, const BudgetRowView& view)
{
    row.none->hide();
    row.change->setText(QStringLiteral("Ändern..."));
    row.remove->show();
    if (row.caption)
        row.caption->show();
    row.header->setText(view.title);
    row.amount->setText(view.amount);
    row.used->setText(view.used);
    row.rest->setText(view.rest);
    // The colour is set on each call, because the same label may have been red for an earlier
    // state.
    setColour(row.rest, view.overdrawn ? kRed : kDarkBlue);
    row.pie->setPixmap(QPixmap::fromImage(ui::percentPieImage(view.percent, Qt::white)));
    row.pie->setToolTip(view.pieToolTip);
}

// The counterpart of showRow. The amounts are not emptied, since the opaque notice covers them.
// The pie lies to the right of the notice and must be cleared itself, together with its tooltip.
void frmBudgets::clearRow(const Row& row, BudgetKind kind)
{
    if (row.caption)
        row.caption->hide();
    row.none->show();
    // changeBudget takes this exact text as the sign that a new budget is to be created.
    row.change->setText(QStringLiteral("Jetzt festlegen..."));
    row.header->setText(kind == BudgetKind::Month ? QStringLiteral("Monatsbudget") : QStringLiteral("Wochenbudget"));
    row.remove->hide();
    row.pie->clear();
    row.pie->setToolTip(QString());
}

// Rereads the settings and redraws the month and week rows, then the CityPlus row. The budgets
// member is replaced as well, and frmBudgetNeu takes its starting amount from there, so this has
// to run after each change to the stored keys that did not update the member itself.
void frmBudgets::BudgetAnzeigeAktualisieren()
{
    const LogOnValues& lv = m_services.values;
    const format::ProgramValues v = programValues();
    budgets = readCurrentBudgets(m_services.settings, lv.sSectionBudget);
    const BudgetRowView month = budgetRowView(BudgetKind::Month, budgets.MBudgetDM, budgets.MBudgetCurrent, budgets.MBudgetEnd, v);
    month.exists ? showRow(m_month, month) : clearRow(m_month, BudgetKind::Month);
    const BudgetRowView week = budgetRowView(BudgetKind::Week, budgets.WBudgetDM, budgets.WBudgetCurrent, budgets.WBudgetEnd, v);
    week.exists ? showRow(m_week, week) : clearRow(m_week, BudgetKind::Week);

    const CityPlusView cp = readCityPlus(m_services.settings, lv.bLand);
    // titleBar returned only the title, so the bar is fetched by the name given in the
    // constructor.
    auto* bar = picBudgetsAktuelle->findChild<QLabel*>(QStringLiteral("Image6"));
    lblCityPlusBudgetVerdeck->setVisible(!cp.shown);
    cmdCityPlusBudgetAktualisieren->setVisible(cp.shown);
    lblCityPlusBudgetHeader->setVisible(cp.shown);
    bar->setVisible(cp.shown);
    if (!cp.shown) {
        lblAeltereBudgets->show();   // the link takes the CityPlus row's place
        // The links lie inside the covering label's area and are raised so that they can be seen
        // and clicked.
        lblAeltereBudgets->raise();
        lblInfoBudgets->raise();
        return;
    }
    lblCPGesamt->setText(cp.total);
    lblCPCurrent->setText(cp.used);
    lblCPRest->setText(cp.rest);
    lblCityPlusBudgetKommentar->setText(cp.comment);
    lblCityPlusBudgetHeader->setText(cp.title);
    picDiagrammCityPlusBudget->setPixmap(QPixmap::fromImage(ui::percentPieImage(cp.percent, Qt::white)));
    picDiagrammCityPlusBudget->setToolTip(QString::number(cp.percent) + QStringLiteral("% des CityPlus-Budgets sind verbraucht"));
    // A used-up budget has nothing left to point out in blue; lblCPEmpty carries the message in
    // red instead.
    const QColor c = cp.usedUp ? palette().color(QPalette::ButtonText) : kDarkBlue;
    setColour(lblCPRest, c);
    setColour(lblCityPlusBudgetKommentar, c);
    lblCPEmpty->setVisible(cp.usedUp);
    lblCPEmpty->setText(cp.usedUpNotice);
}

// Opens the dialog in the mode that fits the row's state. A running recording blocks it for both
// kinds before anything else is looked at. The right is asked only for changing an existing month
// budget; setting a new one passes without it.
void frmBudgets::changeBudget(BudgetKind kind)
{
    if (m_host.connectionRecorded()) {
        m_services.boxes.warning(QStringLiteral("Es wird gerade eine Verbindung aufgezeichnet.\rDaher kann jetzt kein Budget "
                                                "angelegt oder bearbeitet werden.\r\rBitte legen Sie das Budget fest, nachdem "
                                                "die laufende Verbindung getrennt wurde."),
                                 kBudgetsTitle, window());
        return;
    }
    const bool month = kind == BudgetKind::Month;
    // The button text is the state here, written by clearRow and showRow. If the wording changes
    // in one place only, an existing budget would be opened as new or the other way round.
    const bool isNew = (month ? cmdMBudgetAendern : cmdWBudgetAendern)->text() == QLatin1String("Jetzt festlegen...");
    BudgetMode mode;
    if (isNew) {
        mode = month ? BudgetMode::MonatsbudgetNeu : BudgetMode::WochenbudgetNeu;
    } else if (month) {
        if (m_services.values.rights.fKeinRechtBudgetAendern) {
            m_services.boxes.warning(QStringLiteral("Es fehlt Ihnen die Berechtigung, das Monatsbudget zu ändern!\rWenden Sie "
                                                    "sich an den Administrator, wenn Sie Fragen diesbezüglich haben."),
                                     kBudgetsTitle, window());
            return;
        }
        mode = BudgetMode::MonatsbudgetAendern;
    } else {
        mode = BudgetMode::WochenbudgetAendern;   // the week asks for no right
    }
    // The result of exec is not needed: after storing, the dialog refreshes this area and tells
    // the counter itself, and after a cancel nothing has changed.
    frmBudgetNeu dialog(*this, m_host, m_services, mode, window());
    dialog.exec();
}

void frmBudgets::cmdMBudgetAendern_Click() { changeBudget(BudgetKind::Month); }
void frmBudgets::cmdWBudgetAendern_Click() { changeBudget(BudgetKind::Week); }
void frmBudgets::cmdMBudgetLoeschen_Click() { deleteBudget(BudgetKind::Month); }
void frmBudgets::cmdWBudgetLoeschen_Click() { deleteBudget(BudgetKind::Week); }

// Asks for the right (month only), then for confirmation, and only then touches anything. Memory,
// settings and display are reset together, so the row need not be read again.
void frmBudgets::deleteBudget(BudgetKind kind)
{
    const bool month = kind == BudgetKind::Month;
    if (month && m_services.values.rights.fKeinRechtBudgetAendern) {
        m_services.boxes.warning(QStringLiteral("Es fehlt Ihnen die Berechtigung, das Monatsbudget zu löschen!\rWenden Sie "
                                                "sich an den Administrator, wenn Sie Fragen diesbezüglich haben."),
                                 kBudgetsTitle, window());
        return;
    }
    const QString question = month ? QStringLiteral("Hiermit löschen Sie das aktuelle Monatsbudget.")
                                    : QStringLiteral("Hiermit löschen Sie das aktuelle Wochenbudget.");
    if (m_services.boxes.questionOkCancel(question, kBudgetsTitle, sys::MessageBoxService::Icon::Warning, window())
        != sys::MessageBoxService::Answer::Ok)
        return;
    if (month) {
        // The member is zeroed along with the keys because frmBudgetNeu works from it; otherwise
        // the next dialog would start from the deleted amount.
        budgets.MBudgetCurrent = budgets.MBudgetDM = Currency();
        deleteMonthBudget(m_services.settings, m_services.values.sSectionBudget);
        clearRow(m_month, kind);
    } else {
        budgets.WBudgetCurrent = budgets.WBudgetDM = Currency();
        deleteWeekBudget(m_services.settings, m_services.values.sSectionBudget);
        clearRow(m_week, kind);
    }
    // Sent last, after writeZeros has synced the settings, so the counter finds the zeros when it
    // reads them.
    m_host.sendToCounter(QStringLiteral("BUDGETS_AKTUALISIEREN"));
}

// Applies the chosen filter and refills the list with it; the order chosen by header clicks is
// kept. Choosing the same entry again simply reads the table anew.
void frmBudgets::cmbBereich_Click()
{
    if (!picBudgetsFruehere->isVisible())
        return;
    // An empty clause still counts as a value here, so "(Alle)" does remove the filter; only
    // nullopt skips the assignment.
    if (const auto clause = filterClauseFor(cmbBereich->currentText()))
        m_filter = *clause;
    // Painting is held back so that the emptied list does not flash up, and it must be switched on
    // again after the fill. fillList catches a database error itself, so that line is reached then
    // too.
    Liste->setUpdatesEnabled(false);
    Liste->clear();
    fillList();
    Liste->setUpdatesEnabled(true);
}

// Sorts by asking the database again in the new order. The filter is the same, so the same budgets
// come back and the totals are not computed again.
void frmBudgets::Liste_ColumnClick(int column)
{
    // With no rows there is nothing to sort, and leaving here keeps the click from changing the
    // stored order.
    if (Liste->topLevelItemCount() == 0)
        return;
    m_order.click(column);
    QList<ClosedBudget> rows;
    // Reading comes before clearing, so after an error the old rows are still on show.
    try {
        rows = store().read(m_filter, m_order.clause());
    } catch (const db::DbError& e) {
        m_services.boxes.warning(QStringLiteral("Die abgeschlossenen Budgets konnten nicht gelesen werden:\r") + e.description(),
                                 kBudgetsTitle, window());
        return;
    }
    // The rows are written over in the new order; the totals stay.
    Liste->clear();
    const format::ProgramValues v = programValues();
    addRows(Liste, rows, v);
    // Back to the header's count from 0; the direction comes from m_order, which click has just
    // set.
    setSortIndicator(column - 1, m_order.descending());
}

// Removes the marked closed budgets after a confirmation. The period text of the first column
// serves as the key, so a change to what closedRowView puts there also changes what is deleted.
void frmBudgets::BudgetsAeltereEntfernen()
{
    QStringList periods;
    // Takes off the leading space that closedRowView adds, so the text matches the stored period.
    for (QTreeWidgetItem* item : Liste->selectedItems())
        periods << item->text(0).trimmed();
    const int n = int(periods.size());
    if (n == 0)
        return;
    const QString text = (n == 1 ? QStringLiteral("Sie beabsichtigen, das markierte Budget zu löschen.")
                                 : QStringLiteral("Sie beabsichtigen, die ") + QString::number(n)
                                       + QStringLiteral(" markierten Budgets zu löschen."))
        + QStringLiteral("\r\r\rDieser Vorgang kann nicht rückgängig gemacht werden.");
    if (!m_host.confirmBudgetRemoval(text))
        return;
    // Updates stay off until the list, the tools and the status text agree again.
    Liste->setUpdatesEnabled(false);
    try {
        store().remove(periods);
    } catch (const db::DbError& e) {
        m_services.boxes.warning(QStringLiteral("Die markierten Budgets konnten nicht gelöscht werden:\r") + e.description(),
                                 kBudgetsTitle, window());
    }
    // The list is read again after an error too, so it shows what the table really holds rather
    // than what was meant to be removed.
    Liste->clear();
    fillList();
    closedToolsAndStatus();
    Liste->setUpdatesEnabled(true);
}

// Goes by the rows now in the list, so it must run after the refill. The three list tools make
// sense only with rows present and are switched together; the status text gets the same count.
void frmBudgets::closedToolsAndStatus()
{
    const int n = Liste->topLevelItemCount();
    for (const char* t : {"tlAllesMarkieren", "tlMarkierungUmkehren", "tlEntfernen"})
        m_host.setListToolEnabled(QString::fromLatin1(t), n > 0);
    m_host.setListStatusText(closedBudgetCountText(n));
}

} // namespace vantrel::app::budgets
