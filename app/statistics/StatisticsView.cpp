/*
 * Holds the frame the statistics views share: the header label, the user box and the source their
 * data is read from. A pick in the box runs cmbBenutzer_Click, which asks shownUserSource for that
 * user's database. It then either takes over name and source and calls userSwitched, or warns and
 * puts the box back. The remaining helpers build and place the heading band, step buttons and
 * header of the charts.
 */
#include "StatisticsView.h"

#include "StatisticsHost.h"
#include "connlist/ShownUserSource.h"
#include "shell/LogOnValues.h"

#include "sys/MessageBoxService.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

namespace vantrel::app::statistics {

namespace {
const QString kAdministratorEntry = QStringLiteral("Ich (Administrator)");
}

StatisticsView::StatisticsView(StatisticsHost& host, StatisticsServices services, const QString& containerName,
                               const QString& headerText, QWidget* parent)
    : QFrame(parent), m_host(host), m_s(services)
{
    setObjectName(containerName);
    setAutoFillBackground(true);
    m_lblHeader = new QLabel(headerText, this);
    m_lblHeader->setObjectName(QStringLiteral("lblHeader"));
    m_lblHeader->setWordWrap(true);
    m_cmbBenutzer = new QComboBox(this);
    m_cmbBenutzer->setObjectName(QStringLiteral("cmbBenutzer"));
    m_cmbBenutzer->hide();
    m_angezeigterBenutzer = m_s.values.sUrsprungsbenutzername;
    m_source = ListSource{m_s.values.sDatenordner, m_s.values.databaseKey};
    connect(m_cmbBenutzer, &QComboBox::currentIndexChanged, this, [this] { cmbBenutzer_Click(); });
}

format::ProgramValues StatisticsView::programValues() const
{
    format::ProgramValues v;
    v.bLand = m_s.values.bLand;
    v.sWaehrung = m_s.values.sWaehrung;
    v.iCurrencyDecimals = m_s.values.iCurrencyDecimals;
    v.iOSKind = m_s.values.iOSKind;
    return v;
}

QWidget* StatisticsView::headerBand(const QList<BandHeading>& headings, int topTwips)
{
    auto* band = new QWidget(this);
    band->setObjectName(QStringLiteral("Image1"));
    band->setAutoFillBackground(true);
    QPalette blue = band->palette();
    blue.setColor(QPalette::Window, QColor(49, 106, 197));
    band->setPalette(blue);
    // Twips become pixels at 15 to one, with 7 added for rounding: a top of 672 gives 679 / 15 =
    // 45.
    band->setGeometry(0, (topTwips + 7) / 15, (7116 + 7) / 15, 18);
    for (const BandHeading& h : headings) {
        auto* l = new QLabel(QString::fromUtf8(h.caption), band);
        l->setObjectName(QLatin1String(h.name));
        QFont bold = l->font();
        bold.setBold(true);
        l->setFont(bold);
        QPalette lp = l->palette();
        lp.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(lp);
        l->move((h.leftTwips + 7) / 15, 0);
        l->adjustSize();
    }
    return band;
}

QToolButton* StatisticsView::stepButton(const char* name, Qt::ArrowType arrow, const QString& tip, int left, int top)
{
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromUtf8(name));
    button->setArrowType(arrow);
    button->setToolTip(tip);
    button->setAccessibleName(tip.section(QStringLiteral("  ("), 0, 0));   // without the key hint
    button->setGeometry(left, top, 24, 22);
    return button;
}

void StatisticsView::placeChartHeader(QWidget* band)
{
    const auto px = [](int twips) { return (twips + 7) / 15; };
    m_cmbBenutzer->setGeometry(px(2280), px(135), px(2304), m_cmbBenutzer->sizeHint().height());
    // With the user box visible the label must end 4 pixels before it: 152 - 13 - 4 leaves 135
    // pixels.
    if (m_cmbBenutzer->isVisible())
        m_lblHeader->setGeometry(px(192), px(190), px(2280) - px(192) - 4, m_lblHeader->sizeHint().height());
    else
        m_lblHeader->setGeometry(px(192), 4, std::max(px(6420), width() - 2 * px(192)), px(672) - 6);
    band->resize(std::max(width(), px(7116)), band->height());
}

void StatisticsView::refillTargetsAfterSwitch(QComboBox* box, const QStringList& targets, bool& selectionLock)
{
    selectionLock = true;
    box->clear();
    box->addItems(targets);
    selectionLock = false;
    // Filling the empty box has already selected its first entry, so setCurrentIndex(0) alone
    // would change nothing and send no signal. Going through -1 forces a real change, and the lock
    // is released before it so that the slots may draw.
    box->setCurrentIndex(-1);
    box->setCurrentIndex(0);
}

void StatisticsView::FillUserComboBox()
{
    // The first entry added to an empty box becomes current and would send currentIndexChanged,
    // starting a user switch in the middle of the fill.
    const QSignalBlocker quiet(m_cmbBenutzer);
    m_cmbBenutzer->addItem(kAdministratorEntry);
    m_cmbBenutzer->addItems(connlist::otherUserNames(m_s.values, m_s.settings).value_or(QStringList()));
}

void StatisticsView::offerUserChoice()
{
    if (!m_host.logOffToolShown() || !m_s.values.isAdministrator())
        return;
    m_cmbBenutzer->show();
    m_lblHeader->setText(QStringLiteral("Benutzer auswählen:"));
    FillUserComboBox();
    // The silent fill normally leaves this entry selected, so setting it again sends nothing. That
    // is why cmbBenutzer_Click is called directly; it returns at once when this user is already
    // shown.
    m_cmbBenutzer->setCurrentIndex(m_cmbBenutzer->findText(kAdministratorEntry));
    cmbBenutzer_Click();
}

void StatisticsView::cmbBenutzer_Click()
{
    const QString text = m_cmbBenutzer->currentText();
    // The administrator's entry is only a display text; in m_angezeigterBenutzer it is held as an
    // empty name.
    const QString name = text == kAdministratorEntry ? QString() : text;
    if (name == m_angezeigterBenutzer)
        return;
    const connlist::ShownUserSource shown = connlist::shownUserSource(
        name, m_s.values, m_s.settings, [this](const QString& user, QString* reason) { return m_host.databaseKeyOf(user, reason); });
    // On a refusal the previous name and source stay in force, so the view goes on showing the
    // data it had.
    if (!shown.source) {
        m_s.boxes.warning(shown.refusal, QStringLiteral("Vantrel"), this);
        // The box goes back to the user still shown.
        const QSignalBlocker quiet(m_cmbBenutzer);
        const int shownIndex = m_cmbBenutzer->findText(m_angezeigterBenutzer.isEmpty() ? kAdministratorEntry
                                                                                       : m_angezeigterBenutzer);
        m_cmbBenutzer->setCurrentIndex(shownIndex);
        return;
    }
    // Name and source must both be set before userSwitched, because an override reads
    // shownSource() straight away.
    m_angezeigterBenutzer = name;
    m_source = *shown.source;
    userSwitched();
}

} // namespace vantrel::app::statistics
