#include "RecordingSession.h"

#include "record/frmZusammenfassung.h"

#include <QTimer>

namespace vantrel::counter {

RecordingSession::RecordingSession(meter::MeterContext meterContext, record::RecordContext& recordContext,
                                   meter::MeterState state)
    : m_meterContext(std::move(meterContext)), m_recordContext(recordContext), m_state(std::move(state))
{
    m_writer = std::make_unique<record::RestoreRecordWriter>(m_recordContext.stateFolder, m_meterContext.startWindow);
    m_meterContext.recovery = m_writer.get();
    m_meterContext.control = this;
    m_engine = std::make_unique<meter::MeterEngine>(m_meterContext, m_state);
    m_timers = std::make_unique<meter::MeterTimers>(*m_meterContext.clock, *m_engine);
    m_end = std::make_unique<record::RecordingEnd>(m_recordContext, m_state, *this);
}

RecordingSession::~RecordingSession()
{
    if (m_timers)
        m_timers->stop();
}

bool RecordingSession::start()
{
    meter::ConnectionSetup setup(m_meterContext, *m_engine);
    const bool running = setup.EinstellungenTreffen(m_state);
    if (!running || m_state.endRequested) {
        endRecording(m_state);
        return false;
    }
    m_timers->start();
    return true;
}

void RecordingSession::hangUpConnection(meter::MeterState&) { m_end->hangUpConnection(); }

void RecordingSession::endRecording(meter::MeterState& s)
{
    s.endRequested = true;
    unloadWindow();
}

void RecordingSession::startTick()
{
    if (!m_finishing && !m_timers->ticking())
        m_timers->start();
}

void RecordingSession::unloadWindow()
{
    if (m_finishing)
        return;
    m_finishing = true;
    m_timers->stop();
    // Out of the tick that noticed the end: the unload may end the session's owner.
    QTimer::singleShot(0, &m_guard, [this] { finish(); });
}

void RecordingSession::finish()
{
    m_outcome = m_end->unload();
    if (onEnded)
        onEnded();
}

void RecordingSession::showSummary(std::unique_ptr<record::ConnectionSummary> summary)
{
    // Not modal; closing it in any way confirms. It outlives the session.
    auto* form = new record::frmZusammenfassung(std::move(summary));
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    form->raise();
}

} // namespace vantrel::counter
