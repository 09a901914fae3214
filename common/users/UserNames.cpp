/*
 * Checks user names and turns them into folder paths. derivedFolder() does not call
 * checkUserName(); it tests the finished path itself and answers with an empty string when that
 * path is not below the standard folder.
 */
#include "users/UserNames.h"

#include "sys/PathGuard.h"

#include <QDir>

namespace vantrel::users {

NameProblem checkUserName(const QString& trimmedName, const QStringList& others)
{
    if (trimmedName.isEmpty())
        return NameProblem::Empty;
    for (const QChar c : trimmedName)
        if (c.category() == QChar::Other_Control || c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return NameProblem::NotAFolderName;
    // Two dots are refused anywhere, so "Jan..Feb" fails too, while a single dot as in "A. Berg"
    // passes.
    if (trimmedName.contains(QLatin1String("..")) || trimmedName == QLatin1String("."))
        return NameProblem::NotAFolderName;
    const QStringList fixed{QString::fromUtf8(kNewUserEntry), QString::fromUtf8(kAdministratorEntry),
                            QString::fromUtf8(kLogOnNewUserEntry)};
    for (const QString& taken : fixed + others)
        if (!taken.isEmpty() && taken.compare(trimmedName, Qt::CaseInsensitive) == 0)
            return NameProblem::Taken;
    return NameProblem::None;
}

QString withClosingSlash(const QString& folder)
{
    QString f = folder;
    // The size test keeps a root "/" from being cut to nothing. "/d/Anna//" becomes "/d/Anna/"; an
    // empty input becomes "/".
    while (f.size() > 1 && (f.endsWith(QLatin1Char('/')) || f.endsWith(QLatin1Char('\\'))))
        f.chop(1);
    return f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('/');
}

QString derivedFolder(const QString& standardFolder, const QString& trimmedName)
{
    if (standardFolder.isEmpty() || trimmedName.isEmpty())
        return QString();
    const QString folder = withClosingSlash(standardFolder) + trimmedName + QLatin1Char('/');
    // The check needs the cleaned path: with "/d" and the name "..", "/d/../" still begins with
    // "/d/" but cleans to "/".
    const QString clean = QDir::cleanPath(folder);
    // The final path must stay below the standard folder (not be it).
    if (!sys::isPathInside(clean, standardFolder) || QDir::cleanPath(standardFolder) == clean)
        return QString();
    return folder;
}

} // namespace vantrel::users
