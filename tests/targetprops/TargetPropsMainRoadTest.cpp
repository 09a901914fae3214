// The dial-up target's settings with the real programs on a private X server: the
// counter (scripted Remote Access backend, the test's own HOME) logs the
// Administrator on and starts the management program with the session; its real
// windows are driven with the keyboard and the tool bar (xdotool). Auto-connect is
// switched on in its dialog and the running counter dials the entry by itself. In the
// targets area the entry gets a program to start with its connections, which the
// counter starts at the next connection; a desktop shortcut is made for the entry, and
// starting it as the desktop does starts the counter, which dials and records. Each
// step is photographed into the test output folder.
#include "ManagementRoad.h"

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


using namespace vantrel;
using vantrel::ipc::MessageLinker;
using vantrel::test::CounterProcess;
using vantrel::test::serveUntil;

namespace {

class TargetPropsMainRoad : public test::ManagementRoad {
protected:
    void TearDown() override
    {
        if (rig)
            endShortcutCounter();
        ManagementRoad::TearDown();
    }

    QString setting(const QString& section, const QString& key)
    {
        settings::SettingsStore s(settings::SettingsStore::defaultFilePath());
        return s.get(section, key, QStringLiteral("<fehlt>"));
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

    // Processes of this test (their HOME is ours) whose command line matches `pattern`;
    // other tests run the same programs at the same time.
    static QStringList ownProcesses(const QString& pattern)
    {
        QProcess pgrep;
        pgrep.start(QStringLiteral("pgrep"), {QStringLiteral("-f"), pattern});
        pgrep.waitForFinished(5000);
        QStringList own;
        const QByteArray home = "HOME=" + QFile::encodeName(test::homeDir());
        for (const QString& pid : QString::fromLatin1(pgrep.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
            QFile environ(QStringLiteral("/proc/") + pid + QStringLiteral("/environ"));
            if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(home))
                own << pid;
        }
        return own;
    }

    // The counter the shortcut started (not a child of ours) ends by its box, and tells its
    // management program to end too; what is left is killed.
    void endShortcutCounter()
    {
        const QString counters = QStringLiteral(VANTREL_BIN_DIR "/Vantrel /Start");
        for (const QString& pid : ownProcesses(counters)) {
            MessageLinker::send(QString::number(pid.toLongLong() * 100 + 1), "BEENDEN", QString(), 5000);
            serveUntil([&] { return CounterProcess::processEnded(pid); }, 10000);
        }
        serveUntil([&] { return ownProcesses(QStringLiteral(VANTREL_BIN_DIR "/VNApp")).isEmpty(); }, 5000);
        for (const QString& pattern : {counters, QStringLiteral(VANTREL_BIN_DIR "/VNApp"), QStringLiteral("sleep 6127")})
            for (const QString& pid : ownProcesses(pattern))
                QProcess::execute(QStringLiteral("kill"), {QStringLiteral("-9"), pid});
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

};

} // namespace

TEST_F(TargetPropsMainRoad, AutoConnectMakesTheRunningCounterDialTheEntry)
{
    ASSERT_NO_FATAL_FAILURE(rig->prepareTargetAndTariff());
    ASSERT_NO_FATAL_FAILURE(startWithManagementWindow());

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
    ASSERT_NO_FATAL_FAILURE(startWithManagementWindow());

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
    const auto programRuns = [] { return !ownProcesses("sleep 6127").isEmpty(); };
    EXPECT_TRUE(programRuns());
    // The hang-up ends the recording, and with it the program.
    rig->lineDown();
    ASSERT_TRUE(serveUntil([&] { return rig->rows().size() == 1; }, 20000)) << rig->boxes().toStdString();
    EXPECT_TRUE(serveUntil([&] { return !programRuns(); }, 10000));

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
    ASSERT_NO_FATAL_FAILURE(startWithManagementWindow());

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
