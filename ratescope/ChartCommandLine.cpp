#include "ChartCommandLine.h"

namespace vantrel::ratescope {

namespace {
const QString kSwitch = QStringLiteral("/Benutzer");
}

ChartCommandLine ChartCommandLine::parse(const QStringList& arguments)
{
    const qsizetype at = arguments.indexOf(kSwitch);
    if (at < 0)
        return parseLine(arguments.join(QLatin1Char(' ')));
    ChartCommandLine c;
    c.key = arguments.mid(0, at).join(QLatin1Char(' '));
    c.user = arguments.mid(at + 1).join(QLatin1Char(' '));
    return c;
}

ChartCommandLine ChartCommandLine::parseLine(const QString& line)
{
    ChartCommandLine c;
    const qsizetype p = line.indexOf(kSwitch);   // 0-based; the old rule counts from 1
    if (p < 0) {
        c.key = line;
        return c;
    }
    // The switch, one separating character, then the rest, blanks included.
    c.user = line.mid(p + kSwitch.size() + 1);
    // The character just before the switch is dropped.
    if (p >= 2)
        c.key = line.left(p - 1);
    return c;
}

} // namespace vantrel::ratescope
