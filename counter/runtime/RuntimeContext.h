#pragma once
#include "RecordingSession.h"

#include "meter/MeterServices.h"

#include <memory>

namespace vantrel::ras { class RasBackend; }
namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class Clock; class MessageBoxService; class SoundPlayer; }

namespace vantrel::counter {

struct CounterState;
class ShutdownInhibitor;
class frmStart;

// What the running counter's wirings share: the state and services, the start
// window, the running recording and the values the start window keeps for it.
// CounterRuntime owns it; each wiring holds a reference.
struct RuntimeContext {
    RuntimeContext(CounterState& state, settings::SettingsStore& settings, sys::MessageBoxService& messages,
                   ras::RasBackend& ras, sys::Clock& clock);
    ~RuntimeContext();

    CounterState& state;
    settings::SettingsStore& settings;
    sys::MessageBoxService& messages;
    ras::RasBackend& ras;
    sys::Clock& clock;
    frmStart* form = nullptr;
    // Nobody sits at the counter: message boxes go to a log, forms become questions.
    bool unattended = false;
    bool autoBeenden = false;
    // The counter ends: no poll or timer starts again.
    bool quitting = false;
    ShutdownInhibitor* inhibitor = nullptr;
    RecordingPlatform platform;
    meter::StartWindowValues startWindowValues;
    // The running recording (kept until its end has returned); made by RecordingWiring.
    std::unique_ptr<RecordingSession> session;

    // How long raiseOrStartManagement waits for a started management program.
    static constexpr int kManagementWaitMs = 15000;
    // hWndVNApp raised, or VNApp started and waited for (bounded) until it reported its window.
    bool raiseOrStartManagement();
    void sendVNMessageApp(const QString& command, const QString& parameter = QString());

    meter::CounterValues counterValues() const;
    meter::BudgetValues budgetValues() const;
    void takeBudgetValues(const meter::BudgetValues& b);
    meter::MeterDatabases meterDatabases() const;
    sys::SoundPlayer& soundPlayer() const;
};

} // namespace vantrel::counter
