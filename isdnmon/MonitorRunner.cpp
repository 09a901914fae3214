#include "MonitorRunner.h"

namespace vantrel::isdnmon {

MonitorRunner::MonitorRunner(CallMonitor& monitor, CapiTransport& transport, const MonotonicClock& clock,
                             int timerIntervalMs, QObject* parent)
    : QObject(parent), m_monitor(monitor), m_transport(transport), m_clock(clock)
{
    m_timer.setInterval(timerIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &MonitorRunner::onTimer);
    m_replayTimer.setSingleShot(true);
    connect(&m_replayTimer, &QTimer::timeout, this, [this] {
        while (!m_finished) {
            const auto due = m_transport.nextMessageDue();
            if (!due || *due > m_clock.now())
                break;
            onSignal();
        }
        scheduleReplay();
    });
}

void MonitorRunner::start()
{
    const int fd = m_transport.signalDescriptor(m_monitor.applId());
    if (fd >= 0) {
        m_notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(m_notifier.get(), &QSocketNotifier::activated, this, &MonitorRunner::onSignal);
    } else {
        scheduleReplay();
    }
    m_timer.start();
}

void MonitorRunner::scheduleReplay()
{
    if (m_finished)
        return;
    const auto due = m_transport.nextMessageDue();
    if (!due)
        return;
    const auto wait = *due - m_clock.now();
    m_replayTimer.start(static_cast<int>(std::max<std::int64_t>(0, wait.count())));
}

void MonitorRunner::onSignal()
{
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

void MonitorRunner::finish(int exitCode)
{
    m_finished = true;
    m_timer.stop();
    m_replayTimer.stop();
    if (m_notifier)
        m_notifier->setEnabled(false);
    emit finished(exitCode);
}

} // namespace vantrel::isdnmon
