/*
 * Manages the random database key of each user, which is stored only in wrapped form. One wrap
 * opens with a key that comes from the user's password or, without a password, from the
 * installation key; ordinary users get a second wrap for the Administrator's public key. verify()
 * checks a log-on and hands out the unwrapped keys, which the password methods need to wrap them
 * anew. A password change leaves the database key as it is, so the user's data need no new
 * encryption. initialiseAdministrator() must run before createUser(), which needs the public key.
 */
#include "userdb/UserKeys.h"

#include <stdexcept>

#include "db/Recordset.h"
#include "db/Transaction.h"
#include "userdb/UserDatabase.h"

namespace vantrel::userdb {

namespace {

// Values of `Schlüsselart`.
const QString kOwnWrap = QStringLiteral("Benutzer");                 // database key under the user's wrap key
// Written by createUser() and read by adminOpen(). The Administrator has no such row, as his own
// wrap already gives him his database key.
const QString kEscrowWrap = QStringLiteral("Administrator");         // database key for the Administrator
const QString kAdminPrivate = QStringLiteral("AdminPrivat");         // Administrator's private key, under his wrap key
const QString kAdminPublic = QStringLiteral("AdminÖffentlich");      // Administrator's public key (Base64)

// An empty or blank name stands for the Administrator, which is why calls below pass QString() for
// him. Surrounding spaces are dropped, but the case is kept.
QString canonical(const QString& keyName)
{
    return keyName.trimmed().isEmpty() ? QString::fromLatin1(kAdministrator) : keyName.trimmed();
}

// True for " administrator " and also for an empty name, so the guards in createUser() and
// removeUser() cover both.
bool isAdministrator(const QString& keyName)
{
    return canonical(keyName).compare(QLatin1String(kAdministrator), Qt::CaseInsensitive) == 0;
}

// Binds a wrap to its purpose and owner, so a wrap copied to another row does not open.
QByteArray context(const char* purpose, const QString& keyName)
{
    // For the purpose "database-key" and the user Anna this gives "vantrel/database-key/v1|ANNA".
    // Upper case makes the spelling of the name irrelevant. Any change to this text makes the
    // wraps already stored impossible to open.
    return QByteArray("vantrel/") + purpose + "/v1|" + canonical(keyName).toUpper().toUtf8();
}

// The key of a connection database: 256 random bits as 64 hex digits, a plain
// ASCII passphrase for SQLCipher.
QByteArray newDatabaseKey()
{
    return KeyCrypto::randomBytes(KeyCrypto::kKeyBytes).toHex();
}


} // namespace

// What the log-on and password methods need from a row of Benutzer.
struct UserKeys::Row {
    QString keyName;    // as stored
    QString kennwort;   // verifier, empty when no password
};

// The iteration count is used for new verifiers only; checking a stored one does not take it. The
// database must stay open while this object is in use.
UserKeys::UserKeys(db::Database& db, QByteArray installationKey, int iterations)
    : m_db(db), m_installationKey(std::move(installationKey)), m_iterations(iterations)
{
}

std::optional<UserKeys::Row> UserKeys::findRow(const QString& keyName) const
{
    db::Recordset rs = m_db.openRecordset(
        QStringLiteral("SELECT Ursprungsbenutzername, Kennwort FROM Benutzer WHERE Ursprungsbenutzername = ?;"),
        {db::Value(canonical(keyName))});
    if (rs.eof())
        return std::nullopt;
    return Row{rs.field(0).toString(), rs.field(1).toString()};
}

// Callers read an empty result as a missing key.
QString UserKeys::keyText(const QString& keyName, const QString& kind) const
{
    return m_db
        .scalar(QStringLiteral("SELECT [Schlüssel] FROM [Benutzerschlüssel] "
                               "WHERE Ursprungsbenutzername = ? AND [Schlüsselart] = ?;"),
                {db::Value(canonical(keyName)), db::Value(kind)})
        .toString();
}

// Replaces the key by deleting and inserting. Between the two statements the key is gone, so
// callers open a transaction first.
void UserKeys::storeKey(const QString& keyName, const QString& kind, const QString& text)
{
    m_db.execute(QStringLiteral("DELETE FROM [Benutzerschlüssel] WHERE Ursprungsbenutzername = ? AND [Schlüsselart] = ?;"),
                 {db::Value(canonical(keyName)), db::Value(kind)});
    m_db.execute(QStringLiteral("INSERT INTO [Benutzerschlüssel] (Ursprungsbenutzername, [Schlüsselart], [Schlüssel]) "
                                "VALUES (?, ?, ?);"),
                 {db::Value(canonical(keyName)), db::Value(kind), db::Value(text)});
}

// The wrap key for a (normalised) password; *verifier gets the new `Kennwort`
// value, Null-like empty when there is no password.
QByteArray UserKeys::ownWrapKey(const QString& keyName, const QString& normalisedPassword, QString* verifier) const
{
    // Without a password the wrap key depends on the installation key and the name alone, so
    // verify() can derive it again with nothing typed.
    if (normalisedPassword.isEmpty()) {
        verifier->clear();
        return KeyCrypto::installationWrapKey(m_installationKey, canonical(keyName));
    }
    // Verifier and wrap key come from the same call and belong together: at log-on,
    // checkVerifier() gives the wrap key back from the stored text. Storing one without the wraps
    // made with the other locks the user out.
    QByteArray wrapKey;
    *verifier = KeyCrypto::makeVerifier(normalisedPassword, m_iterations, &wrapKey);
    return wrapKey;
}

// Takes the same wrap key that opens the Administrator's database key. Nullopt means the stored
// text did not open with it.
std::optional<QByteArray> UserKeys::unlockAdministratorKey(const QByteArray& wrapKey) const
{
    return KeyCrypto::unwrap(wrapKey, keyText(QString(), kAdminPrivate), context("admin-private", QString()));
}

void UserKeys::initialiseAdministrator()
{
    if (!findRow(QString()))
        throw db::DbError(db::JetError::NoCurrentRecord, QStringLiteral("Der Administrator fehlt in der Benutzerdatenbank."));
    // A second key pair would replace the private key that the existing wraps for the
    // Administrator depend on, and he could no longer open them.
    if (!keyText(QString(), kAdminPublic).isEmpty())
        throw db::DbError(db::JetError::DuplicateKey, QStringLiteral("Die Schlüssel des Administrators bestehen bereits."));
    const KeyCrypto::KeyPair pair = KeyCrypto::generateKeyPair();
    // The same derivation that verify() uses while Kennwort is empty, so the new Administrator can
    // log on without a password.
    const QByteArray wrapKey = KeyCrypto::installationWrapKey(m_installationKey, QString::fromLatin1(kAdministrator));
    // The three keys are committed together; a partial set would make verify() report KeysMissing
    // or createUser() fail.
    db::Transaction t(m_db);
    storeKey(QString(), kAdminPublic, QString::fromLatin1(pair.publicKey.toBase64()));
    storeKey(QString(), kAdminPrivate, KeyCrypto::wrap(wrapKey, pair.privateKey, context("admin-private", QString())));
    storeKey(QString(), kOwnWrap, KeyCrypto::wrap(wrapKey, newDatabaseKey(), context("database-key", QString())));
    t.commit();
}

// Finds the row, obtains the wrap key by password or installation key, then opens the stored keys
// with it. `user` is filled only when the status is Ok, so callers must check the status first.
LogOnResult UserKeys::verify(const QString& keyName, const QString& typedPassword) const
{
    LogOnResult result;
    const auto row = findRow(keyName);
    if (!row) {
        result.status = KeyStatus::UnknownUser;
        return result;
    }
    const QString typed = KeyCrypto::normalisePassword(typedPassword);
    QByteArray wrapKey;
    if (!row->kennwort.isEmpty()) {
        if (typed.isEmpty()) {
            result.status = KeyStatus::NoPasswordGiven;
            return result;
        }
        // The length is tested first, so an overlong text never reaches the verifier check. A
        // match also fills wrapKey.
        if (typed.size() > kMaxPasswordLength || !KeyCrypto::checkVerifier(row->kennwort, typed, &wrapKey)) {
            result.status = KeyStatus::WrongPassword;
            return result;
        }
    } else {
        // With no verifier stored, the typed text plays no part in the result.
        wrapKey = KeyCrypto::installationWrapKey(m_installationKey, row->keyName);
    }
    UnlockedUser user;
    user.keyName = row->keyName;
    // Uses the name as stored, not as typed, for both the lookup and the context.
    const auto databaseKey = KeyCrypto::unwrap(wrapKey, keyText(row->keyName, kOwnWrap), context("database-key", row->keyName));
    // A missing wrap and one that does not open give the same status.
    if (!databaseKey) {
        result.status = KeyStatus::KeysMissing;
        return result;
    }
    user.databaseKey = *databaseKey;
    // The Administrator also needs his private key, without which he could not open other users'
    // wraps. If it does not open, the whole log-on fails.
    if (isAdministrator(row->keyName)) {
        const auto adminKey = unlockAdministratorKey(wrapKey);
        if (!adminKey) {
            result.status = KeyStatus::KeysMissing;
            return result;
        }
        user.administratorKey = *adminKey;
    }
    result.status = KeyStatus::Ok;
    result.user = std::move(user);
    return result;
}

// An unknown user gives false as well, so false does not prove that the user exists.
bool UserKeys::hasPassword(const QString& keyName) const
{
    const auto row = findRow(keyName);
    return row && !row->kennwort.isEmpty();
}

// Returns the new database key unwrapped, so that the caller can use it for the user's database.
// All checks come before the first write.
QByteArray UserKeys::createUser(const NewUser& user)
{
    const QString password = KeyCrypto::normalisePassword(user.password);
    if (password.size() > kMaxPasswordLength)
        throw std::invalid_argument("password longer than 14 characters");
    if (isAdministrator(user.ursprungsbenutzername))
        throw db::DbError(db::JetError::DuplicateKey, QStringLiteral("Der Administrator besteht bereits."));
    const QByteArray adminPublic = QByteArray::fromBase64(keyText(QString(), kAdminPublic).toLatin1());
    // A missing public key decodes to an empty array, so the size test catches it along with a
    // damaged one.
    if (adminPublic.size() != KeyCrypto::kKeyBytes)
        throw db::DbError(db::JetError::NoCurrentRecord, QStringLiteral("Die Schlüssel des Administrators fehlen."));

    const QByteArray databaseKey = newDatabaseKey();
    QString verifier;
    const QByteArray wrapKey = ownWrapKey(user.ursprungsbenutzername, password, &verifier);
    // Empty texts are stored as Null; for Kennwort this is the state without a password.
    const auto textOrNull = [](const QString& s) { return s.isEmpty() ? db::Value() : db::Value(s); };

    // Covers the row and both wraps. A name already taken is refused by the unique indexes of
    // Benutzer, and the commit is then not reached.
    db::Transaction t(m_db);
    db::Recordset rs = m_db.openTable(QStringLiteral("Benutzer"));
    rs.addNew();
    rs.setField(QStringLiteral("Benutzername"), textOrNull(user.benutzername));
    rs.setField(QStringLiteral("Ursprungsbenutzername"), textOrNull(user.ursprungsbenutzername));
    rs.setField(QStringLiteral("Notizen"), textOrNull(user.notizen));
    rs.setField(QStringLiteral("Kennwort"), textOrNull(verifier));
    rs.setField(QStringLiteral("Datenordner"), textOrNull(user.datenordner));
    rs.setField(QStringLiteral("Angelegt"), db::Value(user.angelegt));
    rs.update();
    rs.close();
    storeKey(user.ursprungsbenutzername, kOwnWrap,
             KeyCrypto::wrap(wrapKey, databaseKey, context("database-key", user.ursprungsbenutzername)));
    // Wraps the same database key a second time, so the Administrator can set a new password for a
    // user who has forgotten the old one.
    storeKey(user.ursprungsbenutzername, kEscrowWrap,
             KeyCrypto::wrapForPublicKey(adminPublic, databaseKey, context("admin-escrow", user.ursprungsbenutzername)));
    t.commit();
    return databaseKey;
}

// Expects a password that is already normalised and checked for length, as its callers provide.
// The wrap for the Administrator is left alone, because it does not depend on the password.
void UserKeys::rewrapOwn(const QString& keyName, const QByteArray& databaseKey, const QString& newPassword,
                         const QByteArray* administratorKey)
{
    QString verifier;
    const QByteArray wrapKey = ownWrapKey(keyName, newPassword, &verifier);
    db::Transaction t(m_db);
    // Verifier and wraps must change in one transaction. With a new verifier and an old wrap, the
    // right password would be accepted but the key would not open.
    m_db.execute(QStringLiteral("UPDATE Benutzer SET Kennwort = ? WHERE Ursprungsbenutzername = ?;"),
                 {verifier.isEmpty() ? db::Value() : db::Value(verifier), db::Value(canonical(keyName))});
    storeKey(keyName, kOwnWrap, KeyCrypto::wrap(wrapKey, databaseKey, context("database-key", keyName)));
    // The Administrator's private key lies under the same wrap key as his database key, so it has
    // to be wrapped again too.
    if (administratorKey)
        storeKey(keyName, kAdminPrivate, KeyCrypto::wrap(wrapKey, *administratorKey, context("admin-private", keyName)));
    t.commit();
}

KeyStatus UserKeys::changePassword(const QString& keyName, const QString& oldPassword, const QString& newPassword)
{
    const QString password = KeyCrypto::normalisePassword(newPassword);
    if (password.size() > kMaxPasswordLength)
        return KeyStatus::PasswordTooLong;
    // The old password is needed not just as proof: verify() also yields the unwrapped keys that
    // are wrapped again below. Its failure status is passed on unchanged.
    const LogOnResult checked = verify(keyName, oldPassword);
    if (checked.status != KeyStatus::Ok)
        return checked.status;
    const UnlockedUser& u = *checked.user;
    rewrapOwn(u.keyName, u.databaseKey, password, u.isAdministrator() ? &u.administratorKey : nullptr);
    return KeyStatus::Ok;
}

KeyStatus UserKeys::setPasswordAsAdministrator(const UnlockedUser& admin, const QString& keyName,
                                               const QString& newPassword)
{
    const QString password = KeyCrypto::normalisePassword(newPassword);
    if (password.size() > kMaxPasswordLength)
        return KeyStatus::PasswordTooLong;
    const auto row = findRow(keyName);
    if (!row)
        return KeyStatus::UnknownUser;
    // Being marked as Administrator is not enough: the public key computed from the private key in
    // hand must equal the stored one.
    if (!admin.isAdministrator()
        || KeyCrypto::publicKeyOf(admin.administratorKey)
               != QByteArray::fromBase64(keyText(QString(), kAdminPublic).toLatin1()))
        return KeyStatus::NotAdministrator;
    // His own keys are already unwrapped in `admin`, and there is no Administrator wrap for him
    // that adminOpen() could read.
    if (isAdministrator(row->keyName)) {
        rewrapOwn(row->keyName, admin.databaseKey, password, &admin.administratorKey);
        return KeyStatus::Ok;
    }
    const auto databaseKey = adminOpen(admin, row->keyName);
    if (!databaseKey)
        return KeyStatus::KeysMissing;
    rewrapOwn(row->keyName, *databaseKey, password, nullptr);
    return KeyStatus::Ok;
}

// Works from keys unlocked earlier, so the old password is not asked for.
KeyStatus UserKeys::setOwnPassword(const UnlockedUser& user, const QString& newPassword)
{
    const QString password = KeyCrypto::normalisePassword(newPassword);
    if (password.size() > kMaxPasswordLength)
        return KeyStatus::PasswordTooLong;
    const auto row = findRow(user.keyName);
    if (!row)
        return KeyStatus::UnknownUser;
    // Wrapping an empty key would overwrite the stored one and lose access to the user's database.
    if (user.databaseKey.isEmpty())
        return KeyStatus::KeysMissing;
    // Passes the password as typed, since the called method normalises it itself, and gains the
    // check of the private key.
    if (isAdministrator(row->keyName))
        return setPasswordAsAdministrator(user, row->keyName, newPassword);
    rewrapOwn(row->keyName, user.databaseKey, password, nullptr);
    return KeyStatus::Ok;
}

// Nullopt means that `admin` is not the Administrator or that the stored wrap does not open.
std::optional<QByteArray> UserKeys::adminOpen(const UnlockedUser& admin, const QString& keyName) const
{
    if (!admin.isAdministrator())
        return std::nullopt;
    if (isAdministrator(keyName))
        return admin.databaseKey;
    return KeyCrypto::unwrapWithPrivateKey(admin.administratorKey, keyText(keyName, kEscrowWrap),
                                           context("admin-escrow", keyName));
}

void UserKeys::removeUser(const QString& keyName)
{
    if (isAdministrator(keyName))
        throw std::invalid_argument("the Administrator cannot be removed");
    // The row and its keys go together. With both wraps deleted, the database key can no longer be
    // recovered from this database.
    db::Transaction t(m_db);
    m_db.execute(QStringLiteral("DELETE FROM Benutzer WHERE Ursprungsbenutzername = ?;"), {db::Value(canonical(keyName))});
    m_db.execute(QStringLiteral("DELETE FROM [Benutzerschlüssel] WHERE Ursprungsbenutzername = ?;"),
                 {db::Value(canonical(keyName))});
    t.commit();
}

} // namespace vantrel::userdb
