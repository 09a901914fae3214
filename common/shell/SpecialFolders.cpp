/*
 * Translates a folder number into a path with one switch. User folders such as documents or music
 * come from QStandardPaths, the others from an XDG base variable or its fallback below the home
 * folder, with a fixed subfolder appended where needed. The base variables are read again at each
 * call.
 */
#include "shell/SpecialFolders.h"

#include <QDir>
#include <QStandardPaths>

namespace vantrel::shell {

namespace {

QString homeDir()
{
    return QDir::cleanPath(QDir::homePath());
}

// $VAR when it is set to an absolute path, else $HOME/<fallback>.
QString xdgBase(const char* var, const char* fallback)
{
    // A relative value counts as unset, as the XDG rules demand: XDG_CACHE_HOME=cache still gives
    // $HOME/.cache. cleanPath() drops a trailing slash, so the suffixes appended by the callers
    // never produce a double one.
    const QString value = qEnvironmentVariable(var);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(homeDir() + u'/' + QLatin1String(fallback));
}

QString userDir(QStandardPaths::StandardLocation location)
{
    // Qt returns an empty path when it cannot determine the location; it is passed on as "no such
    // folder".
    const QString path = QStandardPaths::writableLocation(location);
    return path.isEmpty() ? QString() : QDir::cleanPath(path);
}

} // namespace

QString GetSpecialFolder(int csidl)
{
    switch (csidl) {
    // The COMMON numbers mean all users' folders but share the per-user result, here and below.
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY:
    case CSIDL_COMMON_DESKTOPDIRECTORY:
        return userDir(QStandardPaths::DesktopLocation);
    case CSIDL_PROGRAMS:
    case CSIDL_STARTMENU:
    case CSIDL_COMMON_STARTMENU:
    case CSIDL_COMMON_PROGRAMS:
        return xdgBase("XDG_DATA_HOME", ".local/share") + QStringLiteral("/applications");
    case CSIDL_STARTUP:
    case CSIDL_COMMON_STARTUP:
        return xdgBase("XDG_CONFIG_HOME", ".config") + QStringLiteral("/autostart");
    case CSIDL_PERSONAL:
    case CSIDL_COMMON_DOCUMENTS:
        return userDir(QStandardPaths::DocumentsLocation);
    case CSIDL_MYMUSIC:
        return userDir(QStandardPaths::MusicLocation);
    case CSIDL_MYVIDEO:
        return userDir(QStandardPaths::MoviesLocation);
    case CSIDL_MYPICTURES:
        return userDir(QStandardPaths::PicturesLocation);
    case CSIDL_TEMPLATES:
        return userDir(QStandardPaths::TemplatesLocation);
    case CSIDL_FONTS:
        return xdgBase("XDG_DATA_HOME", ".local/share") + QStringLiteral("/fonts");
    case CSIDL_APPDATA:
        return xdgBase("XDG_CONFIG_HOME", ".config");
    case CSIDL_LOCAL_APPDATA:
    case CSIDL_COMMON_APPDATA:
        return xdgBase("XDG_DATA_HOME", ".local/share");
    case CSIDL_INTERNET_CACHE:
        return xdgBase("XDG_CACHE_HOME", ".cache");
    case CSIDL_PROFILE:
        return homeDir();
    // CSIDL_FAVORITES lands here along with unknown numbers. Callers must test for "" before
    // appending a file name, or the path would start at the root.
    default:
        return QString();
    }
}

QString tempFolder()
{
    return QDir::cleanPath(QDir::tempPath());
}

} // namespace vantrel::shell
