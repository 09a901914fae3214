/*
 * Applies display choices to the tool places of a ToolRegistry and works out colours for the data
 * bar. The switches address a place by band and tool name and overwrite what was set before, so
 * where two of them write the same tooltip or picture, the later call decides. Original tooltips
 * and pictures are read back from the design table, which lets a switch be turned off and on
 * again. The theme and colour functions at the end are pure calculations: a style name becomes a
 * code, and the code selects the colours.
 */
#include "BarSwitches.h"

#include "ToolRegistry.h"

namespace vantrel::app {

namespace {

const char* const kToolbar = "bdToolbarMain";
const char* const kPages[] = {"bdHauptbereiche", "bdWeitereBereiche"};

struct DataBarTip {
    const char* page;
    const char* tool;
};
// Covers the data-bar buttons that are visible in the design, eight on the first page and three on
// the second. A button missing here keeps whatever tooltip it has when the tooltips are switched.
const DataBarTip kDataBarTips[] = {
    {"bdHauptbereiche", "tlVNHeute"}, {"bdHauptbereiche", "tlVerbindungsziele"},
    {"bdHauptbereiche", "tlVerbindungen"}, {"bdHauptbereiche", "tlProvider"}, {"bdHauptbereiche", "tlBudgets"},
    {"bdHauptbereiche", "tlVerbindungskalender"}, {"bdHauptbereiche", "tlMonatsgrafik"},
    {"bdHauptbereiche", "tlTagesübersicht"}, {"bdWeitereBereiche", "tlKategorien"},
    {"bdWeitereBereiche", "tlTarifbewertungen"}, {"bdWeitereBereiche", "tlZielaufschluesselung"},
};

// Reads the design and not the live place, so the text is still available after the tooltip was
// removed. The first match wins, and an unknown band or tool yields an empty string.
QString designTooltip(const ToolRegistry& tools, const QString& band, const QString& tool)
{
    for (const BandDesign& b : tools.design())
        if (b.name == band)
            for (const ToolDesign& t : b.tools)
                if (t.name == tool)
                    return t.tooltip;
    return {};
}

// A tool with its caption, or with the picture only and the caption as its tooltip.
void showBandCaption(ToolRegistry& tools, const QString& band, const ToolPlace& place, bool captions)
{
    // The caption appears in one form at a time: as text, with the tooltip cleared, or as the
    // tooltip of a bare picture. Trimming turns a padded caption such as " Löschen " into
    // "Löschen".
    if (captions) {
        tools.setDisplayStyle(band, place.design.name, kStylePictureAndCaption);
        tools.setToolTip(band, place.design.name, QString());
    } else {
        tools.setDisplayStyle(band, place.design.name, kStylePictureOnly);
        tools.setToolTip(band, place.design.name, place.design.caption.trimmed());
    }
}

} // namespace

// Works in three steps whose order matters: the loop gives all tools the general look, the branch
// then sets the exceptions, and the last lines fix three tooltips. Run earlier, the exceptions
// would be overwritten by the loop.
void AnpassenSymbolleiste(ToolRegistry& tools, bool captions)
{
    const QString band = QLatin1String(kToolbar);
    for (ToolPlace* p : tools.bandPlaces(band)) {
        if (p->design.kind == ToolKind::Separator)
            continue;
        showBandCaption(tools, band, *p, captions);
    }
    // Puts back below the picture the same five tools that the other branch moves beside it.
    // Without this, switching captions off and on again would leave them in the side position.
    if (captions) {
        tools.setCaption(band, QStringLiteral("tlZurueck"), QStringLiteral(" Zurück "));
        tools.setCaptionPosition(band, QStringLiteral("tlZurueck"), kCaptionBelow);
        for (const char* t : {"tlInfoleiste", "tlInternettarifFilter", "tlVerbindenToolbar", "tlHinzufuegen"})
            tools.setCaptionPosition(band, QLatin1String(t), kCaptionBelow);
    } else {
        // Without captions these five keep theirs beside the picture.
        tools.setCaption(band, QStringLiteral("tlZurueck"), QStringLiteral("Zurück"));
        tools.setDisplayStyle(band, QStringLiteral("tlZurueck"), kStylePictureAndCaption);
        tools.setCaptionPosition(band, QStringLiteral("tlZurueck"), kCaptionBeside);
        tools.setToolTip(band, QStringLiteral("tlZurueck"), QString());
        tools.setDisplayStyle(band, QStringLiteral("tlVerbindenToolbar"), kStylePictureAndCaption);
        tools.setCaptionPosition(band, QStringLiteral("tlVerbindenToolbar"), kCaptionBeside);
        for (const char* t : {"tlHinzufuegen", "tlInternettarifFilter", "tlInfoleiste"}) {
            tools.setDisplayStyle(band, QLatin1String(t), kStylePictureAndCaption);
            tools.setCaptionPosition(band, QLatin1String(t), kCaptionBeside);
            tools.setToolTip(band, QLatin1String(t), QString());
        }
    }
    // These three keep a fuller tooltip in both modes. The loop has just cleared it or replaced it
    // by the short caption, for example "Suchen", so these calls have to come after it.
    tools.setToolTip(band, QStringLiteral("tlSendenAnExcel"), QStringLiteral("Senden an Microsoft Excel"));
    tools.setToolTip(band, QStringLiteral("tlKommentarSuchen"), QStringLiteral("Suchen nach Kommentar"));
    tools.setToolTip(band, QStringLiteral("tlKategorienFilter"), QStringLiteral("Filtern nach Kategorie/Verbindungsziel"));
}

// Writes the same tooltips as AddHideDataBarToolTips. With captions on it clears them, so
// descriptive tooltips have to be set after this call to be visible.
void AnpassenOutlookBar(ToolRegistry& tools, bool captions)
{
    for (const char* page : kPages) {
        const QString band = QLatin1String(page);
        for (ToolPlace* p : tools.bandPlaces(band)) {
            if (p->design.kind != ToolKind::Button)
                continue;
            showBandCaption(tools, band, *p, captions);
        }
    }
}

void AddHideDataBarToolTips(ToolRegistry& tools, bool hide)
{
    for (const DataBarTip& t : kDataBarTips) {
        const QString band = QLatin1String(t.page);
        // Decoded as UTF-8 because "tlTagesübersicht" contains an umlaut; the band names are plain
        // ASCII and can go through QLatin1String.
        const QString tool = QString::fromUtf8(t.tool);
        tools.setToolTip(band, tool, hide ? QString() : designTooltip(tools, band, tool));
    }
}

// Has to run after SymbolleistenIconsLaden, which puts the design's picture on the same three
// places and would replace this one.
void setXpDeletePictures(ToolRegistry& tools)
{
    const QString bmp = QStringLiteral("BMP_LOESCHEN_XP_16");
    tools.setPicture(QStringLiteral("bdToolbarMain"), QStringLiteral("tlEntfernen"), bmp);
    tools.setPicture(QStringLiteral("bdMenuBearbeiten"), QStringLiteral("tlEntfernen"), bmp);
    tools.setPicture(QStringLiteral("bdPopupKontextmenue"), QStringLiteral("tlEntfernenKontextmenue"), bmp);
}

void SymbolleistenIconsLaden(ToolRegistry& tools)
{
    // The initializer lists refer to arrays that live as long as rows does. A Row must therefore
    // not be copied to anything that outlives this function.
    struct Row {
        const char* band;
        std::initializer_list<const char*> tools;
    };
    const Row rows[] = {
        {"bdToolbarMain", {"tlZurueck", "tlVorwaerts", "tlAbbrechen", "tlVerbindenToolbar", "tlHinzufuegen",
                           "tlBearbeiten", "tlEntfernen", "tlEigenschaftenToolbar", "tlSendenAnExcel",
                           "tlVerknuepfungToolbar", "tlKommentarSuchen", "tlKategorienFilter",
                           "tlInternettarifKennzeichnen", "tlInternettarifFilter", "tlInfoleiste", "tlTarifgrafik",
                           "tlSpalten", "tlOptionenToolbar", "tlHilfe"}},
        {"bdMenuDatei", {"tlDrucken", "tlEigenschaften", "tlDatensicherung", "tlSchliessen"}},
        {"bdMenuDateiSendenAn", {"tlSendenAnExcel"}},
        {"bdMenuBearbeiten", {"tlKopieren", "tlEntfernen"}},
        {"bdMenuAnsicht", {"tlRasterlinien", "tlSpaltenbreitenAnpassen", "tlAktualisieren"}},
        {"bdMenuWechselnZu", {"tlZurueck", "tlVorwaerts"}},
        {"bdMenuExtras", {"tlBenutzer", "tlDialerWarnung", "tlOptionen"}},
        {"bdMenuHilfe", {"tlHilfe", "tlWebsite"}},
        {"bdPopupKontextmenue", {"tlKopierenKontextmenue", "tlBearbeitenKontextmenue", "tlEntfernenKontextmenue",
                                 "tlEigenschaftenKontextmenue", "tlSendenAnExcelKontextmenue",
                                 "tlVerknuepfungKontextmenue", "tlVerbindenKontextmenue"}},
        {kGlobalList, {"tlHinzufuegen", "tlTarifgrafik", "tlInternettarifKennzeichnen", "tlVerbindungenZeitraeume"}},
    };
    tools.setDisplayStyle(QStringLiteral("bdMenuExtras"), QStringLiteral("tlAutoVerbinden"), kStyleCaptionOnly);
    tools.setPicture(QStringLiteral("bdMenuExtras"), QStringLiteral("tlAutoVerbinden"), QString());
    for (const Row& row : rows) {
        const QString band = QString::fromUtf8(row.band);
        for (const char* t : row.tools) {
            // A picture is set when both band and tool match the design, so a misspelt name in the
            // rows above is skipped silently. The disabled picture is left alone.
            const QString tool = QString::fromUtf8(t);
            // The library's picture of that name: ours carry the same names as the design.
            for (const BandDesign& b : tools.design())
                if (b.name == band)
                    for (const ToolDesign& d : b.tools)
                        if (d.name == tool)
                            tools.setPicture(band, tool, d.picture);
        }
    }
    tools.setPicture(QStringLiteral("bdMenuHilfe"), QStringLiteral("tlWhatsNew"), QString());
}

// Compares in lower case and by substring, so a full path works too: a file ending in
// "Luna.msstyles" with scheme "NormalColor" gives 1. Luna with an unknown scheme gives 0, while
// Royale and Aero ignore the scheme.
int themeCodeFrom(const QString& styleFileName, const QString& colourScheme)
{
    const QString file = styleFileName.toLower();
    const QString scheme = colourScheme.toLower();
    int code = 0;
    if (file.contains(QLatin1String("luna.msstyles"))) {
        if (scheme.contains(QLatin1String("normalcolor")))
            code = 1;
        if (scheme.contains(QLatin1String("homestead")))
            code = 2;
        if (scheme.contains(QLatin1String("metallic")))
            code = 3;
    } else if (file.contains(QLatin1String("royale.msstyles"))) {
        code = 4;
    } else if (file.contains(QLatin1String("aero.msstyles"))) {
        code = 5;
    }
    return code;
}

// The sum is formed as int before clamping, so channels cannot wrap: 250 + 11 gives 255 and 5 - 21
// gives 0. The result is opaque, as alpha is not carried over.
QColor shiftColour(const QColor& c, int n)
{
    const auto ch = [n](int v) { return std::clamp(v + n, 0, 255); };
    return QColor(ch(c.red()), ch(c.green()), ch(c.blue()));
}

DataBarColours dataBarColours(int themeCode, int iOSKind, const QColor& a, const QColor& b)
{
    DataBarColours out;
    // Below 5 the theme code is ignored and the fallback at the end applies, as it does for a code
    // without a case of its own.
    if (iOSKind >= 5) {
        switch (themeCode) {
        case 1:
        case 3:
        case 4:
            out.barBackground = a;
            out.headerStrip = a;
            out.firstPage = b;
            out.secondPage = a;
            return out;
        // Same colours as the group above, but barBackground stays invalid, which tells the caller
        // to leave the bar's background as it is.
        case 2:
            out.headerStrip = a;
            out.firstPage = b;
            out.secondPage = a;
            return out;
        // Derives all strips from a and does not use b. With a channel value of 240 in a, the
        // header gets 219, the second page 230 and the first page 255.
        case 5:
            out.barBackground = a;
            out.headerStrip = shiftColour(a, -21);
            out.secondPage = shiftColour(a, -10);
            out.firstPage = shiftColour(a, 15);
            return out;
        default:
            break;
        }
    }
    out.headerStrip = shiftColour(a, 11);
    out.firstPage = shiftColour(b, -10);
    out.secondPage = a;
    return out;
}

} // namespace vantrel::app
