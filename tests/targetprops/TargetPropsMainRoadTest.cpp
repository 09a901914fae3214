// The dial-up target's settings with the real programs on a private X server: the
// counter (scripted Remote Access backend, the test's own HOME) logs the
// Administrator on and starts the management program with the session; its real
// windows are driven with the keyboard (xdotool). Auto-connect is switched on in
// its dialog and the running counter dials the entry by itself. Each step is
// photographed into the test output folder.
#include "CounterProcess.h"
#include "TestEnv.h"
#include "XDesktop.h"

#include "ipc/MessageLinker.h"
#include "settings/SettingsStore.h"

#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <iostream>

using namespace vantrel;
using vantrel::ipc::MessageLinker;
using vantrel::test::CounterProcess;
using vantrel::test::serveUntil;

namespace {

class TargetPropsMainRoad : public ::testing::Test {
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
            MessageLinker::send(rig->counterBox(), "BEENDEN", QString(), 5000);
            rig->counter.waitForFinished(10000);
        }
        if (appPid > 0 && !CounterProcess::processEnded(QString::number(appPid)))
            QProcess::execute(QStringLiteral("kill"), {QString::number(appPid)});
        rig.reset();
    }

    // Keys to a window, each after the previous one was handled; "type:" entries are typed text.
    void keys(const QString& target, const QStringList& sequence)
    {
        x.run({"windowfocus", "--sync", target});
        serveUntil([] { return false; }, 200);
        for (const QString& k : sequence) {
            if (k.startsWith("type:"))
                x.run({"type", "--delay", "40", k.mid(5)});
            else
                x.run({"key", "--clearmodifiers", k});
            serveUntil([] { return false; }, 300);
        }
    }

    void photograph(const QString& name) { EXPECT_TRUE(x.picture(name, 600)) << name.toStdString(); }

    QString setting(const QString& section, const QString& key)
    {
        settings::SettingsStore s(settings::SettingsStore::defaultFilePath());
        return s.get(section, key, QStringLiteral("<fehlt>"));
    }

    // The management program of the running counter, with its window.
    void waitForManagementWindow()
    {
        ASSERT_TRUE(serveUntil([&] {
            window = x.run({"search", "--onlyvisible", "--name", "^Mein Vantrel( - .*)?$"}).section('\n', 0, 0);
            return !window.isEmpty();
        }, 30000)) << rig->boxes().toStdString();
        appPid = rig->managementProgramPids().value(0).toLongLong();
        ASSERT_GT(appPid, 0);
        ASSERT_TRUE(serveUntil([&] { return MessageLinker::exists(QString::number(appPid * 100 + 2)); }, 20000));
        serveUntil([] { return false; }, 1500);
    }

    // A dialog of the management program opened from the main window's menu; the keys
    // are typed again when a busy machine was still drawing.
    QString openFromMenu(const QStringList& menuKeys, const QString& title)
    {
        QString dialog;
        for (int attempt = 0; attempt < 4 && dialog.isEmpty(); ++attempt) {
            QStringList sequence{"Escape"};
            sequence << menuKeys;
            keys(window, sequence);
            dialog = x.windowNamed(title, 6000);
        }
        return dialog;
    }

    test::XDesktop x;
    std::unique_ptr<CounterProcess> rig;
    QString window;
    qint64 appPid = 0;
};

} // namespace

TEST_F(TargetPropsMainRoad, AutoConnectMakesTheRunningCounterDialTheEntry)
{
    ASSERT_NO_FATAL_FAILURE(rig->prepareTargetAndTariff());
    ASSERT_NO_FATAL_FAILURE(rig->startCounter({}));
    ASSERT_NO_FATAL_FAILURE(waitForManagementWindow());

    // Extras > AutoVerbinden: on, the entry "Büro", "5 Sekunden"; OK tells the counter.
    const QString dialog = openFromMenu({"alt+x", "v"}, "AutoVerbinden");
    ASSERT_FALSE(dialog.isEmpty()) << rig->boxes().toStdString();
    photograph("targetprops_road_autoverbinden.png");
    // The focus starts on the chosen option: the arrow chooses the other one, then the entry and the time.
    keys(dialog, {"Down", "Tab", "Tab", "Home"});
    photograph("targetprops_road_autoverbinden_an.png");
    keys(dialog, {"Tab", "space"});
    ASSERT_TRUE(serveUntil([&] { return x.windowNamed("AutoVerbinden", 100).isEmpty(); }, 10000));
    EXPECT_EQ(setting("Options", "AutoConnect"), "1");
    EXPECT_EQ(setting("Options", "AutoConnectRAS"), "Büro");
    EXPECT_EQ(setting("Options", "AutoConnect5SecondsIntervals"), "1");

    // Five seconds later the counter dials "Büro" unattended; the connection is recorded.
    ASSERT_TRUE(serveUntil([&] { return rig->scriptText().contains("via = unattended")
                                        || rig->scriptText().contains("via=unattended"); }, 20000))
        << rig->scriptText().toStdString() << rig->boxes().toStdString();
    ASSERT_TRUE(serveUntil([&] { return QFileInfo::exists(CounterProcess::restoreFile()); }, 20000))
        << rig->scriptText().toStdString() << rig->boxes().toStdString();
    photograph("targetprops_road_autoverbinden_gewaehlt.png");
    rig->lineDown();
    ASSERT_TRUE(serveUntil([&] { return rig->rows().size() == 1; }, 20000)) << rig->boxes().toStdString();
    EXPECT_TRUE(rig->rows().value(0).startsWith("Büro|"));
}
