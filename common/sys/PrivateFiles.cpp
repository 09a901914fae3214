/*
 * Creates private folders and takes surplus permission bits off existing files and folders. The
 * setgid bit of a folder is the mark of sharing: new subfolders inherit it, and files are judged
 * by the folder they lie in.
 */
#include "sys/PrivateFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace vantrel::sys::PrivateFiles {

namespace {

bool sharedFolder(const QString& folder)
{
    struct stat st {};
    return ::stat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISGID);
}

} // namespace

bool makePath(const QString& folder)
{
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    if (QFileInfo(path).isDir())
        return true;
    const QString parent = QFileInfo(path).path();
    // Parents are made first, so each new folder can read its parent's final mode. The recursion
    // ends at the root, which is its own parent.
    if (parent == path || !makePath(parent))
        return false;
    mode_t mode = S_IRWXU;
    struct stat up {};
    // A parent with 02770 gives 02770, one with 0755 gives 0700.
    if (::stat(QFile::encodeName(parent).constData(), &up) == 0 && (up.st_mode & S_ISGID))
        mode |= (up.st_mode & S_IRWXG) | S_ISGID;
    const QByteArray native = QFile::encodeName(path);
    // mkdir also fails when another process has just made the folder, which still counts as
    // success.
    if (::mkdir(native.constData(), mode) != 0)
        return QFileInfo(path).isDir();
    ::chmod(native.constData(), mode);   // the umask does not take setgid or group rights away
    return true;
}

bool tighten(const QString& path)
{
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    // lstat looks at the link itself, not at its target.
    if (::lstat(native.constData(), &st) != 0 || S_ISLNK(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode))
        return false;   // sockets and the like look after themselves
    const bool shared = S_ISDIR(st.st_mode) ? (st.st_mode & S_ISGID) != 0 : sharedFolder(QFileInfo(path).path());
    // Bits are only removed: 0644 becomes 0640 in a shared folder and 0600 elsewhere.
    mode_t wanted = st.st_mode & 07777 & ~mode_t(S_IRWXO);
    if (!shared)
        wanted &= ~mode_t(S_IRWXG);
    if (wanted == (st.st_mode & 07777))
        return false;
    return ::chmod(native.constData(), wanted) == 0;
}

int tightenTree(const QString& root)
{
    if (!QFileInfo(root).isDir() || QFileInfo(root).isSymLink())
        return tighten(root) ? 1 : 0;
    // The iterator does not deliver the root itself, so it is handled here.
    int changed = tighten(root) ? 1 : 0;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);   // links to folders are not followed
    while (it.hasNext())
        changed += tighten(it.next()) ? 1 : 0;
    return changed;
}

} // namespace vantrel::sys::PrivateFiles
