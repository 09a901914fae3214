/*
 * Finds the folder and key of the connection database to show. The own database comes straight
 * from the log-on values; another user's needs a row in the user database first and then a key
 * from keyOf. A failed step returns early with a refusal text and no source, so callers check
 * source before using it.
 */
#include "ShownUserSource.h"

#include "../shell/LogOnValues.h"

#include "db/DbError.h"
#include "userdb/UserDatabase.h"

namespace vantrel::app::connlist {

ShownUserSource shownUserSource(const QString& benutzer, const LogOnValues& values, settings::SettingsStore& settings,
                                const DatabaseKeyLookup& keyOf)
{
    ShownUserSource result;
    if (benutzer.isEmpty()) {
        // The own folder is taken as it stands, and neither the user database nor keyOf is asked.
        result.source = ListSource{values.sDatenordner, values.databaseKey};
        return result;
    }
    QString folder;
    bool found = false;
    try {
        auto db = userdb::UserDatabase::open(values.sBenutzerDB, userdb::UserDatabase::installationKey(settings),
                                             db::OpenOptions{false, true});
        // The loop runs to the end, so with equal names the last row's folder counts.
        for (const auto& user : userdb::UserDatabase::listUsers(db))
            if (user.ursprungsbenutzername == benutzer) {
                folder = user.datenordner;
                found = true;
            }
    } catch (const db::DbError& e) {
        result.refusal = QStringLiteral("Die Benutzerdatenbank kann nicht gelesen werden.\n\n") + e.description();
        return result;
    }
    if (!found) {
        result.refusal = QStringLiteral("Den Benutzer ") + benutzer + QStringLiteral(" gibt es nicht mehr.");
        // Set only when the database was read and holds no such row; a read error or a missing key
        // leaves it false.
        result.userGone = true;
        return result;
    }
    QString reason;
    const auto key = keyOf(benutzer, &reason);
    if (!key) {
        result.refusal = QStringLiteral("Die Verbindungen von ") + benutzer
                         + QStringLiteral(" können nicht angezeigt werden.\n\n") + reason;
        return result;
    }
    // File names are appended directly to the folder. An empty folder stays empty, since a slash
    // alone would point to the root directory.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    result.source = ListSource{folder, *key};
    return result;
}

std::optional<QStringList> otherUserNames(const LogOnValues& values, settings::SettingsStore& settings)
{
    try {
        auto db = userdb::UserDatabase::open(values.sBenutzerDB, userdb::UserDatabase::installationKey(settings),
                                             db::OpenOptions{false, true});
        QStringList names;
        for (const auto& user : userdb::UserDatabase::listUsers(db))
            if (user.ursprungsbenutzername != QLatin1String(userdb::kAdministrator))
                names << user.ursprungsbenutzername;
        return names;
    } catch (const db::DbError&) {
        // Differs from an empty list, which means the database was read but holds no other users.
        return std::nullopt;
    }
}

} // namespace vantrel::app::connlist
