#pragma once
#include "CallMonitor.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <memory>

namespace vantrel::isdnmon {

// Drives a started CallMonitor from the Qt event loop: the 1000 ms timer and
// the CAPI signals (a notifier on the CAPI descriptor, or a timer for the next
// replayed message). One thread; each signal fetches one message.
class MonitorRunner : public QObject {
    Q_OBJECT
public:
    MonitorRunner(CallMonitor& monitor, CapiTransport& transport, const MonotonicClock& clock,
                  int timerIntervalMs = 1000, QObject* parent = nullptr);

    void start();
    // The counter asks the monitor to end (its WM_CLOSE).
    void requestClose();

signals:
    void finished(int exitCode);

private:
    void onTimer();
    void onSignal();
    void scheduleReplay();
    void finish(int exitCode);

    CallMonitor& m_monitor;
    CapiTransport& m_transport;
    const MonotonicClock& m_clock;
    QTimer m_timer;
    QTimer m_replayTimer;
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_finished = false;
};

} // namespace vantrel::isdnmon
