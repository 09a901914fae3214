/*
 * Turns typed text into a lead time in seconds: valOf reads the number at its start, and
 * LeadTimeEntry::check sorts that number into one of four verdicts and rounds it only when
 * accepted.
 */
#include "LeadTime.h"

#include <cmath>

namespace vantrel::app::options {

double valOf(const QString& text)
{
    QString t;
    for (QChar c : text) {
        if (c != u' ' && c != u'\t' && c != u'\n')
            t += c;
    }
    int i = 0;
    QString number;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        number += t[i++];
    bool digits = false;
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) {
        number += t[i++];
        digits = true;
    }
    if (i < t.size() && t[i] == u'.') {
        number += t[i++];
        while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) {
            number += t[i++];
            digits = true;
        }
    }
    if (!digits)
        return 0;
    // An exponent counts only with digits after it.
    if (i + 1 < t.size() && (t[i] == u'e' || t[i] == u'E' || t[i] == u'd' || t[i] == u'D')) {
        int j = i + 1;
        QString exponent = QStringLiteral("e");
        if (j < t.size() && (t[j] == u'-' || t[j] == u'+'))
            exponent += t[j++];
        const int first = j;
        while (j < t.size() && t[j].isDigit() && t[j].unicode() < 128)
            exponent += t[j++];
        if (j > first)
            number += exponent;
    }
    bool ok = false;
    const double v = number.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

LeadTimeEntry LeadTimeEntry::check(const QString& text)
{
    LeadTimeEntry e;
    const double n = valOf(text);
    // valOf also gives 0 for text without a number, so a zero passes only when typed as exactly
    // "0"; "0.0" and "abc" both end as OutOfRange.
    if (text.isEmpty() || (text != QLatin1String("0") && n == 0)) {
        e.verdict = Verdict::OutOfRange;
    } else if (n > 60) {
        e.verdict = Verdict::TooLong;
    } else if (n < 0) {
        e.verdict = Verdict::Negative;
    } else {
        e.verdict = Verdict::Accepted;
        // The limits were tested before rounding: 59.5 becomes 60 here, 60.4 was already TooLong.
        e.seconds = int(std::nearbyint(n));
    }
    return e;
}

} // namespace vantrel::app::options
