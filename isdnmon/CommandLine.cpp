/*
 * Joins the arguments into one line and finds the test switch and box name by text search.
 */
#include "CommandLine.h"

namespace vantrel::isdnmon {

CommandLine parseCommandLine(const QStringList& arguments)
{
    CommandLine result;
    QString line = arguments.join(QLatin1Char(' '));
    const int test = line.indexOf(QLatin1String("/test"));
    if (test >= 0) {
        result.testMode = true;
        line.truncate(test);
    }
    static const QLatin1String prefix("/hwnd:");
    if (!line.startsWith(prefix))
        return result;
    result.valid = true;
    QString name = line.mid(prefix.size());
    // For "/hwnd:box1 /test" the cut above leaves "box1 " here, and ending at the blank gives
    // box1.
    const int blank = name.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        name.truncate(blank);
    result.counterBox = name;
    return result;
}

} // namespace vantrel::isdnmon
