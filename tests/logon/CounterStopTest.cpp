/*
 * Checks the work done when the counter ends: a daily backup of the connection database, the
 * stored budgets, the calls to the host and the question about autostart. A backup test saves the
 * user's settings, calls the stop and then opens the copy with the database key to see what it
 * holds. LastBackup in the settings carries the state from one call to the next, so after a
 * successful backup the clock has to be moved to another date before a further copy is made.
 */
#include "logon/CounterStop.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "ipc/MessageLinker.h"

#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"
#include "sys/XdgFolders.h"

#include "TestEnv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::logon;

namespace {

// Notes the calls in the order they arrive. closeIsdnMonitor is replaced here so that no message
// is sent; the last test leaves the base version in place.
struct RecordingHost : CounterStopHost {
    QStringList calls;
    void markLoggedOff(const QString& name) override { calls << "loggedOff:" + name; }
    void removeTrayIcon() override { calls << "tray"; }
    void closeIsdnMonitor() override { calls << "isdn"; }
};

class LogonCounterStopTest : public ::testing::Test {
protected:
    LogonCounterStopTest()
        : settings(test::homeDir() + "/stop.ini"), clock(QDateTime(QDate(2004, 2, 3), QTime(18, 0))),
          stop(settings, clock, boxes, host)
    {
        root = test::homeDir() + "/stop";
        // The path is the same for each test, so what an earlier one left there is removed first;
        // a leftover backup would make the file counts wrong.
        QDir(root).removeRecursively();
        QDir().mkpath(root + "/daten");
        QDir().mkpath(root + "/backup");
        context.sBenutzername = "Anna";
        context.sUrsprungsbenutzername = "Anna";
        context.VNUserKey = "Anna_";
        context.sVerbindungsDB = root + "/daten/Vantrel530.mdb";
        context.sAppPath = "/opt/vantrel/";
        context.databaseKey = QByteArray(32, '\x5a');
        writeDb("erste Fassung");
    }
    // The connection database is a real keyed file: the backup has to open with the key.
    void writeDb(const QString& content)
    {
        // The first call finds no file and creates it together with the table; later calls reuse
        // it. The delete before the insert leaves exactly one row, so the content read back equals
        // the text passed in.
        db::Database conn = QFile::exists(context.sVerbindungsDB)
                                ? db::Database::open(context.sVerbindungsDB, {}, context.databaseKey)
                                : createDb();
        conn.execute("DELETE FROM Probe");
        conn.execute("INSERT INTO Probe (Inhalt) VALUES (?)", {db::Value(content)});
    }
    db::Database createDb()
    {
        db::Database conn = db::Database::create(context.sVerbindungsDB, context.databaseKey);
        conn.createTable({"Probe", {db::FieldDef::text("Inhalt", 50)}, {}});
        return conn;
    }
    static QString contentOf(db::Database& conn)
    {
        QStringList rows;
        for (auto r = conn.openRecordset("SELECT Inhalt FROM Probe ORDER BY Inhalt"); !r.eof(); r.moveNext())
            rows << r.field("Inhalt").toString();
        return rows.join('|');
    }
    QString backupPath() const { return root + "/backup/Automatische Sicherung von Annas Vantrel530.mdb"; }
    // Gives an empty string for a missing backup and the error text for one that does not open, so
    // a failed comparison names the cause.
    QString backupContent()
    {
        if (!QFile::exists(backupPath()))
            return {};
        try {
            db::Database copy = db::Database::open(backupPath(), {}, context.databaseKey);
            return contentOf(copy);
        } catch (const db::DbError& e) {
            return "unreadable: " + QString::fromUtf8(e.what());
        }
    }

    // stop is built from settings, clock, boxes and host, and members are initialised in the order
    // of declaration, so it has to stay below them.
    settings::SettingsStore settings;
    sys::ManualClock clock;
    sys::ScriptedMessageBoxService boxes;
    RecordingHost host;
    CounterStop stop;
    StopContext context;
    QString root;
};

} // namespace

TEST_F(LogonCounterStopTest, OneBackupPerDateAndNoneWithoutBackupPath)
{
    EXPECT_FALSE(stop.dailyBackup(context));   // empty BackupPath
    EXPECT_EQ(settings.get("Anna_Global", "LastBackup", "none"), "none");

    settings.save("Anna_CurrentSettings", "BackupPath", root + "/backup");
    EXPECT_TRUE(stop.dailyBackup(context));
    EXPECT_EQ(backupContent(), "erste Fassung");
    EXPECT_EQ(settings.get("Anna_Global", "LastBackup"), "02-03-2004");

    writeDb("zweite Fassung");
    EXPECT_FALSE(stop.dailyBackup(context));   // same date: no second copy
    EXPECT_EQ(backupContent(), "erste Fassung");

    // Only 15 hours after the first backup, but on another date: the date decides, not the time
    // that has passed.
    clock.setNow(QDateTime(QDate(2004, 2, 4), QTime(9, 0)));
    EXPECT_TRUE(stop.dailyBackup(context));
    EXPECT_EQ(backupContent(), "zweite Fassung");

    // The earlier calls ran without this entry, so a missing value means on; '0' turns the backup
    // off even on a new date.
    settings.save("Anna_CurrentSettings", "MakeDailyBackup", "0");
    clock.setNow(QDateTime(QDate(2004, 2, 5), QTime(9, 0)));
    EXPECT_FALSE(stop.dailyBackup(context));
}

TEST_F(LogonCounterStopTest, FailedCopyKeepsTheOldBackupAndLastBackup)
{
    settings.save("Anna_CurrentSettings", "BackupPath", root + "/backup/");
    ASSERT_TRUE(stop.dailyBackup(context));
    QFile::remove(context.sVerbindungsDB);
    clock.setNow(QDateTime(QDate(2004, 2, 4), QTime(9, 0)));
    // The failed attempt may neither replace the earlier copy nor move LastBackup; with the old
    // date still stored, the next stop tries again.
    EXPECT_FALSE(stop.dailyBackup(context));
    EXPECT_EQ(backupContent(), "erste Fassung");
    EXPECT_EQ(settings.get("Anna_Global", "LastBackup"), "02-03-2004");
    EXPECT_EQ(QDir(root + "/backup").entryList(QDir::Files).size(), 1);
}

TEST_F(LogonCounterStopTest, BackupTakenDuringAWriteHoldsOnlyCommittedRows)
{
    settings.save("Anna_CurrentSettings", "BackupPath", root + "/backup");
    {
        // The counter stores a connection while the stop copies the file.
        db::Database counter = db::Database::open(context.sVerbindungsDB, {}, context.databaseKey);
        counter.beginTrans();
        counter.execute("UPDATE Probe SET Inhalt = 'halb geschrieben'");
        counter.execute("INSERT INTO Probe (Inhalt) VALUES ('neue Verbindung')");
        // The backup succeeds although the transaction is open. It holds the last committed state,
        // with neither the changed row nor the new one in it.
        EXPECT_TRUE(stop.dailyBackup(context));
        EXPECT_EQ(backupContent(), "erste Fassung");
        counter.commitTrans();
        EXPECT_EQ(contentOf(counter), "halb geschrieben|neue Verbindung");
    }
    EXPECT_EQ(backupContent(), "erste Fassung");
    EXPECT_EQ(QDir(root + "/backup").entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file left";
}

TEST_F(LogonCounterStopTest, BackupDuringALargeWriteWaitsForTheNextStop)
{
    settings.save("Anna_CurrentSettings", "BackupPath", root + "/backup");
    ASSERT_TRUE(stop.dailyBackup(context));
    clock.setNow(QDateTime(QDate(2004, 2, 4), QTime(9, 0)));
    db::Database counter = db::Database::open(context.sVerbindungsDB, {}, context.databaseKey);
    counter.createTable({"Ballast", {db::FieldDef::text("Zeile", 250)}, {}});
    counter.beginTrans();
    // More than the page cache holds: the writer puts uncommitted pages into the file itself,
    // so a plain file copy now would hold half a transaction.
    counter.execute("UPDATE Probe SET Inhalt = 'halb geschrieben'");
    counter.execute("INSERT INTO Ballast (Zeile) VALUES (?)", {db::Value(QString(240, 'x'))});
    // Doubles the rows on each pass: 2 to the power of 17 makes 131072 rows of 240 characters,
    // about 31 MB of text.
    for (int i = 0; i < 17; ++i)
        counter.execute("INSERT INTO Ballast (Zeile) SELECT Zeile FROM Ballast");
    EXPECT_FALSE(stop.dailyBackup(context));
    EXPECT_EQ(backupContent(), "erste Fassung");
    EXPECT_EQ(settings.get("Anna_Global", "LastBackup"), "02-03-2004");
    EXPECT_EQ(QDir(root + "/backup").entryList(QDir::Files | QDir::Hidden).size(), 1);

    counter.commitTrans();
    // Still 4 February, but the refused attempt did not move LastBackup, so the same day can be
    // tried again.
    EXPECT_TRUE(stop.dailyBackup(context));
    EXPECT_EQ(backupContent(), "halb geschrieben");
}

TEST_F(LogonCounterStopTest, BackupThatCannotBeReadWithTheKeyIsNotMade)
{
    settings.save("Anna_CurrentSettings", "BackupPath", root + "/backup");
    ASSERT_TRUE(stop.dailyBackup(context));
    clock.setNow(QDateTime(QDate(2004, 2, 4), QTime(9, 0)));
    writeDb("zweite Fassung");
    // Changed only after writeDb, which needs the right key to open the file. It is put back
    // before backupContent, which opens the copy with the key in context.
    context.databaseKey = QByteArray(32, '\x11');   // not the file's key
    EXPECT_FALSE(stop.dailyBackup(context));
    context.databaseKey = QByteArray(32, '\x5a');
    EXPECT_EQ(backupContent(), "erste Fassung");
    EXPECT_EQ(settings.get("Anna_Global", "LastBackup"), "02-03-2004");
    EXPECT_EQ(QDir(root + "/backup").entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(LogonCounterStopTest, AdministratorBackupName)
{
    EXPECT_EQ(CounterStop::backupFileName(""), "Automatische Sicherung von Vantrel530.mdb");
    EXPECT_EQ(CounterStop::backupFileName("Anna"), "Automatische Sicherung von Annas Vantrel530.mdb");
}

TEST_F(LogonCounterStopTest, FullStopStoresBudgetsClosesMonitorAndAsksAutostartOnce)
{
    context.isdnMonitoring = true;
    context.weekBudgetCurrent = 12.5;
    context.monthBudgetCurrent = -1.25;
    boxes.answers = {sys::MessageBoxService::Answer::No};
    stop.run(context);
    EXPECT_EQ(host.calls, QStringList({"loggedOff:Anna", "tray", "isdn"}));
    // A positive number gets a blank where a negative one has its minus sign, and the decimal
    // separator is a point.
    EXPECT_EQ(settings.get("Anna_Budget", "WBudgetCurrent"), " 12.5");
    EXPECT_EQ(settings.get("Anna_Budget", "MBudgetCurrent"), "-1.25");
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].question);

    stop.run(context);   // answered "No" once: not asked again
    EXPECT_EQ(boxes.shown.size(), 1);

    // Another user is asked; "Yes" creates the autostart entry.
    StopContext admin;
    // Without a user name markLoggedOff is not called, and isdnMonitoring is not set here, so only
    // the tray icon is removed.
    admin.sAppPath = "/opt/vantrel/";
    boxes.answers = {sys::MessageBoxService::Answer::Yes};
    host.calls.clear();
    stop.run(admin);
    EXPECT_EQ(host.calls, QStringList({"tray"}));
    const QString entry = sys::XdgFolders::autostartDir() + "/Vantrel-Autostart.desktop";
    QFile f(entry);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains("Exec=/opt/vantrel/Vantrel")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nIcon=vantrel\n")) << "the program mark, not the executable: " << text.toStdString();
}

TEST_F(LogonCounterStopTest, ExistingOldAutostartEntryMeansNoQuestion)
{
    QDir().mkpath(sys::XdgFolders::autostartDir());
    // An empty file is enough: the name alone counts, and this older form of it is accepted as
    // well. The question is then marked as settled in the user's DontShow section.
    QFile f(sys::XdgFolders::autostartDir() + "/Vantrel 2004-Autostart.desktop");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_FALSE(stop.autostartQuestion(context));
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_EQ(settings.get("Anna_DontShow", "AutoRunQuestion"), "1");
}

TEST(LogonCounterStopIsdn, ClosingSendsWmCloseToTheMonitorsBox)
{
    // Leaves closeIsdnMonitor to CounterStopHost, whose own version is the one under test.
    struct Host : CounterStopHost {
        void markLoggedOff(const QString&) override {}
        void removeTrayIcon() override {}
    } host;
    host.closeIsdnMonitor();   // no monitor running: nothing happens

    ipc::MessageLinker monitor;
    ASSERT_TRUE(monitor.listenWellKnown("VNCAPI"));
    QStringList received;
    QObject::connect(&monitor, &ipc::MessageLinker::textReceived, [&](const QString& t) { received << t; });
    host.closeIsdnMonitor();
    // The test runs no event loop between the call and this line, so the text has to be delivered
    // before closeIsdnMonitor returns.
    EXPECT_EQ(received, QStringList({"WM_CLOSE"}));
}
