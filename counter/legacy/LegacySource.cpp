/*
 * Reads an older database through one interface, whether it is a Jet file or a file in the
 * program's own format, and can rewrite a Jet file into that format. openLegacySource chooses the
 * reader by the file's header, not by its name. convertToOwnFormat copies all tables into a
 * temporary file, secures the Jet file under a second name and only then renames the copy into
 * place, so the path holds a complete database throughout.
 */
#include "LegacySource.h"

#include <cstdio>
#include <unistd.h>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Recordset.h"
#include "jet/JetReader.h"

namespace vantrel::legacy {

struct JetLegacySource::Impl {
    explicit Impl(const QString& path) : reader(path) {}
    db::JetReader reader;
};

JetLegacySource::JetLegacySource(const QString& path) : d(std::make_unique<Impl>(path)) {}
JetLegacySource::~JetLegacySource() = default;
QStringList JetLegacySource::tableNames() const { return d->reader.tableNames(); }
db::TableDef JetLegacySource::tableDef(const QString& table) const { return d->reader.tableDef(table); }
std::vector<std::vector<db::Value>> JetLegacySource::rows(const QString& table) const { return d->reader.rows(table); }

struct LayerLegacySource::Impl {
    db::Database database;
};

LayerLegacySource::LayerLegacySource(const QString& path, const QByteArray& key) : d(std::make_unique<Impl>())
{
    db::OpenOptions o;
    o.readOnly = true;
    d->database = db::Database::open(path, o, key);
}

LayerLegacySource::~LayerLegacySource() = default;
QStringList LayerLegacySource::tableNames() const { return d->database.tableNames(); }
db::TableDef LayerLegacySource::tableDef(const QString& table) const { return d->database.tableDef(table); }

std::vector<std::vector<db::Value>> LayerLegacySource::rows(const QString& table) const
{
    // The definition is read once and fixes the number and order of the values in each row.
    const db::TableDef def = d->database.tableDef(table);
    std::vector<std::vector<db::Value>> out;
    // Stored order, as the Jet reader gives it.
    db::Recordset rs = d->database.openRecordset(QStringLiteral("SELECT * FROM [%1]").arg(table));
    while (!rs.eof()) {
        std::vector<db::Value> row;
        row.reserve(def.fields.size());
        // Values are fetched by field name, so a row follows the tableDef order whatever order
        // SELECT * delivers.
        for (const db::FieldDef& f : def.fields)
            row.push_back(rs.field(f.name));
        out.push_back(std::move(row));
        rs.moveNext();
    }
    return out;
}

bool isJetFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The signature ends at byte 19 (offset 4 plus 15 characters), so a shorter file can't be a
    // Jet file.
    const QByteArray head = file.read(32);
    // Bytes 4.. of page 0 name the engine.
    return head.size() >= 19 && head.mid(4, 15) == QByteArrayLiteral("Standard Jet DB");
}

std::unique_ptr<LegacySource> openLegacySource(const QString& path, const QByteArray& key)
{
    // Checked first because isJetFile also returns false for a missing file, which would then go
    // to the layer as if it were in our own format.
    if (!QFileInfo::exists(path))
        throw db::DbError(db::JetError::FileNotFound, QStringLiteral("Die Datei '%1' wurde nicht gefunden.").arg(path));
    if (isJetFile(path))
        return std::make_unique<JetLegacySource>(path);
    return std::make_unique<LayerLegacySource>(path, key);
}

void copyIntoNewDatabase(const LegacySource& source, const QString& target, const QByteArray& key)
{
    // Stands outside the try block: when creation fails because the target exists, the cleanup
    // below must not delete that file.
    db::Database out = db::Database::create(target, key);
    out.beginTrans();
    try {
        for (const QString& table : source.tableNames()) {
            db::TableDef def = source.tableDef(table);
            // The old files knew no required fields; a Null in them must come across.
            for (db::FieldDef& f : def.fields)
                f.required = false;
            out.createTable(def);
            const auto rows = source.rows(table);
            if (rows.empty())
                continue;
            db::Recordset rs = out.openTable(table);
            for (const auto& row : rows) {
                rs.addNew();
                // The shorter of definition and row sets the limit. Null values are not written;
                // the new record simply keeps the field unset.
                for (size_t i = 0; i < def.fields.size() && i < row.size(); ++i)
                    if (!row[i].isNull())
                        rs.setField(def.fields[i].name, row[i]);
                rs.update();
            }
            rs.close();
        }
        out.commitTrans();
    } catch (...) {
        if (out.inTransaction())
            out.rollback();
        // Closed before the removal, so that no half-filled file stays behind; the error then goes
        // on to the caller.
        out.close();
        QFile::remove(target);
        throw;
    }
    out.close();
}

QString jetOriginalName(const QString& path)
{
    // completeBaseName() cuts only the last suffix: "a.b.mdb" becomes "a.b (Jet-Original).mdb".
    const QFileInfo info(path);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(" (Jet-Original).") + info.suffix());
}

bool convertToOwnFormat(const QString& path, const QByteArray& key)
{
    if (!isJetFile(path))
        return false;
    const QFileInfo info(path);
    // Built in the same folder because rename() can't cross file systems; the random part keeps
    // two runs from sharing a name.
    const QString temp = info.dir().filePath(QStringLiteral(".%1.neu-%2")
        .arg(info.fileName(), QUuid::createUuid().toString(QUuid::Id128).left(12)));
    {
        // The inner block ends the reader's life before the file is linked and replaced.
        JetLegacySource source(path);
        copyIntoNewDatabase(source, temp, key);
    }
    // The user's Jet file stays as it was under a second name: a takeover given up or
    // failing later never loses it.
    const QString original = jetOriginalName(path);
    // An original already kept is never overwritten. Otherwise a hard link is tried first, which
    // needs no extra space, and a real copy is made where the file system refuses links.
    if (!QFileInfo::exists(original) && ::link(QFile::encodeName(path).constData(), QFile::encodeName(original).constData()) != 0
        && !QFile::copy(path, original)) {
        QFile::remove(temp);
        throw db::DbError(db::JetReader::CannotOpen,
                          QStringLiteral("Die Datei '%1' konnte nicht gesichert werden.").arg(path));
    }
    // rename() replaces the existing file in one step, which QFile::rename would refuse. A
    // hard-linked original still points to the old contents afterwards.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temp);
        throw db::DbError(db::JetReader::CannotOpen,
                          QStringLiteral("Die Datei '%1' konnte nicht ersetzt werden.").arg(path));
    }
    return true;
}

} // namespace vantrel::legacy
