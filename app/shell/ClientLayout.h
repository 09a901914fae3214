#pragma once
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace vantrel::app {

// Twips per pixel of the management window (96 dpi).
inline constexpr int kTwipsPerPixel = 15;
inline int twipsToPixels(int twips)
{
    // Halves away from zero, as a pixel position is rounded.
    return twips >= 0 ? (twips + kTwipsPerPixel / 2) / kTwipsPerPixel : -((-twips + kTwipsPerPixel / 2) / kTwipsPerPixel);
}
inline int pixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }

// Height of the area header strip picOrdnerHeader, twips.
inline constexpr int kHeaderHeight = 312;

// What one layout pass of the client area reads (all sizes in twips).
struct LayoutInput {
    QString area;                       // sActiveArea
    bool datenleisteAusgeblendet = false;
    bool adressleisteAnzeigen = false;  // fAdressleisteAnzeigen
    bool smallFonts = false;            // fSmallFonts
    int menubarHeight = 0;              // band bdMenubar
    int toolbarHeight = 0;              // band bdToolbarMain
    int adressbarHeight = 0;            // band bdAdressbar
    int outlookWidth = 0;               // band bdOutlookBar
    int outlookHeight = 0;
    int statusBarHeight = 0;
    int scaleWidth = 0;                 // W: ScaleWidth of frmVNMain
    int scaleHeight = 0;                // S: ScaleHeight
    int containerBorder = 0;            // outer minus inner size of an area container (each direction)
    // Side panels of the areas.
    bool infoleisteEingeblendet = false;   // frmProvider
    bool filterAktiv = false;              // frmProvider
    bool browserLoaded = false;            // frmProvider
    bool zeigeEigenschaften = false;       // frmVerbindungen
    bool kategorienFilterAktiv = false;    // frmVerbindungen
    bool kommentarSuchenAktiv = false;     // frmVerbindungen
    int grafikTop = 0;                     // Top of `Grafik` in the two chart areas
};

// One assignment of the pass, in the order the pass makes it: control
// ("picVerbindungen", "Liste", "frmProviderBrowser.wbrIE") and property
// ("Top", "Left", "Width", "Height", "ScaleWidth", "ScaleHeight").
struct LayoutAssignment {
    QString control;
    QString property;
    int value = 0;
    bool operator==(const LayoutAssignment&) const = default;
};

struct LayoutResult {
    int headerTop = 0;
    QString container;                          // the area's container, empty for unknown areas
    std::vector<LayoutAssignment> assignments;  // container first, then its inner controls
    QStringList calls;                          // "GrafikAktualisieren", "RecalcLayout"
    // Value of an assignment (the last one made), or `fallback`.
    int value(const QString& control, const QString& property, int fallback = -1) const;
};

// The container of an area ("Verbindungsprotokoll" → "picVerbindungen"); empty when unknown.
QString areaContainer(const QString& area);
bool isBrowserArea(const QString& area);

// One layout pass (RecalcClientLayout) as a pure function.
LayoutResult computeClientLayout(const LayoutInput& in);

// The re-entry guard of the pass (LayoutLaeuft): a request that arrives while a
// pass runs is dropped, not queued.
class LayoutGuard {
public:
    // Runs `pass` unless a pass is running; returns whether it ran.
    bool run(const std::function<void()>& pass);
    bool running() const { return m_running; }

private:
    bool m_running = false;
};

} // namespace vantrel::app
