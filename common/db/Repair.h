#pragma once
#include <QByteArray>
#include <QString>

namespace vantrel::db {

// What repairDatabase did.
struct RepairReport {
    bool repaired = false;      // false: the file was sound and stays as it was
    QString keptAside;          // the damaged original, kept beside the repaired file
    qint64 rowsCopied = 0;      // rows carried into the repaired file
    int damagedTables = 0;      // tables whose reading stopped at a damaged page
};

// The engine's repair of a closed database file of this layer: an integrity check; a
// sound file is left alone. Otherwise every readable row goes into a new file with the
// same key and schema, which is verified, then atomically renamed over the original;
// the damaged original is kept aside under keptAsideName() first. The file is held
// exclusively meanwhile. Throws DbError: 3024 missing, 3045 in use, 3343 when nothing
// can be recovered (the schema itself is unreadable, or it is no file of this layer).
// The key must be the proven one: a file that does not open with it is damage.
RepairReport repairDatabase(const QString& path, const QByteArray& key);

// "<name> defekt.<ext>" beside `path`, or "<name> defekt 2.<ext>" ... when taken.
QString keptAsideName(const QString& path);

} // namespace vantrel::db
