#pragma once
#include <QByteArray>
#include <QString>

namespace vantrel::conndb {

// Copies the connection database `source` into `target` while the counter may
// write it: one consistent snapshot under the same key, checked to open and to
// hold every row, then renamed over `target`. A failure (DbError) leaves an
// existing `target` as it was and no stray file beside it.
void backupConnectionDatabase(const QString& source, const QByteArray& key, const QString& target);

} // namespace vantrel::conndb
