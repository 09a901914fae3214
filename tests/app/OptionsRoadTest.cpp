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
    ASSERT_NO_FATAL_FAILURE(rig->startCounter({}));
    const QString main = findWindow(QStringLiteral("^Mein Vantrel$"), 30000);
    ASSERT_FALSE(main.isEmpty()) << boxesShown().toStdString();
    serveUntil([] { return false; }, 1500);   // the start page
    EXPECT_FALSE(MessageLinker::exists(monitorBox));

    keys(main, {"alt+x", "o"});
    const QString options = findWindow(QStringLiteral("^Optionen$"));
    ASSERT_FALSE(options.isEmpty()) << boxesShown().toStdString();
    const char* pages[] = {"allgemein", "ueberwachen", "anzeigen", "warnungen", "infobar", "internet", "erweitert"};
    for (int i = 0; i < 7; ++i) {
        photograph(QStringLiteral("options_road_%1_%2.png").arg(i + 1).arg(QLatin1String(pages[i])));
        keys(options, {"ctrl+Tab"});
    }
    // Back on "Überwachen": the lead time (Tab from the tabs: the RAS box, then its button).
    keys(options, {"ctrl+Tab", "Tab", "Tab", "space"});
    const QString lead = findWindow(QStringLiteral("^Vorlaufzeit für DFÜ-Verbindungen angeben$"));
    ASSERT_FALSE(lead.isEmpty());
    keys(lead, {"ctrl+a", "1", "2"});
    photograph(QStringLiteral("options_road_vorlaufzeit.png"));
    keys(lead, {"Return"});
    serveUntil([] { return false; }, 500);
    // The ISDN box was offered by the test run; switched on (two Tabs from the lead
    // time's button, which has the keyboard again), then OK.
    keys(options, {"Tab", "Tab", "space"});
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
    ASSERT_NO_FATAL_FAILURE(rig->startCounter({}));
    const QString main = findWindow(QStringLiteral("^Mein Vantrel$"), 30000);
    ASSERT_FALSE(main.isEmpty()) << boxesShown().toStdString();
    serveUntil([] { return false; }, 1500);
    keys(main, {"alt+x", "o"});
    const QString options = findWindow(QStringLiteral("^Optionen$"));
    ASSERT_FALSE(options.isEmpty());

    struct Step {
        QStringList toPage;   // from the tabs, as the Tab key goes
        const char* caption;
        const char* picture;
    };
    const Step steps[] = {
        {{"ctrl+Tab", "ctrl+Tab", "Tab", "Tab", "space"}, "^Titelleisten-Anzeigen anpassen$", "options_sub_titelleisten.png"},
        {{"Tab", "Tab", "Tab", "space"}, "^Benachrichtigungen anpassen$", "options_sub_benachrichtigungen.png"},
        {{"ctrl+Tab", "Tab", "Tab", "space"}, "^Warnhinweise anpassen$", "options_sub_warnhinweise.png"},
        {{"Tab", "Tab", "Tab", "space"}, "^Trennratschläge anpassen$", "options_sub_trennratschlaege.png"},
        {{"Tab", "Tab", "Tab", "space"}, "^Verbrauchsalarme anpassen$", "options_sub_verbrauchsalarme.png"},
        {{"ctrl+Tab", "Tab", "Tab", "Tab", "space"}, "^Erweiterte InfoBar-Optionen$", "options_sub_infobar_verhalten.png"},
        {{"ctrl+Tab", "Tab", "Tab", "space"}, "^Update-Überprüfungen anpassen$", "options_sub_updates.png"},
        {{"Tab", "Tab", "Tab", "space"}, "^Systemuhrabgleich anpassen$", "options_sub_systemuhr.png"},
        {{"Tab", "Tab", "space"}, "^Proxy-Server$", "options_sub_proxy.png"},
    };
    for (const Step& s : steps) {
        keys(options, s.toPage);
        const QString sub = findWindow(QString::fromUtf8(s.caption), 10000);
        EXPECT_FALSE(sub.isEmpty()) << s.caption;
        if (sub.isEmpty())
            continue;
        photograph(QString::fromLatin1(s.picture));
        keys(sub, {"Escape"});
        serveUntil([] { return false; }, 300);
    }
    // Back to "Überwachen": the dialer warning; its card test finds the replayed card and
    // ISDN monitoring is switched on (the question is answered yes).
    keys(options, {"ctrl+shift+Tab", "ctrl+shift+Tab", "ctrl+shift+Tab", "ctrl+shift+Tab", "Tab", "Tab", "Tab", "Tab",
                   "Tab", "Tab", "space"});
    const QString dialer = findWindow(QStringLiteral("^0900 \\(Dialer\\)-Überwachung$"), 15000);
    EXPECT_FALSE(dialer.isEmpty()) << boxesShown().toStdString();
    if (!dialer.isEmpty()) {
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
        ASSERT_NO_FATAL_FAILURE(rig->startCounter({}));
        main = findWindow(QStringLiteral("^Mein Vantrel$"), 30000);
        ASSERT_FALSE(main.isEmpty()) << boxesShown().toStdString();
        pause(1500);   // the start page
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
    run({"type", "--delay", "40", server});
    photograph(QStringLiteral("options_fault_time_own_server.png"));
    ASSERT_NO_FATAL_FAILURE(confirmBoth());
    EXPECT_TRUE(settings::switchOn(option("UseCustomTimeserver")));
    EXPECT_EQ(option("CustomTimeserver"), server);
    EXPECT_TRUE(settings::switchOn(option("SynchonizeTimeEveryConnection")));

    // Again: the server option is shown chosen; past it and the box, Down chooses "täglich".
    ASSERT_NO_FATAL_FAILURE(openTimeServer());
    keys(time, {"Tab", "Tab", "Down"});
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
    run({"type", "--delay", "30", moved});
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
    photograph(QStringLiteral("options_fault_moved_list.png"));
    // The list reads again after the connection; a list still on the old folder says so at once.
    EXPECT_FALSE(serveUntil([&] { return boxesShown().contains(QStringLiteral("wurde nicht gefunden")); }, 5000))
        << boxesShown().toStdString();
}
