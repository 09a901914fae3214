// The steps the running counter takes around a recording, through the same
// CounterRuntime the program builds: a missing connection database offered anew
// and the row stored in it, the budget wizard of an expired month after the
// connection, the meter window's comment in the recovery record, the open
// summary re-reading its categories, the holiday greeting, the refill notice and
// the rating date of the version check reaching the meter.
#include "QtPrinters.h"

#include "CounterRuntime.h"
#include "CounterState.h"
#include "frmStart.h"

#include "TestEnv.h"

#include "conndb/ConnectionDatabase.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "ipc/MessageLinker.h"
#include "ras/FakeRasBackend.h"
#include "record/RestoreRecord.h"
#include "record/frmZusammenfassung.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"
#include "sys/ProcessLauncher.h"
#include "sys/SoundPlayer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::counter;

namespace {

// Drives a CounterRuntime through recordings with a fake dial-up, scripted message boxes and a
// sound player that only takes notes, then looks at the database, windows and state left behind.
// The usual path is startManualRecording(), some action while it runs, hangUpConnection() and a
// wait for recordingEnded. The runtime works on the fixture's own state and settings, so a test
// changes those before it starts recording. The auto-connect test adds message channels that play
// the management program. This one key serves for building the database and for reading it back.
const QByteArray kKey = QByteArrayLiteral("0123456789abcdef0123456789abcdef");

class CounterHooksTest : public ::testing::Test {
protected:
    // Gives each test its own folder: s_run counts within the process, so the first test gets
    // hooks-1/. What an earlier run left there is removed before the state points to it. No
    // database is built here, because one test needs it to be missing.
    CounterHooksTest()
        : folder(vantrel::test::homeDir() + "/hooks-" + QString::number(++s_run) + "/"),
          settings(folder + "Vantrel.ini"),
          runtime(state, settings, boxes, ras, sys::SystemClock::instance())
    {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        state.fCheckRAS = true;
        state.sSectionOptions = "Options";
        state.sSectionPhonebook = "Phonebook";
        state.sTempPath = folder + "state/";
        QDir().mkpath(state.sTempPath);
        state.sVerbindungsDB = folder + "Vantrel530.mdb";
        state.session.sDatenordner = folder;
        state.session.databaseKey = kKey;
        // Off, so that recordAndEnd() does not have to deal with a summary window; the categories
        // test switches it on.
        settings.save("Options", "ShowZusammenfassung", "0");
        runtime.setUnattended(true);
        RecordingPlatform platform;
        // A pointer to the fixture's own player, so what the runtime plays can be read from
        // sound.played.
        platform.sound = &sound;
        runtime.setRecordingPlatform(platform);
    }
    // Must return void, because a failing ASSERT_ macro leaves the function with a plain return.
    void buildDatabase()
    {
        ASSERT_FALSE(conndb::ConnectionDatabase::BuildNewDB(state.sVerbindungsDB, kKey, 0, false).failed);
    }
    // Opens a new connection at each call, with the key the database was built with.
    db::Database open() const { return db::Database::open(state.sVerbindungsDB, {}, kKey); }
    int rows(const QString& sql) const { return int(open().scalar(sql).toLong()); }
    // A manual recording of "Hand" for a few ticks, then its end; waits for the way back to idle.
    void recordAndEnd(const std::function<void()>& whileRunning = {})
    {
        // whileRunning runs between start and hang-up, when recording() is known not to be null
        // and its meter window can be reached.
        runtime.startManualRecording("Hand");
        ASSERT_NE(runtime.recording(), nullptr);
        if (whileRunning)
            whileRunning();
        // The spy has to exist before the hang-up. wait() then runs the event loop for up to 10 s
        // and counts only a signal that arrives during the wait, so the end is expected to come
        // through the event loop.
        QSignalSpy ended(&runtime, &CounterRuntime::recordingEnded);
        runtime.recording()->end().hangUpConnection();
        ASSERT_TRUE(ended.wait(10000));
    }

    static inline int s_run = 0;
    QString folder;
    settings::SettingsStore settings;
    sys::ScriptedMessageBoxService boxes;
    sys::RecordingSoundPlayer sound;
    ras::FakeRasBackend ras;
    CounterState state;
    // Declared last because members are built in this order and destroyed in reverse: state,
    // settings, boxes and ras exist before the runtime is given them and outlive it.
    CounterRuntime runtime;
};

TEST_F(CounterHooksTest, MissingDatabaseIsOfferedAnewAndTheRowGoesIntoIt)
{
    // The one scripted answer is for the question that offers a new database. After Yes the new
    // file must hold the row exactly once, and no recovery record may remain.
    boxes.answers = {sys::MessageBoxService::Answer::Yes};
    recordAndEnd();
    ASSERT_FALSE(boxes.shown.isEmpty());
    EXPECT_TRUE(boxes.shown.front().question);
    EXPECT_TRUE(boxes.shown.front().text.contains("Vantrel530.mdb")) << boxes.shown.front().text.toStdString();
    ASSERT_TRUE(QFile::exists(state.sVerbindungsDB));
    EXPECT_EQ(rows("SELECT Count(*) FROM Verbindungen WHERE Verbindung = 'Hand'"), 1);
    EXPECT_FALSE(record::RestoreRecordFile(state.sTempPath).exists());
}

TEST_F(CounterHooksTest, ExpiredMonthBudgetOpensTheWizardAfterTheConnection)
{
    buildDatabase();
    state.fMBudget = true;
    state.MBudgetDM = Currency::fromUnits(30);
    // A month that ended yesterday has expired, so the wizard is due once the recording ends.
    state.dMBudgetEnd = OleDate::fromDate(QDate::currentDate().addDays(-1));
    QStringList modal;
    QTimer watch;
    // A modal window runs its own event loop, in which this timer still fires. Each tick notes the
    // window's name and presses Command1, or closes a window that has no such button; without this
    // the wizard would wait for a user.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            modal << w->objectName();
            // "Weiter" through the pages, then the window closes itself.
            if (auto* next = w->findChild<QPushButton*>("Command1"))
                next->click();
            else
                w->close();
        }
    });
    watch.start(100);
    recordAndEnd();
    watch.stop();
    ASSERT_FALSE(modal.isEmpty());
    // The same window can be noted at several ticks, so only the first name is compared.
    EXPECT_EQ(modal.front(), "frmBudgetAbschluss");
    EXPECT_EQ(rows("SELECT Count(*) FROM Verbindungen WHERE Verbindung = 'Hand'"), 1);
    EXPECT_GE(rows("SELECT Count(*) FROM Budgets"), 1);   // the closed month
    EXPECT_FALSE(state.MBudgetOut);
}

TEST_F(CounterHooksTest, CommentTypedInTheMeterWindowReachesTheRecoveryRecord)
{
    buildDatabase();
    recordAndEnd([&] {
        runtime.recording()->meterWindow()->txtKommentar->setPlainText("Steuererklärung");
        const record::RestoreRecordFile file(state.sTempPath);
        QString last = "(kein Datensatz)";
        // Polls for up to 5 s, so the record need not be written within setPlainText() itself.
        // read() may yield nothing; last keeps the latest result for the failure message.
        EXPECT_TRUE(vantrel::test::serveUntil([&] {
            const auto r = file.read();
            last = r ? r->Kommentar : QString("(kein Datensatz) ") + file.path();
            return r && r->Kommentar == "Steuererklärung";
        }, 5000)) << last.toStdString();
    });
    // After the hang-up the same comment must also stand in the stored row, not only in the
    // recovery record.
    const QString stored = open().scalar("SELECT Kommentar FROM Verbindungen WHERE Verbindung = 'Hand'").toString();
    EXPECT_EQ(stored, "Steuererklärung");
}

TEST_F(CounterHooksTest, CategoriesEditedElsewhereReachTheOpenSummary)
{
    buildDatabase();
    settings.save("Options", "ShowZusammenfassung", "1");
    runtime.startManualRecording("Hand");
    ASSERT_NE(runtime.recording(), nullptr);
    // Hung up directly and not through recordAndEnd(), because the wait here is for the summary
    // window, not for the return to idle.
    runtime.recording()->end().hangUpConnection();
    ASSERT_TRUE(vantrel::test::serveUntil([&] { return runtime.summaryWindow() != nullptr; }, 10000));
    auto* summary = qobject_cast<record::frmZusammenfassung*>(runtime.summaryWindow());
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->Liste->count(), 0);

    // Written over a separate connection, past the open window; the list is checked only after
    // refreshSummaryCategories().
    open().execute("INSERT INTO Kategorien (Kategorie) VALUES (?)", {db::Value(QStringLiteral("Arbeit"))});
    runtime.refreshSummaryCategories();   // KATEGORIEN_BEARBEITET
    ASSERT_EQ(summary->Liste->count(), 1);
    EXPECT_EQ(summary->Liste->item(0)->text(), "Arbeit");
    summary->close();
}

TEST_F(CounterHooksTest, StartSoundPlaysWhenSwitchedOn)
{
    buildDatabase();
    state.sAppPath = "/opt/vantrel/";
    // Runs the same recording with the setting off and on. The list is emptied each round, so a
    // sound from one cannot count for the next.
    for (const char* value : {"0", "1"}) {
        sound.played.clear();
        settings.save("Options", "StartConnSound", value);
        recordAndEnd();
        EXPECT_EQ(sound.played.contains("/opt/vantrel/Verbunden.wav"), QByteArray(value) == "1") << value;
    }
}

TEST_F(CounterHooksTest, ThirtyManualTargetsAreTheMost)
{
    state.sSectionPhonebook = "Phonebook";
    QString list;
    // Fills the list exactly to the limit, each name closed by *#+: "Ziel 1*#+Ziel 2*#+" and so on
    // to 30. The next new target must then bring one warning and no recording.
    for (int i = 1; i <= 30; ++i)
        list += QString("Ziel %1*#+").arg(i);
    settings.save("Phonebook", "ManualConnections", list);
    runtime.newManualTarget();
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].icon, sys::MessageBoxService::Icon::Warning);
    EXPECT_TRUE(boxes.shown[0].text.startsWith("Ihre Verbindungsziele können nicht mehr als 30")) << boxes.shown[0].text.toStdString();
    EXPECT_EQ(runtime.recording(), nullptr);
}

TEST_F(CounterHooksTest, RatingDateOfTheVersionCheckShowsTheRatingButton)
{
    buildDatabase();
    struct Case {
        int days;          // NextProviderVote relative to today
        bool shown;
    };
    // The day itself already counts: yesterday and today show the button, a date six days ahead
    // does not.
    for (const Case c : {Case{-1, true}, Case{0, true}, Case{6, false}}) {
        state.dNaechsteProviderBewertung = QDate::currentDate().addDays(c.days);
        recordAndEnd([&] {
            // isVisibleTo() asks whether the button would show if its window did, so the result
            // does not depend on the meter window being on screen.
            EXPECT_EQ(runtime.recording()->meterWindow()->cmdBewerten->isVisibleTo(runtime.recording()->meterWindow()),
                      c.shown)
                << c.days;
        });
    }
}

// The auto-connect entry without a configured target: the management program is
// started, its window waited for, and only then told to open the auto-connect
// settings; a running one is raised and told at once.
TEST_F(CounterHooksTest, AutoConnectWithoutTargetOpensTheSettingsInTheManagementProgram)
{
    // Two boxes play the management program. The prefixes "app:" and "window:" tell which one was
    // addressed, and the shared list keeps the order of arrival.
    ipc::MessageLinker appBox, mainWindow;
    ASSERT_TRUE(appBox.listen());
    ASSERT_TRUE(mainWindow.listen());
    QStringList heard;
    QObject::connect(&appBox, &ipc::MessageLinker::textReceived, [&](const QString& t) { heard << "app:" + t; });
    QObject::connect(&mainWindow, &ipc::MessageLinker::textReceived, [&](const QString& t) { heard << "window:" + t; });

    // Started: it announces its boxes a little later, as the real program does.
    struct AnnouncingLauncher : sys::ProcessLauncher {
        bool startDetached(const QString& program, const QStringList& arguments) override
        {
            starts << program;
            // The argument after "/hWnd" is the counter's box, to which the started program
            // reports.
            const QString counterBox = arguments.value(arguments.indexOf("/hWnd") + 1);
            // Fires after startDetached() has returned, so counterBox is captured by value; a
            // reference to the local would be dead by then. The 300 ms force the runtime to wait
            // for both handles instead of finding them at once.
            QTimer::singleShot(300, [=, this] {
                ipc::MessageLinker::send(counterBox, "VNAPP_HANDLE_SENT", app, 5000);
                ipc::MessageLinker::send(counterBox, "VNAPP_MAINWINDOW_HANDLE_SENT", window, 5000);
            });
            return true;
        }
        QString app, window;
        QStringList starts;
    } launcher;
    launcher.app = appBox.handle();
    launcher.window = mainWindow.handle();
    frmStart form(state, settings, boxes, launcher, ras, runtime);
    // The channel has to be open before the toggle, since the handles of the started program
    // arrive through it.
    ASSERT_TRUE(form.openChannel());
    runtime.setForm(&form);

    runtime.toggleAutoConnect();
    EXPECT_EQ(launcher.starts, QStringList{"VNApp"});
    // Lets the boxes deliver what has been sent to them; heard is filled only when their signals
    // fire.
    QCoreApplication::processEvents();
    EXPECT_EQ(heard, QStringList{"app:AUTOVERBINDEN_KONFIGURIEREN"});
    EXPECT_FALSE(state.fAutoDial);

    heard.clear();
    // Both handles are known from the first round, so the number of starts stays at 1 and the
    // window is raised before the settings are asked for.
    runtime.toggleAutoConnect();   // running now: raised, then told
    QCoreApplication::processEvents();
    EXPECT_EQ(launcher.starts.size(), 1);
    EXPECT_EQ(heard, (QStringList{"window:VN_RestoreApp", "app:AUTOVERBINDEN_KONFIGURIEREN"}));
    // form is a local and is destroyed before the fixture's runtime, which would otherwise keep a
    // pointer to it.
    runtime.setForm(nullptr);
}

} // namespace
