// The user dialogs against a real user database: template, names, adding,
// renaming, passwords (never in clear), removal. The host is a recording fake
// that builds connection databases itself and sets passwords through the key service.
#include "TestEnv.h"

#include "users/RightsList.h"
#include "users/UserDialogsHost.h"
#include "users/UserNames.h"
#include "users/UserRights.h"
#include "users/UserRemoval.h"
#include "users/UserStore.h"
#include "users/frmBenutzer.h"
#include "users/frmBenutzerEigenschaften.h"
#include "users/frmBenutzerKennwort.h"

#include "conndb/ConnectionDatabase.h"
#include "db/Database.h"
#include "settings/SettingsStore.h"
#include "sys/MessageBoxService.h"
#include "userdb/UserDatabase.h"
#include "userdb/UserKeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QDir>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::users;
using Answer = sys::MessageBoxService::Answer;

namespace {

// One key serves the built user database, the fake host's store and the key service. They all work
// on the same file, so a different key in one place would keep it from reading what the others
// wrote.
const QByteArray kInstallation = "test-installation-key";

// Stands in for the program around the dialogs. Requests and notifications are appended to
// `calls`, input is taken from `folders` and the scripted message boxes, and the two operations
// with real effects, building a database and setting a password, run against the test's own files.
// Tests steer it through the public fields before they click.
class FakeHost : public UserDialogsHost {
public:
    // The store works on the path given here, so the user database has to be built before a host
    // is created, as SetUp does. Settings go to an ini file of their own below the test home.
    explicit FakeHost(const QString& userDb) : store(userDb, kInstallation), settingsStore(test::homeDir() + "/fake.ini") {}

    sys::MessageBoxService& messages() override { return boxes; }
    settings::SettingsStore& settings() override { return settingsStore; }
    // Hands out the queued folders in order, one per call. An empty queue gives an empty string,
    // which the dialogs get as a cancelled browser, so a test queues a folder just before the
    // click that needs it.
    QString chooseFolder(QWidget*, const QString& title, const QString&) override
    {
        calls << "chooseFolder " + title;
        return folders.isEmpty() ? QString() : folders.takeFirst();
    }
    // Builds a real database file, but first records whether a user row already points at its
    // folder. That turns the required order, row first and database second, into something a test
    // can read from `calls`.
    bool buildConnectionDatabase(const QString& path, const QByteArray& newUserKey) override
    {
        // The row must be there already: the counter finds the folder and key through it.
        db::Database d = store.open(true);
        // Folders are stored with a trailing slash while absolutePath() comes without one, so the
        // slash is added before comparing. For ".../users/Bernd/Vantrel530.mdb" the query looks
        // for ".../users/Bernd/", and the log entry becomes "build Bernd known" if a row has it.
        const bool known = !d.scalar("SELECT Benutzername FROM Benutzer WHERE Datenordner = ?",
                                     {QFileInfo(path).absolutePath() + "/"}).isNull();
        calls << QString("build %1 %2").arg(QFileInfo(path).dir().dirName(), known ? "known" : "unknown");
        // Checked after the call is recorded and before any file is made, so a simulated failure
        // still shows up in `calls` but leaves no database behind.
        if (failBuild)
            return false;
        // An empty key is replaced by a fixed one, so that users without a key of their own get a
        // database too. Success is judged by the file being there.
        conndb::ConnectionDatabase::BuildNewDB(path, newUserKey.isEmpty() ? QByteArray("k") : newUserKey, 0, false);
        return QFileInfo::exists(path);
    }
    // Sets the password in the Administrator's name: verifies him with `adminPassword`, then lets
    // the key service change the entry of `keyName`. An empty result means success, any other text
    // is the refusal.
    QString setPassword(const QString& keyName, const QString& password) override
    {
        // The log says only whether a password was given, not which one, so tests compare against
        // "(some)" or "(none)".
        calls << "setPassword " + keyName + (password.isEmpty() ? " (none)" : " (some)");
        db::Database d = store.open();
        userdb::UserKeys keys(d, kInstallation);
        // The result's user is dereferenced on the next line, so `adminPassword` has to match the
        // Administrator's password in the database. A test that gives him one must set the field
        // as well.
        const auto admin = keys.verify(QString(), adminPassword);
        const auto status = keys.setPasswordAsAdministrator(*admin.user, keyName, password);
        return status == userdb::KeyStatus::Ok ? QString() : QString("refused");
    }
    void ownPasswordChanged() override { calls << "KENNWORT_GEÄNDERT"; }
    void userAdded() override { calls << "BENUTZER_HINZUGEFÜGT"; }
    void allUsersRemoved() override { calls << "BENUTZER_ALLE_GELÖSCHT"; }
    void usersChanged() override { calls << "usersChanged"; }
    void userRemoved(const QString& keyName) override { calls << "userRemoved " + keyName; }
    void administratorFolderChanged(const QString& folder) override { calls << "adminFolder " + folder; }
    // Read from the settings on each call, so a folder saved by a test or by a dialog takes effect
    // at once. Without the setting it is the "admin" folder below the test home.
    QString administratorFolder() override { return settingsStore.get("Global", "DatabaseFolder", test::homeDir() + "/admin/"); }
    // A fixed time, so that the label with the last log-on can be compared: 8:15 has to appear as
    // "08:15 Uhr".
    QDateTime administratorLoggedOnSince() override { return QDateTime(QDate(2026, 3, 2), QTime(8, 15)); }
    QString ownKeyName() override { return ownKey; }
    bool mayRemoveOwnPassword() override { return mayRemove; }
    QString backupFolder() override { return test::homeDir() + "/backup/"; }

    UserStore store;
    settings::SettingsStore settingsStore;
    sys::ScriptedMessageBoxService boxes;
    // Requests and notifications in the order they came. Nothing clears the list but the tests
    // themselves, so a check for a missing call covers everything since the last clear(),
    // including users added in preparation.
    QStringList calls;
    QStringList folders;
    QString adminPassword;
    // The key name of the user whose password the own-password page changes. It is the key name
    // and not the display name, which can differ after a renaming.
    QString ownKey = "Administrator";
    bool mayRemove = true;
    // Makes buildConnectionDatabase report failure, to see whether the dialog takes back the row
    // it has already written.
    bool failBuild = false;
};

// Gives each test a newly built user database and a new fake host, so rows, recorded calls and
// scripted answers do not carry over. The helpers drive the real dialogs by setting their fields
// and calling their click handlers, then look at the result through a database connection of their
// own.
class Users : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order matters: the old file goes first, then the database is built, and only then is
        // the host created, whose store uses that file. ASSERT stops the test here if there is no
        // database to work with.
        path = test::freshFile(test::homeDir() + "/VNBenutzer.dat");
        ASSERT_TRUE(userdb::UserDatabase::BuildUserDB(path, kInstallation));
        host = std::make_unique<FakeHost>(path);
        // Removing a user puts the copy of his database here, so the folder has to exist before a
        // dialog needs it.
        QDir().mkpath(test::homeDir() + "/backup");
    }

    // Opens the file independently of the host's store, so tests see what was really written and
    // not what a dialog still holds in memory.
    db::Database open() { return userdb::UserDatabase::open(path, kInstallation); }

    // Gives one string per row with the fields joined by "=". The columns Benutzername and
    // Ursprungsbenutzername of a new user Bernd come back as "Bernd=Bernd", and an empty last
    // field leaves the "=" at the end, as in "Chef=".
    QStringList rows(const QString& sql, const db::Params& params = {})
    {
        db::Database d = open();
        QStringList all;
        db::RowReader r = d.readRows(sql, params);
        while (r.next()) {
            QStringList fields;
            for (int i = 0; i < r.fieldNames().size(); ++i)
                fields << r.field(i).toString();
            all << fields.join("=");
        }
        return all;
    }

    // Adds a user through the dialog as the Administrator would.
    void addUser(const QString& name, const QString& folder, const QString& password = QString())
    {
        frmBenutzerEigenschaften::Opening opening;
        opening.entry = kNewUserEntry;
        // Taken from the database at this moment, so that users added by earlier calls count as
        // taken names.
        opening.otherNames = otherNames();
        frmBenutzerEigenschaften dialog(host->store, *host, opening);
        dialog.txtBenutzername->setText(name);
        // Has to be queued before the click, because the click asks the host for a folder and an
        // empty queue would count as cancelled.
        host->folders << folder;
        dialog.cmdDBOrdnerAussuchen_Click();
        if (!password.isEmpty()) {
            dialog.txtKennwort->setText(password);
            host->boxes.answers.clear();
        }
        // The repetition is asked by a modal dialog: answered through the confirmation text.
        confirmNextPassword(password);
        // With a password this call blocks in the modal confirmation until the timer set up above
        // has answered it. Calling confirmNextPassword afterwards would be too late.
        dialog.Command2_Click();
        // In a helper ASSERT leaves only the helper, not the calling test. The text of the last
        // message box is added because it usually names the reason for a refusal.
        ASSERT_EQ(dialog.result(), QDialog::Accepted) << lastBox().toStdString();
    }

    // The confirmation dialog of the next password check answers with `text`.
    void confirmNextPassword(const QString& text)
    {
        // A zero timer does not fire here but as soon as an event loop runs, which is the one of
        // the modal dialog opened by the next click. The text is captured by value, since this
        // function has returned by then.
        QTimer::singleShot(0, [text] {
            // The confirmation dialog is created inside the code under test, so there is no
            // pointer to it. It is found among the top-level widgets by its type, and the
            // visibility check passes over instances that are not on screen.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<frmBenutzerKennwort*>(w); d && d->isVisible()) {
                    d->txtKennwortBestaetigung->setText(text);
                    d->OKButton_Click();
                }
        });
    }

    // Collects the display name and the key name of each user. Both are needed: after Anna has
    // become Annette, "Anna" is still her key name and must not be given to somebody else.
    QStringList otherNames()
    {
        QStringList names;
        for (const auto& u : host->store.otherUsers())
            names << u.benutzername << u.ursprungsbenutzername;
        return names;
    }

    // Text of the box shown last, or an empty string if there was none, so it can be used in
    // failure messages without a check.
    QString lastBox() const { return host->boxes.shown.isEmpty() ? QString() : host->boxes.shown.last().text; }

    QString path;
    std::unique_ptr<FakeHost> host;
};

} // namespace

TEST(UserNames, FixedEntriesOthersAndFolderBreakersAreRefused)
{
    // One user's display name and key name in the flat form that otherNames() gives.
    const QStringList others{"Anna", "anna-key"};
    struct Case {
        QString name;
        NameProblem expected;
    };
    // Three groups: usable names, names already taken by a fixed entry or another user without
    // regard to case, and names that cannot be a folder, because the name becomes the last part of
    // the user's folder. A space inside is allowed, two dots in a row are not, even in the middle
    // as in "x..y".
    const QList<Case> cases{
        {"", NameProblem::Empty},
        {"Bernd", NameProblem::None},
        {"Anna Maria", NameProblem::None},
        {"ADMINISTRATOR", NameProblem::Taken},
        {"neuen benutzer hinzufügen", NameProblem::Taken},   // the fixed entry, any case
        {"(als neuer benutzer anmelden)", NameProblem::Taken},
        {"ANNA", NameProblem::Taken},
        {"Anna-Key", NameProblem::Taken},                     // another user's key name
        {"a/b", NameProblem::NotAFolderName},
        {"a\\b", NameProblem::NotAFolderName},
        {"..", NameProblem::NotAFolderName},
        {"x..y", NameProblem::NotAFolderName},
        {".", NameProblem::NotAFolderName},
        {QString("Tab") + QChar(9), NameProblem::NotAFolderName},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkUserName(c.name, others), c.expected) << c.name.toStdString();
}

TEST(UserNames, DerivedFolderStaysBelowTheStandardFolder)
{
    const QString base = test::homeDir() + "/users/";
    // The standard folder may come with or without its trailing slash; both forms give the same
    // result, which ends in a slash itself.
    EXPECT_EQ(derivedFolder(base, "Anna"), base + "Anna/");
    EXPECT_EQ(derivedFolder(test::homeDir() + "/users", "Anna"), base + "Anna/");
    // An empty result is the refusal. Callers must check for it, as there is no other sign that
    // the name would lead out of the standard folder or name no folder of its own.
    EXPECT_TRUE(derivedFolder(base, "../outside").isEmpty());
    EXPECT_TRUE(derivedFolder(base, "..").isEmpty());
    EXPECT_TRUE(derivedFolder(base, "").isEmpty());
}

TEST_F(Users, TemplateWithoutRowsShowsDefaultsAndOkWritesFourteenRowsAtOnce)
{
    frmBenutzer window(host->store, *host);
    // The fixed entry for new users and the Administrator, whom a newly built database already
    // contains.
    EXPECT_EQ(window.Liste->count(), 2);
    EXPECT_EQ(window.Liste->item(0)->text(), QString(kNewUserEntry));
    EXPECT_EQ(window.Liste->item(1)->text(), QString("Administrator"));
    const RightStates shown = window.lvwBenutzerrechte->states();
    for (int i = 0; i < kRightCount; ++i)
        EXPECT_EQ(shown[i], i != 0 && i != 2) << rightsTable()[i].name;   // only Löschen and Verwerfen off
    EXPECT_TRUE(window.optSpeicherortSelber->isChecked());
    EXPECT_EQ(window.txtDBOrdner->text(), QString("(Noch nicht festgelegt)"));
    EXPECT_EQ(window.cmdDBOrdnerAussuchen->text(), QString("Jetzt festlegen..."));
    EXPECT_FALSE(window.cmdDBOrdnerAussuchen->isEnabled());
    EXPECT_TRUE(window.chkAnmeldungNeuerBenutzer->isChecked());
    EXPECT_FALSE(window.chkAutoAnmelden->isChecked());

    window.lvwBenutzerrechte->toggle(0);   // Löschen granted
    window.cmdOK_Click();
    // The template for new users has no table of its own: its rows stand under the Administrator's
    // name in Benutzerrechte.
    EXPECT_EQ(rows("SELECT Rechtname, Rechtwert FROM Benutzerrechte WHERE Benutzername = 'Administrator'").size(), 14);
    EXPECT_EQ(rows("SELECT Rechtwert FROM Benutzerrechte WHERE Rechtname = ?", {QString("Löschen")}), QStringList{"1"});
    // An option that is off is written as "0" and not left out, so a later read does not fall back
    // to the default.
    EXPECT_EQ(rows("SELECT Rechtwert FROM Benutzerrechte WHERE Rechtname = 'AutoAnmelden'"), QStringList{"0"});

    // A second OK edits the rows instead of adding more; a folder adds the fifteenth.
    frmBenutzer again(host->store, *host);
    // The right that was granted above comes back from the rows; by default it would be off.
    EXPECT_TRUE(again.lvwBenutzerrechte->state(0));
    again.optSpeicherortDefiniert->setChecked(true);
    host->folders << test::homeDir() + "/users";
    again.cmdDBOrdnerAussuchen_Click();
    EXPECT_EQ(again.txtDBOrdner->text(), test::homeDir() + "/users/");
    EXPECT_EQ(again.cmdDBOrdnerAussuchen->text(), QString("Ordner ändern..."));
    // Whether folders are assigned and which folder was chosen are two separate rows. Switching
    // back sets SpeicherordnerZugewiesen to 0 but keeps the path in Speicherordner.
    again.optSpeicherortSelber->setChecked(true);   // the folder is still written
    again.cmdOK_Click();
    EXPECT_EQ(rows("SELECT Rechtname FROM Benutzerrechte").size(), 15);
    EXPECT_EQ(rows("SELECT Rechtwert FROM Benutzerrechte WHERE Rechtname = 'SpeicherordnerZugewiesen'"), QStringList{"0"});
    EXPECT_EQ(rows("SELECT Rechtwert FROM Benutzerrechte WHERE Rechtname = 'Speicherordner'"),
              QStringList{test::homeDir() + "/users/"});
}

TEST_F(Users, AutomaticFoldersWithoutAFolderAreRefusedOnOkAndOnTabChange)
{
    frmBenutzer window(host->store, *host);
    window.regBenutzer->setCurrentIndex(1);
    window.optSpeicherortDefiniert->setChecked(true);
    // Leaving the page is refused while the folder is missing, so the current tab is 1 again
    // afterwards.
    window.regBenutzer->setCurrentIndex(2);
    EXPECT_EQ(window.regBenutzer->currentIndex(), 1);
    EXPECT_EQ(lastBox(), QString("Sie müssen noch den Standard-Speicherordner für neue Benutzer angeben."));
    // No folder is queued, so the fake browser returns an empty string. OK must then neither store
    // rows nor close the window.
    window.cmdOK_Click();   // the browser opens at once; cancelled
    EXPECT_TRUE(host->calls.last().startsWith("chooseFolder"));
    EXPECT_TRUE(rows("SELECT Rechtname FROM Benutzerrechte").isEmpty());
    EXPECT_EQ(window.result(), 0);
}

TEST_F(Users, AddingMakesTheFolderStoresAVerifierAndBuildsTheDatabaseAfterTheRow)
{
    const QString base = test::homeDir() + "/users/";
    QDir().mkpath(base);
    frmBenutzer window(host->store, *host);
    window.optSpeicherortDefiniert->setChecked(true);
    host->folders << base;
    window.cmdDBOrdnerAussuchen_Click();
    // Changes one right away from its default, so the check at the end can tell a copied template
    // from the built-in defaults.
    window.lvwBenutzerrechte->toggle(3);   // Überwachen off for new users

    frmBenutzerEigenschaften::Opening opening;
    opening.entry = kNewUserEntry;
    // The settings come from the open window and not from the database. The new user must
    // therefore get the folder and rights shown there, although OK was not pressed.
    opening.templateSettings = window.shownSettings();   // not saved yet
    frmBenutzerEigenschaften dialog(host->store, *host, opening);
    EXPECT_EQ(dialog.txtDBOrdner->text(), QString("(Wird nach Eingabe des Benutzernamens automatisch festgelegt)"));
    // Spaces around the name are dropped before it is stored and before the folder is derived; the
    // expected row and the folder are both plain "Bernd".
    dialog.txtBenutzername->setText("  Bernd  ");
    dialog.txtKennwort->setText("Geheim1");
    confirmNextPassword("GEHEIM1");   // any case confirms
    dialog.Command2_Click();
    ASSERT_EQ(dialog.result(), QDialog::Accepted) << lastBox().toStdString();

    // Display name and key name are the same when a user is added and differ only after a
    // renaming. The folder is the standard folder plus the name plus a slash.
    EXPECT_EQ(rows("SELECT Benutzername, Ursprungsbenutzername, Datenordner FROM Benutzer WHERE Benutzername <> 'Administrator'"),
              QStringList{"Bernd=Bernd=" + base + "Bernd/"});
    EXPECT_TRUE(QFileInfo::exists(base + "Bernd/Vantrel530.mdb"));
    // "known" is the proof of the order: the fake found the row with this folder when it was asked
    // to build the database.
    EXPECT_TRUE(host->calls.contains("build Bernd known")) << host->calls.join("; ").toStdString();
    EXPECT_TRUE(host->calls.contains("BENUTZER_HINZUGEFÜGT"));
    EXPECT_TRUE(dialog.userListChanged());
    // Never the password itself: a verifier, and it checks.
    const QString kennwort = rows("SELECT Kennwort FROM Benutzer WHERE Benutzername = 'Bernd'").value(0);
    EXPECT_FALSE(kennwort.contains("Geheim1", Qt::CaseInsensitive));
    // Entered as "Geheim1" and accepted as "geheim1": passwords are compared without regard to
    // case.
    EXPECT_TRUE(host->store.isPassword("Bernd", "geheim1"));
    EXPECT_FALSE(rows("SELECT Angelegt FROM Benutzer WHERE Benutzername = 'Bernd'").value(0).isEmpty());
    EXPECT_EQ(rows("SELECT Rechtwert FROM Benutzerrechte WHERE Benutzername = 'Bernd' AND Rechtname = ?", {QString("Überwachen")}),
              QStringList{"0"});
    EXPECT_EQ(rows("SELECT Rechtname FROM Benutzerrechte WHERE Benutzername = 'Bernd'").size(), kRightCount);
}

TEST_F(Users, RefusedNamesAndAFailedDatabaseLeaveNothingStored)
{
    addUser("Anna", test::homeDir() + "/anna");
    struct Case {
        QString name;
        QString message;
    };
    // Only part of each message is compared. The name of three spaces counts as empty once it is
    // trimmed, and "../../etc" is refused as a folder name although a valid folder is chosen
    // separately.
    const QList<Case> cases{
        {"anna", "Ein Benutzer mit Namen 'anna' ist bereits in Vantrel eingerichtet!"},
        {"Neuen Benutzer Hinzufügen", "ist bereits in Vantrel eingerichtet!"},
        {"   ", "Geben Sie einen Namen für den Benutzer an."},
        {"../../etc", "kann nicht verwendet werden"},
    };
    // A new dialog for each case, so no name or folder is left over from the one before.
    for (const Case& c : cases) {
        frmBenutzerEigenschaften::Opening opening;
        opening.entry = kNewUserEntry;
        opening.otherNames = otherNames();
        frmBenutzerEigenschaften dialog(host->store, *host, opening);
        dialog.txtBenutzername->setText(c.name);
        host->folders << test::homeDir() + "/other";
        dialog.cmdDBOrdnerAussuchen_Click();
        dialog.Command2_Click();
        EXPECT_NE(dialog.result(), QDialog::Accepted) << c.name.toStdString();
        EXPECT_TRUE(lastBox().contains(c.message)) << lastBox().toStdString();
    }
    // From here on the host reports that the database could not be built. The row is already
    // written by then, so the dialog has to remove it again together with its rights.
    host->failBuild = true;
    frmBenutzerEigenschaften::Opening opening;
    opening.entry = kNewUserEntry;
    frmBenutzerEigenschaften dialog(host->store, *host, opening);
    dialog.txtBenutzername->setText("Carl");
    host->folders << test::homeDir() + "/carl";
    dialog.cmdDBOrdnerAussuchen_Click();
    dialog.Command2_Click();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(lastBox().startsWith("Beim Anlegen der Verbindungsdatenbank"));
    EXPECT_EQ(rows("SELECT Benutzername FROM Benutzer ORDER BY Benutzername"), (QStringList{"Administrator", "Anna"}));
    EXPECT_TRUE(rows("SELECT Rechtname FROM Benutzerrechte WHERE Benutzername = 'Carl'").isEmpty());
}

TEST_F(Users, RenameMovesTheRightsAndKeepsTheKeyName)
{
    addUser("Anna", test::homeDir() + "/anna");
    {
        db::Database d = open();   // a right row missing, as in older files
        // Renaming must not rely on a complete set of rows. With one missing, merely updating the
        // name would leave one row too few; the check below expects all of them under the new
        // name.
        d.execute("DELETE FROM Benutzerrechte WHERE Benutzername = 'Anna' AND Rechtname = 'Beenden'");
    }
    frmBenutzerEigenschaften::Opening opening;
    opening.entry = "Anna";
    opening.otherNames = otherNames();
    frmBenutzerEigenschaften dialog(host->store, *host, opening);
    EXPECT_EQ(dialog.windowTitle(), QString("Eigenschaften von Anna"));
    EXPECT_TRUE(dialog.txtKennwort->text().isEmpty());   // no password
    dialog.txtBenutzername->setText("Annette");
    dialog.txtNotizen->setPlainText("Wohnt oben");
    // Switches the first right, Löschen, on in the same step as the renaming, so the new value has
    // to arrive under the new name.
    dialog.lvwBenutzerrechte->toggle(0);
    dialog.Command2_Click();
    ASSERT_EQ(dialog.result(), QDialog::Accepted) << lastBox().toStdString();
    // Looked up by the key name, which must still be "Anna" after the renaming, while the display
    // name and the notes have changed.
    EXPECT_EQ(rows("SELECT Benutzername, Ursprungsbenutzername, Notizen FROM Benutzer WHERE Ursprungsbenutzername = 'Anna'"),
              QStringList{"Annette=Anna=Wohnt oben"});
    EXPECT_EQ(rows("SELECT Rechtname FROM Benutzerrechte WHERE Benutzername = 'Annette'").size(), kRightCount);
    EXPECT_TRUE(rows("SELECT Rechtname FROM Benutzerrechte WHERE Benutzername = 'Anna'").isEmpty());
    EXPECT_EQ(rows("SELECT Rechtwert FROM Benutzerrechte WHERE Benutzername = 'Annette' AND Rechtname = ?",
                   {QString("Löschen")}),
              QStringList{"1"});
    EXPECT_TRUE(dialog.userListChanged());
    EXPECT_FALSE(host->calls.join(";").contains("setPassword"));   // the password was not touched
}

TEST_F(Users, PasswordIsNeverShownAndChangesGoThroughTheKeyHolder)
{
    addUser("Anna", test::homeDir() + "/anna", "alt");
    ASSERT_TRUE(host->store.isPassword("Anna", "ALT"));
    frmBenutzerEigenschaften::Opening opening;
    opening.entry = "Anna";
    opening.otherNames = otherNames();
    {
        frmBenutzerEigenschaften dialog(host->store, *host, opening);
        // A user with a password gets a fixed placeholder in the field, one without gets an empty
        // field. The dialog can tell by it whether something was typed.
        EXPECT_EQ(dialog.txtKennwort->text(), frmBenutzerKennwort::placeholder());   // masked stand-in
        dialog.Command2_Click();   // untouched: no password operation
        // The log has not been cleared since Anna was added, so this also shows that the first
        // password of a new user does not go through the host's setPassword.
        EXPECT_FALSE(host->calls.join(";").contains("setPassword"));
    }
    {
        frmBenutzerEigenschaften dialog(host->store, *host, opening);
        dialog.txtKennwort->setText("neu");
        confirmNextPassword("Neu");
        dialog.Command2_Click();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(host->calls.contains("setPassword Anna (some)"));
        // Checked against the database in a third spelling, so the change has really been stored
        // by the key service and is not just recorded in the log.
        EXPECT_TRUE(host->store.isPassword("Anna", "NEU"));
        EXPECT_TRUE(lastBox().startsWith("Sie haben das Kennwort von Anna geändert!"));
    }
    {
        // A repetition that does not match undoes the change.
        frmBenutzerEigenschaften dialog(host->store, *host, opening);
        dialog.txtKennwort->setText("anders");
        confirmNextPassword("falsch");
        // The wrong repetition is entered first. This later timer then closes the confirmation if
        // it is still open; otherwise its modal loop would go on and Command2_Click would not
        // return.
        QTimer::singleShot(50, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<frmBenutzerKennwort*>(w); d && d->isVisible())
                    d->reject();
        });
        dialog.Command2_Click();
        EXPECT_EQ(lastBox(), QString("Die Kennwortänderung wurde rückgängig gemacht. Das Kennwort wurde nicht geändert."));
        EXPECT_TRUE(host->store.isPassword("Anna", "neu"));
    }
}

TEST_F(Users, OwnPasswordPageChecksBeforeAnythingIsStored)
{
    addUser("Anna", test::homeDir() + "/anna", "alt");
    // The page works on the host's own user, so from here it changes Anna's password and not the
    // Administrator's.
    host->ownKey = "Anna";
    host->calls.clear();
    struct Case {
        QString neu, repeated;
        bool mayRemove;
        QList<Answer> answers;
        QString message;      // last box
        QString call;         // setPassword call expected, empty: none
    };
    // The rows build on each other. The first four must change nothing, so the password is still
    // "alt" when " ALT " comes: trimmed and without regard to case it is the same word, so it is
    // stored but no notice appears. The last row then sets "Neu", which the check after the loop
    // relies on.
    const QList<Case> cases{
        {"neu", "", true, {}, "Sie haben Ihr neues Kennwort noch nicht bestätigt!", ""},
        {"neu", "new", true, {}, "Das zur Bestätigung angegebene Kennwort stimmt nicht", ""},
        {"", "", false, {}, "Sie müssen ein Kennwort für die Anmeldung bei Vantrel angeben!", ""},
        {"", "", true, {Answer::No}, "Sind Sie sicher, dass Sie Ihr Kennwort löschen möchten?", ""},
        {" ALT ", "alt", true, {}, "", "setPassword Anna (some)"},   // only the case: no notice
        {"Neu", "NEU", true, {}, "Ihr Kennwort wurde geändert.", "setPassword Anna (some)"},
    };
    for (const Case& c : cases) {
        host->calls.clear();
        host->boxes.shown.clear();
        host->mayRemove = c.mayRemove;
        host->boxes.answers = c.answers;
        frmBenutzerKennwort dialog(host->store, *host);
        EXPECT_EQ(dialog.windowTitle(), QString("Kennwort ändern"));
        dialog.txtKennwortNeu->setText(c.neu);
        dialog.txtKennwortBestaetigung->setText(c.repeated);
        dialog.OKButton_Click();
        // An empty message in the table means that no box may have appeared at all, not that its
        // text does not matter.
        EXPECT_TRUE(c.message.isEmpty() ? host->boxes.shown.isEmpty() : lastBox().contains(c.message))
            << c.neu.toStdString() << ": " << lastBox().toStdString();
        EXPECT_EQ(host->calls.contains(c.call), !c.call.isEmpty()) << host->calls.join(";").toStdString();
        // A stored password must also be announced to the rest of the program.
        if (!c.call.isEmpty())
            EXPECT_TRUE(host->calls.contains("KENNWORT_GEÄNDERT"));
    }
    EXPECT_TRUE(host->store.isPassword("Anna", "neu"));
    // Removal confirmed: the user has no password any more.
    host->boxes.answers = {Answer::Yes};
    frmBenutzerKennwort dialog(host->store, *host);
    dialog.txtKennwortNeu->clear();
    dialog.txtKennwortBestaetigung->clear();
    dialog.OKButton_Click();
    EXPECT_TRUE(host->calls.contains("setPassword Anna (none)"));
    db::Database d = open();
    EXPECT_FALSE(userdb::UserKeys(d, kInstallation).hasPassword("Anna"));
}

TEST_F(Users, RemovalKeepsACopyDeletesRowsSectionsAndTellsOnceWhenAlone)
{
    addUser("Anna", test::homeDir() + "/anna");
    addUser("Bernd", test::homeDir() + "/shared");
    addUser("Carl", test::homeDir() + "/carl");
    {
        db::Database d = open();   // Bernd and Dora share a folder
        // Carl's row now names Bernd's folder, with the trailing slash as it is stored. Two users
        // then share one database, and removing the first must leave it to the second.
        d.execute("UPDATE Benutzer SET Datenordner = ? WHERE Benutzername = 'Carl'", {test::homeDir() + "/shared/"});
    }
    // Settings sections begin with the key name of the user. Bernd's section is there to show that
    // only those of the removed user disappear.
    host->settingsStore.save("Anna_Options", "X", "1");
    host->settingsStore.save("Anna_Phonebook", "Y", "1");
    host->settingsStore.save("Bernd_Options", "X", "1");

    frmBenutzer window(host->store, *host);
    // The fixed entry, the Administrator and the three users added above.
    ASSERT_EQ(window.Liste->count(), 5);
    // Selects by the text shown in the list. The old selection is cleared first, so a name that is
    // not found leaves nothing selected.
    const auto select = [&](const QString& name) {
        window.Liste->clearSelection();
        for (int i = 0; i < window.Liste->count(); ++i)
            if (window.Liste->item(i)->text() == name)
                window.Liste->item(i)->setSelected(true);
    };

    select("Administrator");
    window.Command1_Click();
    EXPECT_TRUE(lastBox().startsWith("Der Administrator kann nicht entfernt werden!"));

    select("Anna");
    // Cancel is the answer to the question before the removal; the list must stay as it was.
    host->boxes.answers = {Answer::Cancel};
    window.Command1_Click();
    EXPECT_TRUE(lastBox().contains("Sicherungskopie im Vantrel-Programmordner"));
    EXPECT_EQ(window.Liste->count(), 5);

    // Anna is still selected from the cancelled attempt, so only the answer has to be given anew.
    host->boxes.answers = {Answer::Ok};
    window.Command1_Click();
    EXPECT_EQ(window.Liste->count(), 4);
    EXPECT_TRUE(rows("SELECT Benutzername FROM Benutzer WHERE Benutzername = 'Anna'").isEmpty());
    EXPECT_TRUE(rows("SELECT Rechtname FROM Benutzerrechte WHERE Benutzername = 'Anna'").isEmpty());
    // The key rows hang on the key name and have to go too, or a later user with the same name
    // would meet the old keys.
    EXPECT_TRUE(rows("SELECT [Schlüsselart] FROM [Benutzerschlüssel] WHERE Ursprungsbenutzername = 'Anna'").isEmpty());
    EXPECT_FALSE(host->settingsStore.sections().contains("Anna_Options"));
    EXPECT_FALSE(host->settingsStore.sections().contains("Anna_Phonebook"));
    EXPECT_TRUE(host->settingsStore.sections().contains("Bernd_Options"));
    // The copy is in the backup folder and the original is gone, so for a folder used by one user
    // the database is in effect moved.
    EXPECT_TRUE(QFileInfo::exists(host->backupFolder() + "Ehemalige Datenbank von Anna.mdb"));
    EXPECT_FALSE(QFileInfo::exists(test::homeDir() + "/anna/Vantrel530.mdb"));
    EXPECT_TRUE(host->calls.contains("userRemoved Anna"));

    select("Bernd");
    host->boxes.answers = {Answer::Ok};
    window.Command1_Click();
    EXPECT_TRUE(host->boxes.shown.at(host->boxes.shown.size() - 1).text.contains("nicht gelöscht"));
    // Because Carl's row still points here, the file stays and no copy is made; the box tells the
    // user so.
    EXPECT_TRUE(QFileInfo::exists(test::homeDir() + "/shared/Vantrel530.mdb"));   // Carl still uses it
    EXPECT_FALSE(QFileInfo::exists(host->backupFolder() + "Ehemalige Datenbank von Bernd.mdb"));
    // Carl is left, so the message that all users are gone must not come yet. It is due with the
    // last one, and exactly once.
    EXPECT_FALSE(host->calls.contains("BENUTZER_ALLE_GELÖSCHT"));

    select("Carl");
    host->boxes.answers = {Answer::Ok};
    window.Command1_Click();
    EXPECT_EQ(window.Liste->count(), 2);
    EXPECT_EQ(host->calls.count("BENUTZER_ALLE_GELÖSCHT"), 1);
    // The compacted user database opens with the installation key.
    EXPECT_EQ(rows("SELECT Benutzername FROM Benutzer"), QStringList{"Administrator"});
}

// Log-on mode (the counter's "(Als neuer Benutzer anmelden)"): the template decides
// the folder and whether a password is needed; a folder that already holds a
// database is never taken over by the new user.
TEST_F(Users, LogOnModeFollowsTheTemplate)
{
    // Her folder holds a database and serves further down as the folder that must be refused.
    addUser("Anna", test::homeDir() + "/anna");
    const QString base = test::homeDir() + "/neu/";
    frmBenutzerEigenschaften::Opening opening;
    opening.entry = kNewUserEntry;
    opening.logOn = true;
    opening.otherNames = otherNames();
    opening.templateSettings.speicherordnerZugewiesen = true;
    opening.templateSettings.speicherordner = base;
    // The template right decides about the password: without the right to remove it, a new user
    // has to give one when logging on.
    opening.templateSettings.rights[rightIndex("KennwortLöschen")] = false;
    {
        frmBenutzerEigenschaften dialog(host->store, *host, opening);
        EXPECT_EQ(dialog.windowTitle(), QString("Als neuer Benutzer bei Vantrel anmelden"));
        EXPECT_EQ(dialog.regBenutzerEigenschaften->count(), 2);   // no rights tab
        EXPECT_TRUE(dialog.txtDBOrdner->isHidden());
        EXPECT_EQ(dialog.Label1->text(), QString("Ihr Name:"));
        dialog.txtBenutzername->setText("");
        // The same dialog is used for three attempts. A refusal leaves it open with its entries,
        // so only the missing part is filled in each time.
        dialog.Command2_Click();
        EXPECT_EQ(lastBox(), QString("Geben Sie den Namen an, unter dem Sie sich bei Vantrel anmelden möchten."));
        dialog.txtBenutzername->setText("Dora");
        dialog.Command2_Click();   // no password, and the template demands one
        EXPECT_TRUE(lastBox().startsWith("Sie müssen ein Kennwort angeben"));
        dialog.txtKennwort->setText("rot");
        confirmNextPassword("ROT");
        dialog.Command2_Click();
        ASSERT_EQ(dialog.result(), QDialog::Accepted) << lastBox().toStdString();
        // Only a successful run fills created(), so it is checked before it is dereferenced. It
        // carries what the log-on needs next: key name, folder and the key of the new database.
        ASSERT_TRUE(dialog.created());
        EXPECT_EQ(dialog.created()->keyName, QString("Dora"));
        EXPECT_EQ(dialog.created()->datenordner, base + "Dora/");
        EXPECT_FALSE(dialog.created()->databaseKey.isEmpty());
    }
    // Without an assigned folder the folder is proposed and stays changeable; a
    // folder with somebody's database in it is refused.
    opening.templateSettings.speicherordnerZugewiesen = false;
    // With this right granted Emil can be added without a password, so no confirmation has to be
    // answered below.
    opening.templateSettings.rights[rightIndex("KennwortLöschen")] = true;
    opening.proposedFolderBase = test::homeDir() + "/vorschlag";
    // Read again, because Dora has been added in the meantime.
    opening.otherNames = otherNames();
    frmBenutzerEigenschaften dialog(host->store, *host, opening);
    EXPECT_FALSE(dialog.txtDBOrdner->isHidden());
    dialog.txtBenutzername->setText("Emil");
    // Checking the name also fills in the proposed folder: the base without a slash and "Emil"
    // give ".../vorschlag/Emil/".
    ASSERT_TRUE(dialog.checkName());
    EXPECT_EQ(dialog.txtDBOrdner->text(), test::homeDir() + "/vorschlag/Emil/");
    // Two folders for a single click: after refusing the first the dialog asks again by itself,
    // and takes the second from the queue.
    host->folders << test::homeDir() + "/anna" << test::homeDir() + "/emil";
    dialog.cmdDBOrdnerAussuchen_Click();   // Anna's folder refused, then another taken
    EXPECT_TRUE(host->boxes.shown.at(host->boxes.shown.size() - 1).text.contains("befindet sich bereits eine "
                                                                                  "Vantrel-Verbindungsdatenbank"));
    EXPECT_EQ(dialog.txtDBOrdner->text(), test::homeDir() + "/emil/");
    dialog.Command2_Click();
    ASSERT_EQ(dialog.result(), QDialog::Accepted) << lastBox().toStdString();
    EXPECT_EQ(rows("SELECT Datenordner FROM Benutzer WHERE Benutzername = 'Emil'"), QStringList{test::homeDir() + "/emil/"});
    EXPECT_TRUE(QFileInfo::exists(test::homeDir() + "/anna/Vantrel530.mdb"));
}

// A template that fails on its last row stores none of them (one transaction).
TEST_F(Users, TemplateThatCannotBeStoredLeavesNoRow)
{
    frmBenutzer window(host->store, *host);
    window.optSpeicherortDefiniert->setChecked(true);
    // The fake returns the path as it is, so the folder need not exist. The length is noticed only
    // when the row is written, after other rows of the template.
    host->folders << test::homeDir() + "/" + QString(300, QChar('x'));   // longer than the 255 of Rechtwert
    window.cmdDBOrdnerAussuchen_Click();
    window.cmdOK_Click();
    EXPECT_TRUE(lastBox().startsWith("Die Einstellungen konnten nicht gespeichert werden:")) << lastBox().toStdString();
    EXPECT_NE(window.result(), QDialog::Accepted);
    // The template had no rows before, so a single one here would mean that part of it was stored.
    EXPECT_TRUE(rows("SELECT Rechtname FROM Benutzerrechte").isEmpty());
}

// The Administrator's folder: a setting, not his row; the database goes with it and
// the program goes on with the new folder.
TEST_F(Users, AdministratorFolderMovesTheDatabaseAndTheSetting)
{
    const QString oldFolder = test::homeDir() + "/admin/";
    const QString newFolder = test::homeDir() + "/admin-neu/";
    QDir().mkpath(oldFolder);
    QDir().mkpath(newFolder);
    // Built directly, because the Administrator's database is not made by this dialog; without the
    // file there would be nothing to move.
    conndb::ConnectionDatabase::BuildNewDB(oldFolder + "Vantrel530.mdb", "k", 0, false);
    // Must be saved before the dialog is created, since the host answers the question for his
    // folder from this setting.
    host->settingsStore.save("Global", "DatabaseFolder", oldFolder);
    frmBenutzerEigenschaften::Opening opening;
    opening.entry = "Administrator";
    frmBenutzerEigenschaften dialog(host->store, *host, opening);
    EXPECT_EQ(dialog.regBenutzerEigenschaften->count(), 2);   // no rights
    EXPECT_EQ(dialog.Label1->text(), QString("Benutzername:  Administrator"));
    EXPECT_TRUE(dialog.lblLetzteAnmeldung->text().endsWith("08:15 Uhr")) << dialog.lblLetzteAnmeldung->text().toStdString();
    EXPECT_EQ(dialog.txtDBOrdner->text(), oldFolder);
    host->folders << newFolder;
    dialog.cmdDBOrdnerAussuchen_Click();
    dialog.txtNotizen->setPlainText("Chef");
    dialog.Command2_Click();
    ASSERT_EQ(dialog.result(), QDialog::Accepted) << lastBox().toStdString();
    // The fake merely logs the change of folder, so the new value in the settings was written on
    // the dialog's side.
    EXPECT_EQ(host->settingsStore.get("Global", "DatabaseFolder"), newFolder);
    EXPECT_TRUE(QFileInfo::exists(newFolder + "Vantrel530.mdb"));
    EXPECT_FALSE(QFileInfo::exists(oldFolder + "Vantrel530.mdb"));
    EXPECT_TRUE(host->calls.contains("adminFolder " + newFolder));
    // The notes go into his row, the folder does not: Datenordner stays empty, hence nothing after
    // the "=".
    EXPECT_EQ(rows("SELECT Notizen, Datenordner FROM Benutzer WHERE Benutzername = 'Administrator'"), QStringList{"Chef="});
}
