/*
 * Holds the table of conversion rates and hands out its entries by position. EuroConverter divides
 * database amounts by the SQL text and budget settings by the number, so both forms of a rate must
 * agree: 100 DM become 100 / 1.95583, about 51.13 Euro. An entry's place is its index, and
 * noConversion relies on the last one staying at 12.
 */
#include "EuroRates.h"

namespace vantrel::legacy {

const EuroRate* EuroRates::at(int index)
{
    // The SQL texts are written out so that no locale can put a decimal comma into a statement.
    static const EuroRate kRates[count] = {
        { QStringLiteral("Umrechnen von Deutsche Mark in Euro"), 1.95583, QStringLiteral("1.95583") },
        { QStringLiteral("Umrechnen von Österreichische Schilling in Euro"), 13.7603, QStringLiteral("13.7603") },
        { QStringLiteral("Umrechnen von Luxemburgische Franc in Euro"), 40.3399, QStringLiteral("40.3399") },
        { QStringLiteral("Umrechnen von Spanische Peseten in Euro"), 166.386, QStringLiteral("166.386") },
        { QStringLiteral("Umrechnen von Französische Franc in Euro"), 6.55957, QStringLiteral("6.55957") },
        { QStringLiteral("Umrechnen von Italienische Lira in Euro"), 1936.27, QStringLiteral("1936.27") },
        { QStringLiteral("Umrechnen von Holländische Gulden in Euro"), 2.20371, QStringLiteral("2.20371") },
        { QStringLiteral("Umrechnen von Belgische Franc in Euro"), 40.3399, QStringLiteral("40.3399") },
        { QStringLiteral("Umrechnen von Finnmark in Euro"), 5.94573, QStringLiteral("5.94573") },
        { QStringLiteral("Umrechnen von Griechische Drachmen in Euro"), 340.75, QStringLiteral("340.75") },
        { QStringLiteral("Umrechnen von Portugiesische Escudos in Euro"), 200.482, QStringLiteral("200.482") },
        { QStringLiteral("Umrechnen von Irische Pfund in Euro"), 0.787564, QStringLiteral("0.787564") },
        { QStringLiteral("Nicht umrechnen, die bisherigen Beträge belassen"), 1.0, QStringLiteral("1") },
    };
    // The table is static, so the pointer stays valid after the call. An index of -1 or 13 gives
    // nullptr, which EuroConverter::convert turns into an exception.
    return index >= 0 && index < count ? &kRates[index] : nullptr;
}

} // namespace vantrel::legacy
