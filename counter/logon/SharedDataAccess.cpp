/*
 * Opens the shared data folder, its HTML folder and three data files to the folder's group by
 * adding permission bits. apply() first asks isShared() and then runs applyRights(), which sends
 * each path through addMode(). The results tell whether a mode was changed, so false covers both a
 * failure and rights that were already in place.
 */
#include "SharedDataAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantrel::logon {

namespace {

bool addMode(const QString& path, mode_t extra)
{
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    // lstat: a link inside the data folder must not open a file elsewhere.
    if (::lstat(native.constData(), &st) != 0 || S_ISLNK(st.st_mode))
        return false;
    if (st.st_uid != ::geteuid())
        return false;   // only the owner may change it; leave others' files alone
    // Bits are added and none removed: a file with 0640 gets 0660, a folder with 0755 gets 02775.
    const mode_t wanted = (st.st_mode & 07777) | extra;
    if (wanted == (st.st_mode & 07777))
        return false;
    return ::chmod(native.constData(), wanted) == 0;
}

} // namespace

bool SharedDataAccess::isShared(const QString& dataFolder)
{
    struct stat st {};
    if (::stat(QFile::encodeName(dataFolder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    // An owner without a passwd entry counts as not shared.
    const passwd* owner = ::getpwuid(st.st_uid);
    return owner && owner->pw_gid != st.st_gid;
}

bool SharedDataAccess::apply(const QString& dataFolder)
{
    return isShared(dataFolder) && applyRights(dataFolder);
}

bool SharedDataAccess::applyRights(const QString& dataFolder)
{
    const QDir dir(dataFolder);
    bool changed = addMode(dir.absolutePath(), S_IRGRP | S_IWGRP | S_IXGRP | S_ISGID);
    const QString html = dir.filePath(QStringLiteral("HTML-Content"));
    if (QFileInfo(html).isDir())
        changed |= addMode(html, S_IRGRP | S_IWGRP | S_IXGRP | S_ISGID);
    // Files get no execute bit, and absent ones are skipped.
    for (const char* name : {"VNBenutzer.dat", "VNProvider.dat", "Vantrel530.mdb"}) {
        const QString file = dir.filePath(QString::fromLatin1(name));
        if (QFileInfo::exists(file))
            changed |= addMode(file, S_IRGRP | S_IWGRP);
    }
    return changed;
}

} // namespace vantrel::logon
