#pragma once
#include <QString>
#include <QStringList>

namespace vantrel::ratesmith {

// The editor's command line, read by position from the argument list its
// callers pass:
//   /New /Usr <user> /hWnd <box>                 the add-tariff wizard
//   /Prop <tariff>[**A] /Usr <user> /hWnd <box>  the properties of one tariff
// A tariff or user name may come as one argument or split at blanks; "**A"
// behind the name opens the dialog on the billing day. A handle "0" or none
// means no caller to notify.
struct RatesmithCommandLine {
    enum class Kind { Invalid, New, Prop };
    Kind kind = Kind::Invalid;
    QString tariff;
    bool atBillingDay = false;
    QString user;
    QString hWndCaller;   // empty: none

    static RatesmithCommandLine parse(const QStringList& arguments);
};

} // namespace vantrel::ratesmith
