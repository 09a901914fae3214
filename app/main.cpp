#include "shell/ManagementProgram.h"

#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"
#include "sys/ProcessLauncher.h"
#include "sys/XdgFolders.h"
#include "ui/ProgramIcon.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mein Vantrel"));
    QApplication::setWindowIcon(vantrel::ui::programIcon());
    QApplication::setDesktopFileName(QStringLiteral("vantrel-mein-vantrel"));
    vantrel::app::ManagementProgram program({vantrel::sys::QtMessageBoxService::instance(),
                                             vantrel::settings::SettingsStore::instance(),
                                             vantrel::sys::SystemClock::instance(),
                                             vantrel::sys::QtProcessLauncher::instance(),
                                             vantrel::sys::XdgFolders::appPath()});
    const int rc = program.start(app.arguments().mid(1));
    if (rc >= 0)
        return rc;
    return app.exec();
}
