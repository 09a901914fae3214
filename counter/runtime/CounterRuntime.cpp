#include "CounterRuntime.h"

#include "CounterLogOnDialog.h"
#include "CounterState.h"
#include "IsdnReceiverWiring.h"
#include "ShutdownInhibitor.h"
#include "StartupSequence.h"
#include "TargetDialogs.h"
#include "frmStart.h"

#include "billing/BudgetClosing.h"
#include "billing/BudgetSums.h"
#include "billing/DateRoutine.h"
#include "billing/frmBudgetAbschluss.h"
#include "db/Database.h"
#include "legacy/LegacyStart.h"
#include "logon/SharedDataAccess.h"
#include "record/RestoreOffer.h"
#include "record/frmRestore.h"
#include "record/RestoreRecord.h"
#include "sys/MessageBoxService.h"
#include "warnings/frmBudgetUeber.h"
#include "db/DbError.h"
#include "ras/RasBackend.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/ProcessLauncher.h"
#include "sys/SoundPlayer.h"
#include "sys/XdgFolders.h"
#include "userdb/ProviderDatabase.h"
#include "userdb/UserDatabase.h"

#include "billing/frmFeiertagsgruss.h"
#include "billing/frmUpdate.h"
#include "conndb/ConnectionDatabase.h"
#include "ipc/MessageLinker.h"
#include "record/frmZusammenfassung.h"
#include "warnings/AllowanceNoticeText.h"
#include "warnings/RefilledAllowanceReader.h"
#include "warnings/frmKontingentWarnung.h"
#include "warnings/BudgetPie.h"
#include "window/frmHinweis.h"
#include "sys/PrivateFiles.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QThread>

namespace vantrel::counter {

namespace {

QDateTime wholeSeconds(const QDateTime& t)
{
    return QDateTime::fromSecsSinceEpoch(t.toSecsSinceEpoch());
}

QDate dateOf(const OleDate& d) { return d.toDateTime().date(); }

} // namespace

CounterRuntime::CounterRuntime(CounterState& state, settings::SettingsStore& settings,
                               sys::MessageBoxService& messages, ras::RasBackend& ras, sys::Clock& clock)
    : m_state(state),
      m_settings(settings),
      m_messages(messages),
      m_ras(ras),
      m_clock(clock),
      m_monitor(state, settings, ras, *this),
      m_pollTimer(clock, RasMonitor::kIdleMs, [this] { poll(); }),
      m_autoDialTimer(clock, AutoConnect::kTickMs, [this] { m_autoConnect.tick(); }),
      m_autoConnect(state, settings, ras, *this),
      m_storeRetry(clock),
      m_dialogs(std::make_unique<TargetDialogs>(state, settings, messages, ras, clock)),
      m_isdn(std::make_unique<IsdnReceiverWiring>(state, settings, clock, *this, *m_dialogs))
{
}

CounterRuntime::~CounterRuntime() = default;

void CounterRuntime::poll()
{
    const int next = m_monitor.poll();
    if (m_session || next == 0) {
        stopPoll();
        return;
    }
    if (m_pollTimer.interval() != next)
        m_pollTimer.setInterval(next);
    // At rest (no connection, none watched) the next poll would answer the same until the
    // backend reports a change: sleep until then instead of waking every second.
    if (m_state.fCheckRAS && m_pollTimer.isActive() && m_monitor.foundNothing() && !m_monitor.targetKnown()
        && m_state.hRasConn.isEmpty() && m_ras.notifyChanges([this] { rasChanged(); })) {
        stopPoll();
        m_resting = true;
    }
}

void CounterRuntime::rasChanged()
{
    if (!m_resting)
        return;
    m_resting = false;
    // Out of the backend's own delivery; a burst of changes makes one poll.
    QTimer::singleShot(0, this, [this] {
        if (m_session || m_quitting || m_pollTimer.isActive() || !m_state.fCheckRAS)
            return;
        startPoll(m_monitor.interval());
        poll();
    });
}

void CounterRuntime::startPoll(int intervalMs)
{
    m_resting = false;
    m_pollTimer.start(intervalMs);
}

void CounterRuntime::stopPoll()
{
    m_resting = false;
    m_pollTimer.stop();
}

void CounterRuntime::startMonitoring()
{
    // Command7 ("Überwachen"): on, and one poll at once.
    if (m_session || m_quitting)
        return;
    m_monitor.reset(RasMonitor::kIdleMs);
    startPoll(RasMonitor::kIdleMs);
    poll();
}

void CounterRuntime::setPollTimerRunning(bool on)
{
    if (on && m_state.fCheckRAS && !m_session && !m_quitting)
        startPoll(m_pollTimer.interval());
    else if (!on)
        stopPoll();
}

void CounterRuntime::rereadMonitoringKinds()
{
    if (m_form)
        m_form->startMonitoring();   // also closes a running ISDN monitor and sets the tooltip
    else
        m_monitor.rereadOptions();
}

void CounterRuntime::monitoringKindsChanged()
{
    m_monitor.rereadOptions();
    // Watching switched on again: a poll that stopped while it was off (a change seen
    // then is not waited for any more) starts anew.
    if (m_state.fCheckRAS && !m_session && !m_quitting && !m_pollTimer.isActive() && !m_resting) {
        startPoll(m_monitor.interval());
        poll();
    }
}

void CounterRuntime::startIsdnRecording(const QString& target, const QString& number)
{
    if (m_session)
        return;
    m_state.fISDNVerbindung = true;
    m_state.fManuelleVerbindung = false;
    m_state.sVerbindungsziel = target;
    m_state.hRasConn.clear();
    m_startWindowValues.sISDNConnRufNr = number;
    startRecording(meter::ConnectionKind::Isdn);
}

void CounterRuntime::isdnDisconnected()
{
    if (m_session && m_session->state().kind == meter::ConnectionKind::Isdn)
        m_session->end().isdnDisconnected();
}

void CounterRuntime::isdnStatusText(const QString& text) { m_isdn->handleText(text); }

// DIALERWARNUNG_SIMULIEREN: the window writes its simulation line itself.
void CounterRuntime::showDialerWarning(const QString& number, const QString&) { m_isdn->openDialerWarning(number); }

bool CounterRuntime::askForTarget(const QString& name, const QString& info)
{
    stopPoll();
    if (m_quitting)
        return false;
    // "Trennen" ends the watched connection, as the meter window's button would.
    m_dialogs->askRasTarget(name, info, [this] {
        if (m_session)
            m_session->end().hangUpConnection();
        else if (!m_state.hRasConn.isEmpty())
            m_ras.hangUp(m_state.hRasConn);
    });
    // The dialog's unload: the poll runs on with 500 ms; the tray lists show the entry.
    // Ended while the dialog was open: its wait returned without an answer; asking
    // again would spin for ever.
    if (m_quitting)
        return false;
    if (m_form)
        m_form->readPhonebookIntoTray();
    if (m_state.fCheckRAS && !m_session)
        startPoll(RasMonitor::kTargetKnownMs);
    return true;
}

void CounterRuntime::showFoundConnection(const FoundConnectionNotice& notice) { m_dialogs->showFoundConnection(notice); }
void CounterRuntime::closeFoundConnection() { m_dialogs->closeFoundConnection(); }

void CounterRuntime::newManualTarget()
{
    if (m_session)
        return;
    // The tray list holds 30 manual targets.
    const QString list = m_settings.get(m_state.sSectionPhonebook, QStringLiteral("ManualConnections"));
    if (list.split(QStringLiteral("*#+"), Qt::SkipEmptyParts).size() >= 30) {
        m_messages.warning(QString::fromUtf8(
            "Ihre Verbindungsziele können nicht mehr als 30 manuell gestartete Verbindungen umfassen!\r\r"
            "Entfernen Sie Verbindungsziele, die Sie nicht mehr benötigen, oder wählen Sie\r"
            "(Unbekannt) im Menü, um eine Verbindung ohne Namen aufzuzeichnen."));
        return;
    }
    m_dialogs->askManualTarget([this](const targets::ManualTargetChoice& choice) {
        m_state.sVerbindungsziel = choice.target();
        // "(Keiner)" is no tariff, for an unsaved target as for a saved one (it was
        // looked up as a tariff of that name and reported missing).
        if (!choice.saved())
            m_startWindowValues.sManuellerProvider =
                choice.unsavedTariff() == QLatin1String(targets::ManualTargetChoice::kNoTariff) ? QString()
                                                                                              : choice.unsavedTariff();
        // StartNewConn: the tray lists, the date routine, then the recording.
        if (m_form)
            m_form->readPhonebookIntoTray();
        runDateRoutine();
        m_state.hRasConn.clear();
        m_state.fManuelleVerbindung = true;
        startRecording(meter::ConnectionKind::Manual);
        if (choice.saved()) {
            m_settings.sync();
            sendVNMessageApp(QStringLiteral("VERBINDUNGSZIELE_MANUELL_AKTUALISIEREN"), QString());
        }
    });
}

void CounterRuntime::startManualRecording(const QString& target)
{
    if (m_session)
        return;
    m_state.sVerbindungsziel = target;
    m_state.hRasConn.clear();
    m_state.fManuelleVerbindung = true;
    startRecording(meter::ConnectionKind::Manual);
}

meter::CounterValues CounterRuntime::counterValues() const
{
    meter::CounterValues v;
    v.bLand = m_state.bLand;
    v.iCurrencyDecimals = m_state.iCurrencyDecimals;
    v.iWinVersion = m_state.iWinVersion;
    v.fWinNT = m_state.fWinNT;
    v.fShowTips = m_state.ShowTips != 0;
    if (!m_state.sWaehrung.isEmpty())
        v.sWaehrung = m_state.sWaehrung;
    v.VNUserKey = m_state.session.VNUserKey;
    return v;
}

void CounterRuntime::startRecording(meter::ConnectionKind kind)
{
    if (m_session || m_quitting)
        return;
    // 1.
    QDateTime begin = wholeSeconds(m_clock.now());
    if (m_state.fISDNVerbindung && m_state.fCheckRAS)
        begin = begin.addSecs(-2);   // the Remote Access wait of an ISDN call
    m_state.dVerbindungsbeginn = begin;
    // The last connection's summary still waits: confirmed as its timer would, so its
    // row, record and budget sums are settled before the new recording begins.
    confirmOpenSummaries();
    if (m_session || m_quitting)
        return;
    // The new recording's record would overwrite a kept one.
    offerKeptRecord();
    if (m_session || m_quitting)
        return;
    // 2, 3.
    stopPoll();
    m_autoConnect.recordingStarted();
    if (m_form) {
        if (m_form->trayIcon())
            m_form->trayIcon()->hide();
        m_form->hide();
    }
    // 4.
    if (settings::switchOn(m_settings.get(m_state.sSectionOptions, QStringLiteral("StartConnSound"))))
        soundPlayer().play(m_state.sAppPath + QStringLiteral("Verbunden.wav"));

    // 5. The meter, with the recovery record and the end of the recording.
    meter::MeterContext mc;
    mc.clock = &m_clock;
    mc.settings = &m_settings;
    mc.ras = &m_ras;
    mc.counter = counterValues();
    mc.databases = meterDatabases();
    m_startWindowValues.tagtarif = m_state.tagtarif;
    m_startWindowValues.IsFeiertag = m_state.IsFeiertag;
    m_startWindowValues.dNaechsteProviderBewertung = m_state.dNaechsteProviderBewertung;
    mc.startWindow = &m_startWindowValues;
    // The billing-date routine runs with the recording's state.
    m_recordingProviderList = std::make_unique<billing::ProviderListUpdate>(billingContext(), providerListHooks());
    m_recordingProviderList->setStartupFinished(true);
    m_recordingStartServices = std::make_unique<billing::MeterStartServices>(*m_recordingProviderList, *this,
                                                                              &m_messages);
    mc.startServices = m_recordingStartServices.get();

    m_recordContext = recordContext();

    meter::MeterState ms;
    ms.kind = kind;
    ms.hRasConn = kind == meter::ConnectionKind::DialUp ? m_state.hRasConn : QString();
    ms.sVerbindungsziel = m_state.sVerbindungsziel;
    ms.dVerbindungsbeginn = begin;
    ms.budgets = budgetValues();

    m_state.recording = true;
    if (m_inhibitor)
        m_inhibitor->take();
    m_session = std::make_unique<RecordingSession>(std::move(mc), m_recordContext, std::move(ms), m_platform);
    m_recordingStartServices->setRecording(&m_session->state());
    window::MeterWindowContext& wc = m_session->windowContext();
    wc.messages = &m_messages;
    wc.launcher = &sys::QtProcessLauncher::instance();
    wc.sUrsprungsbenutzername = m_state.session.sUrsprungsbenutzername;
    if (m_form) {
        wc.managementBox = m_form->txtMessageLinker().handle();
        // The tariff editor's change notice goes to the start window, which ignores it.
        wc.startWindowDummyBox = m_form->startWindowBox().handle();
    }
    wc.Tarifzone = m_startWindowValues.Tarifzone;
    wc.mayChangeOptions = m_state.session.isAdministrator() || m_state.session.fRechtOptionenAnpassen;
    // The summary's confirmation returns the counter to idle (RecordHost::returnToIdle),
    // at once when the summary is off, else when its window closes.
    m_session->start();
}

record::RecordContext CounterRuntime::recordContext()
{
    record::RecordContext rc;
    rc.clock = &m_clock;
    rc.settings = &m_settings;
    rc.messages = &m_messages;
    rc.ras = &m_ras;
    rc.sound = &soundPlayer();
    rc.host = this;
    rc.storeRetry = &m_storeRetry;
    rc.counter = counterValues();
    rc.sAppPath = m_state.sAppPath;
    rc.stateFolder = m_state.sTempPath.isEmpty() ? sys::XdgFolders::stateDir() : m_state.sTempPath;
    rc.connectionDatabase = m_state.sVerbindungsDB;
    rc.databaseKey = m_state.session.databaseKey;
    rc.providerDatabase = userdb::ProviderDatabase::defaultPath();
    rc.isAdministrator = m_state.session.isAdministrator();
    rc.fRechtBeenden = m_state.session.fRechtBeenden;
    rc.fRechtNichtSpeichern = m_state.session.fRechtNichtSpeichern;
    rc.autoBeenden = m_autoBeenden;
    rc.Tarifzone = m_startWindowValues.Tarifzone;
    rc.Carrier = m_startWindowValues.Carrier;
    return rc;
}

void CounterRuntime::offerKeptRecord()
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

void CounterRuntime::showRestoreDialog()
{
    // The record in place, then each one set aside earlier, once each.
    const record::RestoreRecordFile file(recordContext().stateFolder);
    file.takeBackSetAside();
    for (int n = file.setAsideCount() + 1; n > 0 && !m_quitting; --n) {
        if (file.size() > 0)
            showRestoreOffer();
        else if (file.size() == 0)
            file.remove();
        if (file.exists() || !file.takeBackSetAside())
            break;
    }
}

void CounterRuntime::showRestoreOffer()
{
    record::RecordContext rc = recordContext();
    if (!m_unattended) {
        record::frmRestore form(rc, m_form);
        form.exec();
        return;
    }
    record::RestoreOffer offer(rc);
    const QString question = offer.view().Label1 + QLatin1Char('\r') + offer.view().Label2;
    if (m_messages.questionYesNo(question) == sys::MessageBoxService::Answer::Yes) {
        // The button leads through the category page (when there are categories) to the end.
        for (int click = 0; click < 3 && !offer.closed(); ++click)
            if (offer.cmdSichernClicked())
                break;
        if (offer.result() != record::RestoreResult::None)
            m_messages.information(offer.view().Label1 + QLatin1Char('\r') + offer.view().Label2);
    } else {
        offer.cmdAbbrechenClicked();
    }
    offer.unload();
}

void CounterRuntime::beginQuit(bool stayOnline)
{
    m_quitting = true;
    stopPoll();
    m_autoDialTimer.stop();
    if (m_session && !m_session->finished())
        m_session->endAtShutdown(stayOnline);
    // A summary still open is confirmed as its closing would (its row is stored).
    confirmOpenSummaries();
    if (m_inhibitor)
        m_inhibitor->release();
}

void CounterRuntime::confirmOpenSummaries()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* summary = qobject_cast<record::frmZusammenfassung*>(w); summary && summary->isVisible())
            summary->close();
}

void CounterRuntime::returnToIdle()
{
    // Called from inside the session's end: it is released once that has returned.
    if (m_inhibitor)
        m_inhibitor->release();
    m_state.recording = false;
    m_state.fManuelleVerbindung = false;
    m_state.fISDNVerbindung = false;
    m_state.hRasConn.clear();
    m_state.sVerbindungsziel.clear();
    m_isdn->recordingEnded();
    QTimer::singleShot(0, this, [this] {
        m_session.reset();
        m_recordingStartServices.reset();
        m_recordingProviderList.reset();
        if (m_quitting)
            return;
        if (m_form)
            m_form->showIdleTrayIcon();
        m_monitor.reset(RasMonitor::kAfterMs);
        if (m_state.fCheckRAS)
            startPoll(RasMonitor::kAfterMs);
        m_autoConnect.recordingEnded();
        emit recordingEnded();
    });
}

void CounterRuntime::endCounter()
{
    if (m_form)
        m_form->quit();
}

void CounterRuntime::unloadStartWindow(bool)
{
    stopPoll();
    m_autoDialTimer.stop();
    m_dialogs->closeAll();
}

// Group rights on the shared data folder, only when it is shared between OS users.
void CounterRuntime::grantSharedAccess() { logon::SharedDataAccess::apply(userdb::UserDatabase::dataFolder()); }

std::optional<userdb::UnlockedUser> CounterRuntime::runLogOnDialog(const CounterCommandLine& commandLine,
                                                                   bool dontAutolog)
{
    return m_logOnDialog ? m_logOnDialog->run(commandLine, dontAutolog) : std::nullopt;
}

bool CounterRuntime::raiseOpenUserDialog() { return m_logOnDialog && m_logOnDialog->raise(); }

void CounterRuntime::startAutoConnect(int fiveSecondIntervals) { m_autoConnect.start(fiveSecondIntervals); }
void CounterRuntime::autoConnectConfigured() { m_autoConnect.configured(); }
void CounterRuntime::toggleAutoConnect() { m_autoConnect.toggle(); }

void CounterRuntime::setChecked(bool on)
{
    if (m_form)
        if (QAction* a = m_form->trayAction(QStringLiteral("mnuTrayAutoVerbinden")))
            a->setChecked(on);
}

void CounterRuntime::setTimerRunning(bool on)
{
    if (on && !m_autoDialTimer.isActive() && !m_quitting)
        m_autoDialTimer.start();
    else if (!on)
        m_autoDialTimer.stop();
}

void CounterRuntime::configureInManagement()
{
    if (!m_form)
        return;
    // Forward, or started and its window waited for; only then can it open its
    // auto-connect settings (a command sent before that is lost).
    if (raiseOrStartManagement())
        m_form->SendVNMessageApp(QStringLiteral("AUTOVERBINDEN_KONFIGURIEREN"));
}

void CounterRuntime::setTrayToolTip(const QString& text)
{
    if (m_form && m_form->trayIcon())
        m_form->trayIcon()->setToolTip(text);
}

// The hint window with the budget picture; with nobody at the counter its lines go
// to the message log (CR as the counter's other boxes).
void CounterRuntime::showBudgetLockNotice(const QString& text)
{
    if (m_unattended) {
        QString lines = text;
        m_messages.warning(lines.replace(QLatin1Char('\n'), QLatin1Char('\r')));
        return;
    }
    auto* notice = new window::frmHinweis(window::NoticeWindow::Hint, m_settings,
                                          m_state.session.VNUserKey + QStringLiteral("DontShow"));
    notice->setText(text);
    notice->NichtMehr->hide();   // this notice has no "nicht mehr anzeigen"
    QPixmap pie(104, 49);
    pie.fill(Qt::transparent);
    {
        QPainter painter(&pie);
        warnings::drawBudgetPie(painter, 100);   // the month budget used up
    }
    notice->setPicture(pie);
    notice->place(0, 0);
    notice->show();
    notice->raise();
}

QString CounterRuntime::idleToolTip() { return m_form ? m_form->ÜberwachungsartenTrayToolTipCaption() : QString(); }

std::optional<QVariantList> CounterRuntime::providerAllowance(const QString& tariff)
{
    try {
        db::Database p = db::Database::open(userdb::ProviderDatabase::defaultPath(), {false, true});
        db::Recordset rs = p.openRecordset(
            QStringLiteral("SELECT [Freisekunden], [Übrig], [DatenvolumenZeitraumKontingentBytes], "
                           "[DatenvolumenZeitraumAngefallenBytes], [DatenvolumenBasis] FROM [Provider] "
                           "WHERE [Providername]=?"),
            {db::Value(tariff)});
        if (rs.eof())
            return std::nullopt;
        QVariantList row;
        for (int i = 0; i < 5; ++i) {
            const db::Value v = rs.field(i);
            row << (v.isNull() ? QVariant() : QVariant(v.toDouble()));
        }
        return row;
    } catch (const db::DbError&) {
        return std::nullopt;
    }
}

std::optional<QDateTime> CounterRuntime::lastConnectionEnd(const QString& target)
{
    try {
        db::Database c = db::Database::open(m_state.sVerbindungsDB, {false, true}, m_state.session.databaseKey);
        db::Recordset rs = c.openRecordset(
            QStringLiteral("SELECT Max(Verbindungen.Ende) AS [V] FROM Verbindungen WHERE Verbindungen.Verbindung=?"),
            {db::Value(target)});
        if (rs.eof() || rs.field(0).isNull())
            return std::nullopt;
        return rs.field(0).toDate().toDateTime();
    } catch (const db::DbError&) {
        return std::nullopt;   // errors leave the line empty
    }
}

QDateTime CounterRuntime::now() { return m_clock.now(); }

sys::SoundPlayer& CounterRuntime::soundPlayer() const
{
    return m_platform.sound ? *m_platform.sound : sys::QtSoundPlayer::instance();
}

QString CounterRuntime::managementBox() { return m_state.hWndMessageLinkerApp; }

void CounterRuntime::budgetSumsChanged(const meter::BudgetValues& b)
{
    m_state.sngMBudgetCurrent = b.sngMBudgetCurrent;
    m_state.sngWBudgetCurrent = b.sngWBudgetCurrent;
}

meter::BudgetValues CounterRuntime::budgetValues() const
{
    meter::BudgetValues b;
    b.fMBudget = m_state.fMBudget;
    b.sngMBudgetDM = m_state.MBudgetDM;
    b.sngMBudgetCurrent = m_state.sngMBudgetCurrent;
    b.dMBudgetEnd = dateOf(m_state.dMBudgetEnd);
    b.fWBudget = m_state.fWBudget;
    b.sngWBudgetDM = m_state.WBudgetDM;
    b.sngWBudgetCurrent = m_state.sngWBudgetCurrent;
    b.dWBudgetEnd = dateOf(m_state.dWBudgetEnd);
    return b;
}

void CounterRuntime::takeBudgetValues(const meter::BudgetValues& b)
{
    m_state.fMBudget = b.fMBudget;
    m_state.MBudgetDM = b.sngMBudgetDM;
    m_state.sngMBudgetCurrent = b.sngMBudgetCurrent;
    m_state.dMBudgetEnd = b.dMBudgetEnd.isValid() ? OleDate::fromDateTime(b.dMBudgetEnd.startOfDay()) : OleDate();
    m_state.fWBudget = b.fWBudget;
    m_state.WBudgetDM = b.sngWBudgetDM;
    m_state.sngWBudgetCurrent = b.sngWBudgetCurrent;
    m_state.dWBudgetEnd = b.dWBudgetEnd.isValid() ? OleDate::fromDateTime(b.dWBudgetEnd.startOfDay()) : OleDate();
}

const billing::BillingContext& CounterRuntime::billingContext()
{
    billing::BillingContext& c = m_billing;
    c.clock = &m_clock;
    c.settings = &m_settings;
    c.messages = &m_messages;
    c.ras = &m_ras;
    c.bLand = m_state.bLand;
    if (!m_state.sWaehrung.isEmpty())
        c.sWaehrung = m_state.sWaehrung;
    c.iCurrencyDecimals = m_state.iCurrencyDecimals;
    c.VNUserKey = m_state.session.VNUserKey;
    c.isAdministrator = m_state.session.isAdministrator();
    c.fRechtBudgetAendern = m_state.session.fRechtBudgetAendern;
    c.connectionDatabase = m_state.sVerbindungsDB;
    c.databaseKey = m_state.session.databaseKey;
    c.providerDatabase = userdb::ProviderDatabase::defaultPath();
    return c;
}

billing::ProviderListHooks CounterRuntime::providerListHooks()
{
    billing::ProviderListHooks hooks;
    hooks.budgetsAktualisieren = [this] { recomputeBudgets(); };
    hooks.dbNeuAngelegt = [this] { return dbNeuAngelegt(); };
    hooks.refillNotice = [this](const QString& tariff, bool isTraffic, bool modal) {
        refillNotice(tariff, isTraffic, modal);
    };
    hooks.euroConversionOfTariffs = [this] { legacy::LegacyStart(legacyContext()).tariffEuroConversion(); };
    return hooks;
}

legacy::LegacyStartContext CounterRuntime::legacyContext()
{
    legacy::LegacyStartContext lc;
    lc.settings = &m_settings;
    lc.messageBoxes = &m_messages;
    lc.startWindow = m_form;
    lc.unattended = m_unattended;
    lc.dataFolder = m_state.session.sDatenordner;
    lc.key = m_state.session.databaseKey;
    lc.userKey = m_state.session.VNUserKey;
    lc.programFolder = m_state.sAppPath;
    lc.providerDatabase = userdb::ProviderDatabase::defaultPath();
    lc.country = m_state.bLand;
    lc.today = m_clock.now().date();
    lc.recomputeBudgets = [this] { recomputeBudgets(); };
    // The tariff update window belongs to the online services, which this version does
    // not have: none can be open to close.
    lc.closeTariffUpdateWindow = [] {};
    return lc;
}

void CounterRuntime::recomputeBudgets()
{
    meter::BudgetValues b = budgetValues();
    billing::BudgetSums(billingContext()).BudgetsAktualisieren(b);
    takeBudgetValues(b);
}

void CounterRuntime::refreshTariffList()
{
    billing::ProviderListUpdate update(billingContext(), providerListHooks());
    update.setStartupFinished(!m_state.OnRun);
    update.ProviderlisteAktualisieren(false);
}

void CounterRuntime::runDateRoutine()
{
    billing::DateRoutine::Hooks hooks;
    hooks.startWindowVisible = [this] { return m_form && m_form->isVisible(); };
    hooks.closeExpiredBudgets = [this] {
        if (m_state.MBudgetOut)
            closeBudgetPeriod(BudgetKind::Month);
        if (m_state.WBudgetOut)
            closeBudgetPeriod(BudgetKind::Week);
    };
    hooks.refreshTariffList = [this] { refreshTariffList(); };
    billing::DayState day;
    day.tagtarif = m_state.tagtarif;
    day.IsFeiertag = m_state.IsFeiertag;
    day.lastDateText = m_state.lastDateText;
    day.OnRun = m_state.OnRun;
    billing::DateRoutine(billingContext(), hooks).run(day);
    m_state.tagtarif = day.tagtarif;
    m_state.IsFeiertag = day.IsFeiertag;
    m_state.lastDateText = day.lastDateText;
    m_startWindowValues.tagtarif = day.tagtarif;
    m_startWindowValues.IsFeiertag = day.IsFeiertag;
}

void CounterRuntime::closeBudgetPeriod(BudgetKind kind)
{
    if (kind == BudgetKind::Month)
        m_state.MBudgetOut = false;
    else
        m_state.WBudgetOut = false;
    meter::BudgetValues b = budgetValues();
    billing::BudgetClosing logic(billingContext(), b,
                                 kind == BudgetKind::Month ? billing::BudgetKind::Month : billing::BudgetKind::Week);
    billing::frmBudgetAbschluss form(logic, m_form);
    if (form.start())
        form.exec();
    takeBudgetValues(b);
}

void CounterRuntime::showBudgetExceededNotice(BudgetKind kind)
{
    const bool week = kind == BudgetKind::Week;
    const warnings::text::BudgetOverText t =
        warnings::text::budgetOver(week, week ? m_state.WBudgetDM : m_state.MBudgetDM,
                                   week ? m_state.sngWBudgetCurrent : m_state.sngMBudgetCurrent,
                                   counterValues().programValues());
    (week ? m_state.WBudgetOut : m_state.MBudgetOut) = false;
    if (m_unattended) {
        m_messages.information(t.heading + QLatin1Char('\r') + t.text, QStringLiteral("Vantrel"));
        return;
    }
    warnings::frmBudgetUeber form(m_clock, t, m_form);
    form.exec();
}

void CounterRuntime::takeOverOldData(const QString& versionText)
{
    legacy::LegacyStart start(legacyContext());
    const legacy::TakeoverResult result = start.takeOverOldData(versionText);
    if (result.userHasIsdnRead)
        m_state.UserHasISDN = result.userHasIsdn ? 1 : 0;
    // The user declined to go on (or a stage failed); his message was shown. The counter
    // ends now: no further start step runs on a half-converted database.
    if (result.endProgram && m_form)
        emit m_form->quitRequested();
}

conndb::EuroConversionOutcome CounterRuntime::euroConversion()
{
    legacy::LegacyStart start(legacyContext());
    return start.euroConversion();
}

void CounterRuntime::sendVNMessageApp(const QString& command, const QString& parameter)
{
    if (m_form)
        m_form->SendVNMessageApp(command, parameter);
}

} // namespace vantrel::counter

namespace vantrel::counter {

void CounterRuntime::showHolidayGreeting()
{
    if (m_holidayGreeting)
        m_holidayGreeting->close();
    delete m_holidayGreeting;
    auto* form = new billing::frmFeiertagsgruss(billingContext(), m_state.IsFeiertag);
    m_holidayGreeting = form;
    form->show();
    form->raise();
}

QWidget* CounterRuntime::summaryWindow() const
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* summary = qobject_cast<record::frmZusammenfassung*>(w); summary && summary->isVisible())
            return summary;
    return nullptr;
}

void CounterRuntime::refreshSummaryCategories()
{
    if (auto* summary = qobject_cast<record::frmZusammenfassung*>(summaryWindow()))
        summary->KategorienlisteAktualisieren();
}

void CounterRuntime::pleaseWait(bool shown)
{
    if (!shown) {
        if (m_pleaseWait)
            m_pleaseWait->close();
        return;
    }
    if (!m_pleaseWait) {
        auto* form = new billing::frmUpdate;
        form->ProgressBar1->setRange(0, 0);   // the re-typing reports no steps
        m_pleaseWait = form;
    }
    m_pleaseWait->show();
    m_pleaseWait->raise();
    QCoreApplication::processEvents();   // painted before the long work starts
}

bool CounterRuntime::dbNeuAngelegt()
{
    sys::PrivateFiles::makePath(m_state.session.sDatenordner);
    const conndb::DBNeuAngelegtResult result = conndb::ConnectionDatabase::DBNeuAngelegt(
        m_state.session.sDatenordner, m_state.session.databaseKey, m_state.bLand, [this](const QString& question) {
            return m_messages.questionYesNo(question, QString(), sys::MessageBoxService::Icon::Warning)
                == sys::MessageBoxService::Answer::Yes;
        });
    for (const QString& message : result.build.messages)
        m_messages.critical(message);
    if (result.build.resetBudgetSums)
        resetRunningBudgetSums(m_state, m_settings);
    return result.asked && result.created;
}

void CounterRuntime::closeExpiredBudgetPeriod(record::BudgetKind kind)
{
    if (kind == record::BudgetKind::Month)
        m_state.MBudgetOut = true;
    else
        m_state.WBudgetOut = true;
    // An end asked for by the session or the system waits for nobody: the wizard comes
    // with the next start's budget check.
    if (m_quitting)
        return;
    closeBudgetPeriod(kind == record::BudgetKind::Month ? BudgetKind::Month : BudgetKind::Week);
}

bool CounterRuntime::raiseOrStartManagement()
{
    // A running management program raises its main window when its box hears anything.
    if (!m_state.hWndVNApp.isEmpty() && ipc::MessageLinker::exists(m_state.hWndVNApp)) {
        ipc::MessageLinker::postText(m_state.hWndVNApp, QString::fromLatin1(ipc::kRestoreAppMessage));
        return true;
    }
    m_state.hWndVNApp.clear();
    if (m_quitting || !m_form || !m_form->startManagementProgram())
        return false;
    // Its commands (VNAPP_HANDLE_SENT, VNAPP_MAINWINDOW_HANDLE_SENT) arrive while we wait.
    QDeadlineTimer deadline(kManagementWaitMs);
    while (m_state.hWndVNApp.isEmpty() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return !m_state.hWndVNApp.isEmpty();
}

meter::MeterDatabases CounterRuntime::meterDatabases() const
{
    const QString providerPath = userdb::ProviderDatabase::defaultPath();
    const QString connectionPath = m_state.sVerbindungsDB;
    const QByteArray key = m_state.session.databaseKey;
    meter::MeterDatabases d;
    d.openProvider = [providerPath] { return db::Database::open(providerPath, {false, true}); };
    d.openProviderWritable = [providerPath] { return db::Database::open(providerPath); };
    d.openConnections = [connectionPath, key] { return db::Database::open(connectionPath, {false, true}, key); };
    d.openConnectionsWritable = [connectionPath, key] { return db::Database::open(connectionPath, {}, key); };
    return d;
}

void CounterRuntime::providerlisteAktualisieren(bool recording)
{
    billing::ProviderListUpdate update(billingContext(), providerListHooks());
    update.setStartupFinished(!m_state.OnRun);
    update.ProviderlisteAktualisieren(recording, recording && m_session ? &m_session->state() : nullptr);
}

// BuildCategoriesDB and BuildProviderExtDB on the current connection database.
void CounterRuntime::rebuildCategoryTables()
{
    for (const conndb::StepResult& step :
         {conndb::ConnectionDatabase::BuildCategoriesDB(m_state.sVerbindungsDB, m_state.session.databaseKey),
          conndb::ConnectionDatabase::BuildProviderExtDB(m_state.sVerbindungsDB, m_state.session.databaseKey)})
        if (!step.message.isEmpty())
            m_messages.critical(step.message);
}

void CounterRuntime::refillNotice(const QString& tariff, bool isTraffic, bool modal)
{
    if (m_session) {
        m_session->allowanceWarning(tariff, isTraffic);
        return;
    }
    warnings::AllowanceNoticeInput in;
    in.RefillProvider = tariff;
    in.bIsTraffic = isTraffic;
    in.refill = warnings::readRefilledAllowance(meterDatabases(), tariff);
    const warnings::AllowanceNoticeText t = warnings::AllowanceNoticeText::make(in, counterValues().programValues());
    if (m_unattended) {
        m_messages.information(t.heading + QLatin1Char('\r') + t.text, QStringLiteral("Vantrel"));
        return;
    }
    auto* form = new warnings::frmKontingentWarnung(m_clock);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->fill(t);
    if (modal) {
        form->setWindowModality(Qt::ApplicationModal);
        QEventLoop loop;
        connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
        form->show();
        form->raise();
        loop.exec();
    } else {
        form->show();
        form->raise();
    }
}

} // namespace vantrel::counter
