// The start window against a real user database: rights, data folders and keys,
// the tray lists, and a second start's "VN_RestoreApp".
#include "QtPrinters.h"

#include "RecordingCounterParts.h"
#include "CounterState.h"
#include "SecondStart.h"
#include "frmStart.h"

#include "TestEnv.h"

#include "db/Database.h"
#include "ras/FakeRasBackend.h"
#include "settings/SettingsStore.h"
#include "sys/Desktop.h"
#include "sys/MessageBoxService.h"
#include "sys/ProcessLauncher.h"
#include "userdb/UserDatabase.h"
#include "userdb/UserKeys.h"
#include "window/frmHinweis.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::counter;

namespace {

// Shared ground for the start window tests: a fresh settings file, a user database holding the
// Administrator and Anna, and one prepared session for each of them. The constructor fills
// adminSession and annaSession but leaves state.session alone, so a test that depends on who is
// logged on assigns one of them first. The form was built on the same state object, which is why a
// session assigned later takes effect at its next call.
class CounterFrmStartTest : public ::testing::Test {
protected:
    // Only members that need arguments appear in the list; the scripted and recording ones are
    // default-built in declaration order. The body then builds the database, because the form
    // reads state.sBenutzerDB when it is asked something, not while it is constructed.
    CounterFrmStartTest()
        : settings(vantrel::test::freshFile(vantrel::test::homeDir() + "/frmstart.ini")),
          form(state, settings, boxes, launcher, ras, parts)
    {
        state.sBenutzerDB = vantrel::test::freshFile(vantrel::test::homeDir() + "/frmstart-VNBenutzer.dat");
        // The installation key belongs to this settings store. The same key has to build the
        // database, open it and serve UserKeys, and setRight() derives it again from the same
        // store.
        const QByteArray key = userdb::UserDatabase::installationKey(settings);
        // EXPECT rather than ASSERT, since a fatal assertion returns from the function and cannot
        // be used in a constructor.
        EXPECT_TRUE(userdb::UserDatabase::BuildUserDB(state.sBenutzerDB, key));
        annaFolder = vantrel::test::homeDir() + "/daten/Anna/";
        QDir().mkpath(annaFolder);
        auto db = userdb::UserDatabase::open(state.sBenutzerDB, key);
        userdb::UserKeys keys(db, key, 1000);
        userdb::NewUser anna;
        anna.benutzername = "Anna";
        anna.ursprungsbenutzername = "Anna";
        anna.datenordner = annaFolder;
        // createUser() returns Anna's own database key. It is kept because the tests compare
        // against it and open her connection database with it.
        annaKey = keys.createUser(anna);
        // Verifying with null name and null password yields the Administrator's record, from which
        // both of his keys are taken. No separate createUser() call is needed for him:
        // BuildUserDB() has already put him there.
        const auto admin = keys.verify(QString(), QString());
        adminSession.sBenutzername = "Administrator";
        adminSession.sDatenordner = vantrel::test::homeDir() + "/daten/Admin/";
        adminSession.databaseKey = admin.user->databaseKey;
        adminSession.administratorKey = admin.user->administratorKey;
        annaSession.sBenutzername = "Anna";
        annaSession.sUrsprungsbenutzername = "Anna";
        annaSession.VNUserKey = "Anna_";
        annaSession.sDatenordner = annaFolder;
        annaSession.databaseKey = annaKey;
    }

    // Stores one right for a user through its own database connection, as a change made from
    // outside the form would arrive. The form gets no notice of it, so a test sees the new value
    // only where the form reads rights afresh.
    void setRight(const QString& user, const QString& right, const QString& value)
    {
        auto db = userdb::UserDatabase::open(state.sBenutzerDB, userdb::UserDatabase::installationKey(settings));
        // Deleting first leaves exactly one row per user and right. Setting "1" and then "0" for
        // the same pair therefore replaces the value instead of leaving two contradicting rows.
        db.execute("DELETE FROM Benutzerrechte WHERE Benutzername = ? AND Rechtname = ?", {user, right});
        db.execute("INSERT INTO Benutzerrechte (Benutzername, Rechtname, Rechtwert) VALUES (?, ?, ?)",
                   {user, right, value});
    }

    settings::SettingsStore settings;
    sys::ScriptedMessageBoxService boxes;
    sys::RecordingProcessLauncher launcher;
    ras::FakeRasBackend ras;
    RecordingCounterParts parts;
    CounterState state;
    // Declared after everything it is constructed from. Members are built in declaration order and
    // destroyed in reverse, so the form receives finished objects and is gone before they are;
    // moving it further up would break both.
    frmStart form;
    QString annaFolder;
    QByteArray annaKey;
    CounterSession adminSession, annaSession;
};

// The Administrator passes without any row in Benutzerrechte. Anna goes through the three possible
// cases in turn: no row, "1" and "0" give false, true and false.
TEST_F(CounterFrmStartTest, EndingNeedsTheBeendenRightExceptForTheAdministrator)
{
    state.session = adminSession;
    EXPECT_TRUE(form.mayEndCounter());
    state.session = annaSession;
    EXPECT_FALSE(form.mayEndCounter());   // no row: withheld
    setRight("Anna", "Beenden", "1");
    EXPECT_TRUE(form.mayEndCounter());
    setRight("Anna", "Beenden", "0");     // read anew at each command
    EXPECT_FALSE(form.mayEndCounter());
}

TEST_F(CounterFrmStartTest, DatabaseKeysByDataFolder)
{
    // The Administrator's folder becomes known through this setting, Anna's through her row in the
    // user database. The expected list also fixes the order: the folder from the settings comes
    // first.
    settings.save("Global", "DatabaseFolder", adminSession.sDatenordner);
    EXPECT_EQ(form.knownDataFolders(), (QStringList{adminSession.sDatenordner, annaFolder}));

    // The key handed out depends on the session as well as on the folder: the same form answers
    // differently after state.session is exchanged.
    state.session = annaSession;
    EXPECT_EQ(form.databaseKeyFor(annaFolder), annaKey);
    EXPECT_EQ(form.databaseKeyFor(adminSession.sDatenordner), std::nullopt);   // not hers

    state.session = adminSession;
    // chopped(1) takes off the trailing slash, so ".../daten/Anna" must find the same key as
    // ".../daten/Anna/".
    EXPECT_EQ(form.databaseKeyFor(annaFolder.chopped(1)), annaKey);   // the Administrator sees every user's data
    EXPECT_EQ(form.databaseKeyFor(adminSession.sDatenordner), adminSession.databaseKey);
}

// Sends the commands as another program would, by text to the form's message box. The outcome has
// to be read from the disk, because send() returns 1 for the refused path as well as for the
// accepted one.
TEST_F(CounterFrmStartTest, BuildNewDatabaseThroughTheChannel)
{
    // The channel must be open before its handle is used as an address; the handle is what the
    // sender needs to reach this form.
    ASSERT_TRUE(form.openChannel());
    state.session = annaSession;
    const QString box = form.txtMessageLinker().handle();
    // A folder that exists but lies outside Anna's data folder. It is created on purpose, so that
    // a missing directory cannot be the reason why no file appears.
    const QString outside = vantrel::test::homeDir() + "/anderswo/Vantrel530.mdb";
    QDir().mkpath(vantrel::test::homeDir() + "/anderswo");
    EXPECT_EQ(ipc::MessageLinker::send(box, "BUILD_NEW_DATABASE", outside), 1);
    EXPECT_FALSE(QFile::exists(outside));

    const QString path = annaFolder + "Vantrel530.mdb";
    EXPECT_EQ(ipc::MessageLinker::send(box, "BUILD_NEW_DATABASE", path), 1);
    ASSERT_TRUE(QFile::exists(path));
    // Covers both commands: neither the refusal of the outside path nor the successful build puts
    // up a message box.
    EXPECT_TRUE(boxes.shown.isEmpty());
    auto db = db::Database::open(path, {}, annaKey);   // her key opens it
    EXPECT_TRUE(db.tableExists("Verbindungen"));
    db.close();
    // The new database is bound to the key of the user whose session was active. The
    // Administrator's own database key does not open it; he needs the key that databaseKeyFor()
    // finds for her folder.
    EXPECT_THROW(db::Database::open(path, {}, adminSession.databaseKey), db::DbError);

    EXPECT_EQ(ipc::MessageLinker::send(box, "FEIERTAGE_ZURÜCKSETZEN", path), 1);
    auto again = db::Database::open(path, {}, annaKey);
    // Checks only that holidays are present after the reset, not how many, so a change to the
    // built-in list does not break the test.
    EXPECT_GT(again.scalar("SELECT Count(*) FROM Feiertage").toLong(), 0);
}

TEST_F(CounterFrmStartTest, TrayListsAndTheirScreenshot)
{
    state.sSectionPhonebook = "Phonebook";
    // Each name is closed by "*#+", the last one too, so this text holds two targets, "Büro" and
    // "A&B", and no empty third one.
    settings.save("Phonebook", "ManualConnections", "Büro*#+A&B*#+");
    // Added out of order on purpose: the menu is expected to list them as "Arcor", "T-DSL", "Uni
    // Köln".
    for (const char* name : {"T-DSL", "Arcor", "Uni Köln"})
        ras.addEntry(name);
    form.TelefonbuchAuslesen();

    QStringList manual, phonebook;
    // The object name picks the list entries out of the menu, so other actions in it do not
    // disturb the comparison.
    for (QAction* a : form.findChild<QMenu*>("mnuTrayManuellStarten")->actions())
        if (a->objectName() == "mnuTrayVerbListe")
            manual << a->text() + "=" + a->data().toString();
    for (QAction* a : form.findChild<QMenu*>("mnuTrayRASStarten")->actions())
        phonebook << a->text();
    // A single "&" in a Qt menu text marks the shortcut letter and is not drawn. The caption
    // therefore doubles it, while data() keeps the plain name that is used for dialling.
    EXPECT_EQ(manual, (QStringList{"Büro=Büro", "A&&B=A&B"}));
    EXPECT_EQ(phonebook, (QStringList{"Arcor", "T-DSL", "Uni Köln"}));
    EXPECT_TRUE(form.trayAction("mnuTrayDash1")->isVisible());
    EXPECT_FALSE(form.trayAction("mnuTrayAnmelden")->isVisible());

    // A removed target: the former last entry is hidden before the lists are read again.
    settings.save("Phonebook", "ManualConnections", "Büro*#+");
    // This call has to come before the reading. The shorter list no longer reaches the second
    // entry, so reading alone would leave "A&B" on show.
    form.hideLastManualEntry();
    form.readPhonebookIntoTray();
    QStringList visible;
    // The visibility filter matters here, because an entry that has been dropped is hidden and may
    // still be among the menu's actions.
    for (QAction* a : form.findChild<QMenu*>("mnuTrayManuellStarten")->actions())
        if (a->objectName() == "mnuTrayVerbListe" && a->isVisible())
            visible << a->data().toString();
    EXPECT_EQ(visible, QStringList{"Büro"});

    // Dialling from the menu hands the name to the Remote Access layer as it is.
    form.findChild<QMenu*>("mnuTrayRASStarten")->actions().at(2)->trigger();
    // Index 2 is "Uni Köln" in the sorted order checked above. value(0) yields an empty record
    // when nothing was dialled, so the comparison fails cleanly instead of reading past the end.
    EXPECT_EQ(ras.callsOf(ras::FakeRasBackend::Op::DialEntry).value(0).argument, "Uni Köln");

    // The menu has never been shown and so has not been laid out; without this the picture could
    // have the wrong size.
    form.mnuTray()->adjustSize();
    const QPixmap shot = form.mnuTray()->grab();
    EXPECT_TRUE(shot.save(vantrel::test::outputDir() + "/counter-tray-menu.png"));
}

// Plays both starts in one process: the form's box makes the first claim, and a separate linker
// then finds the place taken. With no management window listening, the hand-over goes to the
// counter, which starts the program in its stead.
TEST_F(CounterFrmStartTest, SecondStartStartsTheManagementProgram)
{
    ASSERT_EQ(SecondStart::claim(form.startWindowBox()), SecondStart::Claim::First);
    ASSERT_TRUE(form.openChannel());
    ipc::MessageLinker other;
    EXPECT_EQ(SecondStart::claim(other), SecondStart::Claim::Running);

    EXPECT_EQ(SecondStart::handOver(), SecondStart::HandedTo::Counter);
    // Runs pending events so that the handed-over text has reached the form before the launcher's
    // record is examined.
    QCoreApplication::processEvents();
    ASSERT_EQ(launcher.starts.size(), 1);
    EXPECT_EQ(launcher.starts[0].program, "VNApp");
    // The handle after "/hWnd" is that of the form's own channel, so the started program knows
    // where to send its messages.
    EXPECT_EQ(launcher.starts[0].arguments,
              (QStringList{"/Usr", "", "/hWnd", form.txtMessageLinker().handle()}));
}

// The well-known name decides the route: as soon as a window listens under it, handOver() goes
// there, although the form holds the first claim.
TEST_F(CounterFrmStartTest, SecondStartOnlyRaisesARunningManagementWindow)
{
    ASSERT_EQ(SecondStart::claim(form.startWindowBox()), SecondStart::Claim::First);
    ipc::MessageLinker managementWindow;
    ASSERT_TRUE(managementWindow.listenWellKnown(ipc::kManagementMainWindow));
    QStringList texts;
    QObject::connect(&managementWindow, &ipc::MessageLinker::textReceived, [&](const QString& t) { texts << t; });

    EXPECT_EQ(SecondStart::handOver(), SecondStart::HandedTo::ManagementWindow);
    QCoreApplication::processEvents();
    EXPECT_EQ(texts, QStringList{"VN_RestoreApp"});
    EXPECT_TRUE(launcher.starts.isEmpty());   // the counter was not reached
}

// The idle icon's clicks: the middle button dials the system's default connection
// unless switched off; while a target dialog is open a left click starts nothing.
TEST_F(CounterFrmStartTest, TrayIconClicks)
{
    state.sSectionOptions = "Options";
    form.trayActivated(QSystemTrayIcon::MiddleClick);
    EXPECT_EQ(ras.callsOf(ras::FakeRasBackend::Op::DialDefault).size(), 1);
    // A stored "0" is what turns the dialling off, although the key's name reads the other way
    // round. With nothing stored, as for the first click, it is on.
    settings.save("Options", "NoMiddleMouseButtonFunctions", "0");
    form.trayActivated(QSystemTrayIcon::MiddleClick);
    EXPECT_EQ(ras.callsOf(ras::FakeRasBackend::Op::DialDefault).size(), 1);

    // While the flag is set, neither the left nor the right click does anything: no program starts
    // and no menu opens. The same left click works once the flag is cleared, which shows that the
    // flag alone held it back.
    state.RASZonenAngabeNow = true;
    form.trayActivated(QSystemTrayIcon::Trigger);
    form.trayActivated(QSystemTrayIcon::Context);
    EXPECT_TRUE(launcher.starts.isEmpty());
    EXPECT_FALSE(form.mnuTray()->isVisible());
    state.RASZonenAngabeNow = false;
    form.trayActivated(QSystemTrayIcon::Trigger);
    ASSERT_EQ(launcher.starts.size(), 1);
    EXPECT_EQ(launcher.starts[0].program, "VNApp");
}

// A left click on the idle icon tells about the middle button: only with a third
// button, tips on and the tip not switched off.
TEST_F(CounterFrmStartTest, LeftClickTipsAboutDiallingWithTheMiddleButton)
{
    struct Case {
        int buttons;
        int showTips;
        const char* dontShow;   // NoMiddleMouseButtonDialTip
        bool shown;
    };
    // The first two rows fulfil all conditions, with three and with five buttons. Each of the
    // others breaks exactly one, so a failure points to the condition that was missed.
    const Case cases[] = {{3, 1, "0", true}, {5, 1, "0", true}, {2, 1, "0", false}, {3, 0, "0", false},
                          {3, 1, "1", false}};
    sys::FixedDesktop desktop(true, false);
    form.setDesktop(desktop);
    state.sSectionOptions = "Options";
    // The list of top-level windows covers the whole application, not just this fixture, so a
    // leftover hint would be counted as this test's own.
    for (QWidget* top : QApplication::topLevelWidgets())   // a hint an earlier test left open
        if (auto* h = qobject_cast<window::frmHinweis*>(top))
            h->close();
    for (const Case& c : cases) {
        desktop.setPointerButtons(c.buttons);
        state.ShowTips = c.showTips;
        settings.save("DontShow", "NoMiddleMouseButtonDialTip", c.dontShow);
        form.trayActivated(QSystemTrayIcon::Trigger);
        QStringList tips;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* h = qobject_cast<window::frmHinweis*>(top); h && h->isVisible()) {
                tips << h->tag();
                EXPECT_TRUE(h->Label1->text().contains("um sich auf die schnellste Weise ins Internet einzuwählen. "
                                                       "Dabei wird die Standard-DFÜ-Verbindung benutzt."));
                // Closing makes the hint invisible, and the next case then counts only what its
                // own click has opened.
                h->close();
            }
        EXPECT_EQ(tips, c.shown ? QStringList{"MittlereMaustasteVerbinden"} : QStringList{})
            << c.buttons << " " << c.showTips << " " << c.dontShow;
    }
    // Five cases, five starts: the tip comes in addition to the left click's normal work and never
    // replaces it.
    EXPECT_EQ(launcher.starts.size(), std::size(cases));   // "Mein Vantrel" each time
}

// "Mein Vantrel" in the tray menu: the running management program's window comes to
// the front; only without one is the program started.
TEST_F(CounterFrmStartTest, MeinVantrelRaisesARunningManagementProgram)
{
    ipc::MessageLinker mainWindow;
    ASSERT_TRUE(mainWindow.listen());
    QStringList texts;
    QObject::connect(&mainWindow, &ipc::MessageLinker::textReceived, [&](const QString& t) { texts << t; });
    // Entered by hand in place of the message by which a running management program makes its
    // handle known.
    state.hWndVNApp = mainWindow.handle();   // VNAPP_MAINWINDOW_HANDLE_SENT
    form.trayAction("mnuTrayWiederherstellen")->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(texts, QStringList{"VN_RestoreApp"});
    EXPECT_TRUE(launcher.starts.isEmpty());

    // Nobody listens under this handle, so the text cannot be delivered, and the form falls back
    // to starting the program. A stale handle thus does no harm.
    state.hWndVNApp = "4711";   // a program that has ended
    form.trayAction("mnuTrayWiederherstellen")->trigger();
    ASSERT_EQ(launcher.starts.size(), 1);
    EXPECT_EQ(launcher.starts[0].program, "VNApp");
}

} // namespace

namespace {

// ÜBERWACHUNGSARTEN_AKTUALISIEREN: the kinds read again, the ISDN monitor started
// to match (closing it is the monitor's "WM_CLOSE" box text).
TEST_F(CounterFrmStartTest, MonitoringKindsAreReadAgain)
{
    state.sSectionOptions = "Options";
    // The running state is set against the stored settings on purpose, on here and "0" there, so
    // the test can tell that startMonitoring() really took over the stored value.
    state.fCheckRAS = true;
    settings.save("Options", "CheckRAS", "0");
    settings.save("Options", "CheckISDNCAPI", "1");
    settings.save("Options", "DialerWarning", "0");
    ASSERT_TRUE(form.openChannel());
    form.startMonitoring();
    EXPECT_FALSE(state.fCheckRAS);
    EXPECT_EQ(state.iCheckISDNCAPI, 1);
    EXPECT_EQ(state.DialerWarning, 0);
    // Exactly one start is expected: of the kinds set here, only the ISDN one is switched on, and
    // it runs as a separate program.
    ASSERT_EQ(launcher.starts.size(), 1);
    EXPECT_EQ(launcher.starts[0].program, "VNCAPI");
    EXPECT_EQ(form.ÜberwachungsartenTrayToolTipCaption(), "Vantrel - Überwacht das ISDN-CAPI");
}

// The right "Überwachen": a user refused it cannot switch a running kind off (the
// setting is put back and he is told); switching on and the Administrator are free.
TEST_F(CounterFrmStartTest, MonitoringStaysOnWithoutTheRightToStopIt)
{
    state.sSectionOptions = "Anna_Options";
    state.session = annaSession;
    state.fCheckRAS = true;
    setRight("Anna", "Überwachen", "0");
    // One call is given both directions at once: dial-up monitoring is to go off, which needs the
    // right, and ISDN monitoring is to come on, which does not. The refusal of the first must not
    // hold up the second.
    settings.save("Anna_Options", "CheckRAS", "0");
    settings.save("Anna_Options", "CheckISDNCAPI", "1");
    ASSERT_TRUE(form.openChannel());
    form.startMonitoring();
    EXPECT_TRUE(state.fCheckRAS);
    EXPECT_EQ(settings.get("Anna_Options", "CheckRAS"), QString("1"));
    EXPECT_EQ(state.iCheckISDNCAPI, 1);   // switching on needs no right
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].text.startsWith("Sie dürfen die Verbindungsüberwachung nicht stoppen."));

    setRight("Anna", "Überwachen", "1");
    // Has to be stored again, because the refused attempt above wrote "1" back; without this line
    // there would be nothing to switch off.
    settings.save("Anna_Options", "CheckRAS", "0");
    form.startMonitoring();
    EXPECT_FALSE(state.fCheckRAS);
    state.session = adminSession;
    state.sSectionOptions = "Options";
    // Set again so that the Administrator has a running kind to switch off, in his own section
    // "Options".
    state.iCheckISDNCAPI = 1;
    settings.save("Options", "CheckISDNCAPI", "0");
    form.startMonitoring();
    EXPECT_EQ(state.iCheckISDNCAPI, 0);
    // Still the one box from the refused attempt, so neither of the two permitted changes brought
    // up a message.
    EXPECT_EQ(boxes.shown.size(), 1);
}

} // namespace
