// The idle tray icon of the real counter in a real tray (trayer on a private X
// server): a left click opens "Mein Vantrel" and tells about the middle button, a
// tray host that restarts gets the icon again, and a middle click dials the
// default entry. Skipped where Xvfb, xdotool or trayer is missing.
#include "CounterProcess.h"
#include "XDesktop.h"

#include <QMap>
#include <QStandardPaths>

using namespace vantrel;
using vantrel::test::serveUntil;

namespace {

class CounterTrayXvfb : public vantrel::test::CounterProcessTest {
protected:
    void SetUp() override
    {
        trayerPath = QStandardPaths::findExecutable(QStringLiteral("trayer"));
        if (trayerPath.isEmpty() || !x.start())
            GTEST_SKIP() << "needs Xvfb, xdotool and trayer";
        env.insert("DISPLAY", x.display());
        env.insert("QT_QPA_PLATFORM", "xcb");
    }
    void TearDown() override
    {
        if (trayer.state() != QProcess::NotRunning) {
            trayer.kill();
            trayer.waitForFinished(5000);
        }
    }

    void startTray()
    {
        trayer.setProcessEnvironment(x.env);
        trayer.start(trayerPath, {"--edge", "bottom", "--align", "right", "--widthtype", "pixel", "--width", "100",
                                  "--height", "32", "--transparent", "false"});
        ASSERT_TRUE(trayer.waitForStarted(5000));
        ASSERT_FALSE(x.windowNamed("panel", 10000).isEmpty());
    }

    struct Geometry {
        int x = 0, y = 0, width = 0, height = 0;
    };
    Geometry geometry(const QString& window) const
    {
        QMap<QString, int> v;
        for (const QString& line : x.run({"getwindowgeometry", "--shell", window}).split('\n'))
            v[line.section('=', 0, 0)] = line.section('=', 1).toInt();
        return {v.value("X"), v.value("Y"), v.value("WIDTH"), v.value("HEIGHT")};
    }
    // The counter's windows by size: the icon is docked small, a tip window is large.
    QStringList vantrelWindows(bool large) const
    {
        QStringList out;
        for (const QString& w : x.run({"search", "--onlyvisible", "--class", "^Vantrel$"}).split('\n', Qt::SkipEmptyParts)) {
            const Geometry g = geometry(w);
            if (g.width > 1 && g.height > 1 && ((g.width > 100) == large))
                out << w;
        }
        return out;
    }
    QString trayIcon(int ms = 15000) const
    {
        QString icon;
        serveUntil([&] { return !(icon = vantrelWindows(false).value(0)).isEmpty(); }, ms);
        return icon;
    }
    void click(const QString& window, int button)
    {
        serveUntil([] { return false; }, 1500);   // the icon is embedded before it takes clicks
        const Geometry g = geometry(window);
        // No --sync: it waits for a motion that a second click on the same spot never makes.
        x.run({"mousemove", QString::number(g.x + g.width / 2), QString::number(g.y + g.height / 2)});
        serveUntil([] { return false; }, 200);
        x.run({"click", QString::number(button)});
    }

    vantrel::test::XDesktop x;
    QString trayerPath;
    QProcess trayer;
};

TEST_F(CounterTrayXvfb, LeftClickTipRestartedTrayHostAndMiddleClickDial)
{
    ASSERT_NO_FATAL_FAILURE(startTray());
    ASSERT_NO_FATAL_FAILURE(prepareTargetAndTariff());
    ASSERT_NO_FATAL_FAILURE(startCounter());
    const QString icon = trayIcon();
    ASSERT_FALSE(icon.isEmpty()) << "no icon in the tray";

    // Left: "Mein Vantrel" is started, and the tip about the middle button comes up.
    click(icon, 1);
    ASSERT_TRUE(serveUntil([&] { return !managementProgramPids().isEmpty(); }, 15000));
    QString tip;
    ASSERT_TRUE(serveUntil([&] { return !(tip = vantrelWindows(true).value(0)).isEmpty(); }, 15000));
    serveUntil([] { return false; }, 2000);   // the management window has come up
    x.run({"windowraise", tip});   // no window manager keeps the tip above it
    EXPECT_TRUE(x.picture("counter-tray-left-click-tip.png", 300));

    // The tray host restarts: the icon comes back into the new one.
    trayer.kill();
    trayer.waitForFinished(5000);
    serveUntil([] { return false; }, 4000);   // the counter notices the tray is gone
    ASSERT_NO_FATAL_FAILURE(startTray());
    // The watch looks every 3 s; until then the icon may still be re-embedded.
    serveUntil([] { return false; }, 4000);
    const QString again = trayIcon(15000);
    ASSERT_FALSE(again.isEmpty()) << "the icon did not come back";

    EXPECT_TRUE(x.picture("counter-tray-icon-back.png", 1000));

    // Middle: the default entry is dialled (the scripted backend marks it "via = default").
    click(again, 2);
    EXPECT_TRUE(serveUntil([&] { return scriptText().contains("via = default"); }, 15000)) << scriptText().toStdString();
}

} // namespace
