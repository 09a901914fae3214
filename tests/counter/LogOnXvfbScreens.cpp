// Pictures of the log-on dialog and of the tray menu with its lists as an X server
// draws them (run under xvfb-run with QT_QPA_PLATFORM=xcb), saved to the test
// output folder for a person to look at.
#include "RecordingCounterParts.h"
#include "CounterState.h"
#include "frmStart.h"

#include "TestEnv.h"

#include "logon/LogOnModel.h"
#include "logon/frmAnmelden.h"
#include "logon/LogOnUserHost.h"
#include "users/UserNames.h"
#include "users/frmBenutzerEigenschaften.h"
#include "ras/FakeRasBackend.h"
#include "settings/SettingsStore.h"
#include "sys/MessageBoxService.h"
#include "sys/ProcessLauncher.h"
#include "userdb/UserDatabase.h"
#include "userdb/UserKeys.h"

#include <QAction>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

using namespace vantrel;

namespace {

// Bounded waits on the X server (a second process).
bool exposed(QWidget* w)
{
    // windowHandle() is null until the widget has a native window, so it is tested first in each
    // round. Being shown is not enough: a picture taken before the server exposes the window could
    // lack its contents.
    if (!vantrel::test::serveUntil([w] { return w->windowHandle() && w->windowHandle()->isExposed(); }, 20000))
        return false;
    // Lets the paint events that follow the exposure run before the caller takes its picture.
    QCoreApplication::processEvents();
    return true;
}

// Takes the area from the screen, window id 0, instead of rendering the widget. The picture holds
// what the server displays there, including the window frame and anything lying on top, so the
// widget must be exposed first.
QPixmap grabOf(QWidget* w)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, w->frameGeometry().x(), w->frameGeometry().y(),
                                                        w->frameGeometry().width(), w->frameGeometry().height());
}

class CounterLogOnXvfbScreens : public ::testing::Test {
protected:
    // Skipping in SetUp() keeps the test body from running at all. Under another platform plugin
    // the tests are reported as skipped, not as failed.
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X display (xvfb-run)";
    }
};

TEST_F(CounterLogOnXvfbScreens, LogOnDialog)
{
    settings::SettingsStore settings(vantrel::test::homeDir() + "/Vantrel.ini");
    const QByteArray key = userdb::UserDatabase::installationKey(settings);
    const QString path = vantrel::test::homeDir() + "/VNBenutzer.dat";
    ASSERT_TRUE(userdb::UserDatabase::BuildUserDB(path, key));
    db::Database db = userdb::UserDatabase::open(path, key);
    userdb::UserKeys keys(db, key, 1000);
    // The names differ widely in length and contain umlauts, which gives the width check below
    // something to measure. They are UTF-8 literals and are converted explicitly.
    for (const char* name : {"Anna", "Bernd", "Dr. Carla Müller-Lüdenscheidt", "Jörg"}) {
        userdb::NewUser user;
        user.benutzername = QString::fromUtf8(name);
        user.ursprungsbenutzername = QString::fromUtf8(name);
        user.datenordner = vantrel::test::homeDir() + "/daten/" + user.ursprungsbenutzername + "/";
        user.password = QStringLiteral("geheim");
        keys.createUser(user);
    }
    sys::ScriptedMessageBoxService boxes;
    logon::LogOnModel model(db, settings, key);
    logon::frmAnmelden dialog(model, boxes);
    // Must return false here: the automatic log-on does not go through, so the dialog is needed
    // and can be shown. It also loads the entries that the loop below measures.
    ASSERT_FALSE(dialog.loadAndTryAutomatic(QString(), QStringLiteral("Bernd"), false));
    dialog.show();
    ASSERT_TRUE(exposed(&dialog));
    dialog.preselect(QStringLiteral("Bernd"));
    dialog.txtKennwort->setText(QStringLiteral("geheim"));
    QCoreApplication::processEvents();
    // Every entry fits the list's width: no name is cut.
    const QFontMetrics metrics(dialog.Liste->font());
    // Adds the measured text width to the left edge of each entry and compares the sum with the
    // visible width. An entry starting at 4 with a text 150 wide would need a viewport of at least
    // 154.
    for (int i = 0; i < dialog.Liste->count(); ++i)
        EXPECT_LE(dialog.Liste->visualItemRect(dialog.Liste->item(i)).left()
                      + metrics.horizontalAdvance(dialog.Liste->item(i)->text()),
                  dialog.Liste->viewport()->width())
            << dialog.Liste->item(i)->text().toStdString();
    const QPixmap shot = grabOf(&dialog);
    EXPECT_TRUE(shot.save(vantrel::test::outputDir() + "/counter-logon-dialog.png"));

    // The new-user entry's dialog (the shared user dialog in log-on mode), the folder
    // following the name below the shared data folder.
    logon::LogOnUserHost host(boxes, settings, 0);
    // Opens the dialog for the entry that stands for a new user, not for an existing name. The
    // proposed base is the folder below which the dialog builds its own suggestion.
    users::frmBenutzerEigenschaften::Opening opening;
    opening.entry = QString::fromUtf8(users::kNewUserEntry);
    opening.logOn = true;
    opening.proposedFolderBase = userdb::UserDatabase::dataFolder();
    // The store is given path and key and not the open database object, so the dialog does not
    // share the connection used above.
    users::frmBenutzerEigenschaften user(users::UserStore(path, key), host, opening);
    user.show();
    ASSERT_TRUE(exposed(&user));
    user.txtBenutzername->setText(QStringLiteral("Dr. Carla Müller-Lüdenscheidt"));
    // The order matters: the name must be in its box before the page changes, because the change
    // takes the focus away and so triggers the derivation that is checked below.
    user.regBenutzerEigenschaften->setCurrentIndex(1);   // leaving the name box derives the folder
    user.txtKennwort->setText(QStringLiteral("blau"));
    QCoreApplication::processEvents();
    EXPECT_EQ(user.txtDBOrdner->text(), userdb::UserDatabase::dataFolder() + "Dr. Carla Müller-Lüdenscheidt/");
    EXPECT_TRUE(grabOf(&user).save(vantrel::test::outputDir() + "/counter-new-user-dialog.png"));
}

// Opens the tray menu and both of its lists side by side, which a user never sees at once, so that
// a single picture shows them all. The entry texts are compared as well, so the test does not rest
// on the picture alone.
TEST_F(CounterLogOnXvfbScreens, TrayMenuWithItsLists)
{
    settings::SettingsStore settings(vantrel::test::homeDir() + "/Vantrel.ini");
    sys::ScriptedMessageBoxService boxes;
    sys::RecordingProcessLauncher launcher;
    ras::FakeRasBackend ras;
    counter::RecordingCounterParts parts;
    counter::CounterState state;
    state.sSectionPhonebook = "Phonebook";
    // Besides a plain name, the list has one with "&" and a long one with umlauts, the cases in
    // which captions are most easily cut or altered.
    settings.save("Phonebook", "ManualConnections",
                  QStringLiteral("Büro*#+A&B Online*#+Mobilfunk über das Telefon von Jörg*#+"));
    for (const char* name : {"T-DSL", "Arcor", "Uni Köln", "Zuhause & Garten"})
        ras.addEntry(QString::fromUtf8(name));
    counter::frmStart form(state, settings, boxes, launcher, ras, parts);
    // Reads the lists into the menus; the names stored and added above must be there by now.
    form.TelefonbuchAuslesen();
    // No log-on takes place in this test, so the log-off entry and its caption are set by hand.
    form.setLogOffEntryVisible(true);
    form.trayAction("mnuTrayAnmelden")->setText(QStringLiteral("Dr. Carla Müller-Lüdenscheidt abmelden..."));

    QMenu* tray = form.mnuTray();
    auto* manual = form.findChild<QMenu*>("mnuTrayManuellStarten");
    auto* phonebook = form.findChild<QMenu*>("mnuTrayRASStarten");
    // popup() returns at once, unlike exec(), which would wait for a choice and stop the test
    // here.
    tray->popup(QPoint(20, 20));
    ASSERT_TRUE(exposed(tray));
    const QRect manualEntry = tray->actionGeometry(manual->menuAction());
    const QRect phonebookEntry = tray->actionGeometry(phonebook->menuAction());
    // Placed at the tray menu's right edge and level with its own entry, where a submenu would
    // normally unfold. mapToGlobal() is needed because popup() expects screen coordinates.
    manual->popup(tray->mapToGlobal(QPoint(tray->width(), manualEntry.top())));
    ASSERT_TRUE(exposed(manual));
    // Put below the first list with a gap of 10 pixels, so that neither covers the other in the
    // picture.
    phonebook->popup(manual->geometry().bottomLeft() + QPoint(0, 10));
    ASSERT_TRUE(exposed(phonebook));
    Q_UNUSED(phonebookEntry);

    // The smallest rectangle around all three menus. The grab widens it by 10 pixels on every
    // side, hence 20 more in width and height.
    const QRect all = tray->frameGeometry().united(manual->frameGeometry()).united(phonebook->frameGeometry());
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, all.x() - 10, all.y() - 10,
                                                                      all.width() + 20, all.height() + 20);
    EXPECT_TRUE(shot.save(vantrel::test::outputDir() + "/counter-tray-menu-xvfb.png"));
    // A caption holds "&&" where the name has "&": the text shown is the name.
    QStringList manualTags;
    for (QAction* a : manual->actions())
        if (a->objectName() == "mnuTrayVerbListe")
            manualTags << a->data().toString();
    EXPECT_EQ(manualTags, (QStringList{"Büro", "A&B Online", "Mobilfunk über das Telefon von Jörg"}));
    // Closed in the reverse order of opening, while the form that owns them still exists.
    phonebook->close();
    manual->close();
    tray->close();
}

} // namespace
