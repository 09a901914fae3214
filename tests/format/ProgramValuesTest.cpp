/*
 * Checks how ProgramValues derives the country index and currency symbol from a locale name or the
 * environment, and how the currency decimals setting is read.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "format/ProgramValues.h"

using namespace vantrel::format;

namespace {

TEST(ProgramValues, CountryFromLocaleTerritory)
{
    // The territory decides, not the language: fr_CH gives 2 just like de_CH. An unlisted
    // territory such as US falls back to 0 but keeps its own symbol.
    const struct {
        const char* locale;
        int bLand;
        const char* symbol;
    } cases[] = {
        {"de_DE.UTF-8", 0, "€"},
        {"de_AT.UTF-8", 1, "€"},
        {"de_AT@euro", 1, "€"},
        {"de_CH.UTF-8", 2, "Fr."},
        {"fr_CH", 2, "Fr."},
        {"en_US.UTF-8", 0, "$"},
        {"C", 0, "€"},
        {"POSIX", 0, "€"},
        {"", 0, "€"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        const auto v = ProgramValues::fromLocaleName(QString::fromUtf8(c.locale));
        EXPECT_EQ(v.bLand, c.bLand);
        EXPECT_EQ(v.sWaehrung.toStdString(), std::string(c.symbol));
        EXPECT_EQ(v.iOSKind, 5);
    }
}

TEST(ProgramValues, LcAllOverridesLang)
{
    ::setenv("LANG", "de_DE.UTF-8", 1);
    ::setenv("LC_MONETARY", "de_AT.UTF-8", 1);
    ::setenv("LC_ALL", "de_CH.UTF-8", 1);
    // Each step removes the strongest variable, so the next one decides: LC_ALL, then LC_MONETARY,
    // then LANG.
    EXPECT_EQ(ProgramValues::fromEnvironment().bLand, 2);
    ::unsetenv("LC_ALL");
    EXPECT_EQ(ProgramValues::fromEnvironment().bLand, 1);
    ::unsetenv("LC_MONETARY");
    EXPECT_EQ(ProgramValues::fromEnvironment().bLand, 0);
}

TEST(ProgramValues, CurrencyDecimalsSetting)
{
    EXPECT_EQ(currencyDecimalsFromSetting(QStringLiteral("(Standard)")), 2);
    EXPECT_EQ(currencyDecimalsFromSetting(QString()), 2);
    EXPECT_EQ(currencyDecimalsFromSetting(QStringLiteral("3")), 3);
    // The leading number counts and the word after it is ignored; a text without a number gives 0.
    EXPECT_EQ(currencyDecimalsFromSetting(QStringLiteral("4 Stellen")), 4);
    EXPECT_EQ(currencyDecimalsFromSetting(QStringLiteral("x")), 0);
}

} // namespace
