/*
 * Connects the ISDN status receiver with the rest of the counter in both directions. Texts come in
 * through handleText and go to the receiver; the receiver calls back through the host methods,
 * which read CounterState, drive CounterRuntime or open a dialog. An answer may therefore call
 * back into this object before handleText returns.
 */
#include "IsdnReceiverWiring.h"

#include "CounterRuntime.h"
#include "CounterState.h"
#include "TargetDialogs.h"

#include "settings/SettingsStore.h"
#include "targets/NumberRules.h"

#include <QCoreApplication>
#include <QThread>

namespace vantrel::counter {

// The receiver gets *this while the object is still being built. It is declared last, so the
// references its callbacks use are already bound.
IsdnReceiverWiring::IsdnReceiverWiring(CounterState& state, settings::SettingsStore& settings, sys::Clock& clock,
                                       CounterRuntime& runtime, TargetDialogs& dialogs)
    : m_state(state),
      m_settings(settings),
      m_runtime(runtime),
      m_dialogs(dialogs),
      m_receiver(*this, settings, clock, state.sSectionOptions, state.sSectionPhonebook)
{
}

targets::IsdnStatusReceiver::Outcome IsdnReceiverWiring::handleText(const QString& text)
{
    // The section names in the state can change after construction, so they are handed over afresh
    // before each text.
    m_receiver.setSections(m_state.sSectionOptions, m_state.sSectionPhonebook);
    return m_receiver.handleText(text);
}

// The receiver is told first that a window is open, and the callback tells it when that window
// closes; both calls are needed to keep its view in step.
void IsdnReceiverWiring::openDialerWarning(const QString& number)
{
    m_receiver.dialerWindowOpened();
    m_dialogs.showDialerWarning(number, [this] { m_receiver.dialerWindowClosed(); });
}

void IsdnReceiverWiring::switchIsdnMonitoringOff()
{
    // Off for good until the user switches it on again in the options.
    m_settings.save(m_state.sSectionOptions, QStringLiteral("CheckISDNCAPI"), QStringLiteral("0"));
    // The setting is stored before the state changes, and the runtime rereads its monitoring kinds
    // last, when both already say off.
    m_settings.sync();
    m_state.iCheckISDNCAPI = 0;
    m_runtime.rereadMonitoringKinds();
}

bool IsdnReceiverWiring::dialerWarningOn() { return m_state.DialerWarning != 0; }

void IsdnReceiverWiring::showDialerWarning(const QString& number, const QString&)
{
    // The window writes its number line itself.
    m_dialogs.showDialerWarning(number, [this] { m_receiver.dialerWindowClosed(); });
}

bool IsdnReceiverWiring::recording() { return m_state.recording; }
bool IsdnReceiverWiring::dialUpMonitoringOn() { return m_state.fCheckRAS; }

// Processing events keeps the windows alive during the wait, but other handlers can run inside it,
// so the state may have changed afterwards.
void IsdnReceiverWiring::waitStep()
{
    QThread::msleep(2);
    QCoreApplication::processEvents();
}

// Does not poll while a recording runs. The answer is whether a connection is being watched, not
// whether this poll found a new one.
bool IsdnReceiverWiring::pollDialUpOnce()
{
    if (!m_state.recording)
        m_runtime.poll();
    return !m_state.hRasConn.isEmpty();
}

void IsdnReceiverWiring::setDialUpPollTimer(bool on) { m_runtime.setPollTimerRunning(on); }

targets::IsdnTargetAnswer IsdnReceiverWiring::askIsdnTarget(const QString& number, const QString& helpText,
                                                            QString& target)
{
    return m_dialogs.askIsdnTarget(number, helpText, target);
}

void IsdnReceiverWiring::startIsdnRecording(const QString& target)
{
    // The tariff is looked up under the number as the target dialog stored it.
    m_runtime.startIsdnRecording(target, targets::keyNumber(m_receiver.lastNumber()));
}

void IsdnReceiverWiring::isdnDisconnected() { m_runtime.isdnDisconnected(); }

} // namespace vantrel::counter
