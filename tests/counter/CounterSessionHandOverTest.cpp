// The session the start window hands to the programs it starts: the answer's
// fields and rights, the refusal without a log-on, and the real management
// program against a start window of this process.
#include "QtPrinters.h"

#include "RecordingCounterParts.h"
#include "CounterState.h"
#include "frmStart.h"

#include "TestEnv.h"

#include "conndb/ConnectionDatabase.h"
#include "db/Database.h"
#include "ras/FakeRasBackend.h"
#include "session/SessionChannel.h"
#include "settings/SettingsStore.h"
#include "sys/MessageBoxService.h"
#include "sys/ProcessLauncher.h"
#include "userdb/UserDatabase.h"
#include "userdb/UserKeys.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using vantrel::test::serveUntil;

using namespace vantrel;
using namespace vantrel::counter;

namespace {

// Asks a start window for its session over its message channel, as a started program does, and
// checks the answer or the refusal. The constructor builds a user database with the Administrator
// and Anna, prepares a session for each and opens the channel, but leaves nobody logged on. A test
// logs someone on by assigning one of these sessions to the shared state; the rights come from the
// database at each request. The last test lets the real management program do the asking, in a
// process of its own.
class CounterSessionHandOverTest : public ::testing::Test {
protected:
    CounterSessionHandOverTest()
        : settings(settings::SettingsStore::defaultFilePath()),
          form(state, settings, boxes, launcher, ras, parts)
    {
        // One HOME for the whole test program: each test starts from a fresh folder.
        QDir(vantrel::test::homeDir() + "/daten").removeRecursively();
        state.sBenutzerDB = vantrel::test::homeDir() + "/VNBenutzer.dat";
        // The user database lies beside the "daten" folder, so removing that folder does not clear
        // it.
        QFile::remove(state.sBenutzerDB);
        state.bLand = 0;
        state.sWaehrung = "€";
        // This key opens the user database, while the keys in the sessions below belong to the
        // single users.
        const QByteArray key = userdb::UserDatabase::installationKey(settings);
        EXPECT_TRUE(userdb::UserDatabase::BuildUserDB(state.sBenutzerDB, key));
        auto db = userdb::UserDatabase::open(state.sBenutzerDB, key);
        userdb::UserKeys keys(db, key, 1000);
        userdb::NewUser anna;
        anna.benutzername = "Anna";
        anna.ursprungsbenutzername = "Anna";
        anna.datenordner = vantrel::test::homeDir() + "/daten/Anna/";
        annaKey = keys.createUser(anna);
        // An empty name with an empty password verifies as the Administrator, whose record
        // supplies both of his keys.
        const auto admin = keys.verify(QString(), QString());
        adminSession.sBenutzername = "Administrator";
        adminSession.sDatenordner = vantrel::test::homeDir() + "/daten/Admin/";
        adminSession.databaseKey = admin.user->databaseKey;
        adminSession.administratorKey = admin.user->administratorKey;
        // Filled by hand with what a log-on would leave, so these tests do not depend on the
        // log-on itself.
        annaSession.sBenutzername = "Anna";
        annaSession.sUrsprungsbenutzername = "Anna";
        annaSession.VNUserKey = "Anna_";
        annaSession.sDatenordner = anna.datenordner;
        annaSession.databaseKey = annaKey;
        EXPECT_TRUE(form.openChannel());
    }

    // Opens and closes the database for each row, so a request made afterwards finds it in the
    // file. It only inserts; a test uses it once per right.
    void setRight(const QString& user, const QString& right, const QString& value)
    {
        auto db = userdb::UserDatabase::open(state.sBenutzerDB, userdb::UserDatabase::installationKey(settings));
        db.execute("INSERT INTO Benutzerrechte (Benutzername, Rechtname, Rechtwert) VALUES (?, ?, ?)",
                   {user, right, value});
    }


    settings::SettingsStore settings;
    sys::ScriptedMessageBoxService boxes;
    sys::RecordingProcessLauncher launcher;
    ras::FakeRasBackend ras;
    RecordingCounterParts parts;
    CounterState state;
    frmStart form;
    QByteArray annaKey;
    CounterSession adminSession, annaSession;
};

TEST_F(CounterSessionHandOverTest, NobodyLoggedOnIsRefused)
{
    session::SessionError error = session::SessionError::None;
    EXPECT_FALSE(session::SessionRequester::request(form.txtMessageLinker().handle(), 3000, &error));
    // Refused shows that the window did answer; a channel that nobody serves would not prove the
    // point.
    EXPECT_EQ(error, session::SessionError::Refused);
}

TEST_F(CounterSessionHandOverTest, AnsweredSessionCarriesNamesFolderKeyAndTodaysRights)
{
    state.session = annaSession;
    state.sVerbindungsDB = annaSession.sDatenordner + "Vantrel530.mdb";
    setRight("Anna", "Optionen", "0");
    setRight("Anna", "Beenden", "1");
    session::SessionError error = session::SessionError::None;
    const auto info = session::SessionRequester::request(form.txtMessageLinker().handle(), 3000, &error);
    ASSERT_TRUE(info) << int(error);
    EXPECT_EQ(info->benutzername, "Anna");
    EXPECT_EQ(info->ursprungsbenutzername, "Anna");
    EXPECT_EQ(info->datenordner, annaSession.sDatenordner);
    EXPECT_EQ(info->verbindungsDb, annaSession.sDatenordner + "Vantrel530.mdb");
    EXPECT_EQ(info->benutzerDb, state.sBenutzerDB);
    EXPECT_EQ(info->databaseKey, annaKey);
    // The Administrator, created with the database, and Anna.
    EXPECT_EQ(info->userCount, 2);
    EXPECT_EQ(info->waehrung, "€");
    // These flags are reversed: true means the right is withheld. "Optionen" with 0 gives true
    // here, "Beenden" with 1 gives false on the next line.
    EXPECT_TRUE(info->rights.fKeinRechtOptionenAnpassen);
    EXPECT_FALSE(info->rights.fKeinRechtBeenden);
    EXPECT_TRUE(info->rights.fKeinRechtLoeschen);   // no row: withheld
    // No row yet, and this right is granted by default; the second request below finds a 0 and
    // turns the flag to true.
    EXPECT_FALSE(info->rights.fKeinRechtBudgetAendern);

    // Read at each request: a right changed since the log-on counts.
    setRight("Anna", "BudgetÄndern", "0");
    const auto again = session::SessionRequester::request(form.txtMessageLinker().handle(), 3000, &error);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->rights.fKeinRechtBudgetAendern);

    // Other commands still reach the command table.
    EXPECT_EQ(ipc::MessageLinker::send(form.txtMessageLinker().handle(), "VNAPP_HANDLE_SENT", "12345", 3000), 1);
    // The value sent with the command ends up in the state as the management program's handle.
    EXPECT_EQ(state.hWndMessageLinkerApp, "12345");
}

TEST_F(CounterSessionHandOverTest, UnreadableUserDatabaseGivesNoSession)
{
    state.session = annaSession;
    // Removed after the channel was opened and the session set, so the refusal can only come from
    // reading the database at the request.
    QFile::remove(state.sBenutzerDB);
    session::SessionError error = session::SessionError::None;
    EXPECT_FALSE(session::SessionRequester::request(form.txtMessageLinker().handle(), 3000, &error));
    EXPECT_EQ(error, session::SessionError::Refused);
}

// The real management program, started as the counter starts it, takes the
// session, announces its boxes, asks for the connection state and ends on BEENDEN.
TEST_F(CounterSessionHandOverTest, RealManagementProgramTakesTheSessionAndEndsOnBeenden)
{
    state.session = adminSession;
    // The constructor removed the whole "daten" tree, so the folder must exist again before the
    // database is built in it.
    QDir().mkpath(adminSession.sDatenordner);
    state.sVerbindungsDB = adminSession.sDatenordner + "Vantrel530.mdb";
    // Encrypted with the key from the session that will be handed over, so that the program can
    // open the database with what it receives.
    const auto built = conndb::ConnectionDatabase::BuildNewDB(state.sVerbindungsDB, adminSession.databaseKey, 0, false);
    ASSERT_FALSE(built.failed) << built.errorDescription.toStdString();
    // Another process sees only what is in the settings file, not values still held in this one's
    // memory.
    settings.sync();

    QStringList fromApp;
    // Connected before the program starts, so that its first text is not missed. Only the command
    // is kept, since the handles sent along differ from run to run.
    QObject::connect(&form.txtMessageLinker(), &ipc::MessageLinker::textReceived,
                     [&](const QString& t) { fromApp << ipc::MessageLinker::splitText(t).first; });
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Lets the program open its windows on a machine without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    app.start(QStringLiteral(VANTREL_BIN_DIR "/VNApp"),
              {"/Usr", QString(), "/hWnd", form.txtMessageLinker().handle()});
    ASSERT_TRUE(app.waitForStarted(5000));
    // The window that must answer the program lives in this process, so events have to be handled
    // while waiting; a plain blocking wait would leave the request unanswered.
    const bool announced = serveUntil([&] { return fromApp.contains("VERBINDUNGSSTATUS_MELDEN"); });
    // A failing ASSERT leaves the test at once, so the program is killed before it.
    if (!announced)
        app.kill();
    ASSERT_TRUE(announced) << "VNApp state " << app.state() << " exit " << app.exitCode() << " got "
                           << fromApp.join(',').toStdString();
    // The order counts as well: the session comes first, then the program's two handles, and the
    // question about the connection state last.
    EXPECT_EQ(fromApp, (QStringList{"SITZUNG_ANFORDERN", "VNAPP_HANDLE_SENT", "VNAPP_MAINWINDOW_HANDLE_SENT",
                                    "VERBINDUNGSSTATUS_MELDEN"}));
    EXPECT_FALSE(state.hWndMessageLinkerApp.isEmpty());
    EXPECT_EQ(state.hWndVNApp, ipc::MessageLinker::wellKnownHandle("Mein Vantrel"));
    EXPECT_EQ(app.state(), QProcess::Running);

    // The 1 only confirms that the text was taken; whether the program really ends is waited for
    // separately.
    EXPECT_EQ(form.SendVNMessageApp("BEENDEN"), 1);
    const bool ended = serveUntil([&] { return app.state() == QProcess::NotRunning; }, 10000);
    // Clean up before the EXPECT reports the failure, so that no process outlives the test.
    if (!ended) {
        app.kill();
        app.waitForFinished(5000);
    }
    EXPECT_TRUE(ended);
}

} // namespace
