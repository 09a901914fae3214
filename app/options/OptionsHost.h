#pragma once
#include "frmDialerWarnungOpt.h"

#include <QString>

namespace vantrel::app::options {

// What the options dialog and its sub-dialogs ask of the management program.
// The main window implements every method.
class OptionsHost : public DialerWarningHost {
public:
    // A connection is being recorded ("Verbunden mit ..." in the status bar).
    virtual bool connectionRecorded() const = 0;
    // The program-wide number of currency decimals after OK.
    virtual void setCurrencyDecimals(int decimals) = 0;
    // The main window's pointer (hourglass while the dialog loads).
    virtual void setBusyCursor(bool busy) = 0;
    // A destination a later version builds.
    virtual void notYetAvailable(const QString& what) = 0;
    // frmDialerWarnungOpt, modal; it stores its own keys.
    virtual void showDialerWarningOptions() = 0;
    // A web address in the user's browser.
    virtual void openWebSite(const QString& address) = 0;
    // The desktop can play sounds (else both sound boxes are disabled).
    virtual bool waveOutputAvailable() const = 0;
};

} // namespace vantrel::app::options
