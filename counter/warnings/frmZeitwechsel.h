#pragma once
#include <QLabel>
#include <QWidget>

#include <functional>

#include "sys/Clock.h"

namespace vantrel::warnings {

// The hour and day notice; a click or its timer closes it.
class frmZeitwechsel : public QWidget {
public:
    // autoCloseHalfSeconds: AutoCloseNotificationsTime when AutoCloseNotifications is on, else 0.
    frmZeitwechsel(sys::Clock& clock, const QString& hinweis, bool newDay, int autoCloseHalfSeconds,
                   QWidget* parent = nullptr);
    ~frmZeitwechsel() override;
    std::function<void()> restoreForeground;
    QString Tag;
    void closeNotice();
    bool closed() const { return m_closed; }

    QLabel* Label1 = nullptr;
    QLabel* Tageswechsel = nullptr;
    QLabel* Hinweis = nullptr;
    QLabel* Scheckbuch = nullptr;

protected:
    void mousePressEvent(QMouseEvent*) override { closeNotice(); }

private:
    sys::Clock& m_clock;
    sys::Clock::TimerId m_timer = 0;
    bool m_closed = false;
};

} // namespace vantrel::warnings
