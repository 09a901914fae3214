/*
 * Checks the window layout as pure arithmetic: each case fills a LayoutInput with sizes and
 * switches, passes it to computeClientLayout and compares the numbers that come back, with no
 * window involved. The result holds a header position, an ordered list of control/property/value
 * assignments and the names of calls to make afterwards. The table covers the geometry per area, a
 * second test the unknown area and the calls, and a third the LayoutGuard that keeps one layout
 * pass from starting inside another.
 */
#include "shell/ClientLayout.h"

#include <gtest/gtest.h>

using namespace vantrel::app;

namespace {

// The common starting point: a case changes only what it is about, and every switch it leaves
// alone keeps LayoutInput's own default. The expected numbers of all cases hang on these sizes, so
// changing one here means working out the table again. The area is decoded as UTF-8 because names
// such as "Tagesübersicht" are not ASCII.
LayoutInput base(const char* area)
{
    LayoutInput in;
    in.area = QString::fromUtf8(area);
    in.menubarHeight = 300;
    in.toolbarHeight = 600;
    in.adressbarHeight = 400;
    in.outlookWidth = 1620;
    in.outlookHeight = 6000;
    in.statusBarHeight = 300;
    in.scaleWidth = 9000;
    in.scaleHeight = 7500;
    return in;
}

struct Expect {
    const char* control;
    const char* property;
    int value;
};

// `name` appears in the failure trace, so it should tell the cases apart. `headerTop` is compared
// in every case, while `expected` lists only the assignments the case cares about.
struct Case {
    const char* name;
    LayoutInput in;
    int headerTop;
    std::vector<Expect> expected;   // checked in this order among the assignments
};

} // namespace

TEST(ClientLayout, GeometryTable)
{
    std::vector<Case> cases;
    {
        // The header top is 300 + 600 + 12 = 912 and the container starts 312 below it, at 1224.
        // Its left edge is 1620 + 84 = 1704, which leaves 9000 - 1704 = 7296 for the width.
        Case c{"list, data bar on", base("Verbindungsprotokoll"), 912, {}};
        c.expected = {{"picVerbindungen", "Top", 1224}, {"picVerbindungen", "Left", 1704},
                      {"picVerbindungen", "Height", 5660}, {"picVerbindungen", "Width", 7296},
                      {"Liste", "Width", 7296}, {"Liste", "Height", 5660}};
        cases.push_back(c);
    }
    {
        Case c{"list, data bar off: bottom 12 below the status bar top", base("Verbindungsprotokoll"), 912, {}};
        c.in.datenleisteAusgeblendet = true;
        // Without the data bar the container takes the full width from 0. The status bar's top is
        // 7500 - 300 = 7200, and 1224 + 5988 = 7212 is the 12 more.
        c.expected = {{"picVerbindungen", "Top", 1224}, {"picVerbindungen", "Left", 0},
                      {"picVerbindungen", "Height", 5988}, {"picVerbindungen", "Width", 9000}};
        cases.push_back(c);
    }
    {
        Case c{"list with properties panel and comment search", base("Verbindungsprotokoll"), 912, {}};
        c.in.zeigeEigenschaften = true;
        c.in.kommentarSuchenAktiv = true;
        // The list ends where the properties panel begins, at 1428, and gives up 5660 - 4580 =
        // 1080 in height. The filter panel still spans the whole 7296, with its hide label 220
        // from the right edge.
        c.expected = {{"picEigenschaften", "Left", 1428}, {"Liste", "Width", 1428}, {"Liste", "Height", 4580},
                      {"picFiltern", "Width", 7296}, {"lblAusblendenFilter", "Left", 7076}};
        cases.push_back(c);
    }
    {
        Case c{"tariffs with info bar, filter and comments browser", base("Tarife"), 912, {}};
        c.in.infoleisteEingeblendet = true;
        c.in.filterAktiv = true;
        c.in.browserLoaded = true;
        // The list stops 40 before the info bar: 3336 - 40 = 3296. The explanation's height comes
        // out as -296, so the calculation hands negative sizes on unclamped.
        c.expected = {{"picInfoleiste", "Left", 3336}, {"Liste", "Width", 3296}, {"Liste", "Height", 3204},
                      {"picFiltern", "Width", 7296}, {"lblAusblendenFilter", "Left", 7076},
                      {"txtInfoleisteBewertungenErklärung", "Height", -296},
                      {"frmProviderBrowser.wbrIE", "Height", 1892}};
        cases.push_back(c);
    }
    {
        Case c{"tariffs with info bar and browser, no filter", base("Tarife"), 912, {}};
        c.in.infoleisteEingeblendet = true;
        c.in.browserLoaded = true;
        c.expected = {{"Liste", "Height", 5160}, {"frmProviderBrowser.wbrIE", "Height", 3876}};
        cases.push_back(c);
    }
    {
        Case c{"tariffs plain: 12 narrower than the container", base("Tarife"), 912, {}};
        c.expected = {{"Liste", "Height", 5160}, {"Liste", "Width", 7284}};
        cases.push_back(c);
    }
    {
        Case c{"budgets narrow: buttons stop at 5800", base("Budgets"), 912, {}};
        c.in.scaleWidth = 7000;
        // The container is 7000 - 1704 = 5296 wide; 2000 from its right edge would be 3296, so the
        // lower limit of 5800 applies, even though that lies outside the container. The
        // description label stays 1000 left of the buttons.
        c.expected = {{"picBudgets", "Width", 5296},          {"picBudgetsFruehere", "Height", 5660},
                      {"picBudgetsFruehere", "Width", 5296},  {"picBudgetsFruehere.Liste", "Height", 4507},
                      {"picBudgetsFruehere.Liste", "Width", 5296}, {"picBudgetsAktuelle", "Width", 5296},
                      {"cmdMBudgetAendern", "Left", 5800},    {"cmbBereich", "Left", 5800},
                      {"lblAktuelleBudgets", "Left", 5800},   {"lblBudgetauswahlDesc", "Left", 4800}};
        cases.push_back(c);
    }
    {
        Case c{"budgets wide: 2000 from the right edge", base("Budgets"), 912, {}};
        c.in.scaleWidth = 12000;
        // Here 12000 - 1704 - 2000 = 8296 is above 5800 and is used as it is.
        c.expected = {{"cmdCityPlusBudgetAktualisieren", "Left", 8296}, {"lblBudgetauswahlDesc", "Left", 7296}};
        cases.push_back(c);
    }
    {
        Case c{"start page with address bar, small fonts, data bar on", base("Vantrel-Startseite"), 1312, {}};
        c.in.adressleisteAnzeigen = true;
        c.in.smallFonts = true;
        // The address bar moves the header and the container down by its 400, but the height with
        // the data bar on does not shrink for it: 5660 less 10 for small fonts. The address bar
        // control is 300 wider than the browser.
        c.expected = {{"picBrowser", "Top", 1624}, {"picBrowser", "Left", 1704}, {"picBrowser", "Height", 5650},
                      {"picBrowser", "Width", 7286}, {"wbrIE", "Height", 5650}, {"wbrIE", "Width", 7286},
                      {"tlAdressleiste", "Width", 7586}};
        cases.push_back(c);
    }
    {
        Case c{"help with address bar, large fonts, data bar off", base("Hilfe"), 1312, {}};
        c.in.adressleisteAnzeigen = true;
        c.in.datenleisteAusgeblendet = true;
        // With the data bar off the height does depend on the top: 7212 - 1624 = 5588.
        c.expected = {{"picBrowser", "Left", 0}, {"picBrowser", "Height", 5588}, {"picBrowser", "Width", 9000},
                      {"tlAdressleiste", "Width", 9300}};
        cases.push_back(c);
    }
    {
        Case c{"start page, small fonts, data bar off: 10 taller", base("Vantrel-Startseite"), 912, {}};
        c.in.smallFonts = true;
        c.in.datenleisteAusgeblendet = true;
        // Small fonts add 10 to the height here (5988 + 10) but take 10 from the width (9000 -
        // 10).
        c.expected = {{"picBrowser", "Height", 5998}, {"picBrowser", "Width", 8990}};
        cases.push_back(c);
    }
    {
        Case c{"address bar ignored outside the browser areas", base("Kategorien"), 912, {}};
        c.in.adressleisteAnzeigen = true;
        c.expected = {{"picKategorien", "Top", 1224}, {"Liste", "Height", 5660}, {"Liste", "Width", 7296}};
        cases.push_back(c);
    }
    {
        Case c{"month chart", base("Monatsgrafik"), 912, {}};
        c.in.grafikTop = 500;
        c.expected = {{"Grafik", "Height", 5376}, {"Grafik", "Width", 6296}, {"Grafik", "ScaleWidth", 4000},
                      {"Grafik", "ScaleHeight", 2100}};
        cases.push_back(c);
    }
    {
        Case c{"connection calendar", base("Verbindungskalender"), 912, {}};
        c.in.grafikTop = 500;
        c.expected = {{"picVerbindungskalender", "Left", 1704}, {"Grafik", "Width", 5296}};
        cases.push_back(c);
    }
    {
        Case c{"targets: three lists the same size", base("Verbindungsziele"), 912, {}};
        c.expected = {{"Liste", "Height", 5160}, {"Liste", "Width", 7296}, {"ListeISDN", "Height", 5160},
                      {"ListeISDN", "Width", 7296}, {"ListeManuell", "Height", 5160}, {"ListeManuell", "Width", 7296}};
        cases.push_back(c);
    }
    {
        Case c{"daily overview", base("Tagesübersicht"), 912, {{"Liste", "Height", 3920}, {"Liste", "Width", 7296}}};
        cases.push_back(c);
    }
    {
        Case c{"target breakdown", base("Zielaufschlüsselung"), 912, {{"Liste", "Height", 4304}}};
        cases.push_back(c);
    }
    {
        Case c{"ratings with a bordered container", base("Tarifbewertungen"), 912, {}};
        c.in.containerBorder = 30;
        // The border comes off once in each direction, not once per side: 5660 - 30 and 7296 - 30.
        c.expected = {{"Liste", "Height", 5630}, {"Liste", "Width", 7266}};
        cases.push_back(c);
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LayoutResult r = computeClientLayout(c.in);
        EXPECT_EQ(r.headerTop, c.headerTop);
        // The search resumes after the last match, so other assignments may lie between the
        // expected ones, but a swapped order fails. An entry that is not found leaves `from`
        // alone, so the rest are still checked.
        size_t from = 0;
        for (const Expect& e : c.expected) {
            bool found = false;
            for (size_t i = from; i < r.assignments.size(); ++i) {
                const LayoutAssignment& a = r.assignments[i];
                if (a.control == QString::fromUtf8(e.control) && a.property == QLatin1String(e.property)) {
                    EXPECT_EQ(a.value, e.value) << e.control << "." << e.property;
                    from = i + 1;
                    found = true;
                    break;
                }
            }
            EXPECT_TRUE(found) << "missing or out of order: " << e.control << "." << e.property;
        }
    }
}

TEST(ClientLayout, UnknownAreaMovesOnlyTheHeaderAndChartsAskForARedraw)
{
    const LayoutResult unknown = computeClientLayout(base("verbindungsprotokoll"));   // case counts
    EXPECT_EQ(unknown.headerTop, 912);
    EXPECT_TRUE(unknown.container.isEmpty());
    EXPECT_TRUE(unknown.assignments.empty());

    // The comparison is with the whole list, so an additional call would fail as well.
    EXPECT_EQ(computeClientLayout(base("Monatsgrafik")).calls, QStringList{QStringLiteral("GrafikAktualisieren")});
    EXPECT_EQ(computeClientLayout(base("Hilfe")).calls, QStringList{QStringLiteral("RecalcLayout")});
    EXPECT_TRUE(computeClientLayout(base("Budgets")).calls.isEmpty());
}

TEST(ClientLayout, ARequestDuringAPassIsDropped)
{
    LayoutGuard guard;
    int passes = 0;
    bool innerRan = true;
    EXPECT_TRUE(guard.run([&] {
        ++passes;
        // The inner request returns false at once and is not kept for later: `passes` is still 1
        // after the outer run ends. The last run then shows that the guard is free again.
        innerRan = guard.run([&] { ++passes; });
    }));
    EXPECT_FALSE(innerRan);
    EXPECT_EQ(passes, 1);
    EXPECT_FALSE(guard.running());
    EXPECT_TRUE(guard.run([&] { ++passes; }));
    EXPECT_EQ(passes, 2);
}
