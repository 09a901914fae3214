#pragma once
#include <QString>
#include <QStringList>

namespace vantrel::ratescope {

// The chart's command line: a tariff key, then optionally "/Benutzer" and a
// user name. Callers pass argument lists ({key, "/Benutzer", user}); a line
// given as one text is read by the old rule (see parseLine).
struct ChartCommandLine {
    QString key;        // empty: the key saved last (TarifinfoSelected)
    QString user;       // empty: the Administrator

    // Arguments by position: everything before an argument "/Benutzer" is the
    // key (parts joined by one blank), everything after it the user. Without
    // such an argument the arguments are joined and read as one line.
    static ChartCommandLine parse(const QStringList& arguments);

    // One line: p = first position of "/Benutzer" (case-sensitive); the user
    // is the text from one character after the switch to the end, the key the
    // text before the character preceding the switch; no "/Benutzer": the
    // whole line is the key. No quotes are removed.
    static ChartCommandLine parseLine(const QString& line);
};

} // namespace vantrel::ratescope
