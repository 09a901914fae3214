#include "RoutedHttpServer.h"
#include "online/UpdateCheck.h"

#include "settings/SettingsStore.h"
#include "sys/Clock.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vantrel;
using online::UpdateCheck;

namespace {

struct RecordingPort : online::UpdateCheckPort {
    bool connected = true;
    QStringList shown;   // "critical: ...", "error: ...", "done: ...", "new: version url"
    int lastTimeSets = 0;
    bool connectionAvailable() override { return connected; }
    bool dialUpWatched() override { return connected; }
    QString currentTargetName() override { return QStringLiteral("Büro"); }
    void critical(const QString& t) override { shown << QStringLiteral("critical: ") + t; }
    void errorNotice(const QString& t) override { shown << QStringLiteral("error: ") + t; }
    void doneNotice(const QString& t) override { shown << QStringLiteral("done: ") + t; }
    void newVersion(const QString& v, const QString& url) override { shown << QStringLiteral("new: ") + v + u' ' + url; }
    void setLastTime() override { ++lastTimeSets; }
};

class UpdateCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = std::make_unique<settings::SettingsStore>(dir.filePath(QStringLiteral("v.ini")));
        store->save(QStringLiteral("Global"), QStringLiteral("WebServer"), server.host());
        store->save(QStringLiteral("Global"), QStringLiteral("WebServerScheme"), QStringLiteral("http"));
        check = std::make_unique<UpdateCheck>(*store, clock, port, QStringLiteral("Anna_"));
    }
    void serveVersion(int status, const QByteArray& body, bool truncate = false)
    {
        server.routes["/pqt7redirects/onlineupdates/vnversion2000.dat"] = {status, body, truncate};
    }
    // Runs a check to its end (or to no request at all).
    void run(bool manual)
    {
        QSignalSpy spy(check.get(), &UpdateCheck::finished);
        check->CheckforNewVersion(manual);
        if (check->http().busy())
            ASSERT_TRUE(spy.wait(5000));
    }
    QString internet(const char* key) const { return store->get(QStringLiteral("Anna_Internet"), QString::fromLatin1(key)); }

    QTemporaryDir dir;
    test::RoutedHttpServer server;
    sys::ManualClock clock{QDateTime(QDate(2004, 2, 3), QTime(12, 0))};
    RecordingPort port;
    std::unique_ptr<settings::SettingsStore> store;
    std::unique_ptr<UpdateCheck> check;
};

} // namespace

TEST_F(UpdateCheckTest, NewerVersionIsAnnouncedOnceAutomaticallyAndAgainOnRequest)
{
    serveVersion(200, "2.80\r\n");
    run(true);
    ASSERT_EQ(port.shown.size(), 1);
    EXPECT_EQ(port.shown[0], QStringLiteral("new: 2.80 http://%1/download/update.php").arg(server.host()));
    EXPECT_EQ(server.userAgents.value(0), QByteArray("Mozilla/4.0 (compatible; VN2.71; Vantrel Version 2.71)"));
    EXPECT_EQ(internet("LastUpdateCheck"), QStringLiteral("02-03-2004"));
    EXPECT_EQ(internet("LastVersionCheckVersionFound"), QStringLiteral("2.80"));
    EXPECT_EQ(check->step(), UpdateCheck::Step::JobFiles);

    // Same day, automatic: no request at all.
    run(false);
    EXPECT_EQ(server.targets.size(), 1);
    // Next day, automatic, same text: asked, not shown again.
    clock.setNow(QDateTime(QDate(2004, 2, 4), QTime(12, 0)));
    run(false);
    EXPECT_EQ(server.targets.size(), 2);
    EXPECT_EQ(port.shown.size(), 1);
    // On request it is shown again.
    run(true);
    EXPECT_EQ(port.shown.size(), 2);
}

TEST_F(UpdateCheckTest, AnswersThatAreNoNewerVersion)
{
    struct Case { int status; QByteArray body; bool truncate; const char* shownPrefix; };
    const Case cases[] = {
        {200, "2.71", false, "done: Ihre Vantrel-Version ist auf dem neuesten Stand.\r\rSie verwenden Version 2.71 von"},
        {200, "1.5", false, "done: Ihre Vantrel-Version ist auf dem neuesten Stand."},
        // An error page is no version, even when it carries a number.
        {404, "404 Not Found", false, "critical: Die Update-Überprüfung ist fehlgeschlagen, da die\rerforderliche"},
        {500, "3.00", false, "critical: Die Update-Überprüfung ist fehlgeschlagen"},
        // A broken transfer is a failed request: the two notices.
        {200, "2.80", true, "error: Als Ursache für das Scheitern der Update-Überprüfung wurde festgestellt:"},
    };
    for (const Case& c : cases) {
        port.shown.clear();
        serveVersion(c.status, c.body, c.truncate);
        run(true);
        ASSERT_FALSE(port.shown.isEmpty()) << c.status << c.body.constData();
        EXPECT_TRUE(port.shown[0].startsWith(QString::fromUtf8(c.shownPrefix))) << port.shown[0].toStdString();
        EXPECT_GE(port.lastTimeSets, 1);
    }
    EXPECT_TRUE(port.shown.last().startsWith(QStringLiteral("error: Vantrel konnte die Update-Überprüfung eben")));
    EXPECT_TRUE(port.shown.last().contains(QStringLiteral("Update-Server bei ") + server.host()));
    EXPECT_EQ(check->step(), UpdateCheck::Step::Failed);
}

TEST_F(UpdateCheckTest, NoConnectionOrSwitchedOffMakesNoRequest)
{
    port.connected = false;
    run(false);
    EXPECT_TRUE(port.shown.isEmpty());
    run(true);
    ASSERT_EQ(port.shown.size(), 1);
    EXPECT_EQ(port.shown[0], QStringLiteral("critical: Die Update-Überprüfung kann nur durchgeführt werden,\r"
                                            "wenn eine DFÜ-, AOL- oder LAN-Verbindung zum Internet besteht!"));
    port.connected = true;
    store->save(QStringLiteral("Anna_Internet"), QStringLiteral("CheckForUpdates"), QStringLiteral("0"));
    run(false);
    EXPECT_TRUE(server.targets.isEmpty());
    EXPECT_TRUE(internet("LastUpdateCheck").isEmpty());
}

TEST_F(UpdateCheckTest, UnreachableServerGivesBothNotices)
{
    const QString host = server.host();
    server.close();
    run(true);
    ASSERT_EQ(port.shown.size(), 2);
    EXPECT_TRUE(port.shown[0].contains(QStringLiteral("Problemnummer: ")));
    EXPECT_TRUE(port.shown[1].contains(QStringLiteral("Update-Server bei ") + host));
}
