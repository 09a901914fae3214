#pragma once
#include <QString>
#include <QStringList>

#include "db/Database.h"

namespace vantrel::test {

// A checked-in schema description: table blocks with "field | type | flags"
// lines, and "@property | type | value" lines. Comments (#) and blank lines dropped,
// blanks normalised, so two descriptions compare line by line.
QStringList readSchemaFile(const QString& path);

// The same text made from an open database: its tables in creation order, each
// field's type and flags (indexes must bear their field's name), and the named
// properties. `yesterday` stands in for that date in property values.
QStringList describeDatabase(db::Database& d, const QStringList& propertyNames, const QDate& yesterday = {});

} // namespace vantrel::test
