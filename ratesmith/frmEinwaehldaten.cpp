/*
 * Shows and edits the dial-in numbers of one tariff in a working copy that reaches the database
 * only on "OK". The constructor builds an empty window, and load() then has to read the numbers
 * before the dialog is shown. Adding, editing and removing change m_numbers and let refill()
 * rebuild the visible list from it. Row i of the list stands for m_numbers[i], and the handlers
 * depend on that match. Database errors end in reportError(), which leaves the working copy alone.
 */
#include "frmEinwaehldaten.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QGuiApplication>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "TariffSave.h"
#include "frmEinwaehldatenBearbeiten.h"
#include "ui/TahomaFont.h"

namespace vantrel::ratesmith {

// state and services are kept as references and have to outlive the dialog. The database is not
// touched here.
frmEinwaehldaten::frmEinwaehldaten(const EditorState& state, EditorServices& services, const ProviderStore& store,
                                   const QString& tariff, QWidget* parent)
    : QDialog(parent), m_state(state), m_services(services), m_store(store), m_tariff(tariff)
{
    setObjectName(QStringLiteral("frmEinwaehldaten"));
    setWindowTitle(QStringLiteral("Einwählnummern"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    TabStrip1 = new QTabWidget(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    auto* page = new QWidget;
    auto* g = new QGridLayout(page);
    auto* picture = new QLabel(page);
    picture->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(32, 32));
    g->addWidget(picture, 0, 0, Qt::AlignTop);
    Label1 = new QLabel(page);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    g->addWidget(Label1, 0, 1, 1, 2);
    Liste = new QTreeWidget(page);
    Liste->setObjectName(QStringLiteral("Liste"));
    Liste->setRootIsDecorated(false);
    // refill() fills the columns in this same order, so the two have to be changed together.
    Liste->setHeaderLabels({QStringLiteral("Rufnummer"), QStringLiteral("Mit Modem"), QStringLiteral("Mit ISDN"),
                            QStringLiteral("Benutzername"), QStringLiteral("Kennwort")});
    // The header takes no clicks. Rows have to stay in the order of m_numbers, because the
    // handlers use the row as an index.
    Liste->header()->setSectionsClickable(false);
    Liste->setColumnWidth(0, 130);
    g->addWidget(Liste, 1, 0, 1, 2);
    auto* side = new QVBoxLayout;
    cmdHinzufuegen = new QPushButton(QStringLiteral("Hinzufügen..."), page);
    cmdHinzufuegen->setObjectName(QStringLiteral("cmdHinzufuegen"));
    cmdBearbeiten = new QPushButton(QStringLiteral("Bearbeiten..."), page);
    cmdBearbeiten->setObjectName(QStringLiteral("cmdBearbeiten"));
    cmdEntfernen = new QPushButton(QStringLiteral("Entfernen"), page);
    cmdEntfernen->setObjectName(QStringLiteral("cmdEntfernen"));
    for (QPushButton* b : {cmdHinzufuegen, cmdBearbeiten, cmdEntfernen})
        side->addWidget(b);
    side->addStretch();
    g->addLayout(side, 1, 2);
    cmdBearbeiten->setEnabled(false);
    cmdEntfernen->setEnabled(false);
    // The page was made without a parent; addTab() hands it to the tab widget, which then owns it
    // and its controls.
    TabStrip1->addTab(page, m_tariff);
    layout->addWidget(TabStrip1);
    auto* buttons = new QDialogButtonBox(this);
    Command2 = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command1 = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2->setDefault(true);
    layout->addWidget(buttons);
    connect(cmdHinzufuegen, &QPushButton::clicked, this, &frmEinwaehldaten::cmdHinzufuegen_Click);
    connect(cmdBearbeiten, &QPushButton::clicked, this, &frmEinwaehldaten::cmdBearbeiten_Click);
    connect(cmdEntfernen, &QPushButton::clicked, this, &frmEinwaehldaten::cmdEntfernen_Click);
    connect(Liste, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (cmdBearbeiten->isEnabled())
            cmdBearbeiten_Click();
    });
    // "OK" is tied to the button and not to the accepted signal of the box, so the dialog closes
    // only after Command2_Click() has stored the list.
    connect(Command2, &QPushButton::clicked, this, &frmEinwaehldaten::Command2_Click);
    connect(Command1, &QPushButton::clicked, this, &QDialog::reject);
    Label1->setText(QStringLiteral("Diese Liste enthält Einwählnummern für ") + m_tariff
                    + QStringLiteral(". Sie können diese beliebig erweitern. Vantrel verwendet die Einwählnummern, um "
                                     "bei einer erstmals erkannten ")
                    + m_tariff
                    + QStringLiteral("-Verbindung dieser automatisch den richtigen Tarif zuzuordnen."));
    if (m_state.fTahoma)
        ui::useTahomaWhereAvailable(this);
    resize(560, 380);
}

// The result is always false, so load() can return the call directly. The text speaks of reading
// and saving because both callers share it.
bool frmEinwaehldaten::reportError(const db::DbError& e)
{
    TariffSave::reportDatabaseError(m_services, e,
                                    QStringLiteral("Die Einwählnummern konnten nicht gelesen oder gespeichert werden."));
    return false;
}

bool frmEinwaehldaten::load()
{
    try {
        // If the read throws, the assignment does not happen: m_numbers keeps what it held, and
        // the refill and the placing are skipped.
        m_numbers = m_store.dialIns(m_tariff);
    } catch (const db::DbError& e) {
        return reportError(e);
    }
    refill();
    // The old dialog's place: centred a little higher on wide screens (twips, 15 to a pixel), never off screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect r = screen->availableGeometry();
        const bool narrow = screen->geometry().width() <= 1000;
        // The divisions by 15 are whole-number ones: 6708 gives 447 and 2700 gives 180. A free
        // area of 1920 x 1080 at the origin thus puts the corner at (1920 - 447) / 2 = 736 and
        // (1080 - 180) / 2 = 450.
        QPoint at(r.x() + (r.width() - (narrow ? 7608 : 6708) / 15) / 2,
                  r.y() + (r.height() - (narrow ? 5400 : 2700) / 15) / 2);
        // std::clamp needs an upper bound that is not below the lower one, which the inner max
        // ensures. A window wider than the screen then starts at the left edge, and a taller one
        // at the top.
        at.setX(std::clamp(at.x(), r.left(), std::max(r.left(), r.right() - width())));
        at.setY(std::clamp(at.y(), r.top(), std::max(r.top(), r.bottom() - height())));
        move(at);
    }
    return true;
}

void frmEinwaehldaten::refill()
{
    // Read before clear(), which loses the current row.
    const int current = Liste->currentIndex().row();
    Liste->clear();
    const auto yesNo = [](bool b) { return b ? QStringLiteral("Ja") : QStringLiteral("Nein"); };
    for (const DialInNumber& n : m_numbers)
        new QTreeWidgetItem(Liste, {n.nummer, yesNo(n.modem), yesNo(n.isdn), n.benutzername, n.kennwort});
    // The selection stays near its old place: when the last of five rows (row 4) is removed, row 3
    // is chosen, and on the first fill -1 becomes 0. An empty list is left out, as the upper bound
    // would be -1.
    if (!m_numbers.empty())
        Liste->setCurrentItem(Liste->topLevelItem(std::clamp(current, 0, int(m_numbers.size()) - 1)));
    cmdBearbeiten->setEnabled(!m_numbers.empty());
    cmdEntfernen->setEnabled(!m_numbers.empty());
}

void frmEinwaehldaten::editAt(int index)
{
    frmEinwaehldatenBearbeiten entry(m_services, this);
    // Counted from one: row 2 becomes 3, and a new number, passed as -1, becomes 0.
    entry.EintragIndex = index + 1;
    if (index >= 0)
        entry.fill(m_numbers[size_t(index)]);
    if (entry.exec() != QDialog::Accepted)
        return;
    if (index >= 0) {
        m_numbers[size_t(index)] = entry.entry();   // in place: the line keeps its position
    } else {
        // refill() would keep the old selection, so the appended row is selected afterwards, and
        // the return avoids a second refill that is not needed.
        m_numbers.push_back(entry.entry());
        refill();
        Liste->setCurrentItem(Liste->topLevelItem(int(m_numbers.size()) - 1));
        return;
    }
    refill();
}

void frmEinwaehldaten::cmdHinzufuegen_Click()
{
    editAt(-1);
}

void frmEinwaehldaten::cmdBearbeiten_Click()
{
    // A row of -1 must not reach editAt(), where it would mean a new number.
    const int row = Liste->currentIndex().row();
    if (row < 0 || row >= int(m_numbers.size()))
        return;   // nothing selected: nothing to edit
    editAt(row);
}

void frmEinwaehldaten::cmdEntfernen_Click()
{
    const int row = Liste->currentIndex().row();
    if (row < 0 || row >= int(m_numbers.size()))
        return;
    // The list widget still holds the old rows at this point, so refill() can read the removed row
    // and select the entry that moved up into its place.
    m_numbers.erase(m_numbers.begin() + row);
    refill();
}

void frmEinwaehldaten::Command2_Click()
{
    try {
        // The whole list is passed, even when it is empty. accept() follows only if the call
        // returns, so after an error the window stays open and "OK" can be pressed again.
        m_store.replaceDialIns(m_tariff, m_numbers);
    } catch (const db::DbError& e) {
        reportError(e);   // the list stays as it is, nothing was changed
        return;
    }
    accept();
}

} // namespace vantrel::ratesmith
