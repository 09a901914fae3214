#pragma once
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

#include "session/SessionInfo.h"

namespace vantrel::ratescope {

// What the chart needs of the desktop and the running system. The program
// implements every call (ChartDesktop); tests record them.
class ChartServices {
public:
    enum class Icon { Information, Exclamation, Critical };
    virtual ~ChartServices() = default;

    // The logged-on user's session from the running counter; nullopt without one.
    virtual std::optional<session::SessionInfo> requestSession() = 0;
    // A message box with an OK button, titled "Tarifgrafik" unless `title` is given.
    virtual void message(const QString& text, Icon icon, const QString& title = QString()) = 0;
    // Starts a program of the system from our own program folder; false when it did not start.
    virtual bool startProgram(const QString& program, const QStringList& arguments) = 0;
    // Puts the picture on the clipboard (no text).
    virtual void copyPicture(const QImage& picture) = 0;
    // Opens a web address in the user's browser.
    virtual void openUrl(const QString& address) = 0;
    // A destination that a later version brings.
    virtual void notYetAvailable() = 0;
};

} // namespace vantrel::ratescope
