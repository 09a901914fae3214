/*
 * Finds the help pages, opens them in the browser and ties windows to pages. A folder counts as
 * help only when it holds the contents page. setPage() stores a page as a dynamic property on a
 * widget; on F1, HelpKey collects it with pageOf() and passes it to open(), which falls back to
 * the contents page and then to a message.
 */
#include "sys/Help.h"

#include "sys/MessageBoxService.h"
#include "sys/XdgFolders.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStandardPaths>
#include <QWidget>

namespace vantrel::sys {

namespace {
const char* const kPageProperty = "vantrelHelpPage";
const QString kContents = QStringLiteral("index.htm");

bool holdsHelp(const QString& dir) { return QFileInfo::exists(dir + QLatin1Char('/') + kContents); }

// A local static is built on first use, so useFolder() does not depend on the initialisation order
// of other files.
QString& chosenFolder()
{
    static QString folder;
    return folder;
}
}

void Help::useFolder(const QString& folder) { chosenFolder() = folder; }

QString Help::folder()
{
    // A chosen folder without the contents page yields an empty result; the usual places are not
    // tried.
    if (!chosenFolder().isEmpty())
        return holdsHelp(chosenFolder()) ? chosenFolder() : QString();
    const QString app = XdgFolders::appPath();
    // The first match wins. cleanPath() resolves the "..": "/opt/bin/../share/vantrel/help"
    // becomes "/opt/share/vantrel/help".
    for (const QString& dir : {app + QStringLiteral("/help"), app + QStringLiteral("/../share/vantrel/help")})
        if (holdsHelp(dir))
            return QDir::cleanPath(dir);
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        if (holdsHelp(data + QStringLiteral("/vantrel/help")))
            return data + QStringLiteral("/vantrel/help");
    return {};
}

QString Help::pagePath(const QString& page)
{
    const QString dir = folder();
    // Any ".." is refused, since it could lead out of the help folder; even "a..b.htm" fails.
    if (dir.isEmpty() || page.contains(QStringLiteral("..")))
        return {};
    const QString path = dir + QLatin1Char('/') + page;
    return QFileInfo(path).isFile() ? path : QString();
}

bool Help::open(const QString& page, MessageBoxService& boxes, QWidget* parent)
{
    QString path = pagePath(page);
    if (path.isEmpty())
        path = pagePath(kContents);
    if (path.isEmpty()) {
        boxes.information(QStringLiteral("Die Vantrel-Hilfe ist nicht installiert."), QStringLiteral("Vantrel"), parent);
        return false;
    }
    // True means the desktop accepted the request, not that the page is visible.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void Help::setPage(QWidget* window, const QString& page) { window->setProperty(kPageProperty, page); }

QString Help::pageOf(const QWidget* widget)
{
    // The nearest page wins. parentWidget() also leads from a dialog to its owner, so a dialog
    // without a page uses its owner's.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QString page = w->property(kPageProperty).toString();
        if (!page.isEmpty())
            return page;
    }
    return {};
}

HelpKey::HelpKey(MessageBoxService& boxes, QString programPage, QObject* parent)
    : QObject(parent), m_boxes(boxes), m_programPage(std::move(programPage))
{
}

bool HelpKey::eventFilter(QObject* watched, QEvent* event)
{
    // An application-wide filter also sees events for objects that are not widgets, such as window
    // handles; the type check makes the cast below valid.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // F1 with a modifier, such as Shift+F1, passes through to the program.
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    const QString page = Help::pageOf(widget);
    Help::open(page.isEmpty() ? m_programPage : page, m_boxes, widget->window());
    return true;   // handled once, not again by the widgets that hold it
}

} // namespace vantrel::sys
