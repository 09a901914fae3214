// A tariff or carrier exchange file from outside (first byte: which of the two).
#include "FuzzTarget.h"
#include "JetLimits.h"
#include "jet/JetReader.h"
#include "db/DbError.h"
#include "tariffile/TariffFileReader.h"

// Writes all but the first byte to a .vnp file and reads it with the carrier reader if that byte
// is odd, else with the tariff reader. Accepted content must keep to the reader's row limit; a
// DbError counts as a refusal.
VANTREL_FUZZ_TARGET(tariff_file)(const std::uint8_t* data, std::size_t size)
{
    using namespace vantrel;
    static const bool quick = (db::JetReader::setDefaultLimits(fuzz::quickJetLimits()), true);
    (void)quick;
    if (size < 1)
        return 0;
    const QString path = fuzz::inputFile(data + 1, size - 1, QStringLiteral(".vnp"));
    try {
        if (data[0] & 1) {
            const tariffile::CarrierFileContent c = tariffile::CarrierFileReader::read(path);
            fuzz::require(c.zones.size() <= std::size_t(tariffile::CarrierFileReader::kMaxZoneRows));
        } else {
            const tariffile::TariffFileContent c = tariffile::TariffFileReader::read(path);
            // Trimmed first, so a name of blanks alone fails too.
            fuzz::require(!c.name().trimmed().isEmpty());
            fuzz::require(c.weekdays.size() <= std::size_t(tariffile::TariffFileReader::kMaxPeriodRows));
        }
    } catch (const db::DbError&) {
    }
    return 0;
}
