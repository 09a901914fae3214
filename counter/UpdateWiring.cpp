/*
 * Lets the update check see and speak through the running counter. Questions about the connection
 * are answered from the meter state, with the `online` callback asked when no dial-up handle is
 * held. Results go out as message boxes over the parent window or as a separate notice window, and
 * the clock's time is written back into the same meter state.
 */
#include "UpdateWiring.h"

#include "meter/MeterState.h"
#include "online/frmNewVersion.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"

#include <QDesktopServices>
#include <QUrl>

namespace vantrel::counter {

// `online` must hold a callable: connectionAvailable calls it without a test, and an empty
// std::function throws. The references must outlive the port.
CounterUpdatePort::CounterUpdatePort(sys::MessageBoxService& boxes, sys::Clock& clock, meter::MeterState& state,
                                     std::function<bool()> online, QWidget* parent)
    : m_boxes(boxes), m_clock(clock), m_state(state), m_online(std::move(online)), m_parent(parent)
{
}

// A recorded connection is the counter's sign of being on the Internet; a LAN
// counts as well when it reaches further than this machine.
bool CounterUpdatePort::connectionAvailable() { return dialUpWatched() || m_online(); }
bool CounterUpdatePort::dialUpWatched() { return !m_state.hRasConn.isEmpty(); }
QString CounterUpdatePort::currentTargetName() { return m_state.sVerbindungsziel; }

void CounterUpdatePort::critical(const QString& text) { m_boxes.critical(text, QStringLiteral("Vantrel"), m_parent); }
void CounterUpdatePort::errorNotice(const QString& text) { m_boxes.warning(text, QStringLiteral("Vantrel"), m_parent); }
void CounterUpdatePort::doneNotice(const QString& text)
{
    m_boxes.information(text, QStringLiteral("Vantrel"), m_parent);
}

void CounterUpdatePort::newVersion(const QString& version, const QString& webPage)
{
    auto* notice = new online::frmNewVersion(version, webPage);
    // The notice has no parent and no pointer to it is kept, so it has to delete itself when
    // closed.
    notice->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(notice, &online::frmNewVersion::openWebPage, notice,
                     [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); });
    notice->show();
    notice->raise();
    notice->activateWindow();
}

// The message methods do not call this themselves; the caller does it after they return.
void CounterUpdatePort::setLastTime() { m_state.LastTime = m_clock.now(); }

} // namespace vantrel::counter
