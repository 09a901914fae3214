#pragma once
#include "CounterParts.h"
#include "RasMonitor.h"
#include "RecordingSession.h"

#include "meter/MeterServices.h"
#include "record/RecordContext.h"

#include <QObject>
#include <QTimer>

#include <memory>

namespace vantrel::sys { class Clock; class MessageBoxService; }

namespace vantrel::counter {

class frmStart;

// The counter's running parts behind the start-up's hooks: dial-up monitoring
// (CheckRNA_Timer), the start of a recording, and the way back to idle when the
// recording's summary is confirmed.
class CounterRuntime : public QObject,
                       public CounterParts,
                       public RasMonitorHost,
                       public record::RecordHost,
                       public meter::StartWindowServices {
    Q_OBJECT
public:
    CounterRuntime(CounterState& state, settings::SettingsStore& settings, sys::MessageBoxService& messages,
                   ras::RasBackend& ras, sys::Clock& clock);
    ~CounterRuntime() override;
    void setForm(frmStart* form) { m_form = form; }

    RasMonitor& monitor() { return m_monitor; }
    bool polling() const { return m_pollTimer.isActive(); }
    int pollInterval() const { return m_pollTimer.interval(); }
    RecordingSession* recording() { return m_session.get(); }

    // StartRecording: sVerbindungsziel and hRasConn of the state name the connection.
    void startRecording(meter::ConnectionKind kind);

    // CounterParts
    void startMonitoring() override;
    void startManualRecording(const QString& target) override;
    void unloadStartWindow(bool logOff) override;

    // RasMonitorHost
    void setTrayToolTip(const QString& text) override;
    QString idleToolTip() override;
    std::optional<QVariantList> providerAllowance(const QString& tariff) override;
    std::optional<QDateTime> lastConnectionEnd(const QString& target) override;
    QDateTime now() override;
    void startRecording() override { startRecording(meter::ConnectionKind::DialUp); }
    void runDateRoutine() override { CounterParts::runDateRoutine(); }

    // record::RecordHost
    QString managementBox() override;
    void budgetSumsChanged(const meter::BudgetValues& budgets) override;
    void returnToIdle() override;
    void endCounter() override;

    // meter::StartWindowServices
    void sendVNMessageApp(const QString& command, const QString& parameter) override;

signals:
    // A recording was confirmed or shown and the counter is idle again (tests).
    void recordingEnded();

private:
    void poll();
    meter::CounterValues counterValues() const;

    CounterState& m_state;
    settings::SettingsStore& m_settings;
    sys::MessageBoxService& m_messages;
    ras::RasBackend& m_ras;
    sys::Clock& m_clock;
    frmStart* m_form = nullptr;
    RasMonitor m_monitor;
    QTimer m_pollTimer;   // CheckRNA_Timer
    meter::StartWindowValues m_startWindowValues;
    std::unique_ptr<RecordingSession> m_session;
};

} // namespace vantrel::counter
