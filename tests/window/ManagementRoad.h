#pragma once
// A gtest fixture for road tests of the management program: a private X server,
// the real counter with the scripted Remote Access backend (CounterProcess) that
// logs the Administrator on and starts VNApp, keys by xdotool, and screen pictures.
// Link xcb, the counter process helper and the test support.
#include "AtSpi.h"
#include "CounterProcess.h"
#include "TestEnv.h"
#include "XDesktop.h"

#include "ipc/MessageLinker.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

namespace vantrel::test {

class ManagementRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!x.start())
            GTEST_SKIP() << "needs Xvfb and xdotool";
        rig = std::make_unique<CounterProcess>();
        rig->env.insert("DISPLAY", x.display());
        rig->env.insert("QT_QPA_PLATFORM", "xcb");
    }

    void TearDown() override
    {
        if (!rig)
            return;
        if (HasFailure())
            std::cerr << "Boxes shown:\n" << rig->boxes().toStdString() << std::endl;
        if (rig->counter.state() != QProcess::NotRunning) {
            ipc::MessageLinker::send(rig->counterBox(), "BEENDEN", QString(), 5000);
            rig->counter.waitForFinished(10000);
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

    // Starts the counter (which starts the management program) and waits for the
    // main window "Mein Vantrel" and its command box.
    void startWithManagementWindow()
    {
        ASSERT_NO_FATAL_FAILURE(rig->startCounter({}));
        ASSERT_TRUE(serveUntil([&] {
            window = x.run({"search", "--onlyvisible", "--name", "^Mein Vantrel( - .*)?$"}).section('\n', 0, 0);
            return !window.isEmpty();
        }, 30000)) << rig->boxes().toStdString();
        appPid = rig->managementProgramPids().value(0).toLongLong();
        ASSERT_GT(appPid, 0);
        ASSERT_TRUE(serveUntil([&] { return ipc::MessageLinker::exists(QString::number(appPid * 100 + 2)); }, 20000));
        serveUntil([] { return false; }, 1500);
    }

    // Keys to a window, each after the previous one was handled; "type:" entries are typed text.
    void keys(const QString& target, const QStringList& sequence)
    {
        x.run({"windowfocus", "--sync", target});
        serveUntil([] { return false; }, 200);
        for (const QString& k : sequence) {
            if (k.startsWith("type:"))
                x.run({"type", "--delay", "40", "--", k.mid(5)});   // text may begin with "-"
            else
                x.run({"key", "--clearmodifiers", k});
            serveUntil([] { return false; }, 400);
        }
    }

    void photograph(const QString& name) { EXPECT_TRUE(x.picture(name, 600)) << name.toStdString(); }

    XDesktop x;
    std::unique_ptr<AccessibilityBus> a11yBus;
    std::unique_ptr<AtSpiReader> reader;
    std::unique_ptr<CounterProcess> rig;
    QString window;
    qint64 appPid = 0;
};

} // namespace vantrel::test
