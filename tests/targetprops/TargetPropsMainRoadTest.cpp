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
            dialog = x.windowNamed(title, 20000);
        }
        return dialog;
    }

    // Clicks the tool of the main window's tool bar named `name`.
    bool clickTool(const QString& name)
    {
        const test::AtNode tool = named(mainWindow(), name, {QStringLiteral("push button"), QStringLiteral("toggle button")});
        if (!tool.valid() || !clickOn(tool))
            return false;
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
        // The fixture's own management program is ended after this: not waited for here.
        serveUntil([&] {
            QStringList left = ownProcesses(QStringLiteral(VANTREL_BIN_DIR "/VNApp"));
            left.removeAll(QString::number(appPid));
            return left.isEmpty();
        }, 5000);
        for (const QString& pattern : {counters, QStringLiteral(VANTREL_BIN_DIR "/VNApp"), QStringLiteral("sleep 6127")})
            for (const QString& pid : ownProcesses(pattern))
                QProcess::execute(QStringLiteral("kill"), {QStringLiteral("-9"), pid});
    }

    // The first row of the area's list `first` selected by a click on it.
    void selectFirstTarget(const QString& first)
    {
        const test::AtNode main = mainWindow();
        ASSERT_TRUE(reader->waitUntil([&] { return main.table().rows().value(0).value(0) == first; }))
            << first.toStdString() << "\n" << main.dump().toStdString();
        ASSERT_TRUE(clickOn(main.table().cell(0, 0)));
        ASSERT_TRUE(reader->waitUntil([&] { return main.table().cell(0, 0).has(QStringLiteral("selected")); }))
            << main.dump().toStdString();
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
    const test::AtNode autoConnect = windowOf(QStringLiteral("^AutoVerbinden$"));
    ASSERT_TRUE(autoConnect.valid());
    const auto chosen = [&](const char* option) {
        return autoConnect.find([&](const test::AtNode& n) {
            return n.role() == QLatin1String("radio button") && n.name().startsWith(QString::fromUtf8(option));
        }).has(QStringLiteral("checked"));
    };
    EXPECT_TRUE(chosen("\"AutoVerbinden\" nicht verwenden.")) << autoConnect.dump().toStdString();
    EXPECT_EQ(autoConnect.unnamedControls().join(u'\n').toStdString(), "");
    photograph("targetprops_road_autoverbinden.png");
    // The focus starts on OK; past Abbrechen to the options, the arrow chooses the other one,
    // then the entry and the time.
    keys(dialog, {"Tab", "Tab", "Down", "Tab", "Tab", "Home"});
    EXPECT_TRUE(reader->waitUntil([&] { return chosen("Vantrel soll sich regelmäßig"); })) << autoConnect.dump().toStdString();
    // The first waiting time has the keyboard.
    EXPECT_TRUE(reader->waitUntil([&] { return focused(autoConnect).role() == QLatin1String("combo box"); }))
        << autoConnect.dump().toStdString();
    photograph("targetprops_road_autoverbinden_an.png");
    keys(dialog, {"Tab", "space"});
    ASSERT_TRUE(closedWindow(QStringLiteral("^AutoVerbinden$")));
    EXPECT_EQ(setting("Options", "AutoConnect"), "1");
    EXPECT_EQ(setting("Options", "AutoConnectRAS"), "Büro");
    EXPECT_EQ(setting("Options", "AutoConnect5SecondsIntervals"), "1");

    // Five seconds later the counter dials "Büro" unattended; the connection is recorded.
    ASSERT_TRUE(serveUntil([&] { return rig->scriptText().contains("via = unattended")
                                        || rig->scriptText().contains("via=unattended"); }, 20000))
        << rig->scriptText().toStdString() << rig->boxes().toStdString();
    ASSERT_TRUE(serveUntil([&] { return QFileInfo::exists(CounterProcess::restoreFile()); }, 20000))
        << rig->scriptText().toStdString() << rig->boxes().toStdString();
    // The status bar tells of the connection.
    EXPECT_TRUE(reader->waitUntil([&] { return !mainWindow().labelTexts().join(u'|').contains(QStringLiteral("Offline (")); }))
        << mainWindow().labelTexts().join(u'|').toStdString();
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
    const test::AtNode main = mainWindow();
    EXPECT_TRUE(reader->waitUntil([&] { return main.labelTexts().contains(QStringLiteral("DFÜ-Verbindungen zur Überwachung mit Vantrel")); }))
        << main.labelTexts().join(u'|').toStdString();
    ASSERT_NO_FATAL_FAILURE(selectFirstTarget(QStringLiteral("Büro")));
    EXPECT_EQ(main.unnamedControls().join(u'\n').toStdString(), "");
    photograph("targetprops_road_verbindungsziele.png");

    // "Bearbeiten" opens the entry's properties.
    ASSERT_TRUE(clickTool("Bearbeiten")) << "the edit tool is not on the screen";
    const QString properties = windowMatching("^Verbindungsziel 'Büro' bearbeiten$");
    ASSERT_FALSE(properties.isEmpty()) << rig->boxes().toStdString();
    const test::AtNode propertiesWindow = windowOf(QStringLiteral("^Verbindungsziel 'Büro' bearbeiten$"));
    ASSERT_TRUE(propertiesWindow.valid());
    const QString firstTab = selectedTab(propertiesWindow);
    EXPECT_FALSE(firstTab.isEmpty()) << propertiesWindow.dump().toStdString();
    EXPECT_EQ(propertiesWindow.unnamedControls().join(u'\n').toStdString(), "");
    photograph("targetprops_road_eigenschaften.png");
    // From the recording option back to the tab strip, one tab right: AutoAusführen;
    // then the list and "Hinzufügen...".
    keys(properties, {"shift+Tab", "Right"});
    EXPECT_TRUE(reader->waitUntil([&] { return selectedTab(propertiesWindow) == QStringLiteral("AutoAusführen"); }))
        << selectedTab(propertiesWindow).toStdString();
    const auto programs = [&] {
        QStringList out;
        for (const QStringList& row : propertiesWindow.table().rows())
            out << row.value(1);   // the path
        return out;
    };
    // The page is built: its button to add a program shows.
    const test::AtNode addButton = named(propertiesWindow, QStringLiteral("Hinzufügen..."), {QStringLiteral("push button")});
    EXPECT_TRUE(addButton.valid()) << propertiesWindow.dump().toStdString();
    EXPECT_EQ(propertiesWindow.unnamedControls().join(u'\n').toStdString(), "");
    photograph("targetprops_road_autoausfuehren.png");
    keys(properties, {"Tab", "Tab", "space"});
    const QString add = x.windowNamed("Auszuführendes Programm hinzufügen");
    ASSERT_FALSE(add.isEmpty()) << rig->boxes().toStdString() << windowList().toStdString() << propertiesWindow.dump().toStdString();
    // Path, parameters, then past window state and delay to AutoBeenden.
    keys(add, {"type:" + program, "Tab", "Tab", "Tab", "Tab", "type:--von Vantrel", "Tab", "Tab", "Tab", "space"});
    {
        const test::AtNode addWindow = windowOf(QStringLiteral("^Auszuführendes Programm hinzufügen$"));
        ASSERT_TRUE(addWindow.valid());
        const auto edit = [&](const QString& text) {
            return addWindow.find([&](const test::AtNode& n) { return n.role() == QLatin1String("text") && n.text() == text; });
        };
        EXPECT_TRUE(reader->waitUntil([&] { return edit(program).valid() && edit(QStringLiteral("--von Vantrel")).valid(); }))
            << addWindow.dump().toStdString();
        // The box that has the keyboard (AutoBeenden) is ticked.
        EXPECT_TRUE(reader->waitUntil([&] { return focused(addWindow).has(QStringLiteral("checked")); })) << addWindow.dump().toStdString();
        EXPECT_EQ(addWindow.unnamedControls().join(u'\n').toStdString(), "");
        photograph("targetprops_road_programm.png");
    }
    keys(add, {"Return"});
    ASSERT_TRUE(closedWindow(QStringLiteral("^Auszuführendes Programm hinzufügen$"))) << rig->boxes().toStdString();
    EXPECT_TRUE(reader->waitUntil([&] { return programs() == QStringList{program}; })) << propertiesWindow.dump().toStdString();
    photograph("targetprops_road_programm_eingetragen.png");
    keys(properties, {"Return"});
    ASSERT_TRUE(closedWindow(QStringLiteral("^Verbindungsziel 'Büro' bearbeiten$")));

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
    EXPECT_TRUE(reader->waitUntil([&] { return !main.labelTexts().join(u'|').contains(QStringLiteral("Offline (")); }))
        << main.labelTexts().join(u'|').toStdString();
    photograph("targetprops_road_verbunden.png");
    const auto programRuns = [] { return !ownProcesses("sleep 6127").isEmpty(); };
    EXPECT_TRUE(programRuns());
    // The hang-up ends the recording, and with it the program.
    rig->lineDown();
    ASSERT_TRUE(serveUntil([&] { return rig->rows().size() == 1; }, 20000)) << rig->boxes().toStdString();
    EXPECT_TRUE(serveUntil([&] { return !programRuns(); }, 10000));

    // "Verknüpfung" makes the desktop shortcut for the selected entry (the list was read anew).
    ASSERT_NO_FATAL_FAILURE(selectFirstTarget(QStringLiteral("Büro")));
    ASSERT_TRUE(clickTool("Verknüpfung")) << "the shortcut tool is not on the screen";
    const QString shortcut = x.windowNamed("Verknüpfung erstellen");
    ASSERT_FALSE(shortcut.isEmpty()) << rig->boxes().toStdString();
    {
        const test::AtNode shortcutWindow = windowOf(QStringLiteral("^Verknüpfung erstellen$"));
        ASSERT_TRUE(shortcutWindow.valid());
        EXPECT_TRUE(shortcutWindow.labelTexts().join(u'|').contains(QStringLiteral("Büro"))) << shortcutWindow.dump().toStdString();
        EXPECT_EQ(shortcutWindow.unnamedControls().join(u'\n').toStdString(), "");
        photograph("targetprops_road_verknuepfung.png");
    }
    keys(shortcut, {"Return"});
    const QString desktopFile = shell::GetSpecialFolder(shell::CSIDL_DESKTOP) + "/Büro.desktop";
    ASSERT_TRUE(serveUntil([&] { return QFileInfo::exists(desktopFile); }, 10000)) << rig->boxes().toStdString();
    const shell::DesktopEntryFile entry = shell::DesktopEntryFile::load(desktopFile);
    EXPECT_EQ(entry.value("Desktop Entry", "Exec"),
              QStringLiteral(VANTREL_BIN_DIR "/Vantrel /StartRas \"Büro*#+\" /Benutzer"));

    // The counter ends; the shortcut started the way the desktop starts it brings it back,
    // logs the Administrator on, dials "Büro" and records the connection.
    ASSERT_NO_FATAL_FAILURE(rig->stopCounter());
    serveUntil([&] { return CounterProcess::processEnded(QString::number(appPid)); }, 20000);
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
    // The started counter's meter window shows the connection.
    EXPECT_TRUE(reader->waitFor([&] { return reader->anyWindow(QStringLiteral("Vantrel - \\[Verbunden\\].*")); }).valid());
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
    const test::AtNode main = mainWindow();
    ASSERT_NO_FATAL_FAILURE(selectFirstTarget(QStringLiteral("Büro")));
    keys(window, {"shift+Tab", "Right", "Right"});
    EXPECT_TRUE(reader->waitUntil([&] { return selectedTab(main) == QLatin1String("Manuell"); })) << selectedTab(main).toStdString();
    ASSERT_NO_FATAL_FAILURE(selectFirstTarget(QStringLiteral("Handy")));
    EXPECT_EQ(main.unnamedControls().join(u'\n').toStdString(), "");
    photograph("targetprops_road_manuell.png");
    ASSERT_TRUE(clickTool("Verknüpfung")) << "the shortcut tool is not on the screen";
    const QString shortcut = x.windowNamed("Verknüpfung erstellen");
    ASSERT_FALSE(shortcut.isEmpty()) << rig->boxes().toStdString();
    {
        const test::AtNode shortcutWindow = windowOf(QStringLiteral("^Verknüpfung erstellen$"));
        ASSERT_TRUE(shortcutWindow.valid());
        EXPECT_TRUE(shortcutWindow.labelTexts().join(u'|').contains(QStringLiteral("Handy"))) << shortcutWindow.dump().toStdString();
        EXPECT_EQ(shortcutWindow.unnamedControls().join(u'\n').toStdString(), "");
        photograph("targetprops_road_verknuepfung_manuell.png");
    }
    // From OK past Abbrechen to the box, ticked: the counter ends itself after this connection.
    keys(shortcut, {"Tab", "Tab", "space", "Return"});
    const QString desktopFile = shell::GetSpecialFolder(shell::CSIDL_DESKTOP) + "/Handy.desktop";
    ASSERT_TRUE(serveUntil([&] { return QFileInfo::exists(desktopFile); }, 10000)) << rig->boxes().toStdString();
    EXPECT_EQ(shell::DesktopEntryFile::load(desktopFile).value("Desktop Entry", "Exec"),
              QStringLiteral(VANTREL_BIN_DIR "/Vantrel /StartMan \"Handy*#+\" /AutoBeenden /Benutzer"));

    // Started as the desktop starts it, the counter records "Handy" at once.
    ASSERT_NO_FATAL_FAILURE(rig->stopCounter());
    serveUntil([&] { return CounterProcess::processEnded(QString::number(appPid)); }, 20000);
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
    EXPECT_TRUE(reader->waitFor([&] { return reader->anyWindow(QStringLiteral("Vantrel - \\[Verbunden\\].*")); }).valid());
    photograph("targetprops_road_manuell_gestartet.png");
    ASSERT_TRUE(recording) << rig->boxes().toStdString();
    endShortcutCounter();
}
