/*
 * Feeds the connection list to a Qt table view: cell texts are worked out from the packed rows
 * when the view asks for them, and no finished texts are stored. setColumns fills three parallel
 * lists (codes, headers, right alignment) that a column number indexes, so they must change
 * together. Rows are replaced as a whole by setRows, while a text sort moves the rows themselves,
 * so a row number holds only until the next sort or replacement. setColumns also drops the
 * highlight and the text sort, which therefore have to be set after it.
 */
#include "ConnectionListModel.h"

#include "ColumnCodes.h"

#include <QCollator>
#include <QColor>
#include <QPainter>
#include <QPalette>
#include <QApplication>

#include <algorithm>

namespace vantrel::app::connlist {

ConnectionListModel::ConnectionListModel(QObject* parent) : QAbstractTableModel(parent) {}

ConnectionListModel::~ConnectionListModel()
{
    // Emptied by hand because members are destroyed only after this body has run, which would be
    // too late for the release below.
    m_rows.clear();
    ConnectionRows::releaseSpareBlocks();
}

int ConnectionListModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so any valid parent gets 0; columnCount follows the same rule.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ConnectionListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_codes.size());
}

QString ConnectionListModel::text(int row, int column) const
{
    if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= m_codes.size())
        return QString();
    return cellText(m_rows[size_t(row)], m_codes[column], m_options);
}

// Picture 9 sets the mark and any other clears it, except 6, the base fee picture, which leaves it
// as it is. So setMark(3, 1) unmarks the fourth row. The row must exist, as it is not checked
// here.
void ConnectionListModel::setMark(int row, int smallImage)
{
    PackedRow& r = m_rows.packed(size_t(row));
    r.smallImage = qint8(smallImage);
    if (smallImage != 6)
        r.marked = smallImage == 9;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

QString ConnectionListModel::infoTip(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? connlist::infoTip(m_rows[size_t(row)]) : QString();
}

QVariant ConnectionListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), index.column());
    case Qt::TextAlignmentRole:
        // The first column stays left-aligned, as the list view keeps it.
        return QVariant::fromValue(Qt::Alignment((m_right.value(index.column()) && index.column() > 0 ? Qt::AlignRight
                                                                                                      : Qt::AlignLeft)
                                                 | Qt::AlignVCenter));
    case Qt::DecorationRole:
        if (index.column() == 0)
            return smallRowImage(m_rows.packed(size_t(index.row())).smallImage);
        return {};
    case Qt::ToolTipRole: {
        const QString tip = infoTip(index.row());
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    case Qt::BackgroundRole:
        // The highlight is a shade of the palette's own base colour: slightly darker on a light
        // theme, lighter on a dark one. With -1 no column matches.
        if (index.column() == m_selectedColumn) {
            const QColor base = QApplication::palette().color(QPalette::Base);
            return base.lightness() > 128 ? base.darker(104) : base.lighter(120);
        }
        return {};
    case Qt::UserRole:   // the tag: the row's fee
        return double(m_rows.packed(size_t(index.row())).fee);
    default:
        return {};
    }
}

QVariant ConnectionListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_codes.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_headers[section];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment((m_right.value(section) && section > 0 ? Qt::AlignRight : Qt::AlignLeft)
                                                 | Qt::AlignVCenter));
    if (role == Qt::UserRole)   // the header's key
        return m_codes[section];
    return {};
}

void ConnectionListModel::setColumns(const QStringList& codes, int bLand)
{
    beginResetModel();
    m_codes = codes;
    m_headers.clear();
    m_right.clear();
    for (const QString& code : codes) {
        const ColumnDef* column = columnDef(code);
        // A code without a definition still gets a column, headed by the code itself and aligned
        // left, so the three lists stay equally long.
        m_headers << (column ? columnHeader(*column, bLand) : code);
        m_right << (column && column->rightAligned);
    }
    // Both numbers refer to positions in the old column order and could point at a different
    // column now.
    m_selectedColumn = -1;
    m_textSortColumn = -1;
    endResetModel();
}

void ConnectionListModel::setOptions(const CellOptions& options)
{
    m_options = options;
    // The texts are derived on demand, so telling the view to ask again is enough. Without rows
    // there is no valid index to report.
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, int(m_codes.size()) - 1));
}

void ConnectionListModel::setRows(ConnectionRows rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    // Sorted inside the reset, so the view never sees the new rows in the order they were read
    // while a text sort is on.
    applyTextSort();
    endResetModel();
}

void ConnectionListModel::clear()
{
    setRows({});
}

void ConnectionListModel::setSelectedColumn(int column)
{
    m_selectedColumn = column;
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, int(m_codes.size()) - 1), {Qt::BackgroundRole});
}

void ConnectionListModel::setTextSort(int column, Qt::SortOrder order)
{
    // Stored first because applyTextSort reads both members, and setRows uses them again for later
    // rows.
    m_textSortColumn = column;
    m_textSortOrder = order;
    emit layoutAboutToBeChanged();
    applyTextSort();
    emit layoutChanged();
    ConnectionRows::releaseSpareBlocks();   // the rows in their old order
}

void ConnectionListModel::applyTextSort()
{
    if (m_textSortColumn < 0 || m_textSortColumn >= m_codes.size())
        return;
    QCollator collator(QLocale(QLocale::German, QLocale::Germany));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const QString code = m_codes[m_textSortColumn];
    // Each text is built once and paired with its row's position, rather than being rebuilt for
    // every comparison.
    std::vector<std::pair<QString, size_t>> keys;
    keys.reserve(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i)
        keys.emplace_back(cellText(m_rows[i], code, m_options), i);
    const bool desc = m_textSortOrder == Qt::DescendingOrder;
    // Descending swaps the test instead of reversing the result, so rows with equal texts keep
    // their previous order in both directions. The texts "b", "A", "a" give the order 1, 2, 0
    // ascending and 0, 1, 2 descending.
    std::stable_sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
        const int c = collator.compare(a.first, b.first);
        return desc ? c > 0 : c < 0;
    });
    // Entry i is the old position of the row that belongs at place i.
    std::vector<size_t> order;
    order.reserve(keys.size());
    for (const auto& k : keys)
        order.push_back(k.second);
    m_rows.reorder(order);
}

// Each picture is made on first use and then kept for the life of the program. Since it paints on
// a QPixmap, it needs a running QGuiApplication and belongs on the GUI thread. Numbers outside 0
// to 9 give an empty icon.
QIcon smallRowImage(int image)
{
    static QIcon icons[10];
    if (image < 0 || image > 9)
        return {};
    if (!icons[image].isNull())
        return icons[image];
    if (image == 9) {
        icons[9] = QIcon(QStringLiteral(":/vnres/Kennzeichnen_16_XP"));
        return icons[9];
    }
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // 5 and 6 share the coin; every other number that gets this far is drawn as the globe.
    if (image == 6 || image == 5) {
        // A coin: the monthly base fee.
        p.setPen(QColor(150, 110, 0));
        p.setBrush(QColor(240, 200, 60));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        QFont f = p.font();
        f.setPixelSize(10);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("€"));
    } else {
        // A globe: a connection.
        p.setPen(QColor(20, 80, 160));
        p.setBrush(QColor(120, 180, 240));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(5, 1.5, 6, 13));
        p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
    }
    // Painting has to end before the pixmap is handed to the icon.
    p.end();
    icons[image] = QIcon(pm);
    return icons[image];
}

} // namespace vantrel::app::connlist
