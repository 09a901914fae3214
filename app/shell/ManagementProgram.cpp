#include "ManagementProgram.h"

#include "ManagementCommandLine.h"
#include "frmVNMain.h"

#include "format/SystemLook.h"
#include "ipc/MessageLinker.h"

#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"

namespace vantrel::app {

QString refusalText()
{
    return QStringLiteral("Dieses Programm ist ein Modul von Vantrel\nund kann nicht selbständig ausgeführt werden!");
}

ManagementProgram::ManagementProgram(ProgramServices services) : m_services(std::move(services)) {}

ManagementProgram::~ManagementProgram()
{
    m_window.reset();
}

int ManagementProgram::refuse()
{
    m_services.boxes.critical(refusalText());
    return 1;
}

int ManagementProgram::start(const QStringList& arguments)
{
    // One instance per OS user: the main window's well-known box.
    m_mainBox = std::make_unique<ipc::MessageLinker>();
    if (!m_mainBox->listenWellKnown(QLatin1String(ipc::kManagementMainWindow))) {
        m_mainBox.reset();
        return 0;
    }

    const auto commandLine = ManagementCommandLine::parse(arguments);
    if (!commandLine)
        return refuse();

    // The session comes from the running counter only; the switches name it.
    const auto session =
        session::SessionRequester::request(commandLine->handle, m_services.sessionTimeoutMs, &m_sessionError);
    if (!session)
        return refuse();
    // "/Usr" must name the user the counter has logged on (empty: the Administrator).
    if (commandLine->user.compare(session->ursprungsbenutzername, Qt::CaseInsensitive) != 0) {
        m_sessionError = session::SessionError::BadAnswer;
        return refuse();
    }

    m_appBox = std::make_unique<ipc::MessageLinker>();
    if (!m_appBox->listen())
        return refuse();

    LogOnValues values =
        LogOnValues::fromSession(*session, m_services.settings, m_services.appPath, m_services.clock.now());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        values.fSmallFonts = screen->logicalDotsPerInchX() < 100;
    // The font actually matched, not the one asked for (fontconfig substitutes).
    values.fTahoma = QFontInfo(QFont(QStringLiteral("Tahoma"))).family().toUpper() == QLatin1String("TAHOMA");
    m_window = std::make_unique<frmVNMain>(
        values,
        MainWindowServices{.settings = m_services.settings, .clock = m_services.clock, .boxes = m_services.boxes,
                           .launcher = m_services.launcher, .clearTypeEnabled = format::IsClearTypeEnabled()},
        m_appBox.get(), commandLine->handle);
    // A second start of the counter raises this window through its box.
    QObject::connect(m_mainBox.get(), &ipc::MessageLinker::textReceived, m_window.get(), [w = m_window.get()]() {
        w->showNormal();
        w->raise();
        w->activateWindow();
    });
    // Commands are served while the start waits for the counter's answers; a BEENDEN
    // among them comes before the caller wires the unload to the end of the event loop.
    bool unloadedWhileStarting = false;
    const QMetaObject::Connection unloadWatch = QObject::connect(
        m_window.get(), &frmVNMain::unloaded, m_window.get(), [&unloadedWhileStarting] { unloadedWhileStarting = true; });
    m_window->load();
    m_window->show();

    // The counter learns this program's command box only here; one that ended in the
    // meantime can no longer tell it to end (BEENDEN), so it ends now by itself.
    if (m_window->SendVNMessage(QStringLiteral("VNAPP_HANDLE_SENT"), m_appBox->handle()) == 0) {
        QObject::disconnect(unloadWatch);
        m_window->unloadMainWindow();
        return 0;
    }
    if (!unloadedWhileStarting)
        m_window->SendVNMessage(QStringLiteral("VNAPP_MAINWINDOW_HANDLE_SENT"), m_mainBox->handle());
    if (!unloadedWhileStarting)
        m_window->SendVNMessage(QStringLiteral("VERBINDUNGSSTATUS_MELDEN"));
    QObject::disconnect(unloadWatch);
    if (unloadedWhileStarting)
        return 0;   // told to end while it announced itself
    // A counter that ended without BEENDEN (a crash, a kill) leaves no window behind:
    // the session it gave belongs to nobody any more.
    m_counterWatch = std::make_unique<QTimer>();
    m_counterWatch->setInterval(kCounterWatchMs);
    QObject::connect(m_counterWatch.get(), &QTimer::timeout, m_window.get(), [this, counter = commandLine->handle] {
        if (ipc::MessageLinker::exists(counter))
            return;
        m_counterWatch->stop();
        m_window->unloadMainWindow();
    });
    m_counterWatch->start();
    return -1;
}

} // namespace vantrel::app
