// The counter's end with real processes: a signal during a recording stores the row, a
// signal while a dialog waits ends the counter at once, and a row that could not be
// stored is restored before the next recording instead of being overwritten.
#include "AtSpi.h"
#include "CounterProcess.h"
#include "XServer.h"

#include "db/Database.h"
#include "ipc/MessageLinker.h"
#include "settings/SettingsStore.h"
#include "types/Currency.h"
#include "userdb/ProviderDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QElapsedTimer>

#include "types/OleDate.h"

#include <csignal>

using namespace vantrel;
using vantrel::ipc::MessageLinker;
using vantrel::test::serveUntil;

namespace {

class CounterLifeTest : public vantrel::test::CounterProcessTest {
protected:
    const QString up = "[active]\nentry = Büro\nstate = 8192\nsent = 1000\nreceived = 5000\nip = 10.1.2.3\n";
    const QString down = "[active]\nentry = Büro\nstate = 8193\nsent = 3000\nreceived = 25000\nip = 10.1.2.3\n";

    // Sends the signal and returns the milliseconds until the process ended (-1: it did not in 10 s).
    qint64 signalAndWait(int signal)
    {
        QElapsedTimer t;
        t.start();
        ::kill(pid_t(counter.processId()), signal);
        if (!serveUntil([&] { return counter.state() == QProcess::NotRunning; }, 10000))
            return -1;
        return t.elapsed();
    }
};

// SIGTERM, SIGINT and SIGHUP in the middle of a connection: the row is stored at once,
// the line hung up, the recovery record gone, and the counter ends within 5 s.
TEST_F(CounterLifeTest, SignalDuringARecordingStoresTheRowAndHangsUp)
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        ASSERT_NO_FATAL_FAILURE(prepareTargetAndTariff());
        ASSERT_NO_FATAL_FAILURE(startCounter());
        writeScript(up);
        ASSERT_TRUE(serveUntil([&] { return QFile::exists(restoreFile()); }, 10000));
        moveClock(2);   // two seconds online

        const qint64 ms = signalAndWait(signal);
        ASSERT_GE(ms, 0) << "the counter did not end";
        EXPECT_LT(ms, 5000);
        EXPECT_EQ(counter.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(counter.exitCode(), 0);
        const QStringList stored = rows();
        ASSERT_EQ(stored.size(), 1) << boxes().toStdString();
        EXPECT_TRUE(stored.first().startsWith("Büro|"));
        EXPECT_FALSE(QFile::exists(restoreFile()));
        EXPECT_TRUE(scriptText().contains("state = 8193")) << scriptText().toStdString();   // hung up
    }
}

// A signal while the question about a new target waits (a modal dialog): the counter
// ends within 5 s instead of asking again for ever. The counter shows on a private X
// server, where the question is read as a screen reader reads it.
TEST_F(CounterLifeTest, SignalWithTheTargetQuestionOpenEnds)
{
    vantrel::test::XServer x;
    if (!x.start())
        GTEST_SKIP() << "needs Xvfb";
    vantrel::test::AccessibilityBus bus;
    ASSERT_TRUE(bus.start()) << "needs dbus-daemon";
    const vantrel::test::AtSpiReader reader(bus);
    ASSERT_TRUE(reader.connected()) << "needs the accessibility bus launcher (at-spi2-core)";
    env.insert("DISPLAY", x.display);
    env.insert("QT_QPA_PLATFORM", "xcb");
    bus.addTo(env);
    ASSERT_NO_FATAL_FAILURE(prepareTargetAndTariff());
    writeScript("[active]\nentry = Neu\nstate = 8192\n", "Neu");
    ASSERT_NO_FATAL_FAILURE(startCounter());
    // The poll found the entry and asks.
    const vantrel::test::AtNode question = reader.waitFor(
        [&] { return reader.window(counter.processId(), QStringLiteral("Vantrel - Neue DFÜ-Verbindung erkannt")); });
    ASSERT_TRUE(question.valid()) << reader.application(counter.processId()).dump().toStdString();
    EXPECT_EQ(question.labelTexts(),
              QStringList({QStringLiteral("Neue DFÜ-Verbindung erkannt"),
                           QStringLiteral("Vantrel hat eben eine neue DFÜ-Verbindung mit Neu erkannt.\n\nVantrel kann "
                                          "Verbindungen mit Neu in Zukunft automatisch aufzeichnen und z. B. die bei der "
                                          "Verbindung anfallenden Gebühren und das Datenvolumen ermitteln.\n\nSoll "
                                          "Vantrel in Zukunft Verbindungen mit Neu automatisch aufzeichnen?")}))
        << question.labelTexts().join(u'|').toStdString();
    EXPECT_EQ(question.unnamedControls().join(u'\n').toStdString(), "");
    ASSERT_EQ(counter.state(), QProcess::Running);
    const qint64 ms = signalAndWait(SIGTERM);
    ASSERT_GE(ms, 0) << "the counter did not end";
    EXPECT_LT(ms, 5000);
    EXPECT_EQ(counter.exitCode(), 0);
}

// The first connection ends while another program holds the connection database: no
// message, its record waits out of the way and its row goes in once the file is free;
// the next connection records itself without a restore: both rows are there.
TEST_F(CounterLifeTest, RowOfABusyDatabaseIsStoredOnceItIsFreeWithoutAMessage)
{
    ASSERT_NO_FATAL_FAILURE(prepareTargetAndTariff());
    ASSERT_NO_FATAL_FAILURE(startCounter());
    const auto stored = [&](int count) {
        const QStringList r = rows();
        return r.size() == count && !r.contains(QStringLiteral("(gesperrt)"));
    };
    {
        // Held exclusively, as an open management program's backup would.
        db::Database held = db::Database::open(dataFolder() + "Vantrel530.mdb", {true, false}, administratorKey());
        writeScript(up);
        ASSERT_TRUE(serveUntil([&] { return QFile::exists(restoreFile()); }, 20000));
        moveClock(2);
        writeScript(down);
        // The record leaves its place (it waits under a name of its own); nobody is asked.
        ASSERT_TRUE(serveUntil([&] { return !QFile::exists(restoreFile()); }, 30000)) << boxes().toStdString();
    }
    ASSERT_TRUE(serveUntil([&] { return stored(1); }, 30000)) << boxes().toStdString();
    EXPECT_FALSE(boxes().contains("3045")) << boxes().toStdString();
    EXPECT_FALSE(boxes().contains("nicht gespeichert")) << boxes().toStdString();
    writeScript(up);
    ASSERT_TRUE(serveUntil([&] { return QFile::exists(restoreFile()); }, 20000));
    moveClock(2);
    writeScript(down);
    ASSERT_TRUE(serveUntil([&] { return stored(2); }, 30000)) << boxes().toStdString();
    EXPECT_FALSE(boxes().contains("AutoSicherung")) << boxes().toStdString();
    // The record goes right after its row is stored.
    EXPECT_TRUE(serveUntil([&] { return !QFile::exists(restoreFile()); }, 10000));
    EXPECT_EQ(MessageLinker::send(counterBox(), "BEENDEN", QString(), 20000), 1);
    ASSERT_TRUE(serveUntil([&] { return counter.state() == QProcess::NotRunning; }));
    EXPECT_EQ(counter.exitCode(), 0);
}

} // namespace

namespace {

// A connection database of random bytes: the key was proven by the user database, so
// it is damage (3343), not a wrong password. The counter starts Rekovo with /RepairDBs
// and ends; Rekovo cannot repair it, says so and moves it aside; the next start makes
// a new database and runs.
TEST_F(CounterLifeTest, DamagedDatabaseGoesThroughRekovoAndTheNextStartWorks)
{
    ASSERT_NO_FATAL_FAILURE(prepareTargetAndTariff());
    const QString database = dataFolder() + "Vantrel530.mdb";
    {
        QFile f(database);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QByteArray noise(64 * 1024, 0);
        for (int i = 0; i < noise.size(); ++i)
            noise[i] = char((quint32(i) * 2654435761u) >> 13);
        f.write(noise);
    }
    env.insert("VANTREL_MESSAGEBOX_ANSWERS", "ok");   // "Klicken Sie auf OK, um den Reparaturversuch zu starten."
    counter.setProcessEnvironment(env);
    counter.setProcessChannelMode(QProcess::ForwardedChannels);
    counter.start(QStringLiteral(VANTREL_BIN_DIR "/Vantrel"), {"/UEW"});
    ASSERT_TRUE(counter.waitForStarted(5000));
    ASSERT_TRUE(serveUntil([&] { return counter.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(counter.exitCode(), 0);
    const QString aside = dataFolder() + "Vantrel530 defekt.mdb";
    ASSERT_TRUE(serveUntil([&] { return boxes().contains("umbenannt"); }, 30000)) << boxes().toStdString();
    const QString log = boxes();
    EXPECT_TRUE(log.contains("okcancel|Ihre Verbindungsdatenbank konnte nicht geöffnet werden")) << log.toStdString();
    EXPECT_FALSE(log.contains("Kein gültiges Kennwort")) << log.toStdString();
    EXPECT_TRUE(log.contains("critical|Bei der Reparatur der Verbindungsdatenbank ist ein Problem aufgetreten!"))
        << log.toStdString();
    EXPECT_TRUE(log.contains("Nach dem Schließen dieser Meldung können Sie Vantrel neu starten.")) << log.toStdString();
    EXPECT_TRUE(QFileInfo::exists(aside));
    EXPECT_FALSE(QFileInfo::exists(database));

    // The next start creates a new, empty database (answered yes) and runs.
    env.insert("VANTREL_MESSAGEBOX_ANSWERS", "yes");
    ASSERT_NO_FATAL_FAILURE(startCounter());
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(MessageLinker::send(counterBox(), "BEENDEN", QString(), 10000), 1);
    ASSERT_TRUE(serveUntil([&] { return counter.state() == QProcess::NotRunning; }));
}

} // namespace

namespace {

// A garbled settings file: the counter keeps a copy, says so in German, reads what it
// can and writes it back clean, so the next start says nothing.
TEST_F(CounterLifeTest, GarbledSettingsAreKeptAsideWithAMessage)
{
    ASSERT_NO_FATAL_FAILURE(prepareTargetAndTariff());
    const QString ini = settings::SettingsStore::defaultFilePath();
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(QByteArray("\n\xff\xfe\x00kaputt\x01\x02\n", 12));
    }
    ASSERT_NO_FATAL_FAILURE(startCounter());
    const QString aside = QFileInfo(ini).dir().filePath("Vantrel defekt.ini");
    EXPECT_TRUE(boxes().contains("warning|Die Einstellungsdatei von Vantrel ist beschädigt:")) << boxes().toStdString();
    EXPECT_TRUE(boxes().contains(aside)) << boxes().toStdString();
    EXPECT_TRUE(QFileInfo::exists(aside));
    // What could be read stays: the target is still configured.
    EXPECT_EQ(settings::SettingsStore(ini).get("Phonebook", "RASProvider_Büro"), "Testtarif");
    EXPECT_EQ(MessageLinker::send(counterBox(), "BEENDEN", QString(), 10000), 1);
    ASSERT_TRUE(serveUntil([&] { return counter.state() == QProcess::NotRunning; }));
    QFile::remove(boxLog);
    ASSERT_NO_FATAL_FAILURE(startCounter());
    EXPECT_FALSE(boxes().contains("Einstellungsdatei")) << boxes().toStdString();
    EXPECT_EQ(MessageLinker::send(counterBox(), "BEENDEN", QString(), 10000), 1);
    ASSERT_TRUE(serveUntil([&] { return counter.state() == QProcess::NotRunning; }));
}

// "/AutoBeenden": the first recorded connection's row is stored, then the counter ends.
TEST_F(CounterLifeTest, AutoBeendenEndsAfterTheFirstRecordedConnection)
{
    ASSERT_NO_FATAL_FAILURE(prepareTargetAndTariff());
    ASSERT_NO_FATAL_FAILURE(startCounter({"/UEW", "/AutoBeenden"}));
    writeScript(up);
    ASSERT_TRUE(serveUntil([&] { return QFile::exists(restoreFile()); }, 10000));
    moveClock(2);
    writeScript(down);
    ASSERT_TRUE(serveUntil([&] { return counter.state() == QProcess::NotRunning; }, 15000)) << boxes().toStdString();
    EXPECT_EQ(counter.exitCode(), 0);
    EXPECT_EQ(rows().size(), 1);
}

} // namespace

namespace {

// The tariff's billing date comes at midnight while a connection is recorded and another
// program holds the connection database: the walk's database error is shown and the
// recording goes on (it ended the counter). The counter runs under faketime from 23:59:40.
TEST_F(CounterLifeTest, BillingDateAtMidnightWithTheDatabaseHeldKeepsRecording)
{
    // libfaketime of the faketime package, preloaded so the counter keeps its process id.
    const QString faketime = QStringLiteral("/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1");
    if (!QFileInfo::exists(faketime))
        GTEST_SKIP() << "faketime is not installed (scripts/install-deps.sh installs it)";
    ASSERT_NO_FATAL_FAILURE(prepareTargetAndTariff());
    {
        // Free time and a base fee, billed on the 15th: due at the coming midnight.
        db::Database p = db::Database::open(userdb::ProviderDatabase::defaultPath());
        p.execute("UPDATE Provider SET Abschlusstag = 15, NächsterAbschlusstermin = ?, Grundgebühr = ?, "
                  "Freisekunden = 36000, Übrig = 36000 WHERE Providername = 'Testtarif'",
                  {db::Value(OleDate::fromDate(QDate(2026, 3, 15))), db::Value(*Currency::parse("9.90"))});
    }
    env.insert("LD_PRELOAD", faketime);
    env.insert("FAKETIME", "@2026-03-14 23:59:40");
    env.insert("FAKETIME_DONT_FAKE_MONOTONIC", "1");   // timers keep real time
    ASSERT_NO_FATAL_FAILURE(startCounter());
    writeScript(up);
    ASSERT_TRUE(serveUntil([&] { return QFile::exists(restoreFile()); }, 10000));
    {
        db::Database held = db::Database::open(dataFolder() + "Vantrel530.mdb", {true, false}, administratorKey());
        ASSERT_TRUE(serveUntil([&] { return boxes().contains("Die Abrechnungstermine der Tarife konnten nicht"); }, 40000))
            << boxes().toStdString();
        EXPECT_FALSE(boxes().contains("Programmfehler")) << boxes().toStdString();
        ASSERT_EQ(counter.state(), QProcess::Running);
        // Past the message it still serves its box (the error used to end it).
        EXPECT_EQ(MessageLinker::send(counterBox(), "VERBINDUNGSSTATUS_MELDEN", QString(), 10000), 1);
        ASSERT_EQ(counter.state(), QProcess::Running);
    }
    writeScript(down);
    ASSERT_TRUE(serveUntil([&] { return rows().size() == 1 && rows().first().startsWith("Büro|"); }, 15000))
        << boxes().toStdString();
    EXPECT_EQ(MessageLinker::send(counterBox(), "BEENDEN", QString(), 10000), 1);
    ASSERT_TRUE(serveUntil([&] { return counter.state() == QProcess::NotRunning; }));
    EXPECT_EQ(counter.exitCode(), 0);
}

} // namespace

namespace {

// A counter that dies without BEENDEN (SIGKILL): the management program it started ends
// by itself within seconds instead of staying with a session nobody owns.
TEST_F(CounterLifeTest, ManagementProgramEndsWhenItsCounterIsGone)
{
    ASSERT_NO_FATAL_FAILURE(startCounter({}));
    const QString mainWindow = MessageLinker::runtimeDir() + "/" + MessageLinker::wellKnownHandle("Mein Vantrel");
    ASSERT_TRUE(serveUntil([&] { return QFileInfo::exists(mainWindow); }, 20000));
    const QStringList pids = managementProgramPids();
    ASSERT_EQ(pids.size(), 1);
    const QString commandBox = QString::number(pids.first().toLongLong() * 100 + 2);
    ASSERT_TRUE(serveUntil([&] { return MessageLinker::exists(commandBox); }, 15000));

    counter.kill();
    ASSERT_TRUE(counter.waitForFinished(5000));
    EXPECT_TRUE(serveUntil([&] { return processEnded(pids.first()); }, 10000));
}

} // namespace

namespace {

// The takeover of an old version's data: its welcome goes through the message service
// (a counter without a person is never held by a box), and "Abbrechen" ends the counter
// at once instead of going on with the start.
TEST_F(CounterLifeTest, TakeoverCancelledEndsTheCounter)
{
    ASSERT_NO_FATAL_FAILURE(prepareTargetAndTariff());
    {
        settings::SettingsStore s(settings::SettingsStore::defaultFilePath());
        s.save("Global", "Version", "5.20");
        s.sync();
    }
    env.insert("VANTREL_MESSAGEBOX_ANSWERS", "cancel");
    counter.setProcessEnvironment(env);
    counter.setProcessChannelMode(QProcess::ForwardedChannels);
    counter.start(QStringLiteral(VANTREL_BIN_DIR "/Vantrel"), {"/UEW"});
    ASSERT_TRUE(counter.waitForStarted(5000));
    ASSERT_TRUE(serveUntil([&] { return counter.state() == QProcess::NotRunning; }, 20000)) << boxes().toStdString();
    EXPECT_EQ(counter.exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(boxes().contains("okcancel|Sie updaten von Vantrel 98,")) << boxes().toStdString();
    EXPECT_EQ(settings::SettingsStore(settings::SettingsStore::defaultFilePath()).get("Global", "Version"), "5.20");
}

} // namespace

namespace {

// A Jet file under the current name is old data: it goes to the version 3 takeover,
// never to the repair, and the user's Jet file is kept unchanged beside the result.
TEST_F(CounterLifeTest, JetFileUnderTheCurrentNameIsTakenOverAndKept)
{
    ASSERT_NO_FATAL_FAILURE(prepareTargetAndTariff());
    const QString database = dataFolder() + "Vantrel530.mdb";
    QFile::remove(database);
    ASSERT_TRUE(QFile::copy(vantrel::test::jetFixture("nwind.mdb"), database));
    QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner);
    env.insert("VANTREL_MESSAGEBOX_ANSWERS", "yes,yes,yes");
    counter.setProcessEnvironment(env);
    counter.setProcessChannelMode(QProcess::ForwardedChannels);
    counter.start(QStringLiteral(VANTREL_BIN_DIR "/Vantrel"), {"/UEW"});
    ASSERT_TRUE(counter.waitForStarted(5000));
    const QString original = dataFolder() + "Vantrel300 (Jet-Original).mdb";
    ASSERT_TRUE(serveUntil([&] { return QFileInfo::exists(original); }, 20000)) << boxes().toStdString();
    serveUntil([&] { return counter.state() == QProcess::NotRunning; }, 3000);
    EXPECT_FALSE(boxes().contains("Ihre Verbindungsdatenbank konnte nicht geöffnet werden")) << boxes().toStdString();
    QFile kept(original), fixture(vantrel::test::jetFixture("nwind.mdb"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly) && fixture.open(QIODevice::ReadOnly));
    EXPECT_TRUE(kept.readAll() == fixture.readAll());
}

} // namespace

namespace {

// A connection database that still waits for its Euro conversion: a counter without a
// person gets the wizard's pages as questions, never its window; cancelled, the counter
// says why and ends.
TEST_F(CounterLifeTest, EuroWizardOfAnUnattendedCounterAsksThroughTheMessageService)
{
    ASSERT_NO_FATAL_FAILURE(prepareTargetAndTariff());
    {
        db::Database c = db::Database::open(dataFolder() + "Vantrel530.mdb", {}, administratorKey());
        c.setProperty("VNVersion", QStringLiteral("6.00.01"));
    }
    env.insert("VANTREL_MESSAGEBOX_ANSWERS", "cancel,yes");
    counter.setProcessEnvironment(env);
    counter.setProcessChannelMode(QProcess::ForwardedChannels);
    counter.start(QStringLiteral(VANTREL_BIN_DIR "/Vantrel"), {"/UEW"});
    ASSERT_TRUE(counter.waitForStarted(5000));
    ASSERT_TRUE(serveUntil([&] { return counter.state() == QProcess::NotRunning; }, 20000)) << boxes().toStdString();
    const QString log = boxes();
    EXPECT_TRUE(log.contains("okcancel|Vantrel verwendet den Euro als Basiswährung.")) << log.toStdString();
    EXPECT_TRUE(log.contains("question|Wenn Sie abbrechen, können Sie Vantrel solange")) << log.toStdString();
    EXPECT_TRUE(log.contains("Vantrel wurde beendet, da die Euro-Umstellung nicht abgeschlossen wurde.")) << log.toStdString();
}

} // namespace
