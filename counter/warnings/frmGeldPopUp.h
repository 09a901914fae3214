#pragma once
#include <QCheckBox>
#include <QLabel>
#include <QWidget>

#include <functional>

#include "sys/Clock.h"

namespace vantrel::warnings {

// The time, money and data warning: topmost, closed by a click or its timer.
// "Warner abschalten" switches the warning of its kind off for the connection.
class frmGeldPopUp : public QWidget {
public:
    // autoCloseHalfSeconds: AutoCloseWarningsTime when AutoCloseWarnings is on, else 0.
    frmGeldPopUp(sys::Clock& clock, int callType, const QString& message, int autoCloseHalfSeconds,
                 QWidget* parent = nullptr);
    ~frmGeldPopUp() override;

    // Called with MoneyWarnCallType when "Warner abschalten" is confirmed.
    std::function<void(int callType)> switchOff;
    // Gives the foreground back to the window noted in `Tag`.
    std::function<void()> restoreForeground;
    QString Tag;

    // A click on the window or a timer tick.
    void tryClose();
    bool closed() const { return m_closed; }
    int timerInterval() const { return m_interval; }

    QLabel* Label1 = nullptr;
    QLabel* Meldung = nullptr;
    QLabel* Glocke = nullptr;
    QLabel* Scheckbuch = nullptr;
    QCheckBox* Ausschalten = nullptr;

protected:
    void mousePressEvent(QMouseEvent*) override;

private:
    sys::Clock& m_clock;
    int m_callType;
    int m_interval = 0;
    sys::Clock::TimerId m_timer = 0;
    bool m_closed = false;
};

} // namespace vantrel::warnings
