#include "UpdateWiring.h"

#include "meter/MeterState.h"
#include "online/frmNewVersion.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"

#include <QDesktopServices>
#include <QUrl>

namespace vantrel::counter {

CounterUpdatePort::CounterUpdatePort(sys::MessageBoxService& boxes, sys::Clock& clock, meter::MeterState& state,
                                     std::function<bool()> online,
                                     std::function<db::Database()> openProvider, QWidget* parent)
    : m_boxes(boxes), m_clock(clock), m_state(state), m_online(std::move(online)), m_openProvider(std::move(openProvider)), m_parent(parent)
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
    notice->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(notice, &online::frmNewVersion::openWebPage, notice,
                     [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); });
    notice->show();
    notice->raise();
    notice->activateWindow();
}

void CounterUpdatePort::setLastTime() { m_state.LastTime = m_clock.now(); }

std::optional<QDate> CounterUpdatePort::readDataStand()
{
    try {
        db::Database d = m_openProvider();
        const db::Value v = d.property(QStringLiteral("Gesamtdatenstand"));
        if (v.isNull())
            return std::nullopt;
        return v.toDate().date();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void CounterUpdatePort::writeDataStand(const QDate& day)
{
    try {
        db::Database d = m_openProvider();
        d.setProperty(QStringLiteral("Gesamtdatenstand"), db::Value(OleDate::fromDate(day)));
    } catch (const std::exception&) {
        // Not stored: the next run offers the same days again.
    }
}

// The download window that applies the jobs is not built yet: the user is told, and
// `Gesamtdatenstand` stays, so the next run offers the same days again.
void CounterUpdatePort::jobsFound(const QList<online::UpdateJob>&, const QDate&)
{
    sys::showNotYetAvailable(m_boxes, m_parent);
    setLastTime();
}

} // namespace vantrel::counter
