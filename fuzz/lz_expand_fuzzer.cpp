// The expansion of a compressed download: never more than the limit, and the
// declared length exactly when it succeeds.
#include "FuzzTarget.h"
#include "LzExpand.h"

VANTREL_FUZZ_TARGET(lz_expand)(const std::uint8_t* data, std::size_t size)
{
    using namespace vantrel;
    constexpr qint64 kLimit = 1 << 20;
    const QByteArray in = fuzz::bytes(data, size);
    const auto out = online::expandLz(in, kLimit);
    if (!out)
        return 0;
    fuzz::require(out->size() <= kLimit);
    if (online::isLzCompressed(in)) {
        const quint32 declared = quint8(in[10]) | (quint8(in[11]) << 8) | (quint8(in[12]) << 16)
            | (quint32(quint8(in[13])) << 24);
        fuzz::require(quint32(out->size()) == declared);
    } else {
        fuzz::require(*out == in);
    }
    return 0;
}
