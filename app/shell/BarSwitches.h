#pragma once
#include <QColor>
#include <QString>

namespace vantrel::app {

class ToolRegistry;

// The three display switches of the bars, applied to the tool places.
// AnpassenSymbolleiste: captions under the tool bar symbols (true) or pictures
// only with the caption as tooltip (false).
void AnpassenSymbolleiste(ToolRegistry& tools, bool captions);
// AnpassenOutlookBar: captions on the data bar (true) or pictures only (false).
void AnpassenOutlookBar(ToolRegistry& tools, bool captions);
// AddHideDataBarToolTips: true removes the descriptive data-bar tooltips, false sets them.
void AddHideDataBarToolTips(ToolRegistry& tools, bool hide);

// The XP profile's delete picture (the window's own bitmap "BMP_LOESCHEN_XP_16")
// on tlEntfernen (tool bar and menu) and tlEntfernenKontextmenue.
void setXpDeletePictures(ToolRegistry& tools);
// SymbolleistenIconsLaden: puts the library pictures on the listed tool places,
// shows tlAutoVerbinden as caption only and removes the picture of tlWhatsNew.
void SymbolleistenIconsLaden(ToolRegistry& tools);

// Visual style code: 0 none, 1 Luna normal, 2 Luna homestead, 3 Luna metallic,
// 4 Royale, 5 Aero. From a style file name and colour scheme name; a desktop
// without such a style gives 0.
int themeCodeFrom(const QString& styleFileName, const QString& colourScheme);

// Colours of the data bar and the area header strip for a theme code, from the
// bar's background colour A and its second colour B (per channel, clamped).
struct DataBarColours {
    QColor barBackground;   // invalid: left as it is
    QColor headerStrip;
    QColor firstPage;
    QColor secondPage;
};
DataBarColours dataBarColours(int themeCode, int iOSKind, const QColor& a, const QColor& b);
// A + n per channel (n may be negative), each channel kept within 0..255.
QColor shiftColour(const QColor& c, int n);

} // namespace vantrel::app
