#pragma once
#include "AutoConnect.h"
#include "CounterParts.h"
#include "RasMonitor.h"
#include "RecordingSession.h"

#include "billing/BillingContext.h"
#include "billing/MeterStartServices.h"
#include "billing/ProviderListUpdate.h"
#include "legacy/LegacyStart.h"
#include "meter/MeterServices.h"
#include "record/RecordContext.h"
#include "record/StoreRetry.h"
#include "sys/Clock.h"

#include <QObject>
#include <QPointer>
#include "sys/Clock.h"

#include <QTimer>

#include <memory>

namespace vantrel::sys { class Clock; class MessageBoxService; class SoundPlayer; }

namespace vantrel::counter {

class IsdnReceiverWiring;
class ShutdownInhibitor;
class TargetDialogs;
class CounterLogOnDialog;
class frmStart;

// The counter's running parts behind the start-up's hooks: dial-up monitoring
// (CheckRNA_Timer), the start of a recording, and the way back to idle when the
// recording's summary is confirmed.
class CounterRuntime : public QObject,
                       public CounterParts,
                       public RasMonitorHost,
                       public record::RecordHost,
                       public meter::StartWindowServices,
                       public AutoConnectHost {
    Q_OBJECT
public:
    CounterRuntime(CounterState& state, settings::SettingsStore& settings, sys::MessageBoxService& messages,
                   ras::RasBackend& ras, sys::Clock& clock);
    ~CounterRuntime() override;
    void setForm(frmStart* form) { m_form = form; }
    // Nobody sits at the counter (message boxes go to a log): the restore offer is a
    // question of the message service instead of its window.
    void setUnattended(bool unattended) { m_unattended = unattended; }
    // "/AutoBeenden": the summary of the first recorded connection ends the counter.
    void setAutoBeenden(bool on) { m_autoBeenden = on; }
    // The log-on dialog of start step 10 (none: only the automatic log-on).
    void setLogOnDialog(CounterLogOnDialog* dialog) { m_logOnDialog = dialog; }

    // The logind lock that holds a shutdown back while a recording runs (none: no lock).
    void setShutdownInhibitor(ShutdownInhibitor* inhibitor) { m_inhibitor = inhibitor; }

    // The counter ends (a signal, the session's end, BEENDEN, the tray): no poll or
    // timer starts again; a running recording is stored at once (its line hung up
    // unless `stayOnline`) and an open summary confirmed.
    void beginQuit(bool stayOnline);
    bool quitting() const { return m_quitting; }

    // A kept recovery record (a connection whose row could not be stored) is offered
    // before a new recording could overwrite it; one still kept afterwards goes aside.
    void offerKeptRecord();

    RasMonitor& monitor() { return m_monitor; }
    // One poll (the timer's slot; tests call it directly).
    void poll();
    // Monitoring runs: the poll's timer, or at rest the wait for the backend's change.
    bool polling() const { return m_pollTimer.isActive() || m_resting; }
    // The poll sleeps at rest until the Remote Access backend reports a change.
    bool restingUntilChange() const { return m_resting; }
    int pollInterval() const { return m_pollTimer.interval(); }
    RecordingSession* recording() { return m_session.get(); }
    // Desktop services of the recordings (tests put fakes in).
    void setRecordingPlatform(RecordingPlatform platform) { m_platform = platform; }

    // StartRecording: sVerbindungsziel and hRasConn of the state name the connection.
    void startRecording(meter::ConnectionKind kind);
    // An outgoing ISDN call to `number` (as the Phonebook keys hold it) is recorded.
    void startIsdnRecording(const QString& target, const QString& number);
    // The ISDN line is idle again: the meter window ends the ISDN recording.
    void isdnDisconnected();
    // CheckRNA_Timer on (only while dial-up monitoring is on and nothing is recorded) or off.
    void setPollTimerRunning(bool on);
    // StartMonitoring of the start window: the monitoring kinds read again.
    void rereadMonitoringKinds();
    // The target dialogs and notices, and the ISDN status receiver (tests look at them).
    TargetDialogs& dialogs() { return *m_dialogs; }
    IsdnReceiverWiring& isdn() { return *m_isdn; }

    // CounterParts
    void startMonitoring() override;
    void monitoringKindsChanged() override;
    void startManualRecording(const QString& target) override;
    void unloadStartWindow(bool logOff) override;
    void startAutoConnect(int fiveSecondIntervals) override;
    void autoConnectConfigured() override;
    void toggleAutoConnect() override;
    void takeOverOldData(const QString& versionText) override;
    void showRestoreDialog() override;
    conndb::EuroConversionOutcome euroConversion() override;
    void closeBudgetPeriod(BudgetKind kind) override;
    // frmBudgetÜber, modal; with nobody at the counter its texts go to the message log.
    void showBudgetExceededNotice(BudgetKind kind) override;
    void recomputeBudgets() override;
    void refreshTariffList() override;
    void runDateRoutine() override;
    void showDialerWarning(const QString& number, const QString& text) override;
    void isdnStatusText(const QString& text) override;
    void newManualTarget() override;
    void grantSharedAccess() override;
    bool hasLogOnDialog() const override { return m_logOnDialog != nullptr; }
    std::optional<userdb::UnlockedUser> runLogOnDialog(const CounterCommandLine& commandLine,
                                                       bool dontAutolog) override;
    bool raiseOpenUserDialog() override;
    // frmFeiertagsgruß, not modal; it closes itself.
    void showHolidayGreeting() override;
    // KATEGORIEN_BEARBEITET: an open summary re-reads its category list.
    void refreshSummaryCategories() override;
    // frmUpdate while the connection database is re-typed.
    void pleaseWait(bool shown) override;

    // RasMonitorHost
    bool askForTarget(const QString& name, const QString& info) override;
    void showFoundConnection(const FoundConnectionNotice& notice) override;
    void closeFoundConnection() override;
    void setTrayToolTip(const QString& text) override;
    void showBudgetLockNotice(const QString& text) override;
    QString idleToolTip() override;
    std::optional<QVariantList> providerAllowance(const QString& tariff) override;
    std::optional<QDateTime> lastConnectionEnd(const QString& target) override;
    QDateTime now() override;
    void startRecording() override { startRecording(meter::ConnectionKind::DialUp); }

    // record::RecordHost (dbNeuAngelegt also serves meter::StartWindowServices)
    // DBNeuAngelegt: the question, a new empty database, the budget sums set to 0.
    bool dbNeuAngelegt() override;
    // The budget wizard of an expired period (frmBudgetAbschluss), modal.
    void closeExpiredBudgetPeriod(record::BudgetKind kind) override;
    // hWndVNApp raised, or VNApp started and waited for (bounded) until it reported its window.
    bool raiseOrStartManagement() override;
    QString managementBox() override;
    void budgetSumsChanged(const meter::BudgetValues& budgets) override;
    void returnToIdle() override;
    void endCounter() override;

    // AutoConnectHost
    void setChecked(bool on) override;
    void setTimerRunning(bool on) override;
    void configureInManagement() override;

    // meter::StartWindowServices
    void sendVNMessageApp(const QString& command, const QString& parameter) override;
    void providerlisteAktualisieren(bool recording) override;
    void rebuildCategoryTables() override;

    // How long raiseOrStartManagement waits for a started management program.
    static constexpr int kManagementWaitMs = 15000;
    // The open summary window, while one is open (tests).
    QWidget* summaryWindow() const;

signals:
    // A recording was confirmed or shown and the counter is idle again (tests).
    void recordingEnded();

private:
    // Open summaries are confirmed as their closing would (a new connection, the end).
    void confirmOpenSummaries();
    void rasChanged();
    void startPoll(int intervalMs);
    void stopPoll();
    void showRestoreOffer();
    meter::CounterValues counterValues() const;
    record::RecordContext recordContext();
    // Rebuilt from the state at each use: the log-on may have changed the user.
    const billing::BillingContext& billingContext();
    billing::ProviderListHooks providerListHooks();
    legacy::LegacyStartContext legacyContext();
    meter::BudgetValues budgetValues() const;
    meter::MeterDatabases meterDatabases() const;
    sys::SoundPlayer& soundPlayer() const;
    // frmKontingentWarnung for a refilled tariff (billing-date routine).
    void refillNotice(const QString& tariff, bool isTraffic, bool modal);
    void takeBudgetValues(const meter::BudgetValues& b);

    CounterState& m_state;
    settings::SettingsStore& m_settings;
    sys::MessageBoxService& m_messages;
    ras::RasBackend& m_ras;
    sys::Clock& m_clock;
    frmStart* m_form = nullptr;
    CounterLogOnDialog* m_logOnDialog = nullptr;
    bool m_unattended = false;
    RasMonitor m_monitor;
    // On the counter's clock, so tests and the offset file move them too.
    sys::ClockTimer m_pollTimer;       // CheckRNA_Timer
    bool m_resting = false;
    sys::ClockTimer m_autoDialTimer;   // tmrAutoDial
    AutoConnect m_autoConnect;
    meter::StartWindowValues m_startWindowValues;
    billing::BillingContext m_billing;
    std::unique_ptr<billing::ProviderListUpdate> m_recordingProviderList;
    std::unique_ptr<billing::MeterStartServices> m_recordingStartServices;
    record::RecordContext m_recordContext;   // of the recording and its summary
    record::StoreRetry m_storeRetry;         // rows that wait for a busy connection database
    std::unique_ptr<RecordingSession> m_session;
    std::unique_ptr<TargetDialogs> m_dialogs;
    std::unique_ptr<IsdnReceiverWiring> m_isdn;
    RecordingPlatform m_platform;
    QPointer<QWidget> m_holidayGreeting;
    QPointer<QWidget> m_pleaseWait;
    ShutdownInhibitor* m_inhibitor = nullptr;
    bool m_quitting = false;
    bool m_autoBeenden = false;
};

} // namespace vantrel::counter
