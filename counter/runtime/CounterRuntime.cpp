#include "CounterRuntime.h"

#include "CounterLogOnDialog.h"
#include "CounterState.h"
#include "IsdnReceiverWiring.h"
#include "TargetDialogs.h"
#include "frmStart.h"

#include "logon/SharedDataAccess.h"
#include "settings/SettingsStore.h"
#include "sys/MessageBoxService.h"
#include "userdb/UserDatabase.h"

namespace vantrel::counter {

CounterRuntime::CounterRuntime(CounterState& state, settings::SettingsStore& settings,
                               sys::MessageBoxService& messages, ras::RasBackend& ras, sys::Clock& clock)
    : m_context(state, settings, messages, ras, clock),
      m_dialogs(std::make_unique<TargetDialogs>(state, settings, messages, ras, clock)),
      m_billing(m_context),
      m_recordings(m_context, m_billing),
      m_watch(m_context, *m_dialogs, m_billing, m_recordings),
      m_autoConnect(m_context),
      m_isdn(std::make_unique<IsdnReceiverWiring>(state, settings, clock, *this, *m_dialogs))
{
    // A recording pauses the dial-up watch and auto-connect; its end brings both back.
    connect(&m_recordings, &RecordingWiring::recordingStarting, this, [this] {
        m_watch.stopPoll();
        m_autoConnect.autoConnect().recordingStarted();
    });
    connect(&m_recordings, &RecordingWiring::recordingStopped, this, [this] { m_isdn->recordingEnded(); });
    connect(&m_recordings, &RecordingWiring::idleAgain, this, [this] {
        m_watch.resumeAfterRecording();
        m_autoConnect.autoConnect().recordingEnded();
        emit recordingEnded();
    });
}

CounterRuntime::~CounterRuntime()
{
    // The recording goes before the services it was made with.
    m_isdn.reset();
    m_dialogs.reset();
    m_context.session.reset();
}

void CounterRuntime::beginQuit(bool stayOnline)
{
    m_context.quitting = true;
    m_watch.stopPoll();
    m_autoConnect.stopTimer();
    m_recordings.endAtQuit(stayOnline);
}

void CounterRuntime::unloadStartWindow(bool)
{
    m_watch.stopPoll();
    m_autoConnect.stopTimer();
    m_dialogs->closeAll();
}

void CounterRuntime::isdnStatusText(const QString& text) { m_isdn->handleText(text); }

// DIALERWARNUNG_SIMULIEREN: the window writes its simulation line itself.
void CounterRuntime::showDialerWarning(const QString& number, const QString&) { m_isdn->openDialerWarning(number); }

void CounterRuntime::newManualTarget()
{
    if (m_context.session)
        return;
    // The tray list holds 30 manual targets.
    const QString list =
        m_context.settings.get(m_context.state.sSectionPhonebook, QStringLiteral("ManualConnections"));
    if (list.split(QStringLiteral("*#+"), Qt::SkipEmptyParts).size() >= 30) {
        m_context.messages.warning(QString::fromUtf8(
            "Ihre Verbindungsziele können nicht mehr als 30 manuell gestartete Verbindungen umfassen!\r\r"
            "Entfernen Sie Verbindungsziele, die Sie nicht mehr benötigen, oder wählen Sie\r"
            "(Unbekannt) im Menü, um eine Verbindung ohne Namen aufzuzeichnen."));
        return;
    }
    m_dialogs->askManualTarget([this](const targets::ManualTargetChoice& choice) {
        m_context.state.sVerbindungsziel = choice.target();
        // "(Keiner)" is no tariff, for an unsaved target as for a saved one (it was
        // looked up as a tariff of that name and reported missing).
        if (!choice.saved())
            m_context.startWindowValues.sManuellerProvider =
                choice.unsavedTariff() == QLatin1String(targets::ManualTargetChoice::kNoTariff) ? QString()
                                                                                              : choice.unsavedTariff();
        // StartNewConn: the tray lists, the date routine, then the recording.
        if (m_context.form)
            m_context.form->readPhonebookIntoTray();
        m_billing.runDateRoutine();
        m_context.state.hRasConn.clear();
        m_context.state.fManuelleVerbindung = true;
        m_recordings.startRecording(meter::ConnectionKind::Manual);
        if (choice.saved()) {
            m_context.settings.sync();
            m_context.sendVNMessageApp(QStringLiteral("VERBINDUNGSZIELE_MANUELL_AKTUALISIEREN"));
        }
    });
}

// Group rights on the shared data folder, only when it is shared between OS users.
void CounterRuntime::grantSharedAccess() { logon::SharedDataAccess::apply(userdb::UserDatabase::dataFolder()); }

std::optional<userdb::UnlockedUser> CounterRuntime::runLogOnDialog(const CounterCommandLine& commandLine,
                                                                   bool dontAutolog)
{
    return m_logOnDialog ? m_logOnDialog->run(commandLine, dontAutolog) : std::nullopt;
}

bool CounterRuntime::raiseOpenUserDialog() { return m_logOnDialog && m_logOnDialog->raise(); }

void CounterRuntime::startAutoConnect(int fiveSecondIntervals) { m_autoConnect.autoConnect().start(fiveSecondIntervals); }
void CounterRuntime::autoConnectConfigured() { m_autoConnect.autoConnect().configured(); }
void CounterRuntime::toggleAutoConnect() { m_autoConnect.autoConnect().toggle(); }

} // namespace vantrel::counter
