/*
 * Checks the user database file from the outside: where it lies, what a new one contains, how it
 * is encrypted and when the start-up must ask for a log-on. Most tests take the same steps: make
 * the data folder, build the file with BuildUserDB, open it under the same key and query it. Tests
 * that need more users or a password put a UserKeys object on the open database.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "SchemaText.h"
#include "TestEnv.h"
#include "db/DbError.h"
#include "db/Recordset.h"
#include "settings/SettingsStore.h"
#include "userdb/UserDatabase.h"
#include "userdb/UserKeys.h"

using namespace vantrel;
using namespace vantrel::userdb;

namespace {

const QByteArray kKey = "UlfSandvoss3";

// Makes the folder but removes nothing. A file left at the path would make BuildUserDB return
// false, so each test relies on starting without one.
QString freshUserPath()
{
    QDir().mkpath(UserDatabase::dataFolder());
    return UserDatabase::defaultPath();
}

QByteArray rawFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(UserDatabase, LivesInTheSharedDataFolder)
{
    EXPECT_EQ(UserDatabase::defaultPath(), test::homeDir() + "/.local/share/vantrel/VNBenutzer.dat");
}

TEST(UserDatabase, BuildsTheDescribedSchemaWithTheAdministratorOnly)
{
    const QString path = freshUserPath();
    QString error;
    ASSERT_TRUE(UserDatabase::BuildUserDB(path, kKey, &error)) << error.toStdString();

    db::Database d = UserDatabase::open(path, kKey);
    // No property names are passed, so only tables, fields and indexes are compared. Joining the
    // lines into one string lets a failure show the differing lines.
    EXPECT_EQ(test::describeDatabase(d, {}).join("\n").toStdString(),
              test::readSchemaFile(VANTREL_SOURCE_DIR "/tests/userdb/VNBenutzer.schema.txt").join("\n").toStdString());

    db::Recordset rs = d.openRecordset("SELECT * FROM Benutzer;");
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.field("Benutzername").toString(), "Administrator");
    EXPECT_EQ(rs.field("Ursprungsbenutzername").toString(), "Administrator");
    // Null and an empty text are different values here; a new Administrator has null in each of
    // these, the password included.
    for (const char* field : {"Notizen", "Kennwort", "Datenordner", "Angelegt", "Angemeldet", "Abgemeldet"})
        EXPECT_TRUE(rs.field(field).isNull()) << field;
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(d.scalar("SELECT COUNT(*) FROM Benutzerrechte;").toLong(), 0);

    // Exactly one user without password: the start-up logs the Administrator on without the dialog.
    EXPECT_EQ(UserDatabase::countUsers(d), 1);
    EXPECT_FALSE(UserDatabase::needsLogOnDialog(d));
}

TEST(UserDatabase, CreationFailsWhenTheFileExistsAndLeavesItAlone)
{
    const QString path = freshUserPath();
    ASSERT_TRUE(UserDatabase::BuildUserDB(path, kKey));
    const QByteArray before = rawFile(path);
    QString error;
    EXPECT_FALSE(UserDatabase::BuildUserDB(path, kKey, &error));
    EXPECT_FALSE(error.isEmpty());
    // The refused call must not touch a single byte, not just keep the file readable.
    EXPECT_EQ(rawFile(path), before);
}

TEST(UserDatabase, FileIsEncryptedUnderTheInstallationKey)
{
    const QString path = freshUserPath();
    ASSERT_TRUE(UserDatabase::BuildUserDB(path, kKey));
    // An unencrypted SQLite file begins with this text, so its absence shows that the header is
    // encrypted too.
    EXPECT_FALSE(rawFile(path).startsWith("SQLite format 3"));
    EXPECT_FALSE(rawFile(path).contains("Administrator"));
    // An empty key, the right letters in the wrong case and an unrelated key: the key, unlike a
    // password, is compared with case.
    for (const QByteArray& wrong : {QByteArray(), QByteArray("ulfsandvoss3"), QByteArray("other")}) {
        try {
            // The query stands inside the try as well, because SQLCipher can only tell a wrong key
            // once it reads a page.
            UserDatabase::open(path, wrong).scalar("SELECT COUNT(*) FROM Benutzer;");
            ADD_FAILURE() << "opened with key '" << wrong.toStdString() << "'";
        } catch (const db::DbError& e) {
            // A wrong key is never taken for a damaged file.
            EXPECT_EQ(e.number(), db::JetError::NotAValidPassword) << wrong.toStdString();
        }
    }
    // A second opinion from a separate program. Where the command is not installed the test is
    // reported as skipped, but the checks above have already run.
    const QString tool = QStandardPaths::findExecutable("sqlcipher");
    if (tool.isEmpty())
        GTEST_SKIP() << "sqlcipher command not installed";
    QProcess p;
    // No key is given to the command, so it must end with an error and print no table names.
    p.start(tool, {path, "SELECT name FROM sqlite_master;"});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_NE(p.exitCode(), 0);
    EXPECT_FALSE(p.readAllStandardOutput().contains("Benutzer"));
}

TEST(UserDatabase, InstallationKeyComesFromTheSettingWithThePlaceholderDefault)
{
    settings::SettingsStore store(test::homeDir() + "/Vantrel.ini");
    EXPECT_EQ(UserDatabase::installationKey(store), QByteArray("UlfSandvoss3"));
    store.save("Global", "UserDatabaseKey", "");
    EXPECT_EQ(UserDatabase::installationKey(store), QByteArray("UlfSandvoss3")) << "empty must not mean unencrypted";
    // Section and name are written in another case than before and still reach the same setting.
    // The umlaut shows that the key is the UTF-8 form of the text.
    store.save("global", "userdatabasekey", "Anderer Schlüssel");
    EXPECT_EQ(UserDatabase::installationKey(store), QString("Anderer Schlüssel").toUtf8());
}

TEST(UserDatabase, KeyNamesAreUniqueAndTheListCarriesNoPassword)
{
    const QString path = freshUserPath();
    ASSERT_TRUE(UserDatabase::BuildUserDB(path, kKey));
    db::Database d = UserDatabase::open(path, kKey);
    // The low iteration count keeps the password derivation quick in tests.
    UserKeys keys(d, kKey, 1000);
    keys.createUser({"Zoe", "Zoe", "/data/zoe/", "", "geheim", OleDate(40000)});
    keys.createUser({"Anna", "Anna", "/data/anna/", "Notiz", "", OleDate(40000)});
    try {
        // The first name is new, but the second differs from Anna's only in case, and that is
        // enough for the duplicate error.
        keys.createUser({"Anna B.", "anna", "/data/x/", "", "", OleDate(40000)});
        ADD_FAILURE() << "second user with the key name Anna stored";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.number(), db::JetError::DuplicateKey);
    }
    // The Administrator, Zoe and Anna; the refused user left no row behind.
    EXPECT_EQ(UserDatabase::countUsers(d), 3);
    EXPECT_TRUE(UserDatabase::needsLogOnDialog(d));

    const auto list = UserDatabase::listUsers(d);
    ASSERT_EQ(list.size(), 3u);
    // Zoe was created before Anna, so the list follows the names and not the order of creation.
    EXPECT_EQ(list[0].benutzername, "Administrator");
    EXPECT_EQ(list[1].benutzername, "Anna");
    EXPECT_EQ(list[2].benutzername, "Zoe");
    EXPECT_FALSE(list[0].hasPassword);
    EXPECT_FALSE(list[1].hasPassword);
    EXPECT_TRUE(list[2].hasPassword);
    EXPECT_EQ(list[2].datenordner, "/data/zoe/");
    // The lookup ignores case and gives back the stored spelling; an unknown name gives an empty
    // optional.
    EXPECT_EQ(UserDatabase::keyNameOf(d, "zoe"), std::optional<QString>("Zoe"));
    EXPECT_FALSE(UserDatabase::keyNameOf(d, "Niemand"));
}

TEST(UserDatabase, AdministratorPasswordAloneAsksForTheLogOn)
{
    const QString path = freshUserPath();
    ASSERT_TRUE(UserDatabase::BuildUserDB(path, kKey));
    db::Database d = UserDatabase::open(path, kKey);
    UserKeys keys(d, kKey, 1000);
    // There is still only one user, so it is the password and not the number of users that calls
    // for the dialog here.
    ASSERT_EQ(keys.changePassword("Administrator", "", "Chef"), KeyStatus::Ok);
    EXPECT_TRUE(UserDatabase::administratorHasPassword(d));
    EXPECT_TRUE(UserDatabase::needsLogOnDialog(d));
}
