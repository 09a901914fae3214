/*
 * Turns a record into its fixed byte layout and back, and looks after the files it lives in.
 * toBytes() and fromBytes() run through the fields in the same order with Writer and Reader; the
 * bytes carry no field names or lengths, so position alone tells what a value is.
 * RestoreRecordFile keeps nothing but the path: each question is answered from the folder, where a
 * file's name tells whether its record is in place, set aside, held for a retry or damaged.
 * Changing between these states is a rename within that folder.
 */
#include "record/RestoreRecord.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <cstring>

#include "format/Cp1252.h"

namespace vantrel::record {
using format::fromCp1252;
using format::toCp1252;

namespace {

struct Writer {
    QByteArray b;
    void i64(qint64 v)
    {
        char buf[8];
        qToLittleEndian<qint64>(v, buf);
        b.append(buf, 8);
    }
    void i32(qint32 v)
    {
        char buf[4];
        qToLittleEndian<qint32>(v, buf);
        b.append(buf, 4);
    }
    void date(OleDate d)
    {
        // The bits of the double are stored as they are, so a date comes back without rounding.
        const double v = d.serial();
        qint64 bits;
        std::memcpy(&bits, &v, 8);
        i64(bits);
    }
    void money(Currency c) { i64(c.raw()); }
    // Gives exactly n bytes whatever the length of the text: cut after the conversion to code page
    // 1252, where a character is one byte, then filled with blanks. With n = 20, a text of 11
    // characters gets 9 blanks, so the next field starts where Reader expects it.
    void text(const QString& s, int n)
    {
        QByteArray t = toCp1252(s).left(n);
        t.append(QByteArray(n - t.size(), ' '));
        b.append(t);
    }
};

// Walks through the buffer without checking for its end, so a whole record must be there before
// the first call; fromBytes() checks that. It only refers to the bytes, which must outlive it.
struct Reader {
    const QByteArray& b;
    int pos = 0;
    qint64 i64()
    {
        const qint64 v = qFromLittleEndian<qint64>(b.constData() + pos);
        pos += 8;
        return v;
    }
    qint32 i32()
    {
        const qint32 v = qFromLittleEndian<qint32>(b.constData() + pos);
        pos += 4;
        return v;
    }
    OleDate date()
    {
        const qint64 bits = i64();
        double v;
        std::memcpy(&v, &bits, 8);
        return OleDate(v);
    }
    Currency money() { return Currency::fromRaw(i64()); }
    QString text(int n)
    {
        QByteArray t = b.mid(pos, n);
        pos += n;
        // Zero bytes count as padding like blanks. Blanks the text itself ended in are lost too;
        // those inside it stay.
        int end = t.size();
        while (end > 0 && (t.at(end - 1) == ' ' || t.at(end - 1) == '\0'))
            --end;
        return fromCp1252(t.left(end));
    }
};

} // namespace

QByteArray RestoreRecord::toBytes() const
{
    Writer w;
    w.b.reserve(kSize);
    w.date(Beginn);
    w.date(Ende);
    w.text(Tarif, 200);
    w.text(Tarifzone, 100);
    w.text(Verbindung, 255);
    w.text(Provider, 100);
    w.text(Carriername, 100);
    w.money(Gebuehren);
    w.money(Providergebuehren);
    w.i32(Uebrig);
    w.money(MBudgetCurrent);
    w.money(WBudgetCurrent);
    w.i32(Einheiten);
    w.money(DatenGesendet);
    w.money(DatenEmpfangen);
    w.money(DatenvolumenZeitraumAngefallenBytes);
    w.text(Kommentar, 255);
    w.text(IPAdresse, 20);
    // The widths must add up to kSize: 835 bytes before Kommentar, then 255 and 20, make 1110. A
    // field added or widened here needs the same step in fromBytes() and a new kSize, and records
    // already on disk no longer fit.
    Q_ASSERT(w.b.size() == kSize);
    return w.b;
}

std::optional<RestoreRecord> RestoreRecord::fromBytes(const QByteArray& bytes)
{
    if (bytes.size() < kSize)
        return std::nullopt;
    Reader r{bytes};
    RestoreRecord x;
    x.Beginn = r.date();
    x.Ende = r.date();
    x.Tarif = r.text(200);
    x.Tarifzone = r.text(100);
    x.Verbindung = r.text(255);
    x.Provider = r.text(100);
    x.Carriername = r.text(100);
    x.Gebuehren = r.money();
    x.Providergebuehren = r.money();
    x.Uebrig = r.i32();
    x.MBudgetCurrent = r.money();
    x.WBudgetCurrent = r.money();
    x.Einheiten = r.i32();
    x.DatenGesendet = r.money();
    x.DatenEmpfangen = r.money();
    x.DatenvolumenZeitraumAngefallenBytes = r.money();
    x.Kommentar = r.text(255);
    x.IPAdresse = r.text(20);
    return x;
}

RestoreRecordFile::RestoreRecordFile(const QString& folder)
    : m_path(QDir(folder).filePath(QString::fromLatin1(kFileName)))
{
}

bool RestoreRecordFile::write(const RestoreRecord& record) const
{
    // Atomic replace: the file on disk is always a whole record, old or new.
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);   // the user's connection
    const QByteArray bytes = record.toBytes();
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

std::optional<RestoreRecord> RestoreRecordFile::read() const
{
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Takes at most one record from the file. A file that cannot be opened and one that is too
    // short both give nullopt.
    return RestoreRecord::fromBytes(f.read(RestoreRecord::kSize));
}

bool RestoreRecordFile::exists() const { return QFileInfo::exists(m_path); }

qint64 RestoreRecordFile::size() const
{
    QFileInfo fi(m_path);
    return fi.exists() ? fi.size() : -1;
}

bool RestoreRecordFile::remove() const
{
    QFile::remove(m_path);
    // Judged by the outcome, so a file that was never there counts as removed.
    return !exists();
}

namespace {

const QString kHeldPrefix = QStringLiteral("VNRestore-wartend-");

QStringList setAsideFiles(const QString& recordPath)
{
    const QFileInfo fi(recordPath);
    // Sorting by name is sorting by age, as the stamp runs from year to millisecond in fixed
    // widths.
    QStringList files = fi.dir().entryList({QStringLiteral("VNRestore-*.tmp")}, QDir::Files, QDir::Name);
    // The pattern also matches the held files, which must not be counted or taken back as
    // set-aside ones.
    files.removeIf([](const QString& name) { return name.startsWith(kHeldPrefix); });
    return files;
}

// Moves `from` to "<prefix><time>-NN.tmp" beside it; the new path, empty on failure.
QString moveStamped(const QString& from, const QString& prefix)
{
    const QDir dir = QFileInfo(from).dir();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    for (int n = 0; n < 100; ++n) {
        // The number keeps two set aside in the same millisecond in their order.
        const QString name = QStringLiteral("%1%2-%3.tmp").arg(prefix, stamp).arg(n, 2, 10, QLatin1Char('0'));
        if (!dir.exists(name))
            return QFile::rename(from, dir.filePath(name)) ? dir.filePath(name) : QString();
    }
    // Reached only when all numbers from 00 to 99 are taken for this stamp.
    return QString();
}

} // namespace

bool RestoreRecordFile::setAside() const
{
    return exists() && !moveStamped(m_path, QStringLiteral("VNRestore-")).isEmpty();
}

QString RestoreRecordFile::holdForRetry() const
{
    return exists() ? moveStamped(m_path, kHeldPrefix) : QString();
}

int RestoreRecordFile::releaseHeld() const
{
    const QDir dir = QFileInfo(m_path).dir();
    int released = 0;
    // Their time stays in the name, so they keep their order among the set-aside ones.
    for (const QString& name : dir.entryList({kHeldPrefix + QStringLiteral("*.tmp")}, QDir::Files, QDir::Name)) {
        // "VNRestore-wartend-T-00.tmp" becomes "VNRestore-T-00.tmp". If that name is taken, the
        // file stays held and is not counted.
        const QString to = QStringLiteral("VNRestore-") + name.mid(kHeldPrefix.size());
        if (!dir.exists(to) && QFile::rename(dir.filePath(name), dir.filePath(to)))
            ++released;
    }
    return released;
}

bool RestoreRecordFile::takeBackSetAside() const
{
    if (exists())
        return false;
    const QStringList aside = setAsideFiles(m_path);
    if (aside.isEmpty())
        return false;
    return QFile::rename(QFileInfo(m_path).dir().filePath(aside.first()), m_path);
}

int RestoreRecordFile::setAsideCount() const { return int(setAsideFiles(m_path).size()); }

bool RestoreRecordFile::moveDamagedAside() const
{
    const QString damaged = QFileInfo(m_path).dir().filePath(QString::fromLatin1(kDamagedFileName));
    // QFile::rename() does not overwrite, so an earlier damaged file has to go first; only the
    // latest is kept.
    QFile::remove(damaged);
    return QFile::rename(m_path, damaged);
}

} // namespace vantrel::record
