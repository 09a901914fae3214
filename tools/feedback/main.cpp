/*
 * Sets up a Qt application with translations, a help key and the settings, then hands the
 * command-line arguments to the feedback program and runs the event loop only if that agrees to
 * start.
 */
#include "FeedbackProgram.h"

#include "settings/SettingsStore.h"
#include "sys/Help.h"
#include "sys/MessageBoxService.h"
#include "sys/QtTranslations.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    vantrel::sys::installQtTranslations();
    QApplication::setApplicationName(QStringLiteral("VNFeedback"));
    vantrel::sys::HelpKey help(vantrel::sys::QtMessageBoxService::instance(), QStringLiteral("vnfeedback.htm"));
    app.installEventFilter(&help);
    vantrel::settings::SettingsStore settings(vantrel::settings::SettingsStore::defaultFilePath());
    vantrel::feedback::FeedbackProgram program(settings, vantrel::sys::QtMessageBoxService::instance());
    // mid(1) drops the program's own path from the arguments; a false return ends the process with
    // 0, before form() is used.
    if (!program.start(QApplication::arguments().mid(1)))
        return 0;
    QObject::connect(program.form(), &QDialog::finished, &app, &QApplication::quit);
    return app.exec();
}
