#pragma once
#include <QString>
#include <QStringList>

#include "shell/ShellLink.h"

namespace vantrel::app::targets {

// What frmVerknuepfung writes: a desktop entry that starts the counter for one target.
struct ShortcutRequest {
    bool manual = false;       // IsManual
    QString name;              // the target
    QString user;              // sUrsprungsbenutzername, empty for the Administrator
    bool autoBeenden = false;  // chkBeenden
    QString appPath;           // program folder, trailing "/"
    QString desktopFolder;
    int iOSKind = 5;
};

// The counter's arguments, one value each: "/StartRas", name & "*#+",
// ["/AutoBeenden"], "/Benutzer"[, user]. Joined with blanks they are the old
// command line, which is how the counter reads them back.
QStringList shortcutArguments(const ShortcutRequest& request);
// The file name on the desktop: the target's name where the file system allows it;
// "/", "\" and control characters become "_", and a leading "." too (no hidden file).
QString shortcutFileName(const QString& name);
shell::ShellLinkData shortcutLink(const ShortcutRequest& request);

// Label1 of the dialog.
QString shortcutExplanation(bool manual, const QString& name);
// 3 on the Windows 2000 / XP / Vista profiles, 2 else; 1 for a manual target.
int shortcutIconIndex(bool manual, int iOSKind);

} // namespace vantrel::app::targets
