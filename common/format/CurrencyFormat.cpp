/*
 * Turns an amount into display text by handing its exact decimal text to formatFixed and adding a
 * currency symbol. The country code in the program values selects the separators and the form, and
 * the overloads without values read the program-wide ones.
 */
#include "format/CurrencyFormat.h"

#include <QLocale>

#include "format/LocaleTable.h"

namespace vantrel::format {

namespace {

bool patternDecimals(int decimals)
{
    return decimals >= 2 && decimals <= 4;
}

QString swissCurrency(Currency amount, int decimals, const ProgramValues& values)
{
    if (decimals < 0)
        decimals = 2;
    const LocaleTable& table = localeTable(Switzerland);
    // Grouping is switched on here only; with 0 decimals 1234.5 becomes "Fr. 1'235".
    QString number = formatFixed(amount.toPlainString(), decimals, table, true);
    const QString symbol = values.sWaehrung.isEmpty() ? QStringLiteral("Fr.") : values.sWaehrung;
    return symbol + u' ' + number;
}

} // namespace

QString formatAmountNumber(Currency amount, int decimals, int bLand)
{
    if (!patternDecimals(decimals))
        return QString();
    return formatFixed(amount.toPlainString(), decimals, localeTable(bLand));
}

QString VNFormatCurrency(Currency amount, int decimals, const ProgramValues& values)
{
    // Tested before the decimals check, because the Swiss form also accepts counts such as 0 or 1
    // that the patterns below refuse.
    if (values.bLand == Switzerland)
        return swissCurrency(amount, decimals, values);
    if (!patternDecimals(decimals))
        return QString();
    return formatAmountNumber(amount, decimals, values.bLand) + u' ' + values.sWaehrung;
}

QString VNFormatCurrency(Currency amount, int decimals)
{
    return VNFormatCurrency(amount, decimals, programValues());
}

QString FormatOldCurrency(Currency amount, int decimals, const ProgramValues& values)
{
    if (!patternDecimals(decimals) || values.bLand == Switzerland)
        return QString();
    const bool germany = values.bLand == Germany;
    // The product is taken in double precision; its shortest decimal text is
    // then rounded, so 19.5583 rounds as the decimal it shows.
    const double product = amount.toDouble() * (germany ? kDmPerEuro : kSchillingPerEuro);
    // Format 'f' keeps exponents out of the text, which formatFixed could not read. An amount of
    // 10 in Germany gives 19.5583, shown with two decimals as "19,56 DM".
    const QString text = QString::number(product, 'f', QLocale::FloatingPointShortest);
    return formatFixed(text, decimals, localeTable(values.bLand))
        + (germany ? QStringLiteral(" DM") : QStringLiteral(" öS"));
}

QString FormatOldCurrency(Currency amount, int decimals)
{
    return FormatOldCurrency(amount, decimals, programValues());
}

} // namespace vantrel::format
