#pragma once
#include <QString>

namespace vantrel::shell {

// Folder identifiers the callers pass (the classic CSIDL numbers).
enum SpecialFolder : int {
    CSIDL_DESKTOP = 0x00,
    CSIDL_PROGRAMS = 0x02,
    CSIDL_PERSONAL = 0x05,
    CSIDL_FAVORITES = 0x06,
    CSIDL_STARTUP = 0x07,
    CSIDL_STARTMENU = 0x0b,
    CSIDL_MYMUSIC = 0x0d,
    CSIDL_MYVIDEO = 0x0e,
    CSIDL_DESKTOPDIRECTORY = 0x10,
    CSIDL_FONTS = 0x14,
    CSIDL_TEMPLATES = 0x15,
    CSIDL_COMMON_STARTMENU = 0x16,
    CSIDL_COMMON_PROGRAMS = 0x17,
    CSIDL_COMMON_STARTUP = 0x18,
    CSIDL_COMMON_DESKTOPDIRECTORY = 0x19,
    CSIDL_APPDATA = 0x1a,
    CSIDL_LOCAL_APPDATA = 0x1c,
    CSIDL_INTERNET_CACHE = 0x20,
    CSIDL_COMMON_APPDATA = 0x23,
    CSIDL_MYPICTURES = 0x27,
    CSIDL_PROFILE = 0x28,
    CSIDL_COMMON_DOCUMENTS = 0x2e,
};

// The folder's path on this desktop, no trailing slash; "" for a folder the
// desktop has no counterpart of (favourites, recent files, system folders …).
//   desktop (0, 16, 25)       XDG desktop dir (user-dirs.dirs, else ~/Desktop)
//   programs, start menu (2, 11, 22, 23)  $XDG_DATA_HOME/applications
//   startup (7, 24)           $XDG_CONFIG_HOME/autostart
//   personal files (5, 46)    XDG documents dir
//   app data (26)             $XDG_CONFIG_HOME;  local/common app data (28, 35) $XDG_DATA_HOME
//   internet cache (32)       $XDG_CACHE_HOME;   profile (40) $HOME
//   music, videos, pictures, templates: the XDG user dirs; fonts $XDG_DATA_HOME/fonts
// The folder is named, not created.
QString GetSpecialFolder(int csidl);

// Folder for throw-away files ($TMPDIR or /tmp).
QString tempFolder();

} // namespace vantrel::shell
