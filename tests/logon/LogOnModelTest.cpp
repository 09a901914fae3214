/*
 * Checks who appears in the log-on list, who is logged on automatically, which passwords are
 * accepted and when ending is refused, all against a real user database file. The fixture builds
 * and opens that file, and the tests then add users through UserKeys and rights through plain SQL.
 * LogOnModel takes these over with load(), so the tests call it again after changing a right, and
 * they address entries by list index. frmAnmelden drives the same model, and its messages are read
 * back from the scripted box service. UserTurn carries the logged-on user, and the ban on
 * automatic log-on after a log-off, from one dialog to the next.
 */
#include "logon/LogOnModel.h"
#include "logon/UserTurn.h"
#include "logon/frmAnmelden.h"

#include "db/Database.h"
#include "settings/SettingsStore.h"
#include "sys/MessageBoxService.h"
#include "userdb/UserDatabase.h"
#include "userdb/UserKeys.h"

#include "TestEnv.h"

#include <QFile>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::logon;

namespace {

// Each test gets its own user database holding at first just the Administrator without a password.
class LogonModelTest : public ::testing::Test {
protected:
    // The settings must exist before the body runs, because key() reads the installation key from
    // them, and the same key is needed to build and to open the database.
    LogonModelTest() : settings(test::homeDir() + "/Vantrel.ini")
    {
        path = test::homeDir() + "/VNBenutzer.dat";
        // The path is the same for each test of this fixture, so users left by the test before
        // have to go first.
        QFile::remove(path);
        EXPECT_TRUE(userdb::UserDatabase::BuildUserDB(path, key()));
        db.emplace(userdb::UserDatabase::open(path, key()));
    }
    QByteArray key() const { return userdb::UserDatabase::installationKey(settings); }

    // An empty password creates a user who can log on without one. The folder is passed without a
    // closing slash; the log-on test below expects the slash to be there afterwards.
    void addUser(const QString& name, const QString& password = QString())
    {
        userdb::UserKeys keys(*db, key(), 1000);
        userdb::NewUser user;
        user.benutzername = name;
        user.ursprungsbenutzername = name;
        user.datenordner = test::homeDir() + "/daten/" + name;
        user.password = password;
        keys.createUser(user);
    }
    // The empty user name stands for the Administrator. The old password has to be given to change
    // or remove an existing one. A failed ASSERT leaves just this helper, not the calling test.
    void setAdminPassword(const QString& password, const QString& old = QString())
    {
        userdb::UserKeys keys(*db, key(), 1000);
        ASSERT_EQ(keys.changePassword(QString(), old, password), userdb::KeyStatus::Ok);
    }
    // Deleting first leaves exactly one row for this user and right, whether or not a value was
    // there before.
    void setRight(const QString& user, const QString& right, const QString& value)
    {
        db->execute("DELETE FROM Benutzerrechte WHERE Benutzername = ? AND Rechtname = ?", {user, right});
        db->execute("INSERT INTO Benutzerrechte (Benutzername, Rechtname, Rechtwert) VALUES (?, ?, ?)",
                    {user, right, value});
    }
    // Gives the list position that logOn() expects, or -1 if no entry has exactly this text. Look
    // it up again after a load() that may change the list.
    int indexOf(const LogOnModel& model, const QString& text)
    {
        for (int i = 0; i < int(model.entries().size()); ++i)
            if (model.entries()[size_t(i)].text == text)
                return i;
        return -1;
    }

    settings::SettingsStore settings;
    QString path;
    // Optional because the database can be opened only after the constructor body has built the
    // file.
    std::optional<db::Database> db;
};

} // namespace

// Walks through the states in turn: Administrator alone without a password gives no dialog, a
// password brings it, removing the password takes it away, a second user brings it back.
TEST_F(LogonModelTest, DialogNeededOnlyWithSeveralUsersOrAnAdministratorPassword)
{
    EXPECT_FALSE(userdb::UserDatabase::needsLogOnDialog(*db));
    setAdminPassword("Geheim");
    EXPECT_TRUE(userdb::UserDatabase::needsLogOnDialog(*db));
    setAdminPassword(QString(), "Geheim");
    // An ASSERT, since the last check shows something only if the dialog was not already needed
    // before Anna was added.
    ASSERT_FALSE(userdb::UserDatabase::needsLogOnDialog(*db));
    addUser("Anna");
    EXPECT_TRUE(userdb::UserDatabase::needsLogOnDialog(*db));
}

// Zora is added before Anna, so the expected order shows that the users are sorted and not listed
// as created.
TEST_F(LogonModelTest, ListHoldsNewUserEntryAdministratorThenUsersUnlessForbidden)
{
    addUser("Zora");
    addUser("Anna");
    LogOnModel model(*db, settings, key());
    model.load();
    QStringList texts;
    for (const auto& e : model.entries())
        texts << e.text;
    EXPECT_EQ(texts, QStringList({"(Als neuer Benutzer anmelden)", "Administrator", "Anna", "Zora"}));

    // The right is stored with the Administrator but governs the list as a whole: with "0" the
    // new-user entry disappears and the Administrator moves up to the front.
    setRight("Administrator", "AnmeldenAlsNeuerBenutzerZulassen", "0");
    model.load();
    EXPECT_EQ(model.entries().front().text, "Administrator");
}

TEST_F(LogonModelTest, AutomaticLogOnBySwitchesNeverWithPasswordNeverAfterLogOff)
{
    addUser("Anna");
    addUser("Bert", "Kennwort");
    LogOnModel model(*db, settings, key());
    model.load();
    struct Case { QString commandLine; QString osUser; bool dontAutolog; QString expected; };
    // A switch without a name picks the Administrator, who has no password here. In the second row
    // the name ends before the next switch, so "anna" is looked up and found as "Anna" in spite of
    // the case. An empty expected text means that nobody is logged on automatically.
    const Case cases[] = {
        {"/Benutzer", "x", false, "Administrator"},
        {"/benutzer anna /BudgetsAktualisieren", "x", false, "Anna"},
        {"/BENUTZER Anna", "x", false, "Anna"},
        {"/Benutzer Bert", "x", false, ""},          // has a password
        {"/Benutzer Niemand", "x", false, ""},
        {"/AutoAnmelden", "anna", false, "Anna"},    // OS user, upper-cased
        {"/autoanmelden", "anna", true, ""},         // after a log-off
        {"/Benutzer Anna", "x", true, ""},
        {"", "anna", false, ""},
    };
    for (const Case& c : cases) {
        const auto choice = model.automaticChoice(c.commandLine, c.osUser, c.dontAutolog);
        // A missing choice becomes a null QString, which Qt treats as equal to the empty text in
        // the table. The index is used only if there is a choice.
        EXPECT_EQ(choice ? model.entries()[size_t(*choice)].text : QString(), c.expected) << c.commandLine.toStdString();
    }
    // The right replaces the command-line switch: an empty command line chose nobody in the last
    // row above, and now it chooses the OS user.
    setRight("Administrator", "AutoAnmelden", "1");
    model.load();
    const auto bySwitch = model.automaticChoice("", "ANNA", false);
    ASSERT_TRUE(bySwitch);
    EXPECT_EQ(model.entries()[size_t(*bySwitch)].text, "Anna");
}

// Covers both refusal texts first, then a successful log-on of an ordinary user and of the
// Administrator, whose keys and folders are derived differently.
TEST_F(LogonModelTest, PasswordComparesWithoutCaseAndWrongOneIsRefusedWithTheText)
{
    addUser("Bert", "Kennwort");
    setAdminPassword("Admin1");
    LogOnModel model(*db, settings, key());
    model.load();
    const int bert = indexOf(model, "Bert");
    const int admin = indexOf(model, "Administrator");

    auto refused = model.logOn(bert, "falsch");
    EXPECT_FALSE(refused.user);
    EXPECT_EQ(refused.message,
              "Das angegebene Kennwort für den Benutzer 'Bert' ist nicht korrekt!\nSie können Sie nur als Bert "
              "anmelden, wenn Sie das richtige Kennwort eingeben.\n\nSollten Sie Ihr Kennwort nicht mehr wissen, "
              "wenden Sie sich an den Administrator.");
    // An empty entry for a user with a password gets its own text, not the one for a wrong
    // password.
    refused = model.logOn(admin, "");
    EXPECT_EQ(refused.message, "Sie haben kein Kennwort für den Benutzer 'Administrator' angegeben!\nSie können Sie "
                               "nur als Administrator anmelden, wenn Sie das richtige Kennwort eingeben.");

    // Outer blanks are dropped and case is ignored, so "  kENNWORT " matches the stored
    // "Kennwort".
    const auto ok = model.logOn(bert, "  kENNWORT ");
    ASSERT_TRUE(ok.user);
    EXPECT_EQ(ok.user->sBenutzername, "Bert");
    // The user key is the name plus an underscore and serves as prefix for the settings sections:
    // "Bert_" and "Options" give "Bert_Options". The Administrator's key further down is empty.
    EXPECT_EQ(ok.user->VNUserKey, "Bert_");
    EXPECT_EQ(ok.user->sDatenordner, test::homeDir() + "/daten/Bert/");
    EXPECT_EQ(ok.user->section("Options"), "Bert_Options");
    EXPECT_FALSE(ok.user->unlocked.databaseKey.isEmpty());
    // A successful log-on also leaves a mark in the user's row; NULL would mean that nothing was
    // written.
    EXPECT_FALSE(db->scalar("SELECT Angemeldet FROM Benutzer WHERE Benutzername = ?", {QString("Bert")}).isNull());

    // The Administrator's data folder comes from the settings. It is saved after load() and still
    // takes effect, so it is read at log-on; the closing slash is added there.
    settings.save("Global", "DatabaseFolder", test::homeDir() + "/admin");
    const auto adminOk = model.logOn(admin, "admin1");
    ASSERT_TRUE(adminOk.user);
    EXPECT_TRUE(adminOk.user->isAdministrator());
    EXPECT_EQ(adminOk.user->VNUserKey, "");
    EXPECT_EQ(adminOk.user->sDatenordner, test::homeDir() + "/admin/");
    EXPECT_FALSE(adminOk.user->unlocked.administratorKey.isEmpty());
}

// One user with "Beenden" set to "0" is enough to block ending for whoever sits at the dialog.
TEST_F(LogonModelTest, EndingRefusedWhileSomeUserMayNotEndUntilTheAdministratorLogsOn)
{
    addUser("Anna");
    setRight("Anna", "Beenden", "0");
    LogOnModel model(*db, settings, key());
    model.load();
    // A non-empty text is the refusal itself. The flag selects between two wordings, and the
    // dialog's reject() below yields the one for true.
    EXPECT_TRUE(model.quitRefusal(false).endsWith("beispielsweise der Administrator."));
    EXPECT_TRUE(model.quitRefusal(true).endsWith("z. B. der Administrator."));
    {
        sys::ScriptedMessageBoxService boxes;
        frmAnmelden dialog(model, boxes);
        dialog.Command3_Click();
        EXPECT_FALSE(dialog.quitRequested());
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown[0].icon, sys::MessageBoxService::Icon::Critical);
        EXPECT_TRUE(boxes.shown[0].text.startsWith("Vantrel kann nicht beendet werden, weil mindestens ein Benutzer"));
        dialog.reject();   // Escape, like the close box
        EXPECT_FALSE(dialog.quitRequested());
        EXPECT_TRUE(boxes.shown[1].text.endsWith("z. B. der Administrator."));
    }
    // A successful log-on changes the model's state: the same query that was refused above now
    // returns an empty text, which means ending is allowed.
    ASSERT_TRUE(model.logOn(indexOf(model, "Administrator"), "").user);
    EXPECT_TRUE(model.quitRefusal(false).isEmpty());
}

// The command line and the OS user are the same in both rounds, so the differing result comes from
// the flag that logOff() sets in the turn.
TEST_F(LogonModelTest, LogOffThenNewLogOnWithoutAutomaticChoice)
{
    addUser("Anna");
    LogOnModel model(*db, settings, key());
    UserTurn turn;
    sys::ScriptedMessageBoxService boxes;
    {
        frmAnmelden dialog(model, boxes);
        ASSERT_TRUE(dialog.loadAndTryAutomatic("/AutoAnmelden", "anna", turn.dontAutolog()));
        // The dialog ends with this block, while the turn goes on supplying the user to the lines
        // below.
        turn.begin(*dialog.loggedOn());
    }
    EXPECT_EQ(UserTurn::logOffCaption(*turn.user()), "Anna abmelden...");
    // Returns the user who was logged on and clears the turn, so the caller can still work with
    // the ended user's data.
    const auto ended = turn.logOff();
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->sBenutzername, "Anna");
    EXPECT_FALSE(turn.user());

    frmAnmelden again(model, boxes);
    EXPECT_FALSE(again.loadAndTryAutomatic("/AutoAnmelden", "anna", turn.dontAutolog()));
    // A manual log-on through the dialog's controls.
    again.Liste->setCurrentRow(1);
    // Row 1 is the Administrator, since row 0 holds the new-user entry; without a password the
    // click succeeds at once.
    again.Command1_Click();
    ASSERT_TRUE(again.loggedOn());
    EXPECT_TRUE(again.loggedOn()->isAdministrator());
}

// A refused password leaves the dialog usable: the same object accepts the right one at the end.
TEST_F(LogonModelTest, DialogKeepsOpenOnWrongPasswordAndShowsNoSecrets)
{
    addUser("Anna", "Geheim");
    LogOnModel model(*db, settings, key());
    sys::ScriptedMessageBoxService boxes;
    frmAnmelden dialog(model, boxes);
    EXPECT_FALSE(dialog.loadAndTryAutomatic("", "anna", false));
    dialog.preselect("Anna");
    EXPECT_EQ(dialog.Liste->currentItem()->text(), "Anna");
    EXPECT_TRUE(dialog.Command1->isEnabled());
    dialog.txtKennwort->setText("nein");
    dialog.Command1_Click();
    EXPECT_FALSE(dialog.loggedOn());
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].text.startsWith("Das angegebene Kennwort für den Benutzer 'Anna'"));
    // Anna's folder contains "daten", so this would catch a list entry that shows the path.
    for (int i = 0; i < dialog.Liste->count(); ++i)
        EXPECT_FALSE(dialog.Liste->item(i)->text().contains("daten"));

    dialog.show();
    dialog.txtKennwort->setText("geheim");
    // Emptied before the picture is taken, so that the saved image holds no trace of the password,
    // not even its length.
    dialog.txtKennwort->clear();
    const QString shot = test::outputDir() + "/logon-dialog.png";
    EXPECT_TRUE(dialog.grab().save(shot));
    dialog.txtKennwort->setText("GEHEIM");
    dialog.Command1_Click();
    EXPECT_TRUE(dialog.loggedOn());
}
