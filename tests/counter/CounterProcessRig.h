#pragma once
// A real counter process in the test's home, on the scripted Remote Access backend,
// with message boxes logged and answered from a list. Shared by the tests that drive
// the `Vantrel` executable.
#include "TestEnv.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "ipc/MessageLinker.h"
#include "settings/SettingsStore.h"
#include "types/Currency.h"
#include "userdb/ProviderDatabase.h"
#include "userdb/UserDatabase.h"
#include "userdb/UserKeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

#include <gtest/gtest.h>

namespace vantrel::test {

class CounterProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = homeDir();
        script = home + "/ras-mainroad.txt";
        boxLog = home + "/mainroad-boxes.log";
        QFile::remove(boxLog);
        writeScript(QString());
        env = QProcessEnvironment::systemEnvironment();
        env.insert("VANTREL_MESSAGEBOX_LOG", boxLog);
        env.insert("VANTREL_MESSAGEBOX_ANSWERS", "yes");   // create the missing connection database
        env.insert("VANTREL_RAS_SCRIPT", script);
        env.insert("QT_QPA_PLATFORM", "offscreen");
    }

    void TearDown() override
    {
        if (counter.state() != QProcess::NotRunning) {
            counter.kill();
            counter.waitForFinished(5000);
        }
        // A management program started by this test's counter must not outlive the
        // test (it would hold ctest's output pipe open).
        if (!counterHandle.isEmpty())
            QProcess::execute(QStringLiteral("pkill"),
                              {QStringLiteral("-f"), QStringLiteral(VANTREL_BIN_DIR "/VNApp .*/hWnd ") + counterHandle});
    }

    // Saved by rename, as an editor does: the backend always sees the change.
    void writeScript(const QString& active, const QString& entry = QStringLiteral("Büro"))
    {
        QSaveFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QString("[entry]\nname = " + entry + "\nip = 10.1.2.3\n" + active).toUtf8());
        ASSERT_TRUE(f.commit());
    }
    QString scriptText() const
    {
        QFile f(script);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // VNProvider.dat with the tariff, a first start (it writes the default settings),
    // then the target's settings, the summary off and no notice window.
    void prepareTargetAndTariff()
    {
        // The tariff: 1.5 cents a minute, billed by the minute, all day, every day.
        const QString providerPath = userdb::ProviderDatabase::defaultPath();
        QDir().mkpath(QFileInfo(providerPath).absolutePath());
        QFile::remove(providerPath);   // one HOME for the whole test program
        QFile::remove(dataFolder() + "Vantrel530.mdb");
        QFile::remove(dataFolder() + "VNBenutzer.dat");
        QFile::remove(settings::SettingsStore::defaultFilePath());
        ASSERT_TRUE(userdb::ProviderDatabase::BuildProviderDB2000(providerPath, QDate::currentDate()).ok);
        {
            db::Database p = db::Database::open(providerPath);
            db::Recordset rs = p.openTable("Provider");
            rs.addNew();
            rs.setField("Providername", QString("Testtarif"));
            rs.setField("Flatrate", db::Value(false));
            rs.setField("FeiertageWieWochenenden", db::Value(1));   // a Byte: 1 = holidays priced as weekends
            rs.update();
            rs.close();
            for (const char* table : {"Providertarife Werktage", "Providertarife Wochenenden"})
                p.execute(QString("INSERT INTO [%1] (Providername, Beginn, Ende, Gebühren, Zeiteinheit, Abrechnungstakt) "
                                  "VALUES (?, ?, ?, ?, ?, ?)")
                              .arg(table),
                          {db::Value(QString("Testtarif")), db::Value(0), db::Value(24),
                           db::Value(*Currency::parse("0.0150")), db::Value(std::int64_t(1)), db::Value(60.0)});
        }

        // A first start writes the default settings; ours go in after it.
        startCounter();
        ASSERT_EQ(ipc::MessageLinker::send(counterBox(), "BEENDEN", QString(), 10000), 1);
        ASSERT_TRUE(serveUntil([&] { return counter.state() == QProcess::NotRunning; }));
        // The target with its tariff, the summary off (confirms at once), no notice window.
        {
            settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
            settings.save("Phonebook", "RASConnection_Büro", "");
            settings.save("Phonebook", "RASProvider_Büro", "Testtarif");
            settings.save("Options", "ShowZusammenfassung", "0");
            settings.save("Options", "RASConfirmConn", "0");
            settings.sync();
        }
        QFile::remove(boxLog);
    }

    // The Administrator's key, from the user database.
    QByteArray administratorKey()
    {
        settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
        const QByteArray installationKey = userdb::UserDatabase::installationKey(settings);
        auto users = userdb::UserDatabase::open(dataFolder() + "VNBenutzer.dat", installationKey);
        userdb::UserKeys keys(users, installationKey, 1000);
        const auto admin = keys.verify(QString(), QString());
        return admin.user ? admin.user->databaseKey : QByteArray();
    }
    static QString dataFolder() { return qEnvironmentVariable("XDG_DATA_HOME") + "/vantrel/"; }
    static QString restoreFile() { return qEnvironmentVariable("XDG_STATE_HOME") + "/vantrel/VNRestore.tmp"; }

    // Starts the counter and waits until it answers on its box.
    void startCounter(const QStringList& arguments = {"/UEW"})
    {
        counter.setProcessEnvironment(env);
        counter.setProcessChannelMode(QProcess::ForwardedChannels);
        counter.start(QStringLiteral(VANTREL_BIN_DIR "/Vantrel"), arguments);
        ASSERT_TRUE(counter.waitForStarted(5000));
        counterHandle = counterBox();
        ASSERT_TRUE(serveUntil([&] {
            return QFile::exists(dataFolder() + "Vantrel530.mdb")
                && QFileInfo::exists(ipc::MessageLinker::runtimeDir() + "/" + counterBox())
                && ipc::MessageLinker::send(counterBox(), "CAPICHECKSTATUS_MELDEN", QString(), 5000) == 1;
        }));
    }

    QString counterBox() const { return QString::number(counter.processId() * 100 + 1); }

    // Process ids of the management programs this test's counter started.
    QStringList managementProgramPids() const
    {
        QProcess pgrep;
        pgrep.start("pgrep", {"-f", QStringLiteral(VANTREL_BIN_DIR "/VNApp .*/hWnd ") + counterHandle});
        pgrep.waitForFinished(5000);
        return QString::fromLatin1(pgrep.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }
    // A process that has ended (gone, or a zombie of ours).
    static bool processEnded(const QString& pid)
    {
        QFile f(QString("/proc/%1/stat").arg(pid));
        return !f.open(QIODevice::ReadOnly) || f.readAll().contains(") Z ");
    }

    QString boxes() const
    {
        QFile log(boxLog);
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    // Rows of Verbindungen as "Verbindung|Dauer", oldest first; "(gesperrt)" while the
    // counter holds the file.
    QStringList rows()
    {
        QStringList out;
        try {
            db::Database c = db::Database::open(dataFolder() + "Vantrel530.mdb", {false, true}, administratorKey());
            db::Recordset rs = c.openRecordset("SELECT Verbindung, Dauer FROM Verbindungen WHERE Ende Is Not Null "
                                               "ORDER BY Beginn");
            for (; !rs.eof(); rs.moveNext())
                out << rs.field("Verbindung").toString() + "|" + QString::number(rs.field("Dauer").toLong());
        } catch (const db::DbError& e) {
            if (e.number() != db::JetError::FileInUse)
                throw;
            return {QStringLiteral("(gesperrt)")};
        }
        return out;
    }

    QString home, script, boxLog, counterHandle;
    QProcessEnvironment env;
    QProcess counter;
};

} // namespace vantrel::test
