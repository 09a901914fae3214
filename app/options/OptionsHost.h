#pragma once
#include "frmDialerWarnungOpt.h"

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace vantrel::app::options {

// What the options dialog and its sub-dialogs ask of the management program.
// OptionsWiring implements every method.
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
    // A wave file played once, without waiting (a missing file is silent).
    virtual void playSound(const QString& path) = 0;
    // The desktop's file and folder pickers; empty when cancelled.
    virtual QString chooseOpenFile(QWidget* owner, const QString& title, const QString& filters,
                                   const QString& start) = 0;
    virtual QString chooseFolder(QWidget* owner, const QString& title, const QString& start) = 0;
    // The dial-up entries (connection profiles); nullopt when they cannot be read.
    virtual std::optional<QStringList> phonebookEntries() = 0;
    // After a data folder move: the program works on the new folder from now on.
    virtual void setDataFolder(const QString& folder) = 0;
    // A file in the desktop's program for it (the clock log).
    virtual void openFile(const QString& path) = 0;
};

} // namespace vantrel::app::options
