// The dial-up target's settings with the real programs on a private X server: the
// counter (scripted Remote Access backend, the test's own HOME) logs the
// Administrator on and starts the management program with the session; its real
// windows are driven with the keyboard and the tool bar (xdotool). Auto-connect is
// switched on in its dialog and the running counter dials the entry by itself. In the
// targets area the entry gets a program to start with its connections, which the
// counter starts at the next connection; a desktop shortcut is made for the entry, and
// starting it as the desktop does starts the counter, which dials and records. Each
// step is photographed into the test output folder.
#include "CounterProcess.h"
#include "TestEnv.h"
#include "XDesktop.h"

#include "conndb/AutoRunRows.h"
#include "db/Database.h"
#include "ipc/MessageLinker.h"
#include "settings/SettingsStore.h"
#include "shell/DesktopEntry.h"
#include "shell/SpecialFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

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
        endShortcutCounter();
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
                x.run({"type", "--delay", "40", "--", k.mid(5)});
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

    // Clicks the tool bar button that shows `icon` (a picture of app/shell/icons).
    bool clickTool(const QString& icon)
    {
        // Drawn at 16 pixels as the tool bar draws it.
        const QImage picture =
            QIcon(QStringLiteral(VANTREL_SOURCE_DIR "/app/shell/icons/") + icon + QStringLiteral(".png")).pixmap(16, 16).toImage();
        const auto at = test::findPicture(test::screenOf(x.display()), picture);
        if (!at)
            return false;
        x.run({"mousemove", QString::number(at->x()), QString::number(at->y()), "click", "1"});
        x.run({"mousemove", "0", "0"});
        return true;
    }

    // The counter the shortcut started (not a child of ours) ends by its box; what it started goes too.
    void endShortcutCounter()
    {
        QProcess pgrep;
        pgrep.start(QStringLiteral("pgrep"), {QStringLiteral("-f"), QStringLiteral(VANTREL_BIN_DIR "/Vantrel /Start")});
        pgrep.waitForFinished(5000);
        for (const QString& pid : QString::fromLatin1(pgrep.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
            MessageLinker::send(QString::number(pid.toLongLong() * 100 + 1), "BEENDEN", QString(), 5000);
            serveUntil([&] { return CounterProcess::processEnded(pid); }, 10000);
        }
        test::killByCommandLine(QStringLiteral(VANTREL_BIN_DIR "/Vantrel /Start"));
        test::killByCommandLine(QStringLiteral(VANTREL_BIN_DIR "/VNApp"));
    }

    // The first row of the area's list selected: a click into the list's empty part below
    // its one row gives it the keyboard, Home and the space bar select.
    void selectFirstTarget()
    {
        const QString geometry = x.run({"getwindowgeometry", "--shell", window});
        const int width = geometry.section("WIDTH=", 1).section('\n', 0, 0).toInt();
        const int height = geometry.section("HEIGHT=", 1).section('\n', 0, 0).toInt();
        x.run({"mousemove", "--window", window, QString::number(width * 2 / 3), QString::number(height * 2 / 3), "click",
               "1"});
        keys(window, {"Home", "space"});
    }

    // A window whose title matches the pattern.
    QString windowMatching(const QString& pattern, int ms = 15000)
    {
        QString id;
        serveUntil([&] {
            id = x.run({"search", "--name", pattern}).section('\n', 0, 0);
            return !id.isEmpty();
        }, ms);
        return id;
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
    // The focus starts on OK; past Abbrechen to the options, the arrow chooses the other one,
    // then the entry and the time.
    keys(dialog, {"Tab", "Tab", "Down", "Tab", "Tab", "Home"});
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

TEST_F(TargetPropsMainRoad, DialUpPropertiesProgramAndShortcutThroughTheTargetsArea)
{
    ASSERT_NO_FATAL_FAILURE(rig->prepareTargetAndTariff());
    // The program the connection starts writes its arguments into a file and waits.
    const QString marker = test::homeDir() + "/autorun-marker";
    QFile::remove(marker);
    const QString program = test::homeDir() + "/autorun.sh";
    {
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // It stays until the counter ends it with the connection (AutoBeenden).
        script.write(QString("#!/bin/sh\necho \"$@\" > '" + marker + "'\nexec sleep 6127\n").toUtf8());
    }
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    ASSERT_NO_FATAL_FAILURE(rig->startCounter({}));
    ASSERT_NO_FATAL_FAILURE(waitForManagementWindow());

    // Wechseln zu > Verbindungsziele; the entry "Büro" selected in the dial-up list.
    keys(window, {"Escape", "alt+w", "z"});
    serveUntil([] { return false; }, 1000);
    selectFirstTarget();
    photograph("targetprops_road_verbindungsziele.png");

    // "Bearbeiten" opens the entry's properties.
    ASSERT_TRUE(clickTool("Bearbeiten_16_XP")) << "the edit tool is not on the screen";
    const QString properties = windowMatching("^Verbindungsziel 'Büro' bearbeiten$");
    ASSERT_FALSE(properties.isEmpty()) << rig->boxes().toStdString();
    photograph("targetprops_road_eigenschaften.png");
    // From the recording option back to the tab strip, one tab right: AutoAusführen;
    // then the list and "Hinzufügen...".
    keys(properties, {"shift+Tab", "Right"});
    photograph("targetprops_road_autoausfuehren.png");
    keys(properties, {"Tab", "Tab", "space"});
    const QString add = x.windowNamed("Auszuführendes Programm hinzufügen");
    ASSERT_FALSE(add.isEmpty()) << rig->boxes().toStdString();
    // Path, parameters, then past window state and delay to AutoBeenden.
    keys(add, {"type:" + program, "Tab", "Tab", "Tab", "Tab", "type:--von Vantrel", "Tab", "Tab", "Tab", "space"});
    photograph("targetprops_road_programm.png");
    keys(add, {"Return"});
    ASSERT_TRUE(x.windowNamed("Auszuführendes Programm hinzufügen", 100).isEmpty() ||
                serveUntil([&] { return x.windowNamed("Auszuführendes Programm hinzufügen", 100).isEmpty(); }, 5000))
        << rig->boxes().toStdString();
    photograph("targetprops_road_programm_eingetragen.png");
    keys(properties, {"Return"});
    ASSERT_TRUE(serveUntil([&] { return windowMatching("^Verbindungsziel 'Büro' bearbeiten$", 100).isEmpty(); }, 10000));

    // The row is in the Administrator's connection database.
    {
        db::Database c = db::Database::open(CounterProcess::dataFolder() + "Vantrel530.mdb", {false, true},
                                            rig->administratorKey());
        const auto rows = conndb::readAutoRunRows(c, QStringLiteral("Büro"));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].programm, program);
        EXPECT_EQ(rows[0].startschalter, "--von Vantrel *#+");
    }

    // The next connection over "Büro" starts the program with its parameters.
    rig->lineUp();
    QString started;
    ASSERT_TRUE(serveUntil([&] {
        QFile m(marker);
        started = m.open(QIODevice::ReadOnly) ? QString::fromUtf8(m.readAll()).trimmed() : QString();
        return !started.isEmpty();
    }, 20000)) << rig->boxes().toStdString();
    EXPECT_EQ(started, "--von Vantrel");
    photograph("targetprops_road_verbunden.png");
    const auto programRuns = [] {
        QProcess pgrep;
        pgrep.start("pgrep", {"-f", "sleep 6127"});
        pgrep.waitForFinished(5000);
        return !pgrep.readAllStandardOutput().trimmed().isEmpty();
    };
    EXPECT_TRUE(programRuns());
    // The hang-up ends the recording, and with it the program.
    rig->lineDown();
    ASSERT_TRUE(serveUntil([&] { return rig->rows().size() == 1; }, 20000)) << rig->boxes().toStdString();
    EXPECT_TRUE(serveUntil([&] { return !programRuns(); }, 10000));
    test::killByCommandLine("sleep 6127");

    // "Verknüpfung" makes the desktop shortcut for the selected entry (the list was read anew).
    selectFirstTarget();
    ASSERT_TRUE(clickTool("Verknuepfung_16_XP")) << "the shortcut tool is not on the screen";
    const QString shortcut = x.windowNamed("Verknüpfung erstellen");
    ASSERT_FALSE(shortcut.isEmpty()) << rig->boxes().toStdString();
    photograph("targetprops_road_verknuepfung.png");
    keys(shortcut, {"Return"});
    const QString desktopFile = shell::GetSpecialFolder(shell::CSIDL_DESKTOP) + "/Büro.desktop";
    ASSERT_TRUE(serveUntil([&] { return QFileInfo::exists(desktopFile); }, 10000)) << rig->boxes().toStdString();
    const shell::DesktopEntryFile entry = shell::DesktopEntryFile::load(desktopFile);
    EXPECT_EQ(entry.value("Desktop Entry", "Exec"),
              QStringLiteral(VANTREL_BIN_DIR "/Vantrel /StartRas \"Büro*#+\" /Benutzer"));

    // The counter ends; the shortcut started the way the desktop starts it brings it back,
    // logs the Administrator on, dials "Büro" and records the connection.
    ASSERT_NO_FATAL_FAILURE(rig->stopCounter());
    serveUntil([&] { return CounterProcess::processEnded(QString::number(appPid)); }, 10000);
    rig->writeScript(QString());
    QProcess launch;
    // The started counter writes to our output (a pipe closed after gio ends would end it).
    launch.setProcessChannelMode(QProcess::ForwardedChannels);
    launch.setProcessEnvironment(rig->env);
    const QString gio = QStandardPaths::findExecutable("gio");
    if (!gio.isEmpty()) {
        launch.start(gio, {"launch", desktopFile});
    } else {
        QStringList argv = shell::splitExecCommand(entry.value("Desktop Entry", "Exec"));
        const QString exe = argv.takeFirst();
        launch.start(exe, argv);
    }
    ASSERT_TRUE(launch.waitForStarted(5000));
    ASSERT_TRUE(serveUntil([&] { return rig->scriptText().contains("via = dialler"); }, 30000))
        << rig->scriptText().toStdString() << rig->boxes().toStdString();
    const bool recording = serveUntil([&] { return QFileInfo::exists(CounterProcess::restoreFile()); }, 20000);
    photograph("targetprops_road_verknuepfung_gestartet.png");
    if (!recording) {
        QProcess ps;
        ps.start("pgrep", {"-af", "Vantrel|VNApp"});
        ps.waitForFinished();
        std::cerr << "processes:\n" << ps.readAll().toStdString() << "script:\n" << rig->scriptText().toStdString()
                  << std::endl;
    }
    ASSERT_TRUE(recording) << rig->boxes().toStdString();
    rig->lineDown();
    EXPECT_TRUE(serveUntil([&] { return rig->rows().size() == 2; }, 20000)) << rig->boxes().toStdString();
    endShortcutCounter();
}

TEST_F(TargetPropsMainRoad, ManualTargetShortcutStartsARecordingAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(rig->prepareTargetAndTariff());
    {
        settings::SettingsStore s(settings::SettingsStore::defaultFilePath());
        s.save("Phonebook", "ManualConnections", "Handy*#+");
        s.save("Phonebook", "ManualConnection_Handy", "");
        s.save("Phonebook", "ManualProvider_Handy", "Testtarif");
        s.sync();
    }
    ASSERT_NO_FATAL_FAILURE(rig->startCounter({}));
    ASSERT_NO_FATAL_FAILURE(waitForManagementWindow());

    // Verbindungsziele, the tab "Manuell" (from the list back to the tabs, to the last one).
    keys(window, {"Escape", "alt+w", "z"});
    serveUntil([] { return false; }, 1000);
    selectFirstTarget();
    keys(window, {"shift+Tab", "Right", "Right"});
    selectFirstTarget();
    photograph("targetprops_road_manuell.png");
    ASSERT_TRUE(clickTool("Verknuepfung_16_XP")) << "the shortcut tool is not on the screen";
    const QString shortcut = x.windowNamed("Verknüpfung erstellen");
    ASSERT_FALSE(shortcut.isEmpty()) << rig->boxes().toStdString();
    photograph("targetprops_road_verknuepfung_manuell.png");
    // From OK past Abbrechen to the box, ticked: the counter ends itself after this connection.
    keys(shortcut, {"Tab", "Tab", "space", "Return"});
    const QString desktopFile = shell::GetSpecialFolder(shell::CSIDL_DESKTOP) + "/Handy.desktop";
    ASSERT_TRUE(serveUntil([&] { return QFileInfo::exists(desktopFile); }, 10000)) << rig->boxes().toStdString();
    EXPECT_EQ(shell::DesktopEntryFile::load(desktopFile).value("Desktop Entry", "Exec"),
              QStringLiteral(VANTREL_BIN_DIR "/Vantrel /StartMan \"Handy*#+\" /AutoBeenden /Benutzer"));

    // Started as the desktop starts it, the counter records "Handy" at once.
    ASSERT_NO_FATAL_FAILURE(rig->stopCounter());
    serveUntil([&] { return CounterProcess::processEnded(QString::number(appPid)); }, 10000);
    QProcess launch;
    launch.setProcessChannelMode(QProcess::ForwardedChannels);
    launch.setProcessEnvironment(rig->env);
    const QString gio = QStandardPaths::findExecutable("gio");
    if (!gio.isEmpty()) {
        launch.start(gio, {"launch", desktopFile});
    } else {
        QStringList argv = shell::splitExecCommand(shell::DesktopEntryFile::load(desktopFile).value("Desktop Entry", "Exec"));
        const QString exe = argv.takeFirst();
        launch.start(exe, argv);
    }
    ASSERT_TRUE(launch.waitForStarted(5000));
    const bool recording = serveUntil([&] { return QFileInfo::exists(CounterProcess::restoreFile()); }, 20000);
    photograph("targetprops_road_manuell_gestartet.png");
    ASSERT_TRUE(recording) << rig->boxes().toStdString();
    endShortcutCounter();
}
