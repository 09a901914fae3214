#pragma once
#include <QByteArray>
#include <QDate>
#include <QString>

namespace vantrel::conndb {

struct CompactionResult {
    enum class Outcome { NotDue, Compacted, Failed };
    Outcome outcome = Outcome::NotDue;
    int errorNumber = 0;            // when Failed; the start-up shows nothing
    QString errorDescription;
};

// Compacts the connection database on the 6th, 12th, 18th, 24th and 30th of a month.
// The copy keeps the key and replaces the file atomically; on any error the original
// stays as it was.
CompactionResult CompactIfDue(const QString& path, const QByteArray& key, const QDate& today);

bool compactionDue(const QDate& today);

} // namespace vantrel::conndb
