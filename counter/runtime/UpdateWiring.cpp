#include "UpdateWiring.h"

#include "meter/MeterState.h"
#include "online/frmNewVersion.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"
#include "online/UpdateRun.h"

#include <QDesktopServices>
#include <QUrl>

namespace vantrel::counter {

CounterUpdatePort::CounterUpdatePort(sys::MessageBoxService& boxes, sys::Clock& clock, settings::SettingsStore& settings,
                                     meter::MeterState& state, QString userKey, int bLand, UpdateServices services,
                                     QWidget* parent)
    : m_boxes(boxes), m_clock(clock), m_settings(settings), m_state(state), m_userKey(std::move(userKey)),
      m_bLand(bLand), m_services(std::move(services)), m_parent(parent)
{
}

// The window's run works through this port: it goes with the recording (the days
// not completed come again at the next connection).
CounterUpdatePort::~CounterUpdatePort()
{
    delete m_window.data();
}

// A recorded connection is the counter's sign of being on the Internet; a LAN
// counts as well when it reaches further than this machine.
bool CounterUpdatePort::connectionAvailable() { return dialUpWatched() || m_services.online(); }
bool CounterUpdatePort::dialUpWatched() { return !m_state.hRasConn.isEmpty(); }
QString CounterUpdatePort::currentTargetName() { return m_state.sVerbindungsziel; }

// Failures of a job of its own accord wait for nobody: the connection's end and its
// store go on while the notice is open.
void CounterUpdatePort::critical(const QString& text)
{
    m_boxes.notice(sys::MessageBoxService::Icon::Critical, text, QStringLiteral("Vantrel"));
}
void CounterUpdatePort::errorNotice(const QString& text)
{
    m_boxes.notice(sys::MessageBoxService::Icon::Warning, text, QStringLiteral("Vantrel"));
}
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
        db::Database d = m_services.openProvider();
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
        db::Database d = m_services.openProvider();
        d.setProperty(QStringLiteral("Gesamtdatenstand"), db::Value(OleDate::fromDate(day)));
    } catch (const std::exception&) {
        // Not stored: the next run offers the same days again.
    }
}

// The update window downloads and applies the jobs; a window of an earlier run that
// is still open goes first.
void CounterUpdatePort::jobsFound(const online::UpdateDownloads& downloads)
{
    delete m_window.data();
    auto* run = new online::UpdateRun(*this, m_settings, m_clock, m_userKey, downloads);
    m_window = new online::frmTarifupdate(run, *this, m_settings, m_userKey);
    m_window->setAttribute(Qt::WA_DeleteOnClose);
    m_window->present(downloads.askFirst);
}

db::Database CounterUpdatePort::openProviderForUpdate() { return m_services.openProvider(); }
db::Database CounterUpdatePort::openConnectionsForUpdate() { return m_services.openConnections(); }
bool CounterUpdatePort::isProviderUsed(const QString& tariffName) { return m_services.isProviderUsed(tariffName); }
int CounterUpdatePort::countryCode() { return m_bLand; }

void CounterUpdatePort::jobFailed(const QString& text)
{
    m_boxes.notice(sys::MessageBoxService::Icon::Warning, text, QStringLiteral("Vantrel"));
    setLastTime();
}

void CounterUpdatePort::raiseInfoBar() { m_services.raiseInfoBar(); }

} // namespace vantrel::counter
