#pragma once
#include <QString>

#include "meter/MeterServices.h"
#include "meter/MeterState.h"
#include "warnings/WarningOptions.h"

namespace vantrel::sys { class Clock; class SoundPlayer; }

namespace vantrel::warnings {

// Warning state of the meter window that the meter state does not carry
// (public variables the pop-ups read and "Warner abschalten" clears).
struct WarningState {
    int MoneyWarnCallType = 0;          // 0 charge, 1 data, 2 time
    qint32 Viertelstundensek = 0;
    qint32 lDatenwarnungMBSumme = 0;
    bool Viertelstundengong = false;
    bool bDatenwarner = false;
    bool Gebuehrenwarner = false;
    bool TrennenGanztags = false;
    QString SuggestBreakAnz;
    Currency breakBaseCharge;
    qint32 breakBaseSeconds = 0;
    Currency nextChargeSuggestion;
    qint32 nextDurationSuggestion = 0;
    QString ZeitPunktStoppZeitReal;     // set by the suggestion window's "later" choice
    qint32 lastUnitWarned = -1;         // billing seconds of the last unit-end warning
    qint32 lastVolumePercent = -1;
    int iVerbrauchsalarmTyp = 0;        // 0 week, 1 month, 2 free time, 3 free volume
};

// The windows and icons the warnings show (WarningPopupHost).
class WarningWindows {
public:
    virtual ~WarningWindows() = default;
    // A new frmGeldPopUp for MoneyWarnCallType; the implementation notes the
    // foreground window and gives it back.
    virtual void warningPopup(const meter::MeterState&, const WarningState&) = 0;
    // Unloads the default frmGeldPopUp and the hour notice frmZeitwechsel.
    virtual void closeNoticePopups() = 0;
    virtual void suggestBreak(const meter::MeterState&, const WarningState&) = 0;
    // frmBudgetWarnung for iVerbrauchsalarmTyp (the month uses the default instance).
    virtual void budgetWarning(const meter::MeterState&, const WarningState&) = 0;
    // Window and tray icon: red telephone, or back to normal (muted or not).
    virtual void unitWarningIcon(bool red, bool muted) = 0;
};

// Tick steps 13 and 17: unit-end warning, charge/time/data warnings, disconnect
// suggestions and consumption alarms. One instance per connection.
class ConnectionWarnings : public meter::WarningChecker {
public:
    // `windows` is required (std::invalid_argument when null).
    ConnectionWarnings(const sys::Clock& clock, sys::SoundPlayer* sound, WarningWindows* windows);

    // After the meter's set-up: takes the options and sets the first thresholds
    // (warngeldbetrag and the four alarm steps of the meter state included).
    void setUp(meter::MeterState& s, const WarningOptions& options, const QString& currency);

    void unitEndWarning(meter::MeterState& s) override;
    void checkWarnings(meter::MeterState& s) override;

    // The first free-time and free-volume steps of the set-up.
    void resetAllowanceSteps(meter::MeterState& s);
    // A new billing period during the connection: both steps start again from 0.
    void newBillingPeriod(meter::MeterState& s);

    WarningState& state() { return m_w; }
    const WarningOptions& options() const { return m_o; }

private:
    void play(const QString& file, bool muted = false);
    void chargeWarning(meter::MeterState& s);
    void timeWarning(meter::MeterState& s);
    void dataWarning(meter::MeterState& s);
    void suggestions(meter::MeterState& s);
    void alarms(meter::MeterState& s);

    const sys::Clock& m_clock;
    sys::SoundPlayer* m_sound;
    WarningWindows* m_windows;
    WarningOptions m_o;
    WarningState m_w;
    QString m_currency;
};

// The smallest multiple of step strictly above used; 0 (alarm off) for a step of 0.
qint64 smallestMultipleAbove(qint64 used, qint64 step);

} // namespace vantrel::warnings
