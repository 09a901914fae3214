#pragma once
#include <cstdint>
#include <compare>
#include <optional>
#include <QString>

namespace vantrel {

// Exact fixed-point money with four decimals (value x 10000), as Jet's Currency.
// Also holds byte counts where the data keeps volumes in the currency type.
class Currency {
public:
    constexpr Currency() = default;
    static constexpr Currency fromRaw(std::int64_t raw) { Currency c; c.m_raw = raw; return c; }
    static constexpr Currency fromUnits(std::int64_t whole) { return fromRaw(whole * 10000); }
    // Rounds to the nearest 1/10000, halves to even (Jet's rounding into Currency).
    static Currency fromDouble(double value);
    // Parses "12,34", "12.34", "-0,5", " 3.5" (leading blanks allowed). nullopt on junk.
    static std::optional<Currency> parse(const QString& text);

    constexpr std::int64_t raw() const { return m_raw; }
    double toDouble() const { return static_cast<double>(m_raw) / 10000.0; }

    constexpr Currency operator+(Currency o) const { return fromRaw(m_raw + o.m_raw); }
    constexpr Currency operator-(Currency o) const { return fromRaw(m_raw - o.m_raw); }
    constexpr Currency operator-() const { return fromRaw(-m_raw); }
    Currency& operator+=(Currency o) { m_raw += o.m_raw; return *this; }
    Currency& operator-=(Currency o) { m_raw -= o.m_raw; return *this; }
    // Products and quotients are rounded to 4 decimals, halves to even.
    Currency operator*(double factor) const;
    Currency operator/(double divisor) const;
    Currency mulDiv(std::int64_t mul, std::int64_t div) const;   // exact (x * mul / div), rounded half-even

    constexpr auto operator<=>(const Currency&) const = default;

    // Rounds to n decimals (0..4), halves to even.
    Currency rounded(int decimals) const;
    // Plain text with a decimal point, e.g. "12.5", "-0.0001", "3" (no grouping, no unit).
    QString toPlainString() const;

private:
    std::int64_t m_raw = 0;
};

} // namespace vantrel
