// The update's main road with the real programs on a private X server: the counter
// (scripted Remote Access) with the management program beside it records a
// connection; after its first minute (the counter's clock moved on) it asks the web
// server of this test for the version file and the job files of the days since
// `Gesamtdatenstand`, shows the update window, and "Aktualisieren" typed into that
// window downloads, checks and applies the jobs.
#include "CounterProcess.h"
#include "RoutedHttpServer.h"
#include "UpdateFiles.h"
#include "XDesktop.h"

#include "TestEnv.h"

#include "settings/SettingsStore.h"
#include "types/OleDate.h"

#include <QFile>
#include <QSaveFile>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::online::test;
using vantrel::test::serveUntil;

namespace {

void moveClock(const QString& file, qint64 seconds)
{
    QSaveFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::number(seconds));
    ASSERT_TRUE(f.commit());
}

QString jobPath(const QDate& day)
{
    return day.toString("/'pqt7redirects/onlineupdates/'yyyy_MM_dd'.job3'");
}

} // namespace

TEST(UpdateMainRoad, AutomaticCheckListsTheJobsAndAppliesThemThroughTheRealWindow)
{
    vantrel::test::XDesktop x;
    if (!x.start())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    vantrel::test::RoutedHttpServer server;
    const QDate today = QDate::currentDate();
    const QDate yesterday = today.addDays(-1);

    vantrel::test::CounterProcess run;
    const QString clockFile = vantrel::test::homeDir() + "/update-clock-offset.txt";
    moveClock(clockFile, 0);
    run.env.insert("VANTREL_CLOCK_OFFSET_FILE", clockFile);
    run.env.insert("DISPLAY", x.display());
    run.env.insert("QT_QPA_PLATFORM", "xcb");
    ASSERT_NO_FATAL_FAILURE(run.prepareTargetAndTariff());
    {
        settings::SettingsStore s(settings::SettingsStore::defaultFilePath());
        s.save("Global", "WebServer", server.host());
        s.save("Global", "WebServerScheme", "http");
        s.save("Internet", "AskBeforeDownloadingUpdates", "1");
        s.save("Internet", "LastUpdateCheck", "01-01-2000");
        s.save("Options", "SynchronizeTime", "0");
        s.save("Options", "RateProviders", "0");
        s.sync();
        db::Database p = db::Database::open(userdb::ProviderDatabase::defaultPath());
        p.setProperty("Gesamtdatenstand", db::Value(OleDate::fromDate(today.addDays(-2))));
    }
    // Yesterday a new tariff (compressed, as the server keeps them) and a line naming
    // "../x"; today the removal of the tariff the connection uses, which stays as expiring.
    const QByteArray neu = lzLiterals(tariffFile(vantrel::test::homeDir(), tariffContent("Neu im Netz")));
    server.routes["/pqt7redirects/onlineupdates/vnversion2000.dat"] = {200, "2.71", false};
    server.routes[jobPath(yesterday).toLatin1()] = {200,
        "PROVIDER::ADD::Neu im Netz::neu.vnp::" + sha(neu) + "\r\nPROVIDER::ADD::../x::x.vnp::" + sha(neu) + "\r\n", false};
    server.routes[jobPath(today).toLatin1()] = {200, "PROVIDER::REMOVE::Testtarif::t.vnp\r\n", false};
    server.routes["/pqt7redirects/onlineupdates/internettarife/neu.vnp"] = {200, neu, false};

    // The counter starts the management program with its session.
    ASSERT_NO_FATAL_FAILURE(run.startCounter({}));
    ASSERT_FALSE(x.windowNamed("Mein Vantrel", 30000).isEmpty()) << "no management window";

    run.lineUp();
    ASSERT_TRUE(serveUntil([&] { return QFile::exists(run.restoreFile()); }, 15000));
    ASSERT_FALSE(x.windowNamed("Vantrel - [Verbunden]", 15000).isEmpty());
    // Past the first minute, in steps the meter does not take for an interruption.
    for (int shift = 5; shift <= 70; shift += 5) {
        moveClock(clockFile, shift);
        serveUntil([] { return false; }, 1000);
    }
    const QString window = x.windowNamed("Vantrel aktualisieren", 30000);
    ASSERT_FALSE(window.isEmpty()) << run.boxes().toStdString();
    ASSERT_TRUE(x.picture("online-update-list.png", 800));
    EXPECT_TRUE(server.targets.contains("/pqt7redirects/onlineupdates/vnversion2000.dat"));

    // "Aktualisieren" is the default button.
    x.run({"windowactivate", "--sync", window});
    x.run({"windowfocus", "--sync", window});
    x.run({"key", "Return"});
    ASSERT_TRUE(serveUntil([&] { return server.targets.contains("/pqt7redirects/onlineupdates/internettarife/neu.vnp"); },
                           15000));
    const QString providerPath = userdb::ProviderDatabase::defaultPath();
    ASSERT_TRUE(serveUntil([&] {
        try {
            db::Database p = db::Database::open(providerPath, {false, true});
            return p.property("Gesamtdatenstand").toDate().date() == today;
        } catch (const std::exception&) {
            return false;   // the counter is writing
        }
    }, 15000)) << run.boxes().toStdString();
    ASSERT_TRUE(x.picture("online-update-done.png", 800));

    db::Database p = db::Database::open(providerPath, {false, true});
    EXPECT_EQ(p.scalar("SELECT Count(*) FROM Provider WHERE Providername = 'Neu im Netz'").toLong(), 1);
    EXPECT_EQ(p.scalar("SELECT Count(*) FROM [Providertarife Werktage] WHERE Providername = 'Neu im Netz'").toLong(), 2);
    EXPECT_TRUE(p.scalar("SELECT Ablaufend FROM Provider WHERE Providername = 'Testtarif'").toBool());
    p.close();
    EXPECT_FALSE(QFile::exists(vantrel::test::homeDir() + "/x"));
    EXPECT_FALSE(server.targets.contains("/pqt7redirects/onlineupdates/internettarife/x.vnp"));

    // "OK" closes the window; the recording goes on to its end.
    x.run({"windowactivate", "--sync", window});
    x.run({"key", "Return"});
    EXPECT_TRUE(serveUntil([&] { return x.run({"search", "--name", "^Vantrel aktualisieren$"}).isEmpty(); }, 10000));
    run.lineDown();
    ASSERT_TRUE(serveUntil([&] { return run.rows().size() == 1 && !run.rows().first().startsWith('('); }, 20000));
    run.stopCounter();
}
