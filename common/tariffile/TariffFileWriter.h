#pragma once
#include <QString>

#include "tariffile/TariffFile.h"

namespace vantrel::tariffile {

// Writes an exchange file in our database format: the four tables in their
// order, the row values given (fields missing from a row stay Null) and the
// property VNVersion. The file is built under a temporary name in the target
// folder and renamed over `path` only when complete, so an existing file is
// never lost to a failed export. Throws db::DbError.
class TariffFileWriter {
public:
    static void write(const QString& path, const TariffFileContent& content);
};

} // namespace vantrel::tariffile
