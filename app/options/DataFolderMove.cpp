/*
 * Moves a database file to another folder: run() drives the stages and calls the virtual steps for
 * copying, comparing, recording and deleting. Up to the point where the folder is recorded, a
 * failure returns with an error text and number after taking back what this run had changed. A
 * database already present in the new folder is taken over as it is; then nothing is copied, and
 * the old file stays.
 */
#include "DataFolderMove.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "settings/SettingsStore.h"
#include "userdb/UserDatabase.h"
#include "sys/PrivateFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

namespace vantrel::app::options {

namespace {

// Hashes the file through the device, without loading it whole. If it cannot be opened the result
// is empty and *size keeps the caller's value.
QByteArray digestOf(const QString& path, qint64* size)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    *size = f.size();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&f);
    return hash.result();
}

} // namespace

DataFolderMove::DataFolderMove(settings::SettingsStore& store) : m_store(store) {}

bool DataFolderMove::copyFile(const QString& from, const QString& to, QString* error)
{
    QFile source(from);
    if (source.copy(to)) {
        sys::PrivateFiles::tighten(to);   // a copy keeps the old file's rights
        return true;
    }
    *error = source.errorString();
    return false;
}

bool DataFolderMove::sameContent(const QString& a, const QString& b)
{
    // The start values differ so that two unopened files do not agree in size; the isEmpty() test
    // likewise keeps two empty digests from counting as equal content.
    qint64 sizeA = -1, sizeB = -2;
    const QByteArray da = digestOf(a, &sizeA);
    const QByteArray db = digestOf(b, &sizeB);
    return !da.isEmpty() && da == db && sizeA == sizeB;
}

bool DataFolderMove::recordInUserDatabase(const Request& r, QString* error)
{
    try {
        db::Database users = userdb::UserDatabase::open(r.userDatabase, userdb::UserDatabase::installationKey(m_store));
        const int rows = users.execute(QStringLiteral("UPDATE Benutzer SET Datenordner = ? WHERE Ursprungsbenutzername = ?"),
                                       {r.newFolder, r.user});
        // Only exactly one changed row is a success. With 0 rows the user is not in the table, and
        // run() takes the move back.
        if (rows != 1) {
            *error = QStringLiteral("Der Benutzer %1 wurde in der Benutzerdatenbank nicht gefunden.").arg(r.user);
            return false;
        }
        return true;
    } catch (const db::DbError& e) {
        *error = e.description();
        return false;
    }
}

bool DataFolderMove::removeFile(const QString& path, QString* error)
{
    QFile f(path);
    if (f.remove())
        return true;
    *error = f.errorString();
    return false;
}

DataFolderMove::Outcome DataFolderMove::run(const Request& r)
{
    Outcome out;
    const QString oldFile = r.oldFolder + QLatin1String(kFileName);
    const QString newFile = r.newFolder + QLatin1String(kFileName);
    // Both folders must end in "/", as the name is simply appended: "/daten/" gives
    // "/daten/Vantrel530.mdb.kopie". Staging lies in the target folder, so the later rename does
    // not cross file systems.
    const QString staging = newFile + QStringLiteral(".kopie");
    bool copied = false;

    // 1. Copy beside the target, compare, then put it in place (no half file under the real name).
    if (!QFile::exists(newFile)) {
        // QFile::copy() does not overwrite, so a leftover from an interrupted run would make the
        // copy fail.
        QFile::remove(staging);
        if (!sys::PrivateFiles::makePath(r.newFolder)) {
            out.error = QStringLiteral("Der Ordner kann nicht angelegt werden.");
            out.errorNumber = 76;
            return out;
        }
        if (!copyFile(oldFile, staging, &out.error)) {
            QFile::remove(staging);
            // The number tells a missing source (53) from other copy failures (75).
            out.errorNumber = QFile::exists(oldFile) ? 75 : 53;
            return out;
        }
        if (!sameContent(oldFile, staging)) {
            QFile::remove(staging);
            out.error = QStringLiteral("Die Kopie stimmt nicht mit der bisherigen Verbindungsdatenbank überein.");
            out.errorNumber = 57;
            return out;
        }
        if (!QFile::rename(staging, newFile)) {
            QFile::remove(staging);
            out.error = QStringLiteral("Die Kopie konnte nicht umbenannt werden.");
            out.errorNumber = 58;
            return out;
        }
        copied = true;
    }
    // Deletes only a file this run has put there; a database found in the target folder is left
    // alone.
    const auto undoCopy = [&] {
        if (copied)
            QFile::remove(newFile);
    };

    // 2. Record the folder: settings first, then the user database; undo both on failure.
    const QString global = r.prefix + QStringLiteral("Global");
    // Whether the key existed is noted separately, because undoing must delete a key that was
    // absent rather than save an empty value for it.
    const bool hadKey = m_store.contains(global, QStringLiteral("DatabaseFolder"));
    const QString oldKey = m_store.get(global, QStringLiteral("DatabaseFolder"));
    const auto undoKey = [&] {
        if (hadKey)
            m_store.save(global, QStringLiteral("DatabaseFolder"), oldKey);
        else
            m_store.deleteKey(global, QStringLiteral("DatabaseFolder"));
        m_store.sync();
    };
    m_store.save(global, QStringLiteral("DatabaseFolder"), r.newFolder);
    if (!m_store.sync()) {
        out.error = QStringLiteral("Die Einstellungen konnten nicht gespeichert werden.");
        out.errorNumber = 75;
        undoKey();
        undoCopy();
        return out;
    }
    // With an empty user there is no row to update, and the settings alone record the folder.
    if (!r.user.isEmpty() && !recordInUserDatabase(r, &out.error)) {
        out.errorNumber = 3051;
        undoKey();
        undoCopy();
        return out;
    }
    // The folder is now recorded wherever it has to be, so nothing after this point is undone.
    out.moved = true;

    // 3. The old file goes last, and only when it was copied; a database in the
    // program folder stays. If it cannot go, nothing is lost: it is only kept.
    if (copied && QDir::cleanPath(r.oldFolder) != QDir::cleanPath(r.appPath)) {
        QString ignored;
        out.oldFileKept = !removeFile(oldFile, &ignored);
    }
    return out;
}

} // namespace vantrel::app::options
