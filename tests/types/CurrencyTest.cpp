/*
 * Pins down a fixed-point amount whose raw integer counts ten-thousandths, so 1.0 is raw 10000.
 * Values enter through doubles, text, whole units or raw integers, and the checks compare raw
 * integers so that no floating-point tolerance hides an error. Ties go to the even neighbour on
 * every path tested here.
 */
#include <gtest/gtest.h>

#include "types/Currency.h"

using vantrel::Currency;

TEST(Currency, FromDoubleRoundsHalfToEven)
{
    struct Case { double in; std::int64_t raw; };
    // 0.00015 is 1.5 raw steps and goes to 2; 0.00025 is 2.5 steps and also goes to 2. 0.1 + 0.2
    // must give exactly 3000 despite its binary error.
    const Case cases[] = {
        {1.0, 10000}, {0.00005, 0}, {0.00015, 2}, {0.00025, 2}, {2.00005, 20000}, {2.00015, 20002},
        {-0.00005, 0}, {-0.00015, -2}, {0.000051, 1}, {12.34, 123400}, {-7.5, -75000},
        {0.1 + 0.2, 3000}, {1234567.89, 12345678900},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Currency::fromDouble(c.in).raw(), c.raw) << c.in;
}

TEST(Currency, ParseAcceptsCommaAndPointRejectsJunk)
{
    struct Case { const char* text; std::optional<std::int64_t> raw; };
    // Digits past the fourth decimal still count: 0,00015 is a tie, while 0,000251 is 2.51 steps
    // and goes up to 3. A second separator is rejected, so grouped thousands do not parse.
    const Case cases[] = {
        {"12,34", 123400}, {"12.34", 123400}, {"-0,5", -5000}, {" 3.5", 35000}, {"3", 30000},
        {",5", 5000}, {"0,00005", 0}, {"0,00015", 2}, {"0,000151", 2}, {"0,000251", 3}, {"+1", 10000},
        {"", std::nullopt}, {"abc", std::nullopt}, {"12,3,4", std::nullopt}, {"1e5", std::nullopt},
        {"-", std::nullopt}, {"12 34", std::nullopt}, {",", std::nullopt}, {"1.000,5", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = Currency::parse(QString::fromUtf8(c.text));
        // Stops the test on a mismatch, so the expected value below is never read from an empty
        // optional.
        ASSERT_EQ(got.has_value(), c.raw.has_value()) << c.text;
        if (got) {
            EXPECT_EQ(got->raw(), *c.raw) << c.text;
        }
    }
}

TEST(Currency, MulDivIsExactAndRoundsHalfEven)
{
    // 1 second of a 0.12 per minute tariff: 0.002 exactly.
    EXPECT_EQ(Currency::fromRaw(1200).mulDiv(1, 60).raw(), 20);
    EXPECT_EQ(Currency::fromRaw(1).mulDiv(1, 2).raw(), 0);      // 0.5 -> 0
    EXPECT_EQ(Currency::fromRaw(3).mulDiv(1, 2).raw(), 2);      // 1.5 -> 2
    EXPECT_EQ(Currency::fromRaw(-3).mulDiv(1, 2).raw(), -2);
    // 5 / -2 is -2.5, and the even neighbour is -2.
    EXPECT_EQ(Currency::fromRaw(5).mulDiv(1, -2).raw(), -2);
    // No overflow in the intermediate product.
    const auto big = Currency::fromRaw(4'000'000'000'000'000'000LL);
    // 4e18 * 3 is 1.2e19, beyond the 64-bit signed limit of about 9.22e18, although the result
    // fits.
    EXPECT_EQ(big.mulDiv(3, 4).raw(), 3'000'000'000'000'000'000LL);
}

TEST(Currency, ArithmeticRoundingAndText)
{
    EXPECT_EQ((Currency::fromRaw(1) * 0.5).raw(), 0);
    EXPECT_EQ((Currency::fromRaw(3) * 0.5).raw(), 2);
    EXPECT_EQ((Currency::fromUnits(1) / 3.0).raw(), 3333);
    EXPECT_EQ(Currency::fromRaw(125).rounded(2).raw(), 100);   // 0.0125 -> 0.01
    EXPECT_EQ(Currency::fromRaw(150).rounded(2).raw(), 200);   // 0.015 -> 0.02
    EXPECT_EQ(Currency::fromRaw(250).rounded(2).raw(), 200);   // 0.025 -> 0.02
    EXPECT_EQ(Currency::fromRaw(135).rounded(2).raw(), 100);
    // -1.5 units is a tie and goes to -2.
    EXPECT_EQ(Currency::fromRaw(-15000).rounded(0).raw(), -20000);
    EXPECT_EQ(Currency::fromRaw(125000).toPlainString(), "12.5");
    EXPECT_EQ(Currency::fromRaw(-1).toPlainString(), "-0.0001");
    EXPECT_EQ(Currency::fromUnits(3).toPlainString(), "3");
    EXPECT_EQ(Currency::fromRaw(0).toPlainString(), "0");
    EXPECT_LT(Currency::fromRaw(-1), Currency::fromRaw(0));
    EXPECT_EQ(Currency::fromUnits(2) + Currency::fromRaw(5), Currency::fromRaw(20005));
}
