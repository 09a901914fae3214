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

    // Lets the test read the programs' windows as a screen reader does; call before
    // starting the counter.
    void readWindows()
    {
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

    QString run(const QStringList& args, int ms = 10000)
    {
        QProcess p;
        p.start(xdotool, args);
        p.waitForFinished(ms);
        return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
    }

    static void pause(int ms) { serveUntil([] { return false; }, ms); }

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
    // menu keeps the keyboard), each after the previous one was handled.
    void keys(const QStringList& sequence, const QString& target = {})
    {
        run({"windowfocus", "--sync", target.isEmpty() ? window : target});
        pause(200);
        for (const QString& k : sequence) {
            run({"key", "--clearmodifiers", k});
            pause(400);
        }
    }

    QString boxesShown() const
    {
        QFile f(boxLog);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    void photograph(const QString& name)
    {
        pause(600);   // the window's paint
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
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
