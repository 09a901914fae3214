#pragma once
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <functional>

#include "sys/Clock.h"

namespace vantrel::warnings {

// The disconnect suggestion: "Fortsetzen" or "Trennen"; unanswered, it hangs up
// after AutoDisconnectIfSuggestionNotConfirmedMinutes.
class frmSuggestBreak : public QWidget {
public:
    // autoDisconnectMinutes 0: no automatic hang-up.
    frmSuggestBreak(sys::Clock& clock, const QString& message, int autoDisconnectMinutes, QWidget* parent = nullptr);
    ~frmSuggestBreak() override;

    std::function<void()> hangUp;              // presses the meter window's "Verbindung trennen"
    std::function<void()> restoreForeground;   // closing other than by "Trennen"
    std::function<void()> closeWarningPopup;   // an open frmGeldPopUp closes with it

    void trennen();
    void fortsetzen();
    int minutesCounted() const { return m_minutes; }

    QLabel* Erinnerung = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Glocke = nullptr;
    QPushButton* Command1 = nullptr;   // Fortsetzen
    QPushButton* Command2 = nullptr;   // Trennen

protected:
    // The close box: as "Fortsetzen".
    void closeEvent(QCloseEvent* e) override;

private:
    void stopTimer();
    void leaveWithoutHangUp();
    sys::Clock& m_clock;
    bool m_answered = false;   // "Trennen" or "Fortsetzen" ran
    int m_limit;
    int m_minutes = 0;
    sys::Clock::TimerId m_timer = 0;
};

} // namespace vantrel::warnings
