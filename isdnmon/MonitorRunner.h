#pragma once
#include "CallMonitor.h"
#include "sys/Clock.h"

#include <QObject>
#include <QSocketNotifier>

#include <memory>

namespace vantrel::isdnmon {

// Drives a started CallMonitor: the 1000 ms timer and the CAPI signals (a
// notifier on the CAPI descriptor, or a clock timer for the next replayed
// message). One thread; each signal fetches one message. With a manual clock
// the whole run happens inside Clock::advance().
class MonitorRunner : public QObject {
    Q_OBJECT
public:
    MonitorRunner(CallMonitor& monitor, CapiTransport& transport, sys::Clock& clock, int timerIntervalMs = 1000,
                  QObject* parent = nullptr);
    ~MonitorRunner() override;

    void start();
    // The counter asks the monitor to end (its WM_CLOSE).
    void requestClose();
    bool isFinished() const { return m_finished; }
    int exitCode() const { return m_exitCode; }

signals:
    void finished(int exitCode);

private:
    void onTimer();
    void onSignal();
    void deliverDueMessages();
    void scheduleReplay();
    void finish(int exitCode);
    void stopTimers();

    CallMonitor& m_monitor;
    CapiTransport& m_transport;
    sys::Clock& m_clock;
    int m_intervalMs;
    sys::Clock::TimerId m_timer = 0;
    sys::Clock::TimerId m_replayTimer = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_finished = false;
    int m_exitCode = 0;
};

} // namespace vantrel::isdnmon
