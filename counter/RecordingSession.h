#pragma once
#include "meter/ConnectionSetup.h"
#include "meter/MeterEngine.h"
#include "meter/MeterServices.h"
#include "meter/MeterState.h"
#include "meter/MeterTimers.h"
#include "record/RecordContext.h"
#include "record/RecordingEnd.h"
#include "record/RestoreRecordWriter.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace vantrel::counter {

// One recorded connection while the meter window is not there: the meter with its
// timers, the crash-recovery record and the end of the recording. It stands in for
// the meter window (RecordingWindow) without showing anything; the summary, when
// the user wants one, is the real summary window.
class RecordingSession : public record::RecordingWindow, public meter::ConnectionControl {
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

    // meter::ConnectionControl
    void hangUpConnection(meter::MeterState& s) override;
    void endRecording(meter::MeterState& s) override;

    // record::RecordingWindow
    void startTick() override;
    void unloadWindow() override;
    void showSummary(std::unique_ptr<record::ConnectionSummary> summary) override;

private:
    void finish();

    meter::MeterContext m_meterContext;
    record::RecordContext& m_recordContext;
    meter::MeterState m_state;
    std::unique_ptr<record::RestoreRecordWriter> m_writer;
    std::unique_ptr<meter::MeterEngine> m_engine;
    std::unique_ptr<meter::MeterTimers> m_timers;
    std::unique_ptr<record::RecordingEnd> m_end;
    std::optional<record::SummaryOutcome> m_outcome;
    bool m_finishing = false;
    QObject m_guard;   // context of the queued end: nothing runs after the session is gone
};

} // namespace vantrel::counter
