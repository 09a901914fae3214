#pragma once
#include <QObject>
#include <QString>
#include <QUrl>

class QWidget;

namespace vantrel::sys {

class MessageBoxService;

// The German help: HTML pages installed with the programs, shown in the desktop's
// browser. A page is named by its path below the help folder ("vnapp/budgets.htm").
namespace Help {

// The help folder: "help" beside the executables (the build), else
// "../share/vantrel/help" from them (an installation), else "vantrel/help" in the
// XDG data folders. Empty when none holds the pages.
QString folder();
// Looks in `folder` only, instead of the places above (tests); empty: the places again.
void useFolder(const QString& folder);
// The page's file; empty when it is missing.
QString pagePath(const QString& page);
// Opens the page in the browser. A missing page opens the contents page; without
// the help, `boxes` says so. False when nothing was opened.
bool open(const QString& page, MessageBoxService& boxes, QWidget* parent = nullptr);
// The page F1 opens in `window` and in everything inside it.
void setPage(QWidget* window, const QString& page);
QString pageOf(const QWidget* widget);

} // namespace Help

// F1 anywhere in the program opens the page of the window that has the keyboard
// (Help::setPage on it or on a window that holds it), else `programPage`.
// Installed once on the application.
class HelpKey : public QObject {
public:
    HelpKey(MessageBoxService& boxes, QString programPage, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MessageBoxService& m_boxes;
    QString m_programPage;
};

} // namespace vantrel::sys
