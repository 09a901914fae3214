#pragma once
#include <QString>

#include "tariffile/TariffFile.h"

namespace vantrel::tariffile {

// Reads a tariff exchange file: a file Vantrel wrote (our database format) or a
// Jet file of older versions (through the Jet reader). The file comes from
// outside, so everything is checked before anyone sees it: size, row counts,
// the required tables and fields, every known value against its field's type
// and range. Unknown fields are dropped. Failures throw db::DbError:
// 3024 file missing, 3343 not a usable tariff file (the description says why,
// in German), 3051 cannot be read.
class TariffFileReader {
public:
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
    static constexpr int kMaxPeriodRows = 240;
    static constexpr int kMaxDialInRows = 500;

    static TariffFileContent read(const QString& path);
    // Only the name of the first tariff row (the wizard's file page).
    static QString tariffName(const QString& path) { return read(path).name(); }
};

// Reads a carrier file (.vnt) with the same checks; the three zone tables are
// required, at most kMaxZoneRows rows each.
class CarrierFileReader {
public:
    static constexpr int kMaxZoneRows = 5000;
    static CarrierFileContent read(const QString& path);
};

} // namespace vantrel::tariffile
