/*
 * Reads and writes users and the Administrator's settings, holding only the path and the
 * installation key between calls. Each operation opens its own connection through open(),
 * read-only for queries, and drops it on return. Changes of several rows run in a transaction. The
 * Administrator's rows in Benutzerrechte do double duty: they hold the template of rights and,
 * under further names, his program settings.
 */
#include "users/UserStore.h"

#include "db/Transaction.h"

namespace vantrel::users {

namespace {
const QString kAdmin = QString::fromLatin1(userdb::kAdministrator);

db::Value textOrNull(const QString& s)
{
    return s.isEmpty() ? db::Value() : db::Value(s);
}

// Adds or edits one of the Administrator's settings rows.
void putAdminRow(db::Database& d, const QString& rechtname, const QString& value)
{
    // Update first, insert only if nothing was hit, as in writeRights(). It opens no transaction
    // of its own and relies on the one in saveAdminSettings().
    const int changed = d.execute(
        QStringLiteral("UPDATE Benutzerrechte SET Rechtwert = ? WHERE Benutzername = ? AND Rechtname = ?"),
        {db::Value(value), db::Value(kAdmin), db::Value(rechtname)});
    if (changed == 0)
        d.execute(QStringLiteral("INSERT INTO Benutzerrechte (Benutzername, Rechtname, Rechtwert) VALUES (?, ?, ?)"),
                  {db::Value(kAdmin), db::Value(rechtname), db::Value(value)});
}
}

QString unreadableText(const db::DbError& error)
{
    return QStringLiteral("Die Benutzerdatenbank kann nicht gelesen werden:\r") + error.description();
}

UserStore::UserStore(QString path, QByteArray installationKey)
    : m_path(std::move(path)), m_installationKey(std::move(installationKey))
{
}

db::Database UserStore::open(bool readOnly) const
{
    db::OpenOptions options;
    options.readOnly = readOnly;
    return userdb::UserDatabase::open(m_path, m_installationKey, options);
}

AdminSettings UserStore::loadAdminSettings() const
{
    db::Database d = open(true);
    AdminSettings s;
    s.rights = readRights(d, kAdmin, true);
    // A second pass over the same rows, for the four names readRights() skips because they are not
    // in rightsTable(). A setting without a row keeps its initial value from AdminSettings.
    db::RowReader r = d.readRows(
        QStringLiteral("SELECT Rechtname, Rechtwert FROM Benutzerrechte WHERE Benutzername = ?"), {db::Value(kAdmin)});
    while (r.next()) {
        const QString name = r.field(0).toString();
        const QString value = r.field(1).toString();
        // Only the number 1 counts here, whereas the two switches below accept any number but 0: a
        // stored "2" is off here and on there.
        if (name == QLatin1String("SpeicherordnerZugewiesen"))
            s.speicherordnerZugewiesen = value.trimmed().toInt() == 1;
        else if (name == QLatin1String("Speicherordner"))
            s.speicherordner = value;
        else if (name == QLatin1String("AnmeldenAlsNeuerBenutzerZulassen"))
            s.anmeldenAlsNeuerBenutzer = value.trimmed().toInt() != 0;
        else if (name == QLatin1String("AutoAnmelden"))
            s.autoAnmelden = value.trimmed().toInt() != 0;
    }
    return s;
}

void UserStore::saveAdminSettings(const AdminSettings& s) const
{
    db::Database d = open();
    db::Transaction t(d);
    writeRights(d, kAdmin, s.rights);
    putAdminRow(d, QStringLiteral("SpeicherordnerZugewiesen"), s.speicherordnerZugewiesen ? QStringLiteral("1") : QStringLiteral("0"));
    // An empty folder is not written, so a path stored earlier remains in its row.
    if (!s.speicherordner.isEmpty())
        putAdminRow(d, QStringLiteral("Speicherordner"), s.speicherordner);
    putAdminRow(d, QStringLiteral("AnmeldenAlsNeuerBenutzerZulassen"), s.anmeldenAlsNeuerBenutzer ? QStringLiteral("1") : QStringLiteral("0"));
    putAdminRow(d, QStringLiteral("AutoAnmelden"), s.autoAnmelden ? QStringLiteral("1") : QStringLiteral("0"));
    t.commit();
}

std::vector<userdb::UserEntry> UserStore::otherUsers() const
{
    db::Database d = open(true);
    auto all = userdb::UserDatabase::listUsers(d);
    std::vector<userdb::UserEntry> others;
    // Recognises the Administrator by key name, in any case, because that is the name a rename
    // through updateUser() does not change.
    for (auto& u : all)
        if (u.ursprungsbenutzername.compare(kAdmin, Qt::CaseInsensitive) != 0)
            others.push_back(std::move(u));
    return others;
}

UserDetails UserStore::loadUser(const QString& benutzername) const
{
    db::Database d = open(true);
    db::Recordset rs = d.openRecordset(
        QStringLiteral("SELECT Benutzername, Ursprungsbenutzername, Datenordner, Notizen, Kennwort, Angelegt, Angemeldet, "
                       "Abgemeldet FROM Benutzer WHERE Benutzername = ?"),
        {db::Value(benutzername)});
    if (rs.eof())
        throw db::DbError(db::JetError::NoCurrentRecord,
                          QStringLiteral("Der Benutzer '%1' ist nicht mehr vorhanden.").arg(benutzername));
    UserDetails u;
    u.benutzername = rs.field(0).toString();
    u.ursprungsbenutzername = rs.field(1).toString();
    u.datenordner = rs.field(2).toString();
    u.notizen = rs.field(3).toString();
    // Only the fact that a password is set leaves this method, not the stored verifier.
    u.hasPassword = !rs.field(4).toString().isEmpty();
    u.angelegt = rs.field(5);
    u.angemeldet = rs.field(6);
    u.abgemeldet = rs.field(7);
    rs.close();
    // The Administrator's rows are the template for others, so his rights keep their initial value
    // here; loadAdminSettings() reads them. Other users get the user defaults for missing rows.
    if (u.ursprungsbenutzername.compare(kAdmin, Qt::CaseInsensitive) != 0)
        u.rights = readRights(d, u.benutzername, false);
    return u;
}

bool UserStore::isPassword(const QString& keyName, const QString& typed) const
{
    db::Database d = open(true);
    userdb::UserKeys keys(d, m_installationKey);
    // verify() accepts any input for a user without a password, so without this test every typed
    // text would pass as his password.
    if (!keys.hasPassword(keyName))
        return false;
    return keys.verify(keyName, typed).status == userdb::KeyStatus::Ok;
}

QByteArray UserStore::addUser(const userdb::NewUser& user, const RightStates& rights) const
{
    db::Database d = open();
    userdb::UserKeys keys(d, m_installationKey);
    // createUser() completes its own transaction, so the user already exists before his rights are
    // written in a second one.
    QByteArray key = keys.createUser(user);
    try {
        db::Transaction t(d);
        // Rows left by an earlier user of the same name are replaced.
        writeRights(d, user.benutzername, rights);
        t.commit();
    } catch (const db::DbError&) {
        // Undoes the finished createUser() by hand, since rolling back t covers the rights alone.
        // removeUser() expects the key name, not the display name. The caller then gets the
        // original error and no key.
        keys.removeUser(user.ursprungsbenutzername);
        throw;
    }
    return key;
}

void UserStore::updateUser(const UserUpdate& u) const
{
    db::Database d = open();
    db::Transaction t(d);
    db::Recordset rs = d.openRecordset(QStringLiteral("SELECT * FROM Benutzer WHERE Benutzername = ?"), {db::Value(u.oldName)});
    if (rs.eof())
        throw db::DbError(db::JetError::NoCurrentRecord,
                          QStringLiteral("Der Benutzer '%1' ist nicht mehr vorhanden.").arg(u.oldName));
    rs.edit();
    rs.setField(QStringLiteral("Benutzername"), db::Value(u.newName));
    // An empty folder means "keep the present one", while empty notes are stored as null and so
    // clear the old ones.
    if (!u.datenordner.isEmpty())
        rs.setField(QStringLiteral("Datenordner"), db::Value(u.datenordner));
    rs.setField(QStringLiteral("Notizen"), textOrNull(u.notizen));
    rs.update();
    rs.close();
    // Rights are filed under the current name and must move with it. This has to come before
    // writeRights(), which would otherwise find no rows under the new name and insert a second
    // set. Wrapped keys need no change, as they go by the key name. The comparison is exact, so
    // changing "anna" to "Anna" also updates the rows.
    if (u.newName != u.oldName)
        d.execute(QStringLiteral("UPDATE Benutzerrechte SET Benutzername = ? WHERE Benutzername = ?"),
                  {db::Value(u.newName), db::Value(u.oldName)});
    writeRights(d, u.newName, u.rights);
    // The new name, the moved rows and the new rights take effect together, so no rights are left
    // behind under the old name.
    t.commit();
}

void UserStore::updateAdministratorNotes(const QString& notizen) const
{
    db::Database d = open();
    // A single statement needs no explicit transaction. The row is found by key name, and empty
    // notes are stored as null.
    d.execute(QStringLiteral("UPDATE Benutzer SET Notizen = ? WHERE Ursprungsbenutzername = ?"),
              {textOrNull(notizen), db::Value(kAdmin)});
}

} // namespace vantrel::users
