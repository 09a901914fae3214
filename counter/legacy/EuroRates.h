#pragma once
#include <QString>

namespace vantrel::legacy {

// One entry of the wizard's currency list.
struct EuroRate {
    QString text;        // the list entry
    double divisor;      // the official fixed Euro conversion rate
    QString sqlDivisor;  // the same number as SQL text, with a decimal point
};

class EuroRates {
public:
    static constexpr int count = 13;
    // The entry that keeps every amount as it is (divisor 1).
    static constexpr int noConversion = 12;
    // 0 = Deutsche Mark ... 12 = no conversion; nullptr outside 0..12.
    static const EuroRate* at(int index);
};

} // namespace vantrel::legacy
