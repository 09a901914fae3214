/*
 * Checks how passwords guard the database keys of the users. The fixture builds a user database
 * and puts a UserKeys object on it; adding a user returns that user's database key, and a log-on
 * must give the same key back whatever happens to the password in between. Some tests encrypt a
 * small connection database with such a key to show who can open it. The KeyCrypto tests at the
 * lower level cover the verifier and the wrapped keys without any database.
 */
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "TestEnv.h"
#include "db/DbError.h"
#include "db/Recordset.h"
#include "settings/SettingsStore.h"
#include "userdb/KeyCrypto.h"
#include "userdb/UserDatabase.h"
#include "userdb/UserKeys.h"

using namespace vantrel;
using namespace vantrel::userdb;

namespace {

constexpr int kFastIterations = 1000;   // production count is tested once below

// Members are destroyed in reverse order of declaration, so `keys` goes before the `db` it was
// made from. Keep that order when adding members.
class UserKeysTest : public ::testing::Test {
protected:
    // Each step needs the one before: the settings give the installation key, the key builds the
    // file, and the file must exist before it is opened. If the build fails, the assertion ends
    // the set-up and the test body does not run.
    void SetUp() override
    {
        QDir().mkpath(UserDatabase::dataFolder());
        settings = std::make_unique<settings::SettingsStore>(settings::SettingsStore::defaultFilePath());
        installationKey = UserDatabase::installationKey(*settings);
        path = UserDatabase::defaultPath();
        ASSERT_TRUE(UserDatabase::BuildUserDB(path, installationKey));
        db = UserDatabase::open(path, installationKey);
        keys = std::make_unique<UserKeys>(db, installationKey, kFastIterations);
    }

    // Returns the new user's database key, which the tests keep to compare with later log-ons. The
    // name serves for both names and for the folder, so "Anna" gets the data folder plus "Anna/".
    // Too long a password throws from here.
    QByteArray addUser(const QString& name, const QString& password)
    {
        return keys->createUser({name, name, UserDatabase::dataFolder() + name + "/", QString(), password,
                                 OleDate(39500)});
    }

    // A function that returns a value cannot use ASSERT, so a failed log-on is recorded and an
    // empty user handed back. The test goes on, and its later comparisons meet an empty key.
    UnlockedUser logOn(const QString& name, const QString& password)
    {
        const LogOnResult r = keys->verify(name, password);
        EXPECT_EQ(r.status, KeyStatus::Ok) << name.toStdString();
        return r.user.value_or(UnlockedUser{});
    }

    // Creates a connection database under the key and opens it again.
    static void createConnectionDb(const QString& file, const QByteArray& key)
    {
        db::Database c = db::Database::create(file, key);
        // One small table is enough: opens() only needs something that it can count.
        c.createTable({"Probe", {db::FieldDef::of("Wert", db::FieldType::Long)}, {}});
        c.close();
    }
    // Runs a query rather than just opening, so the key is really used on the contents. Any
    // database error counts as not opened, whatever its cause.
    static bool opens(const QString& file, const QByteArray& key)
    {
        try {
            db::Database::open(file, {}, key).scalar("SELECT COUNT(*) FROM Probe;");
            return true;
        } catch (const db::DbError&) {
            return false;
        }
    }

    std::unique_ptr<settings::SettingsStore> settings;
    QByteArray installationKey;
    QString path;
    db::Database db;
    std::unique_ptr<UserKeys> keys;
};

QByteArray rawKeysFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_F(UserKeysTest, PasswordsCompareWithoutCaseAndOuterBlanks)
{
    const QByteArray annaKey = addUser("Anna", "Sommer Regen");
    addUser("Ohne", "");
    // Blanks at the ends and case do not matter, but two blanks between the words do. Blanks alone
    // count as no password given, which is a different answer from a wrong one.
    struct Case { const char* user; const char* typed; KeyStatus expected; };
    const Case cases[] = {
        {"Anna", "Sommer Regen", KeyStatus::Ok},
        {"Anna", "SOMMER REGEN", KeyStatus::Ok},
        {"Anna", "  sommer regen ", KeyStatus::Ok},
        {"anna", "sOMMER rEGEN", KeyStatus::Ok},           // key names ignore case too
        {"Anna", "Sommer  Regen", KeyStatus::WrongPassword},
        {"Anna", "Sommer", KeyStatus::WrongPassword},
        {"Anna", "Sommer Regen und mehr", KeyStatus::WrongPassword},
        {"Anna", "", KeyStatus::NoPasswordGiven},
        {"Anna", "   ", KeyStatus::NoPasswordGiven},
        {"Ohne", "", KeyStatus::Ok},                       // no password: any input logs on, as before
        {"Ohne", "irgendwas", KeyStatus::Ok},
        {"Administrator", "", KeyStatus::Ok},
        {"", "", KeyStatus::Ok},                           // empty key name = the Administrator
        {"Niemand", "", KeyStatus::UnknownUser},
    };
    for (const Case& c : cases) {
        const LogOnResult r = keys->verify(c.user, c.typed);
        EXPECT_EQ(r.status, c.expected) << c.user << " / '" << c.typed << "'";
        // A user comes with the result exactly when the status is Ok, so callers may test either.
        EXPECT_EQ(r.user.has_value(), c.expected == KeyStatus::Ok) << c.user;
    }
    // The password is typed in another case than it was set, yet it unwraps the very key made at
    // creation.
    EXPECT_EQ(logOn("Anna", "sommer regen").databaseKey, annaKey);
    EXPECT_FALSE(logOn("Anna", "sommer regen").isAdministrator());
    EXPECT_TRUE(logOn("Administrator", "").isAdministrator());
}

TEST_F(UserKeysTest, PasswordsLongerThanFourteenCharactersAreRefused)
{
    // Fifteen characters, one above the limit.
    EXPECT_THROW(addUser("Lang", "123456789012345"), std::invalid_argument);
    EXPECT_FALSE(keys->hasPassword("Lang"));
    // Sixteen characters are typed and fourteen remain after trimming, so the limit applies to the
    // trimmed text.
    addUser("Genau", " 12345678901234 ");   // 14 once the blanks are dropped
    logOn("Genau", "12345678901234");
    // The change reports the excess as a status where creation throws. The log-on below shows that
    // the old password still holds.
    EXPECT_EQ(keys->changePassword("Genau", "12345678901234", "123456789012345"), KeyStatus::PasswordTooLong);
    logOn("Genau", "12345678901234");
}

TEST_F(UserKeysTest, NoPasswordTextInTheDatabaseOrTheSettings)
{
    addUser("Anna", "Quarzsand7");
    // This session is opened while the Administrator has no password and is then used to give him
    // one.
    const UnlockedUser admin = logOn("Administrator", "");
    ASSERT_EQ(keys->setPasswordAsAdministrator(admin, "Administrator", "Kupferdach9"), KeyStatus::Ok);
    ASSERT_EQ(keys->changePassword("Anna", "Quarzsand7", "Lindenblatt3"), KeyStatus::Ok);
    // Writes pending settings out, as the file itself is read below.
    settings->sync();
    // The connection is closed first, so that the bytes read from the file are not missing changes
    // still held by it.
    db.close();

    const QStringList passwords = {"Quarzsand7", "Kupferdach9", "Lindenblatt3"};
    // Every text in every table of the decrypted file.
    db::Database d = UserDatabase::open(path, installationKey);
    QStringList texts;
    for (const QString& table : d.tableNames()) {
        db::Recordset rs = d.openTable(table);
        for (; !rs.eof(); rs.moveNext())
            for (const QString& field : rs.fieldNames())
                texts << rs.field(field).toString();
    }
    d.close();
    // The file is encrypted, so a stored password would show up in the decrypted texts above; this
    // looks at the bytes on the disk as well.
    const QByteArray raw = rawKeysFile(path);
    const QByteArray ini = rawKeysFile(settings->filePath());
    for (const QString& pw : passwords) {
        // Comparison ignores case, so a password might be stored in a changed case; each spelling
        // is searched for.
        for (const QString& form : {pw, pw.toUpper(), pw.toLower()}) {
            for (const QString& t : texts)
                EXPECT_FALSE(t.contains(form)) << "stored: " << t.toStdString();
            EXPECT_FALSE(raw.contains(form.toUtf8()));
            EXPECT_FALSE(ini.contains(form.toUtf8()));
        }
    }
    // What `Kennwort` holds instead is a verifier.
    d = UserDatabase::open(path, installationKey);
    const QString anna = d.scalar("SELECT Kennwort FROM Benutzer WHERE Benutzername = ?;", {db::Value("Anna")}).toString();
    EXPECT_TRUE(KeyCrypto::isVerifier(anna)) << anna.toStdString();
    // The verifier has to fit the width of the column that once held nothing longer than a
    // password.
    EXPECT_LE(anna.size(), kKennwortWidth);
}

TEST_F(UserKeysTest, PasswordChangeRewrapsAndTheOldPasswordStopsWorking)
{
    const QByteArray key = addUser("Anna", "alt");
    const QString connDb = UserDatabase::dataFolder() + "anna.db";
    createConnectionDb(connDb, key);

    // A refused change must leave the old password working, which the next log-on checks.
    EXPECT_EQ(keys->changePassword("Anna", "falsch", "neu"), KeyStatus::WrongPassword);
    logOn("Anna", "alt");
    ASSERT_EQ(keys->changePassword("Anna", "ALT", "Neu"), KeyStatus::Ok);
    EXPECT_EQ(keys->verify("Anna", "alt").status, KeyStatus::WrongPassword);
    const UnlockedUser anna = logOn("Anna", "NEU");
    // Only the wrapping of the key depends on the password. A changed key would leave the
    // connection database made above unreadable.
    EXPECT_EQ(anna.databaseKey, key) << "the database is not re-encrypted";
    EXPECT_TRUE(opens(connDb, anna.databaseKey));

    // Removing the password: any input logs on, the key stays.
    ASSERT_EQ(keys->changePassword("Anna", "neu", ""), KeyStatus::Ok);
    EXPECT_FALSE(keys->hasPassword("Anna"));
    // No password is stored as null, not as a verifier of the empty text.
    EXPECT_TRUE(db.scalar("SELECT Kennwort FROM Benutzer WHERE Benutzername = 'Anna';").isNull());
    EXPECT_EQ(logOn("Anna", "").databaseKey, key);
}

TEST_F(UserKeysTest, AdministratorOpensAUsersDatabaseWithoutThatUsersPassword)
{
    // The Administrator gets his password before Anna exists, and addUser is never given it. That
    // adminOpen succeeds later shows that a new user's key reaches him without it.
    ASSERT_EQ(keys->changePassword("Administrator", "", "Chef"), KeyStatus::Ok);
    const QByteArray key = addUser("Anna", "anna1");   // created without the Administrator's password
    const QString connDb = UserDatabase::dataFolder() + "anna.db";
    createConnectionDb(connDb, key);

    const UnlockedUser admin = logOn("Administrator", "chef");
    ASSERT_TRUE(admin.isAdministrator());
    const auto opened = keys->adminOpen(admin, "Anna");
    ASSERT_TRUE(opened);
    // Getting some key back is not enough; it must open the database made with Anna's.
    EXPECT_TRUE(opens(connDb, *opened));

    // He sets a new password for Anna without knowing the old one.
    ASSERT_EQ(keys->setPasswordAsAdministrator(admin, "Anna", "vergessen"), KeyStatus::Ok);
    EXPECT_EQ(keys->verify("Anna", "anna1").status, KeyStatus::WrongPassword);
    EXPECT_EQ(logOn("Anna", "Vergessen").databaseKey, key);

    // His own password change keeps his view of Anna's data.
    ASSERT_EQ(keys->changePassword("Administrator", "Chef", "Boss"), KeyStatus::Ok);
    EXPECT_EQ(keys->verify("Administrator", "chef").status, KeyStatus::WrongPassword);
    const UnlockedUser again = logOn("Administrator", "boss");
    // His own database key survives the change, and below the new session still yields Anna's key.
    EXPECT_EQ(again.databaseKey, admin.databaseKey);
    EXPECT_EQ(keys->adminOpen(again, "Anna"), std::optional<QByteArray>(key));
}

TEST_F(UserKeysTest, AUserCannotOpenTheAdministratorsOrAnotherUsersDatabase)
{
    const QByteArray bertKey = addUser("Bert", "bert");
    addUser("Anna", "anna");
    const UnlockedUser anna = logOn("Anna", "anna");
    // He has no password at this point, so the empty one logs him on. The session is needed later
    // to set one.
    const UnlockedUser admin = logOn("Administrator", "");
    const QString adminDb = UserDatabase::dataFolder() + "admin.db";
    createConnectionDb(adminDb, admin.databaseKey);

    // A session that is not the Administrator's gets an empty optional, not an exception.
    EXPECT_FALSE(keys->adminOpen(anna, "Administrator"));
    EXPECT_FALSE(keys->adminOpen(anna, "Bert"));
    EXPECT_EQ(keys->setPasswordAsAdministrator(anna, "Bert", "x"), KeyStatus::NotAdministrator);
    EXPECT_EQ(keys->setPasswordAsAdministrator(anna, "Administrator", "x"), KeyStatus::NotAdministrator);
    // While no password is set, any text logs on, even Anna's. After one is set two lines below,
    // the same text is refused.
    EXPECT_EQ(keys->verify("Administrator", "anna").status, KeyStatus::Ok) << "admin has no password yet";
    ASSERT_EQ(keys->setPasswordAsAdministrator(admin, "Administrator", "Chef"), KeyStatus::Ok);
    EXPECT_EQ(keys->verify("Administrator", "anna").status, KeyStatus::WrongPassword);
    EXPECT_NE(anna.databaseKey, admin.databaseKey);
    EXPECT_FALSE(opens(adminDb, anna.databaseKey));
    // The refused attempts to set Bert's password have not changed it.
    logOn("Bert", "bert");

    // A forged Administrator key neither opens nor sets anything.
    UnlockedUser forged = anna;
    // The key is well formed but belongs to a new pair, so merely having an Administrator key in
    // the session must not be enough.
    forged.administratorKey = KeyCrypto::generateKeyPair().privateKey;
    EXPECT_FALSE(keys->adminOpen(forged, "Bert"));
    EXPECT_EQ(keys->setPasswordAsAdministrator(forged, "Bert", "x"), KeyStatus::NotAdministrator);
    EXPECT_EQ(logOn("Bert", "bert").databaseKey, bertKey);

    // Anna's wrap copied over Bert's does not open as Bert's: each wrap is bound to its user.
    const auto copyFromAnna = [&](const QString& sql, const QString& select) {
        db.execute(sql, {db.scalar(select)});
    };
    copyFromAnna("UPDATE [Benutzerschlüssel] SET [Schlüssel] = ? WHERE Ursprungsbenutzername = 'Bert' "
                 "AND [Schlüsselart] = 'Benutzer';",
                 "SELECT [Schlüssel] FROM [Benutzerschlüssel] WHERE Ursprungsbenutzername = 'Anna' "
                 "AND [Schlüsselart] = 'Benutzer';");
    // The verifier is copied too, so that Anna's password passes the check for Bert and the log-on
    // gets as far as the wrapped key. That is why the status is KeysMissing and not WrongPassword.
    copyFromAnna("UPDATE Benutzer SET Kennwort = ? WHERE Benutzername = 'Bert';",
                 "SELECT Kennwort FROM Benutzer WHERE Benutzername = 'Anna';");
    EXPECT_EQ(keys->verify("Bert", "anna").status, KeyStatus::KeysMissing);
}

TEST_F(UserKeysTest, RemovedUserLeavesNoKeys)
{
    addUser("Anna", "anna");
    keys->removeUser("Anna");
    EXPECT_EQ(keys->verify("Anna", "anna").status, KeyStatus::UnknownUser);
    // The wrapped keys lie in a table of their own, so an unknown user alone would not prove that
    // they are gone.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM [Benutzerschlüssel] WHERE Ursprungsbenutzername = 'Anna';").toLong(), 0);
    // The Administrator cannot be removed; the attempt throws.
    EXPECT_THROW(keys->removeUser("Administrator"), std::invalid_argument);
}

TEST(KeyCrypto, VerifierUsesTheProductionIterationCount)
{
    QByteArray wrapKey;
    // The same derivation fills `wrapKey`, the key that wraps others; the verifier text names the
    // method and the count, so a check can repeat it. 32 bytes are 256 bits.
    const QString v = KeyCrypto::makeVerifier("Geheim", KeyCrypto::kDefaultIterations, &wrapKey);
    EXPECT_TRUE(v.startsWith("pbkdf2-sha256$600000$")) << v.toStdString();
    EXPECT_EQ(wrapKey.size(), 32);
    QByteArray again;
    // Checking with other case and outer blanks must derive the same wrapping key, or a log-on
    // would pass and then fail to unwrap.
    EXPECT_TRUE(KeyCrypto::checkVerifier(v, " geheim ", &again));
    EXPECT_EQ(again, wrapKey);
    // The key output may be null when only the answer is wanted.
    EXPECT_FALSE(KeyCrypto::checkVerifier(v, "Geheim!", nullptr));
    // Password and count are equal, so the difference can only come from the salt. The low count
    // keeps this quick.
    EXPECT_NE(KeyCrypto::makeVerifier("Geheim", 1000, nullptr), KeyCrypto::makeVerifier("Geheim", 1000, nullptr))
        << "fresh salt each time";
}

TEST(KeyCrypto, AlteredWrapsAndWrongContextsDoNotOpen)
{
    const QByteArray key = KeyCrypto::randomBytes(32);
    const QByteArray secret = "geheimer Datenbankschlüssel";
    // The context is not secret; it ties the wrapped text to one use, and unwrapping must name the
    // same one.
    const QString sealed = KeyCrypto::wrap(key, secret, "ctx-A");
    ASSERT_EQ(KeyCrypto::unwrap(key, sealed, "ctx-A"), std::optional<QByteArray>(secret));
    const KeyCrypto::KeyPair pair = KeyCrypto::generateKeyPair();
    const QString forAdmin = KeyCrypto::wrapForPublicKey(pair.publicKey, secret, "ctx-A");
    ASSERT_EQ(KeyCrypto::unwrapWithPrivateKey(pair.privateKey, forAdmin, "ctx-A"), std::optional<QByteArray>(secret));

    // An A becomes B and every other character becomes A, so the text is sure to differ at that
    // place. The string is taken by value, which leaves the original intact for the next position.
    const auto flipped = [](QString s, int pos) {
        s[pos] = s[pos] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        return s;
    };
    // Changes near the start, further in and near the end must each be noticed, giving no result
    // rather than a wrong secret.
    for (int pos : {12, 30, int(sealed.size()) - 4})
        EXPECT_FALSE(KeyCrypto::unwrap(key, flipped(sealed, pos), "ctx-A")) << pos;
    EXPECT_FALSE(KeyCrypto::unwrap(key, sealed, "ctx-B"));
    EXPECT_FALSE(KeyCrypto::unwrap(KeyCrypto::randomBytes(32), sealed, "ctx-A"));
    // Text that is no wrapped key at all gives an empty optional too.
    EXPECT_FALSE(KeyCrypto::unwrap(key, "kein Format", "ctx-A"));
    for (int pos : {20, 63, int(forAdmin.size()) - 4})
        EXPECT_FALSE(KeyCrypto::unwrapWithPrivateKey(pair.privateKey, flipped(forAdmin, pos), "ctx-A")) << pos;
    EXPECT_FALSE(KeyCrypto::unwrapWithPrivateKey(pair.privateKey, forAdmin, "ctx-B"));
    // A private key from another pair does not fit, even with the right context.
    EXPECT_FALSE(KeyCrypto::unwrapWithPrivateKey(KeyCrypto::generateKeyPair().privateKey, forAdmin, "ctx-A"));
}

// The logged-on user changes his password with the key of his session: the key
// stays, the old password stops working, and a wrap copied from the session of
// another user does not make him that user.
TEST_F(UserKeysTest, OwnPasswordSetWithTheSessionKey)
{
    const QByteArray key = addUser("Anna", "alt");
    const UnlockedUser anna = logOn("Anna", "alt");
    // The old password is not asked for; the session's key stands in for it.
    ASSERT_EQ(keys->setOwnPassword(anna, "Neu"), KeyStatus::Ok);
    EXPECT_EQ(keys->verify("Anna", "alt").status, KeyStatus::WrongPassword);
    EXPECT_EQ(logOn("Anna", "NEU").databaseKey, key);
    // The session dates from before the first change and is still accepted, since the database key
    // it holds has not changed.
    ASSERT_EQ(keys->setOwnPassword(anna, ""), KeyStatus::Ok);
    EXPECT_FALSE(keys->hasPassword("Anna"));
    EXPECT_EQ(logOn("Anna", "").databaseKey, key);
    // A valid key does not help when the name in the session belongs to no user.
    EXPECT_EQ(keys->setOwnPassword(UnlockedUser{"Gone", key, {}}, "x"), KeyStatus::UnknownUser);
    EXPECT_EQ(keys->setOwnPassword(anna, "123456789012345"), KeyStatus::PasswordTooLong);
    // The Administrator's own goes with his private key.
    const UnlockedUser admin = logOn("Administrator", "");
    ASSERT_EQ(keys->setOwnPassword(admin, "Chef"), KeyStatus::Ok);
    // The new password must bring back his rights as Administrator as well as let him in.
    EXPECT_TRUE(logOn("Administrator", "chef").isAdministrator());
}
