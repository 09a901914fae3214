/*
 * Computes the geometry of the client area in twips as an ordered list of assignments and named
 * calls, without touching a control. A pass fixes the header's top, looks up the area's container,
 * sizes it, and then derives the inner controls from the container's size less its border. Browser
 * areas leave early with formulas of their own, and an unknown area yields the header position
 * only. The layout guard is separate: whoever starts a pass wraps it in run() to keep passes from
 * nesting.
 */
#include "ClientLayout.h"

#include <cmath>

namespace vantrel::app {

namespace {

// Round() of the layout: halves to the even neighbour.
int roundEven(double x)
{
    // nearbyint follows the current rounding mode, which by default sends 2.5 to 2 and 3.5 to 4.
    // The callers below pass whole numbers, which come through unchanged.
    return int(std::nearbyint(x));
}

struct Area {
    const char* name;
    const char* container;
};
// Both browser areas map to picBrowser, so the container's name alone does not tell which area is
// active. A further browser area has to be added to isBrowserArea as well, or it gets the ordinary
// layout.
const Area kAreas[] = {
    {"Verbindungsziele", "picVerbindungsziele"},
    {"Verbindungsprotokoll", "picVerbindungen"},
    {"Kategorien", "picKategorien"},
    {"Budgets", "picBudgets"},
    {"Tarife", "picProvider"},
    {"Tarifbewertungen", "picTarifbewertungen"},
    {"Verbindungskalender", "picVerbindungskalender"},
    {"Monatsgrafik", "picMonatsgrafik"},
    {"Tagesübersicht", "picTagesuebersicht"},
    {"Zielaufschlüsselung", "picZielaufschluesselung"},
    {"Vantrel-Startseite", "picBrowser"},
    {"Hilfe", "picBrowser"},
};

} // namespace

int LayoutResult::value(const QString& control, const QString& property, int fallback) const
{
    int v = fallback;
    // Runs through to the end instead of stopping at the first match, so a later assignment to the
    // same property wins.
    for (const LayoutAssignment& a : assignments)
        if (a.control == control && a.property == property)
            v = a.value;
    return v;
}

QString areaContainer(const QString& area)
{
    for (const Area& a : kAreas)
        if (area == QString::fromUtf8(a.name))   // exact, case included
            return QString::fromUtf8(a.container);
    return {};
}

bool isBrowserArea(const QString& area)
{
    return area == QLatin1String("Vantrel-Startseite") || area == QLatin1String("Hilfe");
}

LayoutResult computeClientLayout(const LayoutInput& in)
{
    LayoutResult r;
    const int W = in.scaleWidth;
    const int S = in.scaleHeight;
    const int SB = in.statusBarHeight;
    // Appends without replacing, so the list keeps the order in which the assignments have to be
    // applied.
    const auto set = [&r](const QString& control, const char* property, int value) {
        r.assignments.push_back({control, QString::fromLatin1(property), value});
    };

    // The address bar counts only when it is switched on and a browser area is active. Menu bar
    // 300 and tool bar 400 give 712; an address bar of 350 raises that to 1062.
    if (isBrowserArea(in.area) && in.adressleisteAnzeigen)
        r.headerTop = in.menubarHeight + in.toolbarHeight + in.adressbarHeight + 12;
    else
        r.headerTop = in.menubarHeight + in.toolbarHeight + 12;

    r.container = areaContainer(in.area);
    // For an unknown area headerTop is already valid, while container, assignments and calls stay
    // empty.
    if (r.container.isEmpty())
        return r;

    if (isBrowserArea(in.area)) {
        const QString B = r.container;
        const int top = r.headerTop + kHeaderHeight;
        int left, height, width;
        if (in.datenleisteAusgeblendet) {
            left = 0;
            // With S 9000, SB 300 and top 1000, small fonts give 9000 - 1278 = 7722 and other
            // fonts 9000 - 1288 = 7712.
            height = in.smallFonts ? S - (SB + top - 22) : S - (SB + top - 12);
        } else {
            left = in.outlookWidth + 84;
            // While the data bar is shown, the height follows the bar's height and not the
            // window's.
            height = in.smallFonts ? in.outlookHeight - SB - 50 : in.outlookHeight - SB - 40;
        }
        width = in.smallFonts ? W - left - 10 : W - left;
        set(B, "Top", top);
        set(B, "Left", left);
        set(B, "Height", height);
        set(B, "Width", width);
        set(QStringLiteral("wbrIE"), "Height", height);
        set(QStringLiteral("wbrIE"), "Width", width);
        set(QStringLiteral("tlAdressleiste"), "Width", roundEven(width + 300.0));
        // Only the name is recorded; carrying out the call is left to whoever applies the result.
        r.calls << QStringLiteral("RecalcLayout");
        return r;
    }

    const QString F = r.container;
    const int top = r.headerTop + kHeaderHeight;
    int left, height;
    if (in.datenleisteAusgeblendet) {
        left = 0;
        height = S - (SB + top - 12);
    } else {
        left = in.outlookWidth + 84;
        height = in.outlookHeight - SB - 40;
    }
    const int width = W - left;
    set(F, "Top", top);
    set(F, "Left", left);
    set(F, "Height", height);
    set(F, "Width", width);
    // The inner size left after the border. A width of 8000 with a border of 60 leaves 7940, and
    // most inner controls below are measured against that.
    const int SW = width - in.containerBorder;    // F.ScaleWidth
    const int SH = height - in.containerBorder;   // F.ScaleHeight
    const QString liste = QStringLiteral("Liste");

    if (in.area == QLatin1String("Verbindungsziele")) {
        // The three lists get the same size, so any of them fills the same space.
        const int h = roundEven(SH - 500.0), w = roundEven(SW);
        for (const char* c : {"Liste", "ListeISDN", "ListeManuell"}) {
            set(QLatin1String(c), "Height", h);
            set(QLatin1String(c), "Width", w);
        }
    } else if (in.area == QLatin1String("Tarife")) {
        const auto filterRule = [&]() {
            if (in.filterAktiv) {
                set(liste, "Height", SH - 2456);
                set(QStringLiteral("picFiltern"), "Width", SW);
                set(QStringLiteral("lblAusblendenFilter"), "Left", SW - 220);
            } else {
                set(liste, "Height", SH - 500);
            }
        };
        if (in.infoleisteEingeblendet) {
            // The info panel starts 3960 from the right, and the list ends 40 before it: an SW of
            // 10000 puts the panel at 6040 and makes the list 6000 wide.
            const int L = roundEven(SW - 3960.0);
            set(QStringLiteral("picInfoleiste"), "Left", L);
            set(liste, "Width", L - 40);
            // Has to run before the list's height is read back, since value() would otherwise
            // return its fallback of -1. With SH 8000 the height is 5544 with the filter and 7500
            // without.
            filterRule();
            const int listHeight = r.value(liste, QStringLiteral("Height"));
            set(QStringLiteral("txtInfoleisteBewertungenErklärung"), "Height", listHeight - 3500);
            // The embedded browser is sized only once loaded; it takes its height from the list,
            // less a little more while the filter is on.
            if (in.browserLoaded)
                set(QStringLiteral("frmProviderBrowser.wbrIE"), "Height",
                    in.filterAktiv ? listHeight - 1312 : listHeight - 1284);
        } else {
            filterRule();
            set(liste, "Width", SW - 12);
        }
    } else if (in.area == QLatin1String("Tarifbewertungen") || in.area == QLatin1String("Kategorien")) {
        set(liste, "Height", SH);
        set(liste, "Width", SW);
    } else if (in.area == QStringLiteral("Tagesübersicht")) {
        set(liste, "Height", SH - 1740);
        set(liste, "Width", SW);
    } else if (in.area == QStringLiteral("Zielaufschlüsselung")) {
        set(liste, "Height", SH - 1356);
        set(liste, "Width", SW);
    } else if (in.area == QLatin1String("Monatsgrafik") || in.area == QLatin1String("Verbindungskalender")) {
        // The chart is measured from the window's size W and S, not from SW and SH; only the right
        // margin differs between the two areas. Its inner scale stays 4000 by 2100 whatever the
        // outer size.
        const int margin = in.area == QLatin1String("Monatsgrafik") ? 1000 : 2000;
        const QString g = QStringLiteral("Grafik");
        set(g, "Height", S - (top + in.grafikTop + 400));
        set(g, "Width", W - (left + margin));
        set(g, "ScaleWidth", 4000);
        set(g, "ScaleHeight", 2100);
        // Listed as a call because the redraw belongs after the new size and scale are applied.
        r.calls << QStringLiteral("GrafikAktualisieren");
    } else if (in.area == QLatin1String("Budgets")) {
        const int w = roundEven(width);
        const QString fr = QStringLiteral("picBudgetsFruehere");
        set(fr, "Height", SH);
        set(fr, "Width", w);
        set(QStringLiteral("picBudgetsFruehere.Liste"), "Height", SH - in.containerBorder - 1153);
        set(QStringLiteral("picBudgetsFruehere.Liste"), "Width", w - in.containerBorder);
        set(QStringLiteral("picBudgetsAktuelle"), "Height", SH);
        set(QStringLiteral("picBudgetsAktuelle"), "Width", w);
        // The buttons keep 2000 from the right edge but never go left of 5800: a w of 9000 gives
        // 7000, while 7000 would give 5000 and is raised to 5800.
        const int x = std::max(w - 2000, 5800);
        for (const char* c : {"cmdMBudgetAendern", "cmdMBudgetLoeschen", "cmdWBudgetAendern", "cmdWBudgetLoeschen",
                              "cmdCityPlusBudgetAktualisieren", "cmbBereich", "lblAktuelleBudgets"})
            set(QLatin1String(c), "Left", x);
        set(QStringLiteral("lblBudgetauswahlDesc"), "Left", x - 1000);
    } else if (in.area == QLatin1String("Verbindungsprotokoll")) {
        if (in.zeigeEigenschaften) {
            // The properties panel takes the right 5868, and the list ends exactly where it
            // begins.
            const int L = roundEven(SW - 5868.0);
            set(QStringLiteral("picEigenschaften"), "Left", L);
            set(liste, "Width", L);
        } else {
            set(liste, "Width", SW);
        }
        // The category filter and the comment search share one strip of 1080, so either of them is
        // enough to shorten the list.
        if (!in.kategorienFilterAktiv && !in.kommentarSuchenAktiv) {
            set(liste, "Height", SH);
        } else {
            set(liste, "Height", SH - 1080);
            set(QStringLiteral("picFiltern"), "Width", SW);
            set(QStringLiteral("lblAusblendenFilter"), "Left", SW - 220);
        }
    }
    return r;
}

bool LayoutGuard::run(const std::function<void()>& pass)
{
    // A pass can cause a new request while it is still running; that one returns false here
    // without calling its function.
    if (m_running)
        return false;
    m_running = true;
    // Resets the flag in a destructor so that it also happens when the pass throws. A flag left
    // set would make every later request be dropped.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_running};
    pass();
    return true;
}

} // namespace vantrel::app
