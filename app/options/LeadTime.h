#pragma once
#include <QString>

namespace vantrel::app::options {

// The number at the start of a text as the old Val() read it: blanks, tabs and
// line feeds are skipped wherever they stand, "." is the decimal point, reading
// stops at the first character that cannot continue the number; none gives 0.
double valOf(const QString& text);

// What OK of the lead-time dialog makes of the typed text.
struct LeadTimeEntry {
    enum class Verdict { Accepted, TooLong, Negative, OutOfRange } verdict = Verdict::OutOfRange;
    int seconds = 0;   // when accepted: 0..60, halves to the even neighbour

    static LeadTimeEntry check(const QString& text);
};

} // namespace vantrel::app::options
