/*
 * Sets up the application's services as locals of main and hands control to the program object.
 * QApplication is declared first because the event filter needs it, and so it is also destroyed
 * last.
 */
#include "ChartDesktop.h"
#include "RatescopeProgram.h"

#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/Help.h"
#include "sys/MessageBoxService.h"
#include "sys/ProcessLauncher.h"
#include "sys/QtTranslations.h"
#include "userdb/ProviderDatabase.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    vantrel::sys::installQtTranslations();
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    vantrel::sys::HelpKey help(vantrel::sys::QtMessageBoxService::instance(), QStringLiteral("ratescope.htm"));
    app.installEventFilter(&help);
    vantrel::ratescope::ChartDesktop desktop(vantrel::sys::QtMessageBoxService::instance(),
                                             vantrel::sys::QtProcessLauncher::instance());
    vantrel::ratescope::RatescopeProgram program({desktop, vantrel::settings::SettingsStore::instance(),
                                                  vantrel::sys::SystemClock::instance(),
                                                  vantrel::userdb::ProviderDatabase::defaultPath()});
    // mid(1) drops the executable's own name; a start with a tariff key, /Benutzer and a user
    // passes on those three.
    return program.run(app.arguments().mid(1));
}
