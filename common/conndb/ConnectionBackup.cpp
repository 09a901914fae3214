/*
 * Writes a backup under a temporary name first and moves it over the target only once it is
 * finished.
 */
#include "conndb/ConnectionBackup.h"

#include "db/Database.h"
#include "db/DbError.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cstdio>

namespace vantrel::conndb {

void backupConnectionDatabase(const QString& source, const QByteArray& key, const QString& target)
{
    const QFileInfo fi(target);
    // The same folder keeps the rename within one file system, and the random part keeps parallel
    // backups apart.
    const QString temp = fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QLatin1Char('.')
                         + QUuid::createUuid().toString(QUuid::Id128).left(12) + QStringLiteral(".tmp");
    db::Database::backup(source, temp, key);
    // std::rename replaces an existing target in one step on POSIX systems, whereas QFile::rename
    // would refuse it.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(fi.absoluteFilePath()).constData()) != 0) {
        QFile::remove(temp);
        throw db::DbError(db::JetError::FileInUse,
                          QStringLiteral("Die Datei %1 kann nicht ersetzt werden").arg(fi.absoluteFilePath()));
    }
}

} // namespace vantrel::conndb
