#pragma once
#include <QString>
#include <QStringList>

namespace vantrel::isdnmon {

inline const QString kRefusalCaption = QStringLiteral("VNCAPI");
inline const QString kRefusalText = QStringLiteral(
    "Dieses Programm ist ein Modul von Vantrel und kann nicht selbständig ausgeführt werden.");

struct CommandLine {
    bool valid = false;    // began with "/hwnd:"
    bool testMode = false; // "/test" anywhere
    QString counterBox;    // name of the counter's box (the "handle")
};

// Reads the arguments after the program name as one command line: it must
// begin with "/hwnd:" and the box name; "/test" anywhere sets test mode and
// cuts the line there.
CommandLine parseCommandLine(const QStringList& arguments);

} // namespace vantrel::isdnmon
