#pragma once
// The fixture of the road tests that drive the real programs on an X server (run
// under xvfb-run with QT_QPA_PLATFORM=xcb): the counter process with the scripted
// Remote Access backend, xdotool for keys and clicks, screenshots, the box log, and
// (after readWindows()) the windows read through the accessibility bus.
#include "AtSpi.h"
#include "CounterProcess.h"
#include "TestEnv.h"

#include "ipc/MessageLinker.h"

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
#include <memory>

namespace vantrel::test {

class RealWindowRoad : public ::testing::Test {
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
        boxLog = rig->boxLog;
        ASSERT_NO_FATAL_FAILURE(readWindows());
    }

    void TearDown() override
    {
        if (HasFailure())
            std::cerr << "Boxes shown:\n" << boxesShown().toStdString() << std::endl;
        if (rig && rig->counter.state() != QProcess::NotRunning) {
            ipc::MessageLinker::send(rig->counterBox(), "BEENDEN", QString(), 5000);
            if (!rig->counter.waitForFinished(10000))
                rig->counter.kill();
        }
        if (appPid > 0 && !CounterProcess::processEnded(QString::number(appPid)))
            QProcess::execute(QStringLiteral("kill"), {QString::number(appPid)});
        rig.reset();
        reader.reset();
        a11yBus.reset();
    }

    // Lets the test read the programs' windows as a screen reader does (SetUp does it
    // before any program starts; a second call changes nothing).
    void readWindows()
    {
        if (reader)
            return;
        a11yBus = std::make_unique<AccessibilityBus>();
        ASSERT_TRUE(a11yBus->start()) << "needs dbus-daemon";
        a11yBus->addTo(rig->env);
        reader = std::make_unique<AtSpiReader>(*a11yBus);
        ASSERT_TRUE(reader->connected()) << "needs the accessibility bus launcher (at-spi2-core)";
    }

    // The management program's main window as the accessibility tree shows it.
    AtNode mainWindow() const
    {
        return reader->waitFor([&] { return reader->window(appPid, QStringLiteral("Mein Vantrel( - .*)?")); });
    }

    // Starts the counter with `args` and waits for the shown management window whose
    // title matches `title`, its command box and its tree on the accessibility bus.
    void startManagementWindow(const QStringList& args = {}, const QString& title = QStringLiteral("^Mein Vantrel$"))
    {
        ASSERT_NO_FATAL_FAILURE(rig->startCounter(args));
        window = findWindow(title, 30000);
        ASSERT_FALSE(window.isEmpty()) << boxesShown().toStdString();
        appPid = rig->managementProgramPids().value(0).toLongLong();
        ASSERT_GT(appPid, 0);
        ASSERT_TRUE(serveUntil([&] { return ipc::MessageLinker::exists(QString::number(appPid * 100 + 2)); }, 20000));
        ASSERT_TRUE(mainWindow().valid()) << "the main window is not on the accessibility bus";
        settle();
    }

    // A click in the middle of `node` where it shows on the screen.
    bool clickOn(const AtNode& node, const QString& button = QStringLiteral("1"), int times = 1)
    {
        const auto at = node.extents();
        if (!at)
            return false;
        const QString px = QString::number((*at)[0] + (*at)[2] / 2), py = QString::number((*at)[1] + (*at)[3] / 2);
        // --sync waits for a motion, which never comes when the pointer is there already.
        const QStringList where = run({"getmouselocation", "--shell"}).split(u'\n');
        if (!where.contains("X=" + px) || !where.contains("Y=" + py))
            run({"mousemove", "--sync", px, py});
        run({"click", "--repeat", QString::number(times), button});
        settle();
        return true;
    }

    QString run(const QStringList& args, int ms = 10000)
    {
        QProcess p;
        p.start(xdotool, args);
        p.waitForFinished(ms);
        return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
    }

    // Returns once the management program handled what came before it (keys, posted
    // work): it answers the accessibility bus from its event loop only.
    void settle() const
    {
        if (reader && appPid > 0)
            reader->application(appPid).childCount();
    }

    // The first visible window whose title matches `pattern`, waiting up to `ms`; empty when none came.
    QString findWindow(const QString& pattern, int ms = 20000)
    {
        QString id;
        serveUntil([&] {
            id = run({"search", "--onlyvisible", "--name", pattern}).section('\n', 0, 0);
            return !id.isEmpty();
        }, ms);
        return id;
    }

    // Keys to a window (the management window unless named; focused once: an open
    // menu keeps the keyboard), each after the program handled the previous one.
    void keys(const QStringList& sequence, const QString& target = {})
    {
        run({"windowfocus", "--sync", target.isEmpty() ? window : target});
        settle();
        for (const QString& k : sequence) {
            run({"key", "--clearmodifiers", k});
            settle();
        }
    }

    QString boxesShown() const
    {
        QFile f(boxLog);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Saves the screen once the programs stopped drawing: two grabs in a row alike.
    void photograph(const QString& name)
    {
        settle();
        const auto grab = [] { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); };
        QImage screen = grab();
        serveUntil([&] {
            const QImage next = grab();
            const bool same = next == screen;
            screen = next;
            return same;
        }, 5000);
        QDir().mkpath(outputDir());
        EXPECT_TRUE(screen.save(outputDir() + QLatin1Char('/') + name)) << name.toStdString();
    }

    std::unique_ptr<AccessibilityBus> a11yBus;
    std::unique_ptr<AtSpiReader> reader;
    std::unique_ptr<CounterProcess> rig;
    QString xdotool, boxLog, window;
    qint64 appPid = 0;
};

} // namespace vantrel::test
