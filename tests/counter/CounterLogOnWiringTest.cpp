// The running counter with several users, in process: the log-on dialog answered by
// the test, log-off with its stop and a new log-on without the automatic one, the
// end; the daily backup once per date; the tray re-added when a tray appears.
#include "QtPrinters.h"

#include "CounterEnd.h"
#include "CounterLogOnDialog.h"
#include "CounterProgram.h"
#include "CounterState.h"
#include "TrayWatch.h"
#include "frmStart.h"

#include "TestEnv.h"
#include "sys/XdgFolders.h"

#include "conndb/ConnectionDatabase.h"
#include "db/Database.h"
#include "ipc/MessageLinker.h"
#include "logon/frmAnmelden.h"
#include "users/frmBenutzerEigenschaften.h"
#include "users/frmBenutzerKennwort.h"
#include "ras/FakeRasBackend.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"
#include "sys/ProcessLauncher.h"
#include "userdb/UserDatabase.h"
#include "userdb/UserKeys.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::counter;

namespace {

class CounterLogOnWiringTest : public ::testing::Test {
protected:
    CounterLogOnWiringTest() : settings(settings::SettingsStore::instance())
    {
        clock.setNow(QDateTime(QDate(2026, 12, 17), QTime(9, 0)));
        backupFolder = vantrel::test::homeDir() + "/sicherung/";
        QDir(backupFolder).removeRecursively();
        QDir().mkpath(backupFolder);
        // One HOME for the whole test program: settings and databases start afresh for each test.
        settings.sync();
        QFile::remove(settings::SettingsStore::defaultFilePath());
        const QString userDb = vantrel::test::freshFile(userdb::UserDatabase::defaultPath());
        QFile::remove(userdb::UserDatabase::dataFolder() + "Vantrel530.mdb");
        QDir(vantrel::test::homeDir() + "/daten").removeRecursively();
        QDir(qEnvironmentVariable("XDG_STATE_HOME") + "/vantrel").removeRecursively();   // no recovery record
        QDir(sys::XdgFolders::autostartDir()).removeRecursively();   // the autostart question is asked
        QDir().mkpath(userdb::UserDatabase::dataFolder());
        EXPECT_TRUE(userdb::UserDatabase::BuildUserDB(userDb, installationKey()));
        auto db = userdb::UserDatabase::open(userDb, installationKey());
        userdb::UserKeys keys(db, installationKey(), 1000);
        const auto admin = keys.verify(QString(), QString());
        buildDatabase(userdb::UserDatabase::dataFolder(), admin.user->databaseKey, QString());
        for (const auto& [name, password] : {std::pair<QString, QString>{"Anna", ""}, {"Bernd", "Geheim"}}) {
            userdb::NewUser user;
            user.benutzername = name;
            user.ursprungsbenutzername = name;
            user.datenordner = vantrel::test::homeDir() + "/daten/" + name + "/";
            user.password = password;
            buildDatabase(user.datenordner, keys.createUser(user), name + "_");
            db.execute("INSERT INTO Benutzerrechte (Benutzername, Rechtname, Rechtwert) VALUES (?, 'Beenden', '1')",
                       {name});
        }
    }

    ~CounterLogOnWiringTest() override { settings.sync(); }

    QByteArray installationKey() const { return userdb::UserDatabase::installationKey(settings); }

    void buildDatabase(const QString& folder, const QByteArray& key, const QString& prefix)
    {
        QDir().mkpath(folder);
        EXPECT_FALSE(conndb::ConnectionDatabase::BuildNewDB(folder + "Vantrel530.mdb", key, 0, false).failed);
        // No ISDN probe, a known version, and the daily backup into the test's folder,
        // not yet made today.
        settings.save(prefix + "Options", "CheckISDNCAPI", "0");
        settings.save(prefix + "CurrentSettings", "BackupPath", backupFolder);
        settings.deleteKey(prefix + "Global", "LastBackup");
    }

    std::unique_ptr<CounterProgram> makeProgram(const QString& commandLine)
    {
        auto program = std::make_unique<CounterProgram>(
            CounterCommandLine(commandLine), CounterEnvironment{settings, boxes, nullptr, ras, clock, launcher});
        return program;
    }

    // Acts on the next modal dialog of type T once it is open (checked on each turn
    // of the event loop, so the start's other events do not disturb it).
    template <typename T>
    void whenOpen(std::function<void(T*)> act)
    {
        auto* timer = new QTimer;
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, [timer, act] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<T*>(w);
                if (dialog && dialog->isVisible()) {
                    timer->stop();
                    timer->deleteLater();
                    act(dialog);
                    return;
                }
            }
        });
        timer->start();
    }

    // Answers the next log-on dialog: chooses `user`, types each password in turn (a
    // wrong one first, if given) and presses OK.
    void answerLogOn(const QString& user, QStringList passwords = {QString()})
    {
        dialogsAnswered = 0;
        whenOpen<logon::frmAnmelden>([this, user, passwords](logon::frmAnmelden* dialog) {
            ++dialogsAnswered;
            seenEntries.clear();
            for (int i = 0; i < dialog->Liste->count(); ++i)
                seenEntries << dialog->Liste->item(i)->text();
            const auto found = dialog->Liste->findItems(user, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            dialog->Liste->setCurrentItem(found.first());
            emit dialog->Liste->itemClicked(found.first());   // enables OK
            for (const QString& password : passwords) {
                dialog->txtKennwort->setText(password);
                dialog->Command1->click();
            }
        });
    }

    QString backupOf(const QString& keyName) const
    {
        return backupFolder + "Automatische Sicherung von " + (keyName.isEmpty() ? "" : keyName + "s ")
               + "Vantrel530.mdb";
    }

    QDateTime loggedOffAt(const QString& name)
    {
        auto db = userdb::UserDatabase::open(userdb::UserDatabase::defaultPath(), installationKey());
        return db.scalar("SELECT Abgemeldet FROM Benutzer WHERE Benutzername = ?", {name}).toDate().toDateTime();
    }

    settings::SettingsStore& settings;
    sys::ScriptedMessageBoxService boxes;
    sys::RecordingProcessLauncher launcher;
    ras::FakeRasBackend ras;
    sys::ManualClock clock;
    QString backupFolder;
    int dialogsAnswered = 0;
    QStringList seenEntries;
};

TEST_F(CounterLogOnWiringTest, LogOnLogOffOtherUserThenEndWithOneBackupPerDate)
{
    auto program = makeProgram("/UEW");
    QSignalSpy finished(program.get(), &CounterProgram::finished);

    answerLogOn("Anna");
    ASSERT_TRUE(program->start());
    EXPECT_EQ(dialogsAnswered, 1);
    EXPECT_EQ(seenEntries, (QStringList{"(Als neuer Benutzer anmelden)", "Administrator", "Anna", "Bernd"}));
    EXPECT_EQ(program->state().session.sBenutzername, "Anna");
    EXPECT_EQ(program->state().sVerbindungsDB, vantrel::test::homeDir() + "/daten/Anna/Vantrel530.mdb");
    EXPECT_TRUE(program->form().trayAction("mnuTrayAnmelden")->isVisible());
    EXPECT_EQ(program->form().trayAction("mnuTrayAnmelden")->text(), "Anna abmelden...");
    EXPECT_EQ(program->form().ÜberwachungsartenTrayToolTipCaption(), "Vantrel - Überwacht DFÜ-Verbindungen - Anna");
    EXPECT_TRUE(program->logOnDialog().turn().user().has_value());

    // Log-off from the tray; Bernd's password typed wrong first, then in other case.
    boxes.shown.clear();
    answerLogOn("Bernd", {"falsch", "gEHEIM"});
    program->form().trayAction("mnuTrayAnmelden")->trigger();
    QCoreApplication::processEvents();   // the entry's handler runs after the menu closed
    EXPECT_EQ(dialogsAnswered, 1);
    EXPECT_EQ(program->state().session.sBenutzername, "Bernd");
    EXPECT_TRUE(program->logOnDialog().turn().dontAutolog());
    // Anna's stop asked the autostart question, then Bernd's wrong password was refused.
    ASSERT_EQ(boxes.shown.size(), 2);
    EXPECT_TRUE(boxes.shown[0].text.startsWith("Möchten Sie, dass Vantrel in Zukunft beim Anmelden"));
    EXPECT_TRUE(boxes.shown[1].text.startsWith("Das angegebene Kennwort für den Benutzer 'Bernd' ist nicht korrekt!"))
        << boxes.shown[1].text.toStdString();
    // Anna's day was closed: log-off time, backup, the autostart question once.
    EXPECT_TRUE(QFile::exists(backupOf("Anna")));
    EXPECT_EQ(settings.get("Anna_Global", "LastBackup"), "12-17-2026");
    EXPECT_EQ(loggedOffAt("Anna"), clock.now());   // SQL Now() reads the program's clock
    EXPECT_EQ(settings.get("Anna_DontShow", "AutoRunQuestion"), "1");
    EXPECT_FALSE(finished.count());

    // The same date again: Anna logs on and off once more, no second copy.
    QFile mark(backupOf("Anna"));
    ASSERT_TRUE(mark.open(QIODevice::WriteOnly | QIODevice::Truncate));
    mark.write("unverändert");
    mark.close();
    answerLogOn("Anna");
    program->logOff();
    EXPECT_TRUE(QFile::exists(backupOf("Bernd")));
    EXPECT_EQ(program->state().session.sBenutzername, "Anna");

    boxes.shown.clear();
    program->end();
    EXPECT_TRUE(boxes.shown.isEmpty());   // Anna was asked already
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished[0][0].toInt(), 0);
    ASSERT_TRUE(mark.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(mark.readAll()), "unverändert");
    mark.close();
    program->end();   // a second end does nothing
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(launcher.starts.isEmpty());   // /UEW: no management program
}

TEST_F(CounterLogOnWiringTest, BenutzerSwitchLogsOnButNotAgainAfterLogOff)
{
    auto program = makeProgram("/UEW /benutzer anna");
    ASSERT_TRUE(program->start());   // no dialog: it would wait here for ever
    EXPECT_EQ(program->state().session.sBenutzername, "Anna");   // any case
    answerLogOn("Administrator");
    program->logOff();
    EXPECT_EQ(dialogsAnswered, 1);
    EXPECT_TRUE(program->state().session.isAdministrator());
    EXPECT_EQ(program->form().trayAction("mnuTrayAnmelden")->text(), "Abmelden...");
    EXPECT_EQ(program->form().ÜberwachungsartenTrayToolTipCaption(), "Vantrel - Überwacht DFÜ-Verbindungen");
    program->end();
}

TEST_F(CounterLogOnWiringTest, CommandsEndAndLogOffThroughTheChannelAndPassBeendenOn)
{
    auto program = makeProgram("/UEW /Benutzer Anna");
    QSignalSpy finished(program.get(), &CounterProgram::finished);
    ASSERT_TRUE(program->start());
    // A management program's box.
    ipc::MessageLinker app;
    ASSERT_TRUE(app.listen());
    QStringList heard;
    QObject::connect(&app, &ipc::MessageLinker::textReceived, [&](const QString& t) { heard << t; });
    const QString counterBox = program->form().txtMessageLinker().handle();
    ASSERT_EQ(ipc::MessageLinker::send(counterBox, "VNAPP_HANDLE_SENT", app.handle(), 5000), 1);

    answerLogOn("Anna");
    ASSERT_EQ(ipc::MessageLinker::send(counterBox, "ABMELDEN", QString(), 5000), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(heard, QStringList{"BEENDEN"});
    EXPECT_EQ(dialogsAnswered, 1);
    EXPECT_TRUE(QFile::exists(backupOf("Anna")));

    heard.clear();
    const QString newCounterBox = program->form().txtMessageLinker().handle();
    ASSERT_EQ(ipc::MessageLinker::send(newCounterBox, "VNAPP_HANDLE_SENT", app.handle(), 5000), 1);
    ASSERT_EQ(ipc::MessageLinker::send(newCounterBox, "BEENDEN", QString(), 5000), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(heard, QStringList{"BEENDEN"});
    EXPECT_EQ(finished.count(), 1);
}

// A second start while the log-on dialog waits raises it; once somebody is logged on
// it starts the management program.
TEST_F(CounterLogOnWiringTest, SecondStartRaisesTheOpenLogOnDialog)
{
    auto program = makeProgram("/UEW");
    const QString startWindow =
        ipc::MessageLinker::wellKnownHandle(QString::fromLatin1(ipc::kCounterStartWindow));
    int startsWhileOpen = -1;
    whenOpen<logon::frmAnmelden>([&](logon::frmAnmelden* dialog) {
        EXPECT_EQ(ipc::MessageLinker::send(startWindow, ipc::kRestoreAppMessage, QString(), 5000), 1);
        QCoreApplication::processEvents();   // the restore runs after the acknowledgement
        startsWhileOpen = int(launcher.starts.size());
        EXPECT_TRUE(dialog->isVisible());
        dialog->Liste->setCurrentItem(dialog->Liste->findItems("Anna", Qt::MatchExactly).value(0));
        emit dialog->Liste->itemClicked(dialog->Liste->currentItem());
        dialog->Command1->click();
    });
    ASSERT_TRUE(program->start());
    EXPECT_EQ(startsWhileOpen, 0);
    EXPECT_EQ(ipc::MessageLinker::send(startWindow, ipc::kRestoreAppMessage, QString(), 5000), 1);
    QCoreApplication::processEvents();
    ASSERT_EQ(launcher.starts.size(), 1);
    EXPECT_EQ(launcher.starts[0].program, "VNApp");
    EXPECT_EQ(launcher.starts[0].arguments.value(1), "Anna");
    program->end();
}

TEST_F(CounterLogOnWiringTest, BeendenInTheLogOnDialogEndsWithoutAStop)
{
    auto program = makeProgram("/UEW");
    whenOpen<logon::frmAnmelden>([](logon::frmAnmelden* dialog) { dialog->Command3->click(); });
    EXPECT_FALSE(program->start());
    EXPECT_EQ(program->exitCode(), 0);
    EXPECT_TRUE(QDir(backupFolder).isEmpty());
}

TEST_F(CounterLogOnWiringTest, NewUserEntryCreatesTheUserAndLogsHimOn)
{
    auto program = makeProgram("/UEW");
    whenOpen<logon::frmAnmelden>([this](logon::frmAnmelden* dialog) {
        whenOpen<users::frmBenutzerEigenschaften>([this](users::frmBenutzerEigenschaften* user) {
            user->txtBenutzername->setText("Carla");
            user->txtKennwort->setText("blau");
            // The repetition is asked in the password dialog's confirmation page.
            whenOpen<users::frmBenutzerKennwort>([](users::frmBenutzerKennwort* confirm) {
                confirm->txtKennwortBestaetigung->setText("BLAU");
                confirm->OKButton_Click();
            });
            user->Command2->click();
        });
        dialog->Liste->setCurrentRow(0);   // "(Als neuer Benutzer anmelden)"
        emit dialog->Liste->itemClicked(dialog->Liste->item(0));
        dialog->Command1->click();
    });
    ASSERT_TRUE(program->start());
    EXPECT_EQ(program->state().session.sBenutzername, "Carla");
    const QString folder = userdb::UserDatabase::dataFolder() + "Carla/";
    EXPECT_EQ(program->state().session.sDatenordner, folder);
    auto db = db::Database::open(folder + "Vantrel530.mdb", {false, true}, program->state().session.databaseKey);
    EXPECT_TRUE(db.tableExists("Verbindungen"));
    db.close();
    auto users = userdb::UserDatabase::open(userdb::UserDatabase::defaultPath(), installationKey());
    userdb::UserKeys keys(users, installationKey());
    EXPECT_EQ(keys.verify("Carla", "BLAU").status, userdb::KeyStatus::Ok);   // case ignored
    // The new user has the rights of the Administrator's template (no rows: its defaults).
    EXPECT_EQ(users.scalar("SELECT COUNT(*) FROM Benutzerrechte WHERE Benutzername = 'Carla'").toLong(), 11);
    program->end();
}

// The tray host comes and goes: the icon is added again each time it comes back;
// without one the notice is given once.
TEST(CounterTrayWatchTest, ReAddsWhenTheTrayComesBackAndSaysOnceThatThereIsNone)
{
    struct Case {
        const char* name;
        std::vector<bool> availability;   // at start, then at each check
        int reAdds;
        int notices;
    };
    const Case cases[] = {
        {"tray all along", {true, true, true}, 0, 0},
        {"none ever", {false, false, false}, 0, 1},
        {"appears later", {false, false, true, true}, 1, 1},
        {"host restarts twice", {true, false, true, false, true}, 2, 0},
    };
    for (const Case& c : cases) {
        size_t at = 0;
        int reAdds = 0;
        QStringList notices;
        TrayWatch watch([&] { return c.availability[std::min(at, c.availability.size() - 1)]; },
                        [&] { ++reAdds; }, [&](const QString& n) { notices << n; });
        watch.start();
        EXPECT_TRUE(watch.running()) << c.name;
        for (at = 1; at < c.availability.size(); ++at)
            watch.check();
        watch.start();   // a new log-on starts it again: no second notice
        EXPECT_EQ(reAdds, c.reAdds) << c.name;
        EXPECT_EQ(notices.size(), c.notices) << c.name;
        watch.stop();
        EXPECT_FALSE(watch.running()) << c.name;
    }
}

} // namespace
