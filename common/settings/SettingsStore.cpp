/*
 * Keeps settings in memory as a view of the file plus an ordered list of changes not yet written.
 * Reads first compare the file's stamp with the last one seen; if it differs, the file is parsed
 * again and the pending changes are replayed on top. Writes change the view, join the list and
 * queue a sync, which re-reads the file under a lock, replays the list and replaces the file. The
 * helpers in Impl take no lock themselves, so callers must hold the mutex. The list functions at
 * the end work on plain strings and do not touch a store.
 */
#include "settings/SettingsStore.h"

#include "settings/IniDocument.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>

#include <sys/stat.h>

namespace vantrel::settings {

namespace {

// Identity of the file as last read: a replacement by QSaveFile gives a new inode,
// so even two writes within one clock tick are told apart.
struct FileStamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    qint64 size = 0;
    qint64 mtimeNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// A failed stat leaves the default stamp. Two such stamps are equal, so a file that stays missing
// is not read again and again.
FileStamp stampOf(const QString& path)
{
    FileStamp s;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return s;
    s.exists = true;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}

// Changes are kept as operations rather than results, so they can be replayed on whatever the file
// holds by then.
enum class OpKind { Save, DeleteKey, DeleteSection };
struct Op {
    OpKind kind;
    QString section;
    QString key;
    QString value;
};

// Replaying is harmless to repeat: saving the same value or deleting something absent changes
// nothing.
void apply(IniDocument& doc, const Op& op)
{
    switch (op.kind) {
    case OpKind::Save: doc.set(op.section, op.key, op.value); break;
    case OpKind::DeleteKey: doc.removeKey(op.section, op.key); break;
    case OpKind::DeleteSection: doc.removeSection(op.section); break;
    }
}

} // namespace

struct SettingsStore::Impl {
    QString path;
    mutable QRecursiveMutex mutex;
    mutable IniDocument view;      // file as last read, with the pending ops applied
    mutable FileStamp stamp;
    // Forces the first read, whatever the stamp says.
    mutable bool loaded = false;
    // In the order made, which replay depends on: deleting a section and then saving a key leaves
    // that key, the reverse leaves nothing.
    QList<Op> pending;
    bool autoSync = true;
    // Lets many changes share one queued sync; sync() resets it.
    bool syncScheduled = false;
    // Owns the queued auto-sync calls, so none runs after the store is gone.
    std::unique_ptr<QObject> context;

    IniDocument readDisk(FileStamp& stampOut) const
    {
        // Stamp first: a replacement between stat and read is seen again next time.
        stampOut = stampOf(path);
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return IniDocument::parse(f.readAll());
    }

    void reloadIfChanged() const
    {
        if (loaded && stampOf(path) == stamp)
            return;
        // The fresh view lacks the unwritten changes, so they are replayed, or get() would return
        // old values after a save().
        view = readDisk(stamp);
        for (const Op& op : pending)
            apply(view, op);
        loaded = true;
    }

    void addOp(SettingsStore* self, Op op)
    {
        reloadIfChanged();
        // Must come before the append, which moves the strings out of op.
        apply(view, op);
        pending.append(std::move(op));
        scheduleSync(self);
    }

    void scheduleSync(SettingsStore* self)
    {
        // Without an application object there is no event loop to wait for; the changes then stay
        // until sync() is called or the store is destroyed.
        if (!autoSync || syncScheduled || !QCoreApplication::instance())
            return;
        if (!context)
            context = std::make_unique<QObject>();
        syncScheduled = true;
        // With a delay of 0 the call runs once control is back in the event loop, so a burst of
        // saves ends in one write.
        QTimer::singleShot(0, context.get(), [self] { self->sync(); });
    }
};

SettingsStore::SettingsStore(const QString& filePath) : d(std::make_unique<Impl>())
{
    // Made absolute at once, so a later change of working directory does not move the store to
    // another file.
    d->path = QFileInfo(filePath).absoluteFilePath();
}

SettingsStore::~SettingsStore()
{
    if (!d->pending.isEmpty())
        sync();
}

SettingsStore::FileCheck SettingsStore::checkFile(const QString& filePath)
{
    FileCheck check;
    const QFileInfo fi(filePath);
    if (!fi.exists())
        return check;
    // Counts up until a name is free, so an earlier copy is not overwritten: "Vantrel defekt.ini",
    // then "Vantrel defekt 2.ini".
    auto asideName = [&] {
        for (int n = 1;; ++n) {
            const QString name = fi.completeBaseName() + QStringLiteral(" defekt")
                + (n > 1 ? QLatin1Char(' ') + QString::number(n) : QString()) + QStringLiteral(".ini");
            if (!fi.dir().exists(name))
                return fi.dir().filePath(name);
        }
    };
    QFile f(filePath);
    if (!f.open(QIODevice::ReadOnly)) {
        check.state = FileCheck::State::Unreadable;
        const QString aside = asideName();
        // Renaming needs rights on the folder, not on the file's content, so it can work where
        // opening failed. It also frees the name for a new file.
        if (QFile::rename(filePath, aside))
            check.keptAside = aside;
        return check;
    }
    bool clean = true;
    IniDocument::parse(f.readAll(), &clean);
    if (clean)
        return check;
    check.state = FileCheck::State::Garbled;
    const QString aside = asideName();
    // Copied rather than renamed, because the readable part is still to be read from the original.
    if (QFile::copy(filePath, aside))
        check.keptAside = aside;
    return check;
}

QString SettingsStore::defaultFilePath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative path is ignored, since it would depend on the working directory.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/vantrel/Vantrel.ini");
}

SettingsStore& SettingsStore::instance()
{
    // Destroyed at normal program exit, which writes what is still pending.
    static SettingsStore store(defaultFilePath());
    return store;
}

QString SettingsStore::filePath() const { return d->path; }

QString SettingsStore::get(const QString& section, const QString& key, const QString& defaultValue) const
{
    QMutexLocker lock(&d->mutex);
    d->reloadIfChanged();
    const QString* v = d->view.find(section, key);
    // Copies the value while the lock is held, as v points into the view. A key saved with empty
    // text yields that empty text, not the default.
    return v ? *v : defaultValue;
}

bool SettingsStore::contains(const QString& section, const QString& key) const
{
    QMutexLocker lock(&d->mutex);
    d->reloadIfChanged();
    return d->view.find(section, key) != nullptr;
}

void SettingsStore::save(const QString& section, const QString& key, const QString& value)
{
    QMutexLocker lock(&d->mutex);
    d->addOp(this, {OpKind::Save, section, key, value});
}

void SettingsStore::deleteKey(const QString& section, const QString& key)
{
    QMutexLocker lock(&d->mutex);
    d->addOp(this, {OpKind::DeleteKey, section, key, {}});
}

void SettingsStore::deleteSection(const QString& section)
{
    QMutexLocker lock(&d->mutex);
    d->addOp(this, {OpKind::DeleteSection, section, {}, {}});
}

QList<QPair<QString, QString>> SettingsStore::getAllSettings(const QString& section) const
{
    QMutexLocker lock(&d->mutex);
    d->reloadIfChanged();
    return d->view.entries(section);
}

// Takes no lock here; getAllSettings() does and returns its own list.
QStringList SettingsStore::keys(const QString& section) const
{
    QStringList out;
    for (const auto& kv : getAllSettings(section))
        out.append(kv.first);
    return out;
}

QStringList SettingsStore::sections() const
{
    QMutexLocker lock(&d->mutex);
    d->reloadIfChanged();
    return d->view.sectionNames();
}

bool SettingsStore::sync()
{
    QMutexLocker lock(&d->mutex);
    // Reset before anything can fail, so that after a failed sync the next change can queue
    // another.
    d->syncScheduled = false;
    if (d->pending.isEmpty()) {
        d->reloadIfChanged();
        return true;
    }
    const QFileInfo info(d->path);
    // Asked before mkpath(), because only a folder created here gets owner-only rights; an
    // existing one keeps its own.
    const bool newFolder = !QFileInfo::exists(info.absolutePath());
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    if (newFolder)
        QFile::setPermissions(info.absolutePath(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // Read-modify-write under the lock, so a program that wrote meanwhile keeps its keys.
    QLockFile fileLock(d->path + QStringLiteral(".lock"));
    // Times are in milliseconds: wait up to 5 s for the lock, and treat one older than 10 s as
    // left behind.
    fileLock.setStaleLockTime(10000);
    if (!fileLock.tryLock(5000))
        return false;

    FileStamp readStamp;
    // Read again instead of using the view: if another program has just saved B while A is pending
    // here, the result holds both.
    IniDocument doc = d->readDisk(readStamp);
    for (const Op& op : d->pending)
        apply(doc, op);

    QSaveFile out(d->path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // The settings may hold key material (the user database key): owner only.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The result needs no check, since QSaveFile remembers a write error and commit() then fails,
    // leaving the old file in place.
    out.write(doc.serialize());
    if (!out.commit())
        return false;

    // Cleared only after the commit; each earlier return keeps the changes for another try.
    d->pending.clear();
    d->view = std::move(doc);
    // Taken while the lock file is still held, so the store does not mistake its own write for a
    // foreign one and re-read it.
    d->stamp = stampOf(d->path);
    d->loaded = true;
    return true;
}

bool SettingsStore::hasPendingChanges() const
{
    QMutexLocker lock(&d->mutex);
    return !d->pending.isEmpty();
}

void SettingsStore::refresh() const
{
    QMutexLocker lock(&d->mutex);
    d->reloadIfChanged();
}

void SettingsStore::setAutoSync(bool on)
{
    QMutexLocker lock(&d->mutex);
    d->autoSync = on;
}

bool switchOn(const QString& value)
{
    const QString v = value.trimmed();
    // toLongLong() gives 0 for text that is no number, so "True" falls through to the comparison.
    // "-1" and " true " are on, "0" and "False" off.
    return v.toLongLong() != 0 || v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

// ---- list values -------------------------------------------------------------

QStringList splitList(const QString& value)
{
    QStringList out;
    const QString term = QString::fromLatin1(kListTerminator);
    // The terminator after the last name produces an empty last part, which is dropped here.
    for (const QString& part : value.split(term))
        if (!part.isEmpty())
            out.append(part);
    return out;
}

QString joinList(const QStringList& names)
{
    QString out;
    for (const QString& n : names)
        out += n + QLatin1String(kListTerminator);
    return out;
}

QStringList splitDialerWhitelist(const QString& value)
{
    // split() returns at least one piece, so removeLast() also works on empty text. "12x34x5"
    // gives "12" and "34".
    QStringList pieces = value.split(u'x');
    pieces.removeLast();
    return pieces;
}

// Entries must not contain a lower-case "x" themselves: "ax1" would be read back as "a" and "1".
QString joinDialerWhitelist(const QStringList& entries)
{
    QString out;
    for (const QString& e : entries)
        out += e + u'x';
    return out;
}

bool listContains(const QString& value, const QString& name)
{
    return splitList(value).contains(name);
}

// Rejoining also terminates an open rest: "A" plus "B" becomes "A*#+B*#+".
QString listAppend(const QString& value, const QString& name)
{
    QStringList names = splitList(value);
    names.append(name);
    return joinList(names);
}

QString listRemove(const QString& value, const QString& name)
{
    QStringList names = splitList(value);
    // Compares whole names: taking "A" out of "A*#+BA*#+" leaves "BA*#+".
    names.removeAll(name);
    return joinList(names);
}

} // namespace vantrel::settings
