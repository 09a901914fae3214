/*
 * Finds both switches by position, then takes the user from between them and the handle from
 * behind the second.
 */
#include "ManagementCommandLine.h"

namespace vantrel::app {

std::optional<ManagementCommandLine> ManagementCommandLine::parse(const QStringList& arguments)
{
    int usr = -1, hwnd = -1;
    for (int i = 0; i < arguments.size(); ++i) {
        if (usr < 0 && arguments.at(i).compare(QLatin1String("/Usr"), Qt::CaseInsensitive) == 0)
            usr = i;
        else if (hwnd < 0 && arguments.at(i).compare(QLatin1String("/hWnd"), Qt::CaseInsensitive) == 0)
            hwnd = i;
    }
    if (usr < 0 || hwnd < 0 || hwnd < usr || hwnd + 1 >= arguments.size())
        return std::nullopt;
    ManagementCommandLine line;
    // "/Usr Anna Maria /hWnd 42" has the switches at 0 and 3, so two arguments are joined to "Anna
    // Maria".
    line.user = arguments.mid(usr + 1, hwnd - usr - 1).join(QLatin1Char(' '));
    line.handle = arguments.at(hwnd + 1).trimmed();
    if (line.handle.isEmpty())
        return std::nullopt;
    return line;
}

} // namespace vantrel::app
