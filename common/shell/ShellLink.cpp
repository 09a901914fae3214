/*
 * Turns a shortcut description into a desktop entry file. The overload with separate parameters
 * only fills a ShellLinkData and hands it to the struct overload, which checks it, chooses the
 * entry type from what the target is on disk, collects the keys in a DesktopEntryFile, saves it
 * and then marks it executable. autostartLink() just builds the data; nothing is written until the
 * caller passes it to CreateShellLink().
 */
#include "shell/ShellLink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "shell/DesktopEntry.h"

namespace vantrel::shell {

QString desktopFilePathFor(const QString& linkFile)
{
    if (linkFile.endsWith(QStringLiteral(".desktop"), Qt::CaseInsensitive))
        return linkFile;
    // The suffix test ignores case, so "Vantrel.LNK" becomes "Vantrel.desktop"; 4 is the length of
    // ".lnk".
    if (linkFile.endsWith(QStringLiteral(".lnk"), Qt::CaseInsensitive))
        return linkFile.chopped(4) + QStringLiteral(".desktop");
    return linkFile + QStringLiteral(".desktop");
}

QStringList autostartLinkNames()
{
    return {QStringLiteral("PQT7 Vantrel-Autostart.lnk"), QStringLiteral("Vantrel 2004-Autostart.lnk"),
            QStringLiteral("Vantrel 2002-Autostart.lnk"), QStringLiteral("Vantrel 2000-Autostart.lnk"),
            QStringLiteral("Vantrel-Autostart.lnk")};
}

ShellLinkData autostartLink(const QString& folder, const QString& appPath, const QString& iconName)
{
    ShellLinkData link;
    // filePath() adds a missing separator after `folder`; the target below is joined by plain
    // concatenation and depends on the trailing "/" of `appPath`.
    link.linkFile = QDir(folder).filePath(QStringLiteral("Vantrel-Autostart.lnk"));
    // The counter itself starts with the session; there is no separate autostart program.
    link.target = appPath + QStringLiteral("Vantrel");
    link.workingFolder = appPath;
    link.description = QStringLiteral("Startet Vantrel beim Anmelden und überwacht im Hintergrund auf "
                                      "Verbindungen, um sie aufzuzeichnen.");
    link.iconFile = iconName;
    link.showCommand = SW_SHOWNORMAL;
    return link;
}

bool CreateShellLink(const ShellLinkData& link, QString* error)
{
    // Names made of blanks count as missing. The check comes before anything touches the disk.
    if (link.linkFile.trimmed().isEmpty() || link.target.trimmed().isEmpty()) {
        if (error)
            *error = QStringLiteral("Verknüpfung ohne Dateiname oder Ziel");
        return false;
    }
    const QString path = desktopFilePathFor(link.linkFile);
    const QFileInfo target(link.target);
    // isDir() is asked separately because folders normally carry the execute bit and would
    // otherwise pass for programs.
    const bool document = target.exists() && (target.isDir() || !target.isExecutable());

    const QString group = QStringLiteral("Desktop Entry");
    DesktopEntryFile entry;
    entry.set(group, QStringLiteral("Type"), document ? QStringLiteral("Link") : QStringLiteral("Application"));
    entry.set(group, QStringLiteral("Version"), QStringLiteral("1.0"));
    // Taken from the converted path, so ".lnk" never shows in the name; only the last suffix is
    // cut, and "Vantrel 2.5.desktop" gives "Vantrel 2.5".
    entry.set(group, QStringLiteral("Name"), QFileInfo(path).completeBaseName());
    if (!link.description.isEmpty())
        entry.set(group, QStringLiteral("Comment"), link.description);
    // A file URL has no working folder to resolve against, hence the absolute path.
    if (document)
        entry.set(group, QStringLiteral("URL"), QUrl::fromLocalFile(target.absoluteFilePath()).toString());
    else
        entry.set(group, QStringLiteral("Exec"), execCommand(link.target, link.arguments));
    if (!link.workingFolder.isEmpty())
        entry.set(group, QStringLiteral("Path"), link.workingFolder);
    if (!link.iconFile.isEmpty()) {
        entry.set(group, QStringLiteral("Icon"), link.iconFile);
        // Index 0 is the default and is not written: a missing key stands for 0.
        if (link.iconIndex != 0)
            entry.set(group, QStringLiteral("X-Vantrel-IconIndex"), QString::number(link.iconIndex));
    }
    if (!document)
        entry.set(group, QStringLiteral("Terminal"), QStringLiteral("false"));
    // Desktops ignore this private key; the window state is only recorded, as a number
    // (SW_SHOWMAXIMIZED as 3).
    entry.set(group, QStringLiteral("X-Vantrel-ShowCommand"), QString::number(link.showCommand));

    if (!entry.save(path, error))
        return false;
    // Desktops only start entries on the desktop that are marked executable.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return true;
}

bool CreateShellLink(const QString& linkFile, const QString& target, const QString& workingFolder,
                     const QString& arguments, const QString& description, const QString& iconFile, int iconIndex,
                     int showCommand, QString* error)
{
    ShellLinkData linkData;
    linkData.linkFile = linkFile;
    linkData.target = target;
    linkData.workingFolder = workingFolder;
    // Splitting also removes the quotes of the text, which matters because execCommand() quotes
    // each argument anew.
    linkData.arguments = splitWindowsCommandLine(arguments);
    linkData.description = description;
    linkData.iconFile = iconFile;
    linkData.iconIndex = iconIndex;
    linkData.showCommand = showCommand;
    return CreateShellLink(linkData, error);
}

} // namespace vantrel::shell
