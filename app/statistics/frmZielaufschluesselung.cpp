/*
 * Sets up a StatisticsListForm as the list of connection targets. A fixed design describes the
 * columns and goes to the base class in the constructor. The refresh override then reads the sums
 * for the period and adds one row per target. Sorting happens in the read, through m_orderBy, so
 * rows are added in the order they arrive.
 */
#include "frmZielaufschluesselung.h"

#include <QTreeWidget>

namespace vantrel::app::statistics {

namespace {

StatisticsListForm::Design breakdownDesign()
{
    StatisticsListForm::Design d;
    d.containerName = QStringLiteral("picZielaufschluesselung");
    d.headerText = QStringLiteral("Diese Liste zeigt Ihnen, welche Verbindungsziele (z.B. Internet-Anbieter) Sie im "
                                  "gewählten Zeitraum am meisten nutzten.");
    d.beginKey = QStringLiteral("ZielaufschluesselungBeginDate");
    const QString share = QStringLiteral("in %");
    // Captions, alignments and widths belong together by position, nine entries each. A new column
    // needs an entry at the same place in all three lists, and a matching cell from targetCells.
    d.captions = {QStringLiteral("Verbindungsziel"), QStringLiteral("Verbind."), QStringLiteral("Einheiten"),
                  QStringLiteral("Verbindungsdauer"), share, QStringLiteral("Gebühren"), share,
                  QStringLiteral("Datenvolumen"), share};
    d.alignments = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignRight, Qt::AlignLeft, Qt::AlignRight,
                    Qt::AlignRight, Qt::AlignRight, Qt::AlignRight, Qt::AlignRight};
    d.widthsTwips = {2894, 847, 989, 3035, 670, 1411, 670, 2540, 2540};
    d.loadColumn = 2;
    d.pickerWidthSmall = 113;
    d.pickerWidthLarge = 137;
    d.sortGroup = &targetSortGroup;
    return d;
}

} // namespace

frmZielaufschluesselung::frmZielaufschluesselung(StatisticsHost& host, StatisticsServices services, QWidget* parent)
    : StatisticsListForm(host, services, breakdownDesign(), parent)
{
    Liste()->setAccessibleName(QStringLiteral("Zielaufschlüsselung"));
}

void frmZielaufschluesselung::ZielaufschluesselungAktualisieren()
{
    const TargetResult result = readTargetBreakdown(shownSource(), m_period, m_orderBy);
    if (!result.ok)
        showReadError(result.error);
    const format::ProgramValues values = programValues();
    // Each row also gets the totals of the whole result, because its percentages need both the
    // row's own sum and the total.
    for (const TargetRow& row : result.rows)
        addRow(targetCells(row, result.totals, m_datenInMB, values), QStringLiteral(":/vnres/DL_Zielaufschluesselung"));
}

} // namespace vantrel::app::statistics
