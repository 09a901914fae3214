/*
 * Checks how amounts and numbers become text: currency in the form of each country, conversion to
 * the old currencies, and classic number patterns. Most tests run a table of inputs against exact
 * strings and pass the program values explicitly; one sets them program-wide to cover the
 * overloads without that argument. Amounts are given as raw Currency counts, so no binary fraction
 * blurs a rounding case. Two further tests cover system look settings, among them an answer that
 * is asked for once and then kept.
 */
#include <gtest/gtest.h>

#include "format/CurrencyFormat.h"
#include "format/SystemLook.h"

using namespace vantrel;
using namespace vantrel::format;

namespace {

// Sets only the country number and the symbol; every other field keeps its default from
// ProgramValues.
ProgramValues country(int bLand, QString symbol = QStringLiteral("€"))
{
    ProgramValues v;
    v.bLand = bLand;
    v.sWaehrung = std::move(symbol);
    return v;
}

// The raw count is in ten-thousandths: 125000 is 12.5 and 1 is 0.0001.
Currency raw(std::int64_t r) { return Currency::fromRaw(r); }

struct CurrencyCase {
    const char* name;
    int bLand;
    std::int64_t raw;
    // Two to four digits are supported, and -1 stands for the default number; 1 and 5 give an
    // empty text instead of a rounded one.
    int decimals;
    const char* expected;
};

// Halves round away from zero: raw 12350 is 1.235 and gives 1,24, and -12350 gives -1,24. The sign
// is decided after rounding, so raw -1 (-0.0001) shows as 0,00 without a minus.
const CurrencyCase kCurrencyCases[] = {
    {"two decimals", 0, 125000, 2, "12,50 €"},
    {"three decimals", 0, 125000, 3, "12,500 €"},
    {"four decimals", 0, 125000, 4, "12,5000 €"},
    {"no thousands grouping", 0, 12345000, 2, "1234,50 €"},
    {"zero with four decimals", 0, 0, 4, "0,0000 €"},
    {"five decimals give nothing", 0, 125000, 5, ""},
    {"one decimal gives nothing", 0, 125000, 1, ""},
    {"half rounds away from zero", 0, 12350, 2, "1,24 €"},
    {"half below zero rounds away too", 0, -12350, 2, "-1,24 €"},
    {"third decimal rounds up", 0, 12345, 3, "1,235 €"},
    {"carry into the whole part", 0, 99999, 2, "10,00 €"},
    {"tiny negative shows no minus", 0, -1, 2, "0,00 €"},
    {"austria same form", 1, 12345000, 2, "1234,50 €"},
    {"switzerland own form", 2, 12345000, 2, "Fr. 1'234.50"},
    {"switzerland negative", 2, -12345000, 2, "Fr. -1'234.50"},
    {"switzerland millions", 2, 12345678900, 3, "Fr. 1'234'567.890"},
    {"switzerland default digits", 2, 55000, -1, "Fr. 5.50"},
};

// GoogleTest finds this overload through the argument's type and prints the case name; without it
// a failure would show the bytes of the struct.
void PrintTo(const CurrencyCase& c, std::ostream* os) { *os << c.name; }

class CurrencyText : public ::testing::TestWithParam<CurrencyCase> {};

TEST_P(CurrencyText, FormatsAsTheCountryWrites)
{
    const auto& c = GetParam();
    const auto values = country(c.bLand, c.bLand == 2 ? QStringLiteral("Fr.") : QStringLiteral("€"));
    EXPECT_EQ(VNFormatCurrency(raw(c.raw), c.decimals, values).toStdString(), std::string(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Table, CurrencyText, ::testing::ValuesIn(kCurrencyCases),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so "two
                             // decimals" becomes two_decimals. Case names must stay distinct after
                             // this change, since GoogleTest rejects duplicates.
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

struct OldCase {
    int bLand;
    std::int64_t raw;
    int decimals;
    const char* expected;
};

// Raw 100000 is 10 €: times 1.95583 it is 19.5583 DM, shown as 19,56, and times 13.7603 it is
// 137.603 öS. Unsupported digit counts give an empty text here too.
TEST(OldCurrency, ConvertsByCountryAndSwitzerlandGetsNone)
{
    const OldCase cases[] = {
        {0, 100000, 2, "19,56 DM"},
        {1, 100000, 2, "137,60 öS"},
        {0, 100000, 4, "19,5583 DM"},
        {1, 100000, 3, "137,603 öS"},
        {0, 0, 2, "0,00 DM"},
        {0, 100000000, 2, "19558,30 DM"},    // no grouping
        {0, -100000, 2, "-19,56 DM"},
        {2, 100000, 2, ""},                  // Switzerland never had DM or Schilling
        {0, 100000, 5, ""},
        {1, 100000, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FormatOldCurrency(raw(c.raw), c.decimals, country(c.bLand)).toStdString(), std::string(c.expected));
    }
}

TEST(CurrencyText, StandardSettingTakesTheLocaleDigits)
{
    // The word "(Standard)" stands for no fixed number of digits; both country forms must then
    // arrive at two.
    const int decimals = currencyDecimalsFromSetting(QStringLiteral("(Standard)"));
    EXPECT_EQ(VNFormatCurrency(raw(125000), decimals, country(0)), QStringLiteral("12,50 €"));
    EXPECT_EQ(VNFormatCurrency(raw(125000), decimals, country(2, QStringLiteral("Fr."))), QStringLiteral("Fr. 12.50"));
}

TEST(OldCurrency, RoundsTheShownDecimalProduct)
{
    // 0.5 € = 0.977915 DM -> 0,98; 2.5 € = 4.889575 DM -> 4,890 with 3 decimals
    EXPECT_EQ(FormatOldCurrency(raw(5000), 2, country(0)), QStringLiteral("0,98 DM"));
    // The product is rounded in decimal: the 5 in the fourth place of 4.889575 lifts 4.889 to
    // 4.890, and the final zero is still shown.
    EXPECT_EQ(FormatOldCurrency(raw(25000), 3, country(0)), QStringLiteral("4,890 DM"));
}

TEST(ProgramWideValues, FormattingUsesTheValuesSetAtStart)
{
    ProgramValues v = country(1);
    // The explicit 2 in the calls below must win over this stored 3, so 1 € reads 1,00 and not
    // 1,000.
    v.iCurrencyDecimals = 3;
    setProgramValues(v);
    EXPECT_EQ(VNFormatCurrency(raw(10000), 2), QStringLiteral("1,00 €"));
    EXPECT_EQ(FormatOldCurrency(raw(10000), 2), QStringLiteral("13,76 öS"));
    // Setting the values again replaces them for the calls that follow: the amount that gave
    // Schilling now gives an empty text.
    setProgramValues(country(2, QStringLiteral("Fr.")));
    EXPECT_EQ(FormatOldCurrency(raw(10000), 2), QString());
}

TEST(SystemLook, HotLightIsBlackOnThisSystemKind)
{
    ProgramValues v;
    EXPECT_EQ(v.iOSKind, 5);
    EXPECT_EQ(GetHotLightColor(v), 0u);
}

TEST(SystemLook, ClearTypeKeepsItsFirstAnswer)
{
    bool smoothing = true;
    int asked = 0;
    // The lambda holds both variables by reference, so it would report the later change if it were
    // asked again; the count of 1 proves that it is not.
    ClearTypeAnswer answer([&] { ++asked; return smoothing; });
    EXPECT_TRUE(answer.get());
    smoothing = false;   // the user switches smoothing off while the program runs
    EXPECT_TRUE(answer.get());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(IsClearTypeEnabled(), IsClearTypeEnabled());
}

} // namespace

#include "format/NumberFormat.h"

namespace {

// A # leaves out a digit that is not needed, so 0.5 with "#.0" gives ",5" and 0 with "#,###" gives
// nothing. Semicolons separate the forms for positive, negative and zero: -5 with "0.00;(0.00)"
// gives (5,00), where the brackets replace the minus.
TEST(NumberPatterns, ClassicPatternsWithOurSeparators)
{
    const struct {
        double value;
        const char* pattern;
        int bLand;
        const char* expected;
    } cases[] = {
        {12.5, "0.00", 0, "12,50"},
        {1234.5, "0.00", 0, "1234,50"},
        {1234567.891, "#,##0.00", 0, "1.234.567,89"},
        {1234567.891, "#,##0.00", 2, "1'234'567.89"},
        {1.5, "0.###", 0, "1,5"},
        {12, "0.###", 0, "12"},
        {0.1234, "0.###", 0, "0,123"},
        {0.0005, "0.###", 0, "0,001"},
        {0.5, "#.0", 0, ",5"},
        {2, "#.0", 0, "2,0"},
        {0, "#,###", 0, ""},
        {1234, "#,###", 0, "1.234"},
        {150000000, "#,##0", 0, "150.000.000"},
        {95.37, "#,##0.0", 0, "95,4"},
        {-3.456, "0.00", 0, "-3,46"},
        {-0.001, "0.00", 0, "0,00"},
        {2.345, "0.00 \"MB\"", 0, "2,35 MB"},
        {-5, "0.00;(0.00)", 0, "(5,00)"},
        {0, "0.00;-0.00;\"null\"", 0, "null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " " + std::to_string(c.value));
        EXPECT_EQ(formatNumber(c.value, QString::fromUtf8(c.pattern), localeTable(c.bLand)).toStdString(),
                  std::string(c.expected));
    }
    // The Currency overload rounds halves away from zero as well: raw 12345 is 1.2345 and gives
    // 1,235.
    EXPECT_EQ(formatNumber(Currency::fromRaw(12345), QStringLiteral("0.000"), localeTable(0)), QStringLiteral("1,235"));
}

} // namespace
