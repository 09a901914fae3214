// The area switch of the main window: per area the header, the tools, the menu
// entries and the status layout; leaving an area takes back what entering added;
// the column width lists and list switches of the areas' lists.
#include "FakeAreaHost.h"
#include "areas/AreaSwitch.h"
#include "areas/AreaTable.h"
#include "areas/ListStyles.h"
#include "shell/LogOnValues.h"
#include "shell/ToolRegistry.h"

#include "settings/SettingsStore.h"
#include "TestEnv.h"

#include <QFrame>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeWidget>

#include <gtest/gtest.h>

// These tests run the area switch and the list styles against a fake host, so no main window is
// needed. SwitchRig joins a host, a tool registry, a settings file and an AreaSwitch; entering or
// leaving an area changes the host's fields, its log of calls and the tools, and the tests compare
// those. ListRig does the same for ListStyles, but with real Qt tables and trees whose column
// widths, grid and highlight can be read back. Each rig has its own settings file, so a stored
// hint or width reaches another step only within the same rig.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
// gtest finds PrintTo through argument-dependent lookup, so the overload has to stand in the
// namespace QString belongs to. These macros open and close that namespace when Qt is built with
// one; elsewhere a failed QString comparison might not print as readable text.
QT_END_NAMESPACE

using namespace vantrel;
using namespace vantrel::app;

namespace {

// A settings file of its own for each rig.
QString freshAreasIni()
{
    // The number lives as long as the test process: the first rig gets areas-1.ini, the second
    // areas-2.ini. With one shared file, a hint marked as shown in one case would be missing in
    // the next.
    static int n = 0;
    return test::homeDir() + QStringLiteral("/areas-%1.ini").arg(++n);
}

struct SwitchRig {
    FakeAreaHost host;
    ToolRegistry tools;
    settings::SettingsStore store{freshAreasIni()};
    LogOnValues values;
    // Declared last because it is built from the four members above; they must exist before it and
    // outlive it.
    AreaSwitch areas{host, tools, store, values};

    SwitchRig()
    {
        // The section for the user's settings. The tests save and read keys under the literal
        // "CurrentSettings", so both names must stay the same.
        values.sSectionCurrentSettings = QStringLiteral("CurrentSettings");
    }
    void show(const QString& area)
    {
        // Leaving comes first, so that the new area starts from tools the old one has already
        // given back. On a fresh rig this runs with no area entered yet, which must be harmless
        // because tests begin with show().
        areas.DeactivateArea();
        areas.ActivateArea(area);
    }
    // The tool bar's shown buttons, in band order (back, forward and help always stand).
    QString shownButtons() const
    {
        // Separators and other kinds that are no buttons drop out. The names lose their "tl", so
        // tlAbbrechen is listed as "Abbrechen", the spelling used in the expected strings.
        QStringList shown;
        for (const ToolPlace* p : tools.bandPlaces(QStringLiteral("bdToolbarMain"))) {
            const QString& n = p->design.name;
            if (p->design.kind == ToolKind::Button && tools.isVisible(n) && n != QLatin1String("tlZurueck")
                && n != QLatin1String("tlVorwaerts") && n != QLatin1String("tlHilfe"))
                shown << n.mid(2);
        }
        return shown.join(QLatin1Char(' '));
    }
    QString enabledListTools() const
    {
        // The order of this fixed list decides the order of the result, not the order in any band.
        // Expected strings have to follow it, beginning with Rasterlinien and ending with
        // MarkierungUmkehren.
        QStringList on;
        for (const char* t : {"tlRasterlinien", "tlGanzeZeileMarkieren", "tlSpaltenbreitenAnpassen", "tlAktualisieren",
                              "tlDrucken", "tlKopieren", "tlAllesMarkieren", "tlMarkierungUmkehren"})
            if (tools.isEnabled(QLatin1String(t)))
                on << QString::fromLatin1(t).mid(2);
        return on.join(QLatin1Char(' '));
    }
    // Everything an area adds and must take back: every band's entries with their
    // captions, the shown tools, the header and the status layout.
    QString trace() const
    {
        // The result is one string, so a single comparison covers placement, order, captions and
        // visibility. Enabled states, check marks, the data bar page and the status text are not
        // part of it.
        QString out;
        for (const QString& band : tools.bandNames()) {
            // Entries are written in band order, so one that comes back at another position counts
            // as a difference, just like one that is missing or doubled.
            out += band + QLatin1Char(':');
            for (const ToolPlace* p : tools.bandPlaces(band))
                out += p->design.name + QLatin1Char('=') + p->design.caption + QLatin1Char(',');
            out += QLatin1Char('\n');
        }
        // The tools of the global list are marked + when visible and - when hidden, which also
        // catches a tool that was left shown without a place in the tool bar.
        for (const ToolPlace* p : tools.bandPlaces(QString::fromLatin1(kGlobalList)))
            out += p->design.name + (tools.isVisible(p->design.name) ? QStringLiteral("+") : QStringLiteral("-"));
        out += shownButtons() + QLatin1Char('|') + host.caption + QLatin1Char('|') + host.tooltip
            + QString::number(host.dropDown) + QString::number(host.listLayout) + QString::number(host.addressBar);
        return out;
    }
};

QStringList entryNames(const ToolRegistry& tools, const QString& band)
{
    // The order of the band is kept, since callers check positions with at() and mid() and not
    // only whether an entry is there.
    QStringList names;
    for (const ToolPlace* p : tools.bandPlaces(band))
        names << p->design.name;
    return names;
}

} // namespace

// Per area, written from the area tables by hand: header, drop-down, data bar page,
// the shown tool bar buttons, the enabled list tools and the status layout.
TEST(AreaSwitch, EachAreaSetsItsHeaderToolsAndStatusLayout)
{
    // The texts are UTF-8 literals, turned into QString when compared. The names in buttons and
    // listTools are joined by single blanks, in the form shownButtons() and enabledListTools()
    // return.
    struct Case {
        const char* area;
        const char* caption;
        bool dropDown;
        const char* page;
        const char* buttons;
        const char* listTools;
        bool listLayout;
        const char* status;
    };
    const Case cases[] = {
        {"Vantrel-Startseite", "Vantrel-Startseite", false, "bdHauptbereiche", "Abbrechen OptionenToolbar",
         "Aktualisieren Drucken Kopieren AllesMarkieren", false, ""},
        {"Verbindungsziele", "DFÜ-Verbindungen zur Überwachung mit Vantrel", false, "bdHauptbereiche",
         "VerbindenToolbar Hinzufuegen Bearbeiten Entfernen EigenschaftenToolbar VerknuepfungToolbar",
         "Rasterlinien GanzeZeileMarkieren SpaltenbreitenAnpassen Aktualisieren", false, ""},
        {"Verbindungsprotokoll", "Alle meine Verbindungen", true, "bdHauptbereiche",
         "Abbrechen Hinzufuegen Bearbeiten Entfernen InternettarifKennzeichnen KategorienFilter KommentarSuchen "
         "SendenAnExcel Spalten",
         "Rasterlinien GanzeZeileMarkieren SpaltenbreitenAnpassen Aktualisieren Drucken Kopieren AllesMarkieren "
         "MarkierungUmkehren",
         true, ""},
        {"Kategorien", "Kategorien", false, "bdWeitereBereiche", "Abbrechen Hinzufuegen Bearbeiten Entfernen",
         "Rasterlinien GanzeZeileMarkieren SpaltenbreitenAnpassen Aktualisieren AllesMarkieren MarkierungUmkehren",
         false, ""},
        {"Budgets", "Aktuelle Budgets", true, "bdHauptbereiche", "Abbrechen", "", false, "Fertig"},
        {"Tarife", "Tarife", false, "bdHauptbereiche",
         "Abbrechen Hinzufuegen Entfernen EigenschaftenToolbar InternettarifKennzeichnen InternettarifFilter "
         "Infoleiste Tarifgrafik",
         "Rasterlinien GanzeZeileMarkieren SpaltenbreitenAnpassen Aktualisieren", false, ""},
        {"Tarifbewertungen", "Tarifbewertungen", false, "bdWeitereBereiche", "Abbrechen TarifbewertungenAufraeumen",
         "Rasterlinien GanzeZeileMarkieren SpaltenbreitenAnpassen Aktualisieren", false, ""},
        {"Verbindungskalender", "Verbindungskalender", false, "bdHauptbereiche", "Abbrechen",
         "Aktualisieren MarkierungUmkehren", false, "Fertig"},
        {"Monatsgrafik", "Monatsgrafik", false, "bdHauptbereiche", "Abbrechen", "Aktualisieren MarkierungUmkehren",
         false, "Fertig"},
        {"Tagesübersicht", "Tagesübersicht", false, "bdHauptbereiche", "Abbrechen",
         "Rasterlinien SpaltenbreitenAnpassen Aktualisieren MarkierungUmkehren", false, "Fertig"},
        {"Zielaufschlüsselung", "Zielaufschlüsselung", false, "bdWeitereBereiche", "Abbrechen",
         "Rasterlinien SpaltenbreitenAnpassen Aktualisieren MarkierungUmkehren", false, "Fertig"},
        {"Hilfe", "Hilfe", false, "", "Abbrechen", "Drucken Kopieren AllesMarkieren", false, ""},
    };
    // A new area without a row here stops the test at once. Only the number is compared; the names
    // are tested row by row below.
    ASSERT_EQ(std::size(cases), areaNames().size());
    for (const Case& c : cases) {
        // A rig for each row, so that nothing an earlier area left behind can help or spoil the
        // result.
        SwitchRig rig;
        // With 1 stored, the hint of the connection list counts as already shown, so entering that
        // area brings up no hint in this test.
        rig.store.save(QStringLiteral("DontShow"), QStringLiteral("ConnectionsStatusBarTip"), QStringLiteral("1"));
        const QString area = QString::fromUtf8(c.area);
        rig.areas.ActivateArea(area);
        // The active name stays the plain area name even where the header differs: Budgets is
        // headed "Aktuelle Budgets", Verbindungsprotokoll "Alle meine Verbindungen".
        EXPECT_EQ(rig.areas.AktiverBereich(), area);
        EXPECT_EQ(rig.host.caption, QString::fromUtf8(c.caption)) << c.area;
        EXPECT_EQ(rig.host.dropDown, c.dropDown) << c.area;
        EXPECT_EQ(rig.host.page, QString::fromUtf8(c.page)) << c.area;
        EXPECT_EQ(rig.shownButtons(), QString::fromUtf8(c.buttons)) << c.area;
        EXPECT_EQ(rig.enabledListTools(), QString::fromUtf8(c.listTools)) << c.area;
        EXPECT_EQ(rig.host.listLayout, c.listLayout) << c.area;
        EXPECT_EQ(rig.host.statusText.toStdString(), std::string(c.status)) << c.area;
        EXPECT_EQ(rig.host.locks, 0) << c.area << ": the drawing lock is released";
        // The host logs its calls as text, a verb, a colon and the argument. Other calls may
        // surround this one, so only its presence is tested.
        EXPECT_TRUE(rig.host.calls.contains(QStringLiteral("embed:") + area)) << c.area;
    }
}

// A → B → A leaves no trace: menus, captions, shown tools, header and status layout
// are what A alone gave them, for every pair of areas.
TEST(AreaSwitch, LeavingTakesBackWhatEnteringAdded)
{
    const QStringList names = areaNames();
    for (const QString& a : names) {
        // The measure is a rig that has seen nothing but A, so the expectation needs no table of
        // its own and follows a change in what A adds.
        SwitchRig once;
        once.show(a);
        const QString expected = once.trace();
        for (const QString& b : names) {
            // Going from A to A proves nothing about another area. With the twelve areas of the
            // table above, 12 x 11 = 132 ordered pairs remain.
            if (b == a)
                continue;
            // Each pair gets a new rig, so a failure message names exactly the pair that left
            // something behind and not the sum of earlier switches.
            SwitchRig rig;
            rig.show(a);
            rig.show(b);
            // The second visit to A shows both kinds of leftovers: those of B, and those of A's
            // own first visit, which would now stand twice.
            rig.show(a);
            EXPECT_EQ(rig.trace().toStdString(), expected.toStdString()) << a.toStdString() << " -> " << b.toStdString();
        }
    }
}

TEST(AreaSwitch, MenuEntriesCaptionsAndLeavingTheConnectionList)
{
    SwitchRig rig;
    // Both menus are noted before any area is entered. They are the state every later area has to
    // give back.
    const QStringList view = entryNames(rig.tools, QStringLiteral("bdMenuAnsicht"));
    const QStringList context = entryNames(rig.tools, QStringLiteral("bdPopupKontextmenue"));
    rig.show(QStringLiteral("Verbindungsprotokoll"));
    EXPECT_EQ(entryNames(rig.tools, QStringLiteral("bdMenuAnsicht")).at(5), QStringLiteral("tlSpalten"));
    EXPECT_EQ(rig.tools.bandPlaces(QStringLiteral("bdMenuAnsicht")).at(5)->design.caption,
              QStringLiteral("Spalten a&uswählen..."));
    EXPECT_EQ(entryNames(rig.tools, QStringLiteral("bdPopupKontextmenue")).at(2),
              QStringLiteral("tlInternettarifKennzeichnen"));
    EXPECT_EQ(rig.host.tooltip,
              QStringLiteral("Klicken Sie hierauf, um Ihre Verbindungen aus einem anderen Zeitraum einzusehen"));

    // Cleared so that the first two entries of the log belong to leaving the connection list and
    // not to entering it.
    rig.host.calls.clear();
    rig.show(QStringLiteral("Tarife"));
    // The list is told to stop and unload, the counter asked for the connection state.
    EXPECT_EQ(rig.host.calls.mid(0, 2), QStringList({QStringLiteral("unload:Verbindungsprotokoll"),
                                                      QStringLiteral("send:VERBINDUNGSSTATUS_MELDEN")}));
    EXPECT_FALSE(rig.host.listLayout);
    // The column entry that stood at position 5 is gone again and the rest has moved back into its
    // old order.
    EXPECT_EQ(entryNames(rig.tools, QStringLiteral("bdMenuAnsicht")), view);
    // The context menu is not back to its first state here, because the tariffs put their own
    // entries in front: two tools and a separator.
    EXPECT_EQ(entryNames(rig.tools, QStringLiteral("bdPopupKontextmenue")).mid(0, 3),
              QStringList({QStringLiteral("tlInternettarifKennzeichnen"), QStringLiteral("tlTarifgrafik"),
                           QStringLiteral("sepMenuDatei1")}));
    // The tariffs rename the delete entry in three bands. The context menu has a tool of its own
    // for it, so each place is looked up by band and tool name.
    for (const auto& [band, tool] : {std::pair{"bdToolbarMain", "tlEntfernen"}, std::pair{"bdMenuBearbeiten", "tlEntfernen"},
                                     std::pair{"bdPopupKontextmenue", "tlEntfernenKontextmenue"}})
        EXPECT_EQ(rig.tools.place(QLatin1String(band), QLatin1String(tool))->design.caption, QStringLiteral("Entfernen"));
    rig.show(QStringLiteral("Budgets"));
    // Budgets adds nothing to the context menu, so the state noted at the start must return after
    // two areas that both changed it.
    EXPECT_EQ(entryNames(rig.tools, QStringLiteral("bdPopupKontextmenue")), context);
    // The delete entries read as before the tariffs (the menu keeps its access key).
    EXPECT_EQ(rig.tools.place(QStringLiteral("bdMenuBearbeiten"), QStringLiteral("tlEntfernen"))->design.caption,
              QStringLiteral("&Löschen"));
    // This caption has no access key, unlike the one in the edit menu. Each place therefore needs
    // its own old caption back, not one text for all.
    EXPECT_EQ(rig.tools.place(QStringLiteral("bdPopupKontextmenue"), QStringLiteral("tlEntfernenKontextmenue"))->design.caption,
              QStringLiteral("Löschen"));
    // Taking the entry out of the menu is not enough; the tool itself has to be hidden again too.
    EXPECT_FALSE(rig.tools.isVisible(QStringLiteral("tlTarifgrafik")));
}

TEST(AreaSwitch, TargetTabHintsUnknownNamesAndTheBrowserAreas)
{
    // The stored tab is clicked; "Modem" clicks its own tool, a value of nothing clicks none.
    for (const auto& [stored, click] : {std::pair{"", "click:tlVerbindungszieleRAS"},
                                        std::pair{"ISDN", "click:tlVerbindungszieleISDN"},
                                        std::pair{"Modem", "click:tlVerbindungszieleModem"},
                                        std::pair{"Manuell", "click:tlVerbindungszieleManuell"},
                                        std::pair{"Satellit", ""}}) {
        SwitchRig rig;
        // An empty text here means that the key is not written at all. This tests the default, the
        // RAS tab, and not a stored empty value.
        if (*stored)
            rig.store.save(QStringLiteral("CurrentSettings"), QStringLiteral("ConnectionsArea"), QLatin1String(stored));
        rig.areas.ActivateArea(QStringLiteral("Verbindungsziele"));
        const QStringList clicks = rig.host.calls.filter(QStringLiteral("click:"));
        // The clicks are joined without a separator, so two clicks would give one longer text and
        // fail, and no click gives the empty text expected for "Satellit".
        EXPECT_EQ(clicks.join(QString()), QLatin1String(click)) << stored;
    }

    // The list hint once: shown at 0, stored 1; 2 or -1 suppress it as well.
    for (const auto& [stored, shown] : {std::pair{"", true}, std::pair{"0", true}, std::pair{"2", false},
                                        std::pair{"-1", false}}) {
        SwitchRig rig;
        // As above, the empty text leaves the key out, so a missing key is tested apart from a
        // stored 0; both show the hint.
        if (*stored)
            rig.store.save(QStringLiteral("DontShow"), QStringLiteral("ConnectionsStatusBarTip"), QLatin1String(stored));
        rig.areas.ActivateArea(QStringLiteral("Verbindungsprotokoll"));
        EXPECT_EQ(rig.host.calls.filter(QStringLiteral("hint:")).size(), shown ? 1 : 0) << stored;
        // The period is set once whether the hint appears or not, so the early end of the hint
        // must not skip it.
        EXPECT_EQ(rig.host.calls.filter(QStringLiteral("period:Alle meine Verbindungen")).size(), 1);
        if (shown) {
            EXPECT_EQ(rig.store.get(QStringLiteral("DontShow"), QStringLiteral("ConnectionsStatusBarTip")),
                      QStringLiteral("1"));
            // A second visit in the same rig. The log was not cleared, so a count still at 1 means
            // that the stored 1 kept the hint away.
            rig.show(QStringLiteral("Verbindungsprotokoll"));
            EXPECT_EQ(rig.host.calls.filter(QStringLiteral("hint:")).size(), 1);
        }
    }
    // The greyed-tariff hint only when the list shows grey tariffs; the key stays untouched otherwise.
    SwitchRig tariffs;
    tariffs.areas.ActivateArea(QStringLiteral("Tarife"));
    EXPECT_TRUE(tariffs.host.calls.filter(QStringLiteral("hint:")).isEmpty());
    EXPECT_FALSE(tariffs.store.contains(QStringLiteral("DontShow"), QStringLiteral("ProviderGrayedOutTip")));
    // The first visit left the key unwritten, so the hint is still due now that the list reports
    // grey tariffs. Had that visit stored it as shown, the hint would never appear.
    tariffs.host.greyTariffs = true;
    tariffs.show(QStringLiteral("Tarife"));
    EXPECT_EQ(tariffs.host.calls.filter(QStringLiteral("hint:")).size(), 1);

    // A name that is no area: header and name only, nothing embedded; leaving it does nothing.
    SwitchRig odd;
    odd.areas.ActivateArea(QStringLiteral("Telekom-Spezialtarife"));
    EXPECT_EQ(odd.host.caption, QStringLiteral("Telekom-Spezialtarife"));
    EXPECT_EQ(odd.areas.AktiverBereich(), QStringLiteral("Telekom-Spezialtarife"));
    // The header text is kept in a field of the host and not logged, so the log stays empty
    // although the caption was set.
    EXPECT_TRUE(odd.host.calls.isEmpty());
    // Leaving still reports success, so an unknown name does not block the switch to the next
    // area.
    EXPECT_TRUE(odd.areas.DeactivateArea());
    EXPECT_TRUE(odd.host.calls.isEmpty());

    // Browser areas: the address bar when wanted; leaving at the history's end
    // disables forward, elsewhere it stays.
    SwitchRig browser;
    browser.values.fAdressleisteAnzeigen = true;
    browser.show(QStringLiteral("Hilfe"));
    EXPECT_TRUE(browser.host.addressBar);
    // Enabled by hand, as if there were a page to go forward to. Without this the next check could
    // not tell "left alone" from "never enabled".
    browser.tools.setEnabled(QStringLiteral("tlVorwaerts"), true);
    browser.host.atEnd = false;
    browser.show(QStringLiteral("Vantrel-Startseite"));
    EXPECT_TRUE(browser.tools.isEnabled(QStringLiteral("tlVorwaerts")));
    // Now the start page is left while the host reports the end of the history, so this time
    // leaving has to disable the button.
    browser.host.atEnd = true;
    browser.show(QStringLiteral("Kategorien"));
    EXPECT_FALSE(browser.host.addressBar);
    EXPECT_FALSE(browser.tools.isEnabled(QStringLiteral("tlVorwaerts")));
    // Kategorien does show this button, as the table of the first test says. It is only disabled,
    // so visible and enabled have to be handled apart.
    EXPECT_FALSE(browser.tools.isEnabled(QStringLiteral("tlAbbrechen")));
}

TEST(AreaNames, FromDataBarCaptions)
{
    // A caption loses its line breaks, its & signs and its trailing blanks. The last row fixes the
    // order: blanks are trimmed while the line break still stands behind them, so "Zeile", two
    // blanks and a line break keep both blanks. Nothing is put in place of a break, hence
    // "ZweiZeilen".
    const std::pair<const char*, const char*> cases[] = {
        {"Vantrel-\r\nStartseite", "Vantrel-Startseite"},
        {"Vantrel-&Startseite          ", "Vantrel-Startseite"},
        {"Ta&gesübersicht", "Tagesübersicht"},
        {"&Zwei\r\nZeilen  ", "ZweiZeilen"},
        {"Zeile  \r\n", "Zeile  "},   // blanks before the line break stay: they were not trailing
    };
    for (const auto& [caption, area] : cases)
        EXPECT_EQ(areaNameFromCaption(QString::fromUtf8(caption)), QString::fromUtf8(area)) << caption;
}

// The width lists: each form writes 11-character fields and reads them back.
TEST(ListStyles, WidthFieldsOfTheThreeForms)
{
    struct Case {
        double width;
        WidthForm form;
        const char* field;
    };
    // Form A rounds to whole numbers with halves going to the even one: 1442.5 gives 1442, 1443.5
    // gives 1444. Form B keeps fractions and has a place for the sign, a blank or a minus. Form C
    // raises small values to 10, so 7 is written as 10. Text longer than the field is cut: the
    // twelve digits 123456789012 lose their last one.
    const Case cases[] = {
        {1440, WidthForm::A, "1440       "},  {1442.5, WidthForm::A, "1442       "},
        {1443.5, WidthForm::A, "1444       "}, {1440, WidthForm::B, " 1440      "},
        {1440.5, WidthForm::B, " 1440.5    "}, {-15, WidthForm::B, "-15        "},
        {120, WidthForm::C, "120        "},   {7, WidthForm::C, "10         "},
        {123456789012.0, WidthForm::A, "12345678901"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(widthField(c.width, c.form), QLatin1String(c.field)) << c.width;
    const auto field = [](const char* t) { return QString::fromLatin1(t).leftJustified(11, QLatin1Char(' ')); };
    // Three fields of 11 characters make 33 in all. Fields are counted from 1, so field 2 covers
    // characters 11 to 21 and field 4 would begin behind the end.
    const QString list = field(" 1440") + field("abc") + field("2.5e");
    EXPECT_EQ(widthOfField(list, 1), 1440.0);
    EXPECT_EQ(widthOfField(list, 2), 0.0);      // no number
    // The number at the start of the field counts and the rest is ignored, so "2.5e" reads as 2.5,
    // while "abc" has no such start and gives 0.
    EXPECT_EQ(widthOfField(list, 3), 2.5);
    EXPECT_EQ(widthOfField(list, 4), 0.0);      // missing
}

namespace {

// An area window with its report list(s) of three columns.
struct ListRig {
    settings::SettingsStore store{freshAreasIni()};
    ToolRegistry tools;
    LogOnValues values;
    // Works on the three members above, so it must stay declared after them. The window is passed
    // with each call instead, which lets reload() replace it.
    ListStyles styles{tools, store, values};
    std::unique_ptr<QFrame> window;

    explicit ListRig(const QString& area)
    {
        values.sSectionCurrentSettings = QStringLiteral("CurrentSettings");
        reload(area);
    }
    void reload(const QString& area)
    {
        // The old window is deleted together with its lists, as if the area were closed and opened
        // again; store and tools stay. Pointers from list() are invalid after this.
        window = std::make_unique<QFrame>();
        QStringList names{QStringLiteral("Liste")};
        if (area == QLatin1String("Verbindungsziele"))
            names << QStringLiteral("ListeISDN") << QStringLiteral("ListeManuell");
        for (const QString& name : names) {
            // The tariffs and the two additional target lists are trees, any other list is a
            // table. The target area thus holds both kinds, and the styles must cope with the
            // mixture.
            if (area == QLatin1String("Tarife") || name != QLatin1String("Liste")) {
                auto* tree = new QTreeWidget(window.get());
                tree->setObjectName(name);
                tree->setHeaderLabels({QStringLiteral("Eins"), QStringLiteral("Zwei"), QStringLiteral("Drei")});
                // A stretched last column would fill the rest of the view, and its width could no
                // longer be compared with 60.
                tree->header()->setStretchLastSection(false);
                // Without this, Qt's minimum width would raise the very small columns, and the
                // tests with 0, 1 and 4 pixels would read other numbers.
                tree->header()->setMinimumSectionSize(0);
            } else {
                auto* table = new QTableView(window.get());
                table->setObjectName(name);
                // The table is the parent because setModel() does not take ownership; this way the
                // model goes when the window is deleted.
                auto* model = new QStandardItemModel(1, 3, table);
                // Longer than 150 pixels on purpose, so that fitting the columns visibly widens
                // the first one.
                model->setItem(0, 0, new QStandardItem(QStringLiteral("ein recht langer Eintrag der Liste")));
                table->setModel(model);
                table->horizontalHeader()->setMinimumSectionSize(0);
            }
            // 150, 90 and 60 pixels stand for the designed widths. Tests that expect "nothing
            // changed" compare with these numbers.
            setWidths(name, {150, 90, 60});
        }
    }
    QAbstractItemView* list(const char* name) const
    {
        return window->findChild<QAbstractItemView*>(QLatin1String(name));
    }
    void setWidths(const QString& name, std::vector<int> px)
    {
        auto* l = window->findChild<QAbstractItemView*>(name);
        // The common base class has no access to the header, so table and tree are told apart
        // here; a QTreeWidget is also a QTreeView. The list must exist, as a null pointer would be
        // used in the second branch.
        QHeaderView* h = qobject_cast<QTableView*>(l) ? static_cast<QTableView*>(l)->horizontalHeader()
                                                      : static_cast<QTreeView*>(l)->header();
        for (std::size_t i = 0; i < px.size(); ++i)
            h->resizeSection(int(i), px[i]);
    }
    std::vector<int> widths(const char* name) const
    {
        auto* l = list(name);
        QHeaderView* h = qobject_cast<QTableView*>(l) ? static_cast<QTableView*>(l)->horizontalHeader()
                                                      : static_cast<QTreeView*>(l)->header();
        return {h->sectionSize(0), h->sectionSize(1), h->sectionSize(2)};
    }
};

} // namespace

// Widths stored on unload come back on the next load, per area and form; stored
// values that are short, tiny or missing behave as each form says.
TEST(ListStyles, WidthsRoundTripPerArea)
{
    struct Case {
        const char* area;
        const char* key;
        const char* stored;   // after storing 150, 90, 60 pixels
    };
    // Most lists store 15 units for a pixel: 150 x 15 = 2250, 90 x 15 = 1350, 60 x 15 = 900. The
    // target lists add the sign place in front and have a key for each list. The tariffs store
    // plain pixels under a key that differs from the area name.
    const Case cases[] = {
        {"Kategorien", "ColumnWidthsKategorien", "2250       1350       900        "},
        {"Budgets", "ColumnWidthsBudgets", "2250       1350       900        "},
        {"Tagesübersicht", "ColumnWidthsTagesübersicht", "2250       1350       900        "},
        {"Zielaufschlüsselung", "ColumnWidthsZielaufschlüsselung", "2250       1350       900        "},
        {"Tarifbewertungen", "ColumnWidthsTarifbewertungen", "2250       1350       900        "},
        {"Verbindungsziele", "ColumnWidthsVerbindungszieleISDN", " 2250       1350       900       "},
        {"Tarife", "ColumnWidthsInternet-Tarife2", "150        90         60         "},
    };
    for (const Case& c : cases) {
        const QString area = QString::fromUtf8(c.area);
        ListRig rig(area);
        rig.styles.SpaltenbreitenSpeichern(area, rig.window.get());
        EXPECT_EQ(rig.store.get(QStringLiteral("CurrentSettings"), QString::fromUtf8(c.key)), QLatin1String(c.stored))
            << c.area;
        rig.reload(area);
        const char* name = area == QLatin1String("Verbindungsziele") ? "ListeISDN" : "Liste";
        // The new window already has the widths that were stored. Setting 40 first makes sure that
        // a load which does nothing fails the check.
        rig.setWidths(QLatin1String(name), {40, 40, 40});
        rig.styles.SpaltenbreitenEinlesen(area, rig.window.get());
        EXPECT_EQ(rig.widths(name), (std::vector<int>{150, 90, 60})) << c.area;
    }
    // Nothing stored: designed widths stay.
    ListRig none(QStringLiteral("Kategorien"));
    none.styles.SpaltenbreitenEinlesen(QStringLiteral("Kategorien"), none.window.get());
    EXPECT_EQ(none.widths("Liste"), (std::vector<int>{150, 90, 60}));
    // Area lists: 10 twips or less keep the designed width, 11 is applied.
    none.store.save(QStringLiteral("CurrentSettings"), QStringLiteral("ColumnWidthsKategorien"),
                    QStringLiteral("10         15         x"));
    // Traced by column: 10 is not above the limit, so 150 stays; 15 / 15 gives 1 pixel; "x" reads
    // as 0, so 60 stays.
    none.styles.SpaltenbreitenEinlesen(QStringLiteral("Kategorien"), none.window.get());
    EXPECT_EQ(none.widths("Liste"), (std::vector<int>{150, 1, 60}));
    // Target and tariff lists: a value shorter than the columns gives the rest width 0.
    ListRig targets(QStringLiteral("Verbindungsziele"));
    targets.store.save(QStringLiteral("CurrentSettings"), QStringLiteral("ColumnWidthsVerbindungszieleRAS"),
                       QStringLiteral(" 1500      "));
    // 1500 / 15 gives 100 pixels for the first column. The two missing fields read as 0 and are
    // applied here, where an area list would have kept its design.
    targets.styles.SpaltenbreitenEinlesen(QStringLiteral("Verbindungsziele"), targets.window.get());
    EXPECT_EQ(targets.widths("Liste"), (std::vector<int>{100, 0, 0}));
    // This list has its own key and nothing is stored under it. A missing value keeps the designed
    // widths, in contrast to a short one.
    EXPECT_EQ(targets.widths("ListeManuell"), (std::vector<int>{150, 90, 60}));
    // A tariff column narrowed under 10 pixels is stored as 10.
    ListRig tariffs(QStringLiteral("Tarife"));
    tariffs.setWidths(QStringLiteral("Liste"), {150, 4, 60});
    tariffs.styles.SpaltenbreitenSpeichern(QStringLiteral("Tarife"), tariffs.window.get());
    EXPECT_EQ(tariffs.store.get(QStringLiteral("CurrentSettings"), QStringLiteral("ColumnWidthsInternet-Tarife2")),
              QStringLiteral("150        10         60         "));
}

TEST(ListStyles, FullRowGridAndFittedColumns)
{
    // Full-row selection in the daily overview changes nothing, not even the check mark; grid lines work there.
    ListRig daily(QStringLiteral("Tagesübersicht"));
    // The first flag is the wanted state, the second says whether to store it. Even with both set,
    // neither the check mark nor the key may appear.
    daily.styles.ToolSubGanzeZeileMarkieren(QStringLiteral("Tagesübersicht"), daily.window.get(), true, true);
    EXPECT_FALSE(daily.tools.isChecked(QStringLiteral("tlGanzeZeileMarkieren")));
    EXPECT_FALSE(daily.store.contains(QStringLiteral("CurrentSettings"), QStringLiteral("FullRowSelectTagesübersicht")));
    daily.styles.ToolSubRasterlinien(QStringLiteral("Tagesübersicht"), daily.window.get(), true, true);
    EXPECT_TRUE(showsGrid(daily.list("Liste")));
    EXPECT_TRUE(daily.tools.isChecked(QStringLiteral("tlRasterlinien")));
    EXPECT_EQ(daily.store.get(QStringLiteral("CurrentSettings"), QStringLiteral("ShowGridTagesübersicht")), QStringLiteral("1"));

    // The target area: all three lists, one key.
    ListRig targets(QStringLiteral("Verbindungsziele"));
    targets.styles.ToolSubGanzeZeileMarkieren(QStringLiteral("Verbindungsziele"), targets.window.get(), true, true);
    for (const char* name : {"Liste", "ListeISDN", "ListeManuell"})
        EXPECT_TRUE(fullRowSelect(targets.list(name))) << name;
    EXPECT_EQ(targets.store.get(QStringLiteral("CurrentSettings"), QStringLiteral("FullRowSelectVerbindungsziele")),
              QStringLiteral("1"));
    // Off again, not stored when asked not to (a window's loading).
    targets.styles.ToolSubGanzeZeileMarkieren(QStringLiteral("Verbindungsziele"), targets.window.get(), false, false);
    EXPECT_FALSE(fullRowSelect(targets.list("ListeISDN")));
    EXPECT_FALSE(targets.tools.isChecked(QStringLiteral("tlGanzeZeileMarkieren")));
    // The key still holds the 1 from before. If loading a window wrote its state back, it would
    // overwrite the user's choice.
    EXPECT_EQ(targets.store.get(QStringLiteral("CurrentSettings"), QStringLiteral("FullRowSelectVerbindungsziele")),
              QStringLiteral("1"));

    // Tariffs: their own keys; the list shows the stored grid when opened again.
    ListRig tariffs(QStringLiteral("Tarife"));
    // Nothing is stored in this new file, so this is the default: full-row selection is on for the
    // tariffs.
    EXPECT_TRUE(tariffs.styles.storedSwitch(QStringLiteral("Tarife"), QStringLiteral("FullRowSelect")));
    tariffs.styles.ToolSubRasterlinien(QStringLiteral("Tarife"), tariffs.window.get(), true, true);
    EXPECT_EQ(tariffs.store.get(QStringLiteral("CurrentSettings"), QStringLiteral("ShowGridInternet-Tarife")),
              QStringLiteral("1"));
    // The new tree knows nothing of the grid set before, so the grid seen at the end can only come
    // from the stored value.
    tariffs.reload(QStringLiteral("Tarife"));
    tariffs.styles.ToolSubRasterlinien(QStringLiteral("Tarife"), tariffs.window.get(),
                                       tariffs.styles.storedSwitch(QStringLiteral("Tarife"), QStringLiteral("ShowGrid")),
                                       false);
    EXPECT_TRUE(showsGrid(tariffs.list("Liste")));

    // Fitting in the target area fits only the shown list.
    targets.styles.ToolSubSpaltenbreitenAnpassen(QStringLiteral("Verbindungsziele"), targets.window.get(),
                                                 QStringLiteral("ISDN"));
    // The last argument names the shown tab. The list has no entries, so its columns shrink or
    // grow to fit their headings alone.
    EXPECT_NE(targets.widths("ListeISDN"), (std::vector<int>{150, 90, 60}));
    EXPECT_EQ(targets.widths("Liste"), (std::vector<int>{150, 90, 60}));
    EXPECT_EQ(targets.widths("ListeManuell"), (std::vector<int>{150, 90, 60}));
    // In the list area the first column grows to its long entry; a chart area fits nothing.
    ListRig list(QStringLiteral("Verbindungsprotokoll"));
    list.styles.ToolSubSpaltenbreitenAnpassen(QStringLiteral("Verbindungsprotokoll"), list.window.get(), QString());
    EXPECT_GT(list.widths("Liste")[0], 150);
    ListRig chart(QStringLiteral("Monatsgrafik"));
    chart.styles.ToolSubSpaltenbreitenAnpassen(QStringLiteral("Monatsgrafik"), chart.window.get(), QString());
    // The rig gives this area the same long entry too, so a fit that did take place would be seen
    // in the first column.
    EXPECT_EQ(chart.widths("Liste"), (std::vector<int>{150, 90, 60}));
}

// A selected row is highlighted across the row with full-row selection, and in its
// first column only without it, in table and tree lists alike.
TEST(ListStyles, FullRowSelectionChangesTheHighlightedCells)
{
    // Kategorien stands for the table, Tarife for the tree, because the two draw their rows in
    // different ways.
    for (const char* area : {"Kategorien", "Tarife"}) {
        ListRig rig(QString::fromLatin1(area));
        QAbstractItemView* list = rig.list("Liste");
        // The table model already has a row, the tree starts empty and needs one to select. The
        // tree takes ownership of the item.
        if (auto* tree = qobject_cast<QTreeWidget*>(list))
            tree->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        // Whole rows are selected in both passes. The switch under test changes only which cells
        // are painted as selected, not the selection itself.
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        // The columns take 150 + 90 + 60 = 300 pixels, so the list is made wider than that to have
        // the third column painted too.
        list->resize(320, 120);
        rig.window->resize(340, 140);
        rig.window->show();
        list->setFocus();
        list->selectionModel()->select(list->model()->index(0, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Whether the highlight (of an active or inactive window) shows at a cell's edge, beside its text.
        const auto highlighted = [&](int column) {
            const QRect cell = list->visualRect(list->model()->index(0, column));
            const QImage shot = list->viewport()->grab().toImage();
            // The point lies near the upper right corner of the cell, where the short text of the
            // third column does not reach.
            const QColor c = shot.pixelColor(cell.right() - 3, cell.top() + 2);
            // Whether the window becomes active depends on the platform the test runs on, so
            // either highlight colour is accepted.
            for (const auto group : {QPalette::Active, QPalette::Inactive}) {
                const QColor h = list->palette().color(group, QPalette::Highlight);
                // The differences of the three channels are added, which leaves room for shading
                // by the style: 19 in each makes 57 and still counts, 20 in each makes 60 and does
                // not.
                if (std::abs(c.red() - h.red()) + std::abs(c.green() - h.green()) + std::abs(c.blue() - h.blue()) < 60)
                    return true;
            }
            return false;
        };
        // On comes first, so the second pass also proves that switching off takes the highlight
        // back from the other columns without a new selection.
        for (const bool on : {true, false}) {
            rig.styles.ToolSubGanzeZeileMarkieren(QString::fromLatin1(area), rig.window.get(), on, true);
            EXPECT_TRUE(highlighted(0)) << area << " " << on;
            EXPECT_EQ(highlighted(2), on) << area << " " << on;
            EXPECT_EQ(rig.tools.isChecked(QStringLiteral("tlGanzeZeileMarkieren")), on) << area;
        }
    }
}
