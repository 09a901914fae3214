#pragma once
// Qt first: moc cannot read <compare> unless Qt's headers came before it.
#include <QFrame>
#include <QWidget>

#include "CalendarData.h"
#include "ChartBox.h"
#include "StatisticsView.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;

namespace vantrel::app::statistics {

class frmVerbindungskalender;

// The picture box Grafik of the calendar: seven day columns with the hours from
// top to bottom and a blue block for every online time.
class CalendarCanvas : public ChartBox {
    Q_OBJECT
public:
    explicit CalendarCanvas(frmVerbindungskalender& form, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    frmVerbindungskalender& m_form;
};

// The connection calendar (area "Verbindungskalender"): one week, Monday to Sunday.
class frmVerbindungskalender : public StatisticsView {
    Q_OBJECT
public:
    frmVerbindungskalender(StatisticsHost& host, StatisticsServices services, QWidget* parent = nullptr);

    void load();
    // Draws the shown week again (reads the database again).
    void GrafikAktualisieren();
    void cmdVor_Click();
    void cmdZurueck_Click();
    // Keys of the chart and the panel: Left/Up/Page Up back, Right/Down/Page Down forward.
    bool navigationKey(int key);
    // The wheel: towards the user forward (when allowed), else back.
    void wheel(int rotation);

    QDate weekStart() const { return m_weekStart; }
    const std::vector<CalendarBlock>& blocks() const { return m_blocks; }
    QLabel* lblWoche() const { return m_lblWoche; }
    QLabel* lblMonat() const { return m_lblMonat; }
    QToolButton* cmdVor() const { return m_cmdVor; }
    QComboBox* cmbVerbindung() const { return m_cmbVerbindung; }
    QCheckBox* chkStundenraster() const { return m_chkStundenraster; }
    QCheckBox* chkAbwechselnd() const { return m_chkAbwechselnd; }
    CalendarCanvas* Grafik() const { return m_grafik; }
    QDate today() const;
    bool smallFonts() const;

protected:
    void userSwitched() override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    friend class CalendarCanvas;
    void VerbindungszieleEinlesen();
    void KalenderZeichnen();
    void stepWeek(int days);
    void gridClicked();
    void twoColoursClicked();

    QComboBox* m_cmbVerbindung = nullptr;
    QCheckBox* m_chkStundenraster = nullptr;
    QCheckBox* m_chkAbwechselnd = nullptr;
    QLabel* m_lblWoche = nullptr;
    QLabel* m_lblMonat = nullptr;
    QLabel* m_label3 = nullptr;
    QWidget* m_shpOnlineAbwechselnd = nullptr;
    QLabel* m_lblOnlineAbwechselnd = nullptr;
    QToolButton* m_cmdVor = nullptr;
    QToolButton* m_cmdZurueck = nullptr;
    QWidget* m_band = nullptr;
    CalendarCanvas* m_grafik = nullptr;

    QDate m_weekStart;
    bool m_auswahlGesperrt = false;
    std::vector<CalendarBlock> m_blocks;
};

} // namespace vantrel::app::statistics
