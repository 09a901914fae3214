#pragma once
#include <QString>
#include <QStringList>

#include <optional>

namespace vantrel::app {

// The management program's switches: "/Usr" <user> "/hWnd" <handle>, in this
// order, switch names in any case. The counter passes them as separate
// arguments; a user name with blanks may arrive as one argument or split.
// The user names which session the counter is asked for; the switches alone
// never open anybody's data.
struct ManagementCommandLine {
    QString user;     // empty: the Administrator
    QString handle;   // the counter's command box

    // Nullopt when a switch is missing, when "/hWnd" stands before "/Usr", or
    // when the handle is missing.
    static std::optional<ManagementCommandLine> parse(const QStringList& arguments);
};

} // namespace vantrel::app
