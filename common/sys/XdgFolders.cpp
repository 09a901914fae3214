/*
 * Works out the user's folders from the XDG variables, with the customary defaults below the home
 * folder behind them. The base folders come from fromEnv(); the program's own three are built on
 * these and pass through created(), so asking for one also makes it on disk.
 */
#include "sys/XdgFolders.h"

#include "sys/PrivateFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace vantrel::sys::XdgFolders {

namespace {

// An XDG variable counts only when it holds an absolute path (as the XDG rules say).
QString fromEnv(const char* name, const QString& fallbackBelowHome)
{
    const QString v = qEnvironmentVariable(name);
    // A relative value would depend on the current directory, so it is ignored like an unset
    // variable.
    if (!v.isEmpty() && QDir::isAbsolutePath(v))
        return QDir::cleanPath(v);
    return homeDir() + QLatin1Char('/') + fallbackBelowHome;
}

QString created(const QString& path, bool privateMode = false)
{
    if (privateMode)
        PrivateFiles::makePath(path);
    else
        QDir().mkpath(path);
    return path;
}

} // namespace

QString homeDir() { return QDir::cleanPath(QDir::homePath()); }
QString configHome() { return fromEnv("XDG_CONFIG_HOME", QStringLiteral(".config")); }
QString dataHome() { return fromEnv("XDG_DATA_HOME", QStringLiteral(".local/share")); }
QString stateHome() { return fromEnv("XDG_STATE_HOME", QStringLiteral(".local/state")); }

QString dataDir() { return created(dataHome() + QStringLiteral("/vantrel"), true); }
QString stateDir() { return created(stateHome() + QStringLiteral("/vantrel"), true); }
QString configDir() { return created(configHome() + QStringLiteral("/vantrel"), true); }
QString tempDir() { return QDir::cleanPath(QDir::tempPath()); }
QString autostartDir() { return configHome() + QStringLiteral("/autostart"); }
QString applicationsDir() { return dataHome() + QStringLiteral("/applications"); }

QString desktopDir()
{
    // user-dirs.dirs holds lines like XDG_DESKTOP_DIR="$HOME/Schreibtisch".
    QFile f(configHome() + QStringLiteral("/user-dirs.dirs"));
    if (f.open(QIODevice::ReadOnly)) {
        // Only white space may stand before the name, so a line commented out with # does not
        // match.
        static const QRegularExpression re(QStringLiteral("^\\s*XDG_DESKTOP_DIR\\s*=\\s*\"([^\"]*)\"\\s*$"));
        for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
            const auto m = re.match(line);
            if (!m.hasMatch())
                continue;
            QString path = m.captured(1);
            // $HOME is five characters: $HOME/Schreibtisch keeps /Schreibtisch, which goes behind
            // the home folder.
            if (path.startsWith(QLatin1String("$HOME")))
                path = homeDir() + path.mid(5);
            // An entry that is just $HOME/ names no desktop folder of its own; it is skipped,
            // which leaves ~/Desktop unless another line fits.
            if (QDir::isAbsolutePath(path) && QDir::cleanPath(path) != homeDir())
                return QDir::cleanPath(path);
        }
    }
    return homeDir() + QStringLiteral("/Desktop");
}

QString appPath()
{
    // Qt knows the path only once the application object exists; before that the kernel's link to
    // the running program gives it.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

} // namespace vantrel::sys::XdgFolders
