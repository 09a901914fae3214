// The chart's main road with real processes on a private X server: the
// counter (scripted Remote Access) starts with the management program and
// hands out the session; Ratescope, started with the counter's argument list,
// draws the tariff. Through the real window the tree drops down and another
// tariff is chosen, Ctrl+D adds it to the favourites, Ctrl+N opens a second
// chart process, the properties command
// starts the tariff editor on it, and Esc closes the chart, which stores the
// shown tariff. And the counter itself: while it records a connection, its
// meter window's tool "Tarifgrafik" opens the chart on that connection's tariff.
// Each step is read through the accessibility bus as a screen reader reads it.
#include "ChartFixture.h"

#include "AtSpi.h"
#include "CounterProcess.h"
#include "TestEnv.h"
#include "XDesktop.h"
#include "db/Database.h"
#include "ipc/MessageLinker.h"
#include "settings/SettingsStore.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <memory>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::ratescope::test;
using vantrel::ipc::MessageLinker;
using vantrel::test::serveUntil;

namespace {

class RatescopeMainRoadTest : public ::testing::Test, public vantrel::test::CounterProcess {
protected:
    void SetUp() override
    {
        if (!x.start())
            GTEST_SKIP() << "needs Xvfb and xdotool";
        x.env.insert("LC_ALL", "de_DE.UTF-8");
        for (const char* key : {"DISPLAY", "QT_QPA_PLATFORM", "LC_ALL"})
            env.insert(key, x.env.value(key));
        ASSERT_TRUE(bus.start()) << "needs dbus-daemon";
        bus.addTo(env);
        reader = std::make_unique<vantrel::test::AtSpiReader>(bus);
        ASSERT_TRUE(reader->connected()) << "needs the accessibility bus launcher (at-spi2-core)";
    }

    void TearDown() override
    {
        if (chart.state() != QProcess::NotRunning) {
            chart.kill();
            chart.waitForFinished(5000);
        }
        // The programs that this test's processes started (exact lines: other
        // tests of this program may run beside it).
        for (const QString& line : startedLines)
            vantrel::test::killByCommandLine("^" + line + "$");
    }

    void picture(const QString& file) { ASSERT_TRUE(x.picture(file)); }

    // The process that shows the X window `id`.
    qint64 pidOf(const QString& id) const { return x.run({"getwindowpid", id}).toLongLong(); }

    // The chart window of process `pid` once it names the tariff `caption` in its title band,
    // with every control named; invalid when it did not come.
    vantrel::test::AtNode chartShowing(qint64 pid, const QString& caption) const
    {
        const vantrel::test::AtNode w = reader->waitFor([&] { return reader->window(pid, QStringLiteral("Tarifgrafik")); });
        if (!w.valid() || !reader->waitUntil([&] { return w.labelTexts().contains(caption); })) {
            ADD_FAILURE() << "no chart of " << caption.toStdString() << ": "
                          << (w.valid() ? w.labelTexts().join(u'|') : reader->application(pid).dump()).toStdString();
            return {};
        }
        EXPECT_EQ(w.unnamedControls().join(u'\n').toStdString(), "");
        return w;
    }

    // A shown menu entry of process `pid` whose name begins with `name`.
    vantrel::test::AtNode menuItem(qint64 pid, const QString& name) const
    {
        return reader->application(pid).find([&](const vantrel::test::AtNode& n) {
            return n.role() == QLatin1String("menu item") && n.name().trimmed().startsWith(name);
        });
    }

    QString setting(const QString& key)
    {
        settings::SettingsStore& s = settings::SettingsStore::instance();
        s.refresh();
        return s.get("CurrentSettings", key);
    }

    vantrel::test::XDesktop x;
    vantrel::test::AccessibilityBus bus;
    std::unique_ptr<vantrel::test::AtSpiReader> reader;
    QProcess chart;
    QStringList startedLines;
};

} // namespace

TEST_F(RatescopeMainRoadTest, ChartDrawsChoosesFromTheTreeAndStartsTheEditor)
{
    FixtureTariff second = dayTariff();
    second.name = "Zweittarif";
    second.weekdays = {{0, 12, "0.03"}, {12, 24, "0.01", 1, 1}};
    second.weekends = second.weekdays;
    makeProviderDatabase({dayTariff(), second});
    startedLines = {QStringLiteral(VANTREL_BIN_DIR "/Ratescope Zweittarif /Benutzer "),
                    QStringLiteral(VANTREL_BIN_DIR "/Ratesmith /Prop Zweittarif /Usr  /hWnd 0")};

    ASSERT_NO_FATAL_FAILURE(startCounter({}));
    const QString mainWindow = MessageLinker::runtimeDir() + "/" + MessageLinker::wellKnownHandle("Mein Vantrel");
    ASSERT_TRUE(serveUntil([&] { return QFileInfo::exists(mainWindow); }, 30000)) << "VNApp did not get its session";

    // As the counter's tray command starts it for the Administrator.
    chart.setProcessEnvironment(env);
    chart.setProcessChannelMode(QProcess::ForwardedChannels);
    chart.start(QStringLiteral(VANTREL_BIN_DIR "/Ratescope"), {"Tagtarif", "/Benutzer", ""});
    ASSERT_TRUE(chart.waitForStarted(5000));
    const QString window = x.windowNamed("Tarifgrafik");
    ASSERT_FALSE(window.isEmpty()) << "no chart window";
    x.run({"windowmove", "--sync", window, "20", "20"});
    x.run({"windowsize", "--sync", window, "900", "620"});
    // The tariff it was started on, its costs for a few minutes, its three pages.
    const vantrel::test::AtNode shown = chartShowing(chart.processId(), QStringLiteral("Tagtarif"));
    ASSERT_TRUE(shown.valid());
    EXPECT_TRUE(shown.labelTexts().contains(QStringLiteral("-minütige Verbindung kostet heute:")))
        << shown.labelTexts().join(u'|').toStdString();
    for (const char* tab : {"Verbindungsgebühren", "Einheitenlängen", "Tarifzeitenliste"})
        EXPECT_TRUE(shown.findByName(QString::fromUtf8(tab), QStringLiteral("page tab")).valid()) << tab;
    ASSERT_NO_FATAL_FAILURE(picture("ratescope_xvfb_chart.png"));

    // The title band drops the tree down (a popup, which Qt leaves out of the accessibility
    // tree: the chart's new window); Down and Enter choose the next tariff.
    const auto shownWindows = [&] {
        return x.run({"search", "--onlyvisible", "--pid", QString::number(chart.processId()), ""})
            .split(u'\n', Qt::SkipEmptyParts)
            .size();
    };
    const qsizetype before = shownWindows();
    x.run({"mousemove", "--window", window, "80", "45"});
    x.run({"click", "1"});
    ASSERT_TRUE(serveUntil([&] { return shownWindows() > before; }, 20000)) << "no tree";
    ASSERT_NO_FATAL_FAILURE(picture("ratescope_xvfb_tree.png"));
    x.run({"key", "Down"});
    x.run({"key", "Return"});
    ASSERT_TRUE(chartShowing(chart.processId(), QStringLiteral("Zweittarif")).valid());
    EXPECT_TRUE(serveUntil([&] { return shownWindows() == before; }, 20000)) << "the tree stays open";
    ASSERT_NO_FATAL_FAILURE(picture("ratescope_xvfb_chosen.png"));

    // Ctrl+D: the shown tariff becomes a favourite.
    x.run({"windowfocus", "--sync", window});
    x.run({"key", "ctrl+d"});
    ASSERT_TRUE(serveUntil([&] { return setting("TarifinfoFavorites") == "Zweittarif*#+"; }, 10000))
        << setting("TarifinfoFavorites").toStdString();

    // Ctrl+N: a second chart process for the same user opens beside it; Esc closes it again.
    x.run({"key", "ctrl+n"});
    QString other;
    ASSERT_TRUE(serveUntil([&] {
        const QStringList ids = x.run({"search", "--name", "^Tarifgrafik$"}).split('\n', Qt::SkipEmptyParts);
        for (const QString& id : ids)
            if (id != window)
                other = id;
        return !other.isEmpty();
    }, 20000)) << "no second chart window";
    ASSERT_TRUE(chartShowing(pidOf(other), QStringLiteral("Zweittarif")).valid());
    ASSERT_NO_FATAL_FAILURE(picture("ratescope_xvfb_second.png"));
    x.run({"windowactivate", "--sync", other});
    x.run({"windowfocus", "--sync", other});
    x.run({"key", "Escape"});
    ASSERT_TRUE(serveUntil([&] { return x.run({"search", "--name", "^Tarifgrafik$"}).split('\n', Qt::SkipEmptyParts).size() == 1; }, 15000));
    x.run({"windowactivate", "--sync", window});
    x.run({"windowfocus", "--sync", window});

    // Tarif > Eigenschaften starts the editor on the shown tariff; it gets its session from the counter.
    x.run({"key", "alt+t"});
    ASSERT_TRUE(reader->waitFor([&] { return menuItem(chart.processId(), QStringLiteral("Eigenschaften")); }).valid())
        << reader->application(chart.processId()).dump().toStdString();
    x.run({"key", "i"});
    const QString editor = x.windowNamed("Eigenschaften von Zweittarif", 30000);
    ASSERT_FALSE(editor.isEmpty()) << "no editor";
    // The editor on that tariff: its name at the top of "Allgemein".
    const vantrel::test::AtNode editing =
        reader->waitFor([&] { return reader->window(pidOf(editor), QStringLiteral("Eigenschaften von Zweittarif")); });
    ASSERT_TRUE(editing.valid());
    EXPECT_TRUE(reader->waitUntil([&] { return editing.labelTexts().value(0) == QLatin1String("Zweittarif"); }))
        << editing.labelTexts().join(u'|').toStdString();
    EXPECT_EQ(editing.unnamedControls().join(u'\n').toStdString(), "");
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

    ASSERT_NO_FATAL_FAILURE(stopCounter());
}

TEST_F(RatescopeMainRoadTest, CounterStartsTheChartOfTheRecordedConnection)
{
    // The target "Büro" priced with "Testtarif"; the counter records its connection.
    ASSERT_NO_FATAL_FAILURE(prepareTargetAndTariff());
    startedLines = {QStringLiteral(VANTREL_BIN_DIR "/Ratescope Testtarif /Benutzer ")};
    ASSERT_NO_FATAL_FAILURE(startCounter());
    lineUp();
    ASSERT_TRUE(serveUntil([&] { return QFileInfo::exists(restoreFile()); }, 20000)) << boxes().toStdString();
    const QString meter = x.windowNamed("Vantrel - [Verbunden]");
    ASSERT_FALSE(meter.isEmpty()) << "no meter window";
    x.run({"windowmove", "--sync", meter, "0", "0"});
    // The tab "Aktionen", then its tool "Tarifgrafik" (the eleventh button).
    x.run({"mousemove", "--window", meter, "333", "19"});
    x.run({"click", "1"});
    // The page "Aktionen" shows, its tool "Tarifgrafik" among the others.
    const qint64 meterPid = pidOf(meter);
    const vantrel::test::AtNode meterWindow =
        reader->waitFor([&] { return reader->window(meterPid, QRegularExpression::escape("Vantrel - [Verbunden]")); });
    ASSERT_TRUE(meterWindow.valid()) << reader->application(meterPid).dump().toStdString();
    const vantrel::test::AtNode tool = reader->waitFor([&] {
        return meterWindow.find([](const vantrel::test::AtNode& n) {
            return n.name() == QLatin1String("Tarifgrafik") && n.role().contains(QLatin1String("button"));
        });
    });
    ASSERT_TRUE(tool.valid()) << meterWindow.dump().toStdString();
    EXPECT_EQ(meterWindow.unnamedControls().join(u'\n').toStdString(), "");
    ASSERT_NO_FATAL_FAILURE(picture("ratescope_xvfb_meter_tools.png"));
    x.run({"mousemove", "--window", meter, "299", "93"});
    x.run({"click", "1"});
    const QString window = x.windowNamed("Tarifgrafik");
    ASSERT_FALSE(window.isEmpty()) << "the counter started no chart";
    ASSERT_TRUE(chartShowing(pidOf(window), QStringLiteral("Testtarif")).valid());
    ASSERT_NO_FATAL_FAILURE(picture("ratescope_xvfb_from_counter.png"));

    // The chart shows the recorded connection's tariff; Esc closes it and keeps that key.
    x.run({"windowactivate", "--sync", window});
    x.run({"windowfocus", "--sync", window});
    x.run({"key", "Escape"});
    ASSERT_TRUE(serveUntil([&] { return x.run({"search", "--name", "^Tarifgrafik$"}).isEmpty(); }, 15000));
    EXPECT_EQ(setting("TarifinfoSelected"), "Testtarif");
    lineDown();
    ASSERT_NO_FATAL_FAILURE(stopCounter());
}

// A chart opened without a key shows a tariff that exists: the one saved last when
// it exists, else the first tariff (not a default name this system does not have);
// "Neues Fenster" opens the tariff shown, the one chosen in the management program.
TEST_F(RatescopeMainRoadTest, ChartsOpenATariffThatExists)
{
    FixtureTariff second = dayTariff();
    second.name = "Zweittarif";
    const QString providers = makeProviderDatabase({dayTariff(), second});
    QString first;   // in name order, as the tree lists them
    {
        db::Database d = db::Database::open(providers);
        first = d.scalar("SELECT Providername FROM Provider WHERE Land = 0 ORDER BY Providername").toString();
    }
    ASSERT_FALSE(first.isEmpty());
    startedLines = {QStringLiteral(VANTREL_BIN_DIR "/Ratescope Zweittarif /Benutzer ")};
    ASSERT_NO_FATAL_FAILURE(startCounter({}));
    const QString mainWindow = MessageLinker::runtimeDir() + "/" + MessageLinker::wellKnownHandle("Mein Vantrel");
    ASSERT_TRUE(serveUntil([&] { return QFileInfo::exists(mainWindow); }, 30000)) << "VNApp did not get its session";

    const auto closeChart = [&](const QString& window) {
        x.run({"windowactivate", "--sync", window});
        x.run({"windowfocus", "--sync", window});
        x.run({"key", "Escape"});
        return serveUntil([&] { return !x.run({"search", "--name", "^Tarifgrafik$"}).split('\n').contains(window); },
                          15000);
    };
    // Without a key: nothing saved yet (the built-in default names no tariff here), and a
    // saved tariff that is gone. Closing keeps the key the window showed.
    for (const char* saved : {"", "Alttarif"}) {
        SCOPED_TRACE(saved);
        {
            settings::SettingsStore s(settings::SettingsStore::defaultFilePath());
            if (*saved)
                s.save("CurrentSettings", "TarifinfoSelected", saved);
            else
                s.deleteKey("CurrentSettings", "TarifinfoSelected");
            ASSERT_TRUE(s.sync());
        }
        chart.setProcessEnvironment(env);
        chart.setProcessChannelMode(QProcess::ForwardedChannels);
        chart.start(QStringLiteral(VANTREL_BIN_DIR "/Ratescope"), {"/Benutzer", ""});
        ASSERT_TRUE(chart.waitForStarted(5000));
        const QString window = x.windowNamed("Tarifgrafik");
        ASSERT_FALSE(window.isEmpty()) << "no chart window";
        ASSERT_TRUE(chartShowing(chart.processId(), first).valid());
        ASSERT_NO_FATAL_FAILURE(picture(QString("ratescope_fault_first_%1.png").arg(*saved ? saved : "default")));
        ASSERT_TRUE(closeChart(window));
        ASSERT_TRUE(chart.waitForFinished(15000));
        EXPECT_EQ(setting("TarifinfoSelected"), first);
    }

    // As the management program starts it for its selected tariff; Ctrl+N opens another
    // window on that tariff while the first one is still open.
    chart.start(QStringLiteral(VANTREL_BIN_DIR "/Ratescope"), {"Zweittarif", "/Benutzer", ""});
    ASSERT_TRUE(chart.waitForStarted(5000));
    const QString window = x.windowNamed("Tarifgrafik");
    ASSERT_FALSE(window.isEmpty()) << "no chart window";
    x.run({"windowfocus", "--sync", window});
    x.run({"key", "ctrl+n"});
    QString other;
    ASSERT_TRUE(serveUntil([&] {
        for (const QString& id : x.run({"search", "--name", "^Tarifgrafik$"}).split('\n', Qt::SkipEmptyParts))
            if (id != window)
                other = id;
        return !other.isEmpty();
    }, 20000)) << "no second chart window";
    ASSERT_TRUE(chartShowing(pidOf(other), QStringLiteral("Zweittarif")).valid());
    ASSERT_NO_FATAL_FAILURE(picture("ratescope_fault_new_window.png"));
    ASSERT_TRUE(closeChart(other));
    EXPECT_EQ(setting("TarifinfoSelected"), "Zweittarif");
    ASSERT_TRUE(closeChart(window));
    ASSERT_NO_FATAL_FAILURE(stopCounter());
}
