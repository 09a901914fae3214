#pragma once
// Qt first: moc cannot read <compare> unless Qt's headers came before it.
#include <QFrame>

#include "StatisticsView.h"

#include <QTimer>

class QDateEdit;
class QTreeWidget;

namespace vantrel::app::statistics {

// A statistics view with a period and a list (daily overview, target breakdown):
// the two date pickers, the period check every 300 ms, the stored begin date, the
// list "Liste" with its sort by column click and the sort arrow.
class StatisticsListForm : public StatisticsView {
    Q_OBJECT
public:
    struct Design {
        QString containerName;      // picTagesuebersicht, ...
        QString headerText;
        QString beginKey;           // TagesübersichtBeginDate, ...
        QStringList captions;
        QList<Qt::Alignment> alignments;
        QList<int> widthsTwips;
        int loadColumn = 1;         // the column the load's order stands for
        int pickerWidthSmall = 115, pickerWidthLarge = 139;
        int (*sortGroup)(int column) = nullptr;
    };
    StatisticsListForm(StatisticsHost& host, StatisticsServices services, Design design, QWidget* parent = nullptr);
    ~StatisticsListForm() override;

    // The form's loading: period, user choice, first read, arrow.
    void load();
    // Unload: the begin date is stored.
    void unload();

    // A click on the header of column `column` (1-based).
    void Liste_ColumnClick(int column);
    // One tick of tmrZeitraumCheck.
    void tmrZeitraumCheck_Timer();

    QTreeWidget* Liste() const { return m_liste; }
    QDateEdit* pickerVon() const { return m_von; }
    QDateEdit* pickerBis() const { return m_bis; }
    Period period() const { return m_period; }
    SortState sort() const { return m_sort; }
    QString OrderByKlausel() const { return m_orderBy; }
    // The column with the arrow (1-based, 0 none) and its direction.
    int sortArrowColumn() const { return m_arrowColumn; }
    bool sortArrowDescending() const { return m_arrowDescending; }
    bool DatenInMB() const { return m_datenInMB; }
    QTimer* tmrZeitraumCheck() { return &m_tmrZeitraumCheck; }

protected:
    // Reads the shown user's data for the period into the (emptied) list.
    virtual void refresh() = 0;
    // ORDER BY of a column and direction.
    virtual QString orderByOf(int column, bool descending) const = 0;
    void userSwitched() override;
    void resizeEvent(QResizeEvent* event) override;
    void addRow(const QStringList& cells, const QString& icon);
    // The read failed: one line says so (the list stays empty).
    void showReadError(const QString& error);
    void SetColumnSortArrow(int column, bool descending);
    void emptyList();
    // Empties the list and reads it again.
    void reread();
    void widenNarrowColumns();

    Design m_design;
    Period m_period;
    QString m_orderBy;
    SortState m_sort;
    bool m_datenInMB = false;
    QLabel* m_lblBis = nullptr;
    QLabel* m_lblVom = nullptr;

private:
    QTreeWidget* m_liste = nullptr;
    QDateEdit* m_von = nullptr;
    QDateEdit* m_bis = nullptr;
    QTimer m_tmrZeitraumCheck;
    int m_arrowColumn = 0;
    bool m_arrowDescending = false;
    bool m_unloaded = false;
};

} // namespace vantrel::app::statistics
