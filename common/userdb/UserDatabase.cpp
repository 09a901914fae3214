/*
 * Creates and opens the user database and answers the questions a log-on needs: how many users
 * there are, whether a password is set and which names to list. A user has a display name and a
 * separate key name, and the stored keys are filed under the key name. BuildUserDB() lays down the
 * tables and the Administrator row, then leaves the making of his keys to UserKeys. The query
 * methods keep no state and work on a database the caller has opened.
 */
#include "userdb/UserDatabase.h"

#include <QDir>
#include <QtGlobal>

#include "db/Recordset.h"
#include "settings/SettingsStore.h"
#include "userdb/UserKeys.h"

namespace vantrel::userdb {

using db::FieldDef;
using db::FieldType;
using db::IndexDef;
using db::TableDef;

namespace {

// The index takes the name of its field. A primary index is marked unique as well, whatever
// `unique` says.
IndexDef index(const QString& field, bool primary = false, bool unique = false)
{
    return IndexDef{field, field, primary, primary || unique};
}

// Ignores case but trims nothing, and an empty name does not count as the Administrator here.
bool isAdministratorName(const QString& keyName)
{
    return keyName.compare(QLatin1String(kAdministrator), Qt::CaseInsensitive) == 0;
}

} // namespace

QString UserDatabase::dataFolder()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))   // the XDG rule: relative values are ignored
        base = QDir::homePath() + QStringLiteral("/.local/share");
    // cleanPath() drops a trailing slash, so it is added afterwards. With XDG_DATA_HOME=/data/ the
    // steps give /data//vantrel, /data/vantrel and finally /data/vantrel/.
    return QDir::cleanPath(base + QStringLiteral("/vantrel")) + QLatin1Char('/');
}

QString UserDatabase::defaultPath()
{
    return dataFolder() + QLatin1String(kUserDatabaseFileName);
}

QByteArray UserDatabase::installationKey(const settings::SettingsStore& settings)
{
    QString key = settings.get(QLatin1String(kInstallationKeySection), QLatin1String(kInstallationKeyName),
                               QLatin1String(kInstallationKeyDefault));
    // An empty key would create an unencrypted file; the default stands in for it.
    if (key.isEmpty())
        key = QLatin1String(kInstallationKeyDefault);
    // The encoding is part of the key: another one would turn a setting with umlauts into
    // different bytes, and existing files would no longer open.
    return key.toUtf8();
}

TableDef UserDatabase::benutzerTable()
{
    TableDef t;
    t.name = QStringLiteral("Benutzer");
    // The key name stays apart from the display name because Benutzerschlüssel refers to it; a new
    // display name leaves the keys findable.
    t.fields = {
        FieldDef::text(QStringLiteral("Benutzername"), 50),
        FieldDef::text(QStringLiteral("Ursprungsbenutzername"), 50),
        [] { auto f = FieldDef::of(QStringLiteral("Notizen"), FieldType::Memo); f.allowZeroLength = true; return f; }(),
        // Wider than the 14 characters a password may have: it keeps the verifier.
        FieldDef::text(QStringLiteral("Kennwort"), kKennwortWidth, true),
        FieldDef::text(QStringLiteral("Datenordner"), 255),
        FieldDef::of(QStringLiteral("Angelegt"), FieldType::Date),
        FieldDef::of(QStringLiteral("Angemeldet"), FieldType::Date),
        FieldDef::of(QStringLiteral("Abgemeldet"), FieldType::Date),
    };
    // Both names are unique, so neither can lead to two users. The other indexes allow repeated
    // values, such as a shared data folder.
    t.indexes = {
        index(QStringLiteral("Benutzername"), true),
        index(QStringLiteral("Ursprungsbenutzername"), false, true),
        index(QStringLiteral("Kennwort")),
        index(QStringLiteral("Datenordner")),
        index(QStringLiteral("Angemeldet")),
        index(QStringLiteral("Abgemeldet")),
    };
    return t;
}

TableDef UserDatabase::benutzerrechteTable()
{
    TableDef t;
    t.name = QStringLiteral("Benutzerrechte");
    t.fields = {
        FieldDef::text(QStringLiteral("Benutzername"), 50),
        FieldDef::text(QStringLiteral("Rechtname"), 50),
        FieldDef::text(QStringLiteral("Rechtwert"), 255),
    };
    // No index is unique, since one user can hold many rights and one right can belong to many
    // users.
    t.indexes = {index(QStringLiteral("Benutzername")), index(QStringLiteral("Rechtname")),
                 index(QStringLiteral("Rechtwert"))};
    return t;
}

TableDef UserDatabase::benutzerschluesselTable()
{
    TableDef t;
    t.name = QStringLiteral("Benutzerschlüssel");
    t.fields = {
        FieldDef::text(QStringLiteral("Ursprungsbenutzername"), 50),
        FieldDef::text(QStringLiteral("Schlüsselart"), 20),
        FieldDef::text(QStringLiteral("Schlüssel"), 255),
    };
    // The indexes do not stop a second row for the same user and kind; UserKeys::storeKey()
    // prevents it by deleting before it inserts.
    t.indexes = {index(QStringLiteral("Ursprungsbenutzername")), index(QStringLiteral("Schlüsselart"))};
    return t;
}

bool UserDatabase::BuildUserDB(const QString& path, const QByteArray& installationKey, QString* error)
{
    try {
        // Thrown inside the try block, so an empty key comes back as false with a text, like an
        // engine error.
        if (installationKey.isEmpty())
            throw db::DbError(db::JetError::NotAValidPassword, QStringLiteral("Kein Schlüssel für die Benutzerdatenbank."));
        db::Database d = db::Database::create(path, installationKey);
        d.createTable(benutzerTable());
        d.createTable(benutzerrechteTable());
        d.createTable(benutzerschluesselTable());
        {
            // The row must exist before the keys are made, because initialiseAdministrator() looks
            // it up and throws without it. Kennwort is left unset, which means no password.
            db::Recordset rs = d.openTable(QStringLiteral("Benutzer"));
            rs.addNew();
            rs.setField(QStringLiteral("Benutzername"), QString::fromLatin1(kAdministrator));
            rs.setField(QStringLiteral("Ursprungsbenutzername"), QString::fromLatin1(kAdministrator));
            rs.update();
            rs.close();
        }
        UserKeys(d, installationKey).initialiseAdministrator();
        d.close();
        return true;
    } catch (const db::DbError& e) {
        if (error)
            *error = e.description();
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
    }
    return false;
}

db::Database UserDatabase::open(const QString& path, const QByteArray& installationKey, const db::OpenOptions& options)
{
    // The engine takes the options before the key, the reverse of this method's order.
    return db::Database::open(path, options, installationKey);
}

int UserDatabase::countUsers(db::Database& db)
{
    return int(db.scalar(QStringLiteral("SELECT COUNT(Benutzername) AS Benutzeranzahl FROM Benutzer;")).toLong());
}

bool UserDatabase::administratorHasPassword(db::Database& db)
{
    const db::Value v = db.scalar(QStringLiteral("SELECT Kennwort FROM Benutzer WHERE Ursprungsbenutzername = ?;"),
                                  {db::Value(QString::fromLatin1(kAdministrator))});
    // A Null and an empty Kennwort both mean that no password is set.
    return !v.toString().isEmpty();
}

bool UserDatabase::needsLogOnDialog(db::Database& db)
{
    // The password is looked up only when there is at most one user. A fresh file has one user
    // without a password, so the result is false.
    return countUsers(db) > 1 || administratorHasPassword(db);
}

std::vector<UserEntry> UserDatabase::listUsers(db::Database& db)
{
    // Two lists keep the order of the query within each group. If the Administrator is displayed
    // as "Zentrale", the rows Anna, Bernd, Zentrale come back as Zentrale, Anna, Bernd.
    std::vector<UserEntry> admin;
    std::vector<UserEntry> others;
    db::Recordset rs = db.openRecordset(QStringLiteral(
        "SELECT Benutzername, Ursprungsbenutzername, Datenordner, Kennwort FROM Benutzer ORDER BY Benutzername;"));
    for (; !rs.eof(); rs.moveNext()) {
        UserEntry e;
        e.benutzername = rs.field(QStringLiteral("Benutzername")).toString();
        e.ursprungsbenutzername = rs.field(QStringLiteral("Ursprungsbenutzername")).toString();
        e.datenordner = rs.field(QStringLiteral("Datenordner")).toString();
        // Only whether a verifier is there; the list never carries it.
        e.hasPassword = !rs.field(QStringLiteral("Kennwort")).toString().isEmpty();
        (isAdministratorName(e.ursprungsbenutzername) ? admin : others).push_back(std::move(e));
    }
    rs.close();
    admin.insert(admin.end(), others.begin(), others.end());
    return admin;
}

std::optional<QString> UserDatabase::keyNameOf(db::Database& db, const QString& benutzername)
{
    db::Recordset rs = db.openRecordset(
        QStringLiteral("SELECT Ursprungsbenutzername FROM Benutzer WHERE Benutzername = ?;"), {db::Value(benutzername)});
    // Nullopt means that no row has this display name; a row with an empty key name would give an
    // empty text instead.
    if (rs.eof())
        return std::nullopt;
    return rs.field(0).toString();
}

} // namespace vantrel::userdb
