#pragma once
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "sys/Clock.h"
#include "warnings/AllowanceNoticeText.h"

namespace vantrel::warnings {

// The allowance notice: refill, used up, maximum fee. OK or 65 s close it.
class frmKontingentWarnung : public QWidget {
public:
    frmKontingentWarnung(sys::Clock& clock, QWidget* parent = nullptr);
    ~frmKontingentWarnung() override;
    // Fills the texts once; a later activation leaves them as they are.
    void fill(const AllowanceNoticeText& content);
    bool filled() const { return m_filled; }
    void closeNotice();

    QLabel* Ueberschrift = nullptr;
    QLabel* lblHinweis = nullptr;
    QLabel* imgProvider = nullptr;
    QPushButton* Command2 = nullptr;

private:
    sys::Clock& m_clock;
    sys::Clock::TimerId m_timer = 0;
    bool m_filled = false;
};

} // namespace vantrel::warnings
