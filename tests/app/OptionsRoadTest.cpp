// The options dialog's main road with the real programs on an X server (run under
// xvfb-run with QT_QPA_PLATFORM=xcb): the counter with the scripted Remote Access
// backend starts the management program for the Administrator; Extras > Optionen
// opens the real dialog, whose ISDN test runs the real VNCAPI against a replayed
// card; every page is photographed, the lead time is typed into its sub-dialog,
// ISDN monitoring is switched on, and OK writes the file and tells the counter,
// which then starts its ISDN monitor.
#include "RealWindowRoad.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "ipc/MessageLinker.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>

using namespace vantrel;
using vantrel::ipc::MessageLinker;
using vantrel::test::serveUntil;

namespace {

class OptionsRoad : public test::RealWindowRoad {
protected:
    void SetUp() override
    {
        RealWindowRoad::SetUp();
        if (IsSkipped())
            return;
        // A card that answers the test run: ISDN monitoring can be offered.
        const QString replay = test::homeDir() + QStringLiteral("/options-card.capi");
        QFile card(replay);
        ASSERT_TRUE(card.open(QIODevice::WriteOnly));
        card.write("manufacturer AVM Berlin\nversion 2 0 0x31 0x05\n");
        card.close();
        rig->env.insert("VANTREL_CAPI_REPLAY", replay);
    }

    // Keys to a named window.
    void keys(const QString& target, const QStringList& sequence) { RealWindowRoad::keys(sequence, target); }

    // A window of the management program whose title matches `pattern`, as a screen reader reads it.
    test::AtNode dialogNamed(const QString& pattern) const
    {
        return reader->waitFor([&] { return reader->window(appPid, pattern); });
    }

    // The chosen tab of a window: the tab strip is named after it.
    static QString selectedTab(const test::AtNode& w)
    {
        return w.find([](const test::AtNode& n) { return n.role() == QLatin1String("page tab list"); })
            .name();
    }

    // The first shown control of `role` whose name begins with `name`.
    static test::AtNode control(const test::AtNode& w, const QString& role, const QString& name)
    {
        return w.find([&](const test::AtNode& n) { return n.role() == role && n.name().startsWith(name); });
    }
};

} // namespace

TEST_F(OptionsRoad, EveryPageLeadTimeAndIsdnMonitoringThroughOk)
{
    ASSERT_NO_FATAL_FAILURE(rig->prepareTargetAndTariff());
    {
        settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
        settings.save("Options", "CheckISDNCAPI", "0");
        settings.sync();
    }
    const QString monitorBox = MessageLinker::wellKnownHandle(QLatin1String(ipc::kIsdnMonitorWindow));
    ASSERT_NO_FATAL_FAILURE(startManagementWindow());
    const QString main = window;
    // The monitor the preparing start tried ends once it sees that counter gone; with
    // monitoring off, the running counter starts none.
    EXPECT_TRUE(serveUntil([&] { return !MessageLinker::exists(monitorBox); }, 15000));

    keys(main, {"alt+x", "o"});
    const QString options = findWindow(QStringLiteral("^Optionen$"));
    ASSERT_FALSE(options.isEmpty()) << boxesShown().toStdString();
    const test::AtNode dialog = dialogNamed(QStringLiteral("^Optionen$"));
    ASSERT_TRUE(dialog.valid());
    const struct {
        const char* tab;
        const char* shows;   // a control only that page has
        const char* picture;
    } pages[] = {
        {"Allgemein", "Vantrel-Verbindungsfenster minimieren", "options_road_1_allgemein.png"},
        {"Überwachen", "DFÜ-Verbindungen überwachen", "options_road_2_ueberwachen.png"},
        {"Anzeigen", "Infos in Titelleisten anzeigen", "options_road_3_anzeigen.png"},
        {"Warnungen", "Warnhinweise ausgeben", "options_road_4_warnungen.png"},
        {"InfoBar", nullptr, "options_road_5_infobar.png"},
        {"Internet", nullptr, "options_road_6_internet.png"},
        {"Erweitert", nullptr, "options_road_7_erweitert.png"},
    };
    for (const auto& page : pages) {
        const QString tab = QString::fromUtf8(page.tab);
        EXPECT_TRUE(reader->waitUntil([&] { return selectedTab(dialog) == tab; })) << tab.toStdString() << " is not chosen: "
                                                                                   << selectedTab(dialog).toStdString();
        if (page.shows)
            EXPECT_TRUE(dialog.findByName(QString::fromUtf8(page.shows), QStringLiteral("check box")).valid())
                << tab.toStdString() << "\n" << dialog.dump().toStdString();
        EXPECT_EQ(dialog.unnamedControls().join(u'\n').toStdString(), "") << tab.toStdString();
        photograph(QString::fromLatin1(page.picture));
        keys(options, {"ctrl+Tab"});
    }
    // Back on "Überwachen": the lead time (Tab from the tabs: the RAS box, then its button).
    keys(options, {"ctrl+Tab", "Tab", "Tab", "space"});
    const QString lead = findWindow(QStringLiteral("^Vorlaufzeit für DFÜ-Verbindungen angeben$"));
    ASSERT_FALSE(lead.isEmpty());
    {
        const test::AtNode leadDialog = dialogNamed(QStringLiteral("^Vorlaufzeit für DFÜ-Verbindungen angeben$"));
        ASSERT_TRUE(leadDialog.valid());
        keys(lead, {"ctrl+a", "1", "2"});
        const auto typed = [&] {
            return leadDialog.find([](const test::AtNode& n) {
                return (n.role() == QLatin1String("text") || n.role() == QLatin1String("spin button")) && n.text() == QLatin1String("12");
            });
        };
        EXPECT_TRUE(reader->waitFor(typed).valid()) << leadDialog.dump().toStdString();
        EXPECT_EQ(leadDialog.unnamedControls().join(u'\n').toStdString(), "");
        photograph(QStringLiteral("options_road_vorlaufzeit.png"));
    }
    keys(lead, {"Return"});
    ASSERT_TRUE(reader->waitUntil([&] { return !reader->window(appPid, QStringLiteral("^Vorlaufzeit")).valid(); }));
    // The ISDN box was offered by the test run; switched on (two Tabs from the lead
    // time's button, which has the keyboard again), then OK.
    keys(options, {"Tab", "Tab", "space"});
    EXPECT_TRUE(reader->waitUntil([&] {
        return control(dialog, QStringLiteral("check box"), QStringLiteral("ISDN-CAPI überwachen")).has(QStringLiteral("checked"));
    })) << dialog.dump().toStdString();
    photograph(QStringLiteral("options_road_isdn_an.png"));
    keys(options, {"Return"});
    ASSERT_TRUE(serveUntil([&] { return run({"search", "--onlyvisible", "--name", "^Optionen$"}).isEmpty(); }, 10000));

    settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
    settings.refresh();
    EXPECT_EQ(settings.get("Options", "CheckISDNCAPI"), QStringLiteral("1"));
    EXPECT_EQ(settings.get("Options", "RASHandshakeTime"), QStringLiteral("12"));
    EXPECT_EQ(settings.get("CurrentSettings", "OptionsSelectedTab"), QStringLiteral("2"));
    EXPECT_EQ(settings.get("InfoBar", "ShowTransparentOpacity"), QStringLiteral("200"));
    // The counter re-read the file on its command and started the ISDN monitor.
    EXPECT_TRUE(serveUntil([&] { return MessageLinker::exists(monitorBox); }, 15000)) << boxesShown().toStdString();
    photograph(QStringLiteral("options_road_nach_ok.png"));
}

// The sub-dialogs reached from the real options dialog, each photographed: display
// (title bars, notifications), warnings, update checks, proxy servers, info-bar
// behaviour, and the dialer warning, which first switches ISDN monitoring on.
TEST_F(OptionsRoad, SubDialogsFromTheirPages)
{
    ASSERT_NO_FATAL_FAILURE(rig->prepareTargetAndTariff());
    {
        settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
        settings.save("Options", "CheckISDNCAPI", "0");
        settings.save("Options", "DialerWarning", "1");
        settings.sync();
    }
    ASSERT_NO_FATAL_FAILURE(startManagementWindow());
    const QString main = window;
    keys(main, {"alt+x", "o"});
    const QString options = findWindow(QStringLiteral("^Optionen$"));
    ASSERT_FALSE(options.isEmpty());
    const test::AtNode dialog = dialogNamed(QStringLiteral("^Optionen$"));
    ASSERT_TRUE(dialog.valid());

    struct Step {
        QStringList toPage;   // from the tabs, as the Tab key goes
        const char* tab;
        const char* caption;
        const char* picture;
    };
    const Step steps[] = {
        {{"ctrl+Tab", "ctrl+Tab", "Tab", "Tab", "space"}, "Anzeigen", "^Titelleisten-Anzeigen anpassen$", "options_sub_titelleisten.png"},
        {{"Tab", "Tab", "Tab", "space"}, "Anzeigen", "^Benachrichtigungen anpassen$", "options_sub_benachrichtigungen.png"},
        {{"ctrl+Tab", "Tab", "Tab", "space"}, "Warnungen", "^Warnhinweise anpassen$", "options_sub_warnhinweise.png"},
        {{"Tab", "Tab", "Tab", "space"}, "Warnungen", "^Trennratschläge anpassen$", "options_sub_trennratschlaege.png"},
        {{"Tab", "Tab", "Tab", "space"}, "Warnungen", "^Verbrauchsalarme anpassen$", "options_sub_verbrauchsalarme.png"},
        {{"ctrl+Tab", "Tab", "Tab", "Tab", "space"}, "InfoBar", "^Erweiterte InfoBar-Optionen$", "options_sub_infobar_verhalten.png"},
        {{"ctrl+Tab", "Tab", "Tab", "space"}, "Internet", "^Update-Überprüfungen anpassen$", "options_sub_updates.png"},
        {{"Tab", "Tab", "Tab", "space"}, "Internet", "^Systemuhrabgleich anpassen$", "options_sub_systemuhr.png"},
        {{"Tab", "Tab", "space"}, "Internet", "^Proxy-Server$", "options_sub_proxy.png"},
    };
    for (const Step& s : steps) {
        const QString caption = QString::fromUtf8(s.caption);
        keys(options, s.toPage);
        EXPECT_EQ(selectedTab(dialog), QString::fromUtf8(s.tab)) << s.caption;
        const QString sub = findWindow(caption, 20000);
        EXPECT_FALSE(sub.isEmpty()) << s.caption;
        if (sub.isEmpty())
            continue;
        const test::AtNode subDialog = dialogNamed(caption);
        EXPECT_TRUE(subDialog.valid()) << s.caption;
        EXPECT_EQ(subDialog.unnamedControls().join(u'\n').toStdString(), "") << s.caption;
        photograph(QString::fromLatin1(s.picture));
        keys(sub, {"Escape"});
        EXPECT_TRUE(reader->waitUntil([&] { return !reader->window(appPid, caption).valid(); })) << s.caption << " stayed open";
    }
    // Back to "Überwachen": the dialer warning; its card test finds the replayed card and
    // ISDN monitoring is switched on (the question is answered yes).
    keys(options, {"ctrl+shift+Tab", "ctrl+shift+Tab", "ctrl+shift+Tab", "ctrl+shift+Tab", "Tab", "Tab", "Tab", "Tab",
                   "Tab", "Tab", "space"});
    const QString dialer = findWindow(QStringLiteral("^0900 \\(Dialer\\)-Überwachung$"), 15000);
    EXPECT_FALSE(dialer.isEmpty()) << boxesShown().toStdString();
    if (!dialer.isEmpty()) {
        const test::AtNode dialerDialog = dialogNamed(QStringLiteral("^0900 \\(Dialer\\)-Überwachung$"));
        EXPECT_TRUE(dialerDialog.valid());
        EXPECT_EQ(selectedTab(dialerDialog), QStringLiteral("Allgemein"));
        EXPECT_EQ(dialerDialog.unnamedControls().join(u'\n').toStdString(), "");
        photograph(QStringLiteral("options_sub_dialer.png"));
        keys(dialer, {"Return"});
    }
    keys(options, {"Escape"});
    settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
    settings.refresh();
    EXPECT_EQ(settings.get("Options", "CheckISDNCAPI"), QStringLiteral("1"));
}

namespace {

// Faults a user met in the options, each shown mended in the running programs: the
// counter starts the management program, keys go to the real dialogs, and the test
// reads what they stored, what the counter recorded and the boxes that were logged.
class OptionsFaultRoad : public OptionsRoad {
protected:
    // The target and tariff; the options open on `page` (1 "Allgemein" … 7 "Erweitert").
    void prepare(int page, std::initializer_list<std::pair<const char*, const char*>> options = {})
    {
        ASSERT_NO_FATAL_FAILURE(rig->prepareTargetAndTariff());
        settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
        settings.save("CurrentSettings", "OptionsSelectedTab", QString::number(page));
        for (const auto& [key, value] : options)
            settings.save("Options", key, value);
        settings.sync();
    }

    void start()
    {
        ASSERT_NO_FATAL_FAILURE(startManagementWindow());
        main = window;
    }

    // Extras > Optionen on the page it opens with; back and forth with Ctrl+Tab, which
    // leaves the keyboard before the page's first control.
    QString openOptions()
    {
        keys(main, {"alt+x", "o"});
        const QString options = findWindow(QStringLiteral("^Optionen$"));
        if (!options.isEmpty())
            keys(options, {"ctrl+shift+Tab", "ctrl+Tab"});
        return options;
    }

    bool closed(const QString& pattern)
    {
        return serveUntil([&] { return run({"search", "--onlyvisible", "--name", pattern}).isEmpty(); }, 15000);
    }

    static QString option(const char* key, const char* section = "Options")
    {
        settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
        return settings.get(section, key);
    }

    QString main;
};

} // namespace

// The time-server dialog holds two choices: which server, and how often. Choosing an
// own server keeps the frequency, and changing the frequency later keeps the server.
TEST_F(OptionsFaultRoad, TimeServerAndFrequencyAreChosenApart)
{
    ASSERT_NO_FATAL_FAILURE(prepare(6));
    ASSERT_NO_FATAL_FAILURE(start());
    const QString server = QStringLiteral("zeit.example.test");

    // Internet: past the update checks' button to the time server's "Anpassen...".
    QString options, time;
    const auto openTimeServer = [&] {
        options = openOptions();
        ASSERT_FALSE(options.isEmpty()) << boxesShown().toStdString();
        keys(options, {"Tab", "Tab", "Tab", "Tab", "Tab", "space"});
        time = findWindow(QStringLiteral("^Systemuhrabgleich anpassen$"));
        ASSERT_FALSE(time.isEmpty());
    };
    const auto confirmBoth = [&] {
        keys(time, {"Return"});
        ASSERT_TRUE(closed(QStringLiteral("^Systemuhrabgleich anpassen$")));
        // Back from "Anpassen..." (Return would open it again) to its check box: Return is OK.
        keys(options, {"shift+Tab", "Return"});
        ASSERT_TRUE(closed(QStringLiteral("^Optionen$")));
    };
    ASSERT_NO_FATAL_FAILURE(openTimeServer());
    // The keyboard starts on the chosen server option: Down chooses the own server.
    keys(time, {"Down", "Tab", "ctrl+a"});
    run({"type", "--", server});
    const test::AtNode timeDialog = dialogNamed(QStringLiteral("^Systemuhrabgleich anpassen$"));
    const auto chosen = [&](const char* option) {
        return timeDialog.findByName(QString::fromUtf8(option), QStringLiteral("radio button")).has(QStringLiteral("checked"));
    };
    EXPECT_TRUE(reader->waitUntil([&] {
        return timeDialog.find([&](const test::AtNode& n) { return n.text() == server && n.role() != QLatin1String("label"); }).valid();
    })) << timeDialog.dump().toStdString();
    EXPECT_TRUE(chosen("Immer den folgenden Time-Server verwenden:"));
    EXPECT_TRUE(chosen("Systemuhr bei jeder Verbindung abgleichen"));
    EXPECT_EQ(timeDialog.unnamedControls().join(u'\n').toStdString(), "");
    photograph(QStringLiteral("options_fault_time_own_server.png"));
    ASSERT_NO_FATAL_FAILURE(confirmBoth());
    EXPECT_TRUE(settings::switchOn(option("UseCustomTimeserver")));
    EXPECT_EQ(option("CustomTimeserver"), server);
    EXPECT_TRUE(settings::switchOn(option("SynchonizeTimeEveryConnection")));

    // Again: the server option is shown chosen; past it and the box, Down chooses "täglich".
    ASSERT_NO_FATAL_FAILURE(openTimeServer());
    keys(time, {"Tab", "Tab", "Down"});
    {
        const test::AtNode again = dialogNamed(QStringLiteral("^Systemuhrabgleich anpassen$"));
        const auto chosenAgain = [&](const char* option) {
            return again.findByName(QString::fromUtf8(option), QStringLiteral("radio button")).has(QStringLiteral("checked"));
        };
        EXPECT_TRUE(reader->waitUntil([&] { return chosenAgain("Systemuhr nur einmal täglich abgleichen"); })) << again.dump().toStdString();
        EXPECT_TRUE(chosenAgain("Immer den folgenden Time-Server verwenden:"));
    }
    photograph(QStringLiteral("options_fault_time_daily.png"));
    ASSERT_NO_FATAL_FAILURE(confirmBoth());
    EXPECT_TRUE(settings::switchOn(option("UseCustomTimeserver")));
    EXPECT_EQ(option("CustomTimeserver"), server);
    EXPECT_EQ(option("SynchonizeTimeEveryConnection"), QStringLiteral("0"));
}

// Dial-up watching switched off and on again watches again at once: a line that came
// and went while it was off is not recorded, the next connection is.
TEST_F(OptionsFaultRoad, DialUpWatchingSwitchedOffAndOnRecordsTheNextConnection)
{
    ASSERT_NO_FATAL_FAILURE(prepare(2));
    ASSERT_NO_FATAL_FAILURE(start());
    // "Überwachen": the first control is "DFÜ-Verbindungen überwachen".
    const auto toggleWatching = [&](const char* stored) {
        const QString options = openOptions();
        ASSERT_FALSE(options.isEmpty()) << boxesShown().toStdString();
        keys(options, {"Tab", "space", "Return"});
        ASSERT_TRUE(closed(QStringLiteral("^Optionen$")));
        EXPECT_EQ(option("CheckRAS"), QString::fromLatin1(stored));
    };
    ASSERT_NO_FATAL_FAILURE(toggleWatching("0"));
    rig->lineUp();
    rig->lineDown();
    ASSERT_NO_FATAL_FAILURE(toggleWatching("1"));
    EXPECT_TRUE(rig->rows().isEmpty());

    rig->lineUp();
    ASSERT_TRUE(serveUntil([&] { return QFile::exists(rig->restoreFile()); }, 20000)) << boxesShown().toStdString();
    rig->lineDown();
    ASSERT_TRUE(serveUntil([&] { return rig->rows().size() == 1; }, 20000)) << boxesShown().toStdString();
}

// The data folder moved while the connection list is shown: the list reads the moved
// database, and the next connection lands in it.
TEST_F(OptionsFaultRoad, DataFolderMovedWithTheListOpen)
{
    ASSERT_NO_FATAL_FAILURE(prepare(7, {{"ShowConnections", "1"}}));
    {
        settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
        settings.save("DontShow", "ConnectionsStatusBarTip", "1");
        settings.sync();
    }
    const QString moved = test::homeDir() + QStringLiteral("/umgezogen/");
    ASSERT_TRUE(QDir().mkpath(moved));
    ASSERT_NO_FATAL_FAILURE(start());
    // A first connection: the program shows today's list.
    const auto recordOne = [&](const QString& folder, int rowsAfter) {
        rig->lineUp();
        ASSERT_TRUE(serveUntil([&] { return QFile::exists(rig->restoreFile()); }, 20000)) << boxesShown().toStdString();
        rig->lineDown();
        ASSERT_TRUE(serveUntil([&] {
            try {
                db::Database d = db::Database::open(folder + QStringLiteral("Vantrel530.mdb"), {false, true},
                                                    rig->administratorKey());
                return d.scalar(QStringLiteral("SELECT COUNT(*) FROM Verbindungen WHERE Verbindung = 'Büro'")).toLong()
                    == rowsAfter;
            } catch (const db::DbError&) {
                return false;   // held by the counter
            }
        }, 20000)) << boxesShown().toStdString();
    };
    ASSERT_NO_FATAL_FAILURE(recordOne(rig->dataFolder(), 1));
    ASSERT_TRUE(serveUntil([&] {
        return option("MyConnTimeframe", "CurrentSettings") == QLatin1String("Meine Verbindungen von heute");
    }, 15000));

    // "Erweitert": a click on "Ordner ändern..." (bottom right of the page; the read-only
    // folder text keeps the keyboard from reaching it).
    const QString options = openOptions();
    ASSERT_FALSE(options.isEmpty()) << boxesShown().toStdString();
    int x = 0, y = 0, w = 0, h = 0;
    for (const QString& line : run({"getwindowgeometry", "--shell", options}).split('\n')) {
        const int v = line.section('=', 1).toInt();
        if (line.startsWith("X="))
            x = v;
        else if (line.startsWith("Y="))
            y = v;
        else if (line.startsWith("WIDTH="))
            w = v;
        else if (line.startsWith("HEIGHT="))
            h = v;
    }
    ASSERT_GT(w, 300);
    run({"mousemove", QString::number(x + w - 77), QString::number(y + h - 106), "click", "1"});
    const QString picker =
        findWindow(QStringLiteral("^Wählen Sie den Ordner, in dem Ihre Verbindungsdatenbank gespeichert werden soll.$"));
    ASSERT_FALSE(picker.isEmpty()) << boxesShown().toStdString();
    keys(picker, {"ctrl+a"});
    run({"type", "--", moved});
    keys(picker, {"Return"});
    ASSERT_TRUE(closed(QStringLiteral("^Wählen Sie den Ordner")));
    // From "Ordner ändern..." on to OK (Return would open the picker again).
    keys(options, {"Tab", "space"});
    ASSERT_TRUE(serveUntil([&] { return boxesShown().contains(QStringLiteral("wird ab sofort im Ordner ") + moved); },
                           15000))
        << boxesShown().toStdString();
    EXPECT_TRUE(QFile::exists(moved + QStringLiteral("Vantrel530.mdb")));

    // The next connection: stored in the moved database, and the open list finds it there.
    ASSERT_NO_FATAL_FAILURE(recordOne(moved, 2));
    // The list reads again after the connection: both rows; a list still on the old folder would say so.
    const test::AtNode shown = mainWindow();
    EXPECT_TRUE(reader->waitUntil([&] { return shown.table().rows().size() == 2; })) << shown.dump().toStdString();
    EXPECT_FALSE(boxesShown().contains(QStringLiteral("wurde nicht gefunden"))) << boxesShown().toStdString();
    photograph(QStringLiteral("options_fault_moved_list.png"));
}
