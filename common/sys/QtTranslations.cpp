/*
 * Loads Qt's own German texts and returns how many catalogues were installed.
 */
#include "sys/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vantrel::sys {

int installQtTranslations()
{
    auto* app = QCoreApplication::instance();
    // Translators are installed on the application object, so it must exist before this call.
    if (!app)
        return 0;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QLocale german(QLocale::German, QLocale::Germany);
    int loaded = 0;
    // qtbase holds the widgets' dialogs and buttons; qtmultimedia the sound errors.
    for (const char* catalogue : {"qtbase", "qtmultimedia"}) {
        auto* translator = new QTranslator(app);
        // An installed translator must stay alive while in use; the application owns it as parent.
        // One that fails is deleted at once.
        if (translator->load(german, QString::fromLatin1(catalogue), QStringLiteral("_"), folder)
            && QCoreApplication::installTranslator(translator)) {
            ++loaded;
        } else {
            delete translator;
        }
    }
    return loaded;
}

} // namespace vantrel::sys
