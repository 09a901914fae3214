/*
 * Carries out what a running recording wants to show or start: popups, meter window hints, clock
 * synchronisation, the update check and the rating wizard. The meter window is fetched through a
 * function when needed, and several calls do nothing without it. The helpers for clock, update and
 * rating are built at their first use and then reused, each after the ports it refers to. Missing
 * messages, settings or clock make those three return early.
 */
#include "RecordingNotices.h"

#include "billing/ProviderUsage.h"
#include "online/frmProviderBewerten.h"
#include "ras/RasBackend.h"
#include "settings/SettingsStore.h"
#include "window/frmCounter.h"
#include "sys/MessageBoxService.h"
#include "warnings/RefilledAllowanceReader.h"
#include "window/frmInfoBar.h"

#include <QNetworkInformation>

namespace vantrel::counter {

RecordingNotices::RecordingNotices(const meter::MeterContext& meter, sys::MessageBoxService* messages,
                                   meter::MeterState& state, warnings::WarningPopupHost& popups,
                                   std::function<window::frmCounter*()> meterWindow)
    : m_meter(meter), m_messages(messages), m_state(state), m_popups(popups), m_meterWindow(std::move(meterWindow))
{
}

// The wizard was given a reference to m_ratingPort, so it is closed here, before the members are
// destroyed.
RecordingNotices::~RecordingNotices() { closeRatingWindow(); }

void RecordingNotices::tariffChange(const meter::TariffChangeNotice& notice)
{
    // An earlier notice is closed before the pointer is overwritten, so a second tariff change
    // replaces the window instead of stacking another on it.
    if (m_tariffChange)
        m_tariffChange->close();
    auto* w = new warnings::frmTarifWechsel(*m_meter.clock, notice);
    w->setAttribute(Qt::WA_DeleteOnClose);
    // The meter window is looked up when the chart is asked for, not when the notice opens;
    // without one the request does nothing.
    w->showTariffChart = [this] {
        if (window::frmCounter* window = m_meterWindow())
            window->mnuTrayRatescope_Click();
    };
    m_tariffChange = w;
    w->show();
    w->raise();
}

// The tag picks the form: "RASVorlaufzeit" becomes a tip, anything else a hint. Without a meter
// window the text is dropped.
void RecordingNotices::hint(const QString& tag, const QString& text)
{
    window::frmCounter* window = m_meterWindow();
    if (!window)
        return;
    if (tag == QLatin1String("RASVorlaufzeit"))
        window->showTip(tag, text);
    else   // the missing-tariff hint shows without its check box
        window->showHint(tag, text, tag != QLatin1String("Providertarif"));
}

void RecordingNotices::warningMessage(const QString& text)
{
    if (m_messages)
        m_messages->warning(text, QStringLiteral("Vantrel"));
}

void RecordingNotices::allowanceWarning(const QString& refillProvider, bool isTraffic)
{
    // The refilled allowance is read at the moment of the warning, so the popup gets the figures
    // the databases hold now.
    m_popups.allowanceNotice(refillProvider, isTraffic, m_state,
                             warnings::readRefilledAllowance(m_meter.databases, refillProvider));
}

void RecordingNotices::timeChangeNotice(const QString& hinweis, bool newDay) { m_popups.timeChangeNotice(hinweis, newDay); }
void RecordingNotices::information(const QString& text) { m_popups.information(text); }
void RecordingNotices::warning(const QString& text) { m_popups.warning(text); }

void RecordingNotices::infoBarRestReset(int maximum)
{
    window::frmCounter* window = m_meterWindow();
    if (window && window->infoBar())
        window->infoBar()->restReset(maximum);
}

// Online: a dial-up connection is active (the recorded one or another).
bool RecordingNotices::isOnline()
{
    if (!m_meter.ras)
        return false;
    QList<ras::RasConnection> active;
    // A failed listing counts as offline, the same as an empty list.
    return m_meter.ras->activeConnections(active) == ras::Ok && !active.isEmpty();
}

// The clock synchronisation of the first minute and the one the user asks for. Its
// time client and clock setter live as long as the recording.
bool RecordingNotices::synchronizeNow(bool manual)
{
    // True comes back here as well as after a synchronisation, so the result does not tell whether
    // the clock was set.
    if (!m_messages || !m_meter.settings || !m_meter.clock)
        return true;
    // m_clockSync is built last because it takes references to the port, the time client and the
    // setter; its presence shows that all four exist. User key and country are those of the first
    // call.
    if (!m_clockSync) {
        const meter::CounterValues& c = m_meter.counter;
        m_clockPort = std::make_unique<CounterClockPort>(*m_messages, *m_meter.clock, *m_meter.settings, m_state,
                                                         c.VNUserKey, c.bLand,
                                                         [this]() -> QWidget* { return m_meterWindow(); });
        m_timeClient = std::make_unique<online::SntpTimeClient>();
        m_clockSetter = online::clockSetterFor(*m_meter.clock);
        m_clockSync = std::make_unique<online::ClockSync>(*m_meter.settings, *m_meter.clock, *m_timeClient,
                                                          *m_clockSetter, *m_clockPort, c.VNUserKey);
    }
    m_clockSync->SynchronizeNow(manual);
    return true;
}

// The update check of the first minute (once a day) and the one the user asks for.
void RecordingNotices::runUpdateCheck(bool manual)
{
    if (!m_messages || !m_meter.settings || !m_meter.clock)
        return;
    // Built once, port before check, since the check refers to the port. The callbacks in services
    // capture this and read m_meter and m_state when they are called, so they see later changes.
    if (!m_updateCheck) {
        const meter::CounterValues& c = m_meter.counter;
        UpdateServices services;
        // Another dial-up connection, or a network that reaches the Internet (LAN, DSL router).
        services.online = [this] {
            if (isOnline())
                return true;
            // Qt has no instance until a backend is loaded, so the first query loads one. If none
            // can be loaded, net stays null and the answer is offline. Reachability must be
            // Online: a network that reaches only the local site does not count.
            if (!QNetworkInformation::instance())
                QNetworkInformation::loadDefaultBackend();
            const QNetworkInformation* net = QNetworkInformation::instance();
            return net && net->reachability() == QNetworkInformation::Reachability::Online;
        };
        services.openProvider = m_meter.databases.openProviderWritable;
        services.openConnections = m_meter.databases.openConnectionsWritable;
        services.isProviderUsed = [this](const QString& name) {
            billing::BillingContext ctx;
            ctx.clock = m_meter.clock;
            ctx.settings = m_meter.settings;
            ctx.ras = m_meter.ras;
            ctx.VNUserKey = m_meter.counter.VNUserKey;
            return billing::ProviderUsage(ctx).IsProviderUsed(name);
        };
        services.raiseInfoBar = [this] {
            window::frmCounter* window = m_meterWindow();
            if (!m_state.fInfoBarShown || !window || !window->infoBar())
                return;
            const QString onTop = m_meter.settings->get(m_meter.counter.sectionInfoBar(), QStringLiteral("AlwaysOnTop"),
                                                        QStringLiteral("1"));
            // The setting may be a number or a word. "1" or "-1" gives a non-zero toInt and raises
            // the bar; "True" gives 0 and is caught by the text comparison; "0" and "False" fail
            // both and leave the bar where it is. A missing entry counts as "1".
            if (onTop.toInt() != 0 || onTop.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                window->infoBar()->raise();
        };
        m_updatePort = std::make_unique<CounterUpdatePort>(*m_messages, *m_meter.clock, *m_meter.settings, m_state,
                                                           c.VNUserKey, c.bLand, std::move(services), m_meterWindow());
        m_updateCheck = std::make_unique<online::UpdateCheck>(*m_meter.settings, *m_meter.clock, *m_updatePort,
                                                              m_meter.counter.VNUserKey);
    }
    m_updateCheck->CheckforNewVersion(manual);
}

// The rating wizard, from the first minute or the meter window's "Bewerten...".
void RecordingNotices::showRating(const RatingRequest& request)
{
    // While a wizard is open a further request is ignored, so two ratings never run side by side.
    if (!m_messages || !m_meter.settings || !m_meter.clock || m_ratingWindow)
        return;
    if (!m_ratingPort)
        m_ratingPort = std::make_unique<CounterRatingPort>(
            *m_messages, *m_meter.clock, m_state, *m_meter.startWindow, m_meter.databases.openProviderWritable,
            m_meter.databases.openConnectionsWritable, [this]() -> QWidget* { return m_meterWindow(); });
    const meter::CounterValues& c = m_meter.counter;
    online::frmProviderBewerten::Request r{request.sProviderToRate, request.sProviderToRate2,
                                           request.fProviderKommentarBerechtigung,
                                           request.fProviderKommentarBerechtigung2, request.fManuellAusgefuehrt};
    // The proxy is chosen once, when the wizard opens, from whether a dial-up handle is held and
    // from the current target. The window deletes itself on closing, while the port stays for the
    // next rating.
    auto* wizard = new online::frmProviderBewerten(
        r, *m_ratingPort, *m_messages, *m_meter.settings, *m_meter.clock, c.VNUserKey,
        online::serverAddress(*m_meter.settings),
        online::chooseProxy(*m_meter.settings, c.VNUserKey, !m_state.hRasConn.isEmpty(), m_state.sVerbindungsziel));
    wizard->setAttribute(Qt::WA_DeleteOnClose);
    m_ratingWindow = wizard;
    // Beside the meter window when it shows, else in the middle of the screen.
    window::frmCounter* window = m_meterWindow();
    // Same left edge, 7 pixels lower: a meter window at (200, 100) puts the wizard at (200, 107).
    if (window && window->isVisible())
        wizard->move(window->x(), window->y() + 7);
    wizard->show();
    wizard->raise();
    wizard->activateWindow();
}

} // namespace vantrel::counter
