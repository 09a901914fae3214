/*
 * Converts text between QString and single-byte code page 1252. Both directions share one 32-entry
 * table for the bytes 0x80..0x9F; elsewhere byte and code point are equal and pass straight
 * through. Undefined positions do not survive a round trip: byte 0x81 reads as U+FFFD, which is
 * written back as "?".
 */
#include "format/Cp1252.h"

namespace vantrel::format {

namespace {
// 0x80..0x9F; 0 where the code page leaves the byte undefined.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};
} // namespace

QByteArray toCp1252(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;   // one character outside the code page: one "?"
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        char b = '?';
        // The index found is the offset from 0x80: U+2122 sits at 25 and becomes byte 0x99.
        for (int k = 0; k < 32; ++k) {
            if (kHigh[k] == u && u != 0) {
                b = char(0x80 + k);
                break;
            }
        }
        out.append(b);
    }
    return out;
}

QString fromCp1252(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        // Plain char may be signed; without the cast, bytes from 0x80 up could be negative and
        // miss the range test.
        const unsigned char b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b < 0xA0)
            out.append(kHigh[b - 0x80] ? QChar(kHigh[b - 0x80]) : QChar(0xFFFD));
        else
            out.append(QChar(char16_t(b)));
    }
    return out;
}

} // namespace vantrel::format
