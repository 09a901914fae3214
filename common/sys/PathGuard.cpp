/*
 * Decides whether a path lies in a folder by bringing both to an absolute form with links resolved
 * and comparing them as text. Whatever cannot be resolved counts as outside.
 */
#include "sys/PathGuard.h"

#include <QDir>
#include <QFileInfo>

namespace vantrel::sys {

namespace {

// The path with the longest existing ancestor canonicalised (links resolved) and
// the rest appended; a file that does not exist yet is still placed correctly.
QString resolved(const QString& path)
{
    QString existing = QDir::cleanPath(path);
    QString rest;
    // Moves missing names from the end into rest. With only "/data" existing, "/data/new/a.txt"
    // gives rest "a.txt", then "new/a.txt", and stops at "/data".
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0) {
            rest = existing.mid(slash + 1) + (rest.isEmpty() ? QString() : QLatin1Char('/') + rest);
            existing = QStringLiteral("/");
            break;
        }
        rest = existing.mid(slash + 1) + (rest.isEmpty() ? QString() : QLatin1Char('/') + rest);
        existing.truncate(slash);
    }
    QString base = QFileInfo(existing).canonicalFilePath();
    if (base.isEmpty())
        return {};
    if (rest.isEmpty())
        return base;
    // With base "/" the joined text starts with two slashes, which cleanPath() folds into one.
    return QDir::cleanPath(base + QLatin1Char('/') + rest);
}

} // namespace

bool isPathInside(const QString& path, const QString& folder)
{
    if (path.isEmpty() || folder.isEmpty() || !QDir::isAbsolutePath(path) || !QDir::isAbsolutePath(folder))
        return false;
    const QString p = resolved(path);
    const QString f = resolved(folder);
    if (p.isEmpty() || f.isEmpty())
        return false;
    if (p == f)
        return true;
    // The closing slash keeps "/data2/x" from counting as inside "/data"; the root already ends in
    // one.
    const QString prefix = f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('/');
    return p.startsWith(prefix);
}

bool isPathInsideAny(const QString& path, const QStringList& folders)
{
    for (const QString& f : folders)
        if (isPathInside(path, f))
            return true;
    return false;
}

} // namespace vantrel::sys
