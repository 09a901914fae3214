/*
 * Puts the update program together and runs its dialog. The settings and the check for running
 * programs are created before the installer, and the installer before the form, because each later
 * object keeps references to the earlier ones.
 */
#include "UpdateProgram.h"
#include "frmStart.h"

#include "settings/SettingsStore.h"
#include "sys/Help.h"
#include "sys/MessageBoxService.h"
#include "sys/QtTranslations.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    vantrel::sys::installQtTranslations();
    QApplication::setApplicationName(QStringLiteral("VantrelUpdate"));
    vantrel::sys::HelpKey help(vantrel::sys::QtMessageBoxService::instance(), QStringLiteral("vantrelupdate.htm"));
    app.installEventFilter(&help);
    vantrel::settings::SettingsStore settings(vantrel::settings::SettingsStore::defaultFilePath());
    vantrel::update::RunningPrograms running;
    // The update's files are expected beside this executable.
    vantrel::update::UpdateInstaller installer(settings, QApplication::applicationDirPath(), running);
    vantrel::update::frmStart form(installer, vantrel::sys::QtMessageBoxService::instance());
    form.load();
    // Success, failure and cancelling all arrive here through finished, and quit makes the exit
    // code 0 for each.
    QObject::connect(&form, &QDialog::finished, &app, &QApplication::quit);
    return app.exec();
}
