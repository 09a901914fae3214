// The options dialog's main road with the real programs on an X server (run under
// xvfb-run with QT_QPA_PLATFORM=xcb): the counter with the scripted Remote Access
// backend starts the management program for the Administrator; Extras > Optionen
// opens the real dialog, whose ISDN test runs the real VNCAPI against a replayed
// card; every page is photographed, the lead time is typed into its sub-dialog,
// ISDN monitoring is switched on, and OK writes the file and tells the counter,
// which then starts its ISDN monitor.
#include "CounterProcess.h"
#include "TestEnv.h"

#include "ipc/MessageLinker.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <iostream>

using namespace vantrel;
using vantrel::ipc::MessageLinker;
using vantrel::test::CounterProcess;
using vantrel::test::serveUntil;

namespace {

class OptionsRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X display (xvfb-run)";
        xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (xdotool.isEmpty())
            GTEST_SKIP() << "needs xdotool";
        rig = std::make_unique<CounterProcess>();
        rig->env.insert("QT_QPA_PLATFORM", "xcb");
        // A card that answers the test run: ISDN monitoring can be offered.
        const QString replay = test::homeDir() + QStringLiteral("/options-card.capi");
        QFile card(replay);
        ASSERT_TRUE(card.open(QIODevice::WriteOnly));
        card.write("manufacturer AVM Berlin\nversion 2 0 0x31 0x05\n");
        card.close();
        rig->env.insert("VANTREL_CAPI_REPLAY", replay);
    }

    void TearDown() override
    {
        if (HasFailure())
            std::cerr << "Boxes shown:\n" << rig->boxes().toStdString() << std::endl;
        if (rig && rig->counter.state() != QProcess::NotRunning) {
            MessageLinker::send(rig->counterBox(), "BEENDEN", QString(), 5000);
            rig->counter.waitForFinished(10000);
        }
        rig.reset();
    }

    QString run(const QStringList& args, int ms = 10000)
    {
        QProcess p;
        p.start(xdotool, args);
        p.waitForFinished(ms);
        return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
    }
    QString findWindow(const QString& pattern, int ms = 20000)
    {
        QString id;
        serveUntil([&] {
            id = run({"search", "--onlyvisible", "--name", pattern}).section('\n', 0, 0);
            return !id.isEmpty();
        }, ms);
        return id;
    }
    void keys(const QString& window, const QStringList& sequence)
    {
        run({"windowfocus", "--sync", window});
        serveUntil([] { return false; }, 200);
        for (const QString& k : sequence) {
            run({"key", "--clearmodifiers", k});
            serveUntil([] { return false; }, 400);
        }
    }
    void photograph(const QString& name)
    {
        serveUntil([] { return false; }, 500);
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        QDir().mkpath(test::outputDir());
        EXPECT_TRUE(screen.save(test::outputDir() + QLatin1Char('/') + name)) << name.toStdString();
    }

    std::unique_ptr<CounterProcess> rig;
    QString xdotool;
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
    ASSERT_FALSE(main.isEmpty()) << rig->boxes().toStdString();
    serveUntil([] { return false; }, 1500);   // the start page
    EXPECT_FALSE(MessageLinker::exists(monitorBox));

    keys(main, {"alt+x", "o"});
    const QString options = findWindow(QStringLiteral("^Optionen$"));
    ASSERT_FALSE(options.isEmpty()) << rig->boxes().toStdString();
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
    EXPECT_TRUE(serveUntil([&] { return MessageLinker::exists(monitorBox); }, 15000)) << rig->boxes().toStdString();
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
    ASSERT_FALSE(main.isEmpty()) << rig->boxes().toStdString();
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
    EXPECT_FALSE(dialer.isEmpty()) << rig->boxes().toStdString();
    if (!dialer.isEmpty()) {
        photograph(QStringLiteral("options_sub_dialer.png"));
        keys(dialer, {"Return"});
    }
    keys(options, {"Escape"});
    settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
    settings.refresh();
    EXPECT_EQ(settings.get("Options", "CheckISDNCAPI"), QStringLiteral("1"));
}
