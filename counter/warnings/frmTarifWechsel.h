#pragma once
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <functional>

#include "meter/MeterServices.h"
#include "sys/Clock.h"

namespace vantrel::warnings {

// The tariff change notice; OK, "Tarifgrafik" or the third minute close it.
class frmTarifWechsel : public QWidget {
public:
    frmTarifWechsel(sys::Clock& clock, const meter::TariffChangeNotice& notice, QWidget* parent = nullptr);
    ~frmTarifWechsel() override;
    std::function<void()> showTariffChart;   // the meter window's tariff chart command

    QLabel* Ueberschrift = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Uhrzeit = nullptr;
    QLabel* Bisher = nullptr;
    QLabel* Jetzt = nullptr;
    QLabel* lblAuswirkung = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

private:
    void closeNotice();
    sys::Clock& m_clock;
    sys::Clock::TimerId m_timer = 0;
    int m_ticks = 0;
};

} // namespace vantrel::warnings
