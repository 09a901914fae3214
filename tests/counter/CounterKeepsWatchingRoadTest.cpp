// The real counter keeps watching and storing whatever another program or a person
// does: short connections one after the other while the summary waits for nobody,
// the management program running or stopped (SIGSTOP); and an end by SIGTERM that
// asks nobody and stores the running connection.
#include "CounterProcess.h"

#include "ipc/MessageLinker.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "types/OleDate.h"
#include "db/Database.h"
#include "userdb/ProviderDatabase.h"

#include <QElapsedTimer>

#include <csignal>
#include <cstring>

using vantrel::test::serveUntil;

using namespace vantrel;
using vantrel::ipc::MessageLinker;

namespace {

const QString kAutostartQuestion = QStringLiteral("automatisch gestartet wird");

class CounterKeepsWatchingRoadTest : public vantrel::test::CounterProcessTest {
protected:
    // The start of the connection the recovery record holds now (invalid: none).
    static QDateTime recordedBegin()
    {
        QFile f(restoreFile());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray head = f.read(8);
        if (head.size() != 8)
            return {};
        double serial = 0;
        std::memcpy(&serial, head.constData(), 8);
        return OleDate(serial).toDateTime();
    }

    // The target, the tariff and the summary on, as a user who looks at it.
    void prepareWithSummary()
    {
        ASSERT_NO_FATAL_FAILURE(prepareTargetAndTariff());
        settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
        settings.save("Options", "ShowZusammenfassung", "1");
        settings.sync();
    }

    // One connection of `seconds` on the counter's clock: up until the counter records
    // it, then down and gone until its row is stored. Returns how long it was up after
    // the counter took its begin (a start held up by a locked database counts).
    qint64 connectFor(int seconds, int rowsBefore)
    {
        const QDateTime up = counterNow().addSecs(-1);
        lineUp();
        QDateTime begin;
        EXPECT_TRUE(serveUntil([&] { return (begin = recordedBegin()) >= up.addSecs(-1); }, 15000))
            << "connection " << rowsBefore + 1 << " not recorded; rows: " << rows().join(',').toStdString();
        moveClock(seconds);
        lineDown();
        const qint64 upFor = begin.secsTo(counterNow());
        EXPECT_TRUE(serveUntil([&] { return rows().size() == rowsBefore + 1; }, 15000))
            << "row " << rowsBefore + 1 << " not stored: " << rows().join(',').toStdString();
        writeScript(QString());
        return upFor;
    }

    // Three connections of 3 s, 2 s apart, with nobody to confirm a summary: three
    // rows, each as long as its connection (a missed connection leaves a row out, a
    // merged one lasts 8 s or more).
    void threeShortConnections()
    {
        QList<qint64> upFor;
        for (int i = 0; i < 3; ++i) {
            upFor << connectFor(3, i);
            if (::testing::Test::HasFatalFailure() || rows().size() != i + 1)
                break;
            if (i < 2)
                moveClock(2);
        }
        const QStringList stored = rows();
        ASSERT_EQ(stored.size(), 3) << stored.join(',').toStdString();
        for (int i = 0; i < 3; ++i) {
            const QString& row = stored[i];
            EXPECT_TRUE(row.startsWith("Büro|")) << row.toStdString();
            const int seconds = row.section('|', 1).toInt();
            EXPECT_GE(seconds, 3) << row.toStdString();
            EXPECT_LE(std::abs(seconds - upFor[i]), 2) << row.toStdString() << " up for " << upFor[i];
        }
    }

    // The management program the counter started, once its command box is open.
    QString startedManagementProgram()
    {
        const QString mainWindow = MessageLinker::runtimeDir() + "/" + MessageLinker::wellKnownHandle("Mein Vantrel");
        EXPECT_TRUE(serveUntil([&] { return QFileInfo::exists(mainWindow); }, 20000));
        const QStringList pids = managementProgramPids();
        EXPECT_EQ(pids.size(), 1);
        if (pids.size() != 1)
            return {};
        const QString commandBox = QString::number(pids.first().toLongLong() * 100 + 2);
        EXPECT_TRUE(serveUntil([&] { return MessageLinker::exists(commandBox); }, 15000));
        return pids.first();
    }
};

// The summary stays open (nobody clicks), the management program runs beside: every
// connection is seen and stored with its own duration.
TEST_F(CounterKeepsWatchingRoadTest, ShortConnectionsWithNobodyAtTheScreenAreEachStored)
{
    ASSERT_NO_FATAL_FAILURE(prepareWithSummary());
    ASSERT_NO_FATAL_FAILURE(startCounter({}));
    const QString management = startedManagementProgram();
    ASSERT_FALSE(management.isEmpty());

    ASSERT_NO_FATAL_FAILURE(threeShortConnections());
    // The last summary is still open: its record waits for its confirmation, which
    // the end gives.
    EXPECT_TRUE(QFile::exists(restoreFile()));
    ASSERT_NO_FATAL_FAILURE(stopCounter());
    EXPECT_FALSE(QFile::exists(restoreFile()));
    EXPECT_EQ(rows().size(), 3);
    EXPECT_FALSE(boxes().contains("critical|")) << boxes().toStdString();
}

// The management program stopped (SIGSTOP) while the connections come and go: the
// counter waits for none of its messages; continued, the program and the counter
// still answer.
TEST_F(CounterKeepsWatchingRoadTest, StoppedManagementProgramStopsNoRecording)
{
    ASSERT_NO_FATAL_FAILURE(prepareWithSummary());
    ASSERT_NO_FATAL_FAILURE(startCounter({}));
    const QString management = startedManagementProgram();
    ASSERT_FALSE(management.isEmpty());
    const pid_t pid = pid_t(management.toLongLong());
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);

    ASSERT_NO_FATAL_FAILURE(threeShortConnections());

    ASSERT_EQ(::kill(pid, SIGCONT), 0);
    EXPECT_EQ(MessageLinker::send(counterBox(), "VERBINDUNGSSTATUS_MELDEN", QString(), 5000), 1);
    EXPECT_EQ(MessageLinker::send(QString::number(qint64(pid) * 100 + 2), "VERBINDUNGSSTATUS_MELDUNG",
                                  "KEINE VERBINDUNG", 10000),
              1);
    ASSERT_NO_FATAL_FAILURE(stopCounter());
    EXPECT_EQ(rows().size(), 3);
    EXPECT_FALSE(QFile::exists(restoreFile()));
}

// A fresh user's counter ended by SIGTERM in the middle of a connection, with no
// answers prepared: it asks nothing, ends within 5 s and the row is stored; the
// autostart question waits for the next end the user asks for.
TEST_F(CounterKeepsWatchingRoadTest, TerminatedCounterEndsAtOnceAndLeavesTheQuestionForLater)
{
    ASSERT_NO_FATAL_FAILURE(prepareTargetAndTariff());
    {
        // The preparation's own end asked already; a fresh user has never been asked.
        settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
        settings.save("DontShow", "AutoRunQuestion", "0");
        settings.sync();
    }
    QDir(qEnvironmentVariable("XDG_CONFIG_HOME") + "/autostart").removeRecursively();
    env.insert("VANTREL_MESSAGEBOX_ANSWERS", "");
    ASSERT_NO_FATAL_FAILURE(startCounter());

    const QDateTime up = QDateTime::currentDateTime().addSecs(-1);
    lineUp();
    ASSERT_TRUE(serveUntil([&] { return recordedBegin() >= up.addSecs(-1); }, 15000));
    moveClock(2);   // two seconds online

    QElapsedTimer ending;
    ending.start();
    counter.terminate();   // SIGTERM, as a log-out or a shutdown sends it
    ASSERT_TRUE(serveUntil([&] { return counter.state() == QProcess::NotRunning; }, 5000))
        << "still running after 5 s; boxes: " << boxes().toStdString();
    EXPECT_LT(ending.elapsed(), 5000);
    EXPECT_EQ(counter.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(counter.exitCode(), 0);
    const QStringList stored = rows();
    ASSERT_EQ(stored.size(), 1) << stored.join(',').toStdString();
    EXPECT_GE(stored.first().section('|', 1).toInt(), 2);
    EXPECT_FALSE(QFile::exists(restoreFile()));
    EXPECT_FALSE(boxes().contains(kAutostartQuestion)) << boxes().toStdString();

    // The next end the user asks for brings the question.
    writeScript(QString());
    ASSERT_NO_FATAL_FAILURE(startCounter());
    ASSERT_NO_FATAL_FAILURE(stopCounter());
    EXPECT_EQ(boxes().count(kAutostartQuestion), 1) << boxes().toStdString();
    settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
    EXPECT_EQ(settings.get("DontShow", "AutoRunQuestion"), "1");
}

// Another program holds the tariff file alone (the tariff editor) while a connection
// ends: the row is stored, nobody sees a message, and the free time the connection
// used goes into the tariff once the holder lets go.
TEST_F(CounterKeepsWatchingRoadTest, HeldTariffFileCostsNoMessageAndTakesTheFreeTimeLater)
{
    ASSERT_NO_FATAL_FAILURE(prepareTargetAndTariff());
    const QString providerPath = userdb::ProviderDatabase::defaultPath();
    const auto freeTimeLeft = [&] {
        return db::Database::open(providerPath, {false, true})
            .scalar("SELECT [Übrig] FROM Provider WHERE Providername = 'Testtarif'")
            .toLong();
    };
    db::Database::open(providerPath).execute(
        "UPDATE Provider SET Freisekunden = 18000, [Übrig] = 18000 WHERE Providername = 'Testtarif'");
    ASSERT_NO_FATAL_FAILURE(startCounter());

    const QDateTime up = QDateTime::currentDateTime().addSecs(-1);
    lineUp();
    ASSERT_TRUE(serveUntil([&] { return recordedBegin() >= up.addSecs(-1); }, 15000));
    auto holder = std::make_unique<db::Database>(db::Database::open(providerPath, {true, false}));
    lineDown();
    ASSERT_TRUE(serveUntil([&] { return rows().size() == 1; }, 15000)) << boxes().toStdString();
    EXPECT_TRUE(serveUntil([&] { return !QFile::exists(restoreFile()); }, 5000));
    EXPECT_EQ(holder->scalar("SELECT [Übrig] FROM Provider WHERE Providername = 'Testtarif'").toLong(), 18000);

    holder.reset();
    EXPECT_TRUE(serveUntil([&] { return freeTimeLeft() < 18000; }, 10000)) << freeTimeLeft();
    EXPECT_TRUE(boxes().isEmpty()) << boxes().toStdString();
    ASSERT_NO_FATAL_FAILURE(stopCounter());
}

} // namespace
