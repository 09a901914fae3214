// Rekovo's actions on a real installation in the test's home: the repair of every
// user's connection database with the keys of the user database, the settings reset
// that keeps where the data lies, the targets reset, and the refusal while the counter runs.
#include "TestEnv.h"

#include "Maintenance.h"
#include "RekovoProgram.h"

#include "db/Database.h"
#include "ipc/MessageLinker.h"
#include "settings/SettingsStore.h"
#include "sys/MessageBoxService.h"
#include "userdb/UserDatabase.h"
#include "userdb/UserKeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::maintenance;

namespace {

class FakeHost : public MaintenanceHost {
public:
    bool counterRunning() override { return running; }
    bool confirmOkCancel(const QString& text) override
    {
        confirmations << text;
        return confirm;
    }
    std::optional<QString> askAdministratorPassword(bool again) override
    {
        asked << again;
        if (passwords.isEmpty())
            return std::nullopt;
        return passwords.takeFirst();
    }
    bool running = false;
    bool confirm = true;
    QStringList confirmations, passwords;
    QList<bool> asked;
};

class MaintenanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One HOME for the whole test program: what an earlier repair set aside is gone.
        QDir(userdb::UserDatabase::dataFolder()).removeRecursively();
        QDir(test::homeDir() + "/anna/").removeRecursively();
        QDir().mkpath(userdb::UserDatabase::dataFolder());
        settings = std::make_unique<settings::SettingsStore>(test::freshFile(test::homeDir() + "/maintenance.ini"));
        const QByteArray installationKey = userdb::UserDatabase::installationKey(*settings);
        ASSERT_TRUE(userdb::UserDatabase::BuildUserDB(userdb::UserDatabase::defaultPath(), installationKey));
        db::Database users = userdb::UserDatabase::open(userdb::UserDatabase::defaultPath(), installationKey);
        userdb::UserKeys keys(users, installationKey, 1000);
        adminKey = keys.verify(QString(), QString()).user->databaseKey;
        // A second user with a password and his own folder.
        userFolder = test::homeDir() + "/anna/";
        QDir().mkpath(userFolder);
        userdb::NewUser anna;
        anna.benutzername = "Anna";
        anna.ursprungsbenutzername = "Anna";
        anna.datenordner = userFolder;
        anna.password = "geheim";
        annaKey = keys.createUser(anna);
        makeConnectionDatabase(adminDatabase(), adminKey);
        makeConnectionDatabase(userFolder + "Vantrel530.mdb", annaKey);
    }
    void TearDown() override
    {
        QFile::remove(userdb::UserDatabase::defaultPath());
        QFile::remove(adminDatabase());
    }

    static QString adminDatabase() { return userdb::UserDatabase::dataFolder() + "Vantrel530.mdb"; }

    static void makeConnectionDatabase(const QString& path, const QByteArray& key)
    {
        QFile::remove(path);
        db::Database d = db::Database::create(path, key);
        db::TableDef t;
        t.name = "Verbindungen";
        t.fields.push_back(db::FieldDef::text("Verbindung", 200));
        d.createTable(t);
        d.beginTrans();
        for (int i = 0; i < 2000; ++i)
            d.execute("INSERT INTO Verbindungen (Verbindung) VALUES (?)", {db::Value(QString(120, QChar('A' + i % 26)))});
        d.commitTrans();
    }
    static void damagePage(const QString& path)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek((f.size() / 2 / 4096) * 4096 + 512);
        f.write(QByteArray(48, '\x33'));
    }
    QStringList texts() const
    {
        QStringList out;
        for (const auto& s : messages.shown)
            out << s.text;
        return out;
    }

    std::unique_ptr<settings::SettingsStore> settings;
    sys::ScriptedMessageBoxService messages;
    FakeHost host;
    QByteArray adminKey, annaKey;
    QString userFolder;
};

} // namespace

// Anna's database has a damaged page: it is repaired with her key, opened through the
// Administrator's unwrap, and its original kept aside; the Administrator's sound one is untouched.
TEST_F(MaintenanceTest, RepairsEveryUsersDatabaseWithTheKeysOfTheUserDatabase)
{
    damagePage(userFolder + "Vantrel530.mdb");
    const QByteArray adminBefore = [] {
        QFile f(adminDatabase());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    Maintenance m(*settings, messages, host, false);
    EXPECT_EQ(m.repairAll(), Maintenance::RepairEnd::Done);
    ASSERT_EQ(messages.shown.size(), 1) << texts().join("\n").toStdString();
    EXPECT_EQ(messages.shown[0].icon, sys::MessageBoxService::Icon::Information);
    EXPECT_TRUE(texts()[0].startsWith("Die Reparatur der Verbindungsdatenbanken aller 2 Benutzer war vermutlich erfolgreich!"));
    EXPECT_TRUE(texts()[0].contains(userFolder + "Vantrel530 defekt.mdb"));
    EXPECT_TRUE(host.asked.isEmpty());   // the Administrator has no password: nobody is asked
    db::Database d = db::Database::open(userFolder + "Vantrel530.mdb", {}, annaKey);
    EXPECT_GT(d.scalar("SELECT Count(*) FROM Verbindungen").toLong(), 0);
    QFile admin(adminDatabase());
    ASSERT_TRUE(admin.open(QIODevice::ReadOnly));
    EXPECT_EQ(admin.readAll(), adminBefore);
    EXPECT_FALSE(QFileInfo::exists(userdb::UserDatabase::dataFolder() + "Vantrel530 defekt.mdb"));
}

// Nothing readable in the Administrator's database (random bytes): the two messages, the
// file moved aside (with the restart hint in automatic mode), and no other file touched.
TEST_F(MaintenanceTest, UnrepairableDatabaseIsMovedAsideWithItsMessages)
{
    {
        QFile f(adminDatabase());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray b(32 * 1024, 0);
        for (int i = 0; i < b.size(); ++i)
            b[i] = char((i * 2654435761u) >> 13);
        f.write(b);
    }
    Maintenance m(*settings, messages, host, true);
    EXPECT_EQ(m.repairAll(), Maintenance::RepairEnd::Failed);
    ASSERT_EQ(messages.shown.size(), 2) << texts().join("\n").toStdString();
    EXPECT_EQ(messages.shown[0].icon, sys::MessageBoxService::Icon::Critical);
    EXPECT_TRUE(texts()[0].startsWith("Bei der Reparatur der Verbindungsdatenbank ist ein Problem aufgetreten!"));
    EXPECT_TRUE(texts()[1].contains("\"Vantrel530 defekt.mdb\" umbenannt"));
    EXPECT_TRUE(texts()[1].endsWith("Nach dem Schließen dieser Meldung können Sie Vantrel neu starten."));
    EXPECT_FALSE(QFileInfo::exists(adminDatabase()));
    EXPECT_TRUE(QFileInfo::exists(userdb::UserDatabase::dataFolder() + "Vantrel530 defekt.mdb"));
    EXPECT_TRUE(QFileInfo::exists(userFolder + "Vantrel530.mdb"));
}

// The Administrator with a password: the repair asks for it (again after a wrong one);
// giving up changes nothing.
TEST_F(MaintenanceTest, AdministratorsPasswordIsAskedNeverStored)
{
    {
        const QByteArray installationKey = userdb::UserDatabase::installationKey(*settings);
        db::Database users = userdb::UserDatabase::open(userdb::UserDatabase::defaultPath(), installationKey);
        userdb::UserKeys keys(users, installationKey, 1000);
        ASSERT_EQ(keys.changePassword(QString(), QString(), "chef"), userdb::KeyStatus::Ok);
    }
    damagePage(adminDatabase());
    Maintenance m(*settings, messages, host, false);
    host.passwords = {"falsch"};
    EXPECT_EQ(m.repairAll(), Maintenance::RepairEnd::Refused);
    EXPECT_EQ(host.asked, (QList<bool>{false, true}));
    EXPECT_FALSE(QFileInfo::exists(userdb::UserDatabase::dataFolder() + "Vantrel530 defekt.mdb"));
    host.asked.clear();
    host.passwords = {"CHEF"};   // compared without regard to case
    messages.shown.clear();
    EXPECT_EQ(m.repairAll(), Maintenance::RepairEnd::Done) << texts().join("\n").toStdString();
    EXPECT_TRUE(QFileInfo::exists(userdb::UserDatabase::dataFolder() + "Vantrel530 defekt.mdb"));
    EXPECT_FALSE(settings->sections().join(',').contains("chef", Qt::CaseInsensitive));
}

// While the counter runs nothing is repaired or reset; its start window is found by its box.
TEST_F(MaintenanceTest, RefusesWhileTheCounterRuns)
{
    ipc::MessageLinker counterBox;
    ASSERT_TRUE(counterBox.listenWellKnown("xxxx2"));
    RekovoHost real(nullptr);
    EXPECT_TRUE(real.counterRunning());
    counterBox.close();
    EXPECT_FALSE(real.counterRunning());

    host.running = true;
    settings->save("Phonebook", "RASProvider_Büro", "Testtarif");
    damagePage(adminDatabase());
    Maintenance m(*settings, messages, host, false);
    EXPECT_EQ(m.repairAll(), Maintenance::RepairEnd::Refused);
    EXPECT_FALSE(m.resetSettings());
    EXPECT_FALSE(m.resetTargets());
    EXPECT_TRUE(host.confirmations.isEmpty());
    ASSERT_EQ(messages.shown.size(), 3);
    EXPECT_TRUE(texts()[0].startsWith("Das Wartungsprogramm hat festgestellt, dass Vantrel momentan noch läuft."));
    EXPECT_FALSE(QFileInfo::exists(userdb::UserDatabase::dataFolder() + "Vantrel530 defekt.mdb"));
    EXPECT_EQ(settings->get("Phonebook", "RASProvider_Büro"), "Testtarif");
}

// The settings reset keeps the Administrator's data folder and the user database's key
// (mended: the old reset lost where the connections lie); the targets reset removes only
// the Administrator's Phonebook section; Cancel does nothing.
TEST_F(MaintenanceTest, ResetsKeepWhereTheDataLies)
{
    settings->save("Global", "DatabaseFolder", "/daten/vantrel/");
    settings->save("Global", "UserDatabaseKey", "eigener Schlüssel");
    settings->save("Global", "AppPath", "/usr/lib/vantrel/");
    settings->save("Options", "ShowZusammenfassung", "0");
    settings->save("Anna_Options", "ShowTips", "1");
    settings->save("Phonebook", "RASProvider_Büro", "Testtarif");
    settings->save("Anna_Phonebook", "RASProvider_Büro", "Annatarif");
    Maintenance m(*settings, messages, host, false);

    host.confirm = false;
    EXPECT_FALSE(m.resetTargets());
    EXPECT_FALSE(m.resetSettings());
    EXPECT_EQ(settings->get("Phonebook", "RASProvider_Büro"), "Testtarif");

    host.confirm = true;
    EXPECT_TRUE(m.resetTargets());
    EXPECT_FALSE(settings->contains("Phonebook", "RASProvider_Büro"));
    EXPECT_EQ(settings->get("Anna_Phonebook", "RASProvider_Büro"), "Annatarif");
    EXPECT_TRUE(messages.shown.isEmpty());   // no message after the targets reset

    EXPECT_TRUE(m.resetSettings());
    EXPECT_TRUE(host.confirmations.last().startsWith("WARNUNG: Alle Vantrel-Einstellungen werden gelöscht"));
    settings::SettingsStore reread(settings->filePath());
    EXPECT_EQ(reread.sections(), QStringList{"Global"});
    EXPECT_EQ(reread.keys("Global"), (QStringList{"DatabaseFolder", "UserDatabaseKey"}));
    EXPECT_EQ(reread.get("Global", "DatabaseFolder"), "/daten/vantrel/");
    EXPECT_EQ(reread.get("Global", "UserDatabaseKey"), "eigener Schlüssel");
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(texts()[0].startsWith("Alle Vantrel-Einstellungen wurden gelöscht"));
}

TEST(RekovoCommandLine, RepairSwitchInAnyCaseAnywhere)
{
    EXPECT_TRUE(repairSwitchGiven({"/RepairDBs"}));
    EXPECT_TRUE(repairSwitchGiven({"-x", "foo/repairdbsbar"}));
    EXPECT_FALSE(repairSwitchGiven({}));
    EXPECT_FALSE(repairSwitchGiven({"/Repair", "DBs"}));
}
