#pragma once
#include <QString>
#include <QStringList>

namespace vantrel::shell {

// Window states a link starts its target in (the classic show-window values).
enum ShowCommand : int { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3,
                         SW_SHOWMINNOACTIVE = 7 };

// What a shortcut holds. Empty fields are left out of the file.
struct ShellLinkData {
    QString linkFile;          // "…/Vantrel.lnk" or "…/Vantrel.desktop"
    QString target;            // program or file to start
    QString workingFolder;
    QStringList arguments;     // one entry per argument, never a joined command line
    QString description;
    QString iconFile;
    int iconIndex = 0;         // desktop icons have no index: kept as X-Vantrel-IconIndex
    int showCommand = SW_SHOWNORMAL;
};

// The desktop entry a link name becomes: ".lnk" is replaced by ".desktop", any
// other name gets ".desktop" appended.
QString desktopFilePathFor(const QString& linkFile);

// The counter's autostart shortcuts of every edition, as they lie in the startup
// folder (the current edition's "Vantrel-Autostart.lnk" last).
QStringList autostartLinkNames();

// The current edition's autostart shortcut in `folder`: the counter in `appPath`
// (trailing "/"), started normally, with `iconName` from the icon theme.
ShellLinkData autostartLink(const QString& folder, const QString& appPath, const QString& iconName);

// Writes the shortcut as a freedesktop.org desktop entry (Name = the link's base
// name, Exec = target and arguments quoted by the Exec rules, Path, Comment,
// Icon). A program (or a target that does not exist yet) becomes an
// Application entry, an existing document or folder a Link entry.
// Unlike the old shortcut routine, a link that cannot be written is reported:
// false, with the reason in `error`.
[[nodiscard]] bool CreateShellLink(const ShellLinkData& link, QString* error = nullptr);

// The classic argument order; `arguments` is a command-line text that is split
// into its arguments ("/StartRas \"T-Online\"" -> /StartRas, T-Online).
[[nodiscard]] bool CreateShellLink(const QString& linkFile, const QString& target, const QString& workingFolder,
                                   const QString& arguments, const QString& description, const QString& iconFile,
                                   int iconIndex, int showCommand, QString* error = nullptr);

} // namespace vantrel::shell
