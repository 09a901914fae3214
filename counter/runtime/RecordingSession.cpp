/*
 * Builds one recording, runs it and brings it to its end. The constructor wires the recovery
 * writer, warnings, notices, engine, timers and the end together; start() then makes the meter
 * window, runs the set-up and, if the connection still stands, arms the checks and starts the
 * timers. An end comes either through unloadWindow(), which queues it, or through endAtShutdown(),
 * which runs it on the spot, and both meet in finish(). m_finishing marks that an end has begun
 * and m_finished that its work has been taken up, so that work runs once. The lambdas handed out
 * here capture the session and look members up only when called.
 */
#include "RecordingSession.h"

#include "settings/SettingsStore.h"

#include "record/frmZusammenfassung.h"
#include "sys/MessageBoxService.h"
#include "warnings/DownloadCost.h"
#include "warnings/frmAutoTrennen.h"
#include "warnings/frmDownloadCalculator.h"
#include "warnings/WarningOptions.h"

#include <QTimer>

namespace vantrel::counter {

// The order follows the pointers: the pop-up host comes before the warnings and notices that use
// it, those before the hour notices, and the engine after the context holds recovery, control,
// notices and checks. Moving a step up would hand out a null pointer. The meter window is not made
// here, so callbacks that reach it test m_window first.
RecordingSession::RecordingSession(meter::MeterContext meterContext, record::RecordContext& recordContext,
                                   meter::MeterState state, RecordingPlatform platform)
    : m_meterContext(std::move(meterContext)), m_recordContext(recordContext), m_state(std::move(state))
{
    m_foreign = platform.foreign;
    if (!m_foreign) {
        m_ownForeign = window::createForeignWindows();
        m_foreign = m_ownForeign.get();
    }
    m_shutdown = platform.shutdown;
    if (!m_shutdown) {
        m_ownShutdown = std::make_unique<warnings::LogindShutdown>();
        m_shutdown = m_ownShutdown.get();
    }
    m_writer = std::make_unique<record::RestoreRecordWriter>(m_recordContext.stateFolder, m_meterContext.startWindow);
    // The comment typed in the meter window goes into the recovery record at each tick.
    m_writer->setCommentSource([this] {
        // Before start() has made the window there is no text box, and the comment counts as
        // empty.
        return m_window && m_window->txtKommentar ? m_window->txtKommentar->toPlainText() : QString();
    });
    m_meterContext.recovery = m_writer.get();
    m_meterContext.control = this;

    // Warnings and hour notices: one pop-up host for the connection. The checker goes
    // into the meter only after the set-up (its options need the set-up's values).
    m_popups = std::make_unique<warnings::WarningPopupHost>(*m_meterContext.clock, *m_meterContext.settings,
                                                            m_meterContext.counter, m_recordContext.sound,
                                                            m_foreign, m_recordContext.sAppPath);
    // m_end is created last in this constructor. The lambda reads it at the time of the call, so
    // it may be set here already, but nothing may hang up through the host before the constructor
    // is done.
    m_popups->hangUp = [this] { m_end->hangUpConnection(); };
    m_popups->setMessages(m_recordContext.messages);
    // The foreground goes back through the foreign-window layer (the host's default).
    m_popups->setPhoneIcon = [this](bool red, bool muted) {
        if (m_window)
            m_window->showUnitWarningIcon(red, muted);
    };
    m_warnings = std::make_unique<warnings::ConnectionWarnings>(*m_meterContext.clock, m_recordContext.sound,
                                                                m_popups.get());
    m_popups->setChecker(m_warnings.get());
    m_notices = std::make_unique<RecordingNotices>(m_meterContext, m_recordContext.messages, m_state, *m_popups,
                                                   [this] { return m_window.get(); });
    m_meterContext.notices = m_notices.get();
    m_rating = std::make_unique<warnings::DatabaseRatingData>(m_meterContext.databases);
    m_hourNotices = std::make_unique<warnings::HourNotices>(
        *m_meterContext.clock, *m_meterContext.settings, m_meterContext.counter, m_notices.get(), m_warnings.get(),
        m_meterContext.startServices, m_meterContext.startWindow, m_rating.get());
    m_checks = std::make_unique<ArmedChecks>(*m_warnings, *m_hourNotices);
    // The meter gets the wrapper in both roles, not the checkers themselves. Until arm() its calls
    // are dropped, while code that uses m_hourNotices directly, like the window's callbacks in
    // start(), is not held back.
    m_meterContext.warnings = m_checks.get();
    m_meterContext.hourNotices = m_checks.get();
    m_engine = std::make_unique<meter::MeterEngine>(m_meterContext, m_state);
    m_timers = std::make_unique<meter::MeterTimers>(*m_meterContext.clock, *m_engine);
    m_end = std::make_unique<record::RecordingEnd>(m_recordContext, m_state, *this);
}

RecordingSession::~RecordingSession()
{
    // Stopped while the members still exist: a tick would run the engine, which works on the state
    // and services about to be destroyed.
    if (m_timers)
        m_timers->stop();
    // The wizard works through this session's port: it goes with the recording.
    if (m_notices)
        m_notices->closeRatingWindow();
}

// Needs the caller's part of windowContext() filled in, because the window is built from it here.
// On false the end is only queued, so the session is still whole when this returns and onEnded
// follows from the event loop.
bool RecordingSession::start()
{
    QString appPath = m_recordContext.sAppPath;
    // "/opt/app" becomes "/opt/app/" and "/opt/app/" stays as it is. An empty path stays empty, as
    // a lone slash would point at the root folder.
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
    wc.windows = m_foreign;
    wc.counter = m_meterContext.counter;
    wc.runTick = [this] { m_engine->tick(); };
    wc.startTick = [this] { startTick(); };
    // Stops the timers without setting m_finishing, so startTick can start them again. An end sets
    // the flag, and after that startTick does nothing.
    wc.stopTick = [this] { m_timers->stop(); };
    wc.hangUp = [this] { m_end->hangUpConnection(); };
    // The comment is put into the end's flags at once, since the unload itself is only queued.
    // finish() reads the box again, so text changed in between still counts.
    wc.unload = [this] {
        if (m_window && m_window->txtKommentar)
            m_end->flags().comment = m_window->txtKommentar->toPlainText();
        unloadWindow();
    };
    wc.queryUnloadCloseBox = [this] {
        return m_end->queryUnload(record::RecordingEnd::UnloadMode::CloseBox);
    };
    wc.showAutoTrennen = [this] { showAutoTrennen(); };
    wc.showDownloadCalculator = [this] { showDownloadCalculator(); };
    wc.unloadBudgetWarning = [this] { m_popups->closeBudgetWarnings(); };
    wc.powerOff = [this](bool powerOff) { m_shutdown->shutDown(powerOff); };
    // Goes straight to m_hourNotices, past m_checks, and marks just this one run as manual.
    wc.synchroniseClock = [this] {
        m_hourNotices->fManualTimeSynchronization = true;
        m_hourNotices->runStartupChecks(m_state);
        m_hourNotices->fManualTimeSynchronization = false;   // the first-minute checks stay automatic
    };
    wc.askProviderRating = [this] { m_hourNotices->askProviderRating(m_state, true); };
    wc.checkForUpdates = [this] { m_notices->checkForNewVersionManually(); };
    wc.raiseManagement = [this] { return m_recordContext.requiredHost().raiseOrStartManagement(); };
    m_window = std::make_unique<window::frmCounter>(wc, m_state);
    m_readout = std::make_unique<window::CounterReadoutSink>(*m_window);
    m_meterContext.readout = m_readout.get();

    meter::ConnectionSetup setup(m_meterContext, *m_engine);
    const bool running = setup.EinstellungenTreffen(m_state);
    // The set-up can call back into endRecording() during its first tick. That sets endRequested
    // and queues the end, so the flag counts even when the set-up reports a running connection.
    // Calling endRecording() again is then harmless, because unloadWindow() returns once
    // m_finishing is set.
    if (!running || m_state.endRequested) {
        endRecording(m_state);
        return false;
    }
    m_warnings->setUp(m_state, options, c.sWaehrung);
    m_hourNotices->setNoticeOptions(m_state.showHourChange, m_state.showDayChange);
    // Armed only after both checkers have their options, and before the timers start, so the first
    // timed tick already finds them working.
    m_checks->arm();
    m_window->afterSetUp();
    m_window->showAtStart();
    m_timers->start();
    return true;
}

// The state passed in is not used: m_end was built on m_state and works with that.
void RecordingSession::hangUpConnection(meter::MeterState&) { m_end->hangUpConnection(); }

bool RecordingSession::watchedWindowVisible()
{
    return m_foreign->exists(window::ForeignWindows::Handle(m_state.AutoTrennenHwnd));
}

void RecordingSession::flashWatchedWindow(bool on)
{
    m_foreign->flash(window::ForeignWindows::Handle(m_state.AutoTrennenHwnd), on);
}

void RecordingSession::stopWatchedWindowFlash()
{
    m_foreign->flash(window::ForeignWindows::Handle(m_state.AutoTrennenHwnd), false);
}

// One wizard at a time: an open one is brought to the front. The form deletes itself on closing,
// which sets the QPointer back to null and lets the next call make a new one.
void RecordingSession::showAutoTrennen()
{
    const meter::CounterValues& c = m_meterContext.counter;
    if (!m_foreign->available()) {
        // Wayland or no display: other programs' windows cannot be watched.
        if (m_recordContext.messages)
            m_recordContext.messages->information(
                QString::fromUtf8("AutoTrennen steht in dieser Sitzung nicht zur Verfügung, da die Fenster anderer "
                                  "Programme nicht beobachtet werden können."),
                QStringLiteral("Vantrel"), m_window.get());
        // No wizard was made that could report its closing, so the meter window is told here, just
        // as after a cancelled one.
        if (m_window)
            m_window->autoTrennenWizardClosed();
        return;
    }
    if (m_autoTrennen) {
        m_autoTrennen->raise();
        return;
    }
    const auto meterHandle = m_window ? window::ForeignWindows::Handle(m_window->winId()) : 0;
    auto* w = new warnings::frmAutoTrennen(*m_meterContext.clock, *m_meterContext.settings, c.sectionOptions(),
                                           c.sectionDontShow(), *m_foreign, meterHandle);
    w->setAttribute(Qt::WA_DeleteOnClose);
    // The choice goes into m_state, where watchedWindowVisible() and the flash methods find the
    // handle. Once an end has begun the meter window is no longer told, as finish() closes the
    // wizard itself.
    w->activated = [this](int mode, window::ForeignWindows::Handle watched) {
        m_state.AutoTrennen = mode;
        m_state.AutoTrennenHwnd = qint64(watched);
        if (m_window && !m_finishing)
            m_window->autoTrennenWizardClosed();
    };
    w->cancelled = [this] {
        if (m_window && !m_finishing)
            m_window->autoTrennenWizardClosed();
    };
    w->showPowerOffHint = [this](const QString& text) {
        if (m_window)
            m_window->showHint(QStringLiteral("ComputerAbschalten"), text, true);
    };
    m_autoTrennen = w;
    w->show();
    w->raise();
    w->activateWindow();
}

// Price and tariff text are handed over only when the form is created. A calculator that is
// already open is just restored and brought forward; it has to be closed and reopened to be given
// the current ones.
void RecordingSession::showDownloadCalculator()
{
    if (!m_calculator) {
        const meter::CounterValues& c = m_meterContext.counter;
        const meter::MeterLabels& l = m_state.labels;
        m_calculator = new warnings::frmDownloadCalculator(
            *m_meterContext.settings, c.sectionCurrentSettings(), c.programValues(), m_state.slTrafficEinheitPreis,
            warnings::downloadTariffText(l.lblProvider, l.lblProvTarif, l.lblProvTarifCaptionVisible));
        m_calculator->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_calculator->showNormal();
    m_calculator->raise();
    m_calculator->activateWindow();
}

void RecordingSession::closeConnectionTools()
{
    if (m_autoTrennen)
        m_autoTrennen->close();
    if (m_calculator)
        m_calculator->close();
    if (warnings::frmTarifWechsel* notice = m_notices->tariffChangeNotice())
        notice->close();
}

// The flag is set before the unload is queued, so start() can see an end that was asked for during
// the set-up.
void RecordingSession::endRecording(meter::MeterState& s)
{
    s.endRequested = true;
    unloadWindow();
}

void RecordingSession::startTick()
{
    if (!m_finishing && !m_timers->ticking())
        m_timers->start();
}

// The first call wins and later ones return. The timers stop at once, so no timed tick falls
// between this call and the queued finish().
void RecordingSession::unloadWindow()
{
    if (m_finishing)
        return;
    m_finishing = true;
    m_timers->stop();
    // Out of the tick that noticed the end: the unload may end the session's owner.
    QTimer::singleShot(0, &m_guard, [this] { finish(); });
}

// Also overtakes an end that is already queued: with m_finishing set and m_finished still false,
// finish() runs here, and the queued call later returns at its first test. The flags must be set
// before that, because finish() calls m_end->unload().
void RecordingSession::endAtShutdown(bool stayOnline)
{
    if (m_finished)
        return;
    record::EndFlags& flags = m_end->flags();
    flags.fShutDownIsHappening = true;
    flags.fDontDisconnectNow = stayOnline;
    if (!m_finishing && m_window && m_window->txtKommentar)
        flags.comment = m_window->txtKommentar->toPlainText();
    m_finishing = true;
    m_timers->stop();
    finish();   // now, not queued: the process may end right after
}

void RecordingSession::finish()
{
    if (m_finished)
        return;   // the queued end after endAtShutdown
    // Set before any work, so a second call that arrives while the unload is still running returns
    // at once.
    m_finished = true;
    // However the recording ends, the comment typed in the meter window goes with it.
    if (m_window && m_window->txtKommentar)
        m_end->flags().comment = m_window->txtKommentar->toPlainText();
    m_popups->closeAll();
    closeConnectionTools();
    // The unload can call back into this session as its RecordingWindow, for a question, a hint or
    // the summary. The meter window therefore has to exist here and is hidden only afterwards.
    m_outcome = m_end->unload();
    if (m_window)
        m_window->hide();
    // Comes last, with the outcome already stored. After endAtShutdown() it is called before that
    // method returns.
    if (onEnded)
        onEnded();
}

// The form has no parent and deletes itself on closing, so destroying the session does not take it
// along.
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

// Closes the same pop-ups and tools as finish() but ends nothing: m_finishing and the timers stay
// as they are.
void RecordingSession::unloadConnectionWindows()
{
    m_popups->closeAll();
    closeConnectionTools();
    if (m_window)
        m_window->unloadConnectionWindows();
}

// Like the pass-on methods below, this does nothing until start() has made the window.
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

// Without a window nobody can be asked, and the answer is yes.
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

// Passed to the window and not to m_shutdown: the window holds the powerOff callback from start()
// that leads there. Without a window the computer stays on.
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

} // namespace vantrel::counter
