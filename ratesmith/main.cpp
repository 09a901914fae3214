/*
 * Builds the Qt application with its translations, picks the message boxes, installs the help key,
 * and hands services, settings, clock, sessions and database path to one RatesmithProgram. The
 * arguments go to its run, and what run returns becomes the exit code.
 */
#include "RatesmithProgram.h"
#include "RatesmithServices.h"

#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/Help.h"
#include "sys/MessageBoxLog.h"
#include "sys/MessageBoxService.h"
#include "sys/QtTranslations.h"
#include "userdb/ProviderDatabase.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    vantrel::sys::installQtTranslations();
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    // Unattended runs (tests, demos) log the boxes instead of showing them.
    const auto boxLog = vantrel::sys::MessageBoxLog::fromEnvironment();
    // The two box types differ, so the cast gives both arms of the conditional their common base.
    vantrel::sys::MessageBoxService& boxes =
        boxLog ? static_cast<vantrel::sys::MessageBoxService&>(*boxLog) : vantrel::sys::QtMessageBoxService::instance();
    vantrel::sys::HelpKey help(boxes, QStringLiteral("ratesmith.htm"));
    app.installEventFilter(&help);
    vantrel::ratesmith::RatesmithServices services(boxes, vantrel::settings::SettingsStore::instance());
    vantrel::ratesmith::CounterSessionSource sessions;
    vantrel::ratesmith::RatesmithProgram program({services, vantrel::settings::SettingsStore::instance(),
                                                  vantrel::sys::SystemClock::instance(), sessions,
                                                  vantrel::userdb::ProviderDatabase::defaultPath()});
    // mid(1) drops the program's own name.
    return program.run(app.arguments().mid(1));
}
