/*
 * Turns a ShortcutRequest into the data of a desktop entry that starts the program for one target,
 * and supplies the explaining text of the dialog. shortcutLink does the assembling and takes the
 * argument list, the file name and the icon index from the other functions. Nothing is written to
 * disk here and no state is kept between calls.
 */
#include "targets/ShortcutLink.h"

#include "ui/ProgramIcon.h"

#include <QDir>

namespace vantrel::app::targets {

// Name "Heim", autoBeenden and user "anna" give /StartRas, Heim*#+, /AutoBeenden, /Benutzer, anna.
// Without a user the list ends at /Benutzer.
QStringList shortcutArguments(const ShortcutRequest& request)
{
    // The switch with the name stays first: the counter takes the name from there
    // up to the first "*#+". /Benutzer stays last: the user is the rest of the line.
    QStringList args{request.manual ? QStringLiteral("/StartMan") : QStringLiteral("/StartRas"),
                     request.name + QStringLiteral("*#+")};
    if (request.autoBeenden)
        args << QStringLiteral("/AutoBeenden");
    args << QStringLiteral("/Benutzer");
    if (!request.user.isEmpty())
        args << request.user;
    return args;
}

QString shortcutFileName(const QString& name)
{
    QString out;
    for (QChar c : name)
        out += (c == u'/' || c == u'\\' || c.unicode() < 32 || c.unicode() == 127) ? QChar(u'_') : c;
    // The dot stays, behind the underscore: ".net" ends as "_.net.desktop", an empty name as
    // "_.desktop".
    if (out.startsWith(u'.') || out.isEmpty())
        out.prepend(u'_');
    // Room for ".desktop" within the 255 bytes of a file name.
    while (out.toUtf8().size() > 240)
        out.chop(1);
    // At most 240 bytes plus the 8 of the suffix make 248.
    return out + QStringLiteral(".desktop");
}

int shortcutIconIndex(bool manual, int iOSKind)
{
    // Tested first, so iOSKind has no effect on a manual target.
    if (manual)
        return 1;
    return (iOSKind == 3 || iOSKind == 5 || iOSKind == 6) ? 3 : 2;
}

shell::ShellLinkData shortcutLink(const ShortcutRequest& request)
{
    shell::ShellLinkData link;
    // shortcutFileName leaves no "/" in the name, so the entry lies directly in desktopFolder.
    link.linkFile = QDir(request.desktopFolder).filePath(shortcutFileName(request.name));
    // Joined without a separator, hence the trailing "/" that appPath must have.
    link.target = request.appPath + QStringLiteral("Vantrel");
    link.workingFolder = request.appPath;
    link.arguments = shortcutArguments(request);
    link.description = request.manual
        ? QStringLiteral("Startet Vantrel und zeichnet eine neue Verbindung mit ") + request.name
              + QStringLiteral(" auf.")
        : QStringLiteral("Stellt die Verbindung mit ") + request.name + QStringLiteral(" her und zeichnet sie mit Vantrel auf.");
    link.iconFile = QLatin1String(ui::kProgramIconName);
    link.iconIndex = shortcutIconIndex(request.manual, request.iOSKind);
    link.showCommand = shell::SW_SHOWNORMAL;
    return link;
}

QString shortcutExplanation(bool manual, const QString& name)
{
    if (manual)
        return QStringLiteral("Vantrel erstellt eine Verknüpfung mit der manuell gestarteten Verbindung '") + name
            + QStringLiteral("' auf dem Desktop. \n\nWenn Sie auf die Verknüpfung doppelklicken, wird Vantrel gestartet, "
                             "und Vantrel beginnt sofort mit der Aufzeichnung der Verbindung.");
    return QStringLiteral("Vantrel erstellt eine Verknüpfung mit '") + name
        + QStringLiteral("' auf dem Desktop. \n\nWenn Sie auf die Verknüpfung doppelklicken, wird Vantrel gestartet und "
                         "die Verbindung mit ")
        + name + QStringLiteral(" hergestellt. Vantrel wird dann die Verbindung aufzeichnen.");
}

} // namespace vantrel::app::targets
