// The areas' main road with the real programs on an X server (run under xvfb-run
// with QT_QPA_PLATFORM=xcb): the counter with the scripted Remote Access backend
// logs Anna on and starts the management program with her session; the real
// window is driven through its menus with the keyboard (xdotool) into every area,
// each one is photographed; a log-off during a recording is refused by both
// programs and the connection is stored; the list's object menu, the closed budgets
// and the tariff chart of a selected tariff; after it the log-off closes the window
// and the counter ends Anna's turn.
#include "RealWindowRoad.h"

#include "db/Database.h"
#include "ipc/MessageLinker.h"
#include "settings/SettingsStore.h"
#include "userdb/UserDatabase.h"
#include "userdb/UserKeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <iostream>

using namespace vantrel;
using vantrel::test::CounterProcess;
using vantrel::ipc::MessageLinker;
using vantrel::test::serveUntil;

namespace {

class AreasMainRoad : public test::RealWindowRoad {
protected:
    int annasRows()
    {
        try {
            settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
            const QByteArray installationKey = userdb::UserDatabase::installationKey(settings);
            auto users = userdb::UserDatabase::open(CounterProcess::dataFolder() + "VNBenutzer.dat", installationKey);
            userdb::UserKeys keys(users, installationKey, 1000);
            const auto anna = keys.verify(QStringLiteral("Anna"), QString());
            if (!anna.user)
                return -1;
            db::Database c = db::Database::open(annaFolder + "Vantrel530.mdb", {false, true}, anna.user->databaseKey);
            return int(c.scalar("SELECT Count(*) FROM Verbindungen WHERE Ende Is Not Null").toLong());
        } catch (...) {
            return -1;
        }
    }

    // The pages handed to the browser (BROWSER is a script of this test that notes them).
    QString opened() const
    {
        QFile f(browserLog);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QString annaFolder, browserLog;
};

} // namespace

TEST_F(AreasMainRoad, EveryAreaThroughTheMenusAndLogOffOnlyWithoutARecording)
{
    // The tariff and the Administrator's first start, then Anna with her own target settings.
    ASSERT_NO_FATAL_FAILURE(rig->prepareTargetAndTariff());
    annaFolder = CounterProcess::dataFolder() + "Anna/";
    QDir().mkpath(annaFolder);
    {
        settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
        const QByteArray installationKey = userdb::UserDatabase::installationKey(settings);
        auto users = userdb::UserDatabase::open(CounterProcess::dataFolder() + "VNBenutzer.dat", installationKey);
        userdb::UserKeys keys(users, installationKey, 1000);
        userdb::NewUser anna;
        anna.benutzername = anna.ursprungsbenutzername = QStringLiteral("Anna");
        anna.datenordner = annaFolder;
        ASSERT_FALSE(keys.createUser(anna).isEmpty());
        // She may end the counter (the test ends it so).
        users.execute("INSERT INTO Benutzerrechte (Benutzername, Rechtname, Rechtwert) VALUES (?, ?, ?)",
                      {QStringLiteral("Anna"), QStringLiteral("Beenden"), QStringLiteral("1")});
        settings.save("Anna_Phonebook", "RASConnection_Büro", "");
        settings.save("Anna_Phonebook", "RASProvider_Büro", "Testtarif");
        settings.sync();
    }

    // The browser the help pages go to.
    browserLog = test::homeDir() + QStringLiteral("/browser.log");
    {
        QFile script(test::homeDir() + QStringLiteral("/browser.sh"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\necho \"$1\" >> '%1'\n").arg(browserLog).toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        rig->env.insert("BROWSER", script.fileName());
    }

    // The counter logs Anna on and starts the management program with her session.
    ASSERT_NO_FATAL_FAILURE(readWindows());
    ASSERT_NO_FATAL_FAILURE(rig->startCounter({QStringLiteral("/Benutzer"), QStringLiteral("Anna")}));
    ASSERT_TRUE(serveUntil([&] {
        window = run({"search", "--name", "^Mein Vantrel - Anna$"}).section('\n', 0, 0);
        return !window.isEmpty();
    }, 30000)) << boxesShown().toStdString();
    appPid = rig->managementProgramPids().value(0).toLongLong();
    ASSERT_GT(appPid, 0);
    ASSERT_TRUE(serveUntil([&] { return MessageLinker::exists(QString::number(appPid * 100 + 2)); }, 20000));
    const test::AtNode main = mainWindow();
    ASSERT_TRUE(main.valid());
    // The start page: the header names it.
    EXPECT_TRUE(reader->waitUntil([&] { return main.labelTexts().contains(QStringLiteral("Vantrel-Startseite")); }, 15000))
        << main.labelTexts().join(u'|').toStdString();
    EXPECT_EQ(main.unnamedControls().join(u'\n').toStdString(), "");
    photograph(QStringLiteral("areas_road_startseite.png"));

    // Every area through the menu "Wechseln zu" and its access keys; "w" is also
    // "Vorwärts", so Tarifbewertungen is reached upwards from the first entry. After
    // each the header names the area and the area's own window shows what only it
    // shows (a column, a label, an option).
    const struct {
        QStringList keys;
        const char* caption;
        const char* shows;
        const char* picture;
    } steps[] = {
        {{"alt+w", "z"}, "DFÜ-Verbindungen zur Überwachung mit Vantrel", "DFÜ-Verbindung", "areas_road_verbindungsziele.png"},
        {{"alt+w", "v"}, "Alle meine Verbindungen", "Gebühren in €", "areas_road_verbindungsprotokoll.png"},
        {{"alt+w", "k"}, "Kategorien", "Beschreibung", "areas_road_kategorien.png"},
        {{"alt+w", "b"}, "Aktuelle Budgets", "Monatsbudget", "areas_road_budgets.png"},
        {{"alt+w", "t"}, "Tarife", "Gegenwärtiger Minutenpreis", "areas_road_tarife.png"},
        {{"alt+w", "Up", "Up", "Up", "Return"}, "Tarifbewertungen", "Bewertungsdatum", "areas_road_tarifbewertungen.png"},
        {{"alt+w", "a"}, "Verbindungskalender", "Stundenraster", "areas_road_verbindungskalender.png"},
        {{"alt+w", "m"}, "Monatsgrafik", "Darstellung", "areas_road_monatsgrafik.png"},
        {{"alt+w", "g"}, "Tagesübersicht", "Datum", "areas_road_tagesuebersicht.png"},
        {{"alt+w", "l"}, "Zielaufschlüsselung", "Verbindungsdauer", "areas_road_zielaufschluesselung.png"},
    };
    QFile dumps(test::outputDir() + QStringLiteral("/areas_road_tree.txt"));
    dumps.open(QIODevice::WriteOnly);
    QString previousShows = QStringLiteral("Vantrel-Startseite");
    for (const auto& step : steps) {
        const QString caption = QString::fromUtf8(step.caption), shows = QString::fromUtf8(step.shows);
        keys(step.keys);
        EXPECT_TRUE(reader->waitUntil([&] { return main.labelTexts().contains(caption); }, 20000))
            << caption.toStdString() << ": " << main.labelTexts().join(u'|').toStdString();
        EXPECT_TRUE(reader->waitUntil([&] { return main.findByName(shows).valid(); }, 20000))
            << caption.toStdString() << " shows no " << shows.toStdString() << "\n" << main.dump().toStdString();
        // The area that was left no longer shows.
        EXPECT_FALSE(main.findByName(previousShows).valid())
            << caption.toStdString() << " still shows " << previousShows.toStdString();
        previousShows = shows;
        EXPECT_EQ(main.unnamedControls().join(u'\n').toStdString(), "") << caption.toStdString();
        dumps.write(("== " + caption + "\n" + main.dump(30, 3000) + "\n").toUtf8());
        photograph(QString::fromLatin1(step.picture));
        // The ratings' refresh (F5) reaches the area's own window: no "not yet" box (checked below).
        if (caption == QLatin1String("Tarifbewertungen"))
            keys({"F5"});
        if (caption == QLatin1String("Alle meine Verbindungen")) {
            // The list's one-time hint on its first visit.
            EXPECT_TRUE(serveUntil([&] { return boxesShown().contains(QStringLiteral("Hinweis: In der Statusleiste")); },
                                   5000))
                << boxesShown().toStdString();
        }
    }
    // "? > Vantrel-Hilfe" hands the shown area's help page to the desktop's browser.
    keys({"alt+w", "Right", "Right", "h"});
    EXPECT_TRUE(serveUntil([&] { return opened().contains(QStringLiteral("help/vnapp/zielaufschluesselung.htm")); }, 10000))
        << opened().toStdString();
    // Anna's own password dialog opens from Extras > Kennwort and closes with Escape.
    keys({"alt+x", "k"});
    QString passwordDialog;
    EXPECT_TRUE(serveUntil([&] {
        passwordDialog = run({"search", "--name", "^Kennwort (ändern|festlegen)$"}).section(u'\n', 0, 0);
        return !passwordDialog.isEmpty();
    }, 5000)) << boxesShown().toStdString();
    EXPECT_FALSE(boxesShown().contains(QStringLiteral("Diese Funktion ist noch nicht verfügbar.")));
    {
        const test::AtNode dialog = reader->waitFor([&] { return reader->window(appPid, QStringLiteral("Kennwort (ändern|festlegen)")); });
        ASSERT_TRUE(dialog.valid());
        EXPECT_TRUE(dialog.findByName(QStringLiteral("OK"), QStringLiteral("push button")).valid()) << dialog.dump().toStdString();
        EXPECT_EQ(dialog.unnamedControls().join(u'\n').toStdString(), "");
    }
    photograph(QStringLiteral("areas_road_kennwort.png"));
    if (!passwordDialog.isEmpty()) {
        run({"windowfocus", "--sync", passwordDialog});
        run({"key", "--clearmodifiers", "Escape"});
        EXPECT_TRUE(reader->waitUntil([&] { return !reader->window(appPid, QStringLiteral("Kennwort (ändern|festlegen)")).valid(); },
                                      10000));
    }
    // The status bar tells whether a connection is up.
    const auto offline = [&] { return main.labelTexts().join(u'|').contains(QStringLiteral("Offline (")); };
    // The program's mapped windows: a popup menu adds one (the tree does not list popups).
    const auto mappedWindows = [&] {
        return run({"search", "--onlyvisible", "--pid", QString::number(appPid)}).split(u'\n', Qt::SkipEmptyParts).size();
    };

    // A recording: the log-off tool refuses, and so does the counter when told directly.
    const QString restore = CounterProcess::restoreFile();
    rig->lineUp();
    ASSERT_TRUE(serveUntil([&] { return QFileInfo::exists(restore); }, 20000)) << boxesShown().toStdString();
    EXPECT_TRUE(reader->waitUntil([&] { return !offline(); }, 15000)) << main.labelTexts().join(u'|').toStdString();
    keys({"alt+d", "a"});
    EXPECT_TRUE(serveUntil([&] { return boxesShown().contains(QStringLiteral("Sie können sich momentan nicht abmelden")); },
                           5000))
        << boxesShown().toStdString();
    EXPECT_FALSE(CounterProcess::processEnded(QString::number(appPid)));
    EXPECT_EQ(MessageLinker::send(rig->counterBox(), "ABMELDEN", QString(), 10000), 1);
    EXPECT_TRUE(QFileInfo::exists(restore)) << "the recording goes on";
    rig->lineDown();
    // Her first log-on wrote her defaults: the summary shows; it is confirmed.
    QString summary;
    ASSERT_TRUE(serveUntil([&] {
        summary = run({"search", "--name", "^Verbindungs-Zusammenfassung - Vantrel$"}).section('\n', 0, 0);
        return !summary.isEmpty();
    }, 20000));
    const test::AtNode summaryWindow = reader->waitFor([&] {
        for (const test::AtNode& app : reader->applications())
            if (const test::AtNode w = app.findByName(QStringLiteral("Verbindungs-Zusammenfassung - Vantrel")); w.valid())
                return w;
        return test::AtNode();
    });
    ASSERT_TRUE(summaryWindow.valid());
    EXPECT_TRUE(summaryWindow.labelTexts().join(u'|').contains(QStringLiteral("Büro"))) << summaryWindow.dump().toStdString();
    EXPECT_EQ(summaryWindow.unnamedControls().join(u'\n').toStdString(), "");
    photograph(QStringLiteral("areas_road_nach_trennen.png"));
    run({"windowfocus", "--sync", summary});
    run({"key", "Return"});
    ASSERT_TRUE(serveUntil([&] { return annasRows() == 1; }, 20000)) << annasRows();

    // The stored connection in the list; the object context menu of its row.
    EXPECT_TRUE(reader->waitUntil(offline, 15000)) << main.labelTexts().join(u'|').toStdString();
    keys({"alt+w", "v"});
    EXPECT_TRUE(reader->waitUntil([&] { return main.table().rows().size() == 1; }, 15000)) << main.dump().toStdString();
    EXPECT_TRUE(main.table().rows().value(0).contains(QStringLiteral("Büro"))) << main.dump().toStdString();
    run({"mousemove", "--window", window, "300", "118"});
    run({"click", "1"});
    EXPECT_TRUE(reader->waitUntil([&] { return main.table().cell(0, 0).has(QStringLiteral("selected")); }, 10000));
    qsizetype before = mappedWindows();
    run({"click", "3"});
    EXPECT_TRUE(serveUntil([&] { return mappedWindows() > before; }, 10000)) << "no context menu";
    photograph(QStringLiteral("areas_road_kontextmenue.png"));
    keys({"Escape"});
    // The closed budgets through the header's drop-down.
    keys({"alt+w", "b"});
    run({"mousemove", "--window", window, "250", "79"});
    before = mappedWindows();
    run({"click", "1"});
    EXPECT_TRUE(serveUntil([&] { return mappedWindows() > before; }, 10000)) << "no drop-down";
    run({"key", "Up"});
    run({"key", "Return"});
    EXPECT_TRUE(reader->waitUntil([&] {
        const QStringList shown = main.labelTexts();
        return shown.contains(QStringLiteral("Frühere, abgeschlossene Budgets"))
            && shown.contains(QStringLiteral("Keine abgeschlossenen Budgets vorhanden"));
    }, 10000))
        << main.labelTexts().join(u'|').toStdString();
    photograph(QStringLiteral("areas_road_budgets_fruehere.png"));

    // The tariff chart of the selected tariff: the real tariff chart program opens,
    // the tariff handed over as one argument.
    keys({"alt+w", "t"});
    const auto testtarif = [&] { return main.findByName(QStringLiteral("Testtarif")); };
    EXPECT_TRUE(reader->waitFor(testtarif, 15000).valid()) << "the tariff list shows no Testtarif";
    run({"mousemove", "--window", window, "218", "222"});   // the row "Testtarif"
    run({"click", "1"});
    EXPECT_TRUE(reader->waitUntil([&] { return testtarif().has(QStringLiteral("selected")); }, 10000));
    run({"mousemove", "--window", window, "767", "43"});   // the tool "Tarifgrafik"
    run({"click", "1"});
    QString chart;
    EXPECT_TRUE(serveUntil([&] {
        chart = run({"search", "--name", "Tarifgrafik$"}).section('\n', 0, 0);
        return !chart.isEmpty();
    }, 20000));
    {
        // The chart program shows the tariff it was handed.
        const test::AtNode chartWindow = reader->waitFor([&] { return reader->anyWindow(QStringLiteral("(.* - )?Tarifgrafik")); });
        ASSERT_TRUE(chartWindow.valid());
        EXPECT_TRUE(reader->waitUntil([&] {
            return chartWindow.find([](const test::AtNode& n) { return n.name().contains(QStringLiteral("Testtarif")) || n.text().contains(QStringLiteral("Testtarif")); }).valid();
        })) << chartWindow.dump().toStdString();
    }
    photograph(QStringLiteral("areas_road_tarifgrafik.png"));
    QProcess pgrep;
    pgrep.start("pgrep", {"-f", QStringLiteral(VANTREL_BIN_DIR "/Ratescope Testtarif /Benutzer Anna")});
    pgrep.waitForFinished(5000);
    const QString chartPid = QString::fromLatin1(pgrep.readAllStandardOutput()).section('\n', 0, 0).trimmed();
    EXPECT_FALSE(chartPid.isEmpty()) << "Ratescope with the tariff and the user as arguments";
    if (!chartPid.isEmpty())
        QProcess::execute(QStringLiteral("kill"), {chartPid});

    // Without a recording the log-off closes the window and the counter ends her turn.
    keys({"alt+d", "a"});
    ASSERT_TRUE(serveUntil([&] { return CounterProcess::processEnded(QString::number(appPid)); }, 20000));
    EXPECT_TRUE(run({"search", "--onlyvisible", "--name", "^Mein Vantrel"}).isEmpty()) << "the window stayed";
    photograph(QStringLiteral("areas_road_abmelden.png"));
    // The counter ended Anna's turn and asks for a new log-on; unattended (boxes
    // logged) with two users and nobody named it has no one to log on and ends.
    EXPECT_TRUE(serveUntil([&] { return rig->counter.state() == QProcess::NotRunning; }, 15000));
    EXPECT_EQ(rig->counter.exitCode(), 0);
}
