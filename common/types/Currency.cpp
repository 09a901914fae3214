/*
 * Converts, parses, rounds and prints money held as a 64-bit count of 1/10000 units. Doubles go
 * through their decimal text and parse, so typed and computed amounts round by the same rule; the
 * operators with a double factor or divisor end in fromDouble too. mulDiv and rounded stay in
 * integers and share divRoundHalfEven.
 */
#include "types/Currency.h"

#include <cmath>
#include <limits>

#include <QLocale>

namespace vantrel {

namespace {

// Rounds a double to the nearest integer, exact halves to even.
std::int64_t roundHalfEven(double x)
{
    const double fl = std::floor(x);
    const double diff = x - fl;
    double r;
    if (diff > 0.5)
        r = fl + 1.0;
    else if (diff < 0.5)
        r = fl;
    else
        r = std::fmod(fl, 2.0) == 0.0 ? fl : fl + 1.0;
    return static_cast<std::int64_t>(r);
}

// q = n / d rounded half to even, exact in 128 bits.
std::int64_t divRoundHalfEven(__int128 n, __int128 d)
{
    // A positive divisor leaves the sign of the remainder equal to the sign of the exact quotient.
    // The caller rules out zero.
    if (d < 0) {
        n = -n;
        d = -d;
    }
    // Division truncates toward zero, so a rounding step moves away from zero. -25/10 gives q =
    // -2, r = -5: a tie with q even, so -2 stays. -35/10 gives q = -3, also a tie, but odd, so it
    // becomes -4.
    __int128 q = n / d;
    __int128 r = n % d;
    if (r != 0) {
        const bool negative = r < 0;
        const __int128 twice = (negative ? -r : r) * 2;
        if (twice > d || (twice == d && (q % 2 != 0)))
            q += negative ? -1 : 1;
    }
    return static_cast<std::int64_t>(q);
}

} // namespace

Currency Currency::fromDouble(double value)
{
    // NaN and infinity become 0, which is also what operator/ returns for a zero divisor.
    if (!std::isfinite(value))
        return fromRaw(0);
    // Round the shortest decimal text of the value, so 2.00005 is a true half (its
    // binary neighbour would otherwise decide the direction).
    if (std::fabs(value) < 9.0e14) {
        if (auto parsed = parse(QString::number(value, 'f', QLocale::FloatingPointShortest)))
            return *parsed;
    }
    // Reached by magnitudes from 9.0e14 up. Results near or beyond the 64-bit range are pinned to
    // its ends, because casting an out-of-range double to an integer is undefined.
    const double scaled = value * 10000.0;
    if (scaled >= 9.2e18)
        return fromRaw(std::numeric_limits<std::int64_t>::max());
    if (scaled <= -9.2e18)
        return fromRaw(std::numeric_limits<std::int64_t>::min());
    return fromRaw(roundHalfEven(scaled));
}

// Accepts ".5" and "5." but no grouping: in "1.234,5" the comma is left over and the result is
// nullopt. Blanks may surround the number but not follow the sign.
std::optional<Currency> Currency::parse(const QString& text)
{
    int i = 0;
    const int n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    __int128 whole = 0;
    int intDigits = 0;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
        whole = whole * 10 + (text[i].unicode() - '0');
        ++intDigits;
        ++i;
        // Stops long digit strings early, so neither this loop nor the later scaling by 10000 can
        // overflow 128 bits.
        if (whole > (__int128(1) << 70))
            return std::nullopt;
    }
    __int128 frac = 0;      // up to 4 digits, scaled x10000
    int fracDigits = 0;
    int roundDigit = -1;    // fifth decimal
    bool restNonZero = false;
    if (i < n && (text[i] == u'.' || text[i] == u',')) {
        ++i;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
            const int d = text[i].unicode() - '0';
            if (fracDigits < 4)
                frac = frac * 10 + d;
            else if (fracDigits == 4)
                roundDigit = d;
            else if (d != 0)
                restNonZero = true;
            ++fracDigits;
            ++i;
        }
    }
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    if (i != n || (intDigits == 0 && fracDigits == 0))
        return std::nullopt;
    // Fills up to four decimals: "12,5" has frac 5, which becomes 5000.
    for (int k = fracDigits; k < 4; ++k)
        frac *= 10;
    __int128 raw = whole * 10000 + frac;
    // Half to even on the fifth decimal: "1.00015" gives raw 10001, odd, so 10002; "1.00005" gives
    // 10000, even, and stays. A nonzero digit after the 5 makes it more than half.
    if (roundDigit > 5 || (roundDigit == 5 && (restNonZero || (raw % 2 != 0))))
        ++raw;
    if (raw > std::numeric_limits<std::int64_t>::max())
        return std::nullopt;
    return fromRaw(static_cast<std::int64_t>(negative ? -raw : raw));
}

Currency Currency::operator*(double factor) const
{
    return fromDouble(static_cast<double>(m_raw) * factor / 10000.0);
}

Currency Currency::operator/(double divisor) const
{
    return fromDouble(static_cast<double>(m_raw) / divisor / 10000.0);
}

// The product is formed in 128 bits, so it cannot overflow before the division. A zero div yields
// 0.
Currency Currency::mulDiv(std::int64_t mul, std::int64_t div) const
{
    if (div == 0)
        return fromRaw(0);
    return fromRaw(divRoundHalfEven(static_cast<__int128>(m_raw) * mul, div));
}

Currency Currency::rounded(int decimals) const
{
    if (decimals >= 4)
        return *this;
    if (decimals < 0)
        decimals = 0;
    // unit is the raw size of the last kept decimal: for 2 decimals it is 100, so 1.2250 (raw
    // 12250) becomes 122 * 100, or 1.22.
    std::int64_t unit = 1;
    for (int k = decimals; k < 4; ++k)
        unit *= 10;
    return fromRaw(divRoundHalfEven(m_raw, unit) * unit);
}

QString Currency::toPlainString() const
{
    const bool negative = m_raw < 0;
    // Unsigned negation also covers the smallest 64-bit value, whose magnitude has no signed
    // counterpart.
    const unsigned long long a = negative ? 0ULL - static_cast<unsigned long long>(m_raw)
                                          : static_cast<unsigned long long>(m_raw);
    QString s = QString::number(a / 10000);
    unsigned long long f = a % 10000;
    if (f != 0) {
        // Leading zeros must come back before trailing ones go: raw 10050 leaves f = 50, padded to
        // "0050", printed as "1.005".
        QString frac = QString::number(f).rightJustified(4, u'0');
        while (frac.endsWith(u'0'))
            frac.chop(1);
        s += u'.' + frac;
    }
    return negative ? u'-' + s : s;
}

} // namespace vantrel
