/*
 * Answers questions about the user's rights and the keys of connection databases, and changes
 * passwords. Whatever the session in CounterState cannot answer is read from the user database,
 * opened anew for the call, so changes made in the meantime count. A DbError is caught inside the
 * method: its text goes to m_lastError, which the methods clear when they begin, and the caller
 * gets a fallback or a refusal. A caller who needs the cause must therefore read lastError before
 * the next call.
 */
#include "SessionAccess.h"

#include "CounterState.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "settings/SettingsStore.h"
#include "sys/PathGuard.h"
#include "userdb/UserDatabase.h"
#include "userdb/UserKeys.h"

namespace vantrel::counter {

namespace {
// Each folder has to lie inside the other, which is true only for the same one. An empty path
// matches nothing, so a user without a folder is never taken for the owner of another.
bool sameFolder(const QString& a, const QString& b)
{
    return !a.isEmpty() && !b.isEmpty() && sys::isPathInside(a, b) && sys::isPathInside(b, a);
}

// The user database opened with the installation key, and its keys.
struct KeyedUserDatabase {
    KeyedUserDatabase(const settings::SettingsStore& settings, const QString& path)
        : installationKey(userdb::UserDatabase::installationKey(settings)),
          db(userdb::UserDatabase::open(path, installationKey)),
          keys(db, installationKey)
    {
    }
    // The order of these three members matters: they are initialised as declared, db is opened
    // with installationKey, and keys needs both.
    QByteArray installationKey;
    db::Database db;
    userdb::UserKeys keys;
};

// Built from the keys that the session already holds, so the Administrator is not asked for his
// password again.
userdb::UnlockedUser administratorOf(const CounterSession& session)
{
    return {QString::fromLatin1(userdb::kAdministrator), session.databaseKey, session.administratorKey};
}
}

SessionAccess::SessionAccess(const CounterState& state, settings::SettingsStore& settings)
    : m_state(state), m_settings(settings)
{
}

bool SessionAccess::hasRight(const QString& rechtname, bool withoutRow, bool onError) const
{
    m_lastError.clear();
    const auto& session = m_state.session;
    // Answered before the database is opened, so the Administrator keeps his rights even when it
    // cannot be read.
    if (session.isAdministrator())
        return true;
    try {
        auto db = userdb::UserDatabase::open(m_state.sBenutzerDB, userdb::UserDatabase::installationKey(m_settings));
        const db::Value v = db.scalar(QStringLiteral("SELECT Rechtwert FROM Benutzerrechte WHERE Benutzername = ? "
                                                     "AND Rechtname = ?"),
                                      {db::Value(session.sBenutzername), db::Value(rechtname)});
        // A null result gives `withoutRow`. Otherwise the text is read as a number: " 1 " grants
        // the right, while "0" or text that is no number denies it.
        return v.isNull() ? withoutRow : v.toString().trimmed().toInt() != 0;
    } catch (const db::DbError& e) {
        m_lastError = e.description();
        return onError;
    }
}

// An unreadable user database denies this right just as a missing row does.
bool SessionAccess::mayEndCounter() const { return hasRight(QStringLiteral("Beenden"), false, false); }

// Unknown (user database unreadable): monitoring stays on.
bool SessionAccess::mayStopMonitoring() const { return hasRight(QStringLiteral("Überwachen"), true, false); }

QStringList SessionAccess::knownDataFolders() const
{
    m_lastError.clear();
    // The configured folder goes in before the database is read, so the list has at least this
    // entry when the reading fails. Duplicates are not removed.
    QStringList folders{m_settings.get(QStringLiteral("Global"), QStringLiteral("DatabaseFolder"),
                                       userdb::UserDatabase::dataFolder())};
    try {
        auto db = userdb::UserDatabase::open(m_state.sBenutzerDB, userdb::UserDatabase::installationKey(m_settings));
        for (const auto& user : userdb::UserDatabase::listUsers(db))
            if (!user.datenordner.isEmpty())
                folders << user.datenordner;
    } catch (const db::DbError& e) {
        m_lastError = e.description();
    }
    return folders;
}

std::optional<QByteArray> SessionAccess::databaseKeyFor(const QString& folder) const
{
    m_lastError.clear();
    const auto& session = m_state.session;
    // The user's own folder is answered from the session, without the user database.
    if (sameFolder(folder, session.sDatenordner))
        return session.databaseKey;
    // The Administrator's own folder moved in the user dialogs: his key goes with it.
    if (session.isAdministrator()
        && sameFolder(folder, m_settings.get(QStringLiteral("Global"), QStringLiteral("DatabaseFolder"))))
        return session.databaseKey;
    // Other users' folders need the Administrator's own key. lastError stays empty here, which
    // tells this refusal from a database error.
    if (!session.isAdministrator() || session.administratorKey.isEmpty())
        return std::nullopt;
    try {
        KeyedUserDatabase users(m_settings, m_state.sBenutzerDB);
        // The first user with a matching folder decides, even if his key cannot be opened. The key
        // is looked up by ursprungsbenutzername, and the Administrator's row is skipped because
        // his folders were compared above.
        for (const auto& user : userdb::UserDatabase::listUsers(users.db))
            if (user.ursprungsbenutzername != QLatin1String(userdb::kAdministrator)
                && sameFolder(folder, user.datenordner))
                return users.keys.adminOpen(administratorOf(session), user.ursprungsbenutzername);
    } catch (const db::DbError& e) {
        m_lastError = e.description();
    }
    return std::nullopt;
}

std::optional<QByteArray> SessionAccess::databaseKeyOfUser(const QString& keyName, QString* reason) const
{
    m_lastError.clear();
    const auto& session = m_state.session;
    // `reason` may be null; the caller then learns only that there is no key.
    const auto refuse = [&](const QString& why) -> std::optional<QByteArray> {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    if (!session.isAdministrator() || session.administratorKey.isEmpty())
        return refuse(QStringLiteral("Nur der Administrator kann die Verbindungen anderer Benutzer einsehen."));
    try {
        KeyedUserDatabase users(m_settings, m_state.sBenutzerDB);
        if (auto key = users.keys.adminOpen(administratorOf(session), keyName))
            return key;
        // The database was readable but gave no key, so lastError stays empty, unlike in the catch
        // branch below.
        return refuse(QStringLiteral("Der Schlüssel der Verbindungsdatenbank von %1 lässt sich nicht öffnen.").arg(keyName));
    } catch (const db::DbError& e) {
        m_lastError = e.description();
        return refuse(QStringLiteral("Die Benutzerdatenbank kann nicht gelesen werden: ") + e.description());
    }
}

bool SessionAccess::setPassword(const QString& keyName, const QString& password, QString* reason) const
{
    m_lastError.clear();
    const auto& session = m_state.session;
    const auto refuse = [&](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    try {
        KeyedUserDatabase users(m_settings, m_state.sBenutzerDB);
        userdb::UserKeys& keys = users.keys;
        userdb::KeyStatus status;
        // The Administrator's way goes past the right checks of the other branch and takes any key
        // name.
        if (session.isAdministrator()) {
            status = keys.setPasswordAsAdministrator(administratorOf(session), keyName, password);
        } else {
            // Upper and lower case do not matter: "anna" passes for the session's "Anna". The
            // change below then uses the session's spelling.
            if (keyName.compare(session.sUrsprungsbenutzername, Qt::CaseInsensitive) != 0)
                return refuse(QStringLiteral("Nur der Administrator kann das Kennwort eines anderen Benutzers ändern."));
            // hasRight opens the user database a second time. If that fails, the change is refused
            // with this text and lastError holds the cause.
            if (!hasRight(QStringLiteral("KennwortÄndern"), true, false))
                return refuse(QStringLiteral("Sie dürfen Ihr Kennwort nicht ändern."));
            // A password made only of blanks needs the right to remove it, just like an empty one.
            if (password.trimmed().isEmpty() && !hasRight(QStringLiteral("KennwortLöschen"), true, false))
                return refuse(QStringLiteral("Ihr Administrator hat bestimmt, dass eine Anmeldung bei Vantrel nur mit "
                                             "Kennwort möglich ist."));
            // The administrator key stays empty, since this user has only his own database key to
            // offer.
            const userdb::UnlockedUser self{session.sUrsprungsbenutzername, session.databaseKey, QByteArray()};
            status = keys.setOwnPassword(self, password);
        }
        switch (status) {
        case userdb::KeyStatus::Ok:
            return true;
        case userdb::KeyStatus::PasswordTooLong:
            return refuse(QStringLiteral("Das Kennwort darf höchstens %1 Zeichen lang sein.").arg(userdb::kMaxPasswordLength));
        case userdb::KeyStatus::UnknownUser:
            return refuse(QStringLiteral("Der Benutzer ist nicht mehr vorhanden."));
        default:
            return refuse(QStringLiteral("Der Schlüssel der Verbindungsdatenbank lässt sich nicht öffnen."));
        }
    } catch (const db::DbError& e) {
        m_lastError = e.description();
        return refuse(QStringLiteral("Die Benutzerdatenbank kann nicht geschrieben werden: ") + e.description());
    }
}

} // namespace vantrel::counter
