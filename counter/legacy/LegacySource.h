#pragma once
#include <memory>
#include <vector>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "db/TableDef.h"
#include "db/Value.h"

namespace vantrel::legacy {

// Read access to an older connection database, whatever file it is: a Jet file of an
// old version (read through mdbtools) or a file in our own format (a version 3.x
// database kept under the current name, or a test's fixture).
class LegacySource {
public:
    virtual ~LegacySource() = default;
    virtual QStringList tableNames() const = 0;
    virtual db::TableDef tableDef(const QString& table) const = 0;
    // All rows, each row's values in tableDef order.
    virtual std::vector<std::vector<db::Value>> rows(const QString& table) const = 0;
};

// A Jet file through the mdbtools reader.
class JetLegacySource : public LegacySource {
public:
    explicit JetLegacySource(const QString& path);
    ~JetLegacySource() override;
    QStringList tableNames() const override;
    db::TableDef tableDef(const QString& table) const override;
    std::vector<std::vector<db::Value>> rows(const QString& table) const override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A file of our own format through the database layer (opened read-only).
class LayerLegacySource : public LegacySource {
public:
    LayerLegacySource(const QString& path, const QByteArray& key);
    ~LayerLegacySource() override;
    QStringList tableNames() const override;
    db::TableDef tableDef(const QString& table) const override;
    std::vector<std::vector<db::Value>> rows(const QString& table) const override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// True when the file starts with a Jet 3 or Jet 4 header.
bool isJetFile(const QString& path);
// The source for a file: Jet files through mdbtools, all others through the layer.
std::unique_ptr<LegacySource> openLegacySource(const QString& path, const QByteArray& key);

// Writes every table of `source` with its fields, indexes and rows into a new file of our
// own format at `target` (3204 when it exists), in one transaction.
void copyIntoNewDatabase(const LegacySource& source, const QString& target, const QByteArray& key);

// Brings a Jet file at `path` into our own format in place: the copy is built beside it and
// renamed over it only when complete. A file already in our format is left as it is.
// Returns true when a Jet file was converted.
bool convertToOwnFormat(const QString& path, const QByteArray& key);
// Where convertToOwnFormat keeps the Jet file: "<name> (Jet-Original).mdb" beside it.
QString jetOriginalName(const QString& path);

} // namespace vantrel::legacy
