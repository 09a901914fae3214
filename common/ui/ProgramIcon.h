#pragma once
#include <QIcon>
#include <QImage>

namespace vantrel::ui {

// The programs' own mark, as on the start page: a white V on a blue disc.
QImage programIconImage(int size);
// The mark at the usual sizes (windows, tray, task bar).
QIcon programIcon();
// Its name in the icon theme (installed below $XDG_DATA_HOME/icons/hicolor).
inline constexpr const char* kProgramIconName = "vantrel";

} // namespace vantrel::ui
