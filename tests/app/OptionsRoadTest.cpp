// The options dialog's main road with the real programs on an X server (run under
// xvfb-run with QT_QPA_PLATFORM=xcb): the counter with the scripted Remote Access
// backend starts the management program for the Administrator; Extras > Optionen
// opens the real dialog, whose ISDN test runs the real VNCAPI against a replayed
// card; every page is photographed, the lead time is typed into its sub-dialog,
// ISDN monitoring is switched on, and OK writes the file and tells the counter,
// which then starts its ISDN monitor.
#include "RealWindowRoad.h"

#include "ipc/MessageLinker.h"
#include "settings/SettingsStore.h"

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
