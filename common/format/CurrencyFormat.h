#pragma once
#include <QString>

#include "format/ProgramValues.h"
#include "types/Currency.h"

namespace vantrel::format {

// Amount in the current currency: patterns "0.00", "0.000", "0.0000" with the
// country's decimal separator, no grouping, a blank and sWaehrung ("1234,50 €").
// Any other number of decimals gives "". Halves round away from zero.
// Switzerland uses the Swiss currency form instead: "Fr. 1'234.50", negative
// "Fr. -1'234.50" (symbol in front, apostrophe grouping, decimal point); there
// any decimals from 0 on are honoured, a negative count means the usual 2.
QString VNFormatCurrency(Currency amount, int decimals, const ProgramValues& values);
QString VNFormatCurrency(Currency amount, int decimals);   // program-wide values

// Amount in the old national currency: x 1.95583 " DM" in Germany, x 13.7603
// " öS" in Austria. Switzerland never had either, so it gets "" (as does any
// number of decimals other than 2, 3 or 4).
QString FormatOldCurrency(Currency amount, int decimals, const ProgramValues& values);
QString FormatOldCurrency(Currency amount, int decimals);

// The number part alone ("0.00" .. "0.0000" patterns; "" for other decimals).
QString formatAmountNumber(Currency amount, int decimals, int bLand);

inline constexpr double kDmPerEuro = 1.95583;
inline constexpr double kSchillingPerEuro = 13.7603;

} // namespace vantrel::format
