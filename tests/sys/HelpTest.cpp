// The help pages: where they are found, what opens for a page that is missing or
// reaches outside the help, and which page F1 opens in which window.
#include "sys/Help.h"
#include "sys/MessageBoxService.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using namespace vantrel::sys;

namespace {

// Takes the addresses the browser would be asked to open.
class BrowserStandIn : public QObject {
    Q_OBJECT
public:
    BrowserStandIn() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~BrowserStandIn() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QStringList pages;   // relative to the help folder
public slots:
    void open(const QUrl& url) { pages << QDir(Help::folder()).relativeFilePath(url.toLocalFile()); }
};

// A help folder of the test's own; the programs' one beside them stays out of it.
void installHelp(const QStringList& pages)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/vantrel/help");
    Help::useFolder(folder);
    for (const QString& page : pages) {
        const QString path = folder + u'/' + page;
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html lang=\"de\"></html>");
    }
}

} // namespace

TEST(Help, MissingHelpIsSaidAndNothingOpens)
{
    ASSERT_NO_FATAL_FAILURE(installHelp({}));   // the folder, without its contents page
    BrowserStandIn browser;
    ScriptedMessageBoxService boxes;
    EXPECT_TRUE(Help::folder().isEmpty());
    EXPECT_FALSE(Help::open(QStringLiteral("vnapp.htm"), boxes));
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Die Vantrel-Hilfe ist nicht installiert."));
    EXPECT_TRUE(browser.pages.isEmpty());
}

TEST(Help, PagesOpenInTheBrowserAndUnknownOnesOpenTheContents)
{
    ASSERT_NO_FATAL_FAILURE(installHelp({QStringLiteral("index.htm"), QStringLiteral("vnapp/budgets.htm")}));
    BrowserStandIn browser;
    ScriptedMessageBoxService boxes;
    struct Case {
        const char* asked;
        const char* opened;
    };
    const Case cases[] = {
        {"vnapp/budgets.htm", "vnapp/budgets.htm"},
        {"vnapp/fehlt.htm", "index.htm"},
        {"../../../../etc/passwd", "index.htm"},   // nothing outside the help
        {"", "index.htm"},
    };
    for (const Case& c : cases) {
        browser.pages.clear();
        EXPECT_TRUE(Help::open(QString::fromLatin1(c.asked), boxes)) << c.asked;
        EXPECT_EQ(browser.pages, QStringList{QString::fromLatin1(c.opened)}) << c.asked;
    }
    EXPECT_TRUE(boxes.shown.isEmpty());
}

// F1 opens the page of the nearest window that names one, else the program's page.
TEST(Help, F1OpensThePageOfTheWindowWithTheKeyboard)
{
    ASSERT_NO_FATAL_FAILURE(installHelp({QStringLiteral("index.htm"), QStringLiteral("vnapp.htm"),
                                         QStringLiteral("vnapp/tarife.htm"), QStringLiteral("optionen/optionen.htm")}));
    BrowserStandIn browser;
    ScriptedMessageBoxService boxes;
    HelpKey key(boxes, QStringLiteral("vnapp.htm"));
    qApp->installEventFilter(&key);

    QWidget main;
    auto* area = new QWidget(&main);
    auto* field = new QLineEdit(area);
    QWidget options;
    auto* box = new QLineEdit(&options);
    Help::setPage(&options, QStringLiteral("optionen/optionen.htm"));
    const auto press = [](QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(w, &e);
        return e.isAccepted();
    };

    press(field, Qt::Key_F1);   // no window names a page yet
    Help::setPage(&main, QStringLiteral("vnapp/tarife.htm"));
    press(field, Qt::Key_F1);
    press(box, Qt::Key_F1);
    press(box, Qt::Key_F2);
    press(box, Qt::Key_F1, Qt::ShiftModifier);   // Shift+F1 is no help key here
    EXPECT_EQ(browser.pages, (QStringList{QStringLiteral("vnapp.htm"), QStringLiteral("vnapp/tarife.htm"),
                                          QStringLiteral("optionen/optionen.htm")}));
    qApp->removeEventFilter(&key);
}

#include "HelpTest.moc"
