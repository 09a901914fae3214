#pragma once
#include <QString>
#include <QUrl>

namespace vantrel::ratesmith {

// What the editor needs of the desktop. The program implements every call
// (RatesmithServices); tests record them.
class EditorServices {
public:
    enum class Icon { Information, Exclamation, Critical };
    virtual ~EditorServices() = default;

    // A message box with an OK button. An empty title is the application title "Vantrel".
    virtual void message(const QString& text, Icon icon, const QString& title = QString()) = 0;
    // Warning icon, OK and Cancel: true for OK.
    virtual bool confirmOkCancel(const QString& text) = 0;
    // Exclamation icon, Yes and No: true for Yes.
    virtual bool askYesNo(const QString& text) = 0;
    // Opens a web or mail address or a tel: link in the user's programs; false when nothing took it.
    virtual bool openUrl(const QUrl& url) = 0;
    // Puts a command into the caller's box (sent only for a non-empty handle).
    virtual bool sendNotice(const QString& handle, const QString& command) = 0;
    // A destination that a later version of the editor brings.
    virtual void notYetAvailable() = 0;
};

} // namespace vantrel::ratesmith
