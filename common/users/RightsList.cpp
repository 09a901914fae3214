/*
 * Shows the rights of rightsTable() as a flat one-column tree in which the icons serve as check
 * boxes. Row i stands for index i of both m_states and rightsTable(), so the rows must keep the
 * table's order and number. Clicks and the space bar go through toggle(), which like setStates()
 * and setAll() ends in setState(), where the array, the icon and the accessible description change
 * together.
 */
#include "users/RightsList.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace vantrel::users {

namespace {
// BMP_NICHTMARKIERT_16_16 / BMP_MARKIERT_16_16: the style's check box, drawn once.
QIcon stateIcon(bool on)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QStyleOptionButton option;
    option.rect = QRect(1, 1, 14, 14);
    option.state = QStyle::State_Enabled | (on ? QStyle::State_On : QStyle::State_Off);
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter);
    return QIcon(pixmap);
}
}

RightsList::RightsList(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("lvwBenutzerrechte"));
    setAccessibleName(QStringLiteral("Benutzerrechte"));
    setColumnCount(1);
    header()->hide();
    setRootIsDecorated(false);
    setIconSize(QSize(16, 16));
    setSelectionMode(QAbstractItemView::SingleSelection);
    for (const RightDef& r : rightsTable()) {
        auto* item = new QTreeWidgetItem(this, {QString::fromUtf8(r.caption)});
        item->setData(0, Qt::UserRole, QString::fromUtf8(r.name));
    }
    // Must follow the loop above, because setState() writes to the item of each row.
    setStates(defaultRights(true));
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { toggle(indexOfTopLevelItem(item)); });
}

void RightsList::setStates(const RightStates& states)
{
    for (int i = 0; i < kRightCount; ++i)
        setState(i, states[i]);
}

RightStates RightsList::states() const { return m_states; }

// A row outside 0 to 10 reads as not granted; && stops before the array is touched.
bool RightsList::state(int row) const { return row >= 0 && row < kRightCount && m_states[row]; }

void RightsList::setState(int row, bool granted)
{
    if (row < 0 || row >= kRightCount)
        return;
    m_states[row] = granted;
    auto* item = topLevelItem(row);
    item->setIcon(0, stateIcon(granted));
    // The state for tests and assistive tools: "1" granted, "0" not.
    item->setData(0, Qt::AccessibleDescriptionRole, granted ? QStringLiteral("1") : QStringLiteral("0"));
}

void RightsList::setAll(bool granted)
{
    for (int i = 0; i < kRightCount; ++i)
        setState(i, granted);
}

void RightsList::toggle(int row)
{
    if (row < 0 || row >= kRightCount)
        return;
    setState(row, !m_states[row]);
    // Takes away the highlight the click left. The item stays the current one, so pressing space
    // again toggles the same row.
    topLevelItem(row)->setSelected(false);
}

void RightsList::keyPressEvent(QKeyEvent* event)
{
    // Space ends here, so the base class does not also use it for selection; other keys keep the
    // tree's navigation.
    if (event->key() == Qt::Key_Space && currentItem()) {
        toggle(indexOfTopLevelItem(currentItem()));
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

} // namespace vantrel::users
