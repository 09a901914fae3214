/*
 * Checks how the main window reacts to commands from the counter, to tool clicks and to log-on
 * settings, with a fake shell, a recording launcher and hand-driven clocks around it. Incoming
 * command text goes through CommandReceiver, which acts on the shell, the tools and the stored
 * settings; a click in ToolRegistry travels by signal to ToolDispatcher, which calls the shell and
 * sends commands out. Both work on the shell, tools, store and log-on values of one CommandsRig,
 * so a test can change one of these and watch the effect in another. Many checks compare whole
 * call lists, so earlier set-up calls must be cleared first. The other tests drive the
 * command-line parser, log-on values, clock text, close questions, window placement and Esc watch
 * directly.
 */
#include "FakeShell.h"

#include "areas/AreaTable.h"
#include "shell/AreaHistory.h"
#include "shell/CloseFlow.h"
#include "shell/CommandReceiver.h"
#include "shell/LogOnValues.h"
#include "shell/ManagementCommandLine.h"
#include "shell/StatusClock.h"
#include "shell/ToolDispatcher.h"
#include "shell/ToolRegistry.h"
#include "shell/TooltipWatch.h"

#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"
#include "sys/ProcessLauncher.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace vantrel;
using namespace vantrel::app;

namespace {

const QString kOffline = QStringLiteral("Offline (Keine lokale Wählverbindung aktiv)");

// Joins receiver and dispatcher to one set of fakes. Members are destroyed in reverse order, so
// the dispatcher and receiver go before the shell, tools, store and values they were built with;
// keep the two pointers last. The lambdas below capture this, so a rig must stay at the address
// where it was built.
struct CommandsRig {
    FakeShell shell;
    ToolRegistry tools;
    settings::SettingsStore store{test::homeDir() + QStringLiteral("/rig.ini")};
    LogOnValues values;
    sys::RecordingProcessLauncher launcher;
    // Outgoing commands in the order they were sent. A parameter follows its command after "|+|",
    // the separator that incoming commands use too; with an empty parameter the command stands
    // alone, as in "ABMELDEN".
    QStringList sent;
    std::unique_ptr<CommandReceiver> receiver;
    std::unique_ptr<ToolDispatcher> dispatcher;

    // The same name fills both user fields, so the settings of the default rig lie in sections
    // such as "Anna_Options". Rights are not set here: a test that depends on one changes
    // values.rights after construction.
    explicit CommandsRig(const QString& user = QStringLiteral("Anna"))
    {
        session::SessionInfo s;
        s.ursprungsbenutzername = user;
        s.benutzername = user;
        s.datenordner = test::homeDir() + QStringLiteral("/data/");
        values = LogOnValues::fromSession(s, store, QStringLiteral("/opt/vantrel"), QDateTime::currentDateTime());
        receiver = std::make_unique<CommandReceiver>(shell, tools, store, values);
        // The callback takes the place of the counter: it notes the command and reports 1,
        // whatever was sent.
        dispatcher = std::make_unique<ToolDispatcher>(
            shell, tools, store, values, launcher,
            [this](const QString& c, const QString& p) {
                sent << (p.isEmpty() ? c : c + QStringLiteral("|+|") + p);
                return 1;
            },
            QStringLiteral("4711"));
        // Without this connection tools.click() would not reach the dispatcher and the click tests
        // would see empty lists. The lambda reads the dispatcher pointer at click time, so the
        // dispatcher must exist before the first click.
        QObject::connect(&tools, &ToolRegistry::toolClicked,
                         [this](const QString& b, const QString& t) { dispatcher->toolClicked(b, t); });
    }
};

} // namespace

// Runs each command against a fresh rig, so no row sees the effects of another. The same command
// can act differently by area: BUDGETS_UND_VERBINDUNGEN_AKTUALISIEREN refreshes the budgets in
// "Budgets" but reads the connections in "Verbindungsprotokoll". Commands match by exact case, so
// "verbindung_getrennt" changes nothing.
TEST(CommandReceiver, CommandTable)
{
    struct Row {
        const char* area;
        const char* text;
        const char* call;      // expected port call ("" none)
        const char* panel;     // expected panel 3 ("" unchanged)
        int beendenVisible;    // -1 unchanged
        // Expected return value of receive(). It is true even for a command that has no effect,
        // and false in the BEENDEN row, where the shell is unloaded.
        bool emptied;
    };
    // Only the first "|+|" separates the command from its parameter:
    // "VERBINDUNGSSTATUS_MELDUNG|+|Büro|+|DSL" gives the parameter "Büro|+|DSL", which reaches the
    // panel whole. In "Verbindungsprotokoll" the connect and disconnect commands still switch
    // tlBeenden but leave the panel text alone.
    const Row rows[] = {
        {"Budgets", "BUDGETS_AKTUALISIEREN", "BudgetAnzeigeAktualisieren", "", -1, true},
        {"Tarife", "BUDGETS_AKTUALISIEREN", "", "", -1, true},
        {"Budgets", "BUDGETS_UND_VERBINDUNGEN_AKTUALISIEREN", "BudgetAnzeigeAktualisieren", "", -1, true},
        {"Verbindungsprotokoll", "BUDGETS_UND_VERBINDUNGEN_AKTUALISIEREN", "VerbindungenEinlesen", "", -1, true},
        {"Vantrel-Startseite", "BUDGETS_UND_VERBINDUNGEN_AKTUALISIEREN", "StartPageRefresh", "", -1, true},
        {"Verbindungsziele", "VERBINDUNGSZIELE_MANUELL_AKTUALISIEREN", "ListeManuellAktualisieren", "", -1, true},
        {"Budgets", "VERBINDUNGSZIELE_MANUELL_AKTUALISIEREN", "", "", -1, true},
        {"Tarife", "INTERNET-TARIFE_AKTUALISIEREN", "TariffListRefresh", "", -1, true},
        {"Vantrel-Startseite", "INTERNET-TARIFE_AKTUALISIEREN", "StartPageRefresh", "", -1, true},
        {"Kategorien", "INTERNET-TARIFE_AKTUALISIEREN", "", "", -1, true},
        {"Budgets", "AUTOVERBINDEN_KONFIGURIEREN", "AutoVerbinden", "", -1, true},
        {"Budgets", "VERBINDUNGSSTATUS_MELDUNG|+|KEINE VERBINDUNG", "", "Offline (Keine lokale Wählverbindung aktiv)", -1, true},
        {"Budgets", "VERBINDUNGSSTATUS_MELDUNG|+|Büro|+|DSL", "", "Verbunden mit Büro|+|DSL", 0, true},
        {"Budgets", "VERBINDUNG_HERGESTELLT", "", "Verbunden", 0, true},
        {"Budgets", "VERBINDUNG_HERGESTELLT|+|T-Online", "", "Verbunden mit T-Online", 0, true},
        {"Verbindungsprotokoll", "VERBINDUNG_HERGESTELLT|+|T-Online", "", "", 0, true},
        {"Verbindungsprotokoll", "VERBINDUNG_GETRENNT", "", "", 1, true},
        {"Budgets", "CAPICHECKSTATUS_MELDUNG|+|x", "", "", -1, true},
        {"Budgets", "verbindung_getrennt", "", "", -1, true},
        {"Budgets", "BEENDEN", "unload", "", -1, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        CommandsRig rig(QStringLiteral("Carla"));
        // The fKeinRecht flags are inverted: false means the user has the right. With true,
        // VERBINDUNG_GETRENNT would not bring tlBeenden back, as the next test shows.
        rig.values.rights.fKeinRechtBeenden = false;
        rig.shell.area = QString::fromUtf8(r.area);
        // A marker text, so that a panel left alone can be told from one that was set to an empty
        // text.
        rig.shell.panel = QStringLiteral("unchanged");
        // The tool starts in the state opposite to the one expected, so that the check proves a
        // change: hidden before VERBINDUNG_GETRENNT, visible before the commands that hide it.
        // Wrapping the literal in std::string compares the characters; two const char pointers
        // would compare addresses.
        rig.tools.setVisible(QStringLiteral("tlBeenden"), r.text == std::string("VERBINDUNG_GETRENNT") ? false : true);
        // The table holds UTF-8 text with umlauts, so it is decoded with fromUtf8; read as
        // Latin-1, "Büro" would not match the expected panel text.
        const bool emptied = rig.receiver->receive(QString::fromUtf8(r.text));
        EXPECT_EQ(emptied, r.emptied);
        EXPECT_EQ(rig.shell.calls.join(','), QString::fromUtf8(r.call));
        EXPECT_EQ(rig.shell.panel, *r.panel ? QString::fromUtf8(r.panel) : QStringLiteral("unchanged"));
        // Rows with -1 make no statement about tlBeenden, so its state is not checked there.
        if (r.beendenVisible >= 0)
            EXPECT_EQ(rig.tools.isVisible(QStringLiteral("tlBeenden")), r.beendenVisible == 1);
    }
}

// One rig goes through all the commands here, so the area and settings carry over from step to
// step.
TEST(CommandReceiver, GetrenntKeepsEndHiddenWithoutTheRightAndSwitchCommandsRunTheTools)
{
    CommandsRig rig;   // Anna has no row for "Beenden": withheld
    rig.values.rights.fKeinRechtBeenden = true;
    rig.tools.setVisible(QStringLiteral("tlBeenden"), false);
    rig.receiver->receive(QStringLiteral("VERBINDUNG_GETRENNT"));
    EXPECT_FALSE(rig.tools.isVisible(QStringLiteral("tlBeenden")));
    EXPECT_EQ(rig.shell.panel, kOffline);

    // One command does two things: it stores the timeframe in the user's own section and switches
    // the area. Checking the area alone would miss a lost timeframe.
    rig.receiver->receive(QStringLiteral("WECHSELN_ZU_VERBINDUNGEN_HEUTIGE"));
    EXPECT_EQ(rig.store.get(QStringLiteral("Anna_CurrentSettings"), QStringLiteral("MyConnTimeframe")),
              QStringLiteral("Meine Verbindungen von heute"));
    EXPECT_EQ(rig.shell.area, QStringLiteral("Verbindungsprotokoll"));
    rig.receiver->receive(QStringLiteral("WECHSELN_ZU_KATEGORIEN"));
    EXPECT_EQ(rig.shell.area, QStringLiteral("Kategorien"));
}

// Follows the history through clicks in different bands. The enabled state is asked for by tool
// name alone, so the copies of tlZurueck and tlVorwaerts in toolbar and menu share it.
TEST(ToolDispatcher, HistoryBackAndForwardWithTheirTools)
{
    CommandsRig rig;
    // The first area goes in without a click. With a single entry there is nothing to go back to,
    // so tlZurueck must be disabled.
    rig.dispatcher->activateArea(QStringLiteral("Vantrel-Startseite"));
    EXPECT_FALSE(rig.tools.isEnabled(QStringLiteral("tlZurueck")));
    rig.tools.click(QStringLiteral("bdHauptbereiche"), QStringLiteral("tlBudgets"));
    rig.tools.click(QStringLiteral("bdMenuWechselnZu"), QStringLiteral("tlMonatsgrafik"));
    EXPECT_EQ(rig.shell.area, QStringLiteral("Monatsgrafik"));
    EXPECT_TRUE(rig.tools.isEnabled(QStringLiteral("tlZurueck")));
    EXPECT_FALSE(rig.tools.isEnabled(QStringLiteral("tlVorwaerts")));
    rig.tools.click(QStringLiteral("bdToolbarMain"), QStringLiteral("tlZurueck"));
    EXPECT_EQ(rig.shell.area, QStringLiteral("Budgets"));
    EXPECT_TRUE(rig.tools.isEnabled(QStringLiteral("tlVorwaerts")));
    rig.tools.click(QStringLiteral("bdMenuWechselnZu"), QStringLiteral("tlVorwaerts"));
    EXPECT_EQ(rig.shell.area, QStringLiteral("Monatsgrafik"));
    // A new area drops what lay ahead.
    rig.dispatcher->goBack();
    rig.tools.click(QStringLiteral("bdWeitereBereiche"), QStringLiteral("tlKategorien"));
    // The history was start page, Budgets, Monatsgrafik. goBack() stands on Budgets again, and
    // opening Kategorien from there replaces Monatsgrafik instead of being added after it, which
    // leaves three entries and nothing ahead.
    EXPECT_EQ(rig.dispatcher->history().entries(),
              QStringList({QStringLiteral("Vantrel-Startseite"), QStringLiteral("Budgets"), QStringLiteral("Kategorien")}));
    EXPECT_FALSE(rig.tools.isEnabled(QStringLiteral("tlVorwaerts")));
}

// Every data-bar item, on its page and in "Wechseln zu", opens an area that has a
// window; the few without one say so and leave the shown area, header and history alone.
TEST(ToolDispatcher, DataBarItemsOpenAnAreaOrSayNotYet)
{
    // The tools that have no area window yet. Giving one of them an area means taking it off this
    // list, otherwise the test fails on the missing "notYet:" call.
    const QStringList withoutArea = {QStringLiteral("tlSpezialtarife"), QStringLiteral("tlTarifmodelle"),
                                      QStringLiteral("tlTarifneuigkeiten"), QStringLiteral("tlTarifratgeber"),
                                      QStringLiteral("tlErinnerungen"), QStringLiteral("tlTarifnutzung"),
                                      QStringLiteral("tlCarrier")};
    int opened = 0;
    // A set, because the same tool can be met on a data-bar page and again in the menu.
    QSet<QString> refused;
    for (const char* band : {"bdHauptbereiche", "bdWeitereBereiche", "bdMenuWechselnZu"}) {
        CommandsRig rig;
        for (const ToolPlace* p : rig.tools.bandPlaces(QString::fromLatin1(band))) {
            const QString tool = p->design.name;
            // The menu band also holds tools that open no area, so an item counts only if one of
            // the two data-bar pages has it as well.
            const bool areaItem = rig.tools.place(QStringLiteral("bdHauptbereiche"), tool)
                || rig.tools.place(QStringLiteral("bdWeitereBereiche"), tool);
            if (p->design.kind != ToolKind::Button || !areaItem)
                continue;   // not an area item (history tools, separators, spacers)
            SCOPED_TRACE((QLatin1String(band) + QLatin1Char(' ') + tool).toStdString());
            // Each item starts from Budgets, so a refused click has a known area and last history
            // entry to leave untouched. For tlBudgets itself the click changes nothing; it still
            // counts as opened, because the shown area is valid.
            rig.dispatcher->activateArea(QStringLiteral("Budgets"));
            // Drops whatever the switch to Budgets recorded, since the refused case compares the
            // complete call list.
            rig.shell.calls.clear();
            rig.tools.setVisible(tool, true);   // as the log-on shows Tarifmodelle in Austria
            rig.tools.click(QString::fromLatin1(band), tool);
            if (withoutArea.contains(tool)) {
                refused.insert(tool);
                EXPECT_EQ(rig.shell.calls, QStringList{QStringLiteral("notYet:") + tool});
                EXPECT_EQ(rig.shell.area, QStringLiteral("Budgets"));
                EXPECT_EQ(rig.dispatcher->history().entries().constLast(), QStringLiteral("Budgets"));
            } else {
                ++opened;
                // Asks only for an area known to the area table, not for a particular one; which
                // tool leads to which area is checked in CommandsReachTheirActions.
                EXPECT_GE(areaIndex(rig.shell.area), 0);
                EXPECT_FALSE(rig.shell.calls.join(',').contains(QStringLiteral("notYet")));
            }
        }
    }
    EXPECT_GE(opened, 20);   // both pages and the menu's copies
    // Compares in both directions: a refusal by a tool not listed fails above, and a listed tool
    // that was not met in any band fails here.
    EXPECT_EQ(refused, QSet<QString>(withoutArea.begin(), withoutArea.end()));
}

// The bar starts out shown, so the first click hides it and the second shows it. The tool's check
// mark and the stored ShowDataBar value must follow both times.
TEST(ToolDispatcher, DataBarSwitchStoresAndLaysOut)
{
    CommandsRig rig;
    rig.tools.click(QStringLiteral("bdMenuAnsicht"), QStringLiteral("tlDatenleiste"));
    // The order counts: the flag is set, the layout runs, then the band is switched.
    EXPECT_EQ(rig.shell.calls, QStringList({QStringLiteral("ausgeblendet:1"), QStringLiteral("layout"), QStringLiteral("band:0")}));
    EXPECT_FALSE(rig.tools.isChecked(QStringLiteral("tlDatenleiste")));
    EXPECT_EQ(rig.store.get(QStringLiteral("Anna_Options"), QStringLiteral("ShowDataBar")), QStringLiteral("0"));
    rig.shell.calls.clear();
    rig.tools.click(QStringLiteral("bdMenuAnsicht"), QStringLiteral("tlDatenleiste"));
    // Showing the bar needs a second layout after the band is back, which hiding it does not.
    EXPECT_EQ(rig.shell.calls, QStringList({QStringLiteral("ausgeblendet:0"), QStringLiteral("layout"),
                                            QStringLiteral("band:1"), QStringLiteral("layout")}));
    EXPECT_TRUE(rig.tools.isChecked(QStringLiteral("tlDatenleiste")));
    EXPECT_EQ(rig.store.get(QStringLiteral("Anna_Options"), QStringLiteral("ShowDataBar")), QStringLiteral("1"));
}

// The fake shell only records "unload", so the same rig can go on clicking after a log-off or an
// end.
TEST(ToolDispatcher, EndLogOffBudgetsAndProgramStarts)
{
    CommandsRig rig;
    // The dispatcher sees rights changed after it was built: this rig and the denied one below
    // differ in nothing but this flag, and only this one sends "BEENDEN".
    rig.values.rights.fKeinRechtBeenden = false;
    rig.tools.click(QStringLiteral("bdMenuDatei"), QStringLiteral("tlAbmelden"));
    rig.tools.click(QStringLiteral("bdMenuDatei"), QStringLiteral("tlBeenden"));
    EXPECT_EQ(rig.sent, QStringList({QStringLiteral("ABMELDEN"), QStringLiteral("BEENDEN")}));
    EXPECT_TRUE(rig.shell.calls.contains(QStringLiteral("unload")));

    // Without the right the end tool does nothing even when clicked by a program.
    CommandsRig denied;
    denied.values.rights.fKeinRechtBeenden = true;
    denied.tools.click(QStringLiteral("bdMenuDatei"), QStringLiteral("tlBeenden"));
    EXPECT_TRUE(denied.sent.isEmpty());

    // The budget pages are page tools (their headers: TargetCommands tests).
    rig.shell.calls.clear();
    // Both pages are passed on to the shell as "target:" plus the tool name; the dispatcher sends
    // nothing to the counter for them.
    rig.tools.click(QStringLiteral("bdPopupBudgets"), QStringLiteral("tlBudgetsFruehere"));
    rig.tools.click(QStringLiteral("bdPopupBudgets"), QStringLiteral("tlBudgetsAktuelle"));
    EXPECT_EQ(rig.shell.calls, QStringList({QStringLiteral("target:tlBudgetsFruehere"),
                                            QStringLiteral("target:tlBudgetsAktuelle")}));

    // A new tariff: the tariff area, then its add command (the tariff editor's wizard).
    CommandsRig odd(QStringLiteral("Anna \"; rm -rf ~"));
    odd.tools.click(QStringLiteral("bdMenuDateiNeu"), QStringLiteral("tlNeuInternettarif"));
    // The area has to come first: the add command goes to whatever area is shown at that moment.
    EXPECT_EQ(odd.shell.calls, QStringList({QStringLiteral("showArea:Tarife"), QStringLiteral("ToolSubHinzufuegen")}));
    // Names go to other programs as arguments of their own.
    EXPECT_EQ(ProgramStarts::ratesmithNew(QStringLiteral("Anna \"; rm -rf ~"), QStringLiteral("4711")).arguments,
              QStringList({QStringLiteral("/New"), QStringLiteral("/Usr"), QStringLiteral("Anna \"; rm -rf ~"),
                           QStringLiteral("/hWnd"), QStringLiteral("4711")}));
    // With true as second argument "**A" is appended to the tariff name. The "/Usr" inside the
    // name stays part of its own argument, so it cannot be mistaken for the switch that follows.
    EXPECT_EQ(ProgramStarts::ratesmithProperties(QStringLiteral("Tarif /Usr x"), true, QStringLiteral("Bo"), QStringLiteral("1")).arguments,
              QStringList({QStringLiteral("/Prop"), QStringLiteral("Tarif /Usr x**A"), QStringLiteral("/Usr"),
                           QStringLiteral("Bo"), QStringLiteral("/hWnd"), QStringLiteral("1")}));
    EXPECT_EQ(ProgramStarts::ratescope(QStringLiteral("T 1"), QStringLiteral("Bo")).arguments,
              QStringList({QStringLiteral("T 1"), QStringLiteral("/Benutzer"), QStringLiteral("Bo")}));
}

// Every tool leads somewhere: its dialog or area, or the message that it is not there yet.
TEST(ToolDispatcher, EveryToolLeadsSomewhere)
{
    struct Case {
        const char* band;
        const char* tool;
        // All shell calls joined by commas. An empty text demands that no call was made at all.
        const char* call;
    };
    const Case cases[] = {
        {"bdMenuExtras", "tlDialerWarnung", "frmDialerWarnungOpt"},
        {"bdMenuExtras", "tlAnpassen", "frmAnpassen"},
        {"bdMenuExtras", "tlAutoVerbinden", "AutoVerbinden"},
        {"bdMenuHilfe", "tlInfo", "frmInfo"},
        {"bdMenuHilfe", "tlWhatsNew", "WhatsNew"},
        {"bdToolbarMain", "tlHinzufuegen", "ToolSubHinzufuegen"},
        {"bdMenuExtras", "tlFeiertage", "frmFeiertage"},
        {"bdMenuExtras", "tlOptionen", "frmOptionen"},
        {"bdMenuDatei", "tlDatensicherung", "frmDatensicherung"},
        {"bdMenuDatei", "tlNeu", ""},   // opens its submenu
    };
    for (const Case& c : cases) {
        CommandsRig rig;
        rig.tools.click(QLatin1String(c.band), QLatin1String(c.tool));
        EXPECT_EQ(rig.shell.calls.join(','), QLatin1String(c.call)) << c.tool;
    }
    // What is new: noted as read, then shown on the start page.
    CommandsRig rig;
    // Starts away from the start page, so that the area check below proves a switch.
    rig.shell.area = QStringLiteral("Budgets");
    rig.tools.click(QStringLiteral("bdMenuHilfe"), QStringLiteral("tlWhatsNew"));
    EXPECT_EQ(rig.store.get(QStringLiteral("Anna_DontShow"), QStringLiteral("VNTodayWhatsNewNotification")), QStringLiteral("1"));
    EXPECT_EQ(rig.shell.area, QStringLiteral("Vantrel-Startseite"));
}

// The accepted form is /Usr, an optional user, /hWnd and a handle, in this order and with the
// switches in any case. Words between the switches are joined by a space, so an unquoted "Anna
// Maria" arrives as one name. A missing /Usr, a missing handle or the reverse order gives no
// value.
TEST(ManagementCommandLine, Shapes)
{
    struct Row {
        QStringList args;
        bool ok;
        const char* user;
        const char* handle;
    };
    const Row rows[] = {
        {{"/Usr", "Anna", "/hWnd", "123"}, true, "Anna", "123"},
        {{"/usr", "/HWND", "77"}, true, "", "77"},
        {{"/Usr", "", "/hWnd", "77"}, true, "", "77"},
        {{"/Usr", "Anna Maria", "/hWnd", "9"}, true, "Anna Maria", "9"},
        {{"/Usr", "Anna", "Maria", "/hWnd", "9"}, true, "Anna Maria", "9"},
        {{}, false, "", ""},
        {{"/Usr", "Anna"}, false, "", ""},
        {{"/hWnd", "1"}, false, "", ""},
        {{"/hWnd", "1", "/Usr", "Anna"}, false, "", ""},
        {{"/Usr", "Anna", "/hWnd"}, false, "", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.args.join(' ').toStdString());
        const auto line = ManagementCommandLine::parse(r.args);
        // ASSERT ends the test at the first row whose acceptance is wrong; for rejected rows there
        // is no user or handle to compare.
        ASSERT_EQ(line.has_value(), r.ok);
        if (line) {
            EXPECT_EQ(line->user, QString::fromUtf8(r.user));
            EXPECT_EQ(line->handle, QString::fromUtf8(r.handle));
        }
    }
}

// Shows which source wins for each value: the session, the user's stored settings or the
// Administrator's special rules, and then how the values change the tools.
TEST(LogOnValues, FromSessionSettingsAndTools)
{
    settings::SettingsStore store(test::homeDir() + QStringLiteral("/lv.ini"));
    session::SessionInfo s;
    // The two names differ on purpose: the section prefix and the window caption must come from
    // ursprungsbenutzername, so "Anna M." may not turn up in either.
    s.benutzername = QStringLiteral("Anna M.");
    s.ursprungsbenutzername = QStringLiteral("Anna");
    s.datenordner = QStringLiteral("/d/Anna/");
    s.rights.fKeinRechtKennwortAendern = true;
    s.rights.fKeinRechtBeenden = true;
    s.bLand = 1;
    s.currencyDecimals = 2;
    // The user's stored value goes before the session's: 3 from the store beats the 2 in
    // currencyDecimals.
    store.save(QStringLiteral("Anna_Options"), QStringLiteral("CurrencyDecimals"), QStringLiteral("3"));
    store.save(QStringLiteral("Anna_CurrentSettings"), QStringLiteral("ShowAddressBar"), QStringLiteral("1"));
    const LogOnValues v = LogOnValues::fromSession(s, store, QStringLiteral("/opt/v"), QDateTime::currentDateTime());
    // The missing slash is added to the application path. The Administrator's path below is passed
    // with one.
    EXPECT_EQ(v.sAppPath, QStringLiteral("/opt/v/"));
    EXPECT_EQ(v.VNUserKey, QStringLiteral("Anna_"));
    EXPECT_EQ(v.sSectionBudget, QStringLiteral("Anna_Budget"));
    EXPECT_EQ(v.sVerbindungsDB, QStringLiteral("/d/Anna/Vantrel530.mdb"));
    EXPECT_EQ(v.iCurrencyDecimals, 3);
    EXPECT_TRUE(v.fAdressleisteAnzeigen);
    EXPECT_FALSE(v.dAdminAnmeldung.isValid());
    EXPECT_EQ(mainWindowCaption(v), QStringLiteral("Mein Vantrel - Anna"));

    ToolRegistry tools;
    // Turns the values into tool state. The log-off caption carries the user's name, and the two
    // missing rights set above hide tlBenutzer and tlBeenden.
    applyLogOnToTools(tools, v);
    EXPECT_TRUE(tools.isVisible(QStringLiteral("tlAbmelden")));
    EXPECT_EQ(tools.place(QStringLiteral("bdMenuDatei"), QStringLiteral("tlAbmelden"))->design.caption,
              QStringLiteral("Anna &abmelden..."));
    EXPECT_FALSE(tools.isVisible(QStringLiteral("tlBenutzer")));
    EXPECT_FALSE(tools.isVisible(QStringLiteral("tlBeenden")));
    EXPECT_FALSE(tools.isVisible(QStringLiteral("tlSpezialtarife")));
    EXPECT_TRUE(tools.isVisible(QStringLiteral("tlTarifmodelle")));

    // The Administrator: every right, his own sections, log-off only with other users.
    session::SessionInfo admin;
    // The name in benutzername is enough to make this session the Administrator's;
    // ursprungsbenutzername stays empty.
    admin.benutzername = QStringLiteral("Administrator");
    admin.rights.fKeinRechtLoeschen = true;   // ignored for him
    admin.userCount = 1;
    admin.currencyDecimals = 2;
    const LogOnValues a = LogOnValues::fromSession(admin, store, QStringLiteral("/opt/v/"), QDateTime::currentDateTime());
    EXPECT_FALSE(a.rights.fKeinRechtLoeschen);
    // His sections carry no user prefix. Anna's stored 3 decimals lie in "Anna_Options" and are
    // not found from here, so the 2 of the session applies.
    EXPECT_EQ(a.sSectionOptions, QStringLiteral("Options"));
    EXPECT_EQ(a.iCurrencyDecimals, 2);   // "(Standard)"
    EXPECT_TRUE(a.dAdminAnmeldung.isValid());
    EXPECT_EQ(mainWindowCaption(a), QStringLiteral("Mein Vantrel"));
    ToolRegistry adminTools;
    applyLogOnToTools(adminTools, a);
    EXPECT_FALSE(adminTools.isVisible(QStringLiteral("tlAbmelden")));
    EXPECT_EQ(adminTools.place(QStringLiteral("bdMenuExtras"), QStringLiteral("tlBenutzer"))->design.caption,
              QStringLiteral("&Benutzerverwaltung..."));
    admin.userCount = 2;
    // A fresh registry, so the hidden state from the first run cannot carry over. With two users
    // instead of one the log-off tool has to be visible.
    ToolRegistry adminTools2;
    applyLogOnToTools(adminTools2, LogOnValues::fromSession(admin, store, QStringLiteral("/"), QDateTime()));
    EXPECT_TRUE(adminTools2.isVisible(QStringLiteral("tlAbmelden")));
}

// ManualClock moves only when told to, so the minute change is reached exactly and without
// waiting.
TEST(StatusClock, TextChangesAtMostOnceAMinute)
{
    sys::ManualClock clock(QDateTime(QDate(2004, 2, 3), QTime(12, 0, 10)));
    QStringList shown;
    StatusClock sc(clock, [&](const QString& t) { shown << t; });
    // The first text appears on start(), before any time has passed.
    sc.start();
    EXPECT_EQ(shown, QStringList{QStringLiteral("Di, 3. Feb  12:00 Uhr")});
    // 12:00:10 plus 45 seconds is 12:00:55, still the same minute, so the text must not be sent
    // again. Six more seconds cross into 12:01.
    clock.advance(45000);   // 30 ticks within the same minute
    EXPECT_EQ(shown.size(), 1);
    clock.advance(6000);    // 12:01:01
    EXPECT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.last(), QStringLiteral("Di, 3. Feb  12:01 Uhr"));
    sc.stop();
    // Ten minutes pass after stop(); a timer left running would add further texts.
    clock.advance(600000);
    EXPECT_EQ(shown.size(), 2);
}

// Closing takes three steps: put it off while connections are being read, ask about unsaved
// changes, store the window's place. They are tested here one after the other.
TEST(CloseFlow, DeferredCloseQuestionsAndPlacement)
{
    ConnectionListFlags list;
    list.fWirdEingelesen = true;
    // A close is deferred only if the user asked for it, the connection area is shown and reading
    // is in progress. The two refused calls come first because the deferred one sets flags in the
    // same list.
    EXPECT_FALSE(deferCloseWhileReading(QStringLiteral("Verbindungsprotokoll"), false, list));   // from program code
    EXPECT_FALSE(deferCloseWhileReading(QStringLiteral("Budgets"), true, list));
    EXPECT_TRUE(deferCloseWhileReading(QStringLiteral("Verbindungsprotokoll"), true, list));
    // Deferring also cancels the reading and notes that closing is to go on afterwards.
    EXPECT_TRUE(list.fEinlesenAbgebrochen && list.fJetztSchliessen && list.fJetztVNBeenden);

    struct Row {
        // Chooses the wording: a newly added connection has a question of its own, different from
        // the one for changed data.
        bool adding;
        sys::MessageBoxService::Answer answer;
        // Whether closing goes on. Yes and No both go on and differ only in the save; Cancel keeps
        // the window open and saves nothing.
        bool proceeds;
        int saves;
        const char* text;
    };
    const Row rows[] = {
        {true, sys::MessageBoxService::Answer::Yes, true, 1,
         "Die hinzugefügte Verbindung wurde noch nicht gespeichert!\nVerbindung speichern?"},
        {false, sys::MessageBoxService::Answer::No, true, 0,
         "An den Verbindungsdaten wurden Änderungen vorgenommen!\nÄnderungen speichern?"},
        {false, sys::MessageBoxService::Answer::Cancel, false, 0,
         "An den Verbindungsdaten wurden Änderungen vorgenommen!\nÄnderungen speichern?"},
    };
    for (const Row& r : rows) {
        sys::ScriptedMessageBoxService boxes;
        boxes.answers << r.answer;
        ConnectionListFlags edited;
        edited.fEigenschaftenBearbeitet = true;
        edited.fVerbindungHinzufuegen = r.adding;
        int saves = 0;
        EXPECT_EQ(askAboutUnsavedConnection(QStringLiteral("Verbindungsprotokoll"), edited, boxes, [&] { ++saves; }),
                  r.proceeds);
        EXPECT_EQ(saves, r.saves);
        // ASSERT, because shown[0] below needs exactly one box to be there.
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown[0].text, QString::fromUtf8(r.text));
        EXPECT_EQ(boxes.shown[0].icon, sys::MessageBoxService::Icon::Warning);
    }
    // No answer is scripted and no save callback is given: outside the connection area the
    // question must not come up, even with edited data.
    sys::ScriptedMessageBoxService none;
    ConnectionListFlags edited;
    edited.fEigenschaftenBearbeitet = true;
    EXPECT_TRUE(askAboutUnsavedConnection(QStringLiteral("Budgets"), edited, none, {}));
    EXPECT_TRUE(none.shown.isEmpty());

    settings::SettingsStore store(test::homeDir() + QStringLiteral("/pl.ini"));
    const QString cs = QStringLiteral("CurrentSettings");
    // Loaded before anything is stored, so this gives the default frame.
    const WindowPlacement def = WindowPlacement::load(store, cs);
    EXPECT_EQ(def.twips, QRect(200, 200, 10000, 8000));
    EXPECT_FALSE(def.maximized);
    storeWindowPlacement(store, cs, false, false, QRect(300, 450, 12000, 9000));
    storeWindowPlacement(store, cs, true, false, QRect(0, 0, 1, 1));     // minimised: nothing
    storeWindowPlacement(store, cs, false, true, QRect(0, 0, 2, 2));     // maximised: only the flag
    // The frame comes from the first store call and the flag from the third. A maximised window
    // thus keeps the frame it returns to when restored.
    const WindowPlacement p = WindowPlacement::load(store, cs);
    EXPECT_EQ(p.twips, QRect(300, 450, 12000, 9000));
    EXPECT_TRUE(p.maximized);
}

// The stored frame goes wholly onto the screen's free area.
TEST(WindowPlacement, FrameWhollyOnTheScreen)
{
    const QRect screen(0, 27, 1024, 741);   // a panel above
    const QSize minimum(620, 480);
    // Worked example for the third row: the right edge allows x up to 1024 - 667 = 357, and the
    // bottom edge at 27 + 741 = 768 allows y up to 768 - 533 = 235.
    const std::pair<QRect, QRect> cases[] = {
        {QRect(13, 40, 667, 533), QRect(13, 40, 667, 533)},       // fits: stays
        {QRect(-200, 13, 667, 533), QRect(0, 27, 667, 533)},      // left of the screen, under the panel
        {QRect(900, 600, 667, 533), QRect(357, 235, 667, 533)},   // off to the right and below
        {QRect(5000, 4000, 700, 500), QRect(324, 268, 700, 500)}, // a screen that is gone
        {QRect(50, 50, 1600, 1200), QRect(0, 27, 1024, 741)},     // larger than the screen
        {QRect(10, 30, 300, 200), QRect(10, 30, 300, 200)},       // the minimum is the window's own
    };
    for (const auto& [stored, placed] : cases)
        EXPECT_EQ(placeFrameOnScreen(stored, screen, stored.width() < 620 ? QSize() : minimum), placed) << stored.x();
    // A screen smaller than the window's minimum: the minimum wins, from the top left edge.
    EXPECT_EQ(placeFrameOnScreen(QRect(100, 100, 700, 500), QRect(0, 0, 600, 400), minimum), QRect(0, 0, 620, 480));
}

// The watch polls the key state through the first callback and hides the tip through the second.
TEST(TooltipWatch, EscHidesTheTrackingTipOnce)
{
    sys::ManualClock clock;
    bool esc = false;
    int hidden = 0;
    TooltipWatch watch(clock, [&] { return esc; }, [&] { ++hidden; });
    clock.advance(50);
    EXPECT_EQ(hidden, 0);   // not started: Esc does nothing
    watch.start();
    clock.advance(50);
    EXPECT_EQ(hidden, 0);
    esc = true;
    // Five milliseconds are enough for the next poll to notice the key.
    clock.advance(5);
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(watch.running());
    // The key still counts as held down. The watch stopped itself after hiding, so the callback
    // does not run again.
    clock.advance(100);
    EXPECT_EQ(hidden, 1);
}

// The dispatcher's tool table: which command reaches which action, in which area,
// through the fake main window, the fake counter box and the fake launcher.
TEST(ToolDispatcher, CommandsReachTheirActions)
{
    // One click and everything it causes: calls holds the shell calls in order, sent the commands
    // to the counter. Both are compared whole, so an extra call fails as well as a missing one.
    struct Case {
        const char* area;
        // The recording state before the click. It decides whether tlAbmelden logs off or only
        // shows the message and sends nothing.
        bool recording;
        const char* band;
        const char* tool;
        const char* calls;
        const char* sent;
    };
    // The area often picks the target: tlInternettarifKennzeichnen goes to frmVerbindungen in
    // "Verbindungsprotokoll" but to frmProvider in "Tarife". A tool that needs another area shows
    // that first, so tlDatenexport switches before frmExport when clicked in "Budgets", while the
    // export from within "Verbindungsprotokoll" opens it at once.
    const Case cases[] = {
        {"Budgets", false, "bdMenuDatei", "tlAbmelden", "hide,unload", "ABMELDEN"},
        {"Budgets", true, "bdMenuDatei", "tlAbmelden",
         "exclamation:Sie können sich momentan nicht abmelden, da gerade eine Verbindung aufgezeichnet wird.\r"
         "Die Abmeldung kann erst durchgeführt werden, nachdem die laufende Verbindung getrennt wurde.",
         ""},
        {"Budgets", false, "bdMenuDatei", "tlBeenden", "hide,unload", "BEENDEN"},
        {"Vantrel-Startseite", false, "bdMenuDateiNeu", "tlNeuVerbindung",
         "showArea:Verbindungsprotokoll,ToolSubHinzufuegen", ""},
        {"Kategorien", false, "bdMenuDateiNeu", "tlNeuKategorie", "ToolSubHinzufuegen", ""},
        {"Budgets", false, "bdMenuDateiNeu", "tlNeuVerbindungsziel",
         "showArea:Verbindungsziele,target:tlNeuVerbindungsziel", ""},
        {"Budgets", false, "bdMenuDatei", "tlDatenexport", "showArea:Verbindungsprotokoll,frmExport", ""},
        {"Verbindungsprotokoll", false, "bdPopupKontextmenue", "tlExportierenKontextmenue", "frmExport", ""},
        {"Budgets", false, "bdMenuDatei", "tlDatenimport", "frmImport", ""},
        {"Verbindungsziele", false, "bdToolbarMain", "tlEigenschaftenToolbar",
         "frmVerbindungsziele.VerbindungRASEigenschaften", ""},
        {"Tarife", false, "bdMenuDatei", "tlEigenschaften", "frmProvider.TarifEigenschaften", ""},
        {"Budgets", false, "bdPopupKontextmenue", "tlEigenschaftenKontextmenue", "", ""},
        {"Budgets", false, "bdPopupKontextmenue", "tlSendenAnExcelKontextmenue", "frmVerbindungen.SendenAnExcel", ""},
        {"Kategorien", false, "bdMenuAnsicht", "tlRasterlinien", "ToolSubRasterlinien(1,1)", ""},
        {"Kategorien", false, "bdMenuAnsicht", "tlGanzeZeileMarkieren", "ToolSubGanzeZeileMarkieren(1,1)", ""},
        {"Kategorien", false, "bdMenuAnsicht", "tlSpaltenbreitenAnpassen", "ToolSubSpaltenbreitenAnpassen", ""},
        {"Kategorien", false, "bdMenuAnsicht", "tlAktualisieren", "ToolSubAktualisieren", ""},
        {"Kategorien", false, "bdPopupKontextmenue", "tlKopierenKontextmenue", "ToolSubKopieren", ""},
        {"Kategorien", false, "bdPopupKontextmenue", "tlBearbeitenKontextmenue", "ToolSubEigenschaften", ""},
        {"Kategorien", false, "bdPopupKontextmenue", "tlUmbenennenKontextmenue", "ToolSubUmbenennen", ""},
        {"Kategorien", false, "bdMenuBearbeiten", "tlEntfernen", "ToolSubEntfernen", ""},
        {"Kategorien", false, "bdMenuBearbeiten", "tlAllesMarkieren", "ToolSubAllesMarkieren", ""},
        {"Kategorien", false, "bdMenuBearbeiten", "tlMarkierungUmkehren", "ToolSubMarkierungUmkehren", ""},
        {"Kategorien", false, "bdMenuDatei", "tlDrucken", "ToolSubDrucken", ""},
        {"Kategorien", false, "bdMenuExtras", "tlBenutzer", "frmBenutzer", ""},
        {"Kategorien", false, "bdToolbarMain", "tlOptionenToolbar", "frmOptionen", ""},
        {"Tarifbewertungen", false, "bdToolbarMain", "tlTarifbewertungenAufraeumen", "frmTarifbewertungenAufraeumen", ""},
        {"Budgets", false, "bdToolbarMain", "tlHilfe", "help", ""},
        {"Hilfe", false, "bdMenuHilfe", "tlHilfe", "help", ""},
        {"Verbindungsprotokoll", false, "bdToolbarMain", "tlInternettarifKennzeichnen", "frmVerbindungen.Kennzeichnen", ""},
        {"Tarife", false, "bdToolbarMain", "tlInternettarifKennzeichnen", "frmProvider.Kennzeichnen", ""},
        {"Tarife", false, "bdToolbarMain", "tlInternettarifFilter", "frmProvider.FilterEinAus", ""},
        {"Tarife", false, "bdToolbarMain", "tlInfoleiste", "frmProvider.InfoleisteEinAus", ""},
        {"Verbindungsprotokoll", false, "bdToolbarMain", "tlSpalten",
         "frmVerbindungen.SaveColumnsOrder,frmVerbindungen.SaveColumnsWidths,frmVerbindungenSpalten", ""},
        {"Verbindungsprotokoll", false, "bdToolbarMain", "tlKategorienFilter", "frmVerbindungen.KategorienFilter", ""},
        {"Verbindungsprotokoll", false, "", "tlVerbindungszeitraum7", "frmVerbindungen.WechsleVerbindungszeitraum", ""},
        {"Verbindungsziele", false, "", "tlVerbindungszieleModem", "", ""},
        {"Verbindungsziele", false, "bdPopupVerbindungsziele", "tlVerbindungszieleISDN",
         "target:tlVerbindungszieleISDN", ""},
        {"Tarife", false, "bdPopupKontextmenue", "tlTarifgrafik", "target:tlTarifgrafik", ""},
        {"Budgets", false, "bdMenuHilfe", "tlRekovo", "target:tlRekovo", ""},
        {"Budgets", false, "bdMenuHilfe", "tlWebsite", "target:tlWebsite", ""},
        // The data bar: by caption; the shown area again does nothing, except the start page.
        {"Budgets", false, "bdHauptbereiche", "tlVerbindungen", "showArea:Verbindungsprotokoll", ""},
        {"Budgets", false, "bdMenuWechselnZu", "tlZielaufschluesselung", "showArea:Zielaufschlüsselung", ""},
        {"Budgets", false, "bdHauptbereiche", "tlBudgets", "", ""},
        {"Vantrel-Startseite", false, "bdMenuWechselnZu", "tlVNHeute", "reshowStartPage", ""},
    };
    for (const Case& c : cases) {
        CommandsRig rig;
        rig.shell.area = QString::fromUtf8(c.area);
        rig.shell.recording = c.recording;
        // Calls the dispatcher directly instead of clicking in the registry, so the tools' state
        // plays no part and an empty band name can be passed.
        rig.dispatcher->toolClicked(QString::fromUtf8(c.band), QString::fromUtf8(c.tool));
        EXPECT_EQ(rig.shell.calls.join(QLatin1Char(',')).toStdString(), std::string(c.calls)) << c.tool;
        EXPECT_EQ(rig.sent.join(QLatin1Char(',')).toStdString(), std::string(c.sent)) << c.tool;
    }
    // The own password for a user whose tool reads "&Kennwort...".
    CommandsRig anna;
    // The table above gets frmBenutzer from the same tool for the same user, because its rigs skip
    // this call. Once the log-on values are applied, the tool leads to the user's own password
    // instead.
    applyLogOnToTools(anna.tools, anna.values);
    anna.tools.click(QStringLiteral("bdMenuExtras"), QStringLiteral("tlBenutzer"));
    EXPECT_EQ(anna.shell.calls, QStringList{QStringLiteral("frmBenutzerKennwort")});
    // A user without any right still logs off (the counter obeys ABMELDEN for every user).
    CommandsRig limited;
    limited.values.rights.fKeinRechtBeenden = true;
    limited.values.rights.fKeinRechtKennwortAendern = true;
    // The rights must be set before this call, since it carries them over to the tools.
    applyLogOnToTools(limited.tools, limited.values);
    EXPECT_TRUE(limited.tools.isVisible(QStringLiteral("tlAbmelden")));
    EXPECT_TRUE(limited.tools.isEnabled(QStringLiteral("tlAbmelden")));
    limited.tools.click(QStringLiteral("bdMenuDatei"), QStringLiteral("tlAbmelden"));
    EXPECT_EQ(limited.sent, QStringList{QStringLiteral("ABMELDEN")});
}

// The recording state comes from the counter's commands, not from a status text
// that a target's name could imitate.
TEST(CommandReceiver, RecordingStateFollowsTheCounter)
{
    CommandsRig rig;
    // One rig takes all steps in turn. The expected state flips from step to step, so a command
    // that was ignored would leave the old state behind and fail.
    const std::pair<const char*, bool> steps[] = {
        {"VERBINDUNGSSTATUS_MELDUNG|+|Büro", true},
        {"VERBINDUNG_GETRENNT", false},
        {"VERBINDUNG_HERGESTELLT|+|Büro", true},
        {"VERBINDUNGSSTATUS_MELDUNG|+|KEINE VERBINDUNG", false},
    };
    for (const auto& [command, recording] : steps) {
        rig.receiver->receive(QString::fromUtf8(command));
        EXPECT_EQ(rig.shell.recording, recording) << command;
    }
    // A panel that reads like a recording does not block the log-off.
    rig.shell.panel = QStringLiteral("Verbunden mit Büro");
    rig.tools.click(QStringLiteral("bdMenuDatei"), QStringLiteral("tlAbmelden"));
    EXPECT_EQ(rig.sent, QStringList{QStringLiteral("ABMELDEN")});
}
