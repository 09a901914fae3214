/*
 * Checks the program's system layer piece by piece: clocks and timers, XDG folders, private file
 * modes, starting programs, message boxes, Qt's translations, sounds and path checks. Time is
 * mostly stepped by hand on a manual clock, while the other tests use real files below the test's
 * HOME, a real child process, and modal boxes answered by a timer queued beforehand. All tests
 * share one process, so the environment variables set for the folders stay changed afterwards, and
 * the translation test takes its translators out again for the tests that compare Qt's own texts.
 */
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"
#include "sys/PathGuard.h"
#include "sys/PrivateFiles.h"
#include "sys/ProcessLauncher.h"
#include "sys/QtTranslations.h"
#include "sys/SoundPlayer.h"
#include "sys/XdgFolders.h"

#include "TestEnv.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLibraryInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTranslator>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace vantrel::sys;

// GoogleTest finds PrintTo() by argument-dependent lookup, so the overload has to stand in the
// namespace QString lives in, which is not the global one when Qt is built with a namespace.
// Without it a failed comparison would not print a readable string.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

TEST(ManualClock, FiresDueTimersInOrderWithTheirOwnTime)
{
    // Half a second before midnight, so that the run crosses a date: 600 ms later it is
    // 00:00:00.100 on the 4th.
    const QDateTime start(QDate(2004, 2, 3), QTime(23, 59, 59, 500));
    ManualClock clock(start);
    QStringList log;
    // Writes down what the clock says while the callback runs. The expected lines therefore hold
    // only if advance() stops at each due moment instead of jumping to its end first.
    const auto note = [&](const char* name) {
        log << QStringLiteral("%1@%2 %3").arg(name).arg(clock.monotonicMs()).arg(clock.now().toString("dd.HH:mm:ss.zzz"));
    };
    const auto a = clock.startTimer(300, [&] { note("A"); });
    clock.startTimer(200, [&] { note("B"); });
    clock.startTimer(200, [&] { note("C"); }, true);
    // Within 650 ms A is due at 300 and 600, B at 200, 400 and 600, and the single shot C at 200.
    // Timers due at the same moment fire in the order they were started: B before C at 200, A
    // before B at 600.
    clock.advance(650);
    EXPECT_EQ(log, (QStringList{"B@200 03.23:59:59.700", "C@200 03.23:59:59.700", "A@300 03.23:59:59.800",
                                "B@400 03.23:59:59.900", "A@600 04.00:00:00.100", "B@600 04.00:00:00.100"}));
    // The clock goes on to the end of the advance, past the last firing at 600.
    EXPECT_EQ(clock.monotonicMs(), 650);
    EXPECT_EQ(clock.activeTimerCount(), 2);   // the single shot is gone

    // A callback may stop timers and start new ones; a new one due within the
    // same advance fires in it (after an older timer due at the same moment).
    log.clear();
    clock.stopTimer(a);
    // Declared ahead of the call because the callback captures it by reference and needs the id
    // that startTimer() returns only later.
    Clock::TimerId d = 0;
    d = clock.startTimer(100, [&] {
        note("D");
        clock.stopTimer(d);
        clock.startTimer(50, [&] { note("E"); }, true);
    });
    clock.advance(200);   // 650 → 850
    // D is due at 650 + 100 = 750, stops itself and starts E for 750 + 50 = 800. B, last fired at
    // 600, is due at 800 as well and goes first as the older timer.
    EXPECT_EQ(log, (QStringList{"D@750 04.00:00:00.250", "B@800 04.00:00:00.300", "E@800 04.00:00:00.300"}));
    EXPECT_FALSE(clock.isActive(d));

    // The user sets the PC clock: wall time jumps, the monotonic counter does not.
    clock.setNow(QDateTime(QDate(2004, 3, 1), QTime(8, 0)));
    EXPECT_EQ(clock.monotonicMs(), 850);
    EXPECT_EQ(clock.nowOle(), vantrel::OleDate::fromDateTime(QDateTime(QDate(2004, 3, 1), QTime(8, 0))));
    EXPECT_EQ(clock.today(), vantrel::OleDate::fromDate(QDate(2004, 3, 1)));
}

// The change at 600 ms makes the timer due at 600 + 700 = 1300, neither at the old 1000 nor at 700
// from the start. At 1200 nothing has fired, at 1300 the first tick comes, and the last step to
// 2700 brings those of 2000 and 2700, since a timer due exactly at the end of an advance still
// fires.
TEST(ManualClock, ChangedIntervalCountsFromNow)
{
    ManualClock clock;
    int ticks = 0;
    const auto id = clock.startTimer(1000, [&] { ++ticks; });
    clock.advance(600);
    clock.setInterval(id, 700);   // as the meter switching its tick
    clock.advance(600);
    EXPECT_EQ(ticks, 0);
    clock.advance(100);
    EXPECT_EQ(ticks, 1);
    clock.advance(1400);
    EXPECT_EQ(ticks, 3);
}

// The counter's own timers: start() restarts, setInterval() on a running timer
// restarts the period, a callback may stop its own timer, the destructor stops it.
TEST(ClockTimer, WorksLikeAQTimerOnTheGivenClock)
{
    ManualClock clock;
    int ticks = 0;
    {
        // Constructing the timer only sets its interval and callback; it counts nothing before
        // start().
        ClockTimer timer(clock, 1000, [&] { ++ticks; });
        EXPECT_FALSE(timer.isActive());
        clock.advance(5000);
        EXPECT_EQ(ticks, 0);
        timer.start();
        clock.advance(800);
        timer.start();   // restarted: the second comes 1000 ms from here
        clock.advance(800);
        EXPECT_EQ(ticks, 0);
        clock.advance(200);
        EXPECT_EQ(ticks, 1);
        timer.setInterval(500);   // running: counts from now
        EXPECT_EQ(timer.interval(), 500);
        clock.advance(1000);
        // Two periods of 500 ms fit into the 1000 ms, so the count goes from 1 to 3.
        EXPECT_EQ(ticks, 3);
        timer.stop();
        clock.advance(5000);
        EXPECT_EQ(ticks, 3);
        timer.setInterval(200);   // stopped: stays stopped
        EXPECT_FALSE(timer.isActive());
        timer.start(100);
        EXPECT_EQ(timer.interval(), 100);
        clock.advance(100);
        EXPECT_EQ(ticks, 4);
        // Still running when the block ends, so the zero expected after it can only come from the
        // destructor.
        EXPECT_EQ(clock.activeTimerCount(), 1);
    }
    EXPECT_EQ(clock.activeTimerCount(), 0);   // gone with its owner

    // The callback has to reach the timer it belongs to, which does not exist yet while the lambda
    // is written. The pointer must be set before start().
    ClockTimer* self = nullptr;
    ClockTimer once(clock, 300, [&] { ++ticks; self->stop(); });
    self = &once;
    once.start();
    // Long enough for firings at 300, 600 and 900; only the first may count, as it stops its own
    // timer.
    clock.advance(1000);
    EXPECT_EQ(ticks, 5);
    EXPECT_FALSE(once.isActive());
}

TEST(SystemClock, TimersRunOnTheEventLoop)
{
    SystemClock clock;
    const qint64 m0 = clock.monotonicMs();
    // The two clocks are read one after the other, so a second may turn over in between.
    EXPECT_LE(qAbs(clock.now().secsTo(QDateTime::currentDateTime())), 1);
    int fired = 0;
    // An interval of 0 does not call back at once: the timer is still active here and fires when
    // the event loop runs.
    const auto id = clock.startTimer(0, [&] { ++fired; }, true);
    EXPECT_TRUE(clock.isActive(id));
    QCoreApplication::processEvents();
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(clock.isActive(id));
    // Stopped before the loop gets a turn, the timer must not fire even though it was due already.
    const auto rep = clock.startTimer(0, [&] { ++fired; });
    clock.stopTimer(rep);
    QCoreApplication::processEvents();
    EXPECT_EQ(fired, 1);
    EXPECT_GE(clock.monotonicMs(), m0);
}

TEST(XdgFolders, FollowTheEnvironment)
{
    const QString root = vantrel::test::homeDir() + "/x";
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + "/data"));
    qputenv("XDG_STATE_HOME", QFile::encodeName(root + "/state"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + "/config"));

    EXPECT_EQ(XdgFolders::dataDir(), root + "/data/vantrel");
    // Asking for the folder is enough to create it; nothing else has made it here.
    EXPECT_TRUE(QDir(root + "/data/vantrel").exists());
    EXPECT_EQ(XdgFolders::stateDir(), root + "/state/vantrel");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(root + "/state/vantrel").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(XdgFolders::configDir(), root + "/config/vantrel");
    EXPECT_EQ(::stat(QFile::encodeName(root + "/data/vantrel").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(::stat(QFile::encodeName(root + "/config/vantrel").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Autostart entries and application entries are read by the desktop, so these two folders lie
    // directly below the XDG ones, without the program's own level.
    EXPECT_EQ(XdgFolders::autostartDir(), root + "/config/autostart");
    EXPECT_EQ(XdgFolders::applicationsDir(), root + "/data/applications");
    EXPECT_EQ(XdgFolders::tempDir(), QDir::cleanPath(QString::fromLocal8Bit(qgetenv("TMPDIR"))));
    EXPECT_EQ(XdgFolders::appPath(), QCoreApplication::applicationDirPath());

    // Desktop from user-dirs.dirs, else ~/Desktop.
    const QString home = vantrel::test::homeDir();
    // The new configuration folder holds no user-dirs.dirs yet, so the fallback answers.
    EXPECT_EQ(XdgFolders::desktopDir(), home + "/Desktop");
    QFile dirs(root + "/config/user-dirs.dirs");
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    // The reader has to pass over the comment and the other folder's line, and to put the home
    // folder in for $HOME.
    dirs.write("# written by xdg-user-dirs-update\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
               "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    dirs.close();
    EXPECT_EQ(XdgFolders::desktopDir(), home + "/Schreibtisch");

    // Unset or relative: the defaults below HOME.
    qunsetenv("XDG_DATA_HOME");
    // The XDG specification has relative paths ignored, so this counts like an unset variable.
    qputenv("XDG_CONFIG_HOME", "relative/config");
    EXPECT_EQ(XdgFolders::dataDir(), home + "/.local/share/vantrel");
    EXPECT_EQ(XdgFolders::configHome(), home + "/.config");
}

namespace {
// The permission bits including setgid, hence 07777 and not 0777. A link is looked at itself, not
// its target; a path that cannot be examined gives 0.
unsigned modeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}
// The mode is set by chmod() after creating the file, because the umask would take bits away from
// a mode given at creation.
void touch(const QString& path, unsigned mode)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}
} // namespace

// Folders made for a user's data are his alone, each level; a folder shared on purpose
// (setgid) hands its group's rights down. Looser modes are tightened, links not followed.
TEST(PrivateFiles, MadePrivateAndTightenedWithoutFollowingLinks)
{
    const QString root = vantrel::test::homeDir() + "/daten";
    // The root is missing too, so three levels are made in one call, and each is checked for its
    // mode.
    ASSERT_TRUE(PrivateFiles::makePath(root + "/a/b"));
    EXPECT_EQ(modeOf(root), 0700u);
    EXPECT_EQ(modeOf(root + "/a"), 0700u);
    EXPECT_EQ(modeOf(root + "/a/b"), 0700u);
    EXPECT_TRUE(PrivateFiles::makePath(root + "/a/b"));   // there already

    const QString shared = vantrel::test::homeDir() + "/gemeinsam";
    ASSERT_TRUE(QDir().mkpath(shared));
    // Set after creation, since mkpath() leaves the mode to the umask.
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 02770), 0);
    ASSERT_TRUE(PrivateFiles::makePath(shared + "/anna"));
    EXPECT_EQ(modeOf(shared + "/anna"), 02770u);

    // An older installation: folders 0755, files 0644, a link to a file outside.
    ASSERT_EQ(::chmod(QFile::encodeName(root + "/a").constData(), 0755), 0);
    touch(root + "/a/Vantrel530.mdb", 0644);
    touch(root + "/a/b/Vantrel.ini", 0664);
    touch(root + "/a/schon.dat", 0600);
    const QString outside = vantrel::test::homeDir() + "/fremd.txt";
    touch(outside, 0644);
    ASSERT_TRUE(QFile::link(outside, root + "/a/verweis"));
    touch(shared + "/anna/Vantrel530.mdb", 0664);
    touch(shared + "/offen.dat", 0666);

    // Three entries change: the folder a (0755), Vantrel530.mdb (0644) and Vantrel.ini (0664). The
    // root, a/b and schon.dat are private already, and the link is passed over, so its target
    // keeps 0644.
    EXPECT_EQ(PrivateFiles::tightenTree(root), 3);
    EXPECT_EQ(modeOf(root + "/a"), 0700u);
    EXPECT_EQ(modeOf(root + "/a/Vantrel530.mdb"), 0600u);
    EXPECT_EQ(modeOf(root + "/a/b/Vantrel.ini"), 0600u);
    EXPECT_EQ(modeOf(root + "/a/schon.dat"), 0600u);
    EXPECT_EQ(modeOf(outside), 0644u);
    // A second pass finds nothing left to change.
    EXPECT_EQ(PrivateFiles::tightenTree(root), 0);

    // Only the two files count, as both folders have 02770 already: 0664 and 0666 each become
    // 0660.
    EXPECT_EQ(PrivateFiles::tightenTree(shared), 2);   // the group keeps its rights, others lose theirs
    EXPECT_EQ(modeOf(shared), 02770u);
    EXPECT_EQ(modeOf(shared + "/anna/Vantrel530.mdb"), 0660u);
    EXPECT_EQ(modeOf(shared + "/offen.dat"), 0660u);
}

TEST(ProcessLauncher, EveryValueIsOneArgument)
{
    const QString out = vantrel::test::homeDir() + "/args.bin";
    // The first value tells args_dump where to write; the others would be split, expanded, run or
    // dropped if a shell or a joined command line came between.
    const QStringList args = {out, "Büro Süd", "a \"quoted\" 'word'", "x;rm -rf /;", "$(echo nein)", "*#+",
                              "", "/hWnd", "123456701"};
    QtProcessLauncher launcher;
    // Found beside the running executable by its bare name.
    EXPECT_EQ(ProcessLauncher::resolveProgram("args_dump"), QCoreApplication::applicationDirPath() + "/args_dump");
    ASSERT_TRUE(launcher.startDetached("args_dump", args));
    EXPECT_GT(launcher.lastPid(), 0);

    // Detached: wait (bounded) for the other program to write its file.
    ASSERT_TRUE(vantrel::test::serveUntil([&] { return QFile::exists(out); }, 20000));
    // args_dump renames its file into place once it is written, so a file that exists can be read
    // whole.
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A NUL ends each argument, so the eight arguments split into nine pieces, the last one empty.
    // Only that piece is removed; the empty argument among the values must stay.
    QList<QByteArray> got = f.readAll().split('\0');
    ASSERT_FALSE(got.isEmpty());
    got.removeLast();   // after the last terminator
    QStringList received;
    for (const QByteArray& a : got)
        received << QString::fromUtf8(a);
    EXPECT_EQ(received, args.mid(1));

    // A failed start has to be reported even though the program would run detached, for a bare
    // name found nowhere as well as for a full path.
    EXPECT_FALSE(launcher.startDetached("GibtEsNicht", {}));
    EXPECT_FALSE(launcher.startDetached("/nicht/da/VNApp", {}));
    EXPECT_FALSE(ProcessLauncher::resolveProgram("sh").isEmpty());   // from PATH

    // The recording launcher starts nothing: it reports success and keeps the arguments for the
    // test to read.
    RecordingProcessLauncher fake;
    EXPECT_TRUE(fake.startDetached("VNApp", {"/Usr", "Anna", "/hWnd", "42"}));
    ASSERT_EQ(fake.starts.size(), 1);
    EXPECT_EQ(fake.starts[0].arguments, (QStringList{"/Usr", "Anna", "/hWnd", "42"}));
}

TEST(MessageBoxService, QuestionsHaveGermanButtons)
{
    QtMessageBoxService boxes;
    QStringList captions;
    // The question blocks until it is answered, so the answer is queued first and runs in the
    // box's own event loop.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* b : box->buttons())
            captions << b->text();
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(boxes.questionYesNoCancel("Verbindung speichern?", "Vantrel"), MessageBoxService::Answer::No);
    // The order of the buttons depends on the platform's style; sorting makes the comparison
    // independent of it.
    captions.sort();
    EXPECT_EQ(captions, (QStringList{"&Ja", "&Nein", "Abbrechen"}));

    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->reject();   // closed with Escape
    });
    // A box without a cancel button reports Escape as No.
    EXPECT_EQ(boxes.questionYesNo("Wirklich?"), MessageBoxService::Answer::No);

    ScriptedMessageBoxService scripted;
    // One answer for two questions: the second finds the script used up and gets Cancel, but is
    // still recorded in `shown`.
    scripted.answers = {MessageBoxService::Answer::Yes};
    EXPECT_EQ(scripted.questionYesNo("Eins?"), MessageBoxService::Answer::Yes);
    EXPECT_EQ(scripted.questionYesNoCancel("Zwei?"), MessageBoxService::Answer::Cancel);
    ASSERT_EQ(scripted.shown.size(), 2);
    EXPECT_EQ(scripted.shown[1].text, "Zwei?");
}

TEST(QtTranslations, QtsOwnButtonsAndDialogsSpeakGerman)
{
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_de.qm"))
        GTEST_SKIP() << "Qt's German translations are not installed";
    // The mnemonic marks depend on the platform theme.
    const auto shown = [](QAbstractButton* b) { return b->text().remove('&'); };
    // The English text before the installation shows that the German one below comes from the
    // translators.
    EXPECT_EQ(shown(QDialogButtonBox(QDialogButtonBox::Cancel).button(QDialogButtonBox::Cancel)), "Cancel");

    EXPECT_GE(installQtTranslations(), 1);
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Close);
    EXPECT_EQ(shown(buttons.button(QDialogButtonBox::Cancel)), "Abbrechen");
    EXPECT_EQ(shown(buttons.button(QDialogButtonBox::Close)), QString::fromUtf8("Schließen"));
    QMessageBox box(QMessageBox::Question, "Vantrel", "Weiter?", QMessageBox::Save | QMessageBox::Cancel);
    EXPECT_EQ(shown(box.button(QMessageBox::Cancel)), "Abbrechen");
    EXPECT_EQ(shown(box.button(QMessageBox::Save)), "Speichern");
    QFileDialog files;
    // labelText() should give the label of Qt's own dialog, not depend on a desktop's native one.
    files.setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(files.labelText(QFileDialog::FileType), "Dateien des Typs:");

    // The other tests of this program expect Qt's untranslated texts.
    for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
        // The translators are found as children of the application object. findChildren() returns
        // a list of its own, so deleting them while walking it is possible.
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

// A sound that cannot be played is reported by the return value alone, and stop() is allowed when
// nothing is playing.
TEST(SoundPlayer, MissingFileIsSilent)
{
    QtSoundPlayer player;
    EXPECT_FALSE(player.play(vantrel::test::homeDir() + "/fehlt.wav"));
    EXPECT_FALSE(player.play(QString()));
    player.stop();
}

// The answer must come from where a path really leads, not from its text. The cases cover dots
// that stay inside or climb out, a neighbour folder whose name begins the same, a link leading
// outside, and files whose folders do not exist yet.
TEST(PathGuard, OnlyPathsInsideTheFolderPass)
{
    const QString home = vantrel::test::homeDir();
    const QString data = home + "/data/Anna";
    QDir().mkpath(data + "/sub");
    QDir().mkpath(home + "/data/Anna2");
    // With this, link/x.db begins with the folder's path but lies in the home folder, two levels
    // above it.
    QFile::link(home, data + "/link");   // a link inside that leads outside

    struct Case {
        QString path;
        bool inside;
    };
    const QList<Case> cases = {
        {data, true},
        {data + "/Verbindungen.db", true},            // need not exist yet
        {data + "/neu/tiefer/Verbindungen.db", true},
        {data + "/sub/../Verbindungen.db", true},
        {data + "/../Anna2/Verbindungen.db", false},
        {home + "/data/Anna2/x.db", false},           // same prefix, other folder
        {data + "/link/x.db", false},
        {"/etc/passwd", false},
        {"Verbindungen.db", false},                   // relative
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isPathInside(c.path, data), c.inside) << c.path.toStdString();
    // One matching folder is enough: the first refuses this path, the second takes it.
    EXPECT_TRUE(isPathInsideAny(home + "/data/Anna2/x.db", {data, home + "/data/Anna2"}));
}
