// A downloaded update file: expanded when compressed, then read as the tariff
// (first byte even) or carrier file it claims to be, as the update run does.
#include "FuzzTarget.h"
#include "JetLimits.h"
#include "LzExpand.h"
#include "db/DbError.h"
#include "jet/JetReader.h"
#include "tariffile/TariffFileReader.h"

VANTREL_FUZZ_TARGET(update_file)(const std::uint8_t* data, std::size_t size)
{
    using namespace vantrel;
    static const bool quick = (db::JetReader::setDefaultLimits(fuzz::quickJetLimits()), true);
    (void)quick;
    if (size < 1)
        return 0;
    const auto expanded =
        online::expandLz(fuzz::bytes(data + 1, size - 1), tariffile::TariffFileReader::kMaxFileBytes);
    if (!expanded)
        return 0;
    const QString path = fuzz::inputFile(reinterpret_cast<const std::uint8_t*>(expanded->constData()),
                                         std::size_t(expanded->size()), QStringLiteral(".vnp"));
    try {
        if (data[0] & 1)
            tariffile::CarrierFileReader::read(path);
        else
            tariffile::TariffFileReader::read(path);
    } catch (const db::DbError&) {
    }
    return 0;
}
