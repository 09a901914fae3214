// The chart's main road with real processes on a private X server: the
// counter (scripted Remote Access) starts with the management program and
// hands out the session; Ratescope, started with the counter's argument list,
// draws the tariff. Through the real window the tree drops down and another
// tariff is chosen, Ctrl+D adds it to the favourites, the properties command
// starts the tariff editor on it, and Esc closes the chart, which stores the
// shown tariff.
#include "ChartFixture.h"

#include "TestEnv.h"
#include "XDesktop.h"
#include "ipc/MessageLinker.h"
#include "settings/SettingsStore.h"

#include <QFileInfo>
#include <QSaveFile>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::ratescope::test;
using vantrel::ipc::MessageLinker;
using vantrel::test::serveUntil;

namespace {

class RatescopeMainRoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!x.start())
            GTEST_SKIP() << "needs Xvfb and xdotool";
        const QString home = vantrel::test::homeDir();
        const QString script = home + "/ras.txt";
        QSaveFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[entry]\nname = Büro\nip = 10.1.2.3\n");
        ASSERT_TRUE(f.commit());
        x.env.insert("LC_ALL", "de_DE.UTF-8");
        x.env.insert("VANTREL_RAS_SCRIPT", script);
        x.env.insert("VANTREL_MESSAGEBOX_LOG", home + "/boxes.log");
        x.env.insert("VANTREL_MESSAGEBOX_ANSWERS", "yes");
    }

    void TearDown() override
    {
        for (QProcess* p : {&chart, &counter})
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        // The management program and the editor that this test's processes started.
        if (!counterHandle.isEmpty()) {
            vantrel::test::killByCommandLine(QStringLiteral(VANTREL_BIN_DIR "/VNApp .*/hWnd ") + counterHandle);
            vantrel::test::killByCommandLine(QStringLiteral(VANTREL_BIN_DIR "/Ratesmith /Prop Zweittarif"));
        }
    }

    void picture(const QString& file) { ASSERT_TRUE(x.picture(file, 700)); }

    QString setting(const QString& key)
    {
        settings::SettingsStore& s = settings::SettingsStore::instance();
        s.refresh();
        return s.get("CurrentSettings", key);
    }

    vantrel::test::XDesktop x;
    QString counterHandle;
    QProcess counter, chart;
};

} // namespace

TEST_F(RatescopeMainRoadTest, ChartDrawsChoosesFromTheTreeAndStartsTheEditor)
{
    FixtureTariff second = dayTariff();
    second.name = "Zweittarif";
    second.weekdays = {{0, 12, "0.03"}, {12, 24, "0.01", 1, 1}};
    second.weekends = second.weekdays;
    makeProviderDatabase({dayTariff(), second});

    counter.setProcessEnvironment(x.env);
    counter.setProcessChannelMode(QProcess::ForwardedChannels);
    counter.start(QStringLiteral(VANTREL_BIN_DIR "/Vantrel"), {});
    ASSERT_TRUE(counter.waitForStarted(5000));
    counterHandle = QString::number(counter.processId() * 100 + 1);
    const QString mainWindow = MessageLinker::runtimeDir() + "/" + MessageLinker::wellKnownHandle("Mein Vantrel");
    ASSERT_TRUE(serveUntil([&] { return QFileInfo::exists(mainWindow); }, 30000)) << "VNApp did not get its session";

    // As the counter's tray command starts it for the Administrator.
    chart.setProcessEnvironment(x.env);
    chart.setProcessChannelMode(QProcess::ForwardedChannels);
    chart.start(QStringLiteral(VANTREL_BIN_DIR "/Ratescope"), {"Tagtarif", "/Benutzer", ""});
    ASSERT_TRUE(chart.waitForStarted(5000));
    const QString window = x.windowNamed("Tarifgrafik");
    ASSERT_FALSE(window.isEmpty()) << "no chart window";
    x.run({"windowmove", "--sync", window, "20", "20"});
    x.run({"windowsize", "--sync", window, "900", "620"});
    ASSERT_NO_FATAL_FAILURE(picture("ratescope_xvfb_chart.png"));

    // The title band drops the tree down; Down and Enter choose the next tariff.
    x.run({"mousemove", "--window", window, "80", "45"});
    x.run({"click", "1"});
    serveUntil([] { return false; }, 800);
    ASSERT_NO_FATAL_FAILURE(picture("ratescope_xvfb_tree.png"));
    x.run({"key", "Down"});
    x.run({"key", "Return"});
    serveUntil([] { return false; }, 800);
    ASSERT_NO_FATAL_FAILURE(picture("ratescope_xvfb_chosen.png"));

    // Ctrl+D: the shown tariff becomes a favourite.
    x.run({"windowfocus", "--sync", window});
    x.run({"key", "ctrl+d"});
    ASSERT_TRUE(serveUntil([&] { return setting("TarifinfoFavorites") == "Zweittarif*#+"; }, 10000))
        << setting("TarifinfoFavorites").toStdString();

    // Tarif > Eigenschaften starts the editor on the shown tariff; it gets its session from the counter.
    x.run({"key", "alt+t"});
    serveUntil([] { return false; }, 400);
    x.run({"key", "i"});
    const QString editor = x.windowNamed("Eigenschaften von Zweittarif", 30000);
    ASSERT_FALSE(editor.isEmpty()) << "no editor";
    ASSERT_NO_FATAL_FAILURE(picture("ratescope_xvfb_editor.png"));
    x.run({"windowfocus", "--sync", editor});
    x.run({"key", "Escape"});

    // Esc closes the chart, which keeps the shown tariff for the next start.
    x.run({"windowactivate", "--sync", window});
    x.run({"windowfocus", "--sync", window});
    x.run({"key", "Escape"});
    ASSERT_TRUE(serveUntil([&] { return chart.state() == QProcess::NotRunning; }, 15000));
    EXPECT_EQ(chart.exitCode(), 0);
    EXPECT_EQ(setting("TarifinfoSelected"), "Zweittarif");
    EXPECT_FALSE(setting("TarifGrafikWidth").isEmpty());

    EXPECT_EQ(MessageLinker::send(counterHandle, "BEENDEN", QString(), 10000), 1);
    EXPECT_TRUE(serveUntil([&] { return counter.state() == QProcess::NotRunning; }, 15000));
}
