/*
 * Determines who uses the counter and builds that user's session. run opens the user database,
 * gets an unlocked user from the dialog, from automaticChoice or directly as the Administrator,
 * and then fills in names, data folder and rights. An empty key name stands for the Administrator
 * throughout. The session is assembled in a local object and copied into the state as the last
 * step, so an exception on the way leaves the former session in place.
 */
#include "CounterLogOn.h"

#include "CounterParts.h"
#include "CounterState.h"
#include "StartupSequence.h"

#include "db/Database.h"
#include "db/Recordset.h"
#include "settings/SettingsStore.h"
#include "userdb/UserDatabase.h"
#include "userdb/UserKeys.h"

#include <cstdio>
#include <pwd.h>
#include <unistd.h>

namespace vantrel::counter {

namespace {

QString withSlash(QString folder)
{
    // An empty folder stays empty; a slash added to it would make it the root folder.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace

CounterLogOn::CounterLogOn(settings::SettingsStore& settings, CounterParts& parts)
    : m_settings(settings), m_parts(parts)
{
}

QString CounterLogOn::osUserName()
{
    // The account database is asked first; the USER variable serves only when it has no entry for
    // this user id.
    if (const passwd* pw = ::getpwuid(::getuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

std::optional<QString> CounterLogOn::automaticChoice(db::Database& userDb, const CounterCommandLine& commandLine,
                                                     const QString& osUser)
{
    const db::Value autoRight = userDb.scalar(
        QStringLiteral("SELECT Rechtwert FROM Benutzerrechte WHERE Benutzername = ? AND Rechtname = ?"),
        {db::Value(QString::fromLatin1(userdb::kAdministrator)), db::Value(QStringLiteral("AutoAnmelden"))});
    // The right is read from the Administrator's row and so applies to the whole installation; the
    // switch has the same effect. Only the value "1" counts here.
    const bool byOsUser = commandLine.autoAnmelden() || autoRight.toString().trimmed() == QLatin1String("1");
    if (!byOsUser && !commandLine.hasBenutzer())
        return std::nullopt;
    // The OS user takes precedence when both ways are open. An OS user "anna" becomes "ANNA" and
    // matches the display name "Anna", since both sides are upper-cased.
    const QString name = byOsUser ? osUser.toUpper() : commandLine.benutzerName();
    for (const auto& user : userdb::UserDatabase::listUsers(userDb)) {
        // A matching user with a password is passed over: nobody is there to type it.
        if (user.benutzername.toUpper() == name && !user.hasPassword)
            return user.ursprungsbenutzername == QLatin1String(userdb::kAdministrator) ? QString()
                                                                                        : user.ursprungsbenutzername;
    }
    return std::nullopt;
}

LogOnOutcome CounterLogOn::run(const CounterCommandLine& commandLine, bool dontAutolog, CounterState& state)
{
    const QByteArray installationKey = userdb::UserDatabase::installationKey(m_settings);
    db::Database userDb = userdb::UserDatabase::open(state.sBenutzerDB, installationKey);
    // When no dialog is needed, the Administrator is logged on without a question.
    const bool dialog = state.iWinVersion != 6 && userdb::UserDatabase::needsLogOnDialog(userDb);

    userdb::UserKeys keys(userDb, installationKey);
    std::optional<userdb::UnlockedUser> unlocked;
    // Without a dialog in the parts, the branch below tries the automatic choice instead.
    if (dialog && m_parts.hasLogOnDialog()) {
        unlocked = m_parts.runLogOnDialog(commandLine, dontAutolog);
        if (!unlocked)
            return LogOnOutcome::Quit;
    } else {
        QString keyName;   // "" = the Administrator
        if (dialog) {
            // dontAutolog suppresses the automatic choice, and with no dialog available that ends
            // the start.
            const auto choice = dontAutolog ? std::nullopt : automaticChoice(userDb, commandLine, osUserName());
            if (!choice) {
                std::fprintf(stderr, "Vantrel: a log-on is needed and no user without password was named\n");
                return LogOnOutcome::Quit;
            }
            keyName = *choice;
        }
        // The empty password fits both ways into this branch: automaticChoice names only users
        // without one, and otherwise it is the Administrator's log-on without a dialog. If the key
        // cannot be unlocked, the start stops with an error.
        const auto result = keys.verify(keyName, QString());
        if (result.status != userdb::KeyStatus::Ok || !result.user)
            throw StartupError(0, QStringLiteral("Der Schlüssel der Verbindungsdatenbank konnte nicht gelesen werden."));
        unlocked = result.user;
    }
    // Brings both branches to the same convention, empty for the Administrator, which the code
    // below tests.
    const QString keyName = unlocked->isAdministrator() ? QString() : unlocked->keyName;

    CounterSession session;
    session.databaseKey = unlocked->databaseKey;
    session.administratorKey = unlocked->administratorKey;
    // Says that a log-on was needed, so it is also true when the automatic choice answered it and
    // no dialog appeared.
    session.loggedOnByDialog = dialog;
    if (keyName.isEmpty()) {
        session.sBenutzername = QString::fromLatin1(userdb::kAdministrator);
        // The program folder is read-only here: the Administrator's data lie in the shared data folder.
        session.sDatenordner = withSlash(m_settings.get(QStringLiteral("Global"), QStringLiteral("DatabaseFolder"),
                                                        userdb::UserDatabase::dataFolder()));
    } else {
        // The lookup goes by the original name, because the key belongs to it; the display name
        // and folder are taken from the row found.
        for (const auto& user : userdb::UserDatabase::listUsers(userDb))
            if (user.ursprungsbenutzername == keyName) {
                session.sBenutzername = user.benutzername;
                session.sDatenordner = withSlash(user.datenordner);
            }
        session.sUrsprungsbenutzername = keyName;
        // A user "Anna" gets the settings prefix "Anna_"; for the Administrator it keeps its
        // default.
        session.VNUserKey = keyName + QLatin1Char('_');
        // Rights are stored under the display name, unlike the key, so the loop above must have
        // filled it.
        auto rights = userDb.openRecordset(
            QStringLiteral("SELECT Rechtname, Rechtwert FROM Benutzerrechte WHERE Benutzername = ?"),
            {db::Value(session.sBenutzername)});
        for (; !rights.eof(); rights.moveNext()) {
            const QString name = rights.field(QStringLiteral("Rechtname")).toString();
            // Any number other than 0 grants the right, so "1" and "-1" both do; text that is no
            // number counts as 0. Rights without a row keep the session's default.
            const bool value = rights.field(QStringLiteral("Rechtwert")).toString().trimmed().toInt() != 0;
            if (name == QLatin1String("Verwerfen"))
                session.fRechtNichtSpeichern = value;
            else if (name == QStringLiteral("BudgetÄndern"))
                session.fRechtBudgetAendern = value;
            else if (name == QLatin1String("BudgetTrennen"))
                session.fRechtBudgetTrennen = value;
            else if (name == QStringLiteral("KennwortLöschen"))
                session.fRechtKennwortLoeschen = value;
            else if (name == QLatin1String("Beenden"))
                session.fRechtBeenden = value;
            else if (name == QLatin1String("Optionen"))
                session.fRechtOptionenAnpassen = value;
        }
        rights.close();
        // Only named users get a log-on time here; the Administrator's branch does not write one.
        userDb.execute(QStringLiteral("UPDATE Benutzer SET Benutzer.Angemeldet = Now() WHERE Benutzer.Benutzername = ?"),
                       {db::Value(session.sBenutzername)});
    }
    state.session = session;
    return LogOnOutcome::LoggedOn;
}

} // namespace vantrel::counter
