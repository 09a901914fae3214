/*
 * Supplies what the daily list needs on top of StatisticsListForm: a Design record with texts,
 * columns and sizes, a refresh that fills the rows, and a bold line of averages below the list.
 * The constructor hands the Design to the base class before it makes its own label. A refresh
 * reads the days once and feeds the same rows to the list and to the averages, so both describe
 * the same period.
 */
#include "frmTagesuebersicht.h"

#include <QLabel>
#include <QResizeEvent>
#include <QTreeWidget>

namespace vantrel::app::statistics {

namespace {

// Identity mapping: column 3 gives group 3, so no two columns share a group.
int ownGroup(int column) { return column; }

StatisticsListForm::Design dailyDesign()
{
    StatisticsListForm::Design d;
    d.containerName = QStringLiteral("picTagesuebersicht");
    d.headerText = QStringLiteral("Diese Liste zeigt Ihnen eine Zusammenfassung aller Tage im ausgewählten Zeitraum. "
                                  "Analysieren Sie, an welchen Tagen Sie besonders häufig verbunden waren, und wie sich "
                                  "dies auf die angefallenen Gebühren auswirkt.");
    d.beginKey = QStringLiteral("TagesübersichtBeginDate");
    // captions, alignments and widthsTwips run in parallel: entry i of each belongs to column i,
    // so a new column needs an entry in all three.
    d.captions = {QStringLiteral("Datum"), QStringLiteral("Verbind."), QStringLiteral("Einheiten"),
                  QStringLiteral("Gesamtdauer"), QStringLiteral("Gebühren"), QStringLiteral("Datenvolumen")};
    d.alignments = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignRight, Qt::AlignLeft, Qt::AlignRight, Qt::AlignRight};
    d.widthsTwips = {2117, 1007, 1005, 3001, 1411, 2540};
    d.loadColumn = 1;
    d.pickerWidthSmall = 115;
    d.pickerWidthLarge = 139;
    d.sortGroup = &ownGroup;
    return d;
}

} // namespace

frmTagesuebersicht::frmTagesuebersicht(StatisticsHost& host, StatisticsServices services, QWidget* parent)
    : StatisticsListForm(host, services, dailyDesign(), parent)
{
    Liste()->setAccessibleName(QStringLiteral("Tagesübersicht"));
    m_lblDurchschnitt = new QLabel(this);
    m_lblDurchschnitt->setObjectName(QStringLiteral("lblDurchschnitt"));
    QFont bold = m_lblDurchschnitt->font();
    bold.setBold(true);
    m_lblDurchschnitt->setFont(bold);
}

void frmTagesuebersicht::TagesuebersichtAktualisieren()
{
    const DailyResult result = readDailyOverview(shownSource(), m_period, m_orderBy);
    // A failed read is reported but does not end the refresh: whatever rows the result holds are
    // still listed and averaged.
    if (!result.ok)
        showReadError(result.error);
    const format::ProgramValues values = programValues();
    for (const DailyRow& row : result.rows)
        addRow(dailyCells(row, m_datenInMB, values), QStringLiteral(":/vnres/DL_Tagesuebersicht"));
    m_lblDurchschnitt->setText(averageLine(result.rows, values));
}

void frmTagesuebersicht::resizeEvent(QResizeEvent* event)
{
    StatisticsListForm::resizeEvent(event);
    // Keeps a 13 px margin left and right and 6 px below: at a height of 400 the label spans 372
    // to 394. Its width never drops below 100.
    m_lblDurchschnitt->setGeometry(13, height() - 28, std::max(100, width() - 26), 22);
}

} // namespace vantrel::app::statistics
