#pragma once
// Qt first: moc cannot read <compare> unless Qt's headers came before it.
#include <QFrame>

#include "StatisticsListForm.h"
#include "TargetBreakdown.h"

namespace vantrel::app::statistics {

// The target breakdown (area "Zielaufschlüsselung"): one row per connection target
// with its sums and its shares of the period's totals.
class frmZielaufschluesselung : public StatisticsListForm {
    Q_OBJECT
public:
    frmZielaufschluesselung(StatisticsHost& host, StatisticsServices services, QWidget* parent = nullptr);

    void ZielaufschluesselungAktualisieren();

protected:
    void refresh() override { ZielaufschluesselungAktualisieren(); }
    QString orderByOf(int column, bool descending) const override { return targetOrderBy(column, descending); }
};

} // namespace vantrel::app::statistics
