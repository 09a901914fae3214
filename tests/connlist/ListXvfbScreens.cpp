// Pictures of the connection list in the main window as an X server draws them
// (run under xvfb-run with QT_QPA_PLATFORM=xcb): the list after its read, and the
// period menu open with the Administrator's user submenu. Saved to the test
// output folder for a person to look at.
#include "connlist/ConnectionListModel.h"
#include "connlist/frmDrucken.h"
#include "connlist/frmLoeschbestaetigung.h"
#include "connlist/frmVerbindungen.h"
#include "connlist/frmVerbindungenSpalten.h"
#include "connlist/picFiltern.h"
#include "shell/AreaHeader.h"
#include "shell/BarWidgets.h"
#include "shell/frmVNMain.h"
#include "connlist/ConnectionListHost.h"

#include "conndb/ConnectionDatabase.h"
#include "db/Database.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"
#include "sys/ProcessLauncher.h"
#include "types/Currency.h"
#include "userdb/UserDatabase.h"
#include "userdb/UserKeys.h"
#include "TestEnv.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

using namespace vantrel;
using namespace vantrel::app;

namespace {

// Callers carry on after a failed save: the ASSERT leaves only this helper, and the test goes on
// to its next step with the failure recorded. A null pixmap fails here too, since QPixmap::save()
// returns false for it.
void saveShot(const QPixmap& pixmap, const QString& name)
{
    QDir().mkpath(test::outputDir());
    ASSERT_TRUE(pixmap.save(test::outputDir() + QLatin1Char('/') + name)) << name.toStdString();
}

// The window's place on the screen, `extra` pixels wider (a submenu beside it). Every
// shown window is painted first and the X server has taken the paint once sync() returns.
QPixmap screenOf(QWidget* w, int extra = 0)
{
    // repaint() paints at once, where update() would only queue the paint. This matters inside the
    // timer callbacks below, which take their pictures without returning to the event loop first.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            top->repaint();
    QGuiApplication::sync();
    const QRect g = w->frameGeometry();
    // Window 0 means the whole screen, so the picture holds whatever lies over that rectangle,
    // including menus, which are top-level windows of their own. Grabbing the widget itself would
    // leave them out.
    return QGuiApplication::primaryScreen()->grabWindow(0, g.x(), g.y(), g.width() + extra, g.height());
}

bool onScreen(QWidget* w)
{
    // isVisible() already holds after show(), before the X server has mapped the window.
    // windowHandle() is null until the native window exists, so it is tested before isExposed() is
    // asked.
    return test::serveUntil([w] { return w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed(); });
}

// Runs `work` once `ready` holds, from the event loop (also that of a modal dialog or an
// open menu); after 20 s without it, `giveUp` runs instead.
void whenReady(QObject* context, std::function<bool()> ready, std::function<void()> work, std::function<void()> giveUp)
{
    // The timer is a child of `context` and the connection is bound to it as well, so neither
    // outlives that object. The three functions are copied into the lambda, but what they capture
    // by reference must live until one of them has run.
    auto* timer = new QTimer(context);
    QElapsedTimer since;
    since.start();
    QObject::connect(timer, &QTimer::timeout, context, [=] {
        // The condition is asked before the time is looked at, so one that comes true at the very
        // last tick still counts as done.
        const bool done = ready();
        if (!done && since.elapsed() < 20000)
            return;
        // Stopped before `work` runs, because `work` may enter an event loop itself and the timer
        // would then fire again and run it twice. deleteLater() is used because the timer is still
        // emitting its signal.
        timer->stop();
        timer->deleteLater();
        done ? work() : giveUp();
    });
    timer->start(10);
}

class ConnectionListXvfbScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp() also keeps the test body from running, so no window is built on a
        // platform without an X screen to grab.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X display (xvfb-run)";
    }
};

} // namespace

// The Administrator's data (two more users, 40 connections and a base fee) and
// the real main window showing it.
struct MainWindowRig {
    // Members are destroyed in reverse order: the window goes first, while the values, launcher,
    // clock, boxes and store it was built with still exist. Keep `window` last.
    std::unique_ptr<settings::SettingsStore> storePtr;
    sys::ScriptedMessageBoxService boxes;
    // A fixed time keeps the counts for "heute" the same on whatever day the test runs. It lies
    // after the end of the newest connection, which begins at 21:15 and lasts two minutes.
    sys::ManualClock clock{QDateTime(QDate(2026, 12, 17), QTime(22, 0))};
    sys::RecordingProcessLauncher launcher;
    std::unique_ptr<LogOnValues> valuesPtr;
    std::unique_ptr<frmVNMain> window;

    // `name` gives each test its own data folder, so the settings and databases of one do not
    // reach the other. Failures in here are only recorded, and the caller goes on.
    void build(const QString& name)
    {
        const QString data = test::homeDir() + QLatin1Char('/') + name + QStringLiteral("/daten/");
        QDir().mkpath(data);
        storePtr = std::make_unique<settings::SettingsStore>(data + QStringLiteral("Vantrel.ini"));
        settings::SettingsStore& store = *storePtr;
        const QByteArray installationKey = userdb::UserDatabase::installationKey(store);
        const QString userDb = data + QStringLiteral("VNBenutzer.dat");
        EXPECT_TRUE(userdb::UserDatabase::BuildUserDB(userDb, installationKey));
        // Declared outside the block because the user database is closed at its end, while the key
        // is still needed to create the connection database, to open it and to fill the session.
        QByteArray adminKey;
        {
            auto db = userdb::UserDatabase::open(userDb, installationKey);
            userdb::UserKeys keys(db, installationKey, 1000);
            adminKey = keys.verify(QString(), QString()).user->databaseKey;
            keys.createUser({QStringLiteral("Klaus"), QStringLiteral("Klaus"), data + QStringLiteral("Klaus/"), QString(),
                             QString(), OleDate()});
            keys.createUser({QStringLiteral("Peter"), QStringLiteral("Peter"), data + QStringLiteral("Peter/"), QString(),
                             QString(), OleDate()});
        }
        EXPECT_FALSE(conndb::ConnectionDatabase::BuildNewDB(data + QStringLiteral("Vantrel530.mdb"), adminKey, conndb::Germany,
                                                            false)
                         .failed);
        {
            auto d = db::Database::open(data + QStringLiteral("Vantrel530.mdb"), {}, adminKey);
            const char* targets[] = {"T-DSL", "Büro", "Mobilfunk"};
            // The remainders decide the counts the tests expect: i % 4 gives 10 rows the category
            // "Arbeit" (0, 4 … 36), and i % 5 gives 8 rows the comment (0, 5 … 35). Changing the
            // number of rows or a divisor changes those expectations.
            for (int i = 0; i < 40; ++i) {
                // Seven hours back per row: 21:15, 14:15, 07:15 and 00:15 fall on 17 December, and
                // the fifth row is already 17:15 on the 16th. The last one (i = 39) begins on 6
                // December at 12:15.
                const QDateTime b = QDateTime(QDate(2026, 12, 17), QTime(21, 15)).addSecs(-3600LL * 7 * i);
                // From 120 s up to 3903 s (i = 39), so every row differs and none reaches the
                // start of the next newer one. Row 0 has 1 + 120 / 60 = 3 units and the raw amount
                // 3 * 149 = 447, which is 0.0447 €.
                const int secs = 120 + 97 * i;
                d.execute(QStringLiteral("INSERT INTO Verbindungen (Beginn, Ende, Dauer, DauerStr, Einheiten, Gebühren, "
                                         "Provider, Verbindung, DatenGesamt, Kategorien, Kommentar, Gekennzeichnet) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          {OleDate::fromDateTime(b), OleDate::fromDateTime(b.addSecs(secs)), secs,
                           QStringLiteral("%1 Minuten").arg(secs / 60), 1 + secs / 60, Currency::fromRaw(149LL * (1 + secs / 60)),
                           QStringLiteral("Testtarif"), QString::fromUtf8(targets[i % 3]), std::int64_t(350000LL * (i + 1)),
                           i % 4 == 0 ? db::Value(QStringLiteral("Arbeit")) : db::Value(),
                           i % 5 == 0 ? db::Value(QStringLiteral("Bericht an Klaus")) : db::Value(), i % 3 == 0 ? 1 : 0});
            }
            // The base fee has neither end nor duration. The literal is month first, so it means 1
            // December, older than all the connections. It is the 41st row of the full list and
            // belongs to neither today's rows nor the category "Arbeit".
            d.execute(QStringLiteral("INSERT INTO Verbindungen (Beginn, Gebühren, Provider) VALUES (#12/01/2026#, 4.95, 'Testtarif')"));
            // The filter test looks up "Arbeit" by its text in the category box, so the name here
            // must match the one written to the connections.
            for (const char* category : {"Arbeit", "Privat"})
                d.execute(QStringLiteral("INSERT INTO Kategorien (Kategorie) VALUES (?)"), {QString::fromLatin1(category)});
        }

        session::SessionInfo s;
        s.benutzername = QStringLiteral("Administrator");
        s.datenordner = data;
        s.verbindungsDb = data + QStringLiteral("Vantrel530.mdb");
        s.benutzerDb = userDb;
        s.databaseKey = adminKey;
        // Set by hand: the Administrator and the two users created above. It has to follow if a
        // user is added.
        s.userCount = 3;
        s.waehrung = QStringLiteral("€");
        valuesPtr = std::make_unique<LogOnValues>(LogOnValues::fromSession(s, store, QStringLiteral("/opt/vantrel/"), clock.now()));
        window = std::make_unique<frmVNMain>(*valuesPtr, MainWindowServices{store, clock, boxes, launcher}, nullptr, QStringLiteral("1"));
        frmVNMain& w = *window;
        w.load();
        w.resize(1000, 620);
        // At the screen's corner, with the width of 1000, the period menu's picture reaches 260
        // pixels further to the right. The screen has to be wide enough for both.
        w.move(0, 0);
        w.show();
        EXPECT_TRUE(onScreen(&w));
    }
};

TEST_F(ConnectionListXvfbScreens, ListAndItsPeriodMenu)
{
    MainWindowRig rig;
    rig.build(QStringLiteral("list"));
    frmVNMain& w = *rig.window;
    w.ActivateAreaPublic(QStringLiteral("Verbindungsprotokoll"));
    connlist::frmVerbindungen* list = w.frmVerbindungenForm();
    ASSERT_TRUE(list);
    // The 40 connections and the base fee row.
    EXPECT_EQ(list->Verbindungsanzahl(), 41);
    EXPECT_EQ(w.headerCaption(), QStringLiteral("Alle meine Verbindungen"));
    EXPECT_EQ(w.connectionListHost().statusPanel(1), QStringLiteral("41 Verbindungen"));
    saveShot(screenOf(&w), QStringLiteral("connlist_list.png"));

    // A click on the header opens the period menu; its user submenu is opened too.
    QMenu* periods = w.connectionListHost().periodMenu();
    // Filled from the timer callbacks while the menu is open. It stays null if either wait gives
    // up, which the check after the click reports.
    QPixmap shot;
    // Serves both the success and the give-up path: unless the menus are closed, the click that
    // opened them does not return. The entry is used unchecked because this runs only after the
    // assertion on `users`.
    const auto closeMenus = [&] {
        if (QMenu* sub = periods->actions().value(0)->menu())
            sub->close();
        periods->close();
    };
    // value(0) yields null for an empty menu instead of going out of range, so a missing entry
    // ends in the assertion and not in a crash.
    QMenu* users = periods->actions().value(0) ? periods->actions().value(0)->menu() : nullptr;
    ASSERT_TRUE(users);
    // Set up before the click, because the open menu holds the click in its own event loop until
    // it is closed. The first wait is for the period menu, whose first entry is then made active;
    // the second is for the submenu this opens.
    whenReady(&w, [&] { return periods->isVisible(); }, [&] {
        periods->setActiveAction(periods->actions().value(0));
        whenReady(&w, [&] { return users->isVisible(); }, [&] {
            shot = screenOf(&w, 260);
            closeMenus();
        }, closeMenus);
    }, closeMenus);
    QTest::mouseClick(w.areaHeader()->lblOrdnerHeader(), Qt::LeftButton);
    ASSERT_FALSE(shot.isNull());
    saveShot(shot, QStringLiteral("connlist_period_menu.png"));

    // The menu's "heute" entry switches the list.
    QAction* today = nullptr;
    for (QAction* a : periods->actions())
        if (a->objectName() == QLatin1String("tlVerbindungszeitraum3"))
            today = a;
    ASSERT_TRUE(today);
    // trigger() runs the connected slots without the menu being open, and the list is checked
    // straight after it.
    today->trigger();
    EXPECT_EQ(w.headerCaption(), QStringLiteral("Meine Verbindungen von heute"));
    // The connections begun at 21:15, 14:15, 07:15 and 00:15.
    EXPECT_EQ(list->Verbindungsanzahl(), 4);
    saveShot(screenOf(&w), QStringLiteral("connlist_today.png"));
}

// The list's tools through the main window's bar: the filter panel with a category
// chosen, a selection with its totals, the comment search, the column chooser on
// both pages, and the delete confirmation and print progress windows.
TEST_F(ConnectionListXvfbScreens, FilterSearchSelectionChooserAndDialogs)
{
    MainWindowRig rig;
    rig.build(QStringLiteral("tools"));
    frmVNMain& w = *rig.window;
    w.ActivateAreaPublic(QStringLiteral("Verbindungsprotokoll"));
    connlist::frmVerbindungen* list = w.frmVerbindungenForm();
    ASSERT_TRUE(list);
    // Uses EXPECT because ASSERT is allowed only in functions returning void, and this one returns
    // the button. The button is looked up by object name on each call and has to be visible, as it
    // would be for a user.
    const auto tool = [&](const char* name) {
        auto* bar = w.findChild<QToolBar*>(QStringLiteral("bdToolbarMain"));
        auto* button = bar ? bar->findChild<QToolButton*>(QString::fromLatin1(name)) : nullptr;
        EXPECT_TRUE(button && button->isVisible()) << name;
        return button;
    };
    connlist::picFiltern& panel = *list->filterPanel();

    tool("tlKategorienFilter")->click();
    ASSERT_TRUE(list->FilterSichtbar());
    EXPECT_FALSE(panel.isHidden());
    panel.cmbKategorien->setCurrentIndex(panel.cmbKategorien->findText(QStringLiteral("Arbeit")));
    // setCurrentIndex() does not emit activated(), which Qt sends only for a choice made by the
    // user, so the test emits it itself.
    emit panel.cmbKategorien->activated(panel.cmbKategorien->currentIndex());
    EXPECT_EQ(list->Verbindungsanzahl(), 10);
    EXPECT_EQ(w.connectionListHost().statusPanel(1), QStringLiteral("10 Verbindungen"));
    saveShot(screenOf(&w), QStringLiteral("connlist_filter.png"));

    // Three rows selected: the tick shows their totals.
    for (int r : {0, 1, 2})
        list->Liste()->selectionModel()->select(list->model().index(r, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The panel follows the selection with a delay, so its text is waited for and not read at
    // once.
    EXPECT_TRUE(test::serveUntil([&] {
        return w.connectionListHost().statusPanel(1) == QLatin1String("3 Verbindungen markiert");
    })) << w.connectionListHost().statusPanel(1).toStdString();
    saveShot(screenOf(&w), QStringLiteral("connlist_selection.png"));

    // The search tool closes the filter (its restriction goes) and searches the comments.
    tool("tlKommentarSuchen")->click();
    EXPECT_FALSE(list->FilterSichtbar());
    ASSERT_TRUE(list->SuchenSichtbar());
    EXPECT_EQ(list->Verbindungsanzahl(), 41);
    QTest::keyClicks(panel.txtSuchbegriff, QStringLiteral("bericht"));
    QTest::keyClick(panel.txtSuchbegriff, Qt::Key_Return);
    // The eight rows commented "Bericht an Klaus": the term is typed in lower case, so the search
    // has to ignore case.
    EXPECT_EQ(list->Verbindungsanzahl(), 8);
    saveShot(screenOf(&w), QStringLiteral("connlist_search.png"));
    // A second click on the same tool closes the search and brings back all rows.
    tool("tlKommentarSuchen")->click();
    EXPECT_EQ(list->Verbindungsanzahl(), 41);

    // The column chooser, modal: both pages pictured, then OK.
    QPixmap chooser, format;
    // Null until the chooser is the active modal window and exposed. qobject_cast also gives null
    // when there is no modal window or it is another dialog.
    const auto shownChooser = [] {
        auto* d = qobject_cast<connlist::frmVerbindungenSpalten*>(QApplication::activeModalWidget());
        return d && d->windowHandle() && d->windowHandle()->isExposed() ? d : nullptr;
    };
    // Has to be set up before the tool is clicked, since the modal dialog keeps that click from
    // returning. The callback then runs inside the dialog's event loop.
    whenReady(&w, [&] { return shownChooser() != nullptr; }, [&] {
        connlist::frmVerbindungenSpalten* d = shownChooser();
        chooser = screenOf(d);
        d->Register->setCurrentIndex(1);
        format = screenOf(d);
        d->optDatenaufkommenMegabyte->setChecked(true);
        // Ends the dialog and with it the click on the tool. The megabyte option chosen just
        // before is what the stored "0" is checked for below.
        d->cmdOK->click();
    }, [] {
        // Closes whatever modal window is up, so the test fails on the null picture instead of
        // hanging.
        if (QWidget* m = QApplication::activeModalWidget())
            m->close();
    });
    tool("tlSpalten")->click();
    ASSERT_FALSE(chooser.isNull());
    saveShot(chooser, QStringLiteral("connlist_chooser.png"));
    saveShot(format, QStringLiteral("connlist_chooser_format.png"));
    EXPECT_EQ(rig.storePtr->get(rig.valuesPtr->sSectionOptions, QStringLiteral("MyConnShowDataInBytes")), QStringLiteral("0"));
    EXPECT_EQ(list->Verbindungsanzahl(), 41);

    // The delete confirmation as a caller shows it, with the system's warning sign.
    QString tag;
    {
        // The dialog writes its answer into `tag`, which is therefore declared outside the block
        // and read once the dialog is gone.
        connlist::frmLoeschbestaetigung d(tag, &w, false);
        d.ShowWarningIcon(true);
        d.setWarning(QStringLiteral("Löschen der Verbindung bestätigen"),
                     QStringLiteral("Möchten Sie die markierte Verbindung wirklich löschen?"));
        // show() and not exec(), so the test keeps control to take the picture and press the
        // button itself.
        d.show();
        ASSERT_TRUE(onScreen(&d));
        saveShot(screenOf(&d), QStringLiteral("connlist_delete.png"));
        d.Command1->click();
    }
    EXPECT_EQ(tag, QStringLiteral("DELETE"));
    {
        // Only the window is pictured; nothing is printed. The block before has already destroyed
        // the delete confirmation, so it cannot lie over this one.
        connlist::frmDrucken p(false, &w);
        p.setPrinterName(QStringLiteral("Laserdrucker im Büro"));
        p.show();
        ASSERT_TRUE(onScreen(&p));
        saveShot(screenOf(&p), QStringLiteral("connlist_print.png"));
    }
}
