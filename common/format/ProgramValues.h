#pragma once
#include <QString>

namespace vantrel::format {

// Country codes as the data and the texts use them.
enum Country : int { Germany = 0, Austria = 1, Switzerland = 2 };

// The program-wide values that every program fills once at its start and the
// formatting helpers read (country, currency symbol, system kind, decimals).
struct ProgramValues {
    int bLand = Germany;           // 0 Germany (and any other country), 1 Austria, 2 Switzerland
    QString sWaehrung = QStringLiteral("€");
    int iOSKind = 5;               // Linux behaves as the XP profile
    int iCurrencyDecimals = 2;

    // Country and currency from the locale: LC_ALL, then LC_MONETARY, then LANG,
    // then the system locale. German-speaking countries get our own table.
    static ProgramValues fromEnvironment();
    // Same, from one locale name such as "de_AT.UTF-8" or "de-CH".
    static ProgramValues fromLocaleName(const QString& localeName);
};

// The locale name the environment chooses (LC_ALL > LC_MONETARY > LANG > system).
QString environmentLocaleName();

// Country code of a locale name ("de_DE", "de_AT.UTF-8@euro", "fr_CH"): the territory decides.
int countryFromLocaleName(const QString& localeName);

// Currency symbol shown for a country: Euro in Germany and Austria, "Fr." in
// Switzerland (what the Swiss write on prices); other territories take the
// locale's symbol, Euro when it has none.
QString currencySymbolFor(int bLand, const QString& localeName = QString());

// The setting CurrencyDecimals: "(Standard)" (or empty) is the locale's number
// of currency digits (2 for every country we serve); any other text counts as
// the number it starts with.
int currencyDecimalsFromSetting(const QString& setting);

// Program-wide instance: set once at start (tests set their own).
const ProgramValues& programValues();
void setProgramValues(const ProgramValues& values);

} // namespace vantrel::format
