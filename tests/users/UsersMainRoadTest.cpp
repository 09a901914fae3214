// The user management with the real programs on a private X server: the counter
// with the scripted Remote Access backend logs the Administrator on and starts the
// management program with the session; the real windows are driven with the
// keyboard (xdotool). A user is added (folder below the template's folder,
// database built by the running counter), renamed with a changed right, the
// Administrator gets a password (re-wrapped by the counter), and the user is
// removed. Each dialog is photographed.
#include "ManagementRoad.h"

#include "db/Database.h"
#include "ipc/MessageLinker.h"
#include "settings/SettingsStore.h"
#include "userdb/UserDatabase.h"
#include "userdb/UserKeys.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::test::CounterProcess;
using vantrel::ipc::MessageLinker;
using vantrel::test::serveUntil;

namespace {

class UsersMainRoad : public test::ManagementRoad {
protected:
    QByteArray installationKey()
    {
        settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
        return userdb::UserDatabase::installationKey(settings);
    }

    QStringList column(const QString& sql, const db::Params& params = {})
    {
        QStringList all;
        try {
            db::Database d = userdb::UserDatabase::open(CounterProcess::dataFolder() + "VNBenutzer.dat", installationKey(),
                                                        {false, true});
            db::RowReader r = d.readRows(sql, params);
            while (r.next())
                all << r.field(0).toString();
        } catch (const db::DbError&) {
            all << "<busy>";
        }
        return all;
    }

    // Starts the counter (which starts the management program) and waits for the
    // main window named by `caption` (a pattern) and the management program's box.
    void startPrograms(const QStringList& arguments, const QString& caption)
    {
        ASSERT_NO_FATAL_FAILURE(rig->startCounter(arguments));
        ASSERT_TRUE(serveUntil([&] {
            window = x.run({"search", "--onlyvisible", "--name", caption}).section('\n', 0, 0);
            return !window.isEmpty();
        }, 30000)) << rig->boxes().toStdString();
        appPid = rig->managementProgramPids().value(0).toLongLong();
        ASSERT_GT(appPid, 0);
        ASSERT_TRUE(serveUntil([&] { return MessageLinker::exists(QString::number(appPid * 100 + 2)); }, 20000));
        ASSERT_TRUE(mainWindow().valid()) << "the main window is not on the accessibility bus";
        settle();
    }

    // Keys that open a dialog from the main window, again while a busy machine is
    // still drawing; the dialog's window id.
    QString openDialog(const QStringList& sequence, const QString& title)
    {
        QString dialog;
        for (int attempt = 0; attempt < 4 && dialog.isEmpty(); ++attempt) {
            keys(window, sequence);
            dialog = x.windowNamed(title, 20000);
        }
        return dialog;
    }

};

} // namespace

TEST_F(UsersMainRoad, AddRenamePasswordAndRemoveThroughTheRealWindows)
{
    ASSERT_NO_FATAL_FAILURE(rig->prepareTargetAndTariff());
    const QByteArray adminKey = rig->administratorKey();
    ASSERT_FALSE(adminKey.isEmpty());
    const QString base = CounterProcess::dataFolder() + "benutzer/";
    {
        // The template: new users' folders are made below `base`.
        db::Database d = userdb::UserDatabase::open(CounterProcess::dataFolder() + "VNBenutzer.dat", installationKey());
        d.execute("INSERT INTO Benutzerrechte (Benutzername, Rechtname, Rechtwert) VALUES ('Administrator', "
                  "'SpeicherordnerZugewiesen', '1')");
        d.execute("INSERT INTO Benutzerrechte (Benutzername, Rechtname, Rechtwert) VALUES ('Administrator', "
                  "'Speicherordner', ?)", {base});
    }
    // The removal's question is confirmed.
    rig->env.insert("VANTREL_MESSAGEBOX_ANSWERS", "ok,ok,ok");

    ASSERT_NO_FATAL_FAILURE(startPrograms({}, "^Mein Vantrel( - .*)?$"));

    // Extras > Benutzerverwaltung.
    const QString users = openDialog({"Escape", "alt+x", "b"}, "Benutzerverwaltung");
    ASSERT_FALSE(users.isEmpty()) << rig->boxes().toStdString();
    EXPECT_FALSE(rig->boxes().contains("noch nicht verfügbar"));
    const test::AtNode usersWindow = windowOf(QStringLiteral("^Benutzerverwaltung$"));
    ASSERT_TRUE(usersWindow.valid());
    const auto listed = [&](const QStringList& names) {
        return reader->waitUntil([&] {
            QStringList shown;
            // The entries of users, below the entry that adds one.
            for (const QString& row : rowTexts(usersWindow))
                if (row.section(u'|', 0, 0) != QStringLiteral("Neuen Benutzer hinzufügen"))
                    shown << row.section(u'|', 0, 0);
            return shown == names;
        });
    };
    const auto tabShown = [&](const char* tab) {
        return reader->waitUntil([&] { return selectedTab(usersWindow) == QString::fromUtf8(tab); });
    };
    EXPECT_TRUE(tabShown("Benutzer")) << usersWindow.dump().toStdString();
    EXPECT_TRUE(listed({QStringLiteral("Administrator")})) << rowTexts(usersWindow).join(u'\n').toStdString();
    EXPECT_EQ(usersWindow.unnamedControls().join(u'\n').toStdString(), "");
    photograph("users_road_benutzerverwaltung.png");
    keys(users, {"ctrl+Tab"});
    EXPECT_TRUE(tabShown("Vorlage für neue Benutzer")) << selectedTab(usersWindow).toStdString();
    EXPECT_EQ(usersWindow.unnamedControls().join(u'\n').toStdString(), "");
    photograph("users_road_vorlage.png");
    keys(users, {"ctrl+Tab"});
    EXPECT_TRUE(tabShown("Anmeldung")) << selectedTab(usersWindow).toStdString();
    EXPECT_EQ(usersWindow.unnamedControls().join(u'\n').toStdString(), "");
    photograph("users_road_anmeldung.png");
    keys(users, {"ctrl+shift+Tab", "ctrl+shift+Tab"});
    EXPECT_TRUE(tabShown("Benutzer")) << selectedTab(usersWindow).toStdString();

    // "Neuen Benutzer hinzufügen": name, password confirmed in the second dialog, OK.
    keys(users, {"Home", "Return"});
    QString add = x.windowNamed("Neuen Benutzer hinzufügen", 20000);
    ASSERT_FALSE(add.isEmpty()) << rig->boxes().toStdString();
    keys(add, {"type:Bernd", "ctrl+Tab", "type:Blau7"});
    {
        // The title follows the typed name; the password has the keyboard on its own page.
        const test::AtNode addWindow = windowOf(QStringLiteral("^Eigenschaften von Bernd$"));
        ASSERT_TRUE(addWindow.valid()) << windowList().toStdString();
        EXPECT_TRUE(reader->waitUntil([&] { return selectedTab(addWindow) == QStringLiteral("Kennwort und Speicherordner"); }))
            << addWindow.dump().toStdString();
        EXPECT_EQ(focused(addWindow).name(), QStringLiteral("Kennwort")) << addWindow.dump().toStdString();
        // The password never shows as typed.
        EXPECT_FALSE(addWindow.find([](const test::AtNode& n) { return n.text() == QLatin1String("Blau7"); }).valid());
        EXPECT_EQ(addWindow.unnamedControls().join(u'\n').toStdString(), "");
        photograph("users_road_neuer_benutzer.png");
    }
    keys(add, {"Tab"});
    const QString confirm = x.windowNamed("Kennwort bestätigen", 20000);
    ASSERT_FALSE(confirm.isEmpty()) << rig->boxes().toStdString();
    keys(confirm, {"type:BLAU7"});
    {
        const test::AtNode confirmWindow = windowOf(QStringLiteral("^Kennwort bestätigen$"));
        ASSERT_TRUE(confirmWindow.valid());
        EXPECT_TRUE(reader->waitUntil([&] { return focused(confirmWindow).has(QStringLiteral("editable")); })) << confirmWindow.dump().toStdString();
        EXPECT_FALSE(confirmWindow.find([](const test::AtNode& n) { return n.text() == QLatin1String("BLAU7"); }).valid());
        EXPECT_EQ(confirmWindow.unnamedControls().join(u'\n').toStdString(), "");
        photograph("users_road_kennwort_bestaetigen.png");
    }
    keys(confirm, {"Return"});
    keys(add, {"Return"});
    ASSERT_TRUE(serveUntil([&] { return column("SELECT Datenordner FROM Benutzer WHERE Benutzername = 'Bernd'")
                                        == QStringList{base + "Bernd/"}; }, 20000))
        << column("SELECT Benutzername FROM Benutzer").join(",").toStdString() << rig->boxes().toStdString();
    // The running counter built the database in the derived folder, with the new user's key.
    ASSERT_TRUE(serveUntil([&] { return QFileInfo::exists(base + "Bernd/Vantrel530.mdb"); }, 10000));
    {
        db::Database d = userdb::UserDatabase::open(CounterProcess::dataFolder() + "VNBenutzer.dat", installationKey());
        userdb::UserKeys keys(d, installationKey());
        const auto bernd = keys.verify("Bernd", "blau7");
        ASSERT_EQ(bernd.status, userdb::KeyStatus::Ok);
        EXPECT_NO_THROW(db::Database::open(base + "Bernd/Vantrel530.mdb", {false, true}, bernd.user->databaseKey)
                            .scalar("SELECT COUNT(*) FROM Feiertage"));
    }
    EXPECT_FALSE(column("SELECT Kennwort FROM Benutzer WHERE Benutzername = 'Bernd'").value(0).contains("Blau7", Qt::CaseInsensitive));
    EXPECT_EQ(column("SELECT Rechtname FROM Benutzerrechte WHERE Benutzername = 'Bernd'").size(), 11);
    EXPECT_TRUE(listed({QStringLiteral("Administrator"), QStringLiteral("Bernd")})) << rowTexts(usersWindow).join(u'\n').toStdString();
    photograph("users_road_liste.png");

    // Eigenschaften of the new entry (the last one): renamed, one right changed.
    keys(users, {"End", "Return"});
    QString props = x.windowNamed("Eigenschaften von Bernd", 20000);
    ASSERT_FALSE(props.isEmpty()) << rig->boxes().toStdString();
    keys(props, {"ctrl+a", "type:Bernhard", "ctrl+Tab", "ctrl+Tab", "space"});
    {
        // The title follows the new name.
        const test::AtNode propsWindow = windowOf(QStringLiteral("^Eigenschaften von Bernhard$"));
        ASSERT_TRUE(propsWindow.valid()) << windowList().toStdString();
        EXPECT_TRUE(reader->waitUntil([&] { return selectedTab(propsWindow) == QLatin1String("Benutzerrechte"); }))
            << selectedTab(propsWindow).toStdString();
        // The first right has the keyboard (the space bar switched it on: stored below).
        const auto focusedRight = [&] {
            return propsWindow.find([](const test::AtNode& n) { return n.role() == QLatin1String("tree item") && n.has(QStringLiteral("focused")); });
        };
        EXPECT_EQ(focusedRight().name(), QStringLiteral("Darf aufgezeichnete Verbindungen löschen")) << propsWindow.dump().toStdString();
        EXPECT_EQ(propsWindow.unnamedControls().join(u'\n').toStdString(), "");
        photograph("users_road_rechte.png");
    }
    keys(props, {"Return"});
    ASSERT_TRUE(serveUntil([&] { return column("SELECT Ursprungsbenutzername FROM Benutzer WHERE Benutzername = 'Bernhard'")
                                        == QStringList{"Bernd"}; }, 10000))
        << column("SELECT Benutzername FROM Benutzer").join(",").toStdString() << rig->boxes().toStdString();
    EXPECT_EQ(column("SELECT Rechtwert FROM Benutzerrechte WHERE Benutzername = 'Bernhard' AND Rechtname = ?",
                     {QStringLiteral("Löschen")}),
              QStringList{"1"});
    EXPECT_TRUE(column("SELECT Rechtname FROM Benutzerrechte WHERE Benutzername = 'Bernd'").isEmpty());

    // The Administrator's own password: the counter re-wraps his keys, his database key stays.
    keys(users, {"Home", "Right", "Return"});
    props = x.windowNamed("Eigenschaften von Administrator", 20000);
    ASSERT_FALSE(props.isEmpty()) << rig->boxes().toStdString();
    keys(props, {"ctrl+Tab", "type:Chef1", "Tab"});
    const QString confirmAdmin = x.windowNamed("Kennwort bestätigen", 20000);
    ASSERT_FALSE(confirmAdmin.isEmpty());
    keys(confirmAdmin, {"type:chef1", "Return"});
    {
        ASSERT_TRUE(closedWindow(QStringLiteral("^Kennwort bestätigen$")));
        const test::AtNode adminWindow = windowOf(QStringLiteral("^Eigenschaften von Administrator$"));
        ASSERT_TRUE(adminWindow.valid());
        EXPECT_EQ(selectedTab(adminWindow), QStringLiteral("Kennwort und Speicherordner"));
        EXPECT_EQ(adminWindow.unnamedControls().join(u'\n').toStdString(), "");
        photograph("users_road_administrator.png");
    }
    keys(props, {"Return"});
    ASSERT_TRUE(serveUntil([&] {
        return !column("SELECT Kennwort FROM Benutzer WHERE Benutzername = 'Administrator'").value(0).isEmpty();
    }, 20000)) << rig->boxes().toStdString();
    {
        db::Database d = userdb::UserDatabase::open(CounterProcess::dataFolder() + "VNBenutzer.dat", installationKey());
        userdb::UserKeys keys(d, installationKey());
        const auto admin = keys.verify("Administrator", "CHEF1");
        ASSERT_EQ(admin.status, userdb::KeyStatus::Ok);
        EXPECT_EQ(admin.user->databaseKey, adminKey);
        EXPECT_TRUE(admin.user->isAdministrator());
        EXPECT_TRUE(keys.adminOpen(*admin.user, "Bernd").has_value());
    }

    // "Entfernen" for Bernhard (the button after the list's two others).
    keys(users, {"End", "Tab", "Tab", "Tab", "space"});
    ASSERT_TRUE(serveUntil([&] { return column("SELECT Benutzername FROM Benutzer") == QStringList{"Administrator"}; }, 15000))
        << column("SELECT Benutzername FROM Benutzer").join(",").toStdString() << rig->boxes().toStdString();
    EXPECT_TRUE(rig->boxes().contains("WARNUNG: Sie sind im Begriff, den Benutzer 'Bernhard' zu entfernen!"));
    EXPECT_TRUE(QFileInfo::exists(CounterProcess::dataFolder() + "Ehemalige Datenbank von Bernhard.mdb"));
    EXPECT_FALSE(QFileInfo::exists(base + "Bernd/Vantrel530.mdb"));
    EXPECT_TRUE(column("SELECT Rechtname FROM Benutzerrechte WHERE Benutzername = 'Bernhard'").isEmpty());
    EXPECT_TRUE(listed({QStringLiteral("Administrator")})) << rowTexts(usersWindow).join(u'\n').toStdString();
    photograph("users_road_entfernt.png");

    keys(users, {"Escape"});
    EXPECT_TRUE(closedWindow(QStringLiteral("^Benutzerverwaltung$")));
    // The first start, the second user's folder and database, the removal's copy: the
    // user's alone.
    EXPECT_EQ(CounterProcess::openToOthers().join("\n").toStdString(), "");
}

// A user sets her own password in Extras > Kennwort: the running counter re-wraps her
// key with the session it holds; the key (and so her database) stays.
TEST_F(UsersMainRoad, OwnPasswordThroughTheRealWindows)
{
    ASSERT_NO_FATAL_FAILURE(rig->prepareTargetAndTariff());
    const QString annaFolder = CounterProcess::dataFolder() + "Anna/";
    QDir().mkpath(annaFolder);
    QByteArray annaKey;
    {
        settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
        auto users = userdb::UserDatabase::open(CounterProcess::dataFolder() + "VNBenutzer.dat", installationKey());
        userdb::UserKeys keys(users, installationKey(), 1000);
        userdb::NewUser anna;
        anna.benutzername = anna.ursprungsbenutzername = QStringLiteral("Anna");
        anna.datenordner = annaFolder;
        annaKey = keys.createUser(anna);
        users.execute("INSERT INTO Benutzerrechte (Benutzername, Rechtname, Rechtwert) VALUES ('Anna', 'Beenden', '1')");
    }
    // The counter builds her missing database at the log-on ("yes").
    rig->env.insert("VANTREL_MESSAGEBOX_ANSWERS", "yes");
    ASSERT_NO_FATAL_FAILURE(startPrograms({QStringLiteral("/Benutzer"), QStringLiteral("Anna")}, "^Mein Vantrel - Anna$"));

    const QString dialog = openDialog({"Escape", "alt+x", "k"}, "Kennwort festlegen");
    ASSERT_FALSE(dialog.isEmpty()) << rig->boxes().toStdString();
    keys(dialog, {"type:Sonne1", "Tab", "type:SONNE1"});
    {
        const test::AtNode passwordWindow = windowOf(QStringLiteral("^Kennwort festlegen$"));
        ASSERT_TRUE(passwordWindow.valid());
        // Both edits hide what was typed.
        EXPECT_EQ(passwordWindow.findAll([](const test::AtNode& n) {
            return (n.role() == QLatin1String("password text") || n.role() == QLatin1String("text")) && n.has(QStringLiteral("editable"));
        }).size(), 2u) << passwordWindow.dump().toStdString();
        EXPECT_FALSE(passwordWindow.find([](const test::AtNode& n) { return n.text() == QLatin1String("Sonne1"); }).valid());
        EXPECT_EQ(passwordWindow.unnamedControls().join(u'\n').toStdString(), "");
        photograph("users_road_kennwort_festlegen.png");
    }
    keys(dialog, {"Return"});
    ASSERT_TRUE(serveUntil([&] { return rig->boxes().contains("Ihr neues Kennwort wurde gespeichert."); }, 20000))
        << rig->boxes().toStdString();
    settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
    auto users = userdb::UserDatabase::open(CounterProcess::dataFolder() + "VNBenutzer.dat", installationKey());
    userdb::UserKeys keys(users, installationKey());
    EXPECT_EQ(keys.verify("Anna", "").status, userdb::KeyStatus::NoPasswordGiven);
    const auto anna = keys.verify("Anna", "sonne1");
    ASSERT_EQ(anna.status, userdb::KeyStatus::Ok);
    EXPECT_EQ(anna.user->databaseKey, annaKey);
    EXPECT_TRUE(closedWindow(QStringLiteral("^Kennwort festlegen$")));
}
