#pragma once
#include <QString>

#include <vector>

namespace vantrel::app {

// The bands and tools of the main window as designed: names, captions,
// tooltips, pictures and the state at window creation. The window builds its
// menus, tool bars and data bar from this table (ToolRegistry).
enum class ToolKind { Button, Separator, Spacer, TextBox };
enum class BandKind { MenuBar, ToolBar, DataBar, DataBarPage, Popup, GlobalList };

struct ToolDesign {
    QString name;
    ToolKind kind = ToolKind::Button;
    QString caption;
    QString tooltip;
    bool hidden = false;
    bool disabled = false;
    bool checked = false;
    QString picture;           // resource name of the normal look (":/vnres/<name>")
    QString disabledPicture;   // resource name of the disabled look
    QString submenu;           // band opened by the tool
};

struct BandDesign {
    QString name;
    BandKind kind = BandKind::Popup;
    QString caption;
    std::vector<ToolDesign> tools;
};

// Every band in the window's order: menu bar, main toolbar, address bar, data
// bar, its two pages, the popup bands, and last the bar's global tool list
// (band name kGlobalList) with the tools that stand in no band.
const std::vector<BandDesign>& barDesign();

inline constexpr const char* kGlobalList = "(Werkzeugliste)";

// Display styles and caption positions of a tool place.
inline constexpr int kStyleCaptionOnly = 1;
inline constexpr int kStylePictureOnly = 2;
inline constexpr int kStylePictureAndCaption = 3;
inline constexpr int kCaptionBelow = 4;
inline constexpr int kCaptionBeside = 2;

} // namespace vantrel::app
