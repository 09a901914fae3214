#pragma once
// Qt first: moc cannot read <compare> unless Qt's headers came before it.
#include <QFrame>
#include <QString>

#include "StatisticsPeriod.h"
#include "connlist/frmVerbindungen.h"

class QComboBox;
class QToolButton;
class QLabel;

namespace vantrel::app::statistics {

class StatisticsHost;
using StatisticsServices = connlist::ConnectionListServices;

// What the four statistics views share: whose data they show (the user combo box
// cmbBenutzer, which the Administrator gets when the system has more than one user)
// and the database of that user. The views only read.
class StatisticsView : public QFrame {
    Q_OBJECT
public:
    StatisticsView(StatisticsHost& host, StatisticsServices services, const QString& containerName,
                   const QString& headerText, QWidget* parent = nullptr);

    // Appends "Ich (Administrator)" and every other user; does not empty the box first.
    void FillUserComboBox();
    QString AngezeigterBenutzer() const { return m_angezeigterBenutzer; }
    void setAngezeigterBenutzer(const QString& name) { m_angezeigterBenutzer = name; }
    const ListSource& shownSource() const { return m_source; }
    QComboBox* cmbBenutzer() const { return m_cmbBenutzer; }
    QLabel* lblHeader() const { return m_lblHeader; }

protected:
    // Offers the user combo box when the conditions hold (at load).
    void offerUserChoice();
    // The user switch (a pick or a text set by a caller).
    void cmbBenutzer_Click();
    // The view reads again for the new user.
    virtual void userSwitched() = 0;
    format::ProgramValues programValues() const;
    // The blue band behind the column headings of the two charts (white bold captions).
    struct BandHeading {
        const char* name;
        const char* caption;
        int leftTwips;
    };
    QWidget* headerBand(const QList<BandHeading>& headings, int topTwips);
    // A chart's week or month step button with its arrow and tooltip.
    QToolButton* stepButton(const char* name, Qt::ArrowType arrow, const QString& tip, int left, int top);
    // A chart's header on resize: the description wraps over the width, or makes room
    // for the user box; the band follows the width.
    void placeChartHeader(QWidget* band);
    // The target box after a user switch: refilled with `targets`, then "(Alle)" selected,
    // which draws the chart for the new user.
    void refillTargetsAfterSwitch(QComboBox* box, const QStringList& targets, bool& selectionLock);

    StatisticsHost& m_host;
    StatisticsServices m_s;

private:
    QLabel* m_lblHeader = nullptr;
    QComboBox* m_cmbBenutzer = nullptr;
    QString m_angezeigterBenutzer;
    ListSource m_source;
};

} // namespace vantrel::app::statistics
