/*
 * Builds the list of people who may log on, picks an entry for the automatic log-on, checks the
 * typed password and turns the chosen entry into the values of the logged-on user. load() fills
 * m_entries and the switches that the other methods read, so it has to run first. Indexes from
 * automaticChoice() and preselection() point into m_entries and hold until the next load(), which
 * logOnCreated() also calls. Both log-on paths end in valuesOf(), which records the log-on time of
 * an ordinary user and lifts the quit lock for the Administrator.
 */
#include "LogOnModel.h"

#include "db/Database.h"
#include "settings/SettingsStore.h"
#include "userdb/UserDatabase.h"

namespace vantrel::logon {

namespace {

const QString kBenutzerSwitch = QStringLiteral("/Benutzer");
const QString kAutoSwitch = QStringLiteral("/AutoAnmelden");
const QString kBudgetsSwitch = QStringLiteral("/BudgetsAktualisieren");

// An empty folder stays empty, since a lone "/" would name the root directory.
QString withSlash(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace

LogOnModel::LogOnModel(db::Database& userDb, const settings::SettingsStore& settings, QByteArray installationKey)
    : m_db(userDb), m_settings(settings), m_installationKey(std::move(installationKey))
{
}

// A null value becomes an empty string, so load() can compare with "0" or "1" without a null
// check.
QString LogOnModel::rightOfAdministrator(const QString& right) const
{
    const db::Value v = m_db.scalar(
        QStringLiteral("SELECT Rechtwert FROM Benutzerrechte WHERE Benutzername = ? AND Rechtname = ?"),
        {db::Value(QString::fromLatin1(userdb::kAdministrator)), db::Value(right)});
    return v.isNull() ? QString() : v.toString().trimmed();
}

void LogOnModel::load()
{
    // The two switches have opposite defaults: an empty value still allows new users, because it
    // takes a "0" to forbid them, while the automatic log-on needs an explicit "1".
    const QString newUser = rightOfAdministrator(QStringLiteral("AnmeldenAlsNeuerBenutzerZulassen"));
    m_newUserAllowed = !(newUser == QLatin1String("0"));
    m_autoLogOnSwitch = rightOfAdministrator(QStringLiteral("AutoAnmelden")) == QLatin1String("1");
    // One ordinary user whose right "Beenden" is "0" is enough to set the lock, whoever sits at
    // the dialog; the Administrator's own row is not counted.
    const db::Value count = m_db.scalar(
        QStringLiteral("SELECT Count(Benutzername) AS Benutz FROM Benutzerrechte WHERE Benutzername <> ? "
                       "AND Rechtname = ? AND Rechtwert = ?"),
        {db::Value(QString::fromLatin1(userdb::kAdministrator)), db::Value(QStringLiteral("Beenden")),
         db::Value(QStringLiteral("0"))});
    m_dontQuit = count.toString().toInt() > 0;

    m_entries.clear();
    if (m_newUserAllowed)
        m_entries.push_back({LogOnEntry::Kind::NewUser, QStringLiteral("(Als neuer Benutzer anmelden)"), {}, {}, false});
    for (const auto& user : userdb::UserDatabase::listUsers(m_db)) {
        // Either name column marks the Administrator, whose entry then shows the fixed name. Its
        // datenordner stays empty because valuesOf() takes that folder from the settings.
        const bool admin = user.ursprungsbenutzername == QLatin1String(userdb::kAdministrator)
                           || user.benutzername == QLatin1String(userdb::kAdministrator);
        if (admin)
            m_entries.push_back({LogOnEntry::Kind::Administrator, QString::fromLatin1(userdb::kAdministrator),
                                 user.ursprungsbenutzername, {}, user.hasPassword});
        else
            m_entries.push_back({LogOnEntry::Kind::User, user.benutzername, user.ursprungsbenutzername,
                                 user.datenordner, user.hasPassword});
    }
}

QString LogOnModel::benutzerSwitchName(const QString& commandLine)
{
    const qsizetype at = commandLine.indexOf(kBenutzerSwitch, 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    // The extra 1 skips the character after the switch. For "/Benutzer anna /BudgetsAktualisieren"
    // mid(10) gives "anna /BudgetsAktualisieren", the second switch is found at 5, the cut leaves
    // "anna " and the loop drops the blank, so the result is "ANNA".
    QString name = commandLine.mid(at + kBenutzerSwitch.size() + 1).trimmed();
    const qsizetype budgets = name.indexOf(kBudgetsSwitch, 0, Qt::CaseInsensitive);
    if (budgets >= 0) {
        name.truncate(budgets);
        while (!name.isEmpty() && name.back().isSpace())
            name.chop(1);
    }
    name = name.toUpper();
    return name.isEmpty() ? QStringLiteral("ADMINISTRATOR") : name;
}

std::optional<QString> LogOnModel::automaticName(const QString& commandLine, const QString& osUserName,
                                                 bool dontAutolog) const
{
    if (dontAutolog)
        return std::nullopt;
    // The OS user name wins over a name given with "/Benutzer" when the switch or the
    // Administrator's right asks for the automatic log-on.
    const bool autoSwitch = commandLine.contains(kAutoSwitch, Qt::CaseInsensitive);
    if (autoSwitch || m_autoLogOnSwitch)
        return osUserName.toUpper();
    if (commandLine.contains(kBenutzerSwitch, Qt::CaseInsensitive))
        return benutzerSwitchName(commandLine);
    return std::nullopt;
}

// Both sides are compared in upper case, as automaticName() returns it. The new-user entry is left
// out because logOn() refuses it. The result is nullopt both when no automatic log-on is wanted
// and when no entry fits.
std::optional<int> LogOnModel::automaticChoice(const QString& commandLine, const QString& osUserName,
                                               bool dontAutolog) const
{
    const auto name = automaticName(commandLine, osUserName, dontAutolog);
    if (!name)
        return std::nullopt;
    for (int i = 0; i < int(m_entries.size()); ++i) {
        const LogOnEntry& e = m_entries[size_t(i)];
        // A user with a password is never logged on automatically.
        if (e.kind != LogOnEntry::Kind::NewUser && e.text.toUpper() == *name && !e.hasPassword)
            return i;
    }
    return std::nullopt;
}

// An entry with a password may be chosen here, since this is a mere selection and the password is
// still checked in logOn().
std::optional<int> LogOnModel::preselection(const QString& osUserName) const
{
    for (int i = 0; i < int(m_entries.size()); ++i)
        if (m_entries[size_t(i)].text == osUserName)
            return i;
    return std::nullopt;
}

QString LogOnModel::wrongPasswordText(const QString& name, bool emptyInput, bool administrator)
{
    QString text = emptyInput
        ? QStringLiteral("Sie haben kein Kennwort für den Benutzer '") + name + QStringLiteral("' angegeben!")
        : QStringLiteral("Das angegebene Kennwort für den Benutzer '") + name + QStringLiteral("' ist nicht korrekt!");
    text += QStringLiteral("\nSie können Sie nur als ") + name
          + QStringLiteral(" anmelden, wenn Sie das richtige Kennwort eingeben.");
    if (!administrator)
        text += QStringLiteral("\n\nSollten Sie Ihr Kennwort nicht mehr wissen, wenden Sie sich an den Administrator.");
    return text;
}

LoggedOnUser LogOnModel::valuesOf(const LogOnEntry& entry, const userdb::UnlockedUser& unlocked,
                                  const QString& newFolder)
{
    LoggedOnUser user;
    user.unlocked = unlocked;
    // sUrsprungsbenutzername and VNUserKey stay empty in this branch; isAdministrator() relies on
    // the first, and section() then yields names without a prefix.
    if (entry.kind == LogOnEntry::Kind::Administrator) {
        user.sBenutzername = QString::fromLatin1(userdb::kAdministrator);
        // The program folder is read-only here: the Administrator's data lie in the shared data folder.
        user.sDatenordner = withSlash(m_settings.get(QStringLiteral("Global"), QStringLiteral("DatabaseFolder"),
                                                     userdb::UserDatabase::dataFolder()));
        // Lifts the lock for quitRefusal(); a later load() sets it again from the table.
        m_dontQuit = false;
        return user;
    }
    user.sBenutzername = entry.text;
    user.sUrsprungsbenutzername = entry.keyName;
    user.VNUserKey = entry.keyName + QLatin1Char('_');
    // A non-empty newFolder comes from logOnCreated() and takes precedence over the folder read
    // into the list.
    user.sDatenordner = withSlash(newFolder.isEmpty() ? entry.datenordner : newFolder);
    m_db.execute(QStringLiteral("UPDATE Benutzer SET Benutzer.Angemeldet = Now() WHERE Benutzer.Benutzername = ?"),
                 {db::Value(user.sBenutzername)});
    return user;
}

LogOnAttempt LogOnModel::logOn(int index, const QString& typedPassword)
{
    // An attempt with neither user nor message means that nothing was checked, so callers must not
    // take an empty message for success.
    if (index < 0 || index >= int(m_entries.size()))
        return {};
    const LogOnEntry& entry = m_entries[size_t(index)];
    if (entry.kind == LogOnEntry::Kind::NewUser)
        return {};
    const bool admin = entry.kind == LogOnEntry::Kind::Administrator;
    userdb::UserKeys keys(m_db, m_installationKey);
    // An empty key name selects the Administrator, matching the empty sUrsprungsbenutzername
    // elsewhere.
    const auto result = keys.verify(admin ? QString() : entry.keyName, typedPassword);
    switch (result.status) {
    case userdb::KeyStatus::Ok:
        break;
    case userdb::KeyStatus::NoPasswordGiven:
    case userdb::KeyStatus::WrongPassword:
    case userdb::KeyStatus::PasswordTooLong:
        // A password that is too long gets the same text as a wrong one. Input of blanks alone is
        // reported as no input, whichever of the three states came back.
        return {std::nullopt, wrongPasswordText(entry.text, typedPassword.trimmed().isEmpty(), admin)};
    default:
        return {std::nullopt, QStringLiteral("Der Schlüssel der Verbindungsdatenbank konnte nicht gelesen werden.")};
    }
    // The optional is dereferenced below, so an Ok without a user has to be refused here.
    if (!result.user)
        return {std::nullopt, QStringLiteral("Der Schlüssel der Verbindungsdatenbank konnte nicht gelesen werden.")};
    return {valuesOf(entry, *result.user, QString()), QString()};
}

LogOnAttempt LogOnModel::logOnCreated(const CreatedUser& created)
{
    // The created user is missing from the list built earlier, so it is read again before the
    // search.
    load();
    for (const LogOnEntry& entry : m_entries) {
        if (entry.kind == LogOnEntry::Kind::User && entry.keyName == created.keyName) {
            // The database key comes straight from the creation, so no password has to be verified
            // a second time.
            userdb::UnlockedUser unlocked{created.keyName, created.databaseKey, {}};
            return {valuesOf(entry, unlocked, created.datenordner), QString()};
        }
    }
    return {};
}

QString LogOnModel::quitRefusal(bool closeBox) const
{
    if (!m_dontQuit)
        return {};
    return QStringLiteral("Vantrel kann nicht beendet werden, weil mindestens ein Benutzer in der Liste Vantrel nicht "
                          "beenden darf.\n\nDamit Vantrel beendet werden kann, muss sich ein Benutzer anmelden, der "
                          "über dieses Recht verfügt, ")
         + (closeBox ? QStringLiteral("z. B. der Administrator.") : QStringLiteral("beispielsweise der Administrator."));
}

} // namespace vantrel::logon
