// The counter's end with real processes: a signal during a recording stores the row, a
// signal while a dialog waits ends the counter at once, and a row that could not be
// stored is restored before the next recording instead of being overwritten.
#include "CounterProcessRig.h"

#include <QElapsedTimer>

#include <csignal>

using namespace vantrel;
using vantrel::ipc::MessageLinker;
using vantrel::test::serveUntil;

namespace {

class CounterLifeTest : public test::CounterProcessTest {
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
        serveUntil([] { return false; }, 2000);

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
// ends within 5 s instead of asking again for ever.
TEST_F(CounterLifeTest, SignalWithTheTargetQuestionOpenEnds)
{
    ASSERT_NO_FATAL_FAILURE(prepareTargetAndTariff());
    writeScript("[active]\nentry = Neu\nstate = 8192\n", "Neu");
    ASSERT_NO_FATAL_FAILURE(startCounter());
    serveUntil([] { return false; }, 2500);   // the poll found the entry and asks
    ASSERT_EQ(counter.state(), QProcess::Running);
    const qint64 ms = signalAndWait(SIGTERM);
    ASSERT_GE(ms, 0) << "the counter did not end";
    EXPECT_LT(ms, 5000);
    EXPECT_EQ(counter.exitCode(), 0);
}

// The first connection ends while another program holds the connection database: its
// row cannot be stored and the record stays. The next connection first restores it,
// then records itself: both rows are there.
TEST_F(CounterLifeTest, RowNotStorableIsRestoredBeforeTheNextRecording)
{
    ASSERT_NO_FATAL_FAILURE(prepareTargetAndTariff());
    env.insert("VANTREL_MESSAGEBOX_ANSWERS", "yes");   // the restore offer before the second recording
    ASSERT_NO_FATAL_FAILURE(startCounter());
    {
        // Held exclusively, as an open management program's backup would.
        db::Database held = db::Database::open(dataFolder() + "Vantrel530.mdb", {true, false}, administratorKey());
        writeScript(up);
        ASSERT_TRUE(serveUntil([&] { return QFile::exists(restoreFile()); }, 20000));
        serveUntil([] { return false; }, 1500);
        writeScript(down);
        ASSERT_TRUE(serveUntil([&] { return boxes().contains("nicht gespeichert") || boxes().contains("3045"); }, 30000))
            << boxes().toStdString();
        EXPECT_TRUE(QFile::exists(restoreFile()));
    }
    serveUntil([] { return false; }, 1500);   // back to idle polling
    writeScript(up);
    ASSERT_TRUE(serveUntil([&] { return boxes().contains("AutoSicherung wiederhergestellt!"); }, 30000))
        << boxes().toStdString();
    serveUntil([] { return false; }, 1500);
    writeScript(down);
    ASSERT_TRUE(serveUntil([&] { return rows().size() == 2; }, 30000)) << boxes().toStdString();
    EXPECT_FALSE(QFile::exists(restoreFile()));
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
