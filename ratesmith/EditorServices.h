#pragma once
#include <QString>
#include <QUrl>

namespace vantrel::ratesmith {

// What the editor needs of the desktop. The program implements every call
// (RatesmithServices); tests record them.
class EditorServices {
public:
    enum class Icon { None, Information, Exclamation, Critical };
    virtual ~EditorServices() = default;

    // A message box with an OK button. An empty title is the application title "Vantrel".
    virtual void message(const QString& text, Icon icon, const QString& title = QString()) = 0;
    // Warning icon, OK and Cancel: true for OK.
    virtual bool confirmOkCancel(const QString& text) = 0;
    // Exclamation icon, Yes and No: true for Yes.
    virtual bool askYesNo(const QString& text) = 0;
    // Question icon, Yes and No (No preselected when `defaultNo`): true for Yes.
    virtual bool askQuestion(const QString& text, bool defaultNo) = 0;
    // The folder browser; empty when the user cancelled.
    virtual QString chooseFolder(const QString& title) = 0;
    // The file-open dialog for tariff files, starting at `startPath`; empty when cancelled.
    virtual QString chooseTariffFile(const QString& startPath) = 0;
    // Opens a web or mail address or a tel: link in the user's programs; false when nothing took it.
    virtual bool openUrl(const QUrl& url) = 0;
    // Puts a command into the caller's box (sent only for a non-empty handle).
    virtual bool sendNotice(const QString& handle, const QString& command) = 0;
    // A tariff was renamed: the connection targets bound to it follow.
    virtual void tariffRenamed(const QString& from, const QString& to) = 0;
    // A destination that a later version of the editor brings.
    virtual void notYetAvailable() = 0;
};

} // namespace vantrel::ratesmith
