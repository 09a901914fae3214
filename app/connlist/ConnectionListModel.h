#pragma once
// Qt first: moc cannot read <compare> unless Qt's headers came before it.
#include <QAbstractTableModel>
#include <QIcon>
#include <QStringList>

#include "ConnectionCells.h"
#include "ConnectionRow.h"
#include "ConnectionRows.h"

#include <vector>

namespace vantrel::app::connlist {

// The rows of the list view `Liste`: each row's cells are written from its
// values when the view asks, so a read of many rows costs no text until shown.
class ConnectionListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ConnectionListModel(QObject* parent = nullptr);
    ~ConnectionListModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // BuildColumns: the codes in header order.
    void setColumns(const QStringList& codes, int bLand);
    const QStringList& columns() const { return m_codes; }
    int columnOf(const QString& code) const { return int(m_codes.indexOf(code)); }
    void setOptions(const CellOptions& options);
    const CellOptions& options() const { return m_options; }

    // The rows of a read (or of a refill, which keeps their number).
    void setRows(ConnectionRows rows);
    void clear();
    const ConnectionRows& rows() const { return m_rows; }
    ConnectionRow row(int i) const { return m_rows[size_t(i)]; }
    QString text(int row, int column) const;
    // Kennzeichnen: the row's small picture changed in place (9 marks it).
    void setMark(int row, int smallImage);
    // GetVerbindungsInfoTip: the tip of the row at a zero-based position.
    QString infoTip(int row) const;

    // LVM_SETSELECTEDCOLUMN: the highlighted column (-1 none).
    void setSelectedColumn(int column);
    int selectedColumn() const { return m_selectedColumn; }

    // The list view's own sorting by the text of a column (the comment column):
    // the rows move with their values; while on, new rows are placed by it.
    void setTextSort(int column, Qt::SortOrder order);
    void clearTextSort() { m_textSortColumn = -1; }
    bool textSortOn() const { return m_textSortColumn >= 0; }

private:
    void applyTextSort();

    ConnectionRows m_rows;
    QStringList m_codes;
    QStringList m_headers;
    QList<bool> m_right;
    CellOptions m_options;
    int m_selectedColumn = -1;
    int m_textSortColumn = -1;
    Qt::SortOrder m_textSortOrder = Qt::AscendingOrder;
};

// The small pictures of the rows (1 connection, 6 base fee, 9 marked).
QIcon smallRowImage(int image);

} // namespace vantrel::app::connlist
