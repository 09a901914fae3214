// The commands on the areas' contents: the object commands by area and list, the
// two context menus, the page tools of the target and budget areas, the switch to
// the manual targets and the connect, shortcut and program-start tools.
#include "FakeAreaHost.h"
#include "areas/AreaSwitch.h"
#include "areas/ContextMenus.h"
#include "areas/ObjectCommands.h"
#include "areas/TargetCommandHost.h"
#include "areas/TargetCommands.h"
#include "shell/LogOnValues.h"
#include "shell/ToolRegistry.h"

#include "settings/SettingsStore.h"
#include "TestEnv.h"

#include <QAction>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::app;

namespace {

// Gives a new settings path on each call: commands-1.ini, then commands-2.ini. The counter is
// static and shared by the tests of this process, so settings saved through one store cannot show
// up in another test's store. Nothing here creates or removes the file itself.
QString freshIni()
{
    static int n = 0;
    return test::homeDir() + QStringLiteral("/commands-%1.ini").arg(++n);
}

// Flattens an action into one line of text, so that the table below can state its expectations as
// plain strings. A form call becomes "form.method", the list actions carry the list's name after a
// verb, and "-" stands for no action. Two actions that differ in kind therefore also differ in
// text.
QString describe(const ObjectAction& a)
{
    using Kind = ObjectAction::Kind;
    switch (a.kind) {
    case Kind::None: return QStringLiteral("-");
    case Kind::FormCall: return a.form + QLatin1Char('.') + a.method;
    case Kind::SelectAll: return QStringLiteral("select all ") + a.list;
    case Kind::InvertSelection: return QStringLiteral("invert ") + a.list;
    case Kind::Rename: return QStringLiteral("rename ") + a.list;
    case Kind::ListRefresh: return QStringLiteral("list refresh");
    case Kind::NewConnection: return QStringLiteral("new connection");
    case Kind::NewTariff: return QStringLiteral("new tariff");
    case Kind::IsdnAddMessage: return QStringLiteral("ISDN message");
    case Kind::StartPageRefresh: return QStringLiteral("page refresh");
    case Kind::StartPageSelectAll: return QStringLiteral("page select all");
    case Kind::StartPagePrint: return QStringLiteral("page print");
    case Kind::StartPageCopy: return QStringLiteral("page copy");
    }
    // Reached only with a value outside the listed kinds. The switch has no default, so a compiler
    // can warn when a new kind lacks its text; the empty string returned here equals no expected
    // action in the table.
    return {};
}

} // namespace

// Every command in every area (and the target area by list) against the table of
// the object commands; a command an area does not offer does nothing.
TEST(ObjectCommands, EachCommandReachesTheAreasMethod)
{
    struct Case {
        const char* command;
        const char* area;
        const char* list;
        const char* action;
    };
    // The target area is the one where the list decides as well: refreshing it calls
    // ListeAktualisieren for RAS, ListeISDNAktualisieren for ISDN and nothing for Modem. Rows
    // expecting "-" matter as much as the others, because they pin down that a command stays
    // without effect, as "Alles markieren" does on the RAS list.
    const Case cases[] = {
        {"ToolSubAktualisieren", "Vantrel-Startseite", "", "page refresh"},
        {"ToolSubAktualisieren", "Verbindungsprotokoll", "", "list refresh"},
        {"ToolSubAktualisieren", "Verbindungsziele", "RAS", "frmVerbindungsziele.ListeAktualisieren"},
        {"ToolSubAktualisieren", "Verbindungsziele", "ISDN", "frmVerbindungsziele.ListeISDNAktualisieren"},
        {"ToolSubAktualisieren", "Verbindungsziele", "Manuell", "frmVerbindungsziele.ListeManuellAktualisieren"},
        {"ToolSubAktualisieren", "Verbindungsziele", "Modem", "-"},
        {"ToolSubAktualisieren", "Kategorien", "", "frmKategorien.KategorienlisteAktualisieren"},
        {"ToolSubAktualisieren", "Budgets", "", "-"},
        {"ToolSubAktualisieren", "Tarife", "", "frmProvider.ProviderlisteAktualisieren"},
        {"ToolSubAktualisieren", "Tarifbewertungen", "", "frmTarifbewertungen.TarifbewertungenAktualisieren"},
        {"ToolSubAktualisieren", "Monatsgrafik", "", "-"},
        {"ToolSubAllesMarkieren", "Vantrel-Startseite", "", "page select all"},
        {"ToolSubAllesMarkieren", "Verbindungsprotokoll", "", "select all Liste"},
        {"ToolSubAllesMarkieren", "Verbindungsziele", "RAS", "-"},
        {"ToolSubAllesMarkieren", "Kategorien", "", "select all Liste"},
        {"ToolSubAllesMarkieren", "Budgets", "", "select all Liste"},
        {"ToolSubAllesMarkieren", "Tarife", "", "-"},
        {"ToolSubMarkierungUmkehren", "Verbindungsprotokoll", "", "invert Liste"},
        {"ToolSubMarkierungUmkehren", "Vantrel-Startseite", "", "-"},
        {"ToolSubDrucken", "Vantrel-Startseite", "", "page print"},
        {"ToolSubDrucken", "Verbindungsprotokoll", "", "frmVerbindungen.VerbindungenDrucken"},
        {"ToolSubDrucken", "Kategorien", "", "-"},
        {"ToolSubEntfernen", "Verbindungsprotokoll", "", "frmVerbindungen.VerbindungenLoeschen"},
        {"ToolSubEntfernen", "Verbindungsziele", "RAS", "frmVerbindungsziele.VerbindungRASEntfernen"},
        {"ToolSubEntfernen", "Verbindungsziele", "ISDN", "frmVerbindungsziele.VerbindungISDNEntfernen"},
        {"ToolSubEntfernen", "Verbindungsziele", "Manuell", "frmVerbindungsziele.VerbindungManuellEntfernen"},
        {"ToolSubEntfernen", "Kategorien", "", "frmKategorien.Command3"},
        {"ToolSubEntfernen", "Budgets", "", "frmBudgets.BudgetsAeltereEntfernen"},
        {"ToolSubEntfernen", "Tarife", "", "frmProvider.ProviderEntfernen"},
        {"ToolSubEntfernen", "Tarifbewertungen", "", "-"},
        {"ToolSubEigenschaften", "Verbindungsprotokoll", "", "frmVerbindungen.EigenschaftenAnzeigen"},
        {"ToolSubEigenschaften", "Verbindungsziele", "ISDN", "frmVerbindungsziele.VerbindungISDNBearbeiten"},
        {"ToolSubEigenschaften", "Kategorien", "", "frmKategorien.cmdBearbeiten"},
        {"ToolSubEigenschaften", "Tarife", "", "-"},
        {"ToolSubHinzufuegen", "Verbindungsprotokoll", "", "new connection"},
        {"ToolSubHinzufuegen", "Verbindungsziele", "RAS", "frmVerbindungsziele.VerbindungRASHinzufuegen"},
        {"ToolSubHinzufuegen", "Verbindungsziele", "ISDN", "ISDN message"},
        {"ToolSubHinzufuegen", "Verbindungsziele", "Manuell", "frmVerbindungsziele.VerbindungManuellHinzufuegen"},
        {"ToolSubHinzufuegen", "Kategorien", "", "frmKategorien.Command2"},
        {"ToolSubHinzufuegen", "Tarife", "", "new tariff"},
        {"ToolSubHinzufuegen", "Budgets", "", "-"},
        {"ToolSubKopieren", "Vantrel-Startseite", "", "page copy"},
        {"ToolSubKopieren", "Verbindungsprotokoll", "", "frmVerbindungen.Kopieren"},
        {"ToolSubKopieren", "Tarife", "", "-"},
        {"ToolSubUmbenennen", "Verbindungsziele", "RAS", "-"},
        {"ToolSubUmbenennen", "Verbindungsziele", "ISDN", "rename ListeISDN"},
        {"ToolSubUmbenennen", "Verbindungsziele", "Manuell", "rename ListeManuell"},
        {"ToolSubUmbenennen", "Kategorien", "", "rename Liste"},
        {"ToolSubUmbenennen", "Verbindungsprotokoll", "", "-"},
    };
    // Both sides are compared as std::string so that a failure prints readable text. The command,
    // area and list are added to the message because many rows share one loop and an expected "-"
    // alone would not tell which row failed.
    for (const Case& c : cases)
        EXPECT_EQ(describe(objectAction(QLatin1String(c.command), QString::fromUtf8(c.area), QLatin1String(c.list)))
                      .toStdString(),
                  std::string(c.action))
            << c.command << " in " << c.area << " " << c.list;
}

namespace {

// Reads a band the way a user would see it: the visible places in band order, each as its caption.
// Both context menu tests use it, one for the object menu's band and one for the View menu's, so a
// change to the format changes their expectations too.
QStringList shownEntries(const ToolRegistry& tools, const QString& band)
{
    QStringList shown;
    for (const ToolPlace* p : tools.bandPlaces(band)) {
        // Visibility is asked by the tool's name, not by the place, so this follows the registry's
        // state for the tool whichever band is being read.
        if (!tools.isVisible(p->design.name))
            continue;
        // A separator has no caption to compare, so it is written as "-". Separators are kept in
        // the result, which lets the tests notice a divider that appears, vanishes or moves.
        shown << (p->design.kind == ToolKind::Separator ? QStringLiteral("-") : p->design.caption);
    }
    return shown;
}

} // namespace

// The object context menu's entries per area (and target list), in band order.
TEST(ContextMenus, ObjectMenuEntriesPerArea)
{
    struct Case {
        const char* area;
        const char* list;
        const char* entries;   // shown entries joined by "|"; nullptr: no menu
    };
    // A leading or doubled "-" is part of the expectation: separators that stay visible are listed
    // even when no entry stands between them, as in the row for "Tarife". The ISDN and Modem lists
    // share one menu without "Verbinden", while RAS has "Eigenschaften" but no "Umbenennen".
    const Case cases[] = {
        {"Verbindungsziele", "RAS", "Verbinden|-|Bearbeiten...|Löschen|-|Verknüpfung erstellen...|Eigenschaften"},
        {"Verbindungsziele", "ISDN", "-|Bearbeiten...|Umbenennen|Löschen"},
        {"Verbindungsziele", "Modem", "-|Bearbeiten...|Umbenennen|Löschen"},
        {"Verbindungsziele", "Manuell", "Verbinden|-|Bearbeiten...|Umbenennen|Löschen|-|Verknüpfung erstellen..."},
        {"Verbindungsprotokoll", "",
         "-|Kennzeichnen|Bearbeiten...|Löschen|-|Kopieren|-|Exportieren...|Senden an Microsoft Excel"},
        {"Kategorien", "", "-|Bearbeiten...|Umbenennen|Löschen"},
        {"Budgets", "", "-|Löschen"},
        {"Tarife", "", "Kennzeichnen|Tarifgrafik|-|-|Entfernen|-|Eigenschaften"},
        {"Tagesübersicht", "", nullptr},
        {"Verbindungsziele", "", nullptr},
    };
    for (const Case& c : cases) {
        // Each row gets its own host, registry and store, because switching areas and preparing a
        // menu change the state of the tools. With a shared registry, an entry hidden for one area
        // could still be hidden in the next row.
        FakeAreaHost host;
        ToolRegistry tools;
        settings::SettingsStore store(freshIni());
        LogOnValues values;
        AreaSwitch areas(host, tools, store, values);
        const QString area = QString::fromUtf8(c.area);
        // The area is activated before the menu is prepared, so the menu is checked on top of the
        // tool states the area switch leaves behind, not on a newly built registry.
        areas.ActivateArea(area);
        const bool menu = prepareObjectMenu(tools, area, QLatin1String(c.list));
        // This has to be an ASSERT. If a menu were offered where the row has nullptr, the
        // comparison below would build a std::string from a null pointer; leaving the test here
        // prevents that.
        ASSERT_EQ(menu, c.entries != nullptr) << c.area << " " << c.list;
        if (menu)
            EXPECT_EQ(shownEntries(tools, QStringLiteral("bdPopupKontextmenue")).join(QLatin1Char('|')).toStdString(),
                      std::string(c.entries))
                << c.area << " " << c.list;
    }
}

// Which menu a right-click on a list shows, by list and selection.
TEST(ContextMenus, RightClickChoosesTheMenuByListAndSelection)
{
    struct Case {
        const char* area;
        const char* list;
        const char* menus;   // none, one, several selected: L list, O object, - none
    };
    // Each string is read by position. "LOL" for the RAS list means the list menu with nothing
    // selected, the object menu for one entry and the list menu again for several. "LOO" keeps the
    // object menu for several, and "-O-" offers a menu for exactly one entry.
    const Case cases[] = {
        {"Verbindungsprotokoll", "Liste", "LOO"}, {"Kategorien", "Liste", "LOO"},
        {"Tarife", "Liste", "LOO"},               {"Verbindungsziele", "Liste", "LOL"},
        {"Verbindungsziele", "ListeManuell", "LOL"}, {"Verbindungsziele", "ListeISDN", "-O-"},
        {"Budgets", "Liste", "-OO"},              {"Tarifbewertungen", "Liste", "L--"},
        {"Tagesübersicht", "Liste", "---"},
    };
    for (const Case& c : cases) {
        QString got;
        // The order of these counts must match the order of the letters in the table. Two stands
        // for any multiple selection; larger counts are not tried.
        for (const int selected : {0, 1, 2}) {
            const ListMenu m = contextMenuChoice(QString::fromUtf8(c.area), QLatin1String(c.list), selected);
            // Whatever is neither the list nor the object menu becomes "-", so got has three
            // letters after the loop and can be compared with the row as a whole.
            got += m == ListMenu::List ? QLatin1Char('L') : m == ListMenu::Object ? QLatin1Char('O') : QLatin1Char('-');
        }
        EXPECT_EQ(got.toStdString(), std::string(c.menus)) << c.area << " " << c.list;
    }
}

// The View menu as the list context menu, and back as it was with its shortcuts.
TEST(ContextMenus, ListMenuBorrowsTheViewMenuAndGivesItBack)
{
    ToolRegistry tools;
    // The shortcuts have to be set first. Without them the check for an empty shortcut below would
    // pass even if preparing the menu cleared nothing, and there would be no F5 to bring back.
    setViewMenuShortcuts(tools);
    const QString view = QStringLiteral("bdMenuAnsicht");
    // Taken before the menu is borrowed; it serves both the separator count and the final
    // comparison after the restore.
    const QStringList before = shownEntries(tools, view);
    prepareListMenu(tools);
    const QStringList menu = shownEntries(tools, view);
    // The add entry and a separator are put in front of what the View menu normally shows. The
    // total number of separators must still equal the earlier count, so another one has to be
    // hidden in exchange.
    EXPECT_EQ(menu.mid(0, 2), QStringList({QStringLiteral("Hinzufügen..."), QStringLiteral("-")}));
    EXPECT_FALSE(menu.contains(QStringLiteral("Navigations&leiste")));
    EXPECT_EQ(menu.last(), QStringLiteral("&Aktualisieren"));
    EXPECT_EQ(menu.count(QStringLiteral("-")), before.count(QStringLiteral("-")));   // one in, one out
    // While the View menu serves as a context menu its refresh entry carries no shortcut. The key
    // sits on the action of this place in the band, which is why the check goes through place()
    // and not through the tool's name alone.
    EXPECT_TRUE(tools.place(view, QStringLiteral("tlAktualisieren"))->action->shortcut().isEmpty());
    restoreListMenu(tools);
    // Compares the complete list including its order, so an entry left visible, left hidden or
    // moved by the loan fails here.
    EXPECT_EQ(shownEntries(tools, view), before);
    EXPECT_EQ(tools.place(view, QStringLiteral("tlAktualisieren"))->action->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(tools.place(view, QStringLiteral("tlSpaltenbreitenAnpassen"))->action->shortcut(),
              QKeySequence(QStringLiteral("Ctrl+B")));
}

namespace {

// Records what the target commands ask of the main window.
class FakeTargetHost : public TargetCommandHost {
public:
    // The active page's key, not a list's name: pages are called "RAS", "ISDN" or "Manuell", while
    // counts and selected below are keyed by list names such as "Liste" and "ListeManuell".
    QString liste = QStringLiteral("RAS");
    std::map<QString, int> counts;
    std::map<QString, QString> selected;
    // One log for most kinds of request, each with its own prefix, so a test can check the order
    // between them. Header and status are kept apart and hold just the latest text.
    QStringList calls;
    QString header, status;
    bool startResult = true;
    QList<ProgramStarts::Start> starts;

    QString aktiveListe() const override { return liste; }
    void setAktiveListe(const QString& l) override { liste = l; }
    // A list without an entry counts as empty, so tests set only the counts they need. Looking up
    // with at() after count() keeps the method const; operator[] would insert the missing key.
    int listCount(const QString& l) const override { return counts.count(l) ? counts.at(l) : 0; }
    QString selectedText(const QString& l) const override { return selected.count(l) ? selected.at(l) : QString(); }
    void bringToFront(const QString& c) override { calls << QStringLiteral("front:") + c; }
    void selectTargetTab(const QString& key) override { calls << QStringLiteral("tab:") + key; }
    void setFolderHeader(const QString& c) override { header = c; }
    void setStatusText(const QString& t) override { status = t; }
    // Does nothing and records nothing, so calls compared as a whole are not affected by how often
    // the bars are laid out.
    void relayoutBars() override {}
    void addInCurrentArea() override { calls << QStringLiteral("ToolSubHinzufuegen"); }
    void dialEntry(const QString& e) override { calls << QStringLiteral("dial:") + e; }
    void sendToCounter(const QString& c, const QString& p) override { calls << c + QStringLiteral("|+|") + p; }
    void showInformation(const QString& t) override { calls << QStringLiteral("information:") + t; }
    void showExclamation(const QString& t) override { calls << QStringLiteral("exclamation:") + t; }
    void showCritical(const QString& t) override { calls << QStringLiteral("critical:") + t; }
    void showShortcutDialog(bool manual) override { calls << QStringLiteral("frmVerknuepfung:%1").arg(manual); }
    // Starts go into their own list, not into calls. A successful start thus leaves calls empty,
    // and a message about a failed one stands there alone. startResult lets a test choose the
    // outcome.
    bool launchProgram(const ProgramStarts::Start& s) override
    {
        starts << s;
        return startResult;
    }
    void openWebSite(const QString& a) override { calls << QStringLiteral("web:") + a; }
};

// A complete set of collaborators for one test. The order of the members matters: commands is
// built from the four above it, and members are constructed in the order of their declaration, so
// it has to come after them.
struct TargetRig {
    FakeTargetHost host;
    ToolRegistry tools;
    settings::SettingsStore store{freshIni()};
    LogOnValues values;
    TargetCommands commands{host, tools, store, values, true};
    // Names the settings section; the budget test saves its grid switch under the same name.
    TargetRig() { values.sSectionCurrentSettings = QStringLiteral("CurrentSettings"); }
    // Returns those of the given tools that are enabled, in the order they were given, without the
    // leading "tl" and separated by blanks: "tlBearbeiten" and "tlEntfernen" give "Bearbeiten
    // Entfernen". An empty result means none is enabled, so one comparison checks a whole group.
    QString enabled(std::initializer_list<const char*> names) const
    {
        QStringList on;
        for (const char* n : names)
            if (tools.isEnabled(QLatin1String(n)))
                on << QString::fromLatin1(n).mid(2);
        return on.join(QLatin1Char(' '));
    }
};

} // namespace

TEST(TargetCommands, PageToolsCountTheirListAndSetTheTools)
{
    // Zero, one and several each have their own wording; one takes the singular and no plural
    // ending.
    EXPECT_EQ(targetCountText(0), QStringLiteral("Keine Verbindungsziele vorhanden"));
    EXPECT_EQ(targetCountText(1), QStringLiteral("1 Verbindungsziel"));
    EXPECT_EQ(targetCountText(12), QStringLiteral("12 Verbindungsziele"));
    EXPECT_EQ(closedBudgetCountText(1), QStringLiteral("1 abgeschlossenes Budget"));
    EXPECT_EQ(closedBudgetCountText(3), QStringLiteral("3 abgeschlossene Budgets"));

    // Dial-up page: the six tools follow the count; header by system; its tab.
    for (const int n : {0, 12}) {
        // A new rig for each count, so the tools enabled for 12 targets cannot come from an
        // earlier run and calls starts empty.
        TargetRig rig;
        rig.host.counts[QStringLiteral("Liste")] = n;
        rig.commands.run(QStringLiteral("tlVerbindungszieleRAS"));
        EXPECT_EQ(rig.host.liste, QStringLiteral("RAS"));
        EXPECT_EQ(rig.host.status, targetCountText(n));
        EXPECT_EQ(rig.enabled({"tlBearbeiten", "tlEntfernen", "tlVerbindenToolbar", "tlEigenschaften",
                               "tlEigenschaftenToolbar", "tlVerknuepfungToolbar"}),
                  n ? QStringLiteral("Bearbeiten Entfernen VerbindenToolbar Eigenschaften EigenschaftenToolbar "
                                     "VerknuepfungToolbar")
                    : QString());
        // Renaming stays off on this page even with 12 targets, unlike the six tools above that
        // follow the count.
        EXPECT_FALSE(rig.tools.isEnabled(QStringLiteral("tlUmbenennen")));
        // Compared as a whole: the list comes to the front first, then the tab is selected, and
        // nothing else is asked of the host.
        EXPECT_EQ(rig.host.calls, QStringList({QStringLiteral("front:Liste"), QStringLiteral("tab:RAS")}));
        EXPECT_EQ(rig.host.header, QStringLiteral("DFÜ-Verbindungen zur Überwachung mit Vantrel"));
    }
    // ISDN page never enables the connect tool; back on the dial-up page it is enabled again.
    TargetRig rig;
    // Both lists are filled in one rig because the point is the change between pages: the tools
    // must be set again by each page, not left as the previous one had them.
    rig.host.counts[QStringLiteral("Liste")] = 2;
    rig.host.counts[QStringLiteral("ListeISDN")] = 1;
    rig.commands.run(QStringLiteral("tlVerbindungszieleISDN"));
    // Off although the ISDN list holds one target, while renaming is on for the same count.
    EXPECT_FALSE(rig.tools.isEnabled(QStringLiteral("tlVerbindenToolbar")));
    EXPECT_TRUE(rig.tools.isEnabled(QStringLiteral("tlUmbenennen")));
    EXPECT_FALSE(rig.tools.isVisible(QStringLiteral("tlEigenschaftenToolbar")));
    EXPECT_EQ(rig.host.header, QStringLiteral("Verbindungsziele für ISDN-CAPI-Überwachung"));
    // The tab's key differs from the page's key: the ISDN page selects the tab "CAPI".
    EXPECT_TRUE(rig.host.calls.contains(QStringLiteral("tab:CAPI")));
    rig.commands.run(QStringLiteral("tlVerbindungszieleRAS"));
    EXPECT_TRUE(rig.tools.isEnabled(QStringLiteral("tlVerbindenToolbar")));

    // Manual page: "Starten" with its tooltip; with nothing to list the five tools are
    // off and add/remove stay visible; the new target from the File menu adds one.
    TargetRig manual;
    // No count is set, so the manual list is empty. The File menu's tool has to open the manual
    // page by itself, since the fake host starts on "RAS".
    manual.commands.run(QStringLiteral("tlNeuVerbindungsziel"));
    EXPECT_EQ(manual.host.liste, QStringLiteral("Manuell"));
    // Caption and tooltip belong to the single place in a band, so the toolbar and the context
    // menu are checked separately. The toolbar's caption is padded with blanks and the menu's is
    // not.
    EXPECT_EQ(manual.tools.place(QStringLiteral("bdToolbarMain"), QStringLiteral("tlVerbindenToolbar"))->design.caption,
              QStringLiteral("  Starten  "));
    EXPECT_EQ(manual.tools.place(QStringLiteral("bdToolbarMain"), QStringLiteral("tlVerbindenToolbar"))->design.tooltip,
              QStringLiteral("Manuelle Verbindungsaufzeichnung jetzt starten"));
    EXPECT_EQ(manual.tools.place(QStringLiteral("bdPopupKontextmenue"), QStringLiteral("tlVerbindenKontextmenue"))
                  ->design.caption,
              QStringLiteral("Starten"));
    EXPECT_EQ(manual.enabled({"tlUmbenennen", "tlBearbeiten", "tlEntfernen", "tlVerknuepfungToolbar",
                              "tlVerbindenToolbar"}),
              QString());
    EXPECT_TRUE(manual.tools.isVisible(QStringLiteral("tlHinzufuegen")));
    EXPECT_TRUE(manual.tools.isVisible(QStringLiteral("tlEntfernen")));
    EXPECT_EQ(manual.host.status, QStringLiteral("Keine Verbindungsziele vorhanden"));
    EXPECT_EQ(manual.host.header, QStringLiteral("Verbindungsziele für manuelle Aufzeichnung"));
    // The add request comes last, after the page change, because it concerns the current area and
    // should find the manual list active.
    EXPECT_EQ(manual.host.calls.last(), QStringLiteral("ToolSubHinzufuegen"));

    // Budget pages: the closed one enables its list tools by count and the stored switches.
    TargetRig budgets;
    // Only the grid switch is stored. The full-row switch has no stored value, and the checks
    // below expect it to be unchecked.
    budgets.store.save(QStringLiteral("CurrentSettings"), QStringLiteral("ShowGridBudgets"), QStringLiteral("1"));
    // Switched off beforehand so that the later check can tell whether the empty budget page turns
    // this tool on; it must still be off afterwards.
    budgets.tools.setEnabled(QStringLiteral("tlAllesMarkieren"), false);
    budgets.commands.run(QStringLiteral("tlBudgetsFruehere"));
    EXPECT_TRUE(budgets.tools.isChecked(QStringLiteral("tlRasterlinien")));
    EXPECT_FALSE(budgets.tools.isChecked(QStringLiteral("tlGanzeZeileMarkieren")));
    EXPECT_FALSE(budgets.tools.isEnabled(QStringLiteral("tlEntfernen")));
    EXPECT_FALSE(budgets.tools.isEnabled(QStringLiteral("tlAllesMarkieren")));   // as it was
    EXPECT_EQ(budgets.host.status, QStringLiteral("Keine abgeschlossenen Budgets vorhanden"));
    EXPECT_EQ(budgets.host.header, QStringLiteral("Frühere, abgeschlossene Budgets"));
    // Runs in the same rig, with the stored grid switch still "1". The current budgets must clear
    // the check mark anyway and hide the remove tool, which the closed page merely disabled.
    budgets.commands.run(QStringLiteral("tlBudgetsAktuelle"));
    EXPECT_FALSE(budgets.tools.isChecked(QStringLiteral("tlRasterlinien")));
    EXPECT_FALSE(budgets.tools.isVisible(QStringLiteral("tlEntfernen")));
    EXPECT_EQ(budgets.host.header, QStringLiteral("Aktuelle Budgets"));
    EXPECT_EQ(budgets.host.status, QStringLiteral("Fertig"));
    // Each budget page brings its own picture box to the front. No tab is selected here, unlike on
    // the target pages.
    EXPECT_EQ(budgets.host.calls, QStringList({QStringLiteral("front:picBudgetsFruehere"),
                                               QStringLiteral("front:picBudgetsAktuelle")}));
}

TEST(TargetCommands, ConnectShortcutAndProgramStarts)
{
    struct Case {
        const char* list;
        const char* selected;
        const char* tool;
        const char* call;
    };
    // Each row expects one request and nothing besides it. A target that can be reached only
    // through its provider's own software is answered with a message, for dialling as well as for
    // shortcuts. The shortcut rows end in 0 for the dial-up list and 1 for the manual one.
    const Case cases[] = {
        // A name with blanks reaches the dialler as one value.
        {"RAS", "Büro \"Nord\" 2", "tlVerbindenToolbar", "dial:Büro \"Nord\" 2"},
        {"RAS", "T-Online über die T-Online-Software", "tlVerbindenKontextmenue",
         "information:Das Verbindungsziel \"T-Online über die T-Online-Software\" kann nur über die T-Online-Software "
         "angewählt werden!\rUm sich jetzt mit T-Online zu verbinden, starten Sie die T-Online-Software, und drücken Sie "
         "dann die F4-Taste."},
        {"RAS", "AOL über die AOL-Software", "tlVerbindenToolbar",
         "information:Das Verbindungsziel \"AOL über die AOL-Software\" kann nur über die AOL-Software angewählt werden "
         "und nicht mit Vantrel! Bitte starten Sie daher die AOL-Software, um sich mit AOL zu verbinden."},
        {"Manuell", "Handy", "tlVerbindenToolbar", "MANUELLE_VERBINDUNGSAUFZEICHNUNG|+|Handy"},
        {"RAS", "Büro", "tlVerknuepfungToolbar", "frmVerknuepfung:0"},
        {"Manuell", "Handy", "tlVerknuepfungKontextmenue", "frmVerknuepfung:1"},
        {"RAS", "AOL über die AOL-Software", "tlVerknuepfungToolbar",
         "exclamation:Mit dem Verbindungsziel \"AOL über die AOL-Software\" kann keine Verknüpfung erstellt werden."},
        {"RAS", "", "tlWebsite", "web:https://www.vantrel.de"},
    };
    for (const Case& c : cases) {
        TargetRig rig;
        // The page is set directly and not through its page tool, which would add its own "front:"
        // and "tab:" requests to calls.
        rig.host.liste = QLatin1String(c.list);
        // Translates the page's key into the name of the list holding the selection: "Manuell"
        // reads "ListeManuell", anything else here "Liste". The std::string makes this a
        // comparison of text and not of pointers.
        rig.host.selected[c.list == std::string("Manuell") ? QStringLiteral("ListeManuell") : QStringLiteral("Liste")] =
            QString::fromUtf8(c.selected);
        EXPECT_TRUE(rig.commands.run(QLatin1String(c.tool)));
        // Joining the whole log means that a second, unexpected request also fails the row, not
        // just a wrong first one.
        EXPECT_EQ(rig.host.calls.join(QLatin1Char(',')).toStdString(), std::string(c.call)) << c.tool;
    }

    // The tariff chart: the tariff and the user each one argument, " /Benutzer " then nothing
    // for the Administrator; a failed start says so.
    TargetRig chart;
    // The name contains the switch itself. If the command line were put together as one string and
    // split again, "x" would be taken for the user; as a separate argument the name arrives whole.
    chart.host.selected[QStringLiteral("Liste")] = QStringLiteral("Flat 24 /Benutzer x");
    chart.commands.run(QStringLiteral("tlInternettarifTarifgrafik"));
    // An ASSERT, because the lines below index the first start and must not run on an empty list.
    ASSERT_EQ(chart.host.starts.size(), 1);
    EXPECT_EQ(chart.host.starts[0].program, QStringLiteral("Ratescope"));
    EXPECT_EQ(chart.host.starts[0].arguments,
              QStringList({QStringLiteral("Flat 24 /Benutzer x"), QStringLiteral("/Benutzer"), QString()}));
    EXPECT_TRUE(chart.host.calls.isEmpty());
    // Uses the same rig with the chart's other tool. calls was empty until now, so it must hold
    // exactly the message about the failed start.
    chart.host.startResult = false;
    chart.commands.run(QStringLiteral("tlTarifgrafik"));
    EXPECT_EQ(chart.host.calls, QStringList{QStringLiteral("critical:Die Datei Ratescope.exe konnte nicht gefunden "
                                                           "werden!\rBitte installieren Sie Vantrel neu.")});
    // The maintenance program by name, without arguments; other tools are not these.
    TargetRig maintenance;
    maintenance.commands.run(QStringLiteral("tlRekovo"));
    ASSERT_EQ(maintenance.host.starts.size(), 1);
    // Compares the program and its arguments together, so a stray argument would fail as well.
    EXPECT_EQ(maintenance.host.starts[0], (ProgramStarts::Start{QStringLiteral("Rekovo"), {}}));
    // run reports whether the tool is one of its own; for this one it must return false.
    EXPECT_FALSE(maintenance.commands.run(QStringLiteral("tlVerbindungszieleModem")));
}
