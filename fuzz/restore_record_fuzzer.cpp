// The crash-recovery record left by an earlier run: read or refused, and what is
// read writes back to a record that reads the same.
#include "FuzzTarget.h"
#include "record/RestoreRecord.h"

VANTREL_FUZZ_TARGET(restore_record)(const std::uint8_t* data, std::size_t size)
{
    using vantrel::record::RestoreRecord;
    const auto record = RestoreRecord::fromBytes(vantrel::fuzz::bytes(data, size));
    if (!record)
        return 0;
    const QByteArray written = record->toBytes();
    vantrel::fuzz::require(written.size() == RestoreRecord::kSize);
    const auto again = RestoreRecord::fromBytes(written);
    vantrel::fuzz::require(again && again->toBytes() == written);
    return 0;
}
