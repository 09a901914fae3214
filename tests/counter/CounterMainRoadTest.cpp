// The counter's main road with real processes: a counter in an empty home with
// the scripted Remote Access backend watches a configured target, records a
// connection of a few seconds and stores its row; a management box of this test
// hears the connection's commands.
#include "CounterProcess.h"
#include "QtPrinters.h"



#include "TestEnv.h"

#include "db/Database.h"
#include "ipc/MessageLinker.h"
#include "settings/SettingsStore.h"
#include "types/Currency.h"
#include "types/OleDate.h"
#include "userdb/ProviderDatabase.h"
#include "userdb/UserDatabase.h"
#include "userdb/UserKeys.h"

#include "NetworkManagerMock.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using vantrel::test::serveUntil;

using namespace vantrel;
using vantrel::ipc::MessageLinker;

namespace {

class CounterMainRoadTest : public vantrel::test::CounterProcessTest {
protected:
    void lineUp() { writeScript("[active]\nentry = Büro\nstate = 8192\nsent = 1000\nreceived = 5000\nip = 10.1.2.3\n"); }
    void lineDown() { writeScript("[active]\nentry = Büro\nstate = 8193\nsent = 3000\nreceived = 25000\nip = 10.1.2.3\n"); }
};

TEST_F(CounterMainRoadTest, ConfiguredTargetIsRecordedAndItsRowStored)
{
    ASSERT_NO_FATAL_FAILURE(prepareTargetAndTariff());
    ASSERT_NO_FATAL_FAILURE(startCounter());
    const QString data = qEnvironmentVariable("XDG_DATA_HOME") + "/vantrel/";

    MessageLinker appBox;
    ASSERT_TRUE(appBox.listen());
    QStringList received;
    QObject::connect(&appBox, &MessageLinker::textReceived, [&](const QString& t) { received << t; });
    ASSERT_TRUE(serveUntil([&] {
        return MessageLinker::send(counterBox(), "VNAPP_HANDLE_SENT", appBox.handle(), 5000) == 1;
    }));

    // The line comes up; the counter finds it within a poll and starts recording.
    const QDateTime up = QDateTime::currentDateTime();
    lineUp();
    ASSERT_TRUE(serveUntil([&] { return received.contains("VERBINDUNG_HERGESTELLT|+|Büro"); }, 10000))
        << received.join(',').toStdString();
    received.clear();
    EXPECT_EQ(MessageLinker::send(counterBox(), "VERBINDUNGSSTATUS_MELDEN", QString(), 5000), 1);
    EXPECT_TRUE(received.contains("VERBINDUNGSSTATUS_MELDUNG|+|Büro")) << received.join(',').toStdString();

    // Three seconds online on the counter's clock, then the line goes down.
    moveClock(3);
    lineDown();
    ASSERT_TRUE(serveUntil([&] { return received.contains("BUDGETS_UND_VERBINDUNGEN_AKTUALISIEREN"); }, 10000))
        << received.join(',').toStdString();
    ASSERT_TRUE(serveUntil([&] { return received.contains("VERBINDUNG_GETRENNT"); }, 5000))
        << received.join(',').toStdString();
    received.clear();
    EXPECT_EQ(MessageLinker::send(counterBox(), "VERBINDUNGSSTATUS_MELDEN", QString(), 5000), 1);
    EXPECT_TRUE(received.contains("VERBINDUNGSSTATUS_MELDUNG|+|KEINE VERBINDUNG")) << received.join(',').toStdString();

    // The row, read with the Administrator's key.
    db::Database c = db::Database::open(data + "Vantrel530.mdb", {false, true}, administratorKey());
    db::Recordset rs = c.openRecordset("SELECT Beginn, Ende, Dauer, DauerStr, Gebühren, Einheiten, Verbindung, Tarif, "
                                       "Provider, DatenGesendet, DatenEmpfangen FROM Verbindungen");
    ASSERT_FALSE(rs.eof());
    const QDateTime beginn = rs.field("Beginn").toDate().toDateTime();
    const QDateTime ende = rs.field("Ende").toDate().toDateTime();
    const qint64 dauer = rs.field("Dauer").toLong();
    EXPECT_LE(std::abs(up.secsTo(beginn)), 3) << beginn.toString().toStdString();
    EXPECT_EQ(beginn.secsTo(ende), dauer);
    EXPECT_GE(dauer, 3);
    EXPECT_LE(dauer, 10);
    EXPECT_EQ(rs.field("DauerStr").toString(), QString("%1 Sekunden").arg(dauer));
    EXPECT_EQ(rs.field("Gebühren").toCurrency(), *Currency::parse("0.0150"));   // the first minute
    EXPECT_EQ(rs.field("Einheiten").toLong(), 1);
    EXPECT_EQ(rs.field("Verbindung").toString(), "Büro");
    EXPECT_EQ(rs.field("Tarif").toString(), "Testtarif");
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    EXPECT_FALSE(QFile::exists(qEnvironmentVariable("XDG_STATE_HOME") + "/vantrel/VNRestore.tmp"));

    EXPECT_EQ(MessageLinker::send(counterBox(), "BEENDEN", QString(), 10000), 1);
    ASSERT_TRUE(serveUntil([&] { return counter.state() == QProcess::NotRunning; }));
    EXPECT_EQ(counter.exitCode(), 0);
}

// The counter starts the management program as "VNApp /Usr <name> /hWnd <box>";
// the program takes the session from the counter and stays up.
TEST_F(CounterMainRoadTest, StartedManagementProgramTakesTheSessionAndStaysUp)
{
    startCounter({});
    // The management window's well-known box: VNApp got its session (else it ends with 1).
    const QString mainWindow = MessageLinker::runtimeDir() + "/" + MessageLinker::wellKnownHandle("Mein Vantrel");
    ASSERT_TRUE(serveUntil([&] { return QFileInfo::exists(mainWindow); }, 20000));
    // Its process is still up once its command box is open: no refusal.
    const QStringList pids = managementProgramPids();
    ASSERT_EQ(pids.size(), 1);
    const qint64 pid = pids.first().toLongLong();
    ASSERT_TRUE(serveUntil([&] { return MessageLinker::exists(QString::number(pid * 100 + 2)); }, 20000));
    QFile stat(QString("/proc/%1/stat").arg(pid));
    ASSERT_TRUE(stat.open(QIODevice::ReadOnly));
    EXPECT_FALSE(stat.readAll().contains(") Z "));
    // The counter still answers with the program beside it. (Ending the program is
    // shown against a start window of this process: CounterSessionHandOverTest.)
    EXPECT_EQ(MessageLinker::send(counterBox(), "VERBINDUNGSSTATUS_MELDEN", QString(), 5000), 1);
    EXPECT_EQ(counter.state(), QProcess::Running);
}

// The management program started by the real counter ends with it: BEENDEN to the
// counter's own box is passed on to the program's command box, the one it announced
// (VNAPP_HANDLE_SENT). Its first box (process id x 100 + 1) is only the reply box of
// its session request; a text there reaches no handler.
TEST_F(CounterMainRoadTest, StartedManagementProgramEndsWithTheCounter)
{
    startCounter({});
    const QString mainWindow = MessageLinker::runtimeDir() + "/" + MessageLinker::wellKnownHandle("Mein Vantrel");
    ASSERT_TRUE(serveUntil([&] { return QFileInfo::exists(mainWindow); }, 20000));
    const QStringList pids = managementProgramPids();
    ASSERT_EQ(pids.size(), 1);
    // Its command box is open once the session request's reply box has gone.
    const QString commandBox = QString::number(pids.first().toLongLong() * 100 + 2);
    ASSERT_TRUE(serveUntil([&] { return MessageLinker::exists(commandBox); }, 15000));

    EXPECT_EQ(MessageLinker::send(counterBox(), "BEENDEN", QString(), 10000), 1);
    EXPECT_TRUE(serveUntil([&] { return counter.state() == QProcess::NotRunning; }, 15000));
    EXPECT_TRUE(serveUntil([&] { return processEnded(pids.first()); }, 15000));
}

// A counter killed in the middle of a connection: the next start offers the
// restore (answered yes) and the row comes from the recovery record.
TEST_F(CounterMainRoadTest, KilledMidConnectionTheNextStartRestoresTheRow)
{
    ASSERT_NO_FATAL_FAILURE(prepareTargetAndTariff());
    env.insert("VANTREL_MESSAGEBOX_ANSWERS", "yes");   // the restore question
    ASSERT_NO_FATAL_FAILURE(startCounter());
    const QString restoreFile = qEnvironmentVariable("XDG_STATE_HOME") + "/vantrel/VNRestore.tmp";

    const QDateTime up = QDateTime::currentDateTime();
    lineUp();
    ASSERT_TRUE(serveUntil([&] { return QFile::exists(restoreFile); }, 10000));
    counter.kill();   // SIGKILL: nothing is tidied up
    ASSERT_TRUE(counter.waitForFinished(5000));
    ASSERT_TRUE(QFile::exists(restoreFile));
    writeScript("[active]\nentry = Büro\nstate = 8193\n");   // the line went down with it

    ASSERT_NO_FATAL_FAILURE(startCounter());
    EXPECT_FALSE(QFile::exists(restoreFile));
    QFile log(home + "/mainroad-boxes.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString boxes = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(boxes.contains("question|AutoSicherung wiederherstellen?")) << boxes.toStdString();
    EXPECT_TRUE(boxes.contains("AutoSicherung wiederhergestellt!")) << boxes.toStdString();

    db::Database c = db::Database::open(dataFolder() + "Vantrel530.mdb", {false, true}, administratorKey());
    db::Recordset rs = c.openRecordset("SELECT Beginn, Ende, Dauer, Gebühren, Verbindung, Tarif FROM Verbindungen "
                                       "ORDER BY Beginn DESC");
    ASSERT_FALSE(rs.eof());
    const QDateTime beginn = rs.field("Beginn").toDate().toDateTime();
    EXPECT_LE(std::abs(up.secsTo(beginn)), 3);
    EXPECT_GE(rs.field("Dauer").toLong(), 1);
    EXPECT_EQ(rs.field("Gebühren").toCurrency(), *Currency::parse("0.0150"));
    EXPECT_EQ(rs.field("Verbindung").toString(), "Büro");
    EXPECT_EQ(rs.field("Tarif").toString(), "Testtarif");
    EXPECT_EQ(MessageLinker::send(counterBox(), "BEENDEN", QString(), 10000), 1);
}

// The real counter on NetworkManager (python-dbusmock on a private bus given as the
// system bus): an unmetered wired connection is no dial-up connection, so it is
// neither asked about nor recorded, even when a target of its name exists; a
// modem connection and a Wi-Fi connection that NetworkManager calls metered are,
// while the LAN stays up beside them.
TEST_F(CounterMainRoadTest, NetworkManagerCountsModemsAndMeteredConnectionsOnly)
{
    using vantrel::ras::test::NetworkManagerMock;
    if (const QString why = NetworkManagerMock::unavailableReason(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    NetworkManagerMock nm;
    QString error;
    ASSERT_TRUE(nm.start(&error)) << error.toStdString();
    env.remove("VANTREL_RAS_SCRIPT");
    env.remove("VANTREL_MESSAGEBOX_ANSWERS");
    env.insert("DBUS_SYSTEM_BUS_ADDRESS", nm.busAddress());

    // A first start: no question at all; the example tariffs are there. The home is
    // emptied of what earlier tests of this program left.
    QDir(dataFolder()).removeRecursively();
    QFile::remove(userdb::ProviderDatabase::defaultPath());
    QFile::remove(settings::SettingsStore::defaultFilePath());
    const auto boxes = [&] {
        QFile f(home + "/mainroad-boxes.log");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    ASSERT_NO_FATAL_FAILURE(startCounter());
    EXPECT_EQ(boxes(), QString()) << "a first start asks nothing";
    EXPECT_EQ(MessageLinker::send(counterBox(), "BEENDEN", QString(), 10000), 1);
    ASSERT_TRUE(serveUntil([&] { return counter.state() == QProcess::NotRunning; }));
    const QString afterFirstRun = boxes();   // the stop's autostart question
    {
        settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
        for (const char* target : {"Kabel", "Handy-Hotspot", "Mobilfunk"}) {
            settings.save("Phonebook", QString("RASConnection_") + target, "");
            settings.save("Phonebook", QString("RASProvider_") + target, "Beispiel-Minutentarif (DE)");
        }
        settings.save("Options", "ShowZusammenfassung", "0");
        settings.save("Options", "RASConfirmConn", "0");
        settings.sync();
    }
    ASSERT_NO_FATAL_FAILURE(startCounter());
    MessageLinker appBox;
    ASSERT_TRUE(appBox.listen());
    QStringList received;
    QObject::connect(&appBox, &MessageLinker::textReceived, [&](const QString& t) { received << t; });
    ASSERT_TRUE(serveUntil([&] {
        return MessageLinker::send(counterBox(), "VNAPP_HANDLE_SENT", appBox.handle(), 5000) == 1;
    }));

    constexpr uint kActivated = 2, kDeviceActivated = 100, kMeteredNo = 2, kMeteredGuessYes = 3;
    // The LAN: up through every poll that finds the costly ones below, never recorded.
    const QString wired = nm.addEthernetDevice("eth0", "eth0", kDeviceActivated);
    nm.setDeviceMetered(wired, kMeteredNo);
    nm.addActiveConnection({wired}, nm.addProfile("Kabel", "802-3-ethernet"), "0", kActivated);
    ASSERT_TRUE(nm.lastError().isEmpty()) << nm.lastError().toStdString();
    QStringList heard;   // everything the counter said while the LAN was up
    const auto noConnectionReported = [&] {
        heard << received;
        received.clear();
        EXPECT_EQ(MessageLinker::send(counterBox(), "VERBINDUNGSSTATUS_MELDEN", QString(), 5000), 1);
        EXPECT_TRUE(received.contains("VERBINDUNGSSTATUS_MELDUNG|+|KEINE VERBINDUNG")) << received.join(',').toStdString();
    };
    noConnectionReported();

    const struct {
        const char* id;
        const char* type;
        std::optional<uint> metered;
    } costly[] = {{"Handy-Hotspot", "802-11-wireless", kMeteredGuessYes}, {"Mobilfunk", "gsm", std::nullopt}};
    int n = 1;
    for (const auto& c : costly) {
        SCOPED_TRACE(c.id);
        const QString dev = nm.addEthernetDevice(QString("dev%1").arg(n), QString("wwan%1").arg(n), kDeviceActivated);
        if (c.metered)
            nm.setDeviceMetered(dev, *c.metered);
        const QString active = nm.addActiveConnection({dev}, nm.addProfile(c.id, c.type), QString::number(n), kActivated);
        ASSERT_TRUE(nm.lastError().isEmpty()) << nm.lastError().toStdString();
        received.clear();
        ASSERT_TRUE(serveUntil([&] { return received.contains(QString("VERBINDUNG_HERGESTELLT|+|") + c.id); }, 10000))
            << received.join(',').toStdString();
        moveClock(2);
        nm.removeActiveConnection(dev, active);
        ASSERT_TRUE(serveUntil([&] { return received.contains("VERBINDUNG_GETRENNT"); }, 10000))
            << received.join(',').toStdString();
        // Back to the LAN alone: no connection for the counter.
        noConnectionReported();
        ++n;
    }
    heard << received;
    EXPECT_FALSE(heard.join(',').contains("VERBINDUNG_HERGESTELLT|+|Kabel")) << heard.join(',').toStdString();

    {
        db::Database c = db::Database::open(dataFolder() + "Vantrel530.mdb", {false, true}, administratorKey());
        db::Recordset rs = c.openRecordset("SELECT Verbindung, Tarif FROM Verbindungen ORDER BY Beginn");
        QStringList rows;
        for (; !rs.eof(); rs.moveNext())
            rows << rs.field("Verbindung").toString() + "/" + rs.field("Tarif").toString();
        EXPECT_EQ(rows, QStringList({"Handy-Hotspot/Beispiel-Minutentarif (DE)", "Mobilfunk/Beispiel-Minutentarif (DE)"}));
    }
    EXPECT_EQ(boxes(), afterFirstRun) << "nothing was asked";
    EXPECT_EQ(MessageLinker::send(counterBox(), "BEENDEN", QString(), 10000), 1);
    ASSERT_TRUE(serveUntil([&] { return counter.state() == QProcess::NotRunning; }));
}

} // namespace
