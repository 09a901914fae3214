/*
 * Runs the real counter as a child process and steers it from outside: a script file stands for
 * the line, an offset file for its clock, environment variables answer its questions, and texts to
 * its box give it commands. The constructor prepares these files and the environment, which
 * startCounter() hands over, so changes to the environment must come before a start. Results are
 * read back from the connection database, the log of message boxes and the process table.
 */
#include "CounterProcess.h"

#include "TestEnv.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Recordset.h"
#include "ipc/MessageLinker.h"
#include "settings/SettingsStore.h"
#include "types/Currency.h"
#include "userdb/ProviderDatabase.h"
#include "userdb/UserDatabase.h"
#include "userdb/UserKeys.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace vantrel::test {

using ipc::MessageLinker;


CounterProcess::CounterProcess()
{
    home = homeDir();
    script = home + "/ras-counter.txt";
    boxLog = home + "/mainroad-boxes.log";
    QFile::remove(boxLog);
    writeScript(QString());
    // The child inherits this program's XDG folders, so dataFolder() and restoreFile() name the
    // same places here as in the counter.
    env = QProcessEnvironment::systemEnvironment();
    env.insert("VANTREL_MESSAGEBOX_LOG", boxLog);
    env.insert("VANTREL_MESSAGEBOX_ANSWERS", "yes");   // create the missing connection database
    env.insert("VANTREL_RAS_SCRIPT", script);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // A clock synchronisation of this counter moves the shift in this file, never the PC clock.
    m_shiftFile = home + "/counter-clock-offset.txt";
    QFile::remove(m_shiftFile);   // no shift left by an earlier test of this program
    env.insert("VANTREL_CLOCK_OFFSET_FILE", m_shiftFile);
}

// Shifts add up: moveClock(3) followed by moveClock(2) leaves 5 in the file. QSaveFile replaces
// the file only on commit, so the counter reads the old or the new number, never half of one.
void CounterProcess::moveClock(qint64 seconds)
{
    m_shift += seconds;
    QSaveFile f(m_shiftFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::number(m_shift));
    ASSERT_TRUE(f.commit());
}

// Adds only what moveClock() summed up; the shift file is not read back.
QDateTime CounterProcess::counterNow() const { return QDateTime::currentDateTime().addSecs(m_shift); }

CounterProcess::~CounterProcess()
{
    if (counter.state() != QProcess::NotRunning) {
        // kill() only sends the signal; the wait collects the child before its QProcess is
        // destroyed.
        counter.kill();
        counter.waitForFinished(5000);
    }
    // A management program started by this counter must not outlive the test (it
    // would hold ctest's output pipe open).
    if (!counterHandle.isEmpty())
        QProcess::execute(QStringLiteral("pkill"),
                          {QStringLiteral("-f"), QStringLiteral(VANTREL_BIN_DIR "/VNApp .*/hWnd ") + counterHandle});
}

void CounterProcess::writeScript(const QString& active, const QString& entry)
{
    QSaveFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The entry is written even without an active line. The active text follows it directly, so it
    // must be empty or open its own section.
    f.write(QString("[entry]\nname = " + entry + "\nip = 10.1.2.3\n" + active).toUtf8());
    ASSERT_TRUE(f.commit());
}

QString CounterProcess::scriptText() const
{
    QFile f(script);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void CounterProcess::lineUp()
{
    writeScript("[active]\nentry = Büro\nstate = 8192\nsent = 1000\nreceived = 5000\nip = 10.1.2.3\n");
}

// The section stays and only state and totals change: against lineUp() that is 2000 more sent and
// 20000 more received.
void CounterProcess::lineDown()
{
    writeScript("[active]\nentry = Büro\nstate = 8193\nsent = 3000\nreceived = 25000\nip = 10.1.2.3\n");
}

void CounterProcess::writeTestTariff()
{
    const QString providerPath = userdb::ProviderDatabase::defaultPath();
    QDir().mkpath(QFileInfo(providerPath).absolutePath());
    QFile::remove(providerPath);   // one HOME for the whole test program
    ASSERT_TRUE(userdb::ProviderDatabase::BuildProviderDB2000(providerPath, QDate::currentDate()).ok);
    db::Database p = db::Database::open(providerPath);
    db::Recordset rs = p.openTable("Provider");
    rs.addNew();
    rs.setField("Providername", QString("Testtarif"));
    rs.setField("Land", db::Value(0));
    rs.setField("Flatrate", db::Value(false));
    rs.setField("FeiertageWieWochenenden", db::Value(1));   // a Byte: 1 = holidays priced as weekends
    rs.update();
    rs.close();
    // The same row goes into both tables, so the price does not depend on the weekday of the test
    // run. A connection of 3 seconds falls into the first 60 and costs one unit, 0.0150.
    for (const char* table : {"Providertarife Werktage", "Providertarife Wochenenden"})
        p.execute(QString("INSERT INTO [%1] (Providername, Beginn, Ende, Gebühren, Zeiteinheit, Abrechnungstakt) "
                          "VALUES (?, ?, ?, ?, ?, ?)")
                      .arg(table),
                  {db::Value(QString("Testtarif")), db::Value(0), db::Value(24),
                   db::Value(*Currency::parse("0.0150")), db::Value(std::int64_t(1)), db::Value(60.0)});
}

void CounterProcess::prepareTargetAndTariff()
{
    // These three files depend on each other: the settings give the key to the user file, and that
    // file holds the key to the database. They are removed together so that none is left beside
    // newly made ones.
    QFile::remove(dataFolder() + "Vantrel530.mdb");
    QFile::remove(dataFolder() + "VNBenutzer.dat");
    QFile::remove(settings::SettingsStore::defaultFilePath());
    ASSERT_NO_FATAL_FAILURE(writeTestTariff());

    // A first start writes the default settings; ours go in after it.
    ASSERT_NO_FATAL_FAILURE(startCounter());
    // Wait for the end first, so that two processes do not write the settings at the same time.
    ASSERT_NO_FATAL_FAILURE(stopCounter());
    {
        settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
        settings.save("Phonebook", "RASConnection_Büro", "");
        settings.save("Phonebook", "RASProvider_Büro", "Testtarif");
        settings.save("Options", "ShowZusammenfassung", "0");
        settings.save("Options", "RASConfirmConn", "0");
        // The hint that there is no tray stays above every window and would take the roads' clicks.
        settings.save("DontShow", "NoTrayNotice", "1");
        settings.sync();
    }
    // Drops the questions of this first start, so boxes() shows only those of later ones.
    QFile::remove(boxLog);
}

void CounterProcess::startCounter(const QStringList& arguments)
{
    counter.setProcessEnvironment(env);
    counter.setProcessChannelMode(QProcess::ForwardedChannels);
    counter.start(QStringLiteral(VANTREL_BIN_DIR "/Vantrel"), arguments);
    ASSERT_TRUE(counter.waitForStarted(5000));
    // Kept in a member because the destructor and managementProgramPids() need it even after the
    // counter has ended.
    counterHandle = counterBox();
    const QString data = dataFolder();
    // A long history makes the start slow on a busy machine.
    ASSERT_TRUE(serveUntil([&] {
        // The cheap checks come first; a text is sent only once database and box exist. Its answer
        // shows that the counter is handling messages.
        return QFile::exists(data + "Vantrel530.mdb")
            && QFileInfo::exists(MessageLinker::runtimeDir() + "/" + counterBox())
            && MessageLinker::send(counterBox(), "CAPICHECKSTATUS_MELDEN", QString(), 5000) == 1;
    }, 60000));
}

void CounterProcess::stopCounter()
{
    // The answer comes before the process has ended, and a QProcess cannot be started again while
    // it still runs, hence the second wait.
    ASSERT_EQ(MessageLinker::send(counterBox(), "BEENDEN", QString(), 10000), 1);
    ASSERT_TRUE(serveUntil([&] { return counter.state() == QProcess::NotRunning; }));
}

// Needs the files of an earlier counter start. If no user is found, the result is an empty array,
// not a test failure.
QByteArray CounterProcess::administratorKey() const
{
    settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
    const QByteArray installationKey = userdb::UserDatabase::installationKey(settings);
    auto users = userdb::UserDatabase::open(dataFolder() + "VNBenutzer.dat", installationKey);
    userdb::UserKeys keys(users, installationKey, 1000);
    const auto admin = keys.verify(QString(), QString());
    return admin.user ? admin.user->databaseKey : QByteArray();
}

QString CounterProcess::dataFolder() { return qEnvironmentVariable("XDG_DATA_HOME") + "/vantrel/"; }

QString CounterProcess::restoreFile() { return qEnvironmentVariable("XDG_STATE_HOME") + "/vantrel/VNRestore.tmp"; }

// Gives one text per finished connection, such as "Büro|3"; a row without an end is left out.
QStringList CounterProcess::rows() const
{
    QStringList out;
    try {
        db::Database c = db::Database::open(dataFolder() + "Vantrel530.mdb", {false, true}, administratorKey());
        db::Recordset rs = c.openRecordset("SELECT Verbindung, Dauer FROM Verbindungen WHERE Ende Is Not Null "
                                           "ORDER BY Beginn");
        for (; !rs.eof(); rs.moveNext())
            out << rs.field("Verbindung").toString() + "|" + QString::number(rs.field("Dauer").toLong());
    } catch (const db::DbError& e) {
        // A database in use is an expected state that a polling caller can wait out; other errors
        // are passed on.
        if (e.number() != db::JetError::FileInUse)
            throw;
        return {QStringLiteral("(gesperrt)")};
    }
    return out;
}

QString CounterProcess::boxes() const
{
    QFile log(boxLog);
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

QStringList CounterProcess::managementProgramPids() const
{
    QProcess pgrep;
    // The handle is an argument, so -f must match the whole command line; pgrep does not list
    // itself.
    pgrep.start("pgrep", {"-f", QStringLiteral(VANTREL_BIN_DIR "/VNApp .*/hWnd ") + counterHandle});
    pgrep.waitForFinished(5000);
    return QString::fromLatin1(pgrep.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

QStringList CounterProcess::openToOthers()
{
    QStringList open;
    for (const char* base : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"}) {
        const QString root = qEnvironmentVariable(base) + "/vantrel";
        // The iterator yields only what lies below the root, so the root is put in first.
        QStringList paths{root};
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            paths << it.next();
        for (const QString& path : paths) {
            struct stat st {};
            // The mask 077 keeps the rights of group and others: 0644 leaves 044 and is listed,
            // 0600 leaves 0. Links are skipped because their own mode says nothing about the
            // target.
            if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISLNK(st.st_mode) && (st.st_mode & 077))
                open << QString::number(st.st_mode & 07777, 8) + " " + path;
        }
    }
    return open;
}

// An ended process whose parent has not collected it keeps its entry, with Z after the name in
// parentheses, so that counts as ended just like a missing entry.
bool CounterProcess::processEnded(const QString& pid)
{
    QFile f(QString("/proc/%1/stat").arg(pid));
    return !f.open(QIODevice::ReadOnly) || f.readAll().contains(") Z ");
}

} // namespace vantrel::test
