/*
 * Runs UpdateCheck against a local HTTP server, with a settable clock and a port that records what
 * it is told. A test sets the server's routes, the port's answers or the clock, calls run() and
 * then compares requested paths, notices and dates. A run that goes online asks for the version
 * file first and then for the job files of the days after the stored date. Settings and clock
 * carry over from one run to the next within a test, which is how the once-a-day rule is tried.
 */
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

// Stands in for the user interface and the stored data date. Notices become prefixed strings in
// the order of the calls. writeDataStand() records its date but leaves `stand` as it is, so a
// later run starts from the same date until a test sets another.
struct RecordingPort : online::UpdateCheckPort {
    // Answers both connectionAvailable() and dialUpWatched(), so one flag takes the whole
    // connection away.
    bool connected = true;
    QStringList shown;   // "critical: ...", "error: ...", "done: ...", "new: version url"
    int lastTimeSets = 0;
    bool connectionAvailable() override { return connected; }
    bool dialUpWatched() override { return connected; }
    QString currentTargetName() override { return QStringLiteral("Büro"); }
    void critical(const QString& t) override { shown << QStringLiteral("critical: ") + t; }
    void errorNotice(const QString& t) override { shown << QStringLiteral("error: ") + t; }
    void doneNotice(const QString& t) override
    {
        // The notice that there are no jobs is counted apart, so the sizes and positions in
        // `shown` do not depend on whether the job step found something.
        if (t == QStringLiteral("Es sind keine neuen Tarif-Updates für Vantrel verfügbar."))
            ++noJobNotices;
        else
            shown << QStringLiteral("done: ") + t;
    }
    int noJobNotices = 0;
    void newVersion(const QString& v, const QString& url) override { shown << QStringLiteral("new: ") + v + u' ' + url; }
    void setLastTime() override { ++lastTimeSets; }
    // The same day as the fixture's clock, so by default no day is left to fetch and a run asks
    // for the version file alone.
    std::optional<QDate> stand = QDate(2004, 2, 3);
    QList<QDate> written;
    QList<online::UpdateJob> jobs;
    std::optional<QDate> readDataStand() override { return stand; }
    void writeDataStand(const QDate& d) override { written << d; }
    void jobsFound(const online::UpdateDownloads& d) override
    {
        // Replaces the list of an earlier run. A run that does not get here leaves the old list
        // standing, so tests clear it before they expect it to be empty.
        jobs = d.jobs;
        askFirst = d.askFirst;
    }
    bool askFirst = false;
};

class UpdateCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = std::make_unique<settings::SettingsStore>(dir.filePath(QStringLiteral("v.ini")));
        // The server address goes into the section without a prefix, while the user's own values
        // are in sections that begin with the "Anna_" given to UpdateCheck below.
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
        // The spy must exist before the check starts, or a `finished` sent during the call would
        // be missed. Waiting depends on busy(), because a run that makes no request would
        // otherwise sit out the full five seconds.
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
    // Declared last and therefore destroyed first, before the store, clock and port it was built
    // with.
    std::unique_ptr<UpdateCheck> check;
};

} // namespace

TEST_F(UpdateCheckTest, NewerVersionIsAnnouncedOnceAutomaticallyAndAgainOnRequest)
{
    serveVersion(200, "2.80\r\n");
    run(true);
    // One entry although two notices came: the announcement is here, the notice about missing jobs
    // is in the counter.
    ASSERT_EQ(port.shown.size(), 1);
    EXPECT_EQ(port.noJobNotices, 1);
    EXPECT_EQ(port.shown[0], QStringLiteral("new: 2.80 http://%1/download/update.php").arg(server.host()));
    // value(0) gives an empty array when no request arrived, so the comparison fails instead of
    // reading past the end of the list.
    EXPECT_EQ(server.userAgents.value(0), QByteArray("Mozilla/4.0 (compatible; VN2.71; Vantrel Version 2.71)"));
    // The day is stored month first: 3 February 2004 becomes 02-03-2004.
    EXPECT_EQ(internet("LastUpdateCheck"), QStringLiteral("02-03-2004"));
    EXPECT_EQ(internet("LastVersionCheckVersionFound"), QStringLiteral("2.80"));
    EXPECT_EQ(check->step(), UpdateCheck::Step::Finished);

    // Same day, automatic: no request at all.
    run(false);
    EXPECT_EQ(server.targets.size(), 1);
    // Next day, automatic, same text: asked, not shown again (then the day's job file).
    clock.setNow(QDateTime(QDate(2004, 2, 4), QTime(12, 0)));
    run(false);
    // One request from the first run, then the version file and the job file of 4 February, since
    // `stand` is still the 3rd. That job file has no route, and the run goes on without a notice
    // in `shown`.
    EXPECT_EQ(server.targets.size(), 3);
    EXPECT_EQ(port.shown.size(), 1);
    // On request it is shown again.
    run(true);
    EXPECT_EQ(port.shown.size(), 2);
}

TEST_F(UpdateCheckTest, AnswersThatAreNoNewerVersion)
{
    // The prefix is compared with the first notice of the run only; the notices that follow a
    // failed request are checked after the loop.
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
        // Cleared for each case, so after the loop `shown` holds just the notices of the broken
        // transfer, the last case.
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
    // Without a connection an automatic run stays silent, while a requested one tells the user why
    // nothing happens.
    port.connected = false;
    run(false);
    EXPECT_TRUE(port.shown.isEmpty());
    run(true);
    ASSERT_EQ(port.shown.size(), 1);
    EXPECT_EQ(port.shown[0], QStringLiteral("critical: Die Update-Überprüfung kann nur durchgeführt werden,\r"
                                            "wenn eine DFÜ-, AOL- oder LAN-Verbindung zum Internet besteht!"));
    port.connected = true;
    // Switching the check off is tried with the connection back, so it is the setting alone that
    // stops this automatic run.
    store->save(QStringLiteral("Anna_Internet"), QStringLiteral("CheckForUpdates"), QStringLiteral("0"));
    run(false);
    EXPECT_TRUE(server.targets.isEmpty());
    // A run that asked nothing must not count as the day's check, or the next automatic one would
    // be skipped.
    EXPECT_TRUE(internet("LastUpdateCheck").isEmpty());
}

TEST_F(UpdateCheckTest, UnreachableServerGivesBothNotices)
{
    const QString host = server.host();
    // With the server closed the failure comes from the network and not from an HTTP status. The
    // first notice then carries a problem number and the second names the server.
    server.close();
    run(true);
    ASSERT_EQ(port.shown.size(), 2);
    EXPECT_TRUE(port.shown[0].contains(QStringLiteral("Problemnummer: ")));
    EXPECT_TRUE(port.shown[1].contains(QStringLiteral("Update-Server bei ") + host));
}

// The job step after the version file: which days are fetched, what a 404, an error
// status or a bad name does, and what becomes of `Gesamtdatenstand`.
TEST_F(UpdateCheckTest, JobFilesOfTheDaysSinceTheLastCompleteDay)
{
    // The running version itself, so there is no new version to announce and the cases differ in
    // the job step alone.
    serveVersion(200, "2.71");
    // Two lines, but one usable job: the name "../x" is refused. Together with the removal on the
    // 3rd that makes two jobs. The 1st has no route.
    server.routes["/pqt7redirects/onlineupdates/2004_02_02.job3"] = {200,
        "PROVIDER::ADD::Tarif A::a.vnp::" + QByteArray(64, '0') + "\r\nPROVIDER::UPDATE::../x::x.vnp::"
        + QByteArray(64, '0') + "\r\n", false};
    server.routes["/pqt7redirects/onlineupdates/2004_02_03.job3"] = {200, "PROVIDER::REMOVE::Tarif B::b.vnp\r\n", false};
    struct Case {
        std::optional<QDate> stand;
        QStringList fetched;        // job files asked for
        int jobs;
        QList<QDate> written;
        bool fails = false;
    };
    const QString d1 = QStringLiteral("/pqt7redirects/onlineupdates/2004_02_01.job3");
    const QString d2 = QStringLiteral("/pqt7redirects/onlineupdates/2004_02_02.job3");
    const QString d3 = QStringLiteral("/pqt7redirects/onlineupdates/2004_02_03.job3");
    // Fetching starts on the day after `stand` and ends today, 3 February: from 31 January that is
    // the 1st, 2nd and 3rd, with 0 + 1 + 1 jobs. The date is written here only when no day was
    // left to fetch; once jobs are found, the check leaves it alone.
    const Case cases[] = {
        {QDate(2004, 2, 3), {}, 0, {QDate(2004, 2, 3)}},
        {QDate(2004, 2, 2), {d3}, 1, {}},
        {QDate(2004, 3, 1), {d3}, 1, {}},             // a day after today counts as yesterday
        {QDate(2004, 1, 31), {d1, d2, d3}, 2, {}},     // 404 for the 1st: no jobs that day
        {std::nullopt, {}, 0, {}},                     // unreadable: nothing stored
    };
    for (const Case& c : cases) {
        port.stand = c.stand;
        port.written.clear();
        port.jobs.clear();
        server.targets.clear();
        // A requested run is not held to once a day, so all cases can share the same clock.
        run(true);
        QStringList fetched;
        // The first request is the version file; what remains are the job files in the order they
        // were asked for.
        for (const QByteArray& t : server.targets.mid(1))
            fetched << QString::fromLatin1(t);
        EXPECT_EQ(fetched, c.fetched);
        EXPECT_EQ(port.jobs.size(), c.jobs);
        EXPECT_EQ(port.written, c.written);
    }
    ASSERT_EQ(port.jobs.size(), 0);
    // The bad name of the 2nd was dropped; the days travel with their jobs.
    port.stand = QDate(2004, 2, 1);
    run(true);
    ASSERT_EQ(port.jobs.size(), 2);
    EXPECT_EQ(port.jobs[0].name, QStringLiteral("Tarif A"));
    EXPECT_EQ(port.jobs[0].day, QDate(2004, 2, 2));
    EXPECT_EQ(port.jobs[1].day, QDate(2004, 2, 3));

    // A server error on a job file stops the run: nothing stored, the user told.
    server.routes["/pqt7redirects/onlineupdates/2004_02_03.job3"] = {500, "oops", false};
    // Leaves the 3rd as the one day to fetch, so the run meets the 500 at once. Unlike a 404, this
    // status does not pass for a day without jobs.
    port.stand = QDate(2004, 2, 2);
    port.written.clear();
    port.jobs.clear();
    port.shown.clear();
    run(true);
    EXPECT_TRUE(port.written.isEmpty());
    EXPECT_TRUE(port.jobs.isEmpty());
    EXPECT_EQ(check->step(), UpdateCheck::Step::Failed);
    ASSERT_FALSE(port.shown.isEmpty());
    // The last notice is examined because the version step can put its own notice before it. The
    // HTTP status serves as the problem number.
    EXPECT_TRUE(port.shown.last().contains(QStringLiteral("Problemnummer: 500")));
}
