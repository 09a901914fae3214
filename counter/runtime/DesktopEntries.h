#pragma once
#include <QString>
#include <QStringList>

namespace vantrel::counter {

// The counter's place in the desktop's application list: the program mark in the
// user's icon theme and the entries "Vantrel" and "Mein Vantrel" below
// $XDG_DATA_HOME/applications. Both start the counter; a running one hands over
// (a second start raises the management window or, without a tray, the meter
// window). Written at each start where missing or pointing at another folder.
class DesktopEntries {
public:
    // `programFolder`: the folder of the executables, with a trailing "/".
    // Returns the files written (empty when all were up to date).
    static QStringList install(const QString& programFolder);
    static QString applicationsFolder();
    static QString iconFile(int size);
};

} // namespace vantrel::counter
