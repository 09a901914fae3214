/*
 * Feeds Qt events and clock timers into the call monitor until it yields an exit code. start()
 * chooses the message source once: a valid descriptor gets a notifier, a negative one gets a timer
 * armed again after each delivery. Interval timer and close request both end in finish(), which
 * they guard with m_finished.
 */
#include "MonitorRunner.h"

#include <algorithm>

namespace vantrel::isdnmon {

MonitorRunner::MonitorRunner(CallMonitor& monitor, CapiTransport& transport, sys::Clock& clock, int timerIntervalMs,
                             QObject* parent)
    : QObject(parent), m_monitor(monitor), m_transport(transport), m_clock(clock), m_intervalMs(timerIntervalMs)
{
}

MonitorRunner::~MonitorRunner()
{
    // The timer callbacks capture this, so none may outlive the object.
    stopTimers();
}

void MonitorRunner::start()
{
    const int fd = m_transport.signalDescriptor(m_monitor.applId());
    if (fd >= 0) {
        m_notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(m_notifier.get(), &QSocketNotifier::activated, this, &MonitorRunner::onSignal);
    }
    m_timer = m_clock.startTimer(m_intervalMs, [this] { onTimer(); });
    if (fd < 0)
        scheduleReplay();
}

void MonitorRunner::scheduleReplay()
{
    if (m_finished)
        return;
    const auto due = m_transport.nextMessageDue();
    if (!due)
        return;
    // An overdue message waits 0 ms instead of a negative time, and the cap keeps the cast to int
    // in range. A capped timer finds nothing due and is armed again.
    const qint64 wait = std::max<qint64>(0, due->count() - m_clock.monotonicMs());
    m_replayTimer = m_clock.startTimer(static_cast<int>(std::min<qint64>(wait, 1 << 30)),
                                       [this] { deliverDueMessages(); }, true);
}

void MonitorRunner::deliverDueMessages()
{
    m_replayTimer = 0;
    // Each message due by now is one signal.
    while (!m_finished) {
        const auto due = m_transport.nextMessageDue();
        if (!due || due->count() > m_clock.monotonicMs())
            break;
        onSignal();
    }
    scheduleReplay();
}

void MonitorRunner::onSignal()
{
    // 0x1104 only means an empty queue, so listening goes on after it.
    const unsigned code = m_monitor.handleCapiSignal();
    // Like the waiting thread, stop listening once CAPI reports a real failure
    // (a closed descriptor would otherwise signal for ever); the timer goes on.
    if (code != 0 && code != 0x1104 && m_notifier)
        m_notifier->setEnabled(false);
}

void MonitorRunner::onTimer()
{
    if (m_finished)
        return;
    if (const auto exitCode = m_monitor.onTimer())
        finish(*exitCode);
}

void MonitorRunner::requestClose()
{
    if (!m_finished)
        finish(m_monitor.onClose());
}

void MonitorRunner::stopTimers()
{
    if (m_timer)
        m_clock.stopTimer(m_timer);
    if (m_replayTimer)
        m_clock.stopTimer(m_replayTimer);
    m_timer = m_replayTimer = 0;
}

void MonitorRunner::finish(int exitCode)
{
    // Set before the signal goes out, so that slots already read the final state and exit code.
    m_finished = true;
    m_exitCode = exitCode;
    stopTimers();
    if (m_notifier)
        m_notifier->setEnabled(false);
    emit finished(exitCode);
}

} // namespace vantrel::isdnmon
