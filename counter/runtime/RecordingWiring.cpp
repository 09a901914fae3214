/*
 * Starts recordings, offers records kept from earlier ones and returns the counter to idle
 * afterwards. startRecording() settles what is still open, fills the meter's and the recording's
 * contexts from the shared counter state, then creates and starts the session. The session's end
 * reaches back through the host pointer in the record context, and returnToIdle() clears the state
 * and queues the session's release. m_context.session is the lock: while it is set no other
 * recording starts. Steps that can show a dialog are followed by a fresh look at it and at the
 * quitting flag.
 */
#include "RecordingWiring.h"

#include "BillingWiring.h"
#include "CounterState.h"
#include "RuntimeContext.h"
#include "ShutdownInhibitor.h"
#include "frmStart.h"

#include "record/RestoreOffer.h"
#include "record/RestoreRecord.h"
#include "record/frmRestore.h"
#include "record/frmZusammenfassung.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"
#include "sys/ProcessLauncher.h"
#include "sys/SoundPlayer.h"
#include "sys/XdgFolders.h"
#include "userdb/ProviderDatabase.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <QTimer>

namespace vantrel::counter {

namespace {

// Cuts off the milliseconds and does not round: 12:00:05.900 becomes 12:00:05.
QDateTime wholeSeconds(const QDateTime& t)
{
    return QDateTime::fromSecsSinceEpoch(t.toSecsSinceEpoch());
}

} // namespace

RecordingWiring::RecordingWiring(RuntimeContext& context, BillingWiring& billing)
    : m_context(context), m_billing(billing), m_storeRetry(context.clock)
{
}

RecordingWiring::~RecordingWiring() = default;

// The session is tested here as well as in startRecording(), because the lines below would
// otherwise overwrite the target and handle of the connection being recorded.
void RecordingWiring::startManualRecording(const QString& target)
{
    if (m_context.session)
        return;
    m_context.state.sVerbindungsziel = target;
    m_context.state.hRasConn.clear();
    m_context.state.fManuelleVerbindung = true;
    startRecording(meter::ConnectionKind::Manual);
}

// The ISDN flag and the number must be set before startRecording(), which reads the flag for the
// begin time and passes the start window's values to the meter.
void RecordingWiring::startIsdnRecording(const QString& target, const QString& number)
{
    if (m_context.session)
        return;
    CounterState& state = m_context.state;
    state.fISDNVerbindung = true;
    state.fManuelleVerbindung = false;
    state.sVerbindungsziel = target;
    state.hRasConn.clear();
    m_context.startWindowValues.sISDNConnRufNr = number;
    startRecording(meter::ConnectionKind::Isdn);
}

// A recording of another kind is left running.
void RecordingWiring::isdnDisconnected()
{
    if (m_context.session && m_context.session->state().kind == meter::ConnectionKind::Isdn)
        m_context.session->end().isdnDisconnected();
}

// Returns without a recording when one exists or the counter is quitting. The test is repeated
// after the summaries and after the kept records, since a dialog lets other events run, and a call
// or a quit may have come in meanwhile.
void RecordingWiring::startRecording(meter::ConnectionKind kind)
{
    RuntimeContext& c = m_context;
    CounterState& state = c.state;
    if (c.session || c.quitting)
        return;
    // 1.
    QDateTime begin = wholeSeconds(c.clock.now());
    // A call noticed at 12:00:05.9 begins at 12:00:05, or at 12:00:03 with both flags set. The
    // time is taken before any dialog, so waiting for an answer does not shift the begin.
    if (state.fISDNVerbindung && state.fCheckRAS)
        begin = begin.addSecs(-2);   // the Remote Access wait of an ISDN call
    state.dVerbindungsbeginn = begin;
    // The last connection's summary still waits: confirmed as its timer would, so its
    // row, record and budget sums are settled before the new recording begins.
    confirmOpenSummaries();
    if (c.session || c.quitting)
        return;
    // The new recording's record would overwrite a kept one.
    offerKeptRecord();
    if (c.session || c.quitting)
        return;
    // 2, 3.
    emit recordingStarting();
    if (c.form) {
        if (c.form->trayIcon())
            c.form->trayIcon()->hide();
        c.form->hide();
    }
    // 4.
    if (settings::switchOn(c.settings.get(state.sSectionOptions, QStringLiteral("StartConnSound"))))
        c.soundPlayer().play(state.sAppPath + QStringLiteral("Verbunden.wav"));

    // 5. The meter, with the recovery record and the end of the recording.
    meter::MeterContext mc;
    mc.clock = &c.clock;
    mc.settings = &c.settings;
    mc.ras = &c.ras;
    mc.counter = c.counterValues();
    mc.databases = c.meterDatabases();
    c.startWindowValues.tagtarif = state.tagtarif;
    c.startWindowValues.IsFeiertag = state.IsFeiertag;
    c.startWindowValues.dNaechsteProviderBewertung = state.dNaechsteProviderBewertung;
    mc.startWindow = &c.startWindowValues;
    // The billing-date routine runs with the recording's state.
    m_recordingProviderList =
        std::make_unique<billing::ProviderListUpdate>(m_billing.billingContext(), m_billing.providerListHooks());
    m_recordingProviderList->setStartupFinished(true);
    m_recordingStartServices =
        std::make_unique<billing::MeterStartServices>(*m_recordingProviderList, m_billing, &c.messages);
    // The session gets a plain pointer to these services, which stay owned here. returnToIdle()
    // must therefore release the session before them.
    mc.startServices = m_recordingStartServices.get();

    // A member and not a local, because the session and its summary window keep a reference to it.
    // It may be overwritten here only because confirmOpenSummaries() has closed the earlier
    // summary.
    m_recordContext = recordContext();

    meter::MeterState ms;
    ms.kind = kind;
    // Only a dial-up connection has a handle to pass on; for the other kinds it stays empty.
    ms.hRasConn = kind == meter::ConnectionKind::DialUp ? state.hRasConn : QString();
    ms.sVerbindungsziel = state.sVerbindungsziel;
    ms.dVerbindungsbeginn = begin;
    ms.budgets = c.budgetValues();

    // Set before the session exists, as start() can already lead to the end. returnToIdle() takes
    // back both the flag and the inhibitor.
    state.recording = true;
    if (c.inhibitor)
        c.inhibitor->take();
    c.session = std::make_unique<RecordingSession>(std::move(mc), m_recordContext, std::move(ms), c.platform);
    // Must point to the session's own state, since ms has been moved from, and must be set before
    // start(), whose set-up works with the start services.
    m_recordingStartServices->setRecording(&c.session->state());
    // Everything written to this context has to be there before start(), which builds the meter
    // window from it.
    window::MeterWindowContext& wc = c.session->windowContext();
    wc.messages = &c.messages;
    wc.launcher = &sys::QtProcessLauncher::instance();
    wc.sUrsprungsbenutzername = state.session.sUrsprungsbenutzername;
    if (c.form) {
        wc.managementBox = c.form->txtMessageLinker().handle();
        // The tariff editor's change notice goes to the start window, which ignores it.
        wc.startWindowDummyBox = c.form->startWindowBox().handle();
    }
    wc.Tarifzone = c.startWindowValues.Tarifzone;
    wc.mayChangeOptions = state.session.isAdministrator() || state.session.fRechtOptionenAnpassen;
    // The summary's confirmation returns the counter to idle (RecordHost::returnToIdle),
    // at once when the summary is off, else when its window closes.
    c.session->start();
}

// Filled from the current values at each call. startRecording() keeps one result for the session,
// while the restore methods use short-lived ones.
record::RecordContext RecordingWiring::recordContext()
{
    const CounterState& state = m_context.state;
    record::RecordContext rc;
    rc.clock = &m_context.clock;
    rc.settings = &m_context.settings;
    rc.messages = &m_context.messages;
    rc.ras = &m_context.ras;
    rc.sound = &m_context.soundPlayer();
    rc.host = this;
    rc.storeRetry = &m_storeRetry;
    rc.counter = m_context.counterValues();
    rc.sAppPath = state.sAppPath;
    // Without a temporary path the records go to the user's XDG state folder. Writing and
    // restoring both take the folder from here, so they look in the same place.
    rc.stateFolder = state.sTempPath.isEmpty() ? sys::XdgFolders::stateDir() : state.sTempPath;
    rc.connectionDatabase = state.sVerbindungsDB;
    rc.databaseKey = state.session.databaseKey;
    rc.providerDatabase = userdb::ProviderDatabase::defaultPath();
    rc.isAdministrator = state.session.isAdministrator();
    rc.fRechtBeenden = state.session.fRechtBeenden;
    rc.fRechtNichtSpeichern = state.session.fRechtNichtSpeichern;
    rc.autoBeenden = m_context.autoBeenden;
    rc.Tarifzone = m_context.startWindowValues.Tarifzone;
    rc.Carrier = m_context.startWindowValues.Carrier;
    return rc;
}

// Clears the place of the recovery record for the new recording. Nothing is asked when there is
// neither a record with content nor one set aside. With an empty record and one set aside, the
// empty one is removed and the dialog still runs.
void RecordingWiring::offerKeptRecord()
{
    const record::RestoreRecordFile kept(recordContext().stateFolder);
    if (kept.size() <= 0 && kept.setAsideCount() == 0)
        return;
    if (kept.size() == 0)
        kept.remove();
    showRestoreDialog();
    // Still there (not storable again, or the counter is ending): out of the new
    // recording's way, offered again at the next start.
    if (kept.exists())
        kept.setAside();
}

void RecordingWiring::showRestoreDialog()
{
    // The record in place, then each one set aside earlier, once each.
    const record::RestoreRecordFile file(recordContext().stateFolder);
    file.takeBackSetAside();
    // The number of rounds is fixed at the start: a record in place and two set aside give at most
    // three. So a record that is set aside again cannot come round endlessly.
    for (int n = file.setAsideCount() + 1; n > 0 && !m_context.quitting; --n) {
        if (file.size() > 0)
            showRestoreOffer();
        else if (file.size() == 0)
            file.remove();
        // A record that survived its offer still takes up the place, so the loop stops and the
        // others wait for a later offer. It also stops when none is left to take back.
        if (file.exists() || !file.takeBackSetAside())
            break;
    }
}

// With a user present the restore form does the work in its own event loop. Unattended, the same
// offer is put as a yes-or-no message, and after either answer it is unloaded.
void RecordingWiring::showRestoreOffer()
{
    record::RecordContext rc = recordContext();
    sys::MessageBoxService& messages = m_context.messages;
    if (!m_context.unattended) {
        record::frmRestore form(rc, m_context.form);
        form.exec();
        return;
    }
    record::RestoreOffer offer(rc);
    const QString question = offer.view().Label1 + QLatin1Char('\r') + offer.view().Label2;
    if (messages.questionYesNo(question) == sys::MessageBoxService::Answer::Yes) {
        // The button leads through the category page (when there are categories) to the end.
        for (int click = 0; click < 3 && !offer.closed(); ++click)
            if (offer.cmdSichernClicked())
                break;
        // The view is read again, as the clicks may have changed its texts. Without a result there
        // is nothing to report.
        if (offer.result() != record::RestoreResult::None)
            messages.information(offer.view().Label1 + QLatin1Char('\r') + offer.view().Label2);
    } else {
        offer.cmdAbbrechenClicked();
    }
    offer.unload();
}

// The order matters: ending the session may bring up a summary, which the next step then confirms,
// and the inhibitor is released only when both are done, so the system is held back until the rows
// are stored.
void RecordingWiring::endAtQuit(bool stayOnline)
{
    if (m_context.session && !m_context.session->finished())
        m_context.session->endAtShutdown(stayOnline);
    // A summary still open is confirmed as its closing would (its row is stored).
    confirmOpenSummaries();
    if (m_context.inhibitor)
        m_context.inhibitor->release();
}

// No pointer to the summary is kept, so it is looked for among the application's windows. The
// visibility test passes over one that is closed but not yet deleted.
void RecordingWiring::confirmOpenSummaries()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* summary = qobject_cast<record::frmZusammenfassung*>(w); summary && summary->isVisible())
            summary->close();
}

QWidget* RecordingWiring::summaryWindow() const
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* summary = qobject_cast<record::frmZusammenfassung*>(w); summary && summary->isVisible())
            return summary;
    return nullptr;
}

void RecordingWiring::refreshSummaryCategories()
{
    if (auto* summary = qobject_cast<record::frmZusammenfassung*>(summaryWindow()))
        summary->KategorienlisteAktualisieren();
}

bool RecordingWiring::dbNeuAngelegt() { return m_billing.dbNeuAngelegt(); }

// The flag is set even when quitting, before the early return. Any kind other than Month is
// treated as the week.
void RecordingWiring::closeExpiredBudgetPeriod(record::BudgetKind kind)
{
    if (kind == record::BudgetKind::Month)
        m_context.state.MBudgetOut = true;
    else
        m_context.state.WBudgetOut = true;
    // An end asked for by the session or the system waits for nobody: the wizard comes
    // with the next start's budget check.
    if (m_context.quitting)
        return;
    m_billing.closeBudgetPeriod(kind == record::BudgetKind::Month ? BudgetKind::Month : BudgetKind::Week);
}

bool RecordingWiring::raiseOrStartManagement() { return m_context.raiseOrStartManagement(); }

QString RecordingWiring::managementBox() { return m_context.state.hWndMessageLinkerApp; }

// The recording works on its own copy of the budget values; only the two current sums are taken
// back from it.
void RecordingWiring::budgetSumsChanged(const meter::BudgetValues& b)
{
    m_context.state.sngMBudgetCurrent = b.sngMBudgetCurrent;
    m_context.state.sngWBudgetCurrent = b.sngWBudgetCurrent;
}

// The state is cleared at once, but the session stays set until the queued part runs, so a start
// in between is refused. idleAgain comes after the release, which lets its receivers start a new
// recording right away. When quitting, the objects are still released, but neither the tray icon
// nor the signal follows.
void RecordingWiring::returnToIdle()
{
    CounterState& state = m_context.state;
    // Called from inside the session's end: it is released once that has returned.
    if (m_context.inhibitor)
        m_context.inhibitor->release();
    state.recording = false;
    state.fManuelleVerbindung = false;
    state.fISDNVerbindung = false;
    state.hRasConn.clear();
    state.sVerbindungsziel.clear();
    emit recordingStopped();
    QTimer::singleShot(0, this, [this] {
        // The session goes first, as it holds pointers to the start services, and these were built
        // on the provider list.
        m_context.session.reset();
        m_recordingStartServices.reset();
        m_recordingProviderList.reset();
        if (m_context.quitting)
            return;
        if (m_context.form)
            m_context.form->showIdleTrayIcon();
        emit idleAgain();
    });
}

void RecordingWiring::endCounter()
{
    if (m_context.form)
        m_context.form->quit();
}

} // namespace vantrel::counter
