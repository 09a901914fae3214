// The management program as a user finds it, on a real X server (run under
// xvfb-run with QT_QPA_PLATFORM=xcb): the real counter runs in an isolated home
// and gives the session; frmVNMain is driven with mouse and keyboard events, and
// the pictures go to the test output folder for a person to look at.
#include "TestEnv.h"

#include "options/frmDialerWarnungOpt.h"
#include "shell/BarWidgets.h"
#include "shell/ClientLayout.h"
#include "shell/ManagementProgram.h"
#include "shell/ToolRegistry.h"
#include "shell/frmAnpassen.h"
#include "shell/frmVNMain.h"
#include "startpage/frmBrowser.h"

#include "ipc/MessageLinker.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"
#include "sys/ProcessLauncher.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QWindow>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace vantrel;
using namespace vantrel::app;
using vantrel::ipc::MessageLinker;
using vantrel::test::serveUntil;

namespace {

// The real message boxes, noted as they are shown; a test closes them by their button.
class ShownBoxes : public sys::MessageBoxService {
public:
    // Texts in the order the boxes were asked for, whatever their kind. Titles, icons and answers
    // are not kept. A test that expects no box at all checks that this list is empty.
    QStringList texts;
    void information(const QString& text, const QString& title, QWidget* parent) override
    {
        // The text is noted before the real box opens, because a modal box holds the caller until
        // it is closed. A step that runs while the box is up can already read the text here.
        texts << text;
        m_real.information(text, title, parent);
    }
    void warning(const QString& text, const QString& title, QWidget* parent) override
    {
        texts << text;
        m_real.warning(text, title, parent);
    }
    void critical(const QString& text, const QString& title, QWidget* parent) override
    {
        texts << text;
        m_real.critical(text, title, parent);
    }
    void notice(Icon icon, const QString& text, const QString& title) override
    {
        texts << text;
        m_real.notice(icon, text, title);
    }
    Answer questionYesNo(const QString& text, const QString& title, Icon icon, bool defaultNo, QWidget* parent) override
    {
        texts << text;
        // The answer comes from the real box, so the program goes on by the button that was
        // clicked and not by an answer prepared in the test.
        return m_real.questionYesNo(text, title, icon, defaultNo, parent);
    }
    Answer questionYesNoCancel(const QString& text, const QString& title, Icon icon, QWidget* parent) override
    {
        texts << text;
        return m_real.questionYesNoCancel(text, title, icon, parent);
    }
    Answer questionRetryCancel(const QString& text, const QString& title, Icon icon, QWidget* parent) override
    {
        texts << text;
        return m_real.questionRetryCancel(text, title, icon, parent);
    }
    Answer questionOkCancel(const QString& text, const QString& title, Icon icon, QWidget* parent) override
    {
        texts << text;
        return m_real.questionOkCancel(text, title, icon, parent);
    }

private:
    sys::QtMessageBoxService m_real;
};

// Programs beside the built executables (the test program lies elsewhere).
class BinLauncher : public sys::ProcessLauncher {
public:
    // The name is joined to the folder of the built programs, so it must be relative to that
    // folder. `started` keeps the name as the program asked for it, without the folder, and also
    // when the start then fails. A detached process is not a child the fixture can wait for or
    // end.
    bool startDetached(const QString& program, const QStringList& arguments) override
    {
        started << program;
        return QProcess::startDetached(QStringLiteral(VANTREL_BIN_DIR "/") + program, arguments);
    }
    QStringList started;
};

// Reads the rectangle from the screen (window 0 is the whole screen), so the window manager's
// frame counts, and so does anything that lies over the window. frameGeometry() gives screen
// coordinates for a top-level widget only; for a child widget the wrong part would be grabbed.
QPixmap grabOf(QWidget* w)
{
    const QRect f = w->frameGeometry();
    return QGuiApplication::primaryScreen()->grabWindow(0, f.x(), f.y(), f.width(), f.height());
}

// Waits until the window of `w` is mapped and drawable on the X server.
bool exposedOnScreen(QWidget* w, int ms = 20000)
{
    // A widget has no window handle until its native window exists, so the handle is tested first
    // on each round.
    return test::serveUntil([w] { return w->windowHandle() && w->windowHandle()->isExposed(); }, ms);
}

// Events are served first so that waiting repaints are on the screen before it is read. The
// assertion leaves only this helper: a picture that cannot be written marks the test as failed,
// but the test goes on.
void savePicture(QWidget* w, const QString& name)
{
    QDir().mkpath(test::outputDir());
    QCoreApplication::processEvents();
    const QString path = test::outputDir() + QLatin1Char('/') + name;
    ASSERT_TRUE(grabOf(w).save(path)) << path.toStdString();
}

// Runs `step` as soon as a modal window is up (the test's own event loop is then
// the window's), bounded by the wait.
void whenModal(const std::function<void(QWidget*)>& step)
{
    // Call this before the click that opens the window: the click may not return until the window
    // is closed, and the timer then fires inside that window's event loop. Timer and counter live
    // on the heap because this function has returned long before the step runs.
    auto* timer = new QTimer;
    auto* waited = new int(0);
    QObject::connect(timer, &QTimer::timeout, [timer, waited, step] {
        QWidget* modal = QApplication::activeModalWidget();
        // Only ticks without a modal window are counted. At 20 ms a tick, the 250th ends the wait
        // after about 5 seconds, and `step` is then not called; callers therefore check afterwards
        // for something the step has set.
        if (!modal && ++*waited < 250)
            return;
        // The timer must stop before the step: the step and the wait for exposure serve events
        // themselves, and another tick would run the step twice and use the deleted counter.
        // deleteLater() is used because this code still runs inside the timer's own signal.
        timer->stop();
        timer->deleteLater();
        delete waited;
        if (modal && exposedOnScreen(modal))
            step(modal);
    });
    timer->start(20);
}

// Two sides take part in each test: the counter as a separate process, and the management program
// inside the test process, where its widgets can be reached directly. They find each other through
// the message box handle in `counterBox`. SetUp brings up the counter only; a test first stores
// the settings it needs and then calls start().
class VNAppXvfbRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping returns from SetUp at once, and TearDown still runs. It copes with that, as
        // there is no program yet and the counter is in the state NotRunning.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X display (xvfb-run)";
        const QString home = test::homeDir();
        script = home + "/ras-vnapp.txt";
        {
            // commit() puts the finished file in place in one go, so it must succeed before the
            // counter starts and is pointed at it. The order of the entries matters: the history
            // test steps from the first, Büro, to the second, Mobil.
            QSaveFile f(script);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("[entry]\nname = Büro\nip = 10.1.2.3\n\n[entry]\nname = Mobil\nip = 10.9.8.7\n");
            ASSERT_TRUE(f.commit());
        }
        // These variables go to the counter only, and must be set before it starts. The test
        // process keeps its own platform, so the management program is drawn on the X server while
        // the counter stays offscreen.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VANTREL_MESSAGEBOX_LOG", home + "/vnapp-counter-boxes.log");
        env.insert("VANTREL_MESSAGEBOX_ANSWERS", "yes");   // create the missing connection database
        env.insert("VANTREL_RAS_SCRIPT", script);
        env.insert("QT_QPA_PLATFORM", "offscreen");        // the counter shows nothing here
        counter.setProcessEnvironment(env);
        counter.setProcessChannelMode(QProcess::ForwardedChannels);
        counter.start(QStringLiteral(VANTREL_BIN_DIR "/Vantrel"), {QStringLiteral("/UEW")});
        ASSERT_TRUE(counter.waitForStarted(5000));
        // The handle follows from the process id, which is known only once the process runs:
        // process 4321 gives 4321 * 100 + 1 = 432101.
        counterBox = QString::number(counter.processId() * 100 + 1);
        // A started process is not yet ready for messages. The counter counts as ready when its
        // entry is in the runtime folder and it answers the status query with 1; the file test
        // comes first, so no query goes out before the entry exists.
        ASSERT_TRUE(serveUntil([&] {
            return QFileInfo::exists(MessageLinker::runtimeDir() + "/" + counterBox)
                && MessageLinker::send(counterBox, "CAPICHECKSTATUS_MELDEN", QString(), 5000) == 1;
        }));
        // VNApp asks for the phonebook through the same script.
        qputenv("VANTREL_RAS_SCRIPT", script.toUtf8());
    }

    void TearDown() override
    {
        // The management program goes first, so that the counter is still running while its window
        // and services are taken down.
        program.reset();
        if (counter.state() != QProcess::NotRunning) {
            // The counter is asked to end by itself and gets 10 seconds for it; only then is it
            // killed. Waiting for the end keeps it from running on into the next test, which
            // starts a counter of its own.
            MessageLinker::send(counterBox, "BEENDEN", QString(), 5000);
            if (!counter.waitForFinished(10000)) {
                counter.kill();
                counter.waitForFinished(5000);
            }
        }
    }

    // Settings of the Administrator's sections, as the counter's first start left them.
    settings::SettingsStore& settings()
    {
        // Opened at the first call and not with the fixture, so that the counter, which SetUp has
        // waited for, has already had its first start. Later calls give the same store, which is
        // also the one handed to the management program.
        if (!store)
            store = std::make_unique<settings::SettingsStore>(settings::SettingsStore::defaultFilePath());
        return *store;
    }

    // The management program as the counter starts it, shown on the X server.
    frmVNMain& start()
    {
        // Settings that a test changes for the start have to be saved before this call, since the
        // window is built from them in program->start().
        settings().sync();
        program = std::make_unique<ManagementProgram>(
            ProgramServices{boxes, settings(), clock, launcher, QStringLiteral(VANTREL_BIN_DIR)});
        // The last argument tells the program which counter to talk to. The result -1 goes with a
        // program that stays up, so its window can be fetched right after.
        const int rc = program->start({QStringLiteral("/Usr"), QStringLiteral("/hWnd"), counterBox});
        EXPECT_EQ(rc, -1);
        frmVNMain* w = program->window();
        // EXPECT is used here because ASSERT returns without a value, which a function that
        // returns a reference cannot do.
        EXPECT_TRUE(w);
        EXPECT_TRUE(exposedOnScreen(w));
        QCoreApplication::processEvents();
        return *w;
    }

    static QToolButton* toolButton(frmVNMain& w, const QString& tool)
    {
        return w.findChild<BandToolBar*>(QStringLiteral("bdToolbarMain"))->button(tool);
    }
    static void clickTool(frmVNMain& w, const QString& tool)
    {
        QToolButton* b = toolButton(w, tool);
        // Checked before the click so that a hidden or disabled tool fails here under its own
        // name, and not later as a wrong area. The assertion leaves only this helper, not the test
        // that called it.
        ASSERT_TRUE(b && b->isVisible() && b->isEnabled()) << tool.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    static void clickDataBar(frmVNMain& w, const QString& page, const QString& tool)
    {
        QToolButton* b = w.dataBar()->button(page, tool);
        ASSERT_TRUE(b && b->isVisible()) << tool.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // A click on the start page's link text, where the browser draws it.
    static void clickLink(frmVNMain& w, const QString& text)
    {
        QTextBrowser* browser = w.browser()->wbrIE();
        // The search runs from the start of the document, so the first place with this text is
        // taken. The text has to match what the page shows, not the link's target.
        const QTextCursor found = browser->document()->find(text);
        ASSERT_FALSE(found.isNull()) << text.toStdString();
        QTextCursor inside(browser->document());
        // One character inside the text, so that the point clicked belongs to the link and not to
        // its left edge. For a match that starts at position 40 the cursor stands at 41.
        inside.setPosition(found.selectionStart() + 1);
        browser->setTextCursor(inside);
        // Scroll before asking for the rectangle: cursorRect() is in viewport coordinates and
        // would be out of date after scrolling. The click goes to the viewport for the same
        // reason, as that is the widget that receives the mouse there.
        browser->ensureCursorVisible();
        const QRect r = browser->cursorRect(inside);
        QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, r.center());
    }
    bool enabled(frmVNMain& w, const char* tool) { return w.tools().isEnabled(QLatin1String(tool)); }

    QString script, counterBox;
    QProcess counter;
    ShownBoxes boxes;
    sys::SystemClock clock;
    BinLauncher launcher;
    std::unique_ptr<settings::SettingsStore> store;
    // Declared after the services it is given, so it would be destroyed before them even without
    // the reset in TearDown.
    std::unique_ptr<ManagementProgram> program;
};

} // namespace

TEST_F(VNAppXvfbRoad, HistoryBackToTheStartPageAndForwardAgain)
{
    frmVNMain& w = start();
    ASSERT_EQ(w.activeArea(), QStringLiteral("Vantrel-Startseite"));
    // At the start there is nothing to go back or forward to. The two data bar clicks below make
    // the path start page, Budgets, Tarife, which the test then walks in both directions.
    EXPECT_FALSE(enabled(w, "tlZurueck"));
    EXPECT_FALSE(enabled(w, "tlVorwaerts"));
    savePicture(&w, QStringLiteral("vnapp_xvfb_start.png"));

    clickDataBar(w, QStringLiteral("bdHauptbereiche"), QStringLiteral("tlBudgets"));
    clickDataBar(w, QStringLiteral("bdHauptbereiche"), QStringLiteral("tlProvider"));
    EXPECT_EQ(w.activeArea(), QStringLiteral("Tarife"));
    clickTool(w, QStringLiteral("tlZurueck"));
    clickTool(w, QStringLiteral("tlZurueck"));
    EXPECT_EQ(w.activeArea(), QStringLiteral("Vantrel-Startseite"));
    EXPECT_FALSE(enabled(w, "tlZurueck"));
    EXPECT_TRUE(enabled(w, "tlVorwaerts"));

    // Rebuilds of the page: after a connection (from the counter's side), "Nächstes...", MoveUp.
    const QString appBox = program->appBox()->handle();
    // The test sends this to the program's own box, as the counter would after a connection. The
    // page is rebuilt in place, which must not count as a new step: "Zurück" has to stay disabled.
    ASSERT_EQ(MessageLinker::send(appBox, QStringLiteral("BUDGETS_UND_VERBINDUNGEN_AKTUALISIEREN"), QString(), 5000), 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(enabled(w, "tlZurueck"));
    clickLink(w, QStringLiteral("Nächstes..."));
    // The click only sets the change going; it is carried out when this timer has run, so the
    // setting and the page are read after it has stopped.
    ASSERT_TRUE(serveUntil([&] { return !w.browser()->tmrActivateArea()->isActive(); }, 2000));
    EXPECT_EQ(settings().get(QStringLiteral("CurrentSettings"), QStringLiteral("VNTodayProviderSelected")),
              QStringLiteral("Mobil"));
    EXPECT_FALSE(enabled(w, "tlZurueck"));
    savePicture(&w, QStringLiteral("vnapp_xvfb_back_twice.png"));

    // Forward still leads to Budgets and Tarife, which shows that the rebuilds in between did not
    // cut off the path ahead.
    clickTool(w, QStringLiteral("tlVorwaerts"));
    EXPECT_EQ(w.activeArea(), QStringLiteral("Budgets"));
    clickTool(w, QStringLiteral("tlVorwaerts"));
    EXPECT_EQ(w.activeArea(), QStringLiteral("Tarife"));
    EXPECT_FALSE(enabled(w, "tlVorwaerts"));
    EXPECT_TRUE(enabled(w, "tlZurueck"));
    // The mouse's back button goes the same way.
    QTest::mouseClick(w.areaContainer(), Qt::BackButton);
    EXPECT_EQ(w.activeArea(), QStringLiteral("Budgets"));

    // A page opened inside the start page: "Zurück" first returns to the start page,
    // then to the area before it.
    clickDataBar(w, QStringLiteral("bdHauptbereiche"), QStringLiteral("tlVNHeute"));
    clickLink(w, QStringLiteral("Lesen Sie: Was ist neu in dieser Version?"));
    // The page inside the browser changes a little after the click, so its name is waited for
    // before the status text and the picture.
    ASSERT_TRUE(serveUntil([&] { return w.browser()->locationName() == QLatin1String("whatsnew.htm"); }, 2000));
    EXPECT_EQ(w.statusText(), QStringLiteral("Fertig"));
    savePicture(&w, QStringLiteral("vnapp_xvfb_whats_new.png"));
    clickTool(w, QStringLiteral("tlZurueck"));
    EXPECT_EQ(w.activeArea(), QStringLiteral("Vantrel-Startseite"));
    // The page inside the area is checked as well as the area, since this step back leads from one
    // page to another within the start page. The next one leaves the start page for Budgets.
    EXPECT_EQ(w.browser()->locationName(), QStringLiteral("VNHeute.htm"));
    clickTool(w, QStringLiteral("tlZurueck"));
    EXPECT_EQ(w.activeArea(), QStringLiteral("Budgets"));
}

// Captions off in the customise dialog (from the tool bar's own context menu): the
// tool bar gets lower, and the header strip and the area follow it at once.
TEST_F(VNAppXvfbRoad, ToolbarCaptionsSwitchLaysTheWindowOutAgain)
{
    frmVNMain& w = start();
    auto* toolbar = w.findChild<BandToolBar*>(QStringLiteral("bdToolbarMain"));
    auto* menuBar = w.findChild<QMenuBar*>(QStringLiteral("bdMenubar"));
    const int before = toolbar->height();
    // The heights are read anew at each call, so the same check serves before and after the
    // captions are switched off.
    const auto headerFollows = [&] {
        EXPECT_EQ(toolbar->y(), menuBar->height());
        // The sum is made in twips and turned into pixels once. At 15 twips to a pixel (the next
        // test's 13500 make 900) the 12 twips are only 0.8 of a pixel, so adding parts already
        // rounded could come out a pixel off.
        EXPECT_EQ(w.headerStrip()->y(), twipsToPixels(pixelsToTwips(menuBar->height() + toolbar->height()) + 12));
        EXPECT_EQ(w.areaContainer()->y(), twipsToPixels(pixelsToTwips(menuBar->height() + toolbar->height()) + 12 + kHeaderHeight));
    };
    headerFollows();

    // The request carries the same point twice, in the tool bar's own coordinates and in those of
    // the screen. sendEvent() delivers it at once, and the test can go on only because the popup
    // opens without holding the caller.
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(toolbar->width() - 20, 10),
                              toolbar->mapToGlobal(QPoint(toolbar->width() - 20, 10)));
    QApplication::sendEvent(toolbar, &request);
    QMenu* popup = w.menus().menu(QStringLiteral("bdPopupAnpassen"));
    ASSERT_TRUE(popup);
    ASSERT_TRUE(exposedOnScreen(popup));
    savePicture(popup, QStringLiteral("vnapp_xvfb_popup_anpassen.png"));
    bool seen = false;
    // Set up before the menu click below, which comes back only when the dialog has been closed.
    // If another window turns up, the cast fails, `seen` stays false and the test stops after the
    // click.
    whenModal([&seen](QWidget* modal) {
        auto* dialog = qobject_cast<frmAnpassen*>(modal);
        ASSERT_TRUE(dialog);
        seen = true;
        QTest::mouseClick(dialog->chkSymbolleisteBeschriftungen(), Qt::LeftButton);
        QCoreApplication::processEvents();
        savePicture(dialog, QStringLiteral("vnapp_xvfb_anpassen.png"));
        QTest::mouseClick(dialog->OKButton(), Qt::LeftButton);
    });
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(popup->actions().first()).center());
    ASSERT_TRUE(seen);
    QCoreApplication::processEvents();
    EXPECT_LT(toolbar->height(), before);
    headerFollows();
    EXPECT_EQ(settings().get(QStringLiteral("CurrentSettings"), QStringLiteral("ToolbarCaptions")), QStringLiteral("0"));
    savePicture(&w, QStringLiteral("vnapp_xvfb_toolbar_without_captions.png"));
}

// With the address bar switched on, the start shows it under the tool bar, never
// over the menu bar; the stored frame lies off the screen and comes back on it.
TEST_F(VNAppXvfbRoad, AddressBarAtStartAndTheFrameOnTheScreen)
{
    settings().save(QStringLiteral("CurrentSettings"), QStringLiteral("ShowAddressBar"), QStringLiteral("1"));
    // The frame is stored in twips: -3000 is 200 pixels left of the screen, 9000 is 600 pixels
    // down, and the size of 13500 by 9000 is 900 by 600 pixels. The program must move the frame
    // but keep its width.
    settings().save(QStringLiteral("CurrentSettings"), QStringLiteral("MyConnLeft"), QStringLiteral("-3000"));
    settings().save(QStringLiteral("CurrentSettings"), QStringLiteral("MyConnTop"), QStringLiteral("9000"));
    settings().save(QStringLiteral("CurrentSettings"), QStringLiteral("MyConnWidth"), QStringLiteral("13500"));
    settings().save(QStringLiteral("CurrentSettings"), QStringLiteral("MyConnHeight"), QStringLiteral("9000"));
    frmVNMain& w = start();
    // The frame may reach its corrected place only after the window is shown, so the position is
    // waited for before it is compared with the screen.
    ASSERT_TRUE(serveUntil([&] { return w.frameGeometry().x() >= 0; }, 2000));
    const QRect screen = w.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(w.frameGeometry())) << w.frameGeometry().x() << "," << w.frameGeometry().y();
    EXPECT_EQ(w.width(), 900);

    auto* menuBar = w.findChild<QMenuBar*>(QStringLiteral("bdMenubar"));
    auto* toolbar = w.findChild<BandToolBar*>(QStringLiteral("bdToolbarMain"));
    QWidget* address = w.findChild<QWidget*>(QStringLiteral("bdAdressbar"));
    ASSERT_TRUE(address && address->isVisible());
    EXPECT_EQ(menuBar->y(), 0);
    EXPECT_EQ(toolbar->y(), menuBar->height());
    EXPECT_EQ(address->y(), menuBar->height() + toolbar->height());
    // At least, not exactly, below the address bar: the header's distance is reckoned in twips,
    // and rounding may leave a small gap.
    EXPECT_GE(w.headerStrip()->y(), address->y() + address->height());
    // The menu bar is there to be clicked: its first title opens "Datei".
    QMenu* datei = w.menus().menu(QStringLiteral("bdMenuDatei"));
    QTest::mouseClick(menuBar, Qt::LeftButton, {}, menuBar->actionGeometry(menuBar->actions().first()).center());
    EXPECT_TRUE(exposedOnScreen(datei));
    // Closed again before the picture, which is read from the screen and would show the open menu
    // over the window.
    datei->hide();
    savePicture(&w, QStringLiteral("vnapp_xvfb_address_bar.png"));

    // The data bar's edge dragged 60 pixels to the right: a wider bar, the header
    // beside it, and the width stored when the window closes.
    QWidget* edge = w.findChild<QWidget*>(QStringLiteral("bdOutlookBarEdge"));
    ASSERT_TRUE(edge && edge->isVisible());
    const int wasWide = w.dataBar()->width();
    // The drag starts 2 pixels inside the edge and ends at 62, so the bar has to grow by 62 - 2 =
    // 60 pixels.
    QTest::mousePress(edge, Qt::LeftButton, {}, QPoint(2, 100));
    // The move is built by hand to say what a drag says: no button has changed (NoButton), while
    // the left one is held down (LeftButton). Without the held button it would be plain hovering.
    QMouseEvent move(QEvent::MouseMove, QPointF(62, 100), edge->mapToGlobal(QPointF(62, 100)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edge, &move);
    QTest::mouseRelease(edge, Qt::LeftButton, {}, QPoint(62, 100));
    EXPECT_EQ(w.dataBar()->width(), wasWide + 60);
    EXPECT_EQ(w.headerStrip()->x(), w.dataBar()->width() + twipsToPixels(84));
    EXPECT_EQ(w.areaContainer()->x(), twipsToPixels(pixelsToTwips(w.dataBar()->width()) + 84));
    savePicture(&w, QStringLiteral("vnapp_xvfb_data_bar_wider.png"));
    // Closing the window is what stores the bar's width and the frame, so the values are read only
    // after it, and after a refresh of the test's store.
    w.tools().click(QStringLiteral("bdMenuDatei"), QStringLiteral("tlSchliessen"));
    settings().refresh();
    // Stored in twips again: a bar of 150 pixels dragged to 210 is kept as 210 * 15 = 3150.
    EXPECT_EQ(settings().get(QStringLiteral("CurrentSettings"), QStringLiteral("DataBarWidth")),
              QString::number(pixelsToTwips(wasWide + 60)));
    // The corrected position is stored, not the old -3000: the frame was brought to the left edge
    // of the usable screen, which is 0 if nothing is docked there.
    EXPECT_EQ(settings().get(QStringLiteral("CurrentSettings"), QStringLiteral("MyConnLeft")),
              QString::number(pixelsToTwips(screen.x())));
}

// The start page's "Jetzt aktivieren..." opens the dialer-warning options; the
// warning switched on with one exception is stored, and the page says so.
TEST_F(VNAppXvfbRoad, DialerWarningOptionsFromTheStartPage)
{
    // The card is watched for but the warning is off, which is the state in which the start page
    // offers the link clicked below.
    settings().save(QStringLiteral("Options"), QStringLiteral("CheckISDNCAPI"), QStringLiteral("1"));
    settings().save(QStringLiteral("Options"), QStringLiteral("DialerWarning"), QStringLiteral("0"));
    frmVNMain& w = start();
    bool seen = false;
    whenModal([&seen](QWidget* modal) {
        auto* dialog = qobject_cast<frmDialerWarnungOpt*>(modal);
        ASSERT_TRUE(dialog);
        seen = true;
        savePicture(dialog, QStringLiteral("vnapp_xvfb_dialer_off.png"));
        QTest::mouseClick(dialog->button(QStringLiteral("cmdWarningToggle")), Qt::LeftButton);
        EXPECT_TRUE(dialog->fWarnungAktiv());
        savePicture(dialog, QStringLiteral("vnapp_xvfb_dialer_on.png"));
        QTabBar* tabs = dialog->regGlobal()->tabBar();
        // The exceptions are on the second tab. The click goes to the tab bar, because tabRect()
        // is in its coordinates and not in those of the tab widget.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QTest::mouseClick(dialog->button(QStringLiteral("cmdHinzufügen")), Qt::LeftButton);
        // The add button opens an editor in the list and gives it the focus, which is the way to
        // reach it here. Its text is selected first so that typing replaces whatever stands there,
        // and Return then takes the entry over before OK is clicked.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("09001*"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        savePicture(dialog, QStringLiteral("vnapp_xvfb_dialer_exceptions.png"));
        QTest::mouseClick(dialog->button(QStringLiteral("OKButton")), Qt::LeftButton);
    });
    clickLink(w, QStringLiteral("Jetzt aktivieren..."));
    // Both conditions are needed: `seen` turns true as the step begins, while the dialog is still
    // open, and the settings are complete only once OK has closed it.
    ASSERT_TRUE(serveUntil([&] { return seen && !QApplication::activeModalWidget(); }, 10000));
    settings().refresh();
    EXPECT_EQ(settings().get(QStringLiteral("Options"), QStringLiteral("DialerWarning")), QStringLiteral("1"));
    EXPECT_EQ(settings().get(QStringLiteral("Options"), QStringLiteral("DialerWarningWhitelist")), QStringLiteral("09001*x"));
    // The page was rebuilt before the counter heard of it.
    EXPECT_FALSE(w.browser()->wbrIE()->document()->find(QStringLiteral("Ihre ISDN-Karte wird auf 0900-Anwahlen überwacht.")).isNull());
    savePicture(&w, QStringLiteral("vnapp_xvfb_start_dialer_on.png"));
}

// Extras > Benutzerverwaltung opens the user management as a modal window (it
// was a dead end once; the click must reach the real dialog now).
TEST_F(VNAppXvfbRoad, UserManagementFromTheExtrasMenu)
{
    frmVNMain& w = start();
    auto* menuBar = w.findChild<QMenuBar*>(QStringLiteral("bdMenubar"));
    QMenu* extras = w.menus().menu(QStringLiteral("bdMenuExtras"));
    // The menu is picked by its place in the bar: index 4 is the fifth title. A title added before
    // it would open another menu, and the wait for Extras would fail.
    QTest::mouseClick(menuBar, Qt::LeftButton, {}, menuBar->actionGeometry(menuBar->actions().at(4)).center());
    ASSERT_TRUE(exposedOnScreen(extras));
    QAction* benutzer = w.tools().action(QStringLiteral("bdMenuExtras"), QStringLiteral("tlBenutzer"));
    ASSERT_TRUE(benutzer);
    // A hidden entry has no usable rectangle in the menu, so the click further down would miss it.
    ASSERT_TRUE(benutzer->isVisible());
    QString shown;
    whenModal([&shown](QWidget* modal) {
        // The name is copied now, because the window may be gone when the test compares it. If no
        // window opens, `shown` stays empty and the comparison fails.
        shown = modal->objectName();
        savePicture(modal, QStringLiteral("vnapp_xvfb_benutzer.png"));
        // The window has to be closed here, or the click that opened it would not return. A dialog
        // is rejected, so that nothing is taken over; any other kind of window is simply closed.
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    });
    QTest::mouseClick(extras, Qt::LeftButton, {}, extras->actionGeometry(benutzer).center());
    EXPECT_EQ(shown, QStringLiteral("frmBenutzer"));
    // A message box in place of the dialog, or beside it, would have left its text here; the texts
    // are printed if the check fails.
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('|')).toStdString();
}
