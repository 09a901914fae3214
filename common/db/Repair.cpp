/*
 * Rebuilds a damaged database by replaying its schema and copying its rows into a temporary file,
 * then swapping that file in. Small owners hold the file lock and the SQLite handles, so an
 * exception releases them. The steps depend on their order: lock, read the schema, check, copy in
 * one transaction, check the copy, keep the original under a second name, rename. Until the rename
 * the original path still leads to the old file, so a failure before it needs just the new files
 * removed.
 */
#include "db/Repair.h"

#include "db/Internal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantrel::db {

namespace {

// sql is the stored CREATE text, which is run unchanged in the new file.
struct SchemaObject {
    QString type, name, sql;
};

// Owns one SQLite connection. reset() closes it ahead of scope end, which repairDatabase() needs
// before it removes or renames a file. Copying is barred because two owners would close the same
// handle twice.
class Handle {
public:
    explicit Handle(sqlite3* db = nullptr) : m_db(db) {}
    ~Handle() { reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    void reset(sqlite3* db = nullptr)
    {
        if (m_db)
            sqlite3_close_v2(m_db);
        m_db = db;
    }
    sqlite3* get() const { return m_db; }

private:
    sqlite3* m_db;
};

// Takes an exclusive flock without waiting. The lock is advisory, so it keeps out just those
// programs that take it too. It lives as long as the descriptor, and O_CLOEXEC keeps a started
// program from inheriting it. A file that cannot be opened also gives held() == false.
class FileLock {
public:
    explicit FileLock(const QString& path)
    {
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~FileLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// SQLite answers with a single row "ok" for a sound file and with descriptions of the faults
// otherwise, so the first row decides. A check that cannot be prepared or stepped counts as
// damage.
bool integrityOk(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    bool ok = false;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        ok = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    sqlite3_finalize(st);
    return ok;
}

bool exec(sqlite3* db, const QString& sql)
{
    return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The schema as far as it can be read; nullopt when sqlite_master itself is unreadable.
std::optional<std::vector<SchemaObject>> readSchema(sqlite3* db)
{
    std::vector<SchemaObject> out;
    sqlite3_stmt* st = nullptr;
    // Objects without sql, such as the indexes SQLite makes for UNIQUE constraints, come into
    // being with their table and must not be created again.
    if (sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY rowid", -1,
                           &st, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(st);
        return std::nullopt;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        auto text = [&](int col) { return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, col))); };
        out.push_back({text(0), text(1), text(2)});
    }
    sqlite3_finalize(st);
    // A list cut short by an error is refused as a whole; otherwise the tables after that point
    // would go missing without a sign.
    if (rc != SQLITE_DONE)
        return std::nullopt;
    return out;
}

// Copies the readable rows of one table in rowid order; false when reading stopped at damage.
bool copyRows(sqlite3* src, sqlite3* dst, const QString& table, qint64& copied)
{
    const QString q = quoteIdent(table);
    sqlite3_stmt* read = nullptr;
    if (sqlite3_prepare_v2(src, ("SELECT * FROM " + q).toUtf8().constData(), -1, &read, nullptr) != SQLITE_OK) {
        sqlite3_finalize(read);
        return false;
    }
    // Three columns give "VALUES (?,?,?)". The values go in by position, which works because the
    // target table was made from the same CREATE text.
    const int n = sqlite3_column_count(read);
    QStringList marks;
    for (int i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    sqlite3_stmt* write = nullptr;
    if (sqlite3_prepare_v2(dst, ("INSERT INTO " + q + " VALUES (" + marks.join(',') + ")").toUtf8().constData(), -1,
                           &write, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(read);
        sqlite3_finalize(write);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(read)) == SQLITE_ROW) {
        // Passing the value object on keeps the stored kind and content as they are, with no
        // conversion in between.
        for (int i = 0; i < n; ++i)
            sqlite3_bind_value(write, i + 1, sqlite3_column_value(read, i));
        // Counts just the rows the new file accepted; a refused row does not stop the copy.
        if (sqlite3_step(write) == SQLITE_DONE)
            ++copied;
        // The insert must be reset before new values can be bound for the next row.
        sqlite3_reset(write);
        sqlite3_clear_bindings(write);
    }
    sqlite3_finalize(read);
    sqlite3_finalize(write);
    // Anything but SQLITE_DONE means reading broke off. The rows copied up to then stay in the new
    // file.
    return rc == SQLITE_DONE;
}

// Works for a directory too, where fsync makes a rename inside it last through a power failure. It
// is best effort: a failure is not reported.
void syncPath(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

QString keptAsideName(const QString& path)
{
    const QFileInfo fi(path);
    // The suffix is what follows the last dot: "stock.old.mdb" becomes "stock.old defekt.mdb",
    // then "stock.old defekt 2.mdb". A name without a suffix gets no trailing dot.
    const QString suffix = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
    for (int n = 1;; ++n) {
        const QString name = fi.completeBaseName() + QStringLiteral(" defekt")
            + (n > 1 ? QLatin1Char(' ') + QString::number(n) : QString()) + suffix;
        const QString candidate = fi.dir().filePath(name);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

RepairReport repairDatabase(const QString& path, const QByteArray& key)
{
    const QFileInfo fi(path);
    // The folder is tested first, so that a wrong folder is reported as such and not as a missing
    // file.
    if (!QFileInfo(fi.absolutePath()).isDir())
        throwJet(JetError::InvalidPath, fi.absolutePath());
    if (!fi.exists())
        throwJet(JetError::FileNotFound, path);
    // Declared before the SQLite handles, so it is released after them and stays held through the
    // final rename.
    FileLock lock(path);
    if (!lock.held())
        throwJet(JetError::FileInUse, path);

    int rc = 0;
    Handle src(openHandle(path, SQLITE_OPEN_READONLY, key, &rc));
    if (!src.get())
        throwJet(JetError::UnrecognisedFormat, path);
    const auto schema = readSchema(src.get());
    // The table __jet_info marks a database of this layer; a readable SQLite file without it is
    // refused.
    const bool ours = schema && std::any_of(schema->begin(), schema->end(), [](const SchemaObject& o) {
                          return o.type == QLatin1String("table") && o.name == QLatin1String("__jet_info");
                      });
    if (!ours)
        throwJet(JetError::UnrecognisedFormat, path);   // nothing of ours can be read
    RepairReport report;
    if (integrityOk(src.get()))
        return report;   // sound: left as it is

    // Into a new file beside the original, with the same key.
    const QString tmp = fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".repair.")
        + QUuid::createUuid().toString(QUuid::Id128).left(12) + QStringLiteral(".tmp");
    // For use once the handle on tmp is closed. The journal goes too, as a failed copy can leave
    // one behind.
    auto discard = [&] {
        QFile::remove(tmp);
        QFile::remove(tmp + QStringLiteral("-journal"));
    };
    {
        Handle dst(openHandle(tmp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, key, &rc));
        // A single transaction spans the schema and the rows, so a copy that breaks off is not
        // committed in part.
        bool ok = dst.get() && exec(dst.get(), QStringLiteral("BEGIN"));
        // Tables first, then their rows, then indexes and the rest (an index over rows
        // that were unique before stays satisfiable).
        for (const SchemaObject& o : *schema)
            if (ok && o.type == QLatin1String("table") && !o.name.startsWith(QLatin1String("sqlite_")))
                ok = exec(dst.get(), o.sql);
        // SQLite's own tables are skipped, since their names are reserved and they cannot be
        // created by hand. A damaged table is counted and the loop goes on to the next one.
        for (const SchemaObject& o : *schema) {
            if (!ok || o.type != QLatin1String("table") || o.name.startsWith(QLatin1String("sqlite_")))
                continue;
            if (!copyRows(src.get(), dst.get(), o.name, report.rowsCopied))
                ++report.damagedTables;
        }
        // AUTOINCREMENT counters, so no number is given out twice.
        if (ok && std::any_of(schema->begin(), schema->end(),
                              [](const SchemaObject& o) { return o.name == QLatin1String("sqlite_sequence"); })) {
            // The inserts above have already written counters, so these go first to avoid two
            // entries for a table. If the highest row left is 100 but number 120 was once given
            // out, the copied counter brings back 120 and the next number is 121.
            exec(dst.get(), QStringLiteral("DELETE FROM sqlite_sequence"));
            qint64 ignored = 0;
            copyRows(src.get(), dst.get(), QStringLiteral("sqlite_sequence"), ignored);
        }
        // Triggers come after the rows as well, so they do not fire during the copy.
        for (const SchemaObject& o : *schema)
            if (ok && o.type != QLatin1String("table"))
                ok = exec(dst.get(), o.sql);
        ok = ok && exec(dst.get(), QStringLiteral("COMMIT"));
        if (!ok) {
            // Closed by hand, because discard() removes the file before the handle's destructor
            // would run.
            dst.reset();
            discard();
            throwJet(JetError::UnrecognisedFormat, path);
        }
    }
    src.reset();
    {
        // Opened afresh, so the check reads what was committed to the file and shows that it opens
        // with the same key.
        Handle check(openHandle(tmp, SQLITE_OPEN_READONLY, key, &rc));
        if (!check.get() || !integrityOk(check.get())) {
            check.reset();
            discard();
            throwJet(JetError::UnrecognisedFormat, path);
        }
    }
    // The copy takes the original's mode (and group, where allowed).
    struct stat st {};
    // st_mode also holds the file type; the mask keeps the permission bits, so 0100640 gives 0640.
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        ::chmod(QFile::encodeName(tmp).constData(), st.st_mode & 07777);
        // An owner of -1 leaves the owner unchanged. The result is ignored because a user may not
        // be allowed to set this group.
        [[maybe_unused]] const int ignored = ::chown(QFile::encodeName(tmp).constData(), uid_t(-1), st.st_gid);
    }
    // The contents must be on disk before the rename, or a power failure could leave the
    // original's name on an incomplete file.
    syncPath(tmp);
    // The original stays under its second name; the repaired file replaces it in one step.
    report.keptAside = keptAsideName(path);
    // A hard link gives the same file a second name without copying and without the original path
    // being absent for a moment. Where links are not possible, a full copy takes its place.
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(report.keptAside).constData()) != 0
        && !QFile::copy(path, report.keptAside)) {
        discard();
        throwJet(JetError::FileInUse, path);
    }
    // tmp lies in the original's folder, so the rename stays within one file system and replaces
    // the old entry atomically.
    if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(fi.absoluteFilePath()).constData()) != 0) {
        // The original is still under its own name, so its second name is taken back.
        QFile::remove(report.keptAside);
        discard();
        throwJet(JetError::FileInUse, path);
    }
    syncPath(fi.absolutePath());
    report.repaired = true;
    return report;
}

} // namespace vantrel::db
