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
#include "warnings/WarningPopupHost.h"
#include "window/ForeignWindows.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace vantrel::counter {

// One recorded connection while the meter window is not there: the meter with its
// timers, the crash-recovery record and the end of the recording. It stands in for
// the meter window (RecordingWindow) without showing anything; the summary, when
// the user wants one, is the real summary window.
class RecordingSession : public record::RecordingWindow,
                         public meter::ConnectionControl,
                         public meter::MeterNotices {
public:
    // `meterContext` and `recordContext` are filled by the caller; the session puts
    // itself in as control, window and recovery writer. The record context must
    // outlive a summary window the session shows (the summary keeps a reference).
    RecordingSession(meter::MeterContext meterContext, record::RecordContext& recordContext, meter::MeterState state);
    ~RecordingSession() override;

    // EinstellungenTreffen and the first tick; then the timers run. False when the
    // recording ended at once.
    bool start();

    // Called (queued) once the window's unload ran: the summary is confirmed (its
    // confirmation returned the counter to idle) or shown (it will when confirmed).
    std::function<void()> onEnded;

    meter::MeterState& state() { return m_state; }
    record::RecordingEnd& end() { return *m_end; }
    std::optional<record::SummaryOutcome> outcome() const { return m_outcome; }
    // The connection's warnings, hour notices and their pop-ups.
    warnings::ConnectionWarnings& warnings() { return *m_warnings; }
    warnings::HourNotices& hourNotices() { return *m_hourNotices; }
    warnings::WarningPopupHost& popups() { return *m_popups; }

    // meter::ConnectionControl
    void hangUpConnection(meter::MeterState& s) override;
    void endRecording(meter::MeterState& s) override;

    // record::RecordingWindow
    void startTick() override;
    void unloadWindow() override;
    void showSummary(std::unique_ptr<record::ConnectionSummary> summary) override;
    void unloadConnectionWindows() override;

    // meter::MeterNotices
    void allowanceWarning(const QString& refillProvider, bool isTraffic) override;

private:
    void finish();

    meter::MeterContext m_meterContext;
    record::RecordContext& m_recordContext;
    meter::MeterState m_state;
    std::unique_ptr<window::ForeignWindows> m_foreign;
    std::unique_ptr<warnings::WarningPopupHost> m_popups;
    std::unique_ptr<warnings::ConnectionWarnings> m_warnings;
    std::unique_ptr<warnings::DatabaseRatingData> m_rating;
    std::unique_ptr<warnings::HourNotices> m_hourNotices;
    std::unique_ptr<record::RestoreRecordWriter> m_writer;
    std::unique_ptr<meter::MeterEngine> m_engine;
    std::unique_ptr<meter::MeterTimers> m_timers;
    std::unique_ptr<record::RecordingEnd> m_end;
    std::optional<record::SummaryOutcome> m_outcome;
    bool m_finishing = false;
    QObject m_guard;   // context of the queued end: nothing runs after the session is gone
};

} // namespace vantrel::counter
