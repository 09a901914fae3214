#include "CounterProgram.h"

#include "CounterApplication.h"
#include "CounterEnd.h"
#include "DesktopEntries.h"
#include "CounterLogOnDialog.h"
#include "CounterParts.h"
#include "CounterRuntime.h"
#include "CounterServices.h"
#include "CounterState.h"
#include "MessageBoxLog.h"
#include "StartupSequence.h"
#include "ShutdownInhibitor.h"
#include "TrayWatch.h"
#include "RecordingSession.h"
#include "frmStart.h"

#include "window/DontShowTags.h"
#include "window/frmCounter.h"
#include "window/KeepAbove.h"
#include "window/frmHinweis.h"

#include "db/Database.h"
#include "ras/RasBackend.h"
#include "record/RestoreRecord.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/Desktop.h"
#include "sys/ShiftedClock.h"
#include "sys/Help.h"
#include "sys/MessageBoxService.h"
#include "sys/ProcessLauncher.h"
#include "sys/QtTranslations.h"
#include "sys/XdgFolders.h"
#include "ui/ProgramIcon.h"

#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QSystemTrayIcon>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace vantrel::counter {

CounterProgram::CounterProgram(const CounterCommandLine& commandLine, CounterEnvironment environment)
    : m_commandLine(commandLine), m_env(environment)
{
    const bool unattended = m_env.messageBoxLog != nullptr;
    // SQL Date() and Now() read the counter's clock, as its timers do.
    db::Database::setNowFunction([&clock = m_env.clock] { return clock.nowOle(); });
    m_state = std::make_unique<CounterState>();
    m_runtime = std::make_unique<CounterRuntime>(*m_state, m_env.settings, m_env.messageBox, m_env.ras, m_env.clock);
    m_form = std::make_unique<frmStart>(*m_state, m_env.settings, m_env.messageBox, m_env.launcher, m_env.ras,
                                        *m_runtime);
    m_runtime->setForm(m_form.get());
    m_runtime->setUnattended(unattended);
    m_runtime->setAutoBeenden(m_commandLine.autoBeenden());
    m_services = std::make_unique<CounterServices>(*m_form, m_env.settings, m_env.clock, m_env.messageBox,
                                                   m_env.messageBoxLog, m_env.ras, *m_runtime);
    m_logOnDialog = std::make_unique<CounterLogOnDialog>(*m_state, m_env.settings, m_env.messageBox);
    m_logOnDialog->setUnattended(unattended);
    m_runtime->setLogOnDialog(m_logOnDialog.get());
    m_trayWatch = std::make_unique<TrayWatch>(
        [] { return sys::QtDesktop::instance().hasTray(); }, [this] { showTrayIcon(); },
        [this](const QString& notice) { showNoTrayNotice(notice); });
    m_end = std::make_unique<CounterEnd>(*m_state, m_env.settings, m_env.clock, m_env.messageBox, [this] {
        m_trayWatch->stop();
        if (m_form->trayIcon())
            m_form->trayIcon()->hide();
    });
    connect(m_form.get(), &frmStart::quitRequested, this, [this] { end(); });
    connect(m_form.get(), &frmStart::logOffRequested, this, &CounterProgram::logOff);
    connect(m_form.get(), &frmStart::meterWindowWanted, this, [this] {
        if (RecordingSession* recording = m_runtime->recording())
            if (window::frmCounter* meter = recording->meterWindow())
                meter->bringBack();
    });
}

void CounterProgram::showNoTrayNotice(const QString& text)
{
    const QString section = m_state->session.VNUserKey + QStringLiteral("DontShow");
    const QString key = window::dontShowKey(QStringLiteral("OhneTray"), window::NoticeWindow::Hint);
    if (!window::mayShow(m_env.settings, section, key))
        return;
    std::fprintf(stderr, "Vantrel: %s\n", qUtf8Printable(QString(text).replace(u'\n', u' ')));
    // A window of its own, not modal: the counter goes on monitoring meanwhile.
    auto* hint = new window::frmHinweis(window::NoticeWindow::Hint, m_env.settings, section);
    hint->setObjectName(QStringLiteral("frmOhneTray"));
    hint->setWindowTitle(QStringLiteral("Vantrel läuft ohne Symbol"));
    hint->setTag(QStringLiteral("OhneTray"));
    hint->setText(text);
    hint->show();
    // The management program usually opens right after and must not cover the hint.
    window::KeepAbove::keep(hint);
}

CounterProgram::~CounterProgram() { db::Database::setNowFunction({}); }

void CounterProgram::runSequence()
{
    m_inStart = true;
    // A record set aside while a new recording started, or left waiting for a busy
    // database, comes back for the start's offer.
    const record::RestoreRecordFile restoreRecord(sys::XdgFolders::stateDir());
    restoreRecord.releaseHeld();
    restoreRecord.takeBackSetAside();
    StartupSequence sequence(*m_services, m_env.settings, *m_state, m_commandLine);
    m_sequence = &sequence;
    const auto outcome = sequence.run();
    m_sequence = nullptr;
    m_inStart = false;
    m_env.settings.sync();
    if (m_ended)
        return;   // ended while the start ran (BEENDEN, the session's end)
    if (outcome == StartupSequence::Outcome::Exit) {
        m_exitCode = sequence.exitCode();
        m_ended = true;
        emit finished(m_exitCode);
        return;
    }
    m_trayWatch->start();
}

bool CounterProgram::start()
{
    runSequence();
    return !m_ended;
}

void CounterProgram::showTrayIcon()
{
    // While a recording runs the meter window owns the tray icon.
    if (m_state->recording)
        return;
    if (QSystemTrayIcon* icon = m_form->trayIcon())
        icon->hide();   // the new tray host knows nothing of the old icon
    m_form->showIdleTrayIcon();
}

void CounterProgram::closeDay(bool logOff, bool mayAsk)
{
    m_trayWatch->stop();
    m_runtime->unloadStartWindow(logOff);
    m_end->stop(mayAsk);
    if (m_form->trayIcon())
        m_form->trayIcon()->hide();
    m_env.settings.sync();
}

void CounterProgram::logOff()
{
    if (m_ended || m_inStart)
        return;
    // The management program belongs to the user whose turn ends.
    m_form->SendVNMessageApp(QStringLiteral("BEENDEN"));
    m_logOnDialog->turn().logOff();
    closeDay(true);
    *m_state = CounterState();   // fTahoma, fMBudget, fWBudget and the rest start afresh
    m_end->newTurn();
    m_services->setDontAutolog(m_logOnDialog->turn().dontAutolog());
    runSequence();
}

void CounterProgram::end(bool stayOnline)
{
    endAs(stayOnline, true);
}

void CounterProgram::endBySystem(bool stayOnline)
{
    endAs(stayOnline, false);
}

void CounterProgram::endAs(bool stayOnline, bool mayAsk)
{
    if (m_ended)
        return;
    m_ended = true;
    if (m_sequence)
        m_sequence->stop();
    // The row first: whatever follows may be cut short.
    m_runtime->beginQuit(stayOnline);
    m_form->SendVNMessageApp(QStringLiteral("BEENDEN"));
    closeDay(false, mayAsk);
    m_exitCode = 0;
    // Ended while the log-on dialog waits: it closes without a log-on.
    m_logOnDialog->closeOpenDialogs();
    emit finished(0);
}

void CounterProgram::endOfSession(bool mayAsk)
{
    if (m_ended)
        return;
    bool stayOnline = false;
    RecordingSession* session = m_runtime->recording();
    const CounterSession& user = m_state->session;
    if (mayAsk && session && !session->finished() && session->state().kind == meter::ConnectionKind::DialUp
        && !session->state().hRasConn.isEmpty() && (user.isAdministrator() || user.fRechtNichtSpeichern)) {
        const QString text =
            QStringLiteral("Es besteht noch eine DFÜ-Verbindung mit ") + session->state().sVerbindungsziel
            + QStringLiteral(".\rMöchten Sie, dass Vantrel diese Verbindung jetzt trennt?\r\r(Sie sollten die "
                             "Verbindung allerdings nicht trennen, wenn zur Zeit noch\randere Benutzer am Computer "
                             "angemeldet sind und diese die\rVerbindung möglicherweise weiterhin nutzen möchten.)\r\r"
                             "Ja = Verbindung trennen\rNein = Verbindung nicht trennen");
        stayOnline = m_env.messageBox.questionYesNo(text, QStringLiteral("Vantrel")) == sys::MessageBoxService::Answer::No;
    }
    endBySystem(stayOnline);
}

QString settingsDamageText(const settings::SettingsStore::FileCheck& check, const QString& path)
{
    const bool unreadable = check.state == settings::SettingsStore::FileCheck::State::Unreadable;
    QString text = unreadable ? QStringLiteral("Die Einstellungsdatei von Vantrel konnte nicht gelesen werden:\r")
                              : QStringLiteral("Die Einstellungsdatei von Vantrel ist beschädigt:\r");
    text += path + QStringLiteral("\r\r");
    text += unreadable ? QStringLiteral("Vantrel verwendet nun die Standardeinstellungen.")
                       : QStringLiteral("Was nicht gelesen werden konnte, erhält nun wieder seinen Standardwert.");
    if (!check.keptAside.isEmpty())
        text += QStringLiteral("\r\rDie bisherige Datei wurde unverändert aufbewahrt als:\r") + check.keptAside;
    return text;
}

namespace {

int g_signalPipe[2] = {-1, -1};

void onTerminate(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(g_signalPipe[0], &c, 1);
}

} // namespace

int runCounter(int argc, char** argv)
{
    CounterApplication app(argc, argv);
    sys::installQtTranslations();
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    QApplication::setQuitOnLastWindowClosed(false);   // the counter lives in the tray
    QApplication::setWindowIcon(ui::programIcon());
    QApplication::setDesktopFileName(QStringLiteral("vantrel"));
    // The application list's entries and the icon they name (an installer's work on Windows).
    DesktopEntries::install(sys::XdgFolders::appPath() + QLatin1Char('/'));

    const CounterCommandLine commandLine = CounterCommandLine::fromArguments(QApplication::arguments().mid(1));
    const auto messageBoxLog = MessageBoxLog::fromEnvironment();
    sys::MessageBoxService& messageBox =
        messageBoxLog ? static_cast<sys::MessageBoxService&>(*messageBoxLog) : sys::QtMessageBoxService::instance();
    app.setMessageBoxService(&messageBox);
    sys::HelpKey help(messageBox, QStringLiteral("vantrel.htm"));
    app.installEventFilter(&help);
    // Before anything reads the settings: damage is kept aside and told, then the
    // default check writes what is missing.
    const QString settingsPath = settings::SettingsStore::defaultFilePath();
    const settings::SettingsStore::FileCheck settingsCheck = settings::SettingsStore::checkFile(settingsPath);
    if (settingsCheck.state != settings::SettingsStore::FileCheck::State::Sound)
        messageBox.warning(settingsDamageText(settingsCheck, settingsPath), QStringLiteral("Vantrel"));
    const auto rasBackend = ras::createRasBackend();
    // Tests and demos move the counter's time through an offset file.
    const auto shiftedClock = sys::ShiftedClock::fromEnvironment(sys::SystemClock::instance());
    sys::Clock& clock = shiftedClock ? static_cast<sys::Clock&>(*shiftedClock) : sys::SystemClock::instance();
    CounterProgram program(commandLine,
                           {settings::SettingsStore::instance(), messageBox, messageBoxLog.get(), *rasBackend, clock,
                            sys::QtProcessLauncher::instance()});
    QObject::connect(&program, &CounterProgram::finished, &app, [](int code) { QApplication::exit(code); });

    // The desktop session ends: a running recording is stored, then the user's day is
    // closed as by "Vantrel beenden". Direct: the session manager waits for us.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &program, [&program](QSessionManager& manager) {
        const bool mayAsk = manager.allowsInteraction();
        program.endOfSession(mayAsk);
        if (mayAsk)
            manager.release();
    }, Qt::DirectConnection);
    // The machine goes down (logind): the row is stored before the delay lock goes.
    LogindInhibitor inhibitor;
    program.runtime().setShutdownInhibitor(&inhibitor);
    QObject::connect(&inhibitor, &ShutdownInhibitor::shutdownPending, &program, [&program] { program.endBySystem(); });
    std::unique_ptr<QSocketNotifier> terminateNotifier;
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) == 0) {
        terminateNotifier = std::make_unique<QSocketNotifier>(g_signalPipe[1], QSocketNotifier::Read);
        QObject::connect(terminateNotifier.get(), &QSocketNotifier::activated, &program, [&program] {
            char c;
            [[maybe_unused]] const auto n = ::read(g_signalPipe[1], &c, 1);
            program.endBySystem();
        });
        struct sigaction action {};
        action.sa_handler = onTerminate;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        // SIGHUP: the terminal or the session went away; the recording is stored as well.
        for (int signal : {SIGTERM, SIGINT, SIGHUP})
            ::sigaction(signal, &action, nullptr);
    }

    if (!program.start())
        return program.exitCode();
    return QApplication::exec();
}

} // namespace vantrel::counter
