/*
 * Copies a fixed list of update files over an existing installation. findInstallation has to
 * succeed first, because it sets the program folder that install works on. install then walks the
 * table in order and gives each file it finds to copyFile, which writes a temporary file beside
 * the target and renames it into place. Failures come back as an InstallError whose number the
 * dialog acts on; nullopt means success.
 */
#include "UpdateInstaller.h"

#include "settings/SettingsStore.h"
#include "sys/PathGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace vantrel::update {

// The sources lie side by side in the update's folder, while targets may go one level down:
// "whatsnew.htm" ends up as "HTML-Content/whatsnew.htm". A missing file marked false stops the
// update, one marked true is skipped. The list is built on the first call and shared afterwards.
const std::vector<UpdateFile>& updateFiles()
{
    // The Windows-only files of the classic list (autostart and hang-up helpers,
    // resource library, WinHelp files, icons) have no counterpart here.
    static const std::vector<UpdateFile> files = {
        {"VNCAPI", "VNCAPI", false},
        {"Vantrel", "Vantrel", false},
        {"VNApp", "VNApp", false},
        {"Ratesmith", "Ratesmith", false},
        {"Ratescope", "Ratescope", false},
        {"VNFeedback", "VNFeedback", false},
        {"Rekovo", "Rekovo", false},
        {"Vantrel.chm", "Vantrel.chm", true},
        {"Datenwarnung.wav", "Datenwarnung.wav", true},
        {"SetPerm.dat", "SetPerm.dat", false},   // the counter re-applies the data files' rights at its next start
        {"VNMainLinks.htm", "HTML-Content/VNMainLinks.htm", true},
        {"Hilfe.htm", "HTML-Content/Hilfe.htm", true},
        {"HilfeKontakt.htm", "HTML-Content/HilfeKontakt.htm", true},
        {"whatsnew.htm", "HTML-Content/whatsnew.htm", true},
    };
    return files;
}

namespace {

// Folds the system's error codes into the few numbers the dialog knows. The grouping decides what
// the user sees: ETXTBSY becomes 70 and so leads to the Retry question, while a read-only file
// system counts as write protection, 75. An exhausted quota is reported like a full disk, and an
// unlisted code as a device error.
InstallError errorFromErrno(int err, const QString& path)
{
    switch (err) {
    case EACCES:
    case EPERM:
    case EROFS:
        return {ErrPathFileAccess, QStringLiteral("Fehler beim Zugriff auf Pfad/Datei: %1").arg(path)};
    case ENOENT:
    case ENOTDIR:
        return {ErrPathNotFound, QStringLiteral("Pfad nicht gefunden: %1").arg(path)};
    case ETXTBSY:
        return {ErrPermissionDenied, QStringLiteral("Zugriff verweigert: %1").arg(path)};
    case ENOSPC:
    case EDQUOT:
        return {ErrDiskFull, QStringLiteral("Datenträger voll: %1").arg(path)};
    default:
        return {ErrDeviceIo, QStringLiteral("Geräte-E/A-Fehler: %1").arg(path)};
    }
}

} // namespace

UpdateInstaller::UpdateInstaller(const settings::SettingsStore& settings, QString updatePath, UpdatePort& port)
    : m_settings(settings), m_updatePath(std::move(updatePath)), m_port(port)
{
    // File names are appended directly later: "/opt/upd" becomes "/opt/upd/", which gives
    // "/opt/upd/Rekovo".
    if (!m_updatePath.endsWith(QLatin1Char('/')))
        m_updatePath += QLatin1Char('/');
}

UpdateInstaller::Found UpdateInstaller::findInstallation()
{
    const QString value = m_settings.get(QStringLiteral("Global"), QStringLiteral("AppPath"));
    if (value.isEmpty())
        return Found::Nothing;
    const QFileInfo info(value);
    if (info.isDir()) {
        // Hidden files count as content, sub-folders alone do not.
        if (QDir(value).entryList(QDir::Files | QDir::Hidden).isEmpty())
            return Found::Nothing;
    } else if (!info.exists()) {
        return Found::Nothing;
    }
    // Executables carry no version resource here: a value that names a file passes
    // like a folder, and the folder is the value cut after its last "/".
    m_appPath = value.left(value.lastIndexOf(QLatin1Char('/')) + 1);
    // A value "/opt/vantrel/VNApp" has left "/opt/vantrel/" in m_appPath. The returns with Nothing
    // leave m_appPath unchanged.
    return Found::Installation;
}

std::optional<InstallError> UpdateInstaller::install()
{
    // Replacing the files under a running program would mix two versions.
    if (m_port.programsRunning())
        return InstallError{ErrPermissionDenied, QStringLiteral("Zugriff verweigert")};
    // Resolves links once, so that the targets are built from the real folder. The result is empty
    // when the folder does not exist, and also when findInstallation has not set m_appPath.
    const QString programFolder = QFileInfo(m_appPath).canonicalFilePath();
    if (programFolder.isEmpty())
        return InstallError{ErrPathNotFound, QStringLiteral("Pfad nicht gefunden: %1").arg(m_appPath)};
    for (const UpdateFile& f : updateFiles()) {
        const QString source = m_updatePath + QString::fromLatin1(f.source);
        // isFile follows links and is false for a folder, so a folder with the name of an update
        // file counts as missing.
        if (!QFileInfo(source).isFile()) {
            if (f.optional)
                continue;
            return InstallError{ErrFileNotFound, QStringLiteral("Datei nicht gefunden: %1").arg(source)};
        }
        if (auto error = copyFile(source, programFolder + QLatin1Char('/') + QString::fromLatin1(f.target), programFolder))
            return error;
    }
    return std::nullopt;
}

// All checks on folder and target come before the first write, so a refusal here leaves the target
// untouched.
std::optional<InstallError> UpdateInstaller::copyFile(const QString& source, const QString& target,
                                                      const QString& programFolder)
{
    const QFileInfo targetInfo(target);
    const QString folder = targetInfo.absolutePath();
    if (!QFileInfo(folder).isDir())
        return InstallError{ErrPathNotFound, QStringLiteral("Pfad nicht gefunden: %1").arg(folder)};
    // A sub-folder that is a link out of the program folder is not followed.
    if (!sys::isPathInside(folder, programFolder))
        return InstallError{ErrPathFileAccess, QStringLiteral("Fehler beim Zugriff auf Pfad/Datei: %1").arg(target)};
    // A target that does not exist yet has an empty canonical path and so cannot equal the source,
    // which install has already found.
    if (QFileInfo(source).canonicalFilePath() == targetInfo.canonicalFilePath())
        return std::nullopt;   // started from the program folder itself: already in place
    // The folder itself must be writable, because both the temporary file and the rename change
    // its entries. A target that is a link skips the checks on the target, since rename replaces
    // the link and not the file behind it.
    if (!QFileInfo(folder).isWritable()
        || (targetInfo.exists() && !targetInfo.isSymLink() && (targetInfo.isDir() || !targetInfo.isWritable())))
        return InstallError{ErrPathFileAccess, QStringLiteral("Fehler beim Zugriff auf Pfad/Datei: %1").arg(target)};

    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return InstallError{ErrFileNotFound, QStringLiteral("Datei nicht gefunden: %1").arg(source)};
    // Created in the target's own folder because rename works only within one file system. Until
    // the removal is switched off below, each early return deletes it through the destructor.
    QTemporaryFile out(folder + QStringLiteral("/.VantrelUpdate-XXXXXX"));
    if (!out.open())
        return errorFromErrno(errno, target);
    while (!in.atEnd()) {
        // Reads at most 1 MiB (1 << 20 bytes) at a time, so a large program never has to fit into
        // memory whole.
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return InstallError{ErrDeviceIo, QStringLiteral("Geräte-E/A-Fehler: %1").arg(source)};
        // A short write that leaves errno at 0 is reported as a full disk.
        if (out.write(chunk) != chunk.size())
            return errorFromErrno(errno ? errno : ENOSPC, target);
    }
    // flush hands Qt's buffer to the system and fsync brings it to the disk. Both must precede the
    // rename, or a crash could leave the target's name on incomplete content.
    if (!out.flush() || ::fsync(out.handle()) != 0)
        return errorFromErrno(errno, target);
    // A temporary file starts with rights for its owner only; taking over the source's rights
    // keeps the programs executable.
    out.setPermissions(in.permissions());
    // rename replaces the name only: a program running from the old file keeps it.
    if (std::rename(QFile::encodeName(out.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return errorFromErrno(errno, target);
    // The file now belongs to the installation under its new name, so the destructor must no
    // longer remove it.
    out.setAutoRemove(false);
    return std::nullopt;
}

} // namespace vantrel::update
