#pragma once
#include "AutoConnectWiring.h"
#include "BillingWiring.h"
#include "CounterParts.h"
#include "RasMonitorWiring.h"
#include "RecordingWiring.h"
#include "RuntimeContext.h"

#include <QObject>

#include <memory>

namespace vantrel::sys { class Clock; class MessageBoxService; }

namespace vantrel::counter {

class IsdnReceiverWiring;
class ShutdownInhibitor;
class TargetDialogs;
class CounterLogOnDialog;
class frmStart;

// The counter's running parts behind the start-up's hooks, made and connected here:
// the dial-up watch (RasMonitorWiring), the recordings (RecordingWiring), the billing
// and legacy hooks (BillingWiring), auto-connect (AutoConnectWiring), the target
// dialogs and the ISDN status receiver.
class CounterRuntime : public QObject, public CounterParts {
    Q_OBJECT
public:
    CounterRuntime(CounterState& state, settings::SettingsStore& settings, sys::MessageBoxService& messages,
                   ras::RasBackend& ras, sys::Clock& clock);
    ~CounterRuntime() override;
    void setForm(frmStart* form) { m_context.form = form; }
    // Nobody sits at the counter (message boxes go to a log): the restore offer is a
    // question of the message service instead of its window.
    void setUnattended(bool unattended) { m_context.unattended = unattended; }
    // "/AutoBeenden": the summary of the first recorded connection ends the counter.
    void setAutoBeenden(bool on) { m_context.autoBeenden = on; }
    // The log-on dialog of start step 10 (none: only the automatic log-on).
    void setLogOnDialog(CounterLogOnDialog* dialog) { m_logOnDialog = dialog; }

    // The logind lock that holds a shutdown back while a recording runs (none: no lock).
    void setShutdownInhibitor(ShutdownInhibitor* inhibitor) { m_context.inhibitor = inhibitor; }

    // The counter ends (a signal, the session's end, BEENDEN, the tray): no poll or
    // timer starts again; a running recording is stored at once (its line hung up
    // unless `stayOnline`) and an open summary confirmed.
    void beginQuit(bool stayOnline);
    bool quitting() const { return m_context.quitting; }

    // A kept recovery record (a connection whose row could not be stored) is offered
    // before a new recording could overwrite it; one still kept afterwards goes aside.
    void offerKeptRecord() { m_recordings.offerKeptRecord(); }

    RasMonitor& monitor() { return m_watch.monitor(); }
    // One poll (the timer's slot; tests call it directly).
    void poll() { m_watch.poll(); }
    // Monitoring runs: the poll's timer, or at rest the wait for the backend's change.
    bool polling() const { return m_watch.polling(); }
    // The poll sleeps at rest until the Remote Access backend reports a change.
    bool restingUntilChange() const { return m_watch.restingUntilChange(); }
    int pollInterval() const { return m_watch.pollInterval(); }
    RecordingSession* recording() { return m_context.session.get(); }
    // Desktop services of the recordings (tests put fakes in).
    void setRecordingPlatform(RecordingPlatform platform) { m_context.platform = platform; }

    // StartRecording: sVerbindungsziel and hRasConn of the state name the connection.
    void startRecording(meter::ConnectionKind kind) { m_recordings.startRecording(kind); }
    // An outgoing ISDN call to `number` (as the Phonebook keys hold it) is recorded.
    void startIsdnRecording(const QString& target, const QString& number)
    {
        m_recordings.startIsdnRecording(target, number);
    }
    // The ISDN line is idle again: the meter window ends the ISDN recording.
    void isdnDisconnected() { m_recordings.isdnDisconnected(); }
    // CheckRNA_Timer on (only while dial-up monitoring is on and nothing is recorded) or off.
    void setPollTimerRunning(bool on) { m_watch.setPollTimerRunning(on); }
    // StartMonitoring of the start window: the monitoring kinds read again.
    void rereadMonitoringKinds() { m_watch.rereadMonitoringKinds(); }
    // The target dialogs and notices, and the ISDN status receiver (tests look at them).
    TargetDialogs& dialogs() { return *m_dialogs; }
    IsdnReceiverWiring& isdn() { return *m_isdn; }

    // CounterParts
    void startMonitoring() override { m_watch.startMonitoring(); }
    void monitoringKindsChanged() override { m_watch.monitoringKindsChanged(); }
    void startManualRecording(const QString& target) override { m_recordings.startManualRecording(target); }
    void unloadStartWindow(bool logOff) override;
    void startAutoConnect(int fiveSecondIntervals) override;
    void autoConnectConfigured() override;
    void toggleAutoConnect() override;
    void takeOverOldData(const QString& versionText) override { m_billing.takeOverOldData(versionText); }
    void showRestoreDialog() override { m_recordings.showRestoreDialog(); }
    conndb::EuroConversionOutcome euroConversion() override { return m_billing.euroConversion(); }
    void closeBudgetPeriod(BudgetKind kind) override { m_billing.closeBudgetPeriod(kind); }
    // frmBudgetÜber, modal; with nobody at the counter its texts go to the message log.
    void showBudgetExceededNotice(BudgetKind kind) override { m_billing.showBudgetExceededNotice(kind); }
    void recomputeBudgets() override { m_billing.recomputeBudgets(); }
    void refreshTariffList() override { m_billing.refreshTariffList(); }
    void runDateRoutine() override { m_billing.runDateRoutine(); }
    void showDialerWarning(const QString& number, const QString& text) override;
    void isdnStatusText(const QString& text) override;
    void newManualTarget() override;
    void grantSharedAccess() override;
    bool hasLogOnDialog() const override { return m_logOnDialog != nullptr; }
    std::optional<userdb::UnlockedUser> runLogOnDialog(const CounterCommandLine& commandLine,
                                                       bool dontAutolog) override;
    bool raiseOpenUserDialog() override;
    // frmFeiertagsgruß, not modal; it closes itself.
    void showHolidayGreeting() override { m_billing.showHolidayGreeting(); }
    // KATEGORIEN_BEARBEITET: an open summary re-reads its category list.
    void refreshSummaryCategories() override { m_recordings.refreshSummaryCategories(); }
    // frmUpdate while the connection database is re-typed.
    void pleaseWait(bool shown) override { m_billing.pleaseWait(shown); }

    // How long raiseOrStartManagement waits for a started management program.
    static constexpr int kManagementWaitMs = RuntimeContext::kManagementWaitMs;
    // The open summary window, while one is open (tests).
    QWidget* summaryWindow() const { return m_recordings.summaryWindow(); }

signals:
    // A recording was confirmed or shown and the counter is idle again (tests).
    void recordingEnded();

private:
    RuntimeContext m_context;
    CounterLogOnDialog* m_logOnDialog = nullptr;
    std::unique_ptr<TargetDialogs> m_dialogs;
    BillingWiring m_billing;
    RecordingWiring m_recordings;
    RasMonitorWiring m_watch;
    AutoConnectWiring m_autoConnect;
    std::unique_ptr<IsdnReceiverWiring> m_isdn;
};

} // namespace vantrel::counter
