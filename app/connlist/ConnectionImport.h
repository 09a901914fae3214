#pragma once
#include "ConnectionListReader.h"

#include "db/Value.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace vantrel::app::connlist {

// The connection database rows are imported from: an older file of ours (read
// through the database layer) or a Jet file of an older version (read-only).
class ImportSource {
public:
    virtual ~ImportSource() = default;
    // VNVersion; empty when the file has none.
    virtual QString version() const = 0;
    virtual int rowCount() const = 0;
    virtual bool hasField(const QString& name) const = 0;
    // A field of a row (0-based, the stored order); Null when the file lacks it.
    virtual db::Value field(int row, const QString& name) const = 0;
    // Whether imported rows can be deleted at the source (a Jet file cannot).
    virtual bool canDelete() const = 0;
    // Deletes these rows (by Beginn) in one transaction; DbError on failure.
    virtual void deleteRows(const std::vector<db::Value>& keys) = 0;
};

// Whether the file is a Jet database (its header names the engine).
bool isJetFile(const QString& path);

// Opens a source. A file of ours is tried without a key, then with `ownKey`
// (a backup of the own database), then with `password` when one is given.
// DbError: 3031 wrong or missing password, 3343 no database, 3011 no table
// Verbindungen, 3021 an empty table, 3024 missing file, ...
std::unique_ptr<ImportSource> openImportSource(const QString& path, const QByteArray& ownKey,
                                               const QString& password, bool forDeleting);

// How long one transaction of an import holds the target at most (about).
inline constexpr int kImportTransactionMs = 100;

struct ImportOptions {
    double euroFactor = 0;       // 1.95583 or 13.7603 to convert; 0 keeps the amounts
    QString categories;          // added to every imported row; empty adds none
    bool deleteAtSource = false;
    int transactionMs = kImportTransactionMs;   // how long one transaction may take (at least one row)
};

struct ImportCounts {
    int rows = 0;        // rows of the source
    int inserted = 0;
    int duplicates = 0;  // a row of that Beginn was there already
    int failed = 0;      // refused by the target for another reason
    bool deletedAtSource = false;
    QString deleteError;   // why the source kept its rows
    bool cancelled = false;   // "Abbrechen": nothing was added
};

// The twenty fields that travel, in their order.
const QStringList& importedFields();

// Copies every row of `source` into the target database: a row whose Beginn
// exists is a duplicate, a row the target refuses otherwise is counted as failed.
// Short transactions (kImportTransactionMs), so other programs store in between;
// still all or nothing: a failure takes the rows this import added out again and
// throws (DbError), and so does `cancelled()` (asked between the transactions),
// which gives counts with `cancelled` set and nothing added. Then, with
// deleteAtSource, the inserted rows are removed from the source. `progress(row)`
// after each row.
ImportCounts importConnections(ImportSource& source, const ListSource& target, const ImportOptions& options,
                               const std::function<void(int)>& progress, const std::function<bool()>& cancelled = {});

} // namespace vantrel::app::connlist
