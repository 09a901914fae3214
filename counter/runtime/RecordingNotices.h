#pragma once
#include "ClockWiring.h"
#include "RatingWiring.h"
#include "UpdateWiring.h"

#include "meter/MeterServices.h"
#include "meter/MeterState.h"
#include "warnings/HourNotices.h"
#include "warnings/WarningPopupHost.h"
#include "warnings/frmTarifWechsel.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace vantrel::sys { class MessageBoxService; }
namespace vantrel::window { class frmCounter; }

namespace vantrel::counter {

// The notices of one recording: the meter's (tariff change, hints, the allowance
// notice, warnings) and what the hour notices show and start (the time-change notice
// and messages through the pop-up host, the clock synchronisation, the update check,
// the rating wizard). The online services' ports live as long as the recording.
class RecordingNotices : public meter::MeterNotices, public warnings::HourNoticeWindows {
public:
    RecordingNotices(const meter::MeterContext& meter, sys::MessageBoxService* messages, meter::MeterState& state,
                     warnings::WarningPopupHost& popups, std::function<window::frmCounter*()> meterWindow);
    ~RecordingNotices() override;

    // The meter window's "Auf Updates überprüfen".
    void checkForNewVersionManually() { runUpdateCheck(true); }
    // The rating wizard goes with the recording (it works through this port).
    void closeRatingWindow() { delete m_ratingWindow.data(); }

    warnings::frmTarifWechsel* tariffChangeNotice() const { return m_tariffChange; }

    // meter::MeterNotices
    // frmTarifWechsel, one window: a newer notice replaces an open one.
    void tariffChange(const meter::TariffChangeNotice& notice) override;
    void hint(const QString& tag, const QString& text) override;
    void allowanceWarning(const QString& refillProvider, bool isTraffic) override;
    void warningMessage(const QString& text) override;
    // (also HourNoticeWindows::infoBarRestReset)
    void infoBarRestReset(int maximum) override;

    // warnings::HourNoticeWindows
    void timeChangeNotice(const QString& hinweis, bool newDay) override;
    bool isOnline() override;
    bool synchronizeNow(bool manual) override;
    void checkForNewVersion() override { runUpdateCheck(false); }
    bool ratingWindowOpen() override { return m_ratingWindow != nullptr; }
    void showRating(const RatingRequest& request) override;
    void information(const QString& text) override;
    void warning(const QString& text) override;

private:
    void runUpdateCheck(bool manual);

    const meter::MeterContext& m_meter;
    sys::MessageBoxService* m_messages;
    meter::MeterState& m_state;
    warnings::WarningPopupHost& m_popups;
    std::function<window::frmCounter*()> m_meterWindow;
    QPointer<warnings::frmTarifWechsel> m_tariffChange;
    std::unique_ptr<CounterUpdatePort> m_updatePort;
    std::unique_ptr<online::UpdateCheck> m_updateCheck;
    std::unique_ptr<CounterClockPort> m_clockPort;
    std::unique_ptr<online::TimeClient> m_timeClient;
    std::unique_ptr<online::ClockSetter> m_clockSetter;
    std::unique_ptr<online::ClockSync> m_clockSync;
    std::unique_ptr<CounterRatingPort> m_ratingPort;
    QPointer<QWidget> m_ratingWindow;
};

} // namespace vantrel::counter
