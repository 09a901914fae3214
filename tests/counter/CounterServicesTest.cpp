// The start's real services: the log-on (without the dialog, which comes later) with
// its key, data folder and rights; dialling; the programs the counter starts.
#include "QtPrinters.h"

#include "RecordingCounterParts.h"
#include "CounterServices.h"
#include "CounterState.h"
#include "frmStart.h"

#include "TestEnv.h"

#include "db/Database.h"
#include "ras/FakeRasBackend.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"
#include "sys/ProcessLauncher.h"
#include "userdb/UserDatabase.h"
#include "userdb/UserKeys.h"

#include <QAction>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::counter;

namespace {

// Logs users on through command lines and checks what that leaves in the shared state, the tray
// menu and the user database. The fixture gives each test a fresh settings file and user database;
// a test writes users and rights straight into that database, and the log-on then fills the
// session in the state the form was built on. Dialling and program starts end in a fake backend
// and a recording launcher, so the tests compare the collected calls and no program runs.
class CounterServicesTest : public ::testing::Test {
protected:
    CounterServicesTest()
        : settings(vantrel::test::freshFile(vantrel::test::homeDir() + "/services.ini")),
          form(state, settings, boxes, launcher, ras, parts),
          services(form, settings, clock, boxes, nullptr, ras, parts)
    {
        state.sBenutzerDB = vantrel::test::freshFile(vantrel::test::homeDir() + "/services-VNBenutzer.dat");
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and does not
        // compile in a constructor.
        EXPECT_TRUE(userdb::UserDatabase::BuildUserDB(state.sBenutzerDB, key()));
    }

    // Derived from the test's own settings file, so the database built in the constructor can be
    // opened again with the same key by the helpers below.
    QByteArray key() const { return userdb::UserDatabase::installationKey(settings); }

    // Returns the key made for the new user, which a test can compare with the one the session
    // gets. Without a password argument the user can be logged on without a dialog. The database
    // is closed on return, before the log-on opens it.
    QByteArray addUser(const QString& name, const QString& password = QString())
    {
        auto db = userdb::UserDatabase::open(state.sBenutzerDB, key());
        userdb::UserKeys keys(db, key(), 1000);
        userdb::NewUser user;
        user.benutzername = name;
        user.ursprungsbenutzername = name;
        // No slash at the end on purpose: the log-on adds it, so "/daten/Anna" here becomes
        // "/daten/Anna/" in the session.
        user.datenordner = vantrel::test::homeDir() + "/daten/" + name;
        user.password = password;
        return keys.createUser(user);
    }

    // Only inserts and never updates, so the tests set a right once per user. A right without a
    // row falls back to its own default, which differs from right to right.
    void setRight(const QString& user, const QString& right, const QString& value)
    {
        auto db = userdb::UserDatabase::open(state.sBenutzerDB, key());
        db.execute("INSERT INTO Benutzerrechte (Benutzername, Rechtname, Rechtwert) VALUES (?, ?, ?)",
                   {user, right, value});
    }

    LogOnOutcome logOn(const QString& commandLine) { return services.logOn(CounterCommandLine(commandLine), state); }

    settings::SettingsStore settings;
    sys::ScriptedMessageBoxService boxes;
    sys::RecordingProcessLauncher launcher;
    ras::FakeRasBackend ras;
    sys::ManualClock clock;
    RecordingCounterParts parts;
    CounterState state;
    // Members are constructed in the order they are declared, whatever the initialiser list says.
    // The form and the services take the objects above them, so they must stay last.
    frmStart form;
    CounterServices services;
};

TEST_F(CounterServicesTest, TheOnlyAdministratorWithoutPasswordLogsOnWithoutDialog)
{
    ASSERT_EQ(logOn(""), LogOnOutcome::LoggedOn);
    EXPECT_TRUE(state.session.isAdministrator());
    EXPECT_EQ(state.session.sBenutzername, "Administrator");
    // The Administrator has no prefix, while a named user gets his name with an underscore, as in
    // "Anna_".
    EXPECT_EQ(state.session.VNUserKey, "");
    EXPECT_EQ(state.session.sDatenordner, userdb::UserDatabase::dataFolder());
    EXPECT_FALSE(state.session.databaseKey.isEmpty());
    EXPECT_FALSE(state.session.administratorKey.isEmpty());
    EXPECT_FALSE(form.trayAction("mnuTrayAnmelden")->isVisible());

    // The folder is looked up at each log-on, so the second one picks up the new setting and
    // closes it with a slash.
    settings.save("Global", "DatabaseFolder", "/srv/vantrel");
    ASSERT_EQ(logOn(""), LogOnOutcome::LoggedOn);
    EXPECT_EQ(state.session.sDatenordner, "/srv/vantrel/");
}

TEST_F(CounterServicesTest, NamedUserWithoutPasswordLogsOnWithHisRights)
{
    const QByteArray annaKey = addUser("Anna");
    setRight("Anna", "Beenden", "1");
    setRight("Anna", "BudgetTrennen", "0");
    // The name is given in lower case and still finds "Anna"; the session takes the stored
    // spelling. The switch after it must not become part of the name.
    ASSERT_EQ(logOn("/Benutzer anna /BudgetsAktualisieren"), LogOnOutcome::LoggedOn);
    const auto& s = state.session;
    EXPECT_EQ(s.sBenutzername, "Anna");
    EXPECT_EQ(s.sUrsprungsbenutzername, "Anna");
    EXPECT_EQ(s.VNUserKey, "Anna_");
    EXPECT_EQ(s.sDatenordner, vantrel::test::homeDir() + "/daten/Anna/");
    EXPECT_EQ(s.databaseKey, annaKey);
    // Only the Administrator's session carries this second key.
    EXPECT_TRUE(s.administratorKey.isEmpty());
    EXPECT_TRUE(s.fRechtBeenden);
    EXPECT_FALSE(s.fRechtBudgetTrennen);
    EXPECT_TRUE(s.fRechtBudgetAendern);      // no row: granted
    EXPECT_FALSE(s.fRechtNichtSpeichern);    // no row: withheld
    EXPECT_TRUE(s.fRechtOptionenAnpassen);   // no row: granted
    EXPECT_TRUE(form.trayAction("mnuTrayAnmelden")->isVisible());
    EXPECT_EQ(form.trayAction("mnuTrayAnmelden")->text(), "Anna abmelden...");
    EXPECT_TRUE(form.trayAction("mnuTrayBeenden")->isVisible());

    // Read through a connection of its own, so the log-on must have written its mark to the file
    // and not just to the session.
    auto db = userdb::UserDatabase::open(state.sBenutzerDB, key());
    EXPECT_FALSE(db.scalar("SELECT Angemeldet FROM Benutzer WHERE Benutzername = ?", {QString("Anna")}).isNull());
}

TEST_F(CounterServicesTest, UserWithoutTheRightToEndLosesTheTrayEntry)
{
    addUser("Bernd");
    setRight("Bernd", "Optionen", "0");
    ASSERT_EQ(logOn("/Benutzer Bernd"), LogOnOutcome::LoggedOn);
    // No row was written for "Beenden", and this right is withheld by default, so the tray entry
    // goes too.
    EXPECT_FALSE(state.session.fRechtBeenden);
    EXPECT_FALSE(state.session.fRechtOptionenAnpassen);   // a row with 0 withholds
    EXPECT_FALSE(form.trayAction("mnuTrayBeenden")->isVisible());
}

TEST_F(CounterServicesTest, NoAutomaticLogOnForPasswordsUnknownNamesOrAfterLogOff)
{
    addUser("Anna", "geheim");
    addUser("Bernd");
    // Anna exists but has a password, and Carla does not exist: both end in the same outcome.
    EXPECT_EQ(logOn("/Benutzer Anna"), LogOnOutcome::Quit);
    EXPECT_EQ(logOn("/Benutzer Carla"), LogOnOutcome::Quit);
    EXPECT_EQ(logOn(""), LogOnOutcome::Quit);   // two users need the dialog
    // A switch without a name is not the same as no switch: the empty command line above quits,
    // this one picks the Administrator.
    ASSERT_EQ(logOn("/Benutzer"), LogOnOutcome::LoggedOn);   // empty name: the Administrator
    EXPECT_TRUE(state.session.isAdministrator());
    // Bernd has no password and would get in with this command line; the flag alone stops him.
    services.setDontAutolog(true);
    EXPECT_EQ(logOn("/Benutzer Bernd"), LogOnOutcome::Quit);
}

TEST_F(CounterServicesTest, StartRasDialsOnlyPhonebookEntriesByValue)
{
    // Quotes, a semicolon and an ampersand would change the meaning of a shell command; the name
    // must reach the backend unchanged, as one value.
    const QString odd = "Büro \"DSL\"; rm -rf ~ &";
    ras.addEntry(odd);
    EXPECT_TRUE(services.dialEntry(odd));
    EXPECT_FALSE(services.dialEntry("Unbekannt"));
    const auto dials = ras.callsOf(ras::FakeRasBackend::Op::DialEntry);
    // One call for two attempts: the unknown name was turned down before it reached the backend.
    ASSERT_EQ(dials.size(), 1);
    EXPECT_EQ(dials[0].argument, odd);
}

TEST_F(CounterServicesTest, ProgramsStartedWithOneValuePerArgument)
{
    addUser("Anna Maria");
    // The name contains a space, so all of "Anna Maria" must be read as the value of the switch.
    ASSERT_EQ(logOn("/Benutzer Anna Maria"), LogOnOutcome::LoggedOn);
    ASSERT_TRUE(form.openChannel());
    EXPECT_TRUE(services.startManagementProgram());
    EXPECT_TRUE(services.startIsdnMonitor());
    EXPECT_TRUE(services.startRepairProgram());
    ASSERT_EQ(launcher.starts.size(), 3);
    EXPECT_EQ(launcher.starts[0].program, "VNApp");
    // The name stays one list element despite its space. Here switch and value are separate
    // elements, while the ISDN monitor below gets its handle joined to the switch.
    EXPECT_EQ(launcher.starts[0].arguments,
              (QStringList{"/Usr", "Anna Maria", "/hWnd", form.txtMessageLinker().handle()}));
    EXPECT_EQ(launcher.starts[1].program, "VNCAPI");
    EXPECT_EQ(launcher.starts[1].arguments, QStringList{"/hwnd:" + form.txtCAPIMessageLinker().handle()});
    EXPECT_EQ(launcher.starts[2].program, "Rekovo");
    EXPECT_EQ(launcher.starts[2].arguments, QStringList{"/RepairDBs"});
}

} // namespace
