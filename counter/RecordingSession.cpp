/*
 * Carries one recorded connection from set-up to summary. The constructor wires warnings, meter
 * engine, timers and the end handling together; start() adds the window, runs the set-up and lets
 * the timers tick. Requests to end the recording or unload the window meet in unloadWindow(),
 * which stops the ticking and leaves the rest to finish() in a later turn of the event loop. The
 * methods at the end pass calls on to the meter window, or do nothing while there is none.
 */
#include "RecordingSession.h"

#include "record/frmZusammenfassung.h"
#include "window/frmInfoBar.h"
#include "warnings/RefilledAllowanceReader.h"
#include "warnings/WarningOptions.h"

#include <QTimer>

namespace vantrel::counter {

RecordingSession::RecordingSession(meter::MeterContext meterContext, record::RecordContext& recordContext,
                                   meter::MeterState state)
    : m_meterContext(std::move(meterContext)), m_recordContext(recordContext), m_state(std::move(state))
{
    // The writer and the session itself are entered into the context before the engine is built
    // from it.
    m_writer = std::make_unique<record::RestoreRecordWriter>(m_recordContext.stateFolder, m_meterContext.startWindow);
    m_meterContext.recovery = m_writer.get();
    m_meterContext.control = this;
    m_meterContext.notices = this;

    // Warnings and hour notices: one pop-up host for the connection. The checker goes
    // into the meter only after the set-up (its options need the set-up's values).
    m_foreign = window::createForeignWindows();
    m_popups = std::make_unique<warnings::WarningPopupHost>(*m_meterContext.clock, *m_meterContext.settings,
                                                            m_meterContext.counter, m_recordContext.sound,
                                                            m_foreign.get(), m_recordContext.sAppPath);
    // m_end is created last in this constructor. The callback looks it up when called, so it must
    // not be invoked before then.
    m_popups->hangUp = [this] { m_end->hangUpConnection(); };
    // No `activate`: the foreign-window layer cannot give another program the focus.
    m_warnings = std::make_unique<warnings::ConnectionWarnings>(*m_meterContext.clock, m_recordContext.sound,
                                                                m_popups.get());
    m_popups->setChecker(m_warnings.get());
    m_rating = std::make_unique<warnings::DatabaseRatingData>(m_meterContext.databases);
    m_hourNotices = std::make_unique<warnings::HourNotices>(
        *m_meterContext.clock, *m_meterContext.settings, m_meterContext.counter, m_popups.get(), m_warnings.get(),
        m_meterContext.startServices, m_meterContext.startWindow, m_rating.get());
    // The order matters: the timers are given the engine, which must exist by then.
    m_engine = std::make_unique<meter::MeterEngine>(m_meterContext, m_state);
    m_timers = std::make_unique<meter::MeterTimers>(*m_meterContext.clock, *m_engine);
    m_end = std::make_unique<record::RecordingEnd>(m_recordContext, m_state, *this);
}

// Stops the ticks before the members they work with are destroyed.
RecordingSession::~RecordingSession()
{
    if (m_timers)
        m_timers->stop();
}

bool RecordingSession::start()
{
    // Ends a path with exactly one added slash where it has none: "/opt/app" becomes "/opt/app/".
    // An empty path stays empty, as a slash alone would mean the root folder.
    QString appPath = m_recordContext.sAppPath;
    if (!appPath.isEmpty() && !appPath.endsWith(QLatin1Char('/')))
        appPath += QLatin1Char('/');
    const meter::CounterValues& c = m_meterContext.counter;
    const warnings::WarningOptions options = warnings::WarningOptions::read(
        *m_meterContext.settings, c.sectionOptions(), c.sectionCurrentSettings(), appPath);

    // The meter window, before the set-up (docs/window.md).
    window::MeterWindowContext& wc = m_windowContext;
    wc.unitWarningSek = options.UnitWarningSek;
    wc.clock = m_meterContext.clock;
    wc.settings = m_meterContext.settings;
    wc.sound = m_recordContext.sound;
    wc.sAppPath = m_recordContext.sAppPath;
    wc.windows = m_foreign.get();
    wc.counter = m_meterContext.counter;
    wc.runTick = [this] { m_engine->tick(); };
    // Goes through startTick() and not straight to the timers, so the window cannot restart the
    // ticking once the end has begun.
    wc.startTick = [this] { startTick(); };
    wc.stopTick = [this] { m_timers->stop(); };
    wc.hangUp = [this] { m_end->hangUpConnection(); };
    // The comment is copied before the unload is requested, because the end handling takes it from
    // these flags and not from the window.
    wc.unload = [this] {
        if (m_window && m_window->txtKommentar)
            m_end->flags().comment = m_window->txtKommentar->toPlainText();
        unloadWindow();
    };
    wc.queryUnloadCloseBox = [this] {
        return m_end->queryUnload(record::RecordingEnd::UnloadMode::CloseBox);
    };
    wc.showSummary = [this](std::unique_ptr<record::ConnectionSummary> summary) {
        RecordingSession::showSummary(std::move(summary));
    };
    m_window = std::make_unique<window::frmCounter>(wc, m_state);
    // The window must be in the context before the set-up is created from it.
    m_meterContext.readout = m_window.get();

    meter::ConnectionSetup setup(m_meterContext, *m_engine);
    const bool running = setup.EinstellungenTreffen(m_state);
    // Both a refused set-up and an end requested during it take the normal way out. A false return
    // is therefore still followed by onEnded, once the event loop runs again.
    if (!running || m_state.endRequested) {
        endRecording(m_state);
        return false;
    }
    // The options and the values found by the set-up go into the warnings and hour notices first;
    // only then are these entered into the context.
    m_warnings->setUp(m_state, options, c.sWaehrung);
    m_hourNotices->setNoticeOptions(m_state.showHourChange, m_state.showDayChange);
    m_meterContext.warnings = m_warnings.get();
    m_meterContext.hourNotices = m_hourNotices.get();
    m_window->afterSetUp();
    if (!m_state.windowHidden)
        m_window->show();
    // Last, so the first tick finds the warnings and the window ready.
    m_timers->start();
    return true;
}

void RecordingSession::hangUpConnection(meter::MeterState&) { m_end->hangUpConnection(); }

void RecordingSession::endRecording(meter::MeterState& s)
{
    s.endRequested = true;
    unloadWindow();
}

// Ignored once the end has begun or while the timers already tick, so repeated calls do no harm.
void RecordingSession::startTick()
{
    if (!m_finishing && !m_timers->ticking())
        m_timers->start();
}

// Only the first call gets past the flag, so finish() is scheduled once however many sources ask
// for the end. The timer is bound to m_guard and lapses if that is destroyed first.
void RecordingSession::unloadWindow()
{
    if (m_finishing)
        return;
    m_finishing = true;
    m_timers->stop();
    // Out of the tick that noticed the end: the unload may end the session's owner.
    QTimer::singleShot(0, &m_guard, [this] { finish(); });
}

// The pop-ups close before the unload, whose result is kept in m_outcome. onEnded stays the last
// step: its receiver may destroy this session, so no member may be touched after it.
void RecordingSession::finish()
{
    m_popups->closeAll();
    m_outcome = m_end->unload();
    if (m_window)
        m_window->hide();
    if (onEnded)
        onEnded();
}

void RecordingSession::showSummary(std::unique_ptr<record::ConnectionSummary> summary)
{
    // Not modal; closing it in any way confirms. It outlives the session.
    auto* form = new record::frmZusammenfassung(std::move(summary));
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    form->raise();
}

} // namespace vantrel::counter

namespace vantrel::counter {

// The pop-ups belong to the session and not to the window, so they are closed even when there is
// no window.
void RecordingSession::unloadConnectionWindows()
{
    m_popups->closeAll();
    if (m_window)
        m_window->unloadConnectionWindows();
}

void RecordingSession::showHangUpWindow()
{
    if (m_window)
        m_window->showHangUpWindow();
}

void RecordingSession::minimiseWindow()
{
    if (m_window)
        m_window->minimiseWindow();
}

void RecordingSession::showHint(const QString& tag, const QString& text, bool checkBoxVisible)
{
    if (m_window)
        m_window->showHint(tag, text, checkBoxVisible);
}

// Without a window nobody can be asked, and the answer counts as yes.
bool RecordingSession::askYesNo(const QString& text) { return m_window ? m_window->askYesNo(text) : true; }

void RecordingSession::removeTrayIcon()
{
    if (m_window)
        m_window->removeTrayIcon();
}

void RecordingSession::endKeepAlive()
{
    if (m_window)
        m_window->endKeepAlive();
}

void RecordingSession::endStartedPrograms()
{
    if (m_window)
        m_window->endStartedPrograms();
}

void RecordingSession::restoreReadoutTitle()
{
    if (m_window)
        m_window->restoreReadoutTitle();
}

void RecordingSession::powerOffComputer(bool powerOff)
{
    if (m_window)
        m_window->powerOffComputer(powerOff);
}

void RecordingSession::sendPing()
{
    if (m_window)
        m_window->sendPing();
}

void RecordingSession::infoBarRestReset(int maximum)
{
    // Two conditions, since the window may exist without an info bar.
    if (m_window && m_window->infoBar())
        m_window->infoBar()->restReset(maximum);
}

// Goes to the pop-up host, not the window, and reads the refilled allowance from the databases
// anew at each call.
void RecordingSession::allowanceWarning(const QString& refillProvider, bool isTraffic)
{
    m_popups->allowanceNotice(refillProvider, isTraffic, m_state,
                              warnings::readRefilledAllowance(m_meterContext.databases, refillProvider));
}

} // namespace vantrel::counter
