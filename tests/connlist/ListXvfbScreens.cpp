// Pictures of the connection list in the main window as an X server draws them
// (run under xvfb-run with QT_QPA_PLATFORM=xcb): the list after its read, and the
// period menu open with the Administrator's user submenu. Saved to the test
// output folder for a person to look at.
#include "connlist/ConnectionListModel.h"
#include "connlist/frmVerbindungen.h"
#include "shell/AreaHeader.h"
#include "shell/BarWidgets.h"
#include "shell/frmVNMain.h"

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

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::app;

namespace {

void saveShot(const QPixmap& pixmap, const QString& name)
{
    QDir().mkpath(test::outputDir());
    ASSERT_TRUE(pixmap.save(test::outputDir() + QLatin1Char('/') + name)) << name.toStdString();
}

QPixmap screenOf(QWidget* w)
{
    const QRect g = w->frameGeometry();
    return QGuiApplication::primaryScreen()->grabWindow(0, g.x(), g.y(), g.width() + 260, g.height());
}

class ConnectionListXvfbScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X display (xvfb-run)";
    }
};

} // namespace

TEST_F(ConnectionListXvfbScreens, ListAndItsPeriodMenu)
{
    const QString data = test::homeDir() + QStringLiteral("/daten/");
    QDir().mkpath(data);
    settings::SettingsStore store(test::homeDir() + QStringLiteral("/Vantrel.ini"));
    const QByteArray installationKey = userdb::UserDatabase::installationKey(store);
    const QString userDb = data + QStringLiteral("VNBenutzer.dat");
    ASSERT_TRUE(userdb::UserDatabase::BuildUserDB(userDb, installationKey));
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
    ASSERT_FALSE(conndb::ConnectionDatabase::BuildNewDB(data + QStringLiteral("Vantrel530.mdb"), adminKey, conndb::Germany,
                                                        false)
                     .failed);
    {
        auto d = db::Database::open(data + QStringLiteral("Vantrel530.mdb"), {}, adminKey);
        const char* targets[] = {"T-DSL", "Büro", "Mobilfunk"};
        for (int i = 0; i < 40; ++i) {
            const QDateTime b = QDateTime(QDate(2026, 12, 17), QTime(21, 15)).addSecs(-3600LL * 7 * i);
            const int secs = 120 + 97 * i;
            d.execute(QStringLiteral("INSERT INTO Verbindungen (Beginn, Ende, Dauer, DauerStr, Einheiten, Gebühren, "
                                     "Provider, Verbindung, DatenGesamt, Kategorien) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {OleDate::fromDateTime(b), OleDate::fromDateTime(b.addSecs(secs)), secs,
                       QStringLiteral("%1 Minuten").arg(secs / 60), 1 + secs / 60, Currency::fromRaw(149LL * (1 + secs / 60)),
                       QStringLiteral("Testtarif"), QString::fromUtf8(targets[i % 3]), std::int64_t(350000LL * (i + 1)),
                       i % 4 == 0 ? db::Value(QStringLiteral("Arbeit")) : db::Value()});
        }
        d.execute(QStringLiteral("INSERT INTO Verbindungen (Beginn, Gebühren, Provider) VALUES (#12/01/2026#, 4.95, 'Testtarif')"));
    }

    session::SessionInfo s;
    s.benutzername = QStringLiteral("Administrator");
    s.datenordner = data;
    s.verbindungsDb = data + QStringLiteral("Vantrel530.mdb");
    s.benutzerDb = userDb;
    s.databaseKey = adminKey;
    s.userCount = 3;
    s.waehrung = QStringLiteral("€");
    sys::ScriptedMessageBoxService boxes;
    sys::ManualClock clock(QDateTime(QDate(2026, 12, 17), QTime(22, 0)));
    sys::RecordingProcessLauncher launcher;
    const LogOnValues values = LogOnValues::fromSession(s, store, QStringLiteral("/opt/vantrel/"), clock.now());
    frmVNMain w(values, MainWindowServices{store, clock, boxes, launcher}, nullptr, QStringLiteral("1"));
    w.load();
    w.resize(1000, 620);
    w.move(0, 0);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w, 5000));

    w.ActivateAreaPublic(QStringLiteral("Verbindungsprotokoll"));
    connlist::frmVerbindungen* list = w.frmVerbindungenForm();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Verbindungsanzahl(), 41);
    EXPECT_EQ(w.headerCaption(), QStringLiteral("Alle meine Verbindungen"));
    EXPECT_EQ(w.statusPanel(1), QStringLiteral("41 Verbindungen"));
    QTest::qWait(300);
    saveShot(screenOf(&w), QStringLiteral("connlist_list.png"));

    // A click on the header opens the period menu; its user submenu is opened too.
    QMenu* periods = w.periodMenu();
    QPixmap shot;
    QTimer::singleShot(400, &w, [&] {
        QAction* users = periods->actions().value(0);
        if (users && users->menu())
            periods->setActiveAction(users);
        QTimer::singleShot(500, &w, [&] {
            shot = screenOf(&w);
            if (QMenu* sub = periods->actions().value(0)->menu())
                sub->close();
            periods->close();
        });
    });
    QTest::mouseClick(w.areaHeader()->lblOrdnerHeader(), Qt::LeftButton);
    ASSERT_FALSE(shot.isNull());
    saveShot(shot, QStringLiteral("connlist_period_menu.png"));

    // The menu's "heute" entry switches the list.
    QAction* today = nullptr;
    for (QAction* a : periods->actions())
        if (a->objectName() == QLatin1String("tlVerbindungszeitraum3"))
            today = a;
    ASSERT_TRUE(today);
    today->trigger();
    EXPECT_EQ(w.headerCaption(), QStringLiteral("Meine Verbindungen von heute"));
    EXPECT_EQ(list->Verbindungsanzahl(), 4);
    QTest::qWait(200);
    saveShot(screenOf(&w), QStringLiteral("connlist_today.png"));
}
