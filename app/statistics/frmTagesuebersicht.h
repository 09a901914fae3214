#pragma once
// Qt first: moc cannot read <compare> unless Qt's headers came before it.
#include <QFrame>

#include "DailyOverview.h"
#include "StatisticsListForm.h"

namespace vantrel::app::statistics {

// The daily overview (area "Tagesübersicht"): one row per day with connections in
// the period, and the averages per listed day below the list.
class frmTagesuebersicht : public StatisticsListForm {
    Q_OBJECT
public:
    frmTagesuebersicht(StatisticsHost& host, StatisticsServices services, QWidget* parent = nullptr);

    void TagesuebersichtAktualisieren();
    QLabel* lblDurchschnitt() const { return m_lblDurchschnitt; }

protected:
    void refresh() override { TagesuebersichtAktualisieren(); }
    QString orderByOf(int column, bool descending) const override { return dailyOrderBy(column, descending); }
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_lblDurchschnitt = nullptr;
};

} // namespace vantrel::app::statistics
