/*
 * Writes a count of seconds as German words, so 125 splits into 2 and 5 and gives "2 Minuten,  5
 * Sekunden"; negative input gives an empty text.
 */
#include "format/DurationText.h"

namespace vantrel::format {

QString minutesAndSecondsText(qint64 d)
{
    const qint64 m = d / 60, s = d % 60;
    QString t;
    if (m > 0) {
        t = QString::number(m) + QStringLiteral(" Minute");
        if (m > 1)
            t += QLatin1Char('n');
        if (s > 0)
            t += QStringLiteral(",  ");
    }
    if (s > 0) {
        t += QString::number(s) + QStringLiteral(" Sekunde");
        if (s > 1)
            t += QLatin1Char('n');
    }
    return t;
}

} // namespace vantrel::format
