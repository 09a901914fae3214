/*
 * Shows the summary of a finished connection on two tabs and hands the user's entries back when
 * the window closes. The window owns the ConnectionSummary; showView() copies its SummaryView into
 * the widgets, and nothing is worked out here. Tab changes and category clicks reach the summary
 * at once, while the check box, the connection target and the comment stay in their widgets until
 * done() collects them and calls confirm(). The button and the timer both end in accept() and so
 * in done(), which confirms only once.
 */
#include "record/frmZusammenfassung.h"

#include "record/CategoryMark.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace vantrel::record {

namespace {
QLabel* label(const QString& name, const QString& text = {})
{
    auto* l = new QLabel(text);
    l->setObjectName(name);
    return l;
}
// Starts from the label's own font, so only the weight changes. A colour that is not valid clears
// the style sheet and brings back the normal text colour; a valid one such as pure red gives
// "color: #ff0000".
void emphasise(QLabel* l, bool bold, const QColor& colour = {})
{
    QFont f = l->font();
    f.setBold(bold);
    l->setFont(f);
    l->setStyleSheet(colour.isValid() ? QStringLiteral("color: %1").arg(colour.name()) : QString());
}
} // namespace

// The summary is moved into m_summary first, so the body must use the member: the parameter is
// empty by then.
frmZusammenfassung::frmZusammenfassung(std::unique_ptr<ConnectionSummary> summary, QWidget* parent)
    : QDialog(parent), m_summary(std::move(summary))
{
    setObjectName(QStringLiteral("frmZusammenfassung"));
    setWindowTitle(QStringLiteral("Verbindungs-Zusammenfassung - Vantrel"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(false);

    Label1 = label(QStringLiteral("Label1"));
    QFont head = Label1->font();
    head.setBold(true);
    Label1->setFont(head);
    Label1->setWordWrap(true);

    tabRegister = new QTabBar;
    tabRegister->setObjectName(QStringLiteral("tabRegister"));
    tabRegister->addTab(QStringLiteral("Verbindungsdaten"));
    tabRegister->addTab(QStringLiteral("Kategorien und Kommentar"));
    pages = new QStackedWidget;

    // picVerbindungsdaten
    auto* picVerbindungsdaten = new QWidget;
    picVerbindungsdaten->setObjectName(QStringLiteral("picVerbindungsdaten"));
    auto* grid = new QGridLayout(picVerbindungsdaten);
    int row = 0;
    // Counts row up through the reference, so the order of the calls is the order on the page. The
    // line and the quota frame span both columns and count up by themselves: the line takes row 4,
    // between the provider charge in row 3 and the total in row 5.
    auto addRow = [&](QLabel* desc, QWidget* value) {
        grid->addWidget(desc, row, 0);
        grid->addWidget(value, row, 1);
        ++row;
    };
    lblVerbindungsziel = label(QStringLiteral("lblVerbindungsziel"));
    txtVerbindung = new QLineEdit;
    txtVerbindung->setObjectName(QStringLiteral("txtVerbindung"));
    txtVerbindung->setMaxLength(100);
    // Label and input field share one grid cell; showView() makes exactly one of them visible, so
    // the target is either shown or typed in.
    auto* target = new QWidget;
    auto* tl = new QHBoxLayout(target);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->addWidget(lblVerbindungsziel);
    tl->addWidget(txtVerbindung);
    addRow(label(QStringLiteral("lblVerbindung"), QStringLiteral("Verbindungsziel:")), target);
    Dauer = label(QStringLiteral("Dauer"));
    addRow(label(QStringLiteral("Label2"), QStringLiteral("Verbindungsdauer:")), Dauer);
    Label3 = label(QStringLiteral("Label3"));
    Kosten = label(QStringLiteral("Kosten"));
    addRow(Label3, Kosten);
    Label4 = label(QStringLiteral("Label4"));
    lblProvidergebuehren = label(QStringLiteral("lblProvidergebühren"));
    addRow(Label4, lblProvidergebuehren);
    lineProv = new QFrame;
    lineProv->setObjectName(QStringLiteral("lineProv"));
    lineProv->setFrameShape(QFrame::HLine);
    grid->addWidget(lineProv, row++, 0, 1, 2);
    Label6 = label(QStringLiteral("Label6"));
    lblGesamtgebuehren = label(QStringLiteral("lblGesamtgebühren"));
    addRow(Label6, lblGesamtgebuehren);
    lblDatenaufkommenDesc = label(QStringLiteral("lblDatenaufkommenDesc"), QStringLiteral("Datenvolumen:"));
    lblDatenaufkommen = label(QStringLiteral("lblDatenaufkommen"));
    addRow(lblDatenaufkommenDesc, lblDatenaufkommen);
    lblRundungsaufschlagDesc = label(QStringLiteral("lblRundungsaufschlagDesc"), QStringLiteral("Rundungsaufschlag:"));
    lblRundungsaufschlag = label(QStringLiteral("lblRundungsaufschlag"));
    addRow(lblRundungsaufschlagDesc, lblRundungsaufschlag);

    picKontingente = new QFrame;
    picKontingente->setObjectName(QStringLiteral("picKontingente"));
    picKontingente->setFrameShape(QFrame::StyledPanel);
    auto* kg = new QGridLayout(picKontingente);
    auto* kTitle = label(QStringLiteral("lblKontingente"), QStringLiteral("Meine Kontingente"));
    kTitle->setFont(head);
    kg->addWidget(kTitle, 0, 0, 1, 2);
    lblFreiminutenDesc = label(QStringLiteral("lblFreiminutenDesc"));
    lblFreiminuten = label(QStringLiteral("lblFreiminuten"));
    lblMonatsbudgetDesc = label(QStringLiteral("lblMonatsbudgetDesc"), QStringLiteral("Monatsbudget:"));
    lblMonatsbudget = label(QStringLiteral("lblMonatsbudget"));
    lblWochenbudgetDesc = label(QStringLiteral("lblWochenbudgetDesc"), QStringLiteral("Wochenbudget:"));
    lblWochenbudget = label(QStringLiteral("lblWochenbudget"));
    kg->addWidget(lblFreiminutenDesc, 1, 0);
    kg->addWidget(lblFreiminuten, 1, 1);
    kg->addWidget(lblMonatsbudgetDesc, 2, 0);
    kg->addWidget(lblMonatsbudget, 2, 1);
    kg->addWidget(lblWochenbudgetDesc, 3, 0);
    kg->addWidget(lblWochenbudget, 3, 1);
    grid->addWidget(picKontingente, row++, 0, 1, 2);
    // Rows 0 to 8 are filled by now. The empty row 9 takes the spare height, which keeps the
    // others together at the top.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    pages->addWidget(picVerbindungsdaten);

    // picKategorienKommentar
    auto* picKategorienKommentar = new QWidget;
    picKategorienKommentar->setObjectName(QStringLiteral("picKategorienKommentar"));
    auto* kk = new QVBoxLayout(picKategorienKommentar);
    Label5 = label(QStringLiteral("Label5"));
    Label5->setWordWrap(true);
    Liste = new QListWidget;
    Liste->setObjectName(QStringLiteral("Liste"));
    cmdKategorien = new QPushButton;
    cmdKategorien->setObjectName(QStringLiteral("cmdKategorien"));
    txtKommentar = new QPlainTextEdit;
    txtKommentar->setObjectName(QStringLiteral("txtKommentar"));
    kk->addWidget(Label5);
    kk->addWidget(Liste, 1);
    kk->addWidget(cmdKategorien, 0, Qt::AlignRight);
    kk->addWidget(label(QStringLiteral("Label7"), QStringLiteral("Sie können einen Kommentar zur Verbindung angeben:")));
    kk->addWidget(txtKommentar);
    pages->addWidget(picKategorienKommentar);

    Command1 = new QPushButton;
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    Hinzufuegen = new QCheckBox(QStringLiteral("Verbindung speichern"));
    Hinzufuegen->setObjectName(QStringLiteral("Hinzufügen"));
    Hinzufuegen->setChecked(true);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Hinzufuegen);
    bottom->addStretch(1);
    bottom->addWidget(Command1);
    auto* main = new QVBoxLayout(this);
    main->addWidget(Label1);
    main->addWidget(tabRegister);
    main->addWidget(pages, 1);
    main->addLayout(bottom);
    // At 15 twips to the pixel, 6228 / 15 gives 415 and 6420 / 15 gives 428. This is only the size
    // at the start; the window is not fixed.
    resize(415, 428);   // 6228 x 6420 twips

    // The comment is filled in here once and not in showView(), which runs again on later
    // refreshes and would overwrite what the user has typed meanwhile.
    txtKommentar->setPlainText(m_summary->txtKommentar);
    // Connected after the tabs were added, because QTabBar makes its first tab current as it is
    // added and would report that too. From here on the signal also comes when code changes the
    // tab, so showView() and eventFilter() reach selectTab() this way as well.
    connect(tabRegister, &QTabBar::currentChanged, this, [this](int i) {
        pages->setCurrentIndex(i);
        m_summary->selectTab(i);
    });
    // The row has to be read before fillList(), which deletes the clicked item. It serves as the
    // index into categories(), so the list must keep their order.
    connect(Liste, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        m_summary->toggleCategory(Liste->row(item));
        fillList();
        Liste->clearSelection();
    });
    // Nothing is redrawn after this click; changed categories appear once
    // KategorienlisteAktualisieren() is called.
    connect(cmdKategorien, &QPushButton::clicked, this, [this] { m_summary->cmdKategorienClicked(); });
    connect(Command1, &QPushButton::clicked, this, [this] { accept(); });

    // Lets eventFilter() see the mouse pointer enter the button, which QPushButton has no signal
    // for.
    Command1->installEventFilter(this);
    showView();
    // Started last, with all widgets filled. When the summary calls back, the entries made so far
    // are confirmed just as by a click.
    m_summary->startTimer([this] { accept(); });
}

frmZusammenfassung::~frmZusammenfassung() = default;

void frmZusammenfassung::fillList()
{
    Liste->clear();
    for (const CategoryEntry& e : m_summary->categories())
        Liste->addItem(new QListWidgetItem(categoryMarkIcon(e.marked), e.name));
}

// Has the summary renew its categories first, then draws the whole view, since the text above the
// list, the button caption and the list's visibility come from there too. A typed comment and the
// state of the check box survive, as showView() touches neither.
void frmZusammenfassung::KategorienlisteAktualisieren()
{
    m_summary->KategorienlisteAktualisieren();
    fillList();
    showView();
}

void frmZusammenfassung::showView()
{
    const SummaryView& v = m_summary->view();
    Label1->setText(v.Label1);
    lblVerbindungsziel->setText(v.lblVerbindungsziel);
    lblVerbindungsziel->setVisible(!v.txtVerbindungVisible);
    txtVerbindung->setVisible(v.txtVerbindungVisible);
    Dauer->setText(v.Dauer);
    emphasise(Dauer, v.DauerBold);
    Label3->setText(v.Label3);
    Kosten->setText(v.Kosten);
    emphasise(Kosten, v.KostenBold);
    Label4->setText(v.Label4);
    Label4->setVisible(v.Label4Visible);
    lblProvidergebuehren->setText(v.lblProvidergebuehren);
    lblProvidergebuehren->setVisible(v.Label4Visible);
    emphasise(lblProvidergebuehren, v.lblProvidergebuehrenBold);
    Label6->setText(v.Label6);
    Label6->setVisible(v.Label6Visible);
    lblGesamtgebuehren->setText(v.lblGesamtgebuehren);
    // The total needs a text as well as the flag: with Label6Visible set and an empty amount,
    // Label6 stands alone.
    lblGesamtgebuehren->setVisible(v.Label6Visible && !v.lblGesamtgebuehren.isEmpty());
    lineProv->setVisible(v.lineProvVisible);
    lblDatenaufkommenDesc->setVisible(v.lblDatenaufkommenVisible);
    lblDatenaufkommen->setVisible(v.lblDatenaufkommenVisible);
    lblDatenaufkommen->setText(v.lblDatenaufkommen);
    emphasise(lblDatenaufkommen, v.lblDatenaufkommenBold);
    lblRundungsaufschlagDesc->setVisible(v.lblRundungsaufschlagVisible);
    lblRundungsaufschlag->setVisible(v.lblRundungsaufschlagVisible);
    lblRundungsaufschlag->setText(v.lblRundungsaufschlag);
    // Hiding the frame hides the quota labels in it whatever their own flags below say; those
    // count only while the frame is visible.
    picKontingente->setVisible(v.picKontingenteVisible);
    lblFreiminutenDesc->setVisible(v.lblFreiminutenVisible);
    lblFreiminuten->setVisible(v.lblFreiminutenVisible);
    lblFreiminutenDesc->setText(v.lblFreiminutenDesc);
    lblFreiminuten->setText(v.lblFreiminuten);
    // The quota values are never bold and stand out by colour alone.
    emphasise(lblFreiminuten, false, v.lblFreiminutenColor);
    lblMonatsbudgetDesc->setVisible(v.lblMonatsbudgetVisible);
    lblMonatsbudget->setVisible(v.lblMonatsbudgetVisible);
    lblMonatsbudget->setText(v.lblMonatsbudget);
    emphasise(lblMonatsbudget, false, v.lblMonatsbudgetColor);
    lblWochenbudgetDesc->setVisible(v.lblWochenbudgetVisible);
    lblWochenbudget->setVisible(v.lblWochenbudgetVisible);
    lblWochenbudget->setText(v.lblWochenbudget);
    emphasise(lblWochenbudget, false, v.lblWochenbudgetColor);
    Label5->setText(v.Label5);
    Liste->setVisible(v.listeVisible);
    cmdKategorien->setText(v.cmdKategorien);
    Command1->setText(v.Command1);
    // Only the visibility is set. The tick belongs to the user and is read in done().
    Hinzufuegen->setVisible(v.HinzufuegenVisible);
    fillList();
    tabRegister->setCurrentIndex(v.tab);
    // Needed besides the line above: when the tab is already the current one, QTabBar sends no
    // currentChanged, and the page would not be set.
    pages->setCurrentIndex(v.tab);
}

// While autoTab() holds, moving the mouse onto the button may turn to another tab before the
// click: the summary decides which, and its view names it. Setting the index turns the page
// through currentChanged. The event is passed on in every case, so the button still reacts to the
// pointer.
bool frmZusammenfassung::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Command1 && event->type() == QEvent::Enter && m_summary->autoTab()) {
        m_summary->mouseOverCommand1();
        tabRegister->setCurrentIndex(m_summary->view().tab);
    }
    return QDialog::eventFilter(watched, event);
}

void frmZusammenfassung::done(int result)
{
    // Closing the window in any way confirms it.
    if (!m_summary->confirmed()) {
        // The window disappears before confirm() starts, so it does not stand there while that
        // runs.
        hide();
        // A hidden check box counts as yes, whatever its tick. Only one that is visible and not
        // ticked gives false.
        m_summary->Hinzufuegen = !m_summary->view().HinzufuegenVisible || Hinzufuegen->isChecked();
        m_summary->txtVerbindung = txtVerbindung->text();
        m_summary->txtKommentar = txtKommentar->toPlainText();
        // The entries must be in the summary before this call. The outcome is kept before
        // QDialog::done() sends finished(), so a slot connected to that signal already finds it
        // set.
        m_outcome = m_summary->confirm();
    }
    QDialog::done(result);
}

} // namespace vantrel::record
