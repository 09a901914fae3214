#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>
#include <QString>
#include <QStringList>

#include "db/DbError.h"
#include "db/TableDef.h"
#include "db/Value.h"

namespace vantrel::db {

// Throws what Jet says for a path that is missing, unreadable or no Jet file at all;
// cheap, it reads the first page only.
void checkJetFile(const QString& path);

// A Jet file read in this process through libmdb. libmdb trusts the file's own
// offsets and counts, so a damaged file can make it loop or allocate without end:
// only JetReader's child process uses this class.
class LibmdbFile {
public:
    explicit LibmdbFile(const QString& path);
    ~LibmdbFile();
    LibmdbFile(const LibmdbFile&) = delete;
    LibmdbFile& operator=(const LibmdbFile&) = delete;

    int jetVersion() const;
    QStringList tableNames() const;
    TableDef tableDef(const QString& table) const;
    // Each row as it is read, values in tableDef order.
    void forEachRow(const QString& table, const std::function<void(std::vector<Value>&&)>& take) const;
    const std::vector<std::pair<QString, Value>>& properties() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace vantrel::db
