/*
 * Removes a user in two stages: plan() reads his names, folder and sharing state, and remove()
 * works from that snapshot, since his row is gone after its first step. Deleting the rows is one
 * transaction whose failure reaches the caller. Settings, backup and compaction follow, with the
 * results of the last two reported in RemovalOutcome. confirmationText() and remove() both go by
 * RemovalPlan::shared, so the plan shown to the user should be the one carried out.
 */
#include "users/UserRemoval.h"

#include "users/UserNames.h"
#include "users/UserStore.h"

#include "conndb/ConnectionDatabase.h"
#include "db/Transaction.h"
#include "settings/SettingsStore.h"
#include "sys/PathGuard.h"
#include "sys/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vantrel::users {

// The store and the settings are held by reference and must outlive this object. The folder gets
// its closing "/" here because backupPath() appends the file name directly.
UserRemoval::UserRemoval(const UserStore& store, settings::SettingsStore& settings, QString backupFolder)
    : m_store(store), m_settings(settings), m_backupFolder(withClosingSlash(backupFolder))
{
}

RemovalPlan UserRemoval::plan(const QString& benutzername) const
{
    db::Database d = m_store.open(true);
    RemovalPlan p;
    db::Recordset rs = d.openRecordset(
        QStringLiteral("SELECT Benutzername, Ursprungsbenutzername, Datenordner FROM Benutzer WHERE Benutzername = ?"),
        {db::Value(benutzername)});
    if (rs.eof())
        throw db::DbError(db::JetError::NoCurrentRecord,
                          QStringLiteral("Der Benutzer '%1' ist nicht mehr vorhanden.").arg(benutzername));
    // Takes the name as the row spells it, not as the caller typed it: the sharing check below
    // compares it exactly to recognise the user's own row.
    p.benutzername = rs.field(0).toString();
    p.keyName = rs.field(1).toString();
    p.datenordner = rs.field(2).toString();
    rs.close();
    if (!p.datenordner.isEmpty()) {
        // Both folders are cleaned before comparing, so "/d/Anna/" and "/d//Anna" count as the
        // same one.
        const QString mine = QDir::cleanPath(p.datenordner);
        db::RowReader r = d.readRows(QStringLiteral("SELECT Benutzername, Datenordner FROM Benutzer"));
        // Skips the user's own row and rows without a folder; one other user with the same folder
        // is enough to end the search.
        while (r.next() && !p.shared)
            if (r.field(0).toString() != p.benutzername && !r.field(1).isNull()
                && QDir::cleanPath(r.field(1).toString()) == mine)
                p.shared = true;
    }
    return p;
}

QString UserRemoval::confirmationText(const RemovalPlan& p)
{
    const QString s = p.shared
        ? QStringLiteral("Die Verbindungsdatenbank des Benutzers wird jedoch nicht gelöscht, weil Vantrel festgestellt hat, "
                         "dass diese noch von anderen Benutzern verwendet wird.")
        : QStringLiteral("Von der bisherigen Verbindungsdatenbank des Benutzers wird jedoch eine Sicherungskopie im "
                         "Vantrel-Programmordner angelegt.");
    return QStringLiteral("WARNUNG: Sie sind im Begriff, den Benutzer '") + p.benutzername
        + QStringLiteral("' zu entfernen!\r\rAlle Einstellungen und die aktuellen Budgets des Benutzers gehen durch das "
                         "Entfernen verloren!\r")
        + s + QStringLiteral("\r\rUm den Benutzer jetzt zu entfernen, klicken Sie auf \"OK\".");
}

QString UserRemoval::administratorRefusal()
{
    return QStringLiteral(
        "Der Administrator kann nicht entfernt werden! \r\rDer Administrator ist der Standardbenutzer, der automatisch als "
        "Benutzer verwendet wird, wenn keine weiteren Benutzer in Vantrel eingerichtet sind. Sind jedoch zusätzliche "
        "Benutzer eingerichtet, ist der Administrator für die Verwaltung der Benutzer zuständig.\r\rDer Administrator hat "
        "somit eine besondere Funktion in Vantrel, er ist immer notwendig und kann daher nicht entfernt werden.");
}

QString UserRemoval::accessViolation(const QString& benutzername)
{
    return QStringLiteral("Eine Zugriffsverletzung ist beim Löschen des Benutzers '") + benutzername
        + QStringLiteral("'aufgetreten!\rDer Benutzer kann nicht gelöscht werden.\r\rVermutlich haben Sie keine "
                         "Schreibrechte auf den Vantrel-Programmordner. Setzen Sie sich mit Ihrem System-Administrator in "
                         "Verbindung, damit er Ihnen Schreibrechte auf den Vantrel-Programmordner erteilt.");
}

QString UserRemoval::backupPath(const QString& benutzername) const
{
    QString safe = benutzername;
    // Replaces characters that would split the file name into folders: "A/B" becomes "A_B", and
    // the line after the loop turns ".." into "__".
    for (QChar& c : safe)
        if (c.category() == QChar::Other_Control || c == QLatin1Char('/') || c == QLatin1Char('\\'))
            c = QLatin1Char('_');
    safe.replace(QLatin1String(".."), QLatin1String("__"));
    return m_backupFolder + QStringLiteral("Ehemalige Datenbank von ") + safe + QStringLiteral(".mdb");
}

RemovalOutcome UserRemoval::remove(const RemovalPlan& p) const
{
    {
        // The inner block ends the transaction and destroys d before compactInPlace() works on the
        // same file further down. An exception in here leaves the function before settings or
        // files are touched.
        db::Database d = m_store.open();
        db::Transaction t(d);
        d.execute(QStringLiteral("DELETE FROM Benutzer WHERE Benutzername = ?"), {db::Value(p.benutzername)});
        d.execute(QStringLiteral("DELETE FROM Benutzerrechte WHERE Benutzername = ?"), {db::Value(p.benutzername)});
        // Keys are filed under the key name, which UserStore::updateUser() leaves alone on a
        // rename; the two tables above go by the current name.
        d.execute(QStringLiteral("DELETE FROM [Benutzerschlüssel] WHERE Ursprungsbenutzername = ?"), {db::Value(p.keyName)});
        t.commit();
    }
    RemovalOutcome out;
    // From here on each step stands alone.
    if (!p.keyName.isEmpty()) {
        // Sections are named by key name and base, for example "Anna_Budget". An empty key name
        // would address "_Budget", hence the test before the loop.
        for (const char* base : {"Budget", "Options", "InfoBar", "Internet", "Filter", "Phonebook", "RAS", "DontShow",
                                 "Global", "CurrentSettings"})
            m_settings.deleteSection(p.keyName + QLatin1Char('_') + QLatin1String(base));
        m_settings.sync();
    }
    // A shared folder is left untouched, because the database in it is still in use by another
    // user.
    if (!p.shared && !p.datenordner.isEmpty()) {
        const QString database = conndb::connectionDatabasePath(withClosingSlash(p.datenordner));
        const QString backup = backupPath(p.benutzername);
        // The temporary file sits beside its target, so the later rename stays within one folder
        // and needs no second copy.
        const QString temporary = backup + QStringLiteral(".tmp");
        // QFile::copy() does not overwrite, so a leftover from an interrupted run would make the
        // copy fail.
        QFile::remove(temporary);
        // The earlier copy of that name is replaced only by a complete new one.
        if (QFileInfo::exists(database) && sys::isPathInside(backup, m_backupFolder) && QFile::copy(database, temporary)) {
            sys::PrivateFiles::tighten(temporary);   // the copy keeps the old file's rights
            // QFile::rename() refuses an existing target, so the earlier backup has to go first.
            // The original is deleted only after the new copy has its final name; if the rename
            // fails, the temporary file is dropped and the original stays. databaseKept is true
            // only when that deletion succeeded as well.
            QFile::remove(backup);
            if (QFile::rename(temporary, backup))
                out.databaseKept = QFile::remove(database);
            else
                QFile::remove(temporary);
        }
    }
    // The rows are already committed, so a failed compaction leaves the removal valid and merely
    // keeps compacted false.
    try {
        db::Database::compactInPlace(m_store.path(), m_store.installationKey());
        out.compacted = true;
    } catch (const db::DbError&) {
        // the user database stays as it was
    }
    return out;
}

} // namespace vantrel::users
