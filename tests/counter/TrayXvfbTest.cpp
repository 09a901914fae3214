// The idle tray icon of the real counter in a real tray (trayer on a private X
// server): a left click opens "Mein Vantrel" and tells about the middle button, a
// tray host that restarts gets the icon again, and a middle click dials the
// default entry. What the windows show is read through the accessibility bus; the
// icon's place is read from the X server (an icon is no accessible object). Skipped
// where Xvfb, xdotool or trayer is missing.
#include "AtSpi.h"
#include "CounterProcess.h"
#include "XDesktop.h"

#include <QMap>
#include <QStandardPaths>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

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
        ASSERT_TRUE(bus.start()) << "needs dbus-daemon";
        bus.addTo(env);
        reader = std::make_unique<vantrel::test::AtSpiReader>(bus);
        ASSERT_TRUE(reader->connected()) << "needs the accessibility bus launcher (at-spi2-core)";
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
        panel = x.windowNamed("panel", 20000);
        ASSERT_FALSE(panel.isEmpty());
    }

    // Whether `window` lies inside `ancestor` in the X server's window tree.
    bool isInside(const QString& window, const QString& ancestor) const
    {
        int screen = 0;
        xcb_connection_t* c = xcb_connect(x.display().toLatin1().constData(), &screen);
        bool inside = false;
        if (c && !xcb_connection_has_error(c)) {
            xcb_window_t w = window.toUInt();
            for (int depth = 0; depth < 16 && w && !inside; ++depth) {
                auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
                if (!tree)
                    break;
                w = tree->parent == tree->root ? 0 : tree->parent;
                inside = w != 0 && w == ancestor.toUInt();
                std::free(tree);
            }
        }
        if (c)
            xcb_disconnect(c);
        return inside;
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
    // The counter's icon once the current tray has embedded it (it takes clicks then).
    QString trayIcon(int ms = 20000) const
    {
        QString icon;
        serveUntil([&] {
            icon.clear();
            for (const QString& w : vantrelWindows(false))
                if (isInside(w, panel))
                    icon = w;
            return !icon.isEmpty();
        }, ms);
        return icon;
    }
    void click(const QString& window, int button)
    {
        const Geometry g = geometry(window);
        const QString cx = QString::number(g.x + g.width / 2), cy = QString::number(g.y + g.height / 2);
        // No --sync: it waits for a motion that a second click on the same spot never makes.
        x.run({"mousemove", cx, cy});
        ASSERT_TRUE(serveUntil([&] {
            const QString at = x.run({"getmouselocation", "--shell"});
            return at.contains("X=" + cx + "\n") && at.contains("Y=" + cy + "\n");
        }, 20000));
        x.run({"click", QString::number(button)});
    }

    vantrel::test::XDesktop x;
    QString trayerPath, panel;
    QProcess trayer;
    vantrel::test::AccessibilityBus bus;
    std::unique_ptr<vantrel::test::AtSpiReader> reader;
};

TEST_F(CounterTrayXvfb, LeftClickTipRestartedTrayHostAndMiddleClickDial)
{
    ASSERT_NO_FATAL_FAILURE(startTray());
    ASSERT_NO_FATAL_FAILURE(prepareTargetAndTariff());
    ASSERT_NO_FATAL_FAILURE(startCounter());
    const QString icon = trayIcon();
    ASSERT_FALSE(icon.isEmpty()) << "no icon in the tray";

    // Left: "Mein Vantrel" is started, and the tip about the middle button comes up.
    ASSERT_NO_FATAL_FAILURE(click(icon, 1));
    QStringList pids;
    ASSERT_TRUE(serveUntil([&] { return !(pids = managementProgramPids()).isEmpty(); }, 20000));
    const vantrel::test::AtNode main = reader->waitFor(
        [&] { return reader->window(pids.first().toLongLong(), QStringLiteral("Mein Vantrel( - .*)?")); });
    ASSERT_TRUE(main.valid()) << "the management window";
    const QString tipText = QStringLiteral("Klicken Sie mit der mittleren Maustaste bzw. mit dem Mausrad auf das "
                                           "Telefonsymbol in der Taskleiste, um sich auf die schnellste Weise ins "
                                           "Internet einzuwählen.");
    const auto tipWindow = [&] {
        return reader->application(counter.processId()).find([&](const vantrel::test::AtNode& n) {
            return n.role() == QLatin1String("label") && n.text().startsWith(tipText);
        });
    };
    const vantrel::test::AtNode tip = reader->waitFor(tipWindow);
    ASSERT_TRUE(tip.valid()) << reader->application(counter.processId()).dump().toStdString();
    EXPECT_TRUE(tip.has("showing"));
    EXPECT_EQ(reader->application(counter.processId()).unnamedControls().join(u'\n').toStdString(), "");
    QString tipId;
    ASSERT_TRUE(serveUntil([&] { return !(tipId = vantrelWindows(true).value(0)).isEmpty(); }, 20000));
    x.run({"windowraise", tipId});   // no window manager keeps the tip above it
    EXPECT_TRUE(x.picture("counter-tray-left-click-tip.png", 300));

    // The tray host restarts: the icon comes back into the new one.
    trayer.kill();
    trayer.waitForFinished(5000);
    ASSERT_NO_FATAL_FAILURE(startTray());
    const QString again = trayIcon();
    ASSERT_FALSE(again.isEmpty()) << "the icon did not come back into the new tray";
    EXPECT_TRUE(x.picture("counter-tray-icon-back.png", 1000));

    // Middle: the default entry is dialled (the scripted backend marks it "via = default").
    ASSERT_NO_FATAL_FAILURE(click(again, 2));
    EXPECT_TRUE(serveUntil([&] { return scriptText().contains("via = default"); }, 15000)) << scriptText().toStdString();
}

} // namespace
