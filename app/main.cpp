/*
 * Sets up the Qt application, picks the message box service, installs the help key and hands the
 * command line to the management program. If that returns an exit code the process ends at once;
 * otherwise the event loop runs until the main window reports that it was unloaded.
 */
#include "shell/ManagementProgram.h"
#include "shell/frmVNMain.h"

#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/Help.h"
#include "sys/MessageBoxLog.h"
#include "sys/MessageBoxService.h"
#include "sys/ProcessLauncher.h"
#include "sys/QtTranslations.h"
#include "sys/XdgFolders.h"
#include "ui/ProgramIcon.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    vantrel::sys::installQtTranslations();
    QApplication::setApplicationName(QStringLiteral("Mein Vantrel"));
    QApplication::setWindowIcon(vantrel::ui::programIcon());
    QApplication::setDesktopFileName(QStringLiteral("vantrel-mein-vantrel"));
    // Unattended runs (tests, demos) log the boxes instead of showing them.
    const auto boxLog = vantrel::sys::MessageBoxLog::fromEnvironment();
    // When a log exists the reference points to the object boxLog holds, so boxLog has to be
    // declared before help and program and outlive them.
    vantrel::sys::MessageBoxService& boxes =
        boxLog ? static_cast<vantrel::sys::MessageBoxService&>(*boxLog) : vantrel::sys::QtMessageBoxService::instance();
    vantrel::sys::HelpKey help(boxes, QStringLiteral("vnapp.htm"));
    app.installEventFilter(&help);
    vantrel::app::ManagementProgram program({boxes,
                                             vantrel::settings::SettingsStore::instance(),
                                             vantrel::sys::SystemClock::instance(),
                                             vantrel::sys::QtProcessLauncher::instance(),
                                             vantrel::sys::XdgFolders::appPath()});
    // mid(1) drops the program's own path. A result of 0 or more is the final exit code; a
    // negative one means the event loop is needed.
    const int rc = program.start(app.arguments().mid(1));
    if (rc >= 0)
        return rc;
    // Unloading the main window ends the program, also when it was hidden first.
    QObject::connect(program.window(), &vantrel::app::frmVNMain::unloaded, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    return app.exec();
}
