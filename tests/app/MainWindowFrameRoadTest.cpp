// The management window's placement with the real programs on a private X server,
// with and without a window manager: the counter starts the management program,
// which is ended and started again ten times; each start finds the window where
// the previous one left it, frame and all, and the status bar on the screen.
#include "ManagementRoad.h"
#include "WindowManager.h"

#include "ipc/MessageLinker.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <iostream>

using namespace vantrel;
using vantrel::test::CounterProcess;
using vantrel::ipc::MessageLinker;
using vantrel::test::serveUntil;

namespace {

class MainWindowFrameRoad : public test::ManagementRoad {
protected:
    QRect frameNow()
    {
        const auto r = test::windowRects(x.display(), window);
        return r ? r->frame : QRect();
    }

    // Ends the running management program as the counter's BEENDEN does; told as soon
    // as its box answers, so also while the start still announces itself to the counter.
    void endManagementProgram()
    {
        const QString pid = QString::number(appPid);
        const QString box = QString::number(appPid * 100 + 2);
        // Told again while it runs: a busy program may miss the first one.
        ASSERT_TRUE(serveUntil([&] {
            if (CounterProcess::processEnded(pid))
                return true;
            if (MessageLinker::exists(box))
                MessageLinker::send(box, "BEENDEN", QString(), 2000);
            return false;
        }, 30000)) << "still running, its command box " << (MessageLinker::exists(box) ? "open" : "gone") << "\n"
                   << rig->boxes().toStdString();
    }

    // Starts it again with the command line the counter gave it, and waits for its window.
    void startManagementProgram(const QStringList& commandLine)
    {
        QProcess start;
        start.setProgram(commandLine.first());
        start.setArguments(commandLine.mid(1));
        start.setProcessEnvironment(rig->env);
        ASSERT_TRUE(start.startDetached(&appPid));
        const QString pid = QString::number(appPid);
        window.clear();
        ASSERT_TRUE(serveUntil([&] {
            window = x.run({"search", "--onlyvisible", "--pid", pid, "--name", "^Mein Vantrel"}).section('\n', 0, 0);
            return !window.isEmpty() && MessageLinker::exists(QString::number(appPid * 100 + 2));
        }, 30000)) << rig->boxes().toStdString();
    }

    // Ten starts after the first: the frame stays within 2 pixels and on the screen.
    void startTenTimes(const QString& picture, bool framed)
    {
        ASSERT_NO_FATAL_FAILURE(startWithManagementWindow());
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(appPid));
        ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly));
        QStringList commandLine = QString::fromUtf8(cmdline.readAll()).split(QChar(0), Qt::SkipEmptyParts);
        ASSERT_GE(commandLine.size(), 2);
        commandLine.first() = QStringLiteral(VANTREL_BIN_DIR "/VNApp");
        // The window manager's frame came with the map; the first start's frame is the one to keep.
        const auto firstRects = test::windowRects(x.display(), window);
        ASSERT_TRUE(firstRects);
        const QRect first = firstRects->frame;
        EXPECT_EQ(framed, first != firstRects->client) << "a frame only with a window manager";
        for (int start = 1; start <= 10; ++start) {
            SCOPED_TRACE(QStringLiteral("start %1").arg(start).toStdString());
            ASSERT_NO_FATAL_FAILURE(endManagementProgram());
            ASSERT_NO_FATAL_FAILURE(startManagementProgram(commandLine));
            QRect frame;
            // Until it is the first start's frame again (the fit follows the map), or the time is up.
            serveUntil([&] {
                frame = frameNow();
                return std::abs(frame.x() - first.x()) <= 2 && std::abs(frame.y() - first.y()) <= 2
                       && std::abs(frame.width() - first.width()) <= 2 && std::abs(frame.height() - first.height()) <= 2;
            }, 5000);
            SCOPED_TRACE(QStringLiteral("start %1: first frame %2,%3 %4x%5, now %6,%7 %8x%9")
                             .arg(start).arg(first.x()).arg(first.y()).arg(first.width()).arg(first.height())
                             .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                             .toStdString());
            EXPECT_LE(std::abs(frame.x() - first.x()), 2);
            EXPECT_LE(std::abs(frame.y() - first.y()), 2);
            EXPECT_LE(std::abs(frame.width() - first.width()), 2);
            EXPECT_LE(std::abs(frame.height() - first.height()), 2);
            EXPECT_LE(frame.bottom(), 767) << "the status bar below the screen";
            EXPECT_LE(frame.right(), 1023);
        }
        photograph(picture);
    }

    test::WindowManager wm;
};

} // namespace

TEST_F(MainWindowFrameRoad, TenStartsUnderAWindowManagerKeepTheFrame)
{
    ASSERT_TRUE(wm.start(x.env)) << "needs openbox: " << wm.error.toStdString();
    ASSERT_NO_FATAL_FAILURE(rig->prepareTargetAndTariff());
    startTenTimes(QStringLiteral("main_window_frame_openbox.png"), true);
}

TEST_F(MainWindowFrameRoad, TenStartsWithoutAWindowManagerKeepTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(rig->prepareTargetAndTariff());
    startTenTimes(QStringLiteral("main_window_frame_bare.png"), false);
}
