#pragma once
#include <QString>

#include <vector>

#include "meter/MeterState.h"

namespace vantrel::settings { class SettingsStore; }

// Geometry and field texts of the info bar (frmInfoBar). Twips throughout; 15 twips a pixel.
namespace vantrel::window {

constexpr int kTwipsPerPixel = 15;

// Public variables and settings of the info bar (section VNUserKey + "InfoBar").
struct InfoBarOptions {
    bool fInfoBarSummeAnzeigen = true;          // ShowSumField
    int iInfoBarSummeZeitraum = 1;              // SumFieldPeriod (4 = cycle, starting with 1)
    bool fInfoBarSummeZeitraumWechseln = false;
    bool fInfoBarRestAnzeigen = true;           // ShowRestField
    bool fInfoBarRestFreistunden = true;        // ShowFreeTimeInRestField
    bool fInfoBarSymbolleisteImmer = false;     // ToolbarAlwaysVisible
    bool fInfoBarShowTimeInMinutes = false;     // ShowTimeInMinutes
    bool escapeFromMouse = true;                // EscapeFromMouse
    bool animateEscape = true;                  // AnimateEscape
    bool alwaysOnTop = true;                    // AlwaysOnTop
    bool showTransparent = false;               // ShowTransparent
    int opacity = 200;                          // ShowTransparentOpacity, 0..255
    int posLeft = 0;                            // PosLeft
    int posTop = 0;                             // PosTop
    bool hasPosTop = false;

    static InfoBarOptions read(const settings::SettingsStore& settings, const QString& sectionInfoBar);
};

// Sizes and places of one of the four field combinations.
struct InfoBarGeometry {
    int width = 0, height = 0;                  // window
    int unfoldedWidth = 0, unfoldedHeight = 0;  // with the tool bar unfolded
    int frameWidth = 0;                         // Frame1
    int unfoldedFrameWidth = 0;
    int toolbarLeft = 0, toolbarTop = 0, toolbarWidth = 0;
    bool toolbarInsideFrame = false;
    int restLeft = -1, restBarLeft = -1;        // lblRestzeit, RestPr (-1 = as designed)
    int imageLeft = -1, imageWidth = -1;        // Image1
    bool sumShown = true, restShown = true;
    bool lines12Shown = true;
    std::vector<int> hiddenButtons;             // 1-based tool bar indexes
    bool summenzeitraumTop396 = false;
    int summenzeitraumFontSize = 0;             // 0 = as designed
};

// Designed size (normal fonts / small fonts).
constexpr int kDesignWidth = 2784, kDesignHeight = 588;
constexpr int kDesignWidthSmall = 2796, kDesignHeightSmall = 600;
constexpr int kDesignFrameWidth = 2705;
constexpr int kUnfoldedHeight = 900, kUnfoldedHeightSmall = 980;

InfoBarGeometry infoBarGeometry(bool sumShown, bool restShown, bool smallFonts, bool toolbarAlways, bool isdn);

// Home position: screen width - window width - 200.
int infoBarHome(int screenWidth, int windowWidth);
struct Point { int left; int top; };
// Position at load from PosLeft / PosTop (all twips); `openTop` is where the window opens.
Point infoBarPosition(const InfoBarOptions& o, int screenWidth, int screenHeight, int windowWidth, int openTop);

// After a change of the screen size: a bar that now lies right of its home position
// goes home, one within 740 twips of the bottom goes to screen height - 900 (the rules
// of the load), one above or left of the screen comes back to its edge.
Point infoBarKeepOnScreen(Point at, int screenWidth, int screenHeight, int windowWidth);

// Flight: the lefts the window passes (animated) and its final left.
struct Flight {
    std::vector<int> steps;
    int finalLeft = 0;
};
Flight infoBarFlight(int left, int windowWidth, int screenWidth, bool animate);

// Field texts written by the tick.
struct InfoBarFields {
    QString lblZeit, lblGeld, lblGeldSumme, lblSummenzeitraum, lblRestzeit;
    bool geldSmallFont = false;                 // lblGeld shows the data volume, font size 8
    bool updateSum = true;                      // period 1..3: sum labels written
    // Rest bar: maximum, value, colour (0 highlight, 1 button shadow, 2 red 2422), cleared
    int restMax = 0, restValue = 0, restColour = 0;
    bool restClear = false;
    bool redFlag = false;
};
InfoBarFields infoBarFields(const meter::MeterState& s, const InfoBarOptions& o, int unitWarningSek,
                            bool redFlagBefore, int currencyDecimals, int bLand);

// Scale of RestPr at load.
int infoBarRestScale(const meter::MeterState& s, const InfoBarOptions& o, bool volumeBarVisible);

// The zone is one of the service zones whose rest field is hidden.
bool isServiceZone(const QString& zone);

} // namespace vantrel::window
