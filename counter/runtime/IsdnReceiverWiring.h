#pragma once
#include "targets/IsdnStatusReceiver.h"

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class Clock; }

namespace vantrel::counter {

class CounterRuntime;
class TargetDialogs;
struct CounterState;

// The start window's side of the ISDN status receiver: the texts of
// txtCAPIMessageLinker go to the receiver, which reaches the counter through here
// (monitoring kinds, the dial-up wait, the target dialog, the ISDN recording and
// its end, the dialer warning).
class IsdnReceiverWiring : public targets::IsdnReceiverHost {
public:
    IsdnReceiverWiring(CounterState& state, settings::SettingsStore& settings, sys::Clock& clock,
                       CounterRuntime& runtime, TargetDialogs& dialogs);

    // One text of the ISDN monitor.
    targets::IsdnStatusReceiver::Outcome handleText(const QString& text);
    // DIALERWARNUNG_SIMULIEREN and the receiver's own warning.
    void openDialerWarning(const QString& number);
    // The recording ended: fISDNVerbindung goes with it.
    void recordingEnded() { m_receiver.setIsdnConnection(false); }

    targets::IsdnStatusReceiver& receiver() { return m_receiver; }

    // IsdnReceiverHost
    void switchIsdnMonitoringOff() override;
    bool dialerWarningOn() override;
    void showDialerWarning(const QString& number, const QString& numberInfo) override;
    bool recording() override;
    bool dialUpMonitoringOn() override;
    void waitStep() override;
    bool pollDialUpOnce() override;
    void setDialUpPollTimer(bool on) override;
    targets::IsdnTargetAnswer askIsdnTarget(const QString& number, const QString& helpText, QString& target) override;
    void startIsdnRecording(const QString& target) override;
    void isdnDisconnected() override;

private:
    CounterState& m_state;
    settings::SettingsStore& m_settings;
    CounterRuntime& m_runtime;
    TargetDialogs& m_dialogs;
    targets::IsdnStatusReceiver m_receiver;
};

} // namespace vantrel::counter
