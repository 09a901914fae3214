#include "AutoConnectWiring.h"

#include "RuntimeContext.h"
#include "frmStart.h"

#include <QAction>

namespace vantrel::counter {

AutoConnectWiring::AutoConnectWiring(RuntimeContext& context)
    : m_context(context),
      m_autoDialTimer(context.clock, AutoConnect::kTickMs, [this] { m_autoConnect.tick(); }),
      m_autoConnect(context.state, context.settings, context.ras, *this)
{
}

AutoConnectWiring::~AutoConnectWiring() = default;

void AutoConnectWiring::setChecked(bool on)
{
    if (m_context.form)
        if (QAction* a = m_context.form->trayAction(QStringLiteral("mnuTrayAutoVerbinden")))
            a->setChecked(on);
}

void AutoConnectWiring::setTimerRunning(bool on)
{
    if (on && !m_autoDialTimer.isActive() && !m_context.quitting)
        m_autoDialTimer.start();
    else if (!on)
        m_autoDialTimer.stop();
}

void AutoConnectWiring::configureInManagement()
{
    if (!m_context.form)
        return;
    // Forward, or started and its window waited for; only then can it open its
    // auto-connect settings (a command sent before that is lost).
    if (m_context.raiseOrStartManagement())
        m_context.form->SendVNMessageApp(QStringLiteral("AUTOVERBINDEN_KONFIGURIEREN"));
}

} // namespace vantrel::counter
