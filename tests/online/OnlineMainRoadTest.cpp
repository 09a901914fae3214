// The online services' main roads with the real programs on a private X server: the
// counter (scripted Remote Access) with the management program beside it records a
// connection; after its first minute (the counter's clock moved on) it asks the web
// server of this test for the version file and the job files of the days since
// `Gesamtdatenstand`, shows the update window, and "Aktualisieren" typed into that
// window downloads, checks and applies the jobs. The second road: the first minute
// sets the clock from this test's time server. The third: the first minute invites to
// the tariff rating, and keys typed into the wizard send the rating and store the results.
#include "AtSpi.h"
#include "CounterProcess.h"
#include "RoutedHttpServer.h"
#include "UpdateFiles.h"
#include "XDesktop.h"

#include "TestEnv.h"

#include "online/Rating.h"
#include "settings/SettingsStore.h"
#include "types/OleDate.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkDatagram>
#include <QStandardPaths>
#include <QUdpSocket>
#include <QtEndian>
#include <QSaveFile>

#include <gtest/gtest.h>

#include <functional>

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

// The windows of the programs a test starts, read as a screen reader reads them.
struct Screen {
    // Hands the bus to the programs `run` starts; before they start.
    void attach(vantrel::test::CounterProcess& run)
    {
        ASSERT_TRUE(bus.start()) << "needs dbus-daemon";
        bus.addTo(run.env);
        reader = std::make_unique<vantrel::test::AtSpiReader>(bus);
        ASSERT_TRUE(reader->connected()) << "needs the accessibility bus launcher (at-spi2-core)";
    }
    vantrel::test::AtNode window(const QString& titlePattern) const
    {
        return reader->waitFor([&] { return reader->anyWindow(titlePattern); });
    }
    // The meter's connection time in seconds; -1 while it shows none.
    int meterSeconds() const
    {
        for (const vantrel::test::AtNode& app : reader->applications()) {
            const QTime t = QTime::fromString(app.textAfterLabel(QStringLiteral("Verbindungsdauer:")), QStringLiteral("hh:mm:ss"));
            if (t.isValid())
                return t.msecsSinceStartOfDay() / 1000;
        }
        return -1;
    }
    vantrel::test::AccessibilityBus bus;
    std::unique_ptr<vantrel::test::AtSpiReader> reader;
};

// The dial-up lead time the roads set: the connection's start lies this far before the
// line came up, so its first minute ends a few seconds after, not a minute.
constexpr int kLeadSeconds = 55;

void setLeadTime(settings::SettingsStore& s) { s.save("Options", "RASHandshakeTime", QString::number(kLeadSeconds)); }

// Steps the meter does not take for an interruption, up to 70 seconds of connection,
// each once the meter shows it; none after the counter has set its clock (the file then
// holds its shift).
void passFirstMinute(const QString& clockFile, const Screen& screen)
{
    for (int shift = 5; kLeadSeconds + shift <= 70 && !QFile::exists(clockFile + ".calls"); shift += 5) {
        moveClock(clockFile, shift);
        screen.reader->waitUntil(
            [&] { return QFile::exists(clockFile + ".calls") || screen.meterSeconds() >= kLeadSeconds + shift; });
    }
}

// The counter on the test's display with a clock shifted by `clockFile`, the tariff,
// the target and its first start done.
void prepareCounter(vantrel::test::CounterProcess& run, const vantrel::test::XDesktop& x, const QString& clockFile)
{
    moveClock(clockFile, 0);
    run.env.insert("VANTREL_CLOCK_OFFSET_FILE", clockFile);
    run.env.insert("DISPLAY", x.display());
    run.env.insert("QT_QPA_PLATFORM", "xcb");
    ASSERT_NO_FATAL_FAILURE(run.prepareTargetAndTariff());
    settings::SettingsStore s(settings::SettingsStore::defaultFilePath());
    setLeadTime(s);
    s.sync();
}

// The management program beside it, then the line up and the meter window.
void startAndConnect(vantrel::test::CounterProcess& run, const vantrel::test::XDesktop& x)
{
    ASSERT_NO_FATAL_FAILURE(run.startCounter({}));
    ASSERT_FALSE(x.windowNamed("Mein Vantrel", 30000).isEmpty()) << "no management window";
    run.lineUp();
    ASSERT_TRUE(serveUntil([&] { return QFile::exists(run.restoreFile()); }, 15000));
    ASSERT_FALSE(x.windowNamed("Vantrel - [Verbunden]", 15000).isEmpty());
}

// The time server's answer to `request`: the time `ms` (milliseconds since 1970).
void answerTime(QUdpSocket& server, const QNetworkDatagram& request, qint64 ms)
{
    QByteArray reply(48, '\0');
    reply[0] = char(0x24);
    reply[1] = char(2);
    auto* p = reinterpret_cast<uchar*>(reply.data());
    qToBigEndian<quint32>(quint32(ms / 1000 + 2208988800LL), p + 40);
    qToBigEndian<quint32>(quint32((quint64(ms % 1000) << 32) / 1000), p + 44);
    server.writeDatagram(reply, request.senderAddress(), request.senderPort());
}

QString jobPath(const QDate& day)
{
    return day.toString("/'pqt7redirects/onlineupdates/'yyyy_MM_dd'.job3'");
}

// The counter prepared for an update check against `server` that asks before it
// downloads, with the data stand at `dataStand`.
void prepareUpdate(vantrel::test::CounterProcess& run, const vantrel::test::XDesktop& x, const QString& clockFile,
                   const vantrel::test::RoutedHttpServer& server, const QDate& dataStand)
{
    ASSERT_NO_FATAL_FAILURE(prepareCounter(run, x, clockFile));
    settings::SettingsStore s(settings::SettingsStore::defaultFilePath());
    s.save("Global", "WebServer", server.host());
    s.save("Global", "WebServerScheme", "http");
    s.save("Internet", "AskBeforeDownloadingUpdates", "1");
    s.save("Internet", "LastUpdateCheck", "01-01-2000");
    s.save("Options", "SynchronizeTime", "0");
    s.save("Options", "RateProviders", "0");
    s.sync();
    db::Database p = db::Database::open(userdb::ProviderDatabase::defaultPath());
    p.setProperty("Gesamtdatenstand", db::Value(OleDate::fromDate(dataStand)));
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
    ASSERT_NO_FATAL_FAILURE(prepareUpdate(run, x, clockFile, server, today.addDays(-2)));
    // Yesterday a new tariff (compressed, as the server keeps them) and a line naming
    // "../x"; today the removal of the tariff the connection uses, which stays as expiring.
    const QByteArray neu = lzLiterals(tariffFile(vantrel::test::homeDir(), tariffContent("Neu im Netz")));
    server.routes["/pqt7redirects/onlineupdates/vnversion2000.dat"] = {200, "2.71", false};
    server.routes[jobPath(yesterday).toLatin1()] = {200,
        "PROVIDER::ADD::Neu im Netz::neu.vnp::" + sha(neu) + "\r\nPROVIDER::ADD::../x::x.vnp::" + sha(neu) + "\r\n", false};
    server.routes[jobPath(today).toLatin1()] = {200, "PROVIDER::REMOVE::Testtarif::t.vnp\r\n", false};
    server.routes["/pqt7redirects/onlineupdates/internettarife/neu.vnp"] = {200, neu, false};

    // The counter starts the management program with its session.
    Screen screen;
    ASSERT_NO_FATAL_FAILURE(screen.attach(run));
    ASSERT_NO_FATAL_FAILURE(startAndConnect(run, x));
    passFirstMinute(clockFile, screen);
    const QString window = x.windowNamed("Vantrel aktualisieren", 30000);
    ASSERT_FALSE(window.isEmpty()) << run.boxes().toStdString();
    const vantrel::test::AtNode updateWindow = screen.window(QStringLiteral("Vantrel aktualisieren"));
    ASSERT_TRUE(updateWindow.valid());
    // The jobs of both days are listed.
    const auto listed = [&](const QString& text) {
        return updateWindow.find([&](const vantrel::test::AtNode& n) { return n.name().contains(text) || n.text().contains(text); }).valid();
    };
    EXPECT_TRUE(screen.reader->waitUntil([&] { return listed(QStringLiteral("Neu im Netz")) && listed(QStringLiteral("Testtarif")); }))
        << updateWindow.dump().toStdString();
    EXPECT_TRUE(updateWindow.findByName(QStringLiteral("Aktualisieren"), QStringLiteral("push button")).valid())
        << updateWindow.dump().toStdString();
    EXPECT_EQ(updateWindow.unnamedControls().join(u'\n').toStdString(), "");
    ASSERT_TRUE(x.picture("online-update-list.png"));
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
    // The window now offers to close.
    EXPECT_TRUE(screen.reader->waitUntil([&] {
        return updateWindow.findByName(QStringLiteral("OK"), QStringLiteral("push button")).valid();
    })) << updateWindow.dump().toStdString();
    ASSERT_TRUE(x.picture("online-update-done.png"));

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

// A downloaded tariff file that is a damaged Jet file (cut short, its catalog
// broken: the library would loop and take memory without end) costs the job a
// German message naming the file; nothing of it is merged, the data stand stays,
// and the counter goes on recording.
TEST(UpdateMainRoad, ADamagedTariffFileIsRefusedAndTheCounterGoesOn)
{
    vantrel::test::XDesktop x;
    if (!x.start())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    vantrel::test::RoutedHttpServer server;
    const QDate today = QDate::currentDate();
    vantrel::test::CounterProcess run;
    const QString clockFile = vantrel::test::homeDir() + "/update-clock-offset.txt";
    ASSERT_NO_FATAL_FAILURE(prepareUpdate(run, x, clockFile, server, today.addDays(-1)));
    QFile damaged(QStringLiteral(VANTREL_SOURCE_DIR "/fuzz/regressions/jet_file/truncated-update.mdb"));
    ASSERT_TRUE(damaged.open(QIODevice::ReadOnly));
    const QByteArray file = damaged.readAll();
    server.routes["/pqt7redirects/onlineupdates/vnversion2000.dat"] = {200, "2.71", false};
    server.routes[jobPath(today).toLatin1()] = {200, "PROVIDER::ADD::Kaputt::kaputt.vnp::" + sha(file) + "\r\n", false};
    server.routes["/pqt7redirects/onlineupdates/internettarife/kaputt.vnp"] = {200, file, false};

    Screen screen;
    ASSERT_NO_FATAL_FAILURE(screen.attach(run));
    ASSERT_NO_FATAL_FAILURE(startAndConnect(run, x));
    passFirstMinute(clockFile, screen);
    const QString window = x.windowNamed("Vantrel aktualisieren", 30000);
    ASSERT_FALSE(window.isEmpty()) << run.boxes().toStdString();
    x.run({"windowactivate", "--sync", window});
    x.run({"windowfocus", "--sync", window});
    x.run({"key", "Return"});
    ASSERT_TRUE(serveUntil([&] { return run.boxes().contains("beschädigt"); }, 40000)) << run.boxes().toStdString();
    const QString boxes = run.boxes();
    EXPECT_TRUE(boxes.contains(QStringLiteral("Es ist folgender Fehler beim Integrieren des Tarifs von Kaputt")));
    EXPECT_TRUE(boxes.contains(QStringLiteral("Kaputt.vnp' ist beschädigt und kann nicht gelesen werden.")))
        << boxes.toStdString();
    {
        const vantrel::test::AtNode updateWindow = screen.window(QStringLiteral("Vantrel aktualisieren"));
        ASSERT_TRUE(updateWindow.valid());
        EXPECT_TRUE(updateWindow.find([](const vantrel::test::AtNode& n) { return n.name().contains(QStringLiteral("Kaputt")); }).valid())
            << updateWindow.dump().toStdString();
        EXPECT_EQ(updateWindow.unnamedControls().join(u'\n').toStdString(), "");
    }
    ASSERT_TRUE(x.picture("online-update-damaged.png"));

    db::Database p = db::Database::open(userdb::ProviderDatabase::defaultPath(), {false, true});
    EXPECT_EQ(p.scalar("SELECT Count(*) FROM Provider WHERE Providername = 'Kaputt'").toLong(), 0);
    EXPECT_EQ(p.property("Gesamtdatenstand").toDate().date(), today.addDays(-1));
    p.close();
    // Still recording: the line goes down and the connection is written.
    run.lineDown();
    ASSERT_TRUE(serveUntil([&] { return run.rows().size() == 1 && !run.rows().first().startsWith('('); }, 20000));
    run.stopCounter();
}

TEST(ClockMainRoad, FirstMinuteSetsTheClockFromTheTimeServer)
{
    vantrel::test::XDesktop x;
    if (!x.start())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    // A time server ten minutes ahead of the counter's clock.
    QUdpSocket timeServer;
    ASSERT_TRUE(timeServer.bind(QHostAddress::LocalHost, 0));
    QString clockFile;
    QObject::connect(&timeServer, &QUdpSocket::readyRead, [&] {
        while (timeServer.hasPendingDatagrams()) {
            const QNetworkDatagram d = timeServer.receiveDatagram();
            QFile offset(clockFile);   // the counter's clock: the system's and this shift
            const qint64 shift = offset.open(QIODevice::ReadOnly) ? offset.readAll().trimmed().toLongLong() : 0;
            answerTime(timeServer, d, QDateTime::currentMSecsSinceEpoch() + (shift + 600) * 1000);
        }
    });

    vantrel::test::CounterProcess run;
    clockFile = vantrel::test::homeDir() + "/clock-sync-offset.txt";
    QFile::remove(clockFile + ".calls");
    ASSERT_NO_FATAL_FAILURE(prepareCounter(run, x, clockFile));
    const QString logFile = vantrel::test::homeDir() + "/uhr.log";
    QFile::remove(logFile);
    {
        settings::SettingsStore s(settings::SettingsStore::defaultFilePath());
        s.save("Options", "SynchronizeTime", "1");
        s.save("Options", "UseCustomTimeserver", "1");
        s.save("Options", "CustomTimeserver", QString("127.0.0.1:%1").arg(timeServer.localPort()));
        s.save("Options", "SynchonizeTimeLog", "1");
        s.save("Options", "SynchonizeTimeLogfile", logFile);
        s.save("Options", "RateProviders", "0");
        s.save("Internet", "CheckForUpdates", "0");
        s.sync();
    }
    Screen screen;
    ASSERT_NO_FATAL_FAILURE(screen.attach(run));
    ASSERT_NO_FATAL_FAILURE(startAndConnect(run, x));
    passFirstMinute(clockFile, screen);

    // One set call of ten minutes; the log has its header and one line.
    ASSERT_TRUE(serveUntil([&] { return QFile::exists(logFile); }, 20000)) << run.boxes().toStdString();
    // The meter goes on from where it was: the ten minutes are not counted.
    EXPECT_TRUE(screen.reader->waitUntil([&] { return screen.meterSeconds() >= 0; }));
    EXPECT_LT(screen.meterSeconds(), 200);
    ASSERT_TRUE(x.picture("online-clock-notice.png"));
    QFile calls(clockFile + ".calls");
    ASSERT_TRUE(calls.open(QIODevice::ReadOnly));
    EXPECT_EQ(calls.readAll(), QByteArray("600\n"));
    QFile log(logFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("Neu gestellte Uhrzeit       Uhrzeit vor dem Stellen"));
    EXPECT_EQ(lines[1].mid(56, 28), QByteArray("   600                      "));
    EXPECT_TRUE(lines[1].endsWith(QString("127.0.0.1:%1\r").arg(timeServer.localPort()).toLatin1()));

    // The recording does not count the ten minutes: its start moved with the clock.
    run.lineDown();
    ASSERT_TRUE(serveUntil([&] { return run.rows().size() == 1 && !run.rows().first().startsWith('('); }, 20000));
    const qint64 seconds = run.rows().first().section('|', 1).toLongLong();
    EXPECT_LT(seconds, 200) << run.rows().first().toStdString();
    run.stopCounter();
}

TEST(RatingMainRoad, FirstMinuteInvitesAndTheWizardSendsTheRating)
{
    vantrel::test::XDesktop x;
    if (!x.start())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    vantrel::test::RoutedHttpServer server;
    const QDate today = QDate::currentDate();
    server.routes[online::kRatingUploadPath] = {200, "OK", false};
    server.routes[online::ratingResultsPath(today).toLatin1()] = {200, "Testtarif::12::8::x::4\r\n", false};

    vantrel::test::CounterProcess run;
    const QString clockFile = vantrel::test::homeDir() + "/rating-clock-offset.txt";
    ASSERT_NO_FATAL_FAILURE(prepareCounter(run, x, clockFile));
    const QString connections = run.dataFolder() + "Vantrel530.mdb";
    {
        settings::SettingsStore s(settings::SettingsStore::defaultFilePath());
        s.save("Global", "WebServer", server.host());
        s.save("Global", "WebServerScheme", "http");
        s.save("Options", "SynchronizeTime", "0");
        s.save("Options", "RateProviders", "1");
        s.save("Internet", "CheckForUpdates", "0");
        s.sync();
        // Two connections with the tariff this week, and the invitation due.
        db::Database c = db::Database::open(connections, {}, run.administratorKey());
        for (int d : {2, 3})
            c.execute("INSERT INTO Verbindungen (Beginn, Ende, Dauer, Gebühren, Provider, Verbindung) "
                      "VALUES (?, ?, 600, 0.15, 'Testtarif', 'Büro')",
                      {db::Value(OleDate::fromDateTime(QDateTime(today.addDays(-d), QTime(10, 0)))),
                       db::Value(OleDate::fromDateTime(QDateTime(today.addDays(-d), QTime(10, 10))))});
        c.setProperty("NextProviderVote", db::Value(OleDate::fromDate(today.addDays(-1))));
    }
    Screen screen;
    ASSERT_NO_FATAL_FAILURE(screen.attach(run));
    ASSERT_NO_FATAL_FAILURE(startAndConnect(run, x));
    const auto vantrelWindows = [&] {
        return x.run({"search", "--name", "^Vantrel$"}).split('\n', Qt::SkipEmptyParts);
    };
    const QStringList before = vantrelWindows();
    passFirstMinute(clockFile, screen);
    QString wizard;
    ASSERT_TRUE(serveUntil([&] {
        for (const QString& w : vantrelWindows())
            if (!before.contains(w))
                wizard = w;
        return !wizard.isEmpty();
    }, 15000)) << run.boxes().toStdString();
    // The wizard as a screen reader reads it: its header names each page.
    const vantrel::test::AtNode wizardWindow = screen.reader->waitFor([&] {
        for (const vantrel::test::AtNode& app : screen.reader->applications())
            for (const vantrel::test::AtNode& w : app.children())
                if (w.name() == QLatin1String("Vantrel") && w.has(QStringLiteral("showing"))
                    && w.labelTexts().contains(QStringLiteral("Willkommen")))
                    return w;
        return vantrel::test::AtNode();
    });
    ASSERT_TRUE(wizardWindow.valid());
    const auto header = [&](const QString& text) {
        return screen.reader->waitUntil([&] { return wizardWindow.labelTexts().contains(text); });
    };
    EXPECT_EQ(wizardWindow.unnamedControls().join(u'\n').toStdString(), "");
    ASSERT_TRUE(x.picture("online-rating-welcome.png"));

    // "Weiter >" is the default button: welcome, explanation, start choice, the rating.
    const auto enter = [&](const char* next) {
        x.run({"windowactivate", "--sync", wizard});
        x.run({"windowfocus", "--sync", wizard});
        x.run({"key", "Return"});
        EXPECT_TRUE(header(QString::fromUtf8(next))) << next << ": " << wizardWindow.labelTexts().join(u'|').toStdString();
    };
    enter("Wie funktioniert die Tarif-Bewertung?");
    enter("Internet-Tarife bewerten");
    enter("Bewerten von Testtarif");
    EXPECT_TRUE(wizardWindow.labelTexts().filter(QStringLiteral("Erreichbarkeit:")).size() == 1)
        << wizardWindow.labelTexts().join(u'|').toStdString();
    EXPECT_EQ(wizardWindow.unnamedControls().join(u'\n').toStdString(), "");
    ASSERT_TRUE(x.picture("online-rating-marks.png"));
    enter("Vielen Dank für Ihre Bewertung!");   // "Absenden"
    ASSERT_TRUE(serveUntil([&] { return server.targets.contains(online::ratingResultsPath(today).toLatin1()); }, 20000))
        << run.boxes().toStdString();
    EXPECT_TRUE(screen.reader->waitUntil([&] {
        return wizardWindow.findByName(QStringLiteral("Schließen"), QStringLiteral("push button")).valid();
    })) << wizardWindow.dump().toStdString();
    ASSERT_TRUE(x.picture("online-rating-end.png"));
    ASSERT_FALSE(server.bodies.isEmpty());
    EXPECT_EQ(server.bodies[0], QByteArray("Tarifbezeichnung=Testtarif&Erreichbarkeitsnote=3&Geschwindigkeitsnote=3"
                                           "&Servicenote=1&Kommentar="));
    // "Schließen"
    x.run({"windowactivate", "--sync", wizard});
    x.run({"windowfocus", "--sync", wizard});
    x.run({"key", "Return"});
    EXPECT_TRUE(serveUntil([&] {
        return !x.run({"search", "--onlyvisible", "--name", "^Vantrel$"}).split('\n').contains(wizard);
    }, 20000));
    EXPECT_FALSE(wizardWindow.has(QStringLiteral("showing")));
    ASSERT_TRUE(x.picture("online-rating-closed.png"));

    run.lineDown();
    ASSERT_TRUE(serveUntil([&] { return run.rows().size() == 3 && !run.rows().first().startsWith('('); }, 20000));
    run.stopCounter();
    db::Database p = db::Database::open(userdb::ProviderDatabase::defaultPath(), {false, true});
    EXPECT_EQ(p.scalar("SELECT Stimmenanzahl FROM Provider WHERE Providername = 'Testtarif'").toLong(), 4);
    EXPECT_DOUBLE_EQ(p.scalar("SELECT WertungErreichbarkeit FROM Provider WHERE Providername = 'Testtarif'").toDouble(), 3.0);
    db::Database c = db::Database::open(connections, {false, true}, run.administratorKey());
    EXPECT_EQ(c.property("NextProviderVote").toDate().date(), today.addDays(7));
}

namespace {

// A private bus that stands in for the system bus of the counter: empty (no
// systemd-timedated), or with python-dbusmock's timedated on it, whose SetTime does
// what polkit answers (nothing moves the PC clock). Its calls go to a log file.
class PrivateSystemBus {
public:
    enum class Timedated { Missing, Allows, Refuses };

    ~PrivateSystemBus()
    {
        for (QProcess* p : {&m_mock, &m_daemon})
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
    }

    // Empty when it runs; otherwise why not.
    QString start(Timedated timedated)
    {
        const QString python = QFileInfo::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
            return "dbus-daemon is not installed";
        m_daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1",
                                       "--address=unix:tmpdir=" + QDir::tempPath()});
        if (!m_daemon.waitForStarted(5000))
            return "dbus-daemon did not start";
        serveUntil([&] { return m_daemon.canReadLine(); }, 10000);
        address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        if (address.isEmpty())
            return "dbus-daemon printed no address";
        if (timedated == Timedated::Missing)
            return {};
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DBUS_SESSION_BUS_ADDRESS", address);
        m_mock.setProcessEnvironment(env);
        m_mock.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        log = vantrel::test::homeDir() + "/timedated-calls.log";
        m_mock.start(python, {"-m", "dbusmock", "--template", "timedated", "--session", "-l", log});
        if (!m_mock.waitForStarted(5000))
            return "python3-dbusmock did not start";
        QDBusConnection bus = QDBusConnection::connectToBus(address, "timedated-test");
        if (!serveUntil([&] {
                return m_mock.state() == QProcess::Running
                    && bus.interface()->isServiceRegistered("org.freedesktop.timedate1").value();
            }, 15000))
            return "python3-dbusmock's timedated did not come up";
        if (timedated == Timedated::Refuses) {
            // polkit's answer to a caller that may not set the clock.
            QDBusMessage add = QDBusMessage::createMethodCall("org.freedesktop.timedate1", "/org/freedesktop/timedate1",
                                                              "org.freedesktop.DBus.Mock", "AddMethod");
            add << QString("org.freedesktop.timedate1") << QString("SetTime") << QString("xbb") << QString()
                << QString("raise dbus.exceptions.DBusException('Access denied', "
                           "name='org.freedesktop.DBus.Error.AccessDenied')");
            if (bus.call(add, QDBus::Block, 10000).type() == QDBusMessage::ErrorMessage)
                return "the refusing SetTime could not be added";
        }
        return {};
    }

    // The SetTime calls the mock logged: "<microseconds> <relative> <interactive>".
    QStringList setTimeCalls() const
    {
        QFile f(log);
        QStringList calls;
        if (f.open(QIODevice::ReadOnly))
            for (const QString& line : QString::fromUtf8(f.readAll()).split('\n'))
                if (line.contains(" SetTime "))
                    calls << line.section(" SetTime ", 1).trimmed();
        return calls;
    }

    QString address, log;

private:
    QProcess m_daemon, m_mock;
};

// The counter on the real clock, its system bus the private one; a time server ten
// minutes ahead. The first minute of a connection sets the clock.
class ClockThroughTimedatedRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!x.start())
            GTEST_SKIP() << "needs Xvfb and xdotool";
        ASSERT_TRUE(timeServer.bind(QHostAddress::LocalHost, 0));
        QObject::connect(&timeServer, &QUdpSocket::readyRead, [this] {
            while (timeServer.hasPendingDatagrams()) {
                const QNetworkDatagram d = timeServer.receiveDatagram();
                answerTime(timeServer, d, QDateTime::currentMSecsSinceEpoch() + 600 * 1000);
            }
        });
    }

    // Records a connection until the first minute's synchronisation has answered `done`.
    void connectUntil(PrivateSystemBus::Timedated timedated, const std::function<bool()>& done)
    {
        const QString why = bus.start(timedated);
        if (!why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        // Never the machine's own system bus: its timedated would set the PC clock.
        ASSERT_TRUE(bus.address.startsWith("unix:"));
        run.env.remove("VANTREL_CLOCK_OFFSET_FILE");
        run.env.insert("DBUS_SYSTEM_BUS_ADDRESS", bus.address);
        run.env.insert("DISPLAY", x.display());
        run.env.insert("QT_QPA_PLATFORM", "xcb");
        ASSERT_NO_FATAL_FAILURE(run.prepareTargetAndTariff());
        {
            settings::SettingsStore s(settings::SettingsStore::defaultFilePath());
            s.save("Options", "SynchronizeTime", "1");
            s.save("Options", "UseCustomTimeserver", "1");
            s.save("Options", "CustomTimeserver", QString("127.0.0.1:%1").arg(timeServer.localPort()));
            s.save("Options", "SynchonizeTimeLog", "1");
            s.deleteKey("Options", "SynchonizeTimeLogfile");
            s.save("Options", "RateProviders", "0");
            s.save("Internet", "CheckForUpdates", "0");
            setLeadTime(s);
            s.sync();
        }
        // A fresh home has no documents folder, where the log goes by default.
        ASSERT_TRUE(QDir(documents()).removeRecursively());
        ASSERT_NO_FATAL_FAILURE(screen.attach(run));
        ASSERT_NO_FATAL_FAILURE(startAndConnect(run, x));
        ASSERT_TRUE(serveUntil(done, 120000)) << run.boxes().toStdString();
    }

    void expectExplained(PrivateSystemBus::Timedated timedated, const QStringList& texts);
    static QString documents() { return vantrel::test::homeDir() + "/Documents"; }

    vantrel::test::XDesktop x;
    QUdpSocket timeServer;
    PrivateSystemBus bus;
    vantrel::test::CounterProcess run;
    Screen screen;
};

} // namespace

// timedated sets the clock without asking (an automatic run): one relative SetTime of
// the ten minutes; the log is written into the documents folder, made for it.
TEST_F(ClockThroughTimedatedRoad, SetTimeMovesTheClockAndTheLogFolderIsMade)
{
    ASSERT_NO_FATAL_FAILURE(
        connectUntil(PrivateSystemBus::Timedated::Allows, [&] { return QFile::exists(documents() + "/Vantrel-Systemuhrabgleich.log"); }));
    const QStringList calls = bus.setTimeCalls();
    ASSERT_EQ(calls.size(), 1) << calls.join('\n').toStdString();
    const QStringList args = calls.first().split(' ');
    ASSERT_EQ(args.size(), 3) << calls.first().toStdString();
    EXPECT_NEAR(args[0].toLongLong() / 1e6, 600.0, 5.0);
    EXPECT_EQ(args[1], "True");    // relative
    EXPECT_EQ(args[2], "False");   // no password asked at connecting
    QFile log(documents() + "/Vantrel-Systemuhrabgleich.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll().count('\n'), 2);
    EXPECT_FALSE(run.boxes().contains("Protokollieren")) << run.boxes().toStdString();
    // The meter goes on from where it was: the ten minutes are not counted.
    EXPECT_TRUE(screen.reader->waitUntil([&] { return screen.meterSeconds() >= 0; }));
    EXPECT_LT(screen.meterSeconds(), 200);
    ASSERT_TRUE(x.picture("online-clock-timedated.png"));
    run.lineDown();
    run.stopCounter();
}

// Without timedated the clock stays as it is and the user is told in German why and
// what he can do; with polkit refusing he learns that he lacks the right. Nothing is
// logged as set.
void ClockThroughTimedatedRoad::expectExplained(PrivateSystemBus::Timedated timedated, const QStringList& texts)
{
    const QString port = QString::number(timeServer.localPort());
    const auto shown = [&] {
        for (const QString& t : texts)
            if (!run.boxes().contains(QString(t).replace("PORT", port)))
                return false;
        return true;
    };
    ASSERT_NO_FATAL_FAILURE(connectUntil(timedated, shown));
    EXPECT_FALSE(QFile::exists(documents() + "/Vantrel-Systemuhrabgleich.log"));
    run.lineDown();
    run.stopCounter();
}

TEST_F(ClockThroughTimedatedRoad, WithoutTimedatedTheUserLearnsWhyAndWhatToDo)
{
    expectExplained(PrivateSystemBus::Timedated::Missing,
                    {"warning|Die Systemuhr konnte nicht nach dem Time-Server 127.0.0.1:PORT gestellt werden. Auf "
                     "diesem PC ist der Systemdienst systemd-timedated, über den Vantrel die Systemuhr stellt, nicht "
                     "erreichbar.",
                     "Stellen Sie die Uhr in den Systemeinstellungen unter"});
}

TEST_F(ClockThroughTimedatedRoad, PolkitRefusalIsShown)
{
    expectExplained(PrivateSystemBus::Timedated::Refuses,
                    {"information|Das Stellen der Systemuhr nach einem Time-Server im Internet ist nicht möglich, da "
                     "Sie nicht das Recht besitzen, die Systemzeit zu ändern."});
}
