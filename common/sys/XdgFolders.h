#pragma once
#include <QString>

namespace vantrel::sys {

// The folders of the system on a Linux desktop; every XDG_* variable is honoured.
// Folders marked "created" are made on demand (mode 0700 for the private ones);
// the others are only named. Paths carry no trailing slash.
namespace XdgFolders {

// $XDG_DATA_HOME/vantrel (~/.local/share/vantrel): VNBenutzer.dat, VNProvider.dat,
// user data folders. Created, 0700.
QString dataDir();
// $XDG_STATE_HOME/vantrel (~/.local/state/vantrel): VNRestore.tmp. Created, 0700.
QString stateDir();
// $XDG_CONFIG_HOME/vantrel (~/.config/vantrel): Vantrel.ini. Created, 0700.
QString configDir();
// Throw-away files ($TMPDIR or /tmp).
QString tempDir();
// $XDG_CONFIG_HOME/autostart. Not created.
QString autostartDir();
// $XDG_DATA_HOME/applications (menu entries). Not created.
QString applicationsDir();
// The desktop: XDG_DESKTOP_DIR from $XDG_CONFIG_HOME/user-dirs.dirs, else ~/Desktop.
QString desktopDir();
// The folder of the running executables (AppPath); read-only once installed.
QString appPath();

// Base folders, without the "vantrel" part.
QString configHome();   // $XDG_CONFIG_HOME or ~/.config
QString dataHome();     // $XDG_DATA_HOME or ~/.local/share
QString stateHome();    // $XDG_STATE_HOME or ~/.local/state
QString homeDir();

} // namespace XdgFolders
} // namespace vantrel::sys
