// The main road of the small tools with the real executables on a private X
// server, in this test's own HOME: the counter (scripted Remote Access) runs from
// an installation folder and starts the management program; the update installer
// finds that installation, is told the counter still runs, installs after the
// counter ended; the uninstall survey from the updated folder sends its request to
// a web server of this test on 127.0.0.1 and clears the autostart shortcut that
// the counter's stop made. Windows are driven through the X server (xdotool), read
// through the accessibility bus as a screen reader reads them, and photographed.
#include "AtSpi.h"
#include "LocalHttpServer.h"
#include "XServer.h"

#include "TestEnv.h"
#include "ipc/MessageLinker.h"
#include "settings/SettingsStore.h"
#include "sys/XdgFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QUrlQuery>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

using namespace vantrel;
using vantrel::ipc::MessageLinker;
using vantrel::test::serveUntil;

namespace {

// The X server, the accessibility bus, the reader and the three program processes are shared
// through the fixture, and `env` ties them together. Programs and xdotool calls both take their
// display from `env`, so SetUp has to fill it before the first of them starts.
class MainRoad : public ::testing::Test {
protected:
    // Without Xvfb or xdotool the test is skipped; a bus that does not start is a failure. Either
    // way the test body does not run but TearDown does, so TearDown has to cope with programs that
    // were never started. The display name can be read only after `x.start()`.
    void SetUp() override
    {
        if (!x.start())
            GTEST_SKIP() << "no Xvfb";
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "no xdotool";
        home = test::homeDir();
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), x.display);
        // Forces the Qt programs onto the X server, even when the surrounding session selects
        // another platform plugin.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("VANTREL_RAS_SCRIPT"), home + QStringLiteral("/ras.txt"));
        env.insert(QStringLiteral("VANTREL_MESSAGEBOX_LOG"), home + QStringLiteral("/counter-boxes.log"));
        // Create the missing connection database; at the stop, make the autostart shortcut.
        env.insert(QStringLiteral("VANTREL_MESSAGEBOX_ANSWERS"), QStringLiteral("yes,yes"));
        // The script has to be on disk before the counter starts, as `env` hands over only its
        // path.
        QFile ras(home + QStringLiteral("/ras.txt"));
        ASSERT_TRUE(ras.open(QIODevice::WriteOnly));
        ras.write("[entry]\nname = Büro\nip = 10.1.2.3\n");
        ras.close();
        ASSERT_TRUE(bus.start()) << "needs dbus-daemon";
        bus.addTo(env);
        // The reader takes a running bus, so it can be built only here and not together with the
        // other members.
        reader = std::make_unique<test::AtSpiReader>(bus);
        ASSERT_TRUE(reader->connected()) << "needs the accessibility bus launcher (at-spi2-core)";
        QDir().mkpath(test::outputDir());
    }

    // In a complete run the three programs have already ended. This catches those left behind when
    // a failed ASSERT leaves the test early.
    void TearDown() override
    {
        for (QProcess* p : {&counter, &updater, &survey}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
        // The management program is started by the counter, so there is no QProcess for it here
        // and it is found by its command line. `pkill -f` matches a pattern against that whole
        // line, and the counter's handle at its end limits the match to this run. With an empty
        // handle the pattern would fit any VNApp of this folder that has a /hWnd argument, hence
        // the check.
        if (!counterBox.isEmpty())
            QProcess::execute(QStringLiteral("pkill"), {QStringLiteral("-f"), inst + QStringLiteral("VNApp .*/hWnd ") + counterBox});
    }

    // Output of one xdotool call.
    QString xdo(const QStringList& args, int timeoutMs = 20000)
    {
        QProcess p;
        QProcessEnvironment e = env;
        p.setProcessEnvironment(e);
        p.start(QStringLiteral("xdotool"), args);
        // A call that cannot start or takes too long gives an empty string, the same as a call
        // that prints nothing. Callers therefore treat an empty result as "not there (yet)" and
        // poll again or assert.
        if (!p.waitForFinished(timeoutMs)) {
            p.kill();
            p.waitForFinished(2000);
            return QString();
        }
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    // xdotool takes the name as a regular expression, so the title is escaped and anchored at both
    // ends; "Vantrel-Update" then does not also match a longer title. Skipping empty parts matters
    // for the count: no output has to give a list of size 0, not one empty id.
    QStringList visibleWindows(const QString& title)
    {
        return xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                    QStringLiteral("^%1$").arg(QRegularExpression::escape(title))},
                   5000)
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Waits (serving this process's events) until `count` windows of that title are shown.
    QString waitForWindows(const QString& title, int count = 1, int ms = 30000)
    {
        QStringList ids;
        // Each poll overwrites `ids`, so after a timeout it holds the last, too short list, and
        // the size is checked once more. The result is the last id listed, or a null string if the
        // wait failed.
        serveUntil([&] { return (ids = visibleWindows(title)).size() >= count; }, ms);
        return ids.size() >= count ? ids.last() : QString();
    }
    // The key call names no window, so the keys go to whatever holds the focus. `--sync` waits
    // until the focus has really moved; without it the first keys could land in another window.
    void keys(const QString& window, const QStringList& keyNames)
    {
        xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        QStringList args{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")};
        xdo(args + keyNames);
    }
    // Focuses the window only, not a box in it. The caller first has to bring the right box into
    // focus, here with Tab keys.
    void type(const QString& window, const QString& text)
    {
        xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
    }

    // The X server's whole screen, saved for a person to look at.
    QImage screenshot(const QString& name)
    {
        // Stays a null image if the connection or the request fails. Its width and height are then
        // 0, so a pixel scan over it just finds nothing.
        QImage image;
        xcb_connection_t* c = xcb_connect(QFile::encodeName(x.display).constData(), nullptr);
        if (c && !xcb_connection_has_error(c)) {
            xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
            auto* reply = xcb_get_image_reply(
                c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0, screen->width_in_pixels,
                                 screen->height_in_pixels, ~0u),
                nullptr);
            if (reply) {
                // This QImage only wraps the reply's memory, so `copy()` has to come before the
                // reply is freed. The format reads four bytes a pixel, which the root window of
                // the test's X server has to match.
                image = QImage(xcb_get_image_data(reply), screen->width_in_pixels, screen->height_in_pixels,
                               QImage::Format_RGB32)
                            .copy();
                std::free(reply);
            }
        }
        // `xcb_connect` returns an object even for a failed connection, and that one needs
        // disconnecting too.
        if (c)
            xcb_disconnect(c);
        image.save(test::outputDir() + QStringLiteral("/auxtools-") + name + QStringLiteral(".png"));
        return image;
    }
    // The shown window of `pid` titled `title` whose labels hold `text`, waiting for it.
    test::AtNode windowShowing(qint64 pid, const QString& title, const QString& text)
    {
        // The application is looked up again in each poll, because a program appears on the bus
        // only some time after its start. Requiring an application as parent keeps the match to
        // top-level windows, not a button or label of the same name. The label text tells apart
        // windows with equal titles, such as the updater's dialog and its question.
        return reader->waitFor([&] {
            test::AtNode app = reader->application(pid);
            return app.find([&](const test::AtNode& n) {
                return n.name() == title && n.parent().role() == QLatin1String("application")
                    && n.labelTexts().join(u'\n').contains(text);
            }, 400);
        }, 15000);
    }
    // Every label of a program's shown windows, for failure messages.
    QString labelsOf(qint64 pid) const { return reader->application(pid).labelTexts().join(u'|'); }

    // Returns void because ASSERT_TRUE requires it. The child's output is forwarded to the test's
    // own output, so it cannot be read from `p` afterwards.
    void start(QProcess& p, const QString& program, const QStringList& args)
    {
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(program, args);
        ASSERT_TRUE(p.waitForStarted(10000)) << program.toStdString();
    }

    // Members are destroyed in reverse order: first the processes, then the reader, its bus, and
    // last the X server that the programs draw on.
    test::XServer x;
    test::AccessibilityBus bus;
    std::unique_ptr<test::AtSpiReader> reader;
    QProcessEnvironment env;
    // `inst` and `upd` end with a slash, `home` does not; file names are appended to the first two
    // directly. `counterBox` stays empty until the counter has started.
    QString home, inst, upd, counterBox;
    QProcess counter, updater, survey;
};

// One long case, since each stage needs what the previous one left: the installation the counter
// ran from, the stopped counter, the updated files and the autostart shortcut.
TEST_F(MainRoad, UpdateOverTheRunningInstallationThenTheUninstallSurvey)
{
    // An installation of the programs, and an update folder with the new files.
    inst = home + QStringLiteral("/programme/vantrel/");
    upd = home + QStringLiteral("/update/");
    QDir().mkpath(inst);
    QDir().mkpath(upd);
    const QStringList programs{QStringLiteral("Vantrel"), QStringLiteral("VNApp"), QStringLiteral("VNCAPI"),
                               QStringLiteral("Ratesmith"), QStringLiteral("Ratescope"), QStringLiteral("VNFeedback"),
                               QStringLiteral("Rekovo")};
    for (const QString& p : programs) {
        // The installation gets real copies, so that replacing them cannot touch the build folder;
        // for the update folder links are enough.
        ASSERT_TRUE(QFile::copy(QStringLiteral(VANTREL_BIN_DIR "/") + p, inst + p));
        ASSERT_TRUE(QFile::link(QStringLiteral(VANTREL_BIN_DIR "/") + p, upd + p));
    }
    // A copy rather than a link, because on Linux the path a process reads for its own executable
    // follows links, here back to the build folder.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VANTREL_BIN_DIR "/VantrelUpdate"), upd + QStringLiteral("VantrelUpdate")));
    {
        // An empty file that exists only in the update folder. Its absence or presence in the
        // installation shows later whether copying has happened.
        QFile marker(upd + QStringLiteral("SetPerm.dat"));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    }
    // The inode is remembered because a replaced file gets a new one, while a file merely left
    // alone or written in place keeps it.
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(inst + QStringLiteral("VNApp")).constData(), &before), 0);

    // The counter from the installation; it starts the management program with its session.
    start(counter, inst + QStringLiteral("Vantrel"), {});
    // The handle is the process id times 100 plus 1, so process 4321 has 432101. It is known only
    // after the start and later addresses the stop message.
    counterBox = QString::number(counter.processId() * 100 + 1);
    const QString mainWindowBox = MessageLinker::wellKnownHandle(QStringLiteral("Mein Vantrel"));
    // The message box comes first and the window after it, so both are awaited. The long limit
    // covers the start of two programs in a row.
    ASSERT_TRUE(serveUntil([&] { return MessageLinker::exists(mainWindowBox); }, 60000));
    ASSERT_FALSE(waitForWindows(QStringLiteral("Mein Vantrel")).isEmpty());
    {
        // The test did not start this program itself, so its process id is found through the bus:
        // the application that has a node named "Mein Vantrel".
        qint64 appPid = 0;
        ASSERT_TRUE(reader->waitUntil([&] {
            for (const test::AtNode& app : reader->applications())
                if (app.find([](const test::AtNode& n) { return n.name() == QLatin1String("Mein Vantrel"); }, 50).valid())
                    appPid = reader->pidOf(app.service());
            return appPid > 0;
        }, 30000));
        const test::AtNode main = reader->window(appPid, QStringLiteral("Mein Vantrel"));
        // The window node is fetched once, but its labels are read anew in each poll, as the start
        // page may fill after the window is shown.
        EXPECT_TRUE(reader->waitUntil([&] { return main.labelTexts().contains(QStringLiteral("Vantrel-Startseite")); }, 15000))
            << main.labelTexts().join(u'|').toStdString();
    }
    screenshot(QStringLiteral("1-management-program"));
    {
        settings::SettingsStore s(settings::SettingsStore::defaultFilePath());
        // Compared with the trailing slash, exactly as `inst` is spelled.
        EXPECT_EQ(s.get(QStringLiteral("Global"), QStringLiteral("AppPath")), inst);
    }

    // The update installer, started from its own folder.
    start(updater, upd + QStringLiteral("VantrelUpdate"), {});
    const QString dialog = waitForWindows(QStringLiteral("Vantrel-Update"));
    ASSERT_FALSE(dialog.isEmpty());
    const test::AtNode ready = windowShowing(updater.processId(), QStringLiteral("Vantrel-Update"),
                                             QStringLiteral("Dieses Programm installiert das Update"));
    EXPECT_TRUE(ready.valid()) << labelsOf(updater.processId()).toStdString();
    EXPECT_TRUE(ready.findByName(QStringLiteral("Update installieren"), QStringLiteral("push button")).valid());
    // Each control needs a name for a screen reader. Comparing the joined list with an empty
    // string makes a failure print the controls without one.
    EXPECT_EQ(ready.unnamedControls().join(u'\n').toStdString(), "");
    screenshot(QStringLiteral("2-update-ready"));
    keys(dialog, {QStringLiteral("Return")});   // "Update installieren"
    // The counter still runs: the retry question, and nothing was copied.
    const QString question = waitForWindows(QStringLiteral("Vantrel-Update"), 2);
    ASSERT_FALSE(question.isEmpty());
    const test::AtNode inUse = windowShowing(updater.processId(), QStringLiteral("Vantrel-Update"),
                                             QStringLiteral("weil Vantrel zur Zeit aktiv ist"));
    EXPECT_TRUE(inUse.valid()) << labelsOf(updater.processId()).toStdString();
    EXPECT_TRUE(inUse.findByName(QStringLiteral("Wiederholen"), QStringLiteral("push button")).valid()) << inUse.dump().toStdString();
    screenshot(QStringLiteral("3-update-counter-runs"));
    EXPECT_FALSE(QFile::exists(inst + QStringLiteral("SetPerm.dat")));

    // The counter ends (its stop makes the autostart shortcut); the management program goes with it.
    ASSERT_EQ(MessageLinker::send(counterBox, QStringLiteral("BEENDEN"), QString(), 20000), 1);
    ASSERT_TRUE(serveUntil([&] { return counter.state() == QProcess::NotRunning; }, 30000));
    ASSERT_TRUE(serveUntil([&] { return !MessageLinker::exists(mainWindowBox); }, 30000));
    const QString autostart = sys::XdgFolders::autostartDir() + QStringLiteral("/Vantrel-Autostart.desktop");
    // Has to be there now, or the check at the end that the survey removed it would prove nothing.
    EXPECT_TRUE(QFile::exists(autostart));

    keys(question, {QStringLiteral("Return")});   // "Wiederholen"
    ASSERT_TRUE(serveUntil([&] { return QFile::exists(inst + QStringLiteral("SetPerm.dat")); }, 20000));
    // Only the dialog may be left before its labels are read and Return is sent to it.
    ASSERT_TRUE(serveUntil([&] { return visibleWindows(QStringLiteral("Vantrel-Update")).size() == 1; }, 10000));
    EXPECT_TRUE(windowShowing(updater.processId(), QStringLiteral("Vantrel-Update"),
                              QStringLiteral("wurde erfolgreich installiert")).valid())
        << labelsOf(updater.processId()).toStdString();
    screenshot(QStringLiteral("4-update-installed"));
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(inst + QStringLiteral("VNApp")).constData(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino);   // replaced
    keys(dialog, {QStringLiteral("Return")});   // "OK"
    ASSERT_TRUE(serveUntil([&] { return updater.state() == QProcess::NotRunning; }, 15000));
    EXPECT_EQ(updater.exitCode(), 0);

    // The uninstall survey from the updated installation, against this test's web server.
    test::LocalHttpServer server;
    ASSERT_TRUE(server.isListening());
    {
        settings::SettingsStore s(settings::SettingsStore::defaultFilePath());
        s.save(QStringLiteral("Global"), QStringLiteral("WebServer"), server.hostAndPort());
        // The survey is another process and sees only what has reached the settings file, so the
        // address has to be written out before the start.
        ASSERT_TRUE(s.sync());
    }
    start(survey, inst + QStringLiteral("VNFeedback"), {QStringLiteral("/UNINSTALLMODE")});
    const QString form = waitForWindows(QStringLiteral("Vantrel entfernen"));
    ASSERT_FALSE(form.isEmpty());
    const test::AtNode asking = windowShowing(survey.processId(), QStringLiteral("Vantrel entfernen"),
                                              QStringLiteral("Warum möchten Sie Vantrel deinstallieren"));
    ASSERT_TRUE(asking.valid()) << labelsOf(survey.processId()).toStdString();
    const test::AtNode flatrate = asking.findByName(
        QStringLiteral("Ich habe seit kurzem eine Flatrate und halte das Programm jetzt für überflüssig"), QStringLiteral("check box"));
    ASSERT_TRUE(flatrate.valid()) << asking.dump().toStdString();
    // Unticked at first, so the later "checked" can only come from the space key.
    EXPECT_FALSE(flatrate.has(QStringLiteral("checked")));
    EXPECT_EQ(asking.unnamedControls().join(u'\n').toStdString(), "");
    screenshot(QStringLiteral("5-survey-asking"));
    // First reason ticked, four more Tabs to the comment, then the address; Enter sends.
    keys(form, {QStringLiteral("space"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"),
                QStringLiteral("Tab"), QStringLiteral("Tab")});
    EXPECT_TRUE(reader->waitUntil([&] { return flatrate.has(QStringLiteral("checked")); }, 10000));
    // The ampersand is deliberate: sent unescaped in the request it would end the value after "Zu
    // teuer ".
    type(form, QStringLiteral("Zu teuer & kompliziert"));
    // The mouse from the form's surface onto the address box brings the hint balloon.
    {
        // The call prints lines such as WIDTH=640 and HEIGHT=480; 6 and 7 are the lengths of the
        // two prefixes. If it fails, both sizes stay 0 and the assertion below stops the test.
        const QStringList geometry = xdo({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), form})
                                         .split(QLatin1Char('\n'));
        int w = 0, h = 0;
        for (const QString& line : geometry) {
            if (line.startsWith(QLatin1String("WIDTH=")))
                w = line.mid(6).toInt();
            if (line.startsWith(QLatin1String("HEIGHT=")))
                h = line.mid(7).toInt();
        }
        // Keeps the target, 56 pixels above the lower edge, well inside the window.
        ASSERT_GT(h, 100);
        // The pointer is first put near the left edge, so that the next move really enters the
        // address box. With a form of 400 by 480 it goes from (6, 240) to (200, 424).
        xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), form, QStringLiteral("6"), QString::number(h / 2)});
        xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), form, QString::number(w / 2), QString::number(h - 56)});
        // Looks for one pixel of exactly the balloon's colour. Testing every second pixel in both
        // directions is enough for an area of 2 by 2 or more. Each poll overwrites the same
        // picture, so the file shows the last state looked at.
        const auto balloonShows = [&] {
            const QImage hint = screenshot(QStringLiteral("6-survey-mail-hint"));
            for (int y = 0; y < hint.height(); y += 2)
                for (int x = 0; x < hint.width(); x += 2)
                    if (hint.pixel(x, y) == qRgb(0xff, 0xff, 0xe1))
                        return true;
            return false;
        };
        const bool balloon = serveUntil(balloonShows, 15000);
        EXPECT_TRUE(balloon) << "no hint balloon on the screen";
    }
    // Moving the mouse did not move the keyboard focus, so one Tab leads from the comment to the
    // address.
    keys(form, {QStringLiteral("Tab")});
    type(form, QStringLiteral("anna@example.org"));
    // The comment and the address as typed, in their boxes.
    const auto boxShows = [&](const QString& text) {
        return asking.find([&](const test::AtNode& n) { return n.has(QStringLiteral("editable")) && n.text() == text; }).valid();
    };
    // Only the address is waited for: it was typed last, so the comment has to be complete by
    // then.
    EXPECT_TRUE(reader->waitUntil([&] { return boxShows(QStringLiteral("anna@example.org")); }, 10000)) << asking.dump().toStdString();
    EXPECT_TRUE(boxShows(QStringLiteral("Zu teuer & kompliziert"))) << asking.dump().toStdString();
    screenshot(QStringLiteral("7-survey-filled"));
    keys(form, {QStringLiteral("Return")});
    ASSERT_TRUE(serveUntil([&] { return !server.targets.isEmpty(); }, 20000));
    const QUrlQuery q = server.lastQuery();
    EXPECT_EQ(q.queryItemValue(QStringLiteral("Flatrate")), QStringLiteral("1"));
    // Reasons left unticked are sent too, as 0. Comment and address arrive joined in a single
    // field.
    EXPECT_EQ(q.queryItemValue(QStringLiteral("Router")), QStringLiteral("0"));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("Comment"), QUrl::FullyDecoded),
              QStringLiteral("Zu teuer & kompliziert - E-Mail-Adresse: anna@example.org"));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("OS")), QStringLiteral("6"));
    EXPECT_TRUE(windowShowing(survey.processId(), QStringLiteral("Vantrel entfernen"),
                              QStringLiteral("Ihr Feedback wurde erfolgreich an Quillmar übermittelt!")).valid())
        << labelsOf(survey.processId()).toStdString();
    screenshot(QStringLiteral("8-survey-thanked"));
    keys(form, {QStringLiteral("Return")});   // "OK"
    ASSERT_TRUE(serveUntil([&] { return survey.state() == QProcess::NotRunning; }, 15000));
    EXPECT_EQ(survey.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(autostart));
}

} // namespace
