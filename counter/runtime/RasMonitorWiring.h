#pragma once
#include "RasMonitor.h"

#include "sys/Clock.h"

#include <QObject>

namespace vantrel::counter {

class BillingWiring;
class RecordingWiring;
class TargetDialogs;
struct RuntimeContext;

// The dial-up watch: CheckRNA_Timer and its rest until the Remote Access backend
// reports a change, and the poll's host (the target question, the found-connection
// notice, the tray tooltip, the budget lock notice, the tariff and connection rows).
class RasMonitorWiring : public QObject, public RasMonitorHost {
    Q_OBJECT
public:
    RasMonitorWiring(RuntimeContext& context, TargetDialogs& dialogs, BillingWiring& billing,
                     RecordingWiring& recordings);
    ~RasMonitorWiring() override;

    RasMonitor& monitor() { return m_monitor; }
    // One poll (the timer's slot).
    void poll();
    // Monitoring runs: the poll's timer, or at rest the wait for the backend's change.
    bool polling() const { return m_pollTimer.isActive() || m_resting; }
    bool restingUntilChange() const { return m_resting; }
    int pollInterval() const { return m_pollTimer.interval(); }

    // Command7 ("Überwachen"): on, and one poll at once.
    void startMonitoring();
    // ÜBERWACHUNGSARTEN_AKTUALISIEREN: the options read again, a stopped poll started anew.
    void monitoringKindsChanged();
    // StartMonitoring of the start window: the monitoring kinds read again.
    void rereadMonitoringKinds();
    // CheckRNA_Timer on (only while dial-up monitoring is on and nothing is recorded) or off.
    void setPollTimerRunning(bool on);
    // A recording ended: the poll runs on with the interval after a recording.
    void resumeAfterRecording();
    void stopPoll();

    // RasMonitorHost
    bool askForTarget(const QString& name, const QString& info) override;
    void showFoundConnection(const FoundConnectionNotice& notice) override;
    void closeFoundConnection() override;
    void setTrayToolTip(const QString& text) override;
    void showBudgetLockNotice(const QString& text) override;
    void runDateRoutine() override;
    QString idleToolTip() override;
    std::optional<QVariantList> providerAllowance(const QString& tariff) override;
    std::optional<QDateTime> lastConnectionEnd(const QString& target) override;
    QDateTime now() override;
    void startRecording() override;

private:
    void rasChanged();
    void startPoll(int intervalMs);

    RuntimeContext& m_context;
    TargetDialogs& m_dialogs;
    BillingWiring& m_billing;
    RecordingWiring& m_recordings;
    RasMonitor m_monitor;
    // On the counter's clock, so tests and the offset file move it too.
    sys::ClockTimer m_pollTimer;   // CheckRNA_Timer
    bool m_resting = false;
};

} // namespace vantrel::counter
