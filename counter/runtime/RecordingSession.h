#pragma once
#include "meter/ConnectionSetup.h"
#include "meter/MeterEngine.h"
#include "meter/MeterServices.h"
#include "meter/MeterState.h"
#include "meter/MeterTimers.h"
#include "record/RecordContext.h"
#include "record/RecordingEnd.h"
#include "record/RestoreRecordWriter.h"
#include "warnings/ConnectionWarnings.h"
#include "warnings/DatabaseRatingData.h"
#include "warnings/HourNotices.h"
#include "warnings/SystemShutdown.h"
#include "warnings/WarningPopupHost.h"
#include "warnings/frmAutoTrennen.h"
#include "warnings/frmDownloadCalculator.h"
#include "warnings/frmTarifWechsel.h"
#include "window/CounterReadoutSink.h"
#include "window/ForeignWindows.h"
#include "window/frmCounter.h"
#include "RecordingNotices.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace vantrel::sys { class SoundPlayer; }

namespace vantrel::counter {

// What a recording takes from the desktop; tests put fakes in. Null: the real ones
// (X11 windows where the session runs on X, systemd-logind for the shutdown).
struct RecordingPlatform {
    window::ForeignWindows* foreign = nullptr;
    warnings::SystemShutdown* shutdown = nullptr;
    sys::SoundPlayer* sound = nullptr;   // null: the Qt sound player
};

// One recorded connection: the meter with its timers, the crash-recovery record, the
// warnings, the meter window and the end of the recording. The session is the
// recording end's window and the meter's control; both pass on to the meter window,
// which also takes the read-outs (through its CounterReadoutSink). The summary, when wanted, is the real summary window.
// The meter's notices and the hour notices' windows are its RecordingNotices.
class RecordingSession : public record::RecordingWindow, public meter::ConnectionControl {
public:
    // `meterContext` and `recordContext` are filled by the caller; the session puts
    // itself in as control, window and recovery writer. The record context must
    // outlive a summary window the session shows (the summary keeps a reference).
    RecordingSession(meter::MeterContext meterContext, record::RecordContext& recordContext, meter::MeterState state,
                     RecordingPlatform platform = {});
    ~RecordingSession() override;

    // EinstellungenTreffen and the first tick; then the timers run. False when the
    // recording ended at once.
    bool start();

    // The caller's part of the meter window's context (messages, launcher, user, boxes,
    // rights), filled before start(); the session adds clock, settings, meter and end.
    window::MeterWindowContext& windowContext() { return m_windowContext; }
    window::frmCounter* meterWindow() { return m_window.get(); }

    // Called (queued) once the window's unload ran: the summary is confirmed (its
    // confirmation returned the counter to idle) or shown (it will when confirmed).
    std::function<void()> onEnded;

    // The system or the session ends (a signal, the desktop's log-out, logind's shutdown):
    // the recording ends at once, its row is stored without questions and the line hung
    // up unless `stayOnline`. Synchronous: the row is stored when this returns.
    void endAtShutdown(bool stayOnline);
    bool finished() const { return m_finished; }

    meter::MeterState& state() { return m_state; }
    record::RecordingEnd& end() { return *m_end; }
    std::optional<record::SummaryOutcome> outcome() const { return m_outcome; }
    // The connection's warnings, hour notices and their pop-ups.
    warnings::ConnectionWarnings& warnings() { return *m_warnings; }
    warnings::HourNotices& hourNotices() { return *m_hourNotices; }
    warnings::WarningPopupHost& popups() { return *m_popups; }
    // The AutoTrennen wizard and the download calculator while they are open.
    warnings::frmAutoTrennen* autoTrennenWizard() const { return m_autoTrennen; }
    warnings::frmDownloadCalculator* downloadCalculator() const { return m_calculator; }

    // meter::ConnectionControl
    void hangUpConnection(meter::MeterState& s) override;
    void endRecording(meter::MeterState& s) override;
    // AutoTrennen: the watched window still exists; it is flashed at each tick.
    bool watchedWindowVisible() override;
    void flashWatchedWindow(bool on) override;

    // record::RecordingWindow
    void startTick() override;
    void unloadWindow() override;
    void showSummary(std::unique_ptr<record::ConnectionSummary> summary) override;
    void unloadConnectionWindows() override;
    void showHangUpWindow() override;
    void minimiseWindow() override;
    void showHint(const QString& tag, const QString& text, bool checkBoxVisible) override;
    bool askYesNo(const QString& text) override;
    void removeTrayIcon() override;
    void endKeepAlive() override;
    void endStartedPrograms() override;
    void restoreReadoutTitle() override;
    void powerOffComputer(bool powerOff) override;
    void stopWatchedWindowFlash() override;

    // meter::ConnectionControl
    void sendPing() override;

    // frmTarifWechsel, one window: a newer notice replaces an open one.
    warnings::frmTarifWechsel* tariffChangeNotice() const { return m_notices->tariffChangeNotice(); }
    // The refill notice of the billing-date routine while the recording runs.
    void allowanceWarning(const QString& refillProvider, bool isTraffic)
    {
        m_notices->allowanceWarning(refillProvider, isTraffic);
    }

private:
    // The warnings and hour notices reach the meter from the start, but act only once
    // the set-up has run (its first tick warns about nothing).
    class ArmedChecks : public meter::WarningChecker, public meter::HourNoticeService {
    public:
        ArmedChecks(meter::WarningChecker& warnings, meter::HourNoticeService& hours) : m_w(warnings), m_h(hours) {}
        void arm() { m_armed = true; }
        void unitEndWarning(meter::MeterState& s) override { if (m_armed) m_w.unitEndWarning(s); }
        void checkWarnings(meter::MeterState& s) override { if (m_armed) m_w.checkWarnings(s); }
        void runStartupChecks(meter::MeterState& s) override { if (m_armed) m_h.runStartupChecks(s); }
        void showHourNotices(meter::MeterState& s, qint32 elapsed) override { if (m_armed) m_h.showHourNotices(s, elapsed); }

    private:
        meter::WarningChecker& m_w;
        meter::HourNoticeService& m_h;
        bool m_armed = false;
    };

    void finish();
    void showAutoTrennen();
    void showDownloadCalculator();
    void closeConnectionTools();

    meter::MeterContext m_meterContext;
    record::RecordContext& m_recordContext;
    meter::MeterState m_state;
    std::unique_ptr<window::ForeignWindows> m_ownForeign;
    window::ForeignWindows* m_foreign = nullptr;
    std::unique_ptr<warnings::SystemShutdown> m_ownShutdown;
    warnings::SystemShutdown* m_shutdown = nullptr;
    QPointer<warnings::frmAutoTrennen> m_autoTrennen;
    QPointer<warnings::frmDownloadCalculator> m_calculator;
    std::unique_ptr<warnings::WarningPopupHost> m_popups;
    std::unique_ptr<warnings::ConnectionWarnings> m_warnings;
    std::unique_ptr<warnings::DatabaseRatingData> m_rating;
    std::unique_ptr<warnings::HourNotices> m_hourNotices;
    std::unique_ptr<ArmedChecks> m_checks;
    std::unique_ptr<record::RestoreRecordWriter> m_writer;
    std::unique_ptr<meter::MeterEngine> m_engine;
    std::unique_ptr<meter::MeterTimers> m_timers;
    std::unique_ptr<record::RecordingEnd> m_end;
    std::optional<record::SummaryOutcome> m_outcome;
    window::MeterWindowContext m_windowContext;
    std::unique_ptr<RecordingNotices> m_notices;
    std::unique_ptr<window::frmCounter> m_window;   // gone before what its callbacks reach
    std::unique_ptr<window::CounterReadoutSink> m_readout;   // gone before the window it shows in
    bool m_finishing = false;
    bool m_finished = false;
    QObject m_guard;   // context of the queued end: nothing runs after the session is gone
};

} // namespace vantrel::counter
