/*
 * Creates a user in one pass: it checks the input, prepares the folder, writes the user's row and
 * keys, and then builds the connection database with the key just made. The checks on names and
 * passwords come first, so a refusal there leaves disk and tables untouched. If the build fails,
 * the rows are removed again. The key is handed back in CreatedUser so that
 * LogOnModel::logOnCreated() can log the user on.
 */
#include "NewUserCreation.h"

#include "conndb/ConnectionDatabase.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "userdb/KeyCrypto.h"
#include "userdb/UserDatabase.h"
#include "userdb/UserKeys.h"

#include <QDir>
#include <QFileInfo>

namespace vantrel::logon {

NewUserCreation::NewUserCreation(db::Database& userDb, QByteArray installationKey, int country)
    : m_db(userDb), m_installationKey(std::move(installationKey)), m_country(country)
{
}

// "Müller/Co." becomes "Müller_Co_": umlauts count as letters, while the slash and the dot are
// replaced. With no slash left, the name stays a single folder level in defaultFolder().
QString NewUserCreation::keyNameFor(const QString& name)
{
    QString key = name.trimmed();
    for (QChar& c : key)
        if (!c.isLetterOrNumber() && c != QLatin1Char(' ') && c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    return key;
}

QString NewUserCreation::defaultFolder(const QString& keyName)
{
    return userdb::UserDatabase::dataFolder() + keyName + QLatin1Char('/');
}

NewUserResult NewUserCreation::create(const NewUserInput& input)
{
    const QString name = input.name.trimmed();
    if (name.isEmpty())
        return {std::nullopt, QStringLiteral("Bitte geben Sie einen Benutzernamen ein.")};
    const QString keyName = keyNameFor(name);
    const auto users = userdb::UserDatabase::listUsers(m_db);
    // Both names are compared because different display names can share a key name: "A/B" and
    // "A.B" both give "A_B". Case is ignored, so "anna" collides with "Anna".
    const auto taken = [&] {
        for (const auto& u : users)
            if (u.benutzername.compare(name, Qt::CaseInsensitive) == 0
                || u.ursprungsbenutzername.compare(keyName, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    if (name.compare(QLatin1String(userdb::kAdministrator), Qt::CaseInsensitive) == 0
        || keyName.compare(QLatin1String(userdb::kAdministrator), Qt::CaseInsensitive) == 0
        || taken())
        return {std::nullopt, QStringLiteral("Ein Benutzer mit dem Namen '") + name
                                  + QStringLiteral("' ist bereits vorhanden.")};
    if (input.password != input.repeated)
        return {std::nullopt, QStringLiteral("Die beiden Kennwörter stimmen nicht überein.")};
    // The length is measured on the normalised password, not on the text as typed.
    if (userdb::KeyCrypto::normalisePassword(input.password).size() > userdb::kMaxPasswordLength)
        return {std::nullopt, QStringLiteral("Das Kennwort darf höchstens %1 Zeichen lang sein.")
                                  .arg(userdb::kMaxPasswordLength)};

    // cleanPath() drops a trailing slash, so it is added afterwards: "/daten/anna//" becomes
    // "/daten/anna" and then "/daten/anna/".
    QString folder = input.folder.trimmed().isEmpty() ? defaultFolder(keyName) : QDir::cleanPath(input.folder.trimmed());
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QString database = conndb::connectionDatabasePath(folder);
    // mkpath() also succeeds for a folder that exists already, so the second test is what keeps an
    // existing connection database from being built over.
    if (!QDir().mkpath(folder) || QFileInfo::exists(database))
        return {std::nullopt, QStringLiteral("Im Datenordner '") + folder
                                  + QStringLiteral("' kann keine neue Verbindungsdatenbank angelegt werden.")};

    userdb::UserKeys keys(m_db, m_installationKey);
    userdb::NewUser user;
    user.benutzername = name;
    user.ursprungsbenutzername = keyName;
    user.datenordner = folder;
    user.password = input.password;
    user.angelegt = OleDate::fromDateTime(QDateTime::currentDateTime());
    // The keys must exist before the build, as the new database is created with the key returned
    // here.
    const QByteArray key = keys.createUser(user);

    const auto built = conndb::ConnectionDatabase::BuildNewDB(database, key, m_country, false);
    if (built.failed) {
        // Without his database the user could not work: take the row and keys back.
        m_db.execute(QStringLiteral("DELETE FROM Benutzerschlüssel WHERE Ursprungsbenutzername = ?"), {db::Value(keyName)});
        m_db.execute(QStringLiteral("DELETE FROM Benutzer WHERE Ursprungsbenutzername = ?"), {db::Value(keyName)});
        return {std::nullopt, built.messages.isEmpty() ? built.errorDescription : built.messages.join(QLatin1Char('\n'))};
    }
    return {CreatedUser{keyName, folder, key}, QString()};
}

} // namespace vantrel::logon
