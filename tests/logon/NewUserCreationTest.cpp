// The counter's new-user dialog logic: refusals, then a user with row, keys, folder
// and connection database that the log-on accepts.
#include "logon/LogOnModel.h"
#include "logon/NewUserCreation.h"

#include "TestEnv.h"

#include "db/Database.h"
#include "settings/SettingsStore.h"
#include "userdb/UserDatabase.h"
#include "userdb/UserKeys.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::logon;

namespace {

// Starts with two users, the Administrator and Anna, so that name clashes can be tried against
// both and the counts below begin at 2.
class NewUserCreationTest : public ::testing::Test {
protected:
    // The settings are initialised first because key() depends on them; the database is built,
    // then opened, and only then can UserKeys add Anna.
    NewUserCreationTest() : settings(test::homeDir() + "/Vantrel.ini")
    {
        path = test::homeDir() + "/VNBenutzer.dat";
        EXPECT_TRUE(userdb::UserDatabase::BuildUserDB(path, key()));
        db = userdb::UserDatabase::open(path, key());
        userdb::UserKeys keys(db, key(), 1000);
        userdb::NewUser anna;
        anna.benutzername = "Anna";
        anna.ursprungsbenutzername = "Anna";
        anna.datenordner = test::homeDir() + "/daten/Anna/";
        keys.createUser(anna);
    }
    QByteArray key() const { return userdb::UserDatabase::installationKey(settings); }

    settings::SettingsStore settings;
    QString path;
    db::Database db;
};

// Each refused input must return its message and no user, and must leave neither a row nor a file
// behind.
TEST_F(NewUserCreationTest, RefusesWithoutCreatingAnything)
{
    const QString folder = test::homeDir() + "/neu/";
    // Blanks alone count as no name, and existing names are found regardless of case. The two
    // password fields, however, are compared exactly: "rot" and "Rot" differ, although the log-on
    // would accept either for the other. The last password has 15 characters, one more than
    // allowed.
    const struct {
        NewUserInput input;
        const char* message;
    } cases[] = {
        {{"  ", "", "", folder}, "Bitte geben Sie einen Benutzernamen ein."},
        {{"anna", "", "", folder}, "Ein Benutzer mit dem Namen 'anna' ist bereits vorhanden."},
        {{"administrator", "", "", folder}, "Ein Benutzer mit dem Namen 'administrator' ist bereits vorhanden."},
        {{"Carla", "rot", "Rot", folder}, "Die beiden Kennwörter stimmen nicht überein."},
        {{"Carla", "123456789012345", "123456789012345", folder}, "Das Kennwort darf höchstens 14 Zeichen lang sein."},
    };
    NewUserCreation creation(db, key(), 0);
    for (const auto& c : cases) {
        const NewUserResult result = creation.create(c.input);
        EXPECT_FALSE(result.user) << c.message;
        EXPECT_EQ(result.message, QString::fromUtf8(c.message));
    }
    // Still the Administrator and Anna. Checked once after the loop, it covers all the refusals
    // together.
    EXPECT_EQ(userdb::UserDatabase::countUsers(db), 2);
    EXPECT_FALSE(QFile::exists(folder + "Vantrel530.mdb"));
}

TEST_F(NewUserCreationTest, CreatesUserFolderAndDatabaseThatTheLogOnAccepts)
{
    NewUserCreation creation(db, key(), 0);
    // With an empty folder the data folder is derived from the key name: "Carla / Gast" becomes
    // "Carla _ Gast" and is appended to the general data folder.
    const NewUserResult result = creation.create({"Carla / Gast", "Blau", "Blau", QString()});
    ASSERT_TRUE(result.user) << result.message.toStdString();
    // The key name never carries a path separator.
    EXPECT_EQ(result.user->keyName, "Carla _ Gast");
    EXPECT_EQ(result.user->datenordner, userdb::UserDatabase::dataFolder() + "Carla _ Gast/");
    // Opening with the key from the result shows that the file was created under the same key that
    // the caller receives.
    auto conn = db::Database::open(result.user->datenordner + "Vantrel530.mdb", {false, true}, result.user->databaseKey);
    EXPECT_TRUE(conn.tableExists("Verbindungen"));
    conn.close();

    LogOnModel model(db, settings, key());
    // Logs on directly with the creation's result, without a load() and without asking for the
    // password just chosen.
    const LogOnAttempt attempt = model.logOnCreated(*result.user);
    ASSERT_TRUE(attempt.user);
    // The name shown keeps its slash; the key name, with an underscore added, is what prefixes the
    // settings sections.
    EXPECT_EQ(attempt.user->sBenutzername, "Carla / Gast");
    EXPECT_EQ(attempt.user->VNUserKey, "Carla _ Gast_");
    userdb::UserKeys keys(db, key());
    // The password is verified under the key name, not the displayed one, and "blau" matches
    // "Blau" because case is ignored.
    EXPECT_EQ(keys.verify("Carla _ Gast", "blau").status, userdb::KeyStatus::Ok);

    // A folder that already holds a connection database is not overwritten.
    const NewUserResult again = creation.create({"Dora", "", "", result.user->datenordner});
    EXPECT_FALSE(again.user);
    // The Administrator, Anna and Carla: the refusal of the occupied folder leaves no row for
    // Dora.
    EXPECT_EQ(userdb::UserDatabase::countUsers(db), 3);
}

} // namespace
