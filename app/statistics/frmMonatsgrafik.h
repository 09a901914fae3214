#pragma once
// Qt first: moc cannot read <compare> unless Qt's headers came before it.
#include <QFrame>
#include <QWidget>

#include "MonthChartModel.h"
#include "ChartBox.h"
#include "StatisticsView.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;

namespace vantrel::app::statistics {

class frmMonatsgrafik;

// The picture box Grafik: draws the month in 4000 × 2100 chart units whatever its
// size, shows the hover read-out and cycles the chart type on a click.
class MonthChartCanvas : public ChartBox {
    Q_OBJECT
public:
    explicit MonthChartCanvas(frmMonatsgrafik& form, QWidget* parent);
    QLabel* lblToolTip() const { return m_tip; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeReadout();
    frmMonatsgrafik& m_form;
    QLabel* m_tip = nullptr;
};

// The monthly chart (area "Monatsgrafik"): one bar per day of a month for the
// fees, the connection time or a data volume, for all targets or one.
class frmMonatsgrafik : public StatisticsView {
    Q_OBJECT
public:
    frmMonatsgrafik(StatisticsHost& host, StatisticsServices services, QWidget* parent = nullptr);

    void load();
    void unload();
    // Draws the type that cmbDarstellung shows; the main window calls it after a layout.
    void GrafikAktualisieren();
    void cmdVor_Click();
    void cmdZurueck_Click();

    int AngezeigterMonat() const { return m_monat; }
    int AngezeigtesJahr() const { return m_jahr; }
    const MonthData& month() const { return m_data; }
    int drawnType() const { return m_type; }
    std::optional<double> drawnAxisTop() const { return m_axisTop; }
    const std::array<int, 32>& BalkenOben() const { return m_balkenOben; }
    const std::array<int, 32>& AnteilOben() const { return m_anteilOben; }
    ChartHover& hover() { return m_hover; }
    QComboBox* cmbVerbindung() const { return m_cmbVerbindung; }
    QComboBox* cmbDarstellung() const { return m_cmbDarstellung; }
    QCheckBox* chkGestapelt() const { return m_chkGestapelt; }
    QLabel* lblMonat() const { return m_lblMonat; }
    QLabel* lblSumme() const { return m_lblSumme; }
    QToolButton* cmdVor() const { return m_cmdVor; }
    MonthChartCanvas* Grafik() const { return m_grafik; }
    format::ProgramValues values() const { return programValues(); }
    QDate today() const;

protected:
    void userSwitched() override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    friend class MonthChartCanvas;
    void VerbindungszieleEinlesen();
    void GrafikZeichnen(int type);
    void stepMonth(int delta);
    void nextType();

    QComboBox* m_cmbVerbindung = nullptr;
    QComboBox* m_cmbDarstellung = nullptr;
    QCheckBox* m_chkGestapelt = nullptr;
    QLabel* m_lblMonat = nullptr;
    QLabel* m_lblSumme = nullptr;
    QToolButton* m_cmdVor = nullptr;
    QToolButton* m_cmdZurueck = nullptr;
    QWidget* m_band = nullptr;
    MonthChartCanvas* m_grafik = nullptr;

    int m_monat = 1, m_jahr = 2000;
    bool m_auswahlGesperrt = false;
    bool m_unloaded = false;
    int m_type = -1;   // the type drawn last; -1 none
    MonthData m_data;
    bool m_stacked = false;
    std::optional<double> m_axisTop;
    std::array<int, 32> m_balkenOben{};
    std::array<int, 32> m_anteilOben{};
    ChartHover m_hover;
};

} // namespace vantrel::app::statistics
