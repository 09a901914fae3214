/*
 * Carries out three maintenance actions: mending the connection databases, wiping the settings and
 * wiping the connection targets. Each one first asks the host whether the counter is running and
 * refuses if it is. The repair unlocks the Administrator through the user database, mends his
 * database first and then goes through the listed users, each with the key that belongs to that
 * entry; a database error in that second stage ends the run and leads to reportFailure, which
 * moves the file aside. The two resets work on the settings store alone, ask for confirmation and
 * sync before they return true. The remaining functions supply message texts, some of which the
 * forms show.
 */
#include "Maintenance.h"

#include "db/Database.h"
#include "db/Repair.h"
#include "settings/SettingsStore.h"
#include "sys/MessageBoxService.h"
#include "userdb/UserDatabase.h"
#include "userdb/UserKeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vantrel::maintenance {

namespace {

// A bare carriage return serves as line break in the message texts; frmStart turns it into a line
// feed before it puts such a text in a label.
const QString CR = QStringLiteral("\r");
const QString kFileName = QStringLiteral("Vantrel530.mdb");
const QString kTitle = QStringLiteral("Vantrel-Wartungsprogramm");

// Only joins the two parts and does not look at the disk: "D:/Daten" and "D:/Daten/" both give
// "D:/Daten/Vantrel530.mdb".
QString databaseIn(const QString& folder) { return QDir(folder).filePath(kFileName); }

// A repair that cannot go on; the text is the message to show (empty: no message).
struct Stop {
    QString text;
};

} // namespace

// The store, the message service and the host are kept as references, so all three must outlive
// this object.
Maintenance::Maintenance(settings::SettingsStore& settings, sys::MessageBoxService& messages, MaintenanceHost& host,
                         bool automatic)
    : m_settings(settings), m_messages(messages), m_host(host), m_automatic(automatic)
{
}

// Reads the store on each call instead of caching, so the result follows a changed setting. An
// absent and an empty entry are treated alike: both lead to the shared data folder.
QString Maintenance::administratorFolder() const
{
    QString folder = m_settings.get(QStringLiteral("Global"), QStringLiteral("DatabaseFolder"));
    if (folder.isEmpty())
        folder = userdb::UserDatabase::dataFolder();
    // Callers get the folder with a closing slash: "D:/Daten" becomes "D:/Daten/", while
    // "D:/Daten/" stays as it is.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// Works in two stages with separate error handling. While the keys are being fetched, a failure
// means Refused and no connection database has been touched yet. Once the repair has begun, a
// database error means Failed, and reportFailure deals with the file that was being worked on.
// Each way out has shown at least one message, so callers need not add their own.
Maintenance::RepairEnd Maintenance::repairAll()
{
    if (m_host.counterRunning()) {
        m_messages.warning(counterRunningText(), kTitle);
        return RepairEnd::Refused;
    }
    // The keys come from the user database's key service: the Administrator's unwrap
    // opens every user's database key. No password is stored anywhere for this.
    const QByteArray installationKey = userdb::UserDatabase::installationKey(m_settings);
    // Both live outside the first try block because the second stage still needs them: the open
    // user database for the list and the users' keys, the unlocked Administrator for his own key
    // and for opening the others.
    std::optional<db::Database> users;
    std::optional<userdb::UnlockedUser> admin;
    try {
        users.emplace(userdb::UserDatabase::open(userdb::UserDatabase::defaultPath(), installationKey, {true, true}));
        userdb::UserKeys keys(*users, installationKey);
        // The first attempt goes without a password, so the host asks for one only if the key
        // service answers that it is missing or wrong.
        userdb::LogOnResult r = keys.verify(QString(), QString());
        // The number of attempts is not limited: the loop ends when the status is neither of these
        // two, or when the host returns nullopt. The flag is false for the first question and true
        // for each later one, so the host can tell a repeated question from the first. After two
        // wrong entries, for example, the host has been called with false and true, and is called
        // with true again.
        for (bool again = false; r.status == userdb::KeyStatus::WrongPassword
                                 || r.status == userdb::KeyStatus::NoPasswordGiven;
             again = true) {
            const std::optional<QString> password = m_host.askAdministratorPassword(again);
            // Giving up leaves the loop by exception, so it shares the message and the Refused
            // result with the other key failures below.
            if (!password)
                throw Stop{QStringLiteral("Ohne das Kennwort des Administrators können die Verbindungsdatenbanken nicht "
                                          "geöffnet werden. Es wurde nichts verändert.")};
            r = keys.verify(QString(), *password);
        }
        // The user is tested besides the status because the second stage dereferences admin
        // without another check.
        if (r.status != userdb::KeyStatus::Ok || !r.user)
            throw Stop{QStringLiteral("Die Schlüssel der Verbindungsdatenbanken konnten nicht aus der Benutzerdatenbank "
                                      "gelesen werden. Es wurde nichts verändert.")};
        admin = r.user;
    } catch (const Stop& s) {
        m_messages.critical(s.text, kTitle);
        return RepairEnd::Refused;
    } catch (const db::DbError& e) {
        // Mended: a user database that cannot be read is no damage of a connection
        // database; nothing is renamed.
        m_messages.critical(QStringLiteral("Die Benutzerdatenbank konnte nicht geöffnet werden:") + CR + e.description()
                                + QStringLiteral("  (Fehlernummer: ") + QString::number(e.number())
                                + QStringLiteral(")") + CR + QStringLiteral("Es wurde nichts verändert."),
                            kTitle);
        return RepairEnd::Refused;
    }

    // These variables stand outside the try block so that the handler can tell whose database was
    // in work. The count becomes the number of listed users as soon as the list is read, not the
    // number mended so far: an error at the Administrator's first repair reports 0, one at the
    // second of three users reports 3. reportFailure chooses its wording by that difference.
    int rowCount = 0;
    QString user = QStringLiteral("Standard");
    QString folder = administratorFolder();
    QStringList keptAside;
    try {
        // The Administrator's database comes first and does not depend on the user list, so it is
        // handled even if the list turns out empty or cannot be read. If the list has an entry for
        // him without a folder of its own, the loop visits the same file a second time.
        repairOne(folder, admin->databaseKey, keptAside);
        // A new key object is needed since the one above ended with its try block; it works on the
        // same open user database.
        userdb::UserKeys keys(*users, installationKey);
        const std::vector<userdb::UserEntry> entries = userdb::UserDatabase::listUsers(*users);
        rowCount = int(entries.size());
        for (const userdb::UserEntry& entry : entries) {
            // User and folder are set before anything in this pass can fail on the key or the
            // file, so that the handler names the current entry and not the previous one.
            user = entry.benutzername;
            // An entry without a data folder falls back to the Administrator's folder.
            folder = entry.datenordner.isEmpty() ? administratorFolder() : entry.datenordner;
            // An empty ursprungsbenutzername marks the Administrator. His database key was already
            // obtained with the log-on; the keys of the others are opened through him and may be
            // missing, hence the optional.
            const bool isAdministrator = entry.ursprungsbenutzername.isEmpty();
            const std::optional<QByteArray> key =
                isAdministrator ? std::optional<QByteArray>(admin->databaseKey)
                                : keys.adminOpen(*admin, entry.ursprungsbenutzername);
            if (!key) {
                // Without the key the file cannot be judged: it is left as it is.
                m_messages.warning(QStringLiteral("Der Schlüssel der Verbindungsdatenbank des Benutzers '") + user
                                       + QStringLiteral("' konnte nicht geöffnet werden. Diese Verbindungsdatenbank "
                                                        "wurde nicht geprüft."),
                                   kTitle);
                continue;
            }
            repairOne(folder, *key, keptAside);
        }
    } catch (const db::DbError& e) {
        // The exception has left the loop, so entries after the current one have not been
        // examined; only another run reaches them.
        reportFailure(rowCount, user, folder, e.description());
        return RepairEnd::Failed;
    }
    // Lets go of the user database before the message below, which would otherwise keep it open
    // until the user has answered.
    users.reset();

    QString text;
    // With three listed users the text speaks of "aller 3 Benutzer"; with an empty list only the
    // Administrator's database was handled, and the singular wording is used.
    if (rowCount > 0)
        text = QStringLiteral("Die Reparatur der Verbindungsdatenbanken aller ") + QString::number(rowCount)
            + QStringLiteral(" Benutzer war vermutlich erfolgreich!") + CR
            + QStringLiteral("Bitte starten Sie nun Vantrel und prüfen Sie, ob beim Programmstart immer noch "
                             "Fehlermeldungen ausgegeben werden. Wenn nicht, sind Ihre Verbindungsdatenbanken "
                             "erfolgreich wiederhergestellt worden.");
    else
        text = QStringLiteral("Die Reparatur der Verbindungsdatenbank war vermutlich erfolgreich!") + CR
            + QStringLiteral("Bitte starten Sie nun Vantrel und prüfen Sie, ob beim Programmstart immer noch "
                             "Fehlermeldungen ausgegeben werden. Wenn nicht, ist Ihre Verbindungsdatenbank "
                             "erfolgreich wiederhergestellt worden.");
    // Filled only by repairs that actually took place, so a run that mended nothing shows no list.
    // Each name gets a line of its own.
    if (!keptAside.isEmpty())
        text += CR + CR + QStringLiteral("Die beschädigten Originaldateien wurden unverändert aufbewahrt:") + CR
            + keptAside.join(CR);
    m_messages.information(text, kTitle);
    return RepairEnd::Done;
}

// Database errors are deliberately not caught here: they must reach repairAll, which knows the
// user and moves the file aside. The key has to be the one of the database in this folder; it is
// passed on unchecked.
void Maintenance::repairOne(const QString& folder, const QByteArray& key, QStringList& keptAside)
{
    const QString path = databaseIn(folder);
    // Mended: a folder without a database (a user who never started the counter) is
    // passed over; it used to stop the repair of every later user without a word.
    if (!QFileInfo::exists(path))
        return;
    // keptAside gains an entry only when the report says that a repair was made; otherwise the
    // list stays as it was and the closing message does not mention this folder.
    const db::RepairReport report = db::repairDatabase(path, key);
    if (report.repaired)
        keptAside << report.keptAside;
}

// Shows two messages with the renaming between them: the first says which database failed, the
// second what became of the file. The attempt must come before the second message, because its
// text depends on the result.
void Maintenance::reportFailure(int rowCount, const QString& user, const QString& folder, const QString& description)
{
    const QString damaged = QStringLiteral("Möglicherweise ist die Verbindungsdatenbank dermaßen stark defekt, dass eine "
                                           "Reparatur nicht mehr möglich ist.");
    // A count of 0 means the error came before the user list was known, so the message names
    // neither user nor path. Otherwise both are given, since the user at the screen may not be the
    // one whose database is affected.
    if (rowCount == 0)
        m_messages.critical(QStringLiteral("Bei der Reparatur der Verbindungsdatenbank ist ein Problem aufgetreten! Die "
                                           "Verbindungsdatenbank konnte nicht repariert werden.")
                                + CR + damaged,
                            kTitle);
    else
        m_messages.critical(QStringLiteral("Bei der Reparatur der Verbindungsdatenbank des Benutzers '") + user
                                + QStringLiteral("' ist ein Problem aufgetreten! Die Verbindungsdatenbank konnte nicht "
                                                 "repariert werden.")
                                + CR + damaged + CR + CR
                                + QStringLiteral("Speicherort der betroffenen Verbindungsdatenbank:") + CR
                                + databaseIn(folder),
                            kTitle);
    Q_UNUSED(description);
    // Mended: the damaged file always goes aside (a free name when "defekt" is taken),
    // so the next start makes a new database instead of failing on the same file.
    const QString path = databaseIn(folder);
    // The free name is fetched once and used for both the renaming and the message, so the user is
    // told the same name the file gets.
    const QString aside = db::keptAsideName(path);
    // QFile::rename does not overwrite: if the target name exists, it returns false and the
    // damaged file stays where it is.
    const bool moved = QFileInfo::exists(path) && QFile::rename(path, aside);
    QString text = QStringLiteral("Die defekte Verbindungsdatenbank wird nun in \"") + QFileInfo(aside).fileName()
        + QStringLiteral("\" umbenannt. Dadurch wird Vantrel beim nächsten Programmstart eine neue, leere "
                         "Verbindungsdatenbank anlegen, sodass Sie wieder mit Vantrel arbeiten können.")
        + CR + CR
        + QStringLiteral("Beachten Sie: Sie sollten Ihre Verbindungsdatenbank regelmäßig sichern, um keine "
                         "Verbindungsaufzeichnungen bei einem zukünftigen Defekt der Verbindungsdatenbank zu verlieren. "
                         "Klicken Sie dazu in Vantrel im Menü \"Datei\" auf \"Daten sichern\".");
    // The hint about restarting is meant for an automatic run that failed before the user list was
    // read; in other cases it is left out.
    if (m_automatic && rowCount == 0)
        text += CR + CR + QStringLiteral("Nach dem Schließen dieser Meldung können Sie Vantrel neu starten.");
    // The text is replaced, not extended: if the file is still in its old place, the announcement
    // of the renaming and the restart hint must both go. Testing for the file again keeps a
    // database that did not exist from being reported as one that could not be renamed.
    if (!moved && QFileInfo::exists(path))
        text = QStringLiteral("Die defekte Verbindungsdatenbank konnte nicht umbenannt werden:") + CR + path;
    m_messages.information(text, kTitle);
}

// The order is what keeps the user's data reachable: read the values to keep, delete the sections,
// write the values back, then sync. Returning false means that nothing was deleted, either because
// the counter runs or because the user cancelled.
bool Maintenance::resetSettings()
{
    if (m_host.counterRunning()) {
        m_messages.warning(counterRunningText(), kTitle);
        return false;
    }
    if (!m_host.confirmOkCancel(QStringLiteral("WARNUNG: Alle Vantrel-Einstellungen werden gelöscht und auf die "
                                               "Standardwerte zurückgesetzt!")
                                + CR + CR
                                + QStringLiteral("Ihre gespeicherten Verbindungen werden von dieser Maßnahme nicht "
                                                 "berührt.")
                                + CR + QStringLiteral("Klicken Sie auf OK, um den Vorgang durchzuführen.")))
        return false;
    // Mended: the reset keeps where the Administrator's connections lie and the user
    // database's key, as its warning promises ("gespeicherte Verbindungen ... nicht
    // berührt"); without them the counter would start on a new, empty database.
    const QString global = QStringLiteral("Global");
    // Has to be filled before the deletion below, which takes the section "Global" with it.
    QList<QPair<QString, QString>> kept;
    // Only entries that exist are remembered, so an installation without a stored DatabaseFolder
    // does not end up with an empty one after the reset.
    for (const char* key : {"DatabaseFolder", userdb::kInstallationKeyName})
        if (m_settings.contains(global, QString::fromLatin1(key)))
            kept.append({QString::fromLatin1(key), m_settings.get(global, QString::fromLatin1(key))});
    for (const QString& section : m_settings.sections())
        m_settings.deleteSection(section);
    for (const auto& [key, value] : kept)
        m_settings.save(global, key, value);
    // Comes after the values are back, so this sync never runs on a store that lacks them, and
    // before the message that reports the reset as done.
    m_settings.sync();
    m_messages.information(QStringLiteral("Alle Vantrel-Einstellungen wurden gelöscht und auf die Standardwerte "
                                          "zurückgesetzt!")
                               + CR + CR
                               + QStringLiteral("Wenn Sie Vantrel neu starten, sollte das Programm korrekt arbeiten. "
                                                "Sie müssen jedoch sämtliche Einstellungen, die Sie z. B. in den "
                                                "Optionen getroffen haben, neu angeben. Auch aktuelle Budgets müssen "
                                                "neu angelegt werden."),
                           kTitle);
    return true;
}

// Shows no message on success; the caller learns of it by the result, and frmRettungen then
// disables the button.
bool Maintenance::resetTargets()
{
    if (m_host.counterRunning()) {
        m_messages.warning(counterRunningText(), kTitle);
        return false;
    }
    if (!m_host.confirmOkCancel(QStringLiteral("Hiermit werden sämtliche Verbindungsziele und die Tarifzuordnungen für "
                                               "die Verbindungsziele gelöscht! Auch manuell gestartete Verbindungsziele "
                                               "werden gelöscht.")
                                + CR + CR
                                + QStringLiteral("Die aufgezeichneten Verbindungen selbst werden davon nicht berührt. "
                                                 "Nur die VerbindungsZIELE werden zurückgesetzt, also die "
                                                 "Einstellungen, mit welchen Tarifen die Verbindungsziele aufgezeichnet "
                                                 "werden sollen.")))
        return false;
    // The section is dropped as a whole and nothing is written back, unlike in resetSettings. The
    // connection databases are not opened here.
    m_settings.deleteSection(QStringLiteral("Phonebook"));
    m_settings.sync();
    return true;
}

QString Maintenance::repairInfoText()
{
    return QStringLiteral("In seltenen Fällen (z.B. bei einem Stromausfall) kann es vorkommen, dass die "
                          "Verbindungsdatenbank von Vantrel defekt wird. Sie befindet sich dann in einem inkonsistenten "
                          "Zustand und kann von Vantrel nicht mehr geöffnet werden.")
        + CR + CR
        + QStringLiteral("In vielen Fällen ist eine Reparatur der Verbindungsdatenbank möglich. Klicken Sie daher auf "
                         "\"Jetzt reparieren\", wenn das Wartungsprogramm nun versuchen soll, die "
                         "Verbindungsdatenbanken aller in Vantrel eingerichteten Benutzer zu reparieren.")
        + CR + CR
        + QStringLiteral("Die Reparatur ist übrigens grundsätzlich unschädlich, eine Verbindungsdatenbank kann durch "
                         "eine Reparatur nicht defekt werden. Daher können Sie den Reparaturvorgang bedenkenlos "
                         "starten.");
}

QString Maintenance::targetsInfoText()
{
    return QStringLiteral("Sie sollten die Tarifzuordnungen für die Verbindungsziele zurücksetzen, wenn Verbindungen "
                          "immer mit den falschen Tarifen aufgezeichnet werden, wenn unter den Verbindungszielen "
                          "bestimmte Verbindungsziele nicht mehr angezeigt werden, obwohl Sie weiterhin mit dem falschen "
                          "Tarif aufgezeichnet werden usw.");
}

QString Maintenance::settingsInfoText()
{
    return QStringLiteral("Wenn Vantrel nicht mehr startet oder regelmäßig mit Laufzeitfehlern abbricht, dann sollten "
                          "Sie die Vantrel-Einstellungen auf die Standardwerte zurücksetzen. Dadurch sollte Vantrel "
                          "wieder korrekt funktionieren. Allerdings müssen Sie alle Anpassungen in Vantrel erneut "
                          "vornehmen. Gespeicherte Verbindungen bleiben jedoch unberührt.")
        + CR + CR
        + QStringLiteral("Diese Wartungsmaßnahme kann auch nützlich sein, wenn Sie die Vantrel-Einstellungen so stark "
                         "verstellt haben, dass Vantrel nicht mehr Ihren Wünschen entsprechend arbeitet.");
}

// The opening words matter: frmStart::Command1_Click recognises by the prefix "Das
// Wartungsprogramm" that this text is already on display. If the beginning changes, the comparison
// there must change with it, or the red reminder never appears.
QString Maintenance::counterRunningText()
{
    return QStringLiteral("Das Wartungsprogramm hat festgestellt, dass Vantrel momentan noch läuft. Sie müssen Vantrel "
                          "jetzt zuerst beenden, bevor Sie Wartungsmaßnahmen ergreifen können.")
        + CR + CR
        + QStringLiteral("Beenden Sie jetzt Vantrel, und schließen Sie auch alle offenen Ordnerfenster, in denen der "
                         "Inhalt des Vantrel-Programmordners dargestellt wird.")
        + CR + CR
        + QStringLiteral("Wenn Sie Vantrel nicht ordnungsgemäß beenden können, dann schließen Sie Vantrel mit "
                         "Strg+Alt+Entf.");
}

// Takes the place of the welcome line from the second refused click on, while the long explanation
// stays visible below it.
QString Maintenance::counterRunningRepeatText() { return QStringLiteral("Bitte beenden Sie jetzt den noch laufenden Vantrel!"); }

// VANTREL_SUPPORT_URL has to be a macro that expands to a string literal, because QStringLiteral
// does not accept a variable.
QString Maintenance::closingText()
{
    return QStringLiteral("Sollten bei Ihnen trotz Anwendung von Wartungsmaßnahmen weiterhin Probleme mit Vantrel "
                          "auftreten, dann besuchen Sie bitte die Support-Seite für Vantrel im Internet unter:")
        + CR + CR + QStringLiteral(VANTREL_SUPPORT_URL);
}

} // namespace vantrel::maintenance
