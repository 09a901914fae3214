/*
 * Unpacks LZ data with the "SZDD" header and passes other data through unchanged, both held to the
 * caller's size limit. Each control byte steers up to eight items, lowest bit first: a set bit
 * means one literal byte, a clear bit a two-byte reference into a ring of the last 4096 bytes
 * written.
 */
#include "LzExpand.h"

#include <array>

namespace vantrel::online {

namespace {
constexpr char kMagic[] = {'S', 'Z', 'D', 'D', char(0x88), char(0xF0), 0x27, 0x33};
constexpr int kHeader = 14;
constexpr int kWindow = 4096;
} // namespace

bool isLzCompressed(const QByteArray& data)
{
    return data.size() >= kHeader && data.startsWith(QByteArray(kMagic, sizeof kMagic)) && data[8] == 'A';
}

std::optional<QByteArray> expandLz(const QByteArray& data, qint64 maxBytes)
{
    if (!isLzCompressed(data))
        return data.size() <= maxBytes ? std::optional<QByteArray>(data) : std::nullopt;
    const auto byte = [&](qsizetype i) { return quint8(data[i]); };
    const quint32 declared = byte(10) | (byte(11) << 8) | (byte(12) << 16) | (quint32(byte(13)) << 24);
    // Checked before the reserve, so a huge declared size allocates nothing.
    if (declared > maxBytes)
        return std::nullopt;
    QByteArray out;
    out.reserve(qsizetype(declared));
    std::array<quint8, kWindow> window;
    window.fill(' ');
    // Writing starts at 4080 in a ring full of spaces, which early references may copy.
    int pos = kWindow - 16;
    qsizetype in = kHeader;
    while (in < data.size() && quint32(out.size()) < declared) {
        const quint8 control = byte(in++);
        for (int bit = 0; bit < 8 && in < data.size() && quint32(out.size()) < declared; ++bit) {
            if (control & (1 << bit)) {
                const quint8 c = byte(in++);
                out.append(char(c));
                window[size_t(pos)] = c;
                pos = (pos + 1) % kWindow;
                continue;
            }
            if (in + 1 >= data.size())
                return std::nullopt;
            const int lo = byte(in++);
            const int hi = byte(in++);
            // Bytes F0 and F2 give position 4080 and length 5.
            int from = lo | ((hi & 0xF0) << 4);
            const int length = (hi & 0x0F) + 3;
            // Copied singly because a reference may overlap the bytes it is writing.
            for (int k = 0; k < length && quint32(out.size()) < declared; ++k) {
                const quint8 c = window[size_t(from)];
                from = (from + 1) % kWindow;
                out.append(char(c));
                window[size_t(pos)] = c;
                pos = (pos + 1) % kWindow;
            }
        }
    }
    if (quint32(out.size()) != declared)
        return std::nullopt;
    return out;
}

} // namespace vantrel::online
