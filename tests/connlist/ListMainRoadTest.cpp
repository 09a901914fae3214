// The connection list's main road with the real programs on an X server (run under
// xvfb-run with QT_QPA_PLATFORM=xcb): the counter with the scripted Remote Access
// backend starts the management program with its session, records a connection,
// and because "ShowConnections" is on it switches the program to today's
// connections; the real window reads and shows them. The screen is saved for a
// person to look at; the list's own traces (stored period, column order written
// when the window unloads) show that the real list did the work.
#include "TestEnv.h"

#include "db/Database.h"
#include "ipc/MessageLinker.h"
#include "settings/SettingsStore.h"
#include "types/Currency.h"
#include "userdb/ProviderDatabase.h"
#include "userdb/UserDatabase.h"
#include "userdb/UserKeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QSaveFile>
#include <QScreen>

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::ipc::MessageLinker;
using vantrel::test::serveUntil;

namespace {

class ConnectionListMainRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X display (xvfb-run)";
        home = test::homeDir();
        script = home + "/ras-list.txt";
        writeScript(QString());
        env = QProcessEnvironment::systemEnvironment();
        env.insert("VANTREL_MESSAGEBOX_LOG", home + "/list-boxes.log");
        env.insert("VANTREL_MESSAGEBOX_ANSWERS", "yes");
        env.insert("VANTREL_RAS_SCRIPT", script);
        env.insert("QT_QPA_PLATFORM", "xcb");
    }

    void TearDown() override
    {
        if (counter.state() != QProcess::NotRunning) {
            MessageLinker::send(counterBox(), "BEENDEN", QString(), 5000);
            if (!counter.waitForFinished(10000))
                counter.kill();
            counter.waitForFinished(5000);
        }
        if (appPid > 0 && QFileInfo::exists(QString("/proc/%1").arg(appPid)))
            QProcess::execute("kill", {QString::number(appPid)});
    }

    void writeScript(const QString& active)
    {
        QSaveFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QString("[entry]\nname = Büro\nip = 10.1.2.3\n" + active).toUtf8());
        ASSERT_TRUE(f.commit());
    }

    QString counterBox() const { return QString::number(counter.processId() * 100 + 1); }
    static QString dataFolder() { return qEnvironmentVariable("XDG_DATA_HOME") + "/vantrel/"; }

    void startCounter(const QStringList& arguments)
    {
        counter.setProcessEnvironment(env);
        counter.setProcessChannelMode(QProcess::ForwardedChannels);
        counter.start(QStringLiteral(VANTREL_BIN_DIR "/Vantrel"), arguments);
        ASSERT_TRUE(counter.waitForStarted(5000));
        ASSERT_TRUE(serveUntil([&] {
            return QFile::exists(dataFolder() + "Vantrel530.mdb")
                && MessageLinker::send(counterBox(), "CAPICHECKSTATUS_MELDEN", QString(), 5000) == 1;
        }));
    }

    QByteArray administratorKey()
    {
        settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
        const QByteArray installationKey = userdb::UserDatabase::installationKey(settings);
        auto users = userdb::UserDatabase::open(dataFolder() + "VNBenutzer.dat", installationKey);
        userdb::UserKeys keys(users, installationKey, 1000);
        const auto admin = keys.verify(QString(), QString());
        return admin.user ? admin.user->databaseKey : QByteArray();
    }

    int storedRows()
    {
        try {
            db::Database c = db::Database::open(dataFolder() + "Vantrel530.mdb", {false, true}, administratorKey());
            return int(c.scalar("SELECT Count(*) FROM Verbindungen WHERE Ende Is Not Null").toLong());
        } catch (...) {
            return -1;
        }
    }

    QString boxesShown() const
    {
        QFile f(home + "/list-boxes.log");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QString setting(const QString& section, const QString& key)
    {
        settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
        return settings.get(section, key);
    }

    QString home, script;
    QProcessEnvironment env;
    QProcess counter;
    qint64 appPid = 0;
};

// Whether the picture shows more than one colour.
bool showsSomething(const QImage& image)
{
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

} // namespace

TEST_F(ConnectionListMainRoad, RecordedConnectionShowsInTodaysListOfTheRealWindow)
{
    // The tariff, a first start that writes the defaults, then the target and the options.
    const QString providerPath = userdb::ProviderDatabase::defaultPath();
    QDir().mkpath(QFileInfo(providerPath).absolutePath());
    ASSERT_TRUE(userdb::ProviderDatabase::BuildProviderDB2000(providerPath, QDate::currentDate()).ok);
    {
        db::Database p = db::Database::open(providerPath);
        p.execute("INSERT INTO Provider (Providername, Flatrate, FeiertageWieWochenenden) VALUES (?, ?, ?)",
                  {db::Value(QString("Testtarif")), db::Value(false), db::Value(std::int64_t(1))});
        for (const char* table : {"Providertarife Werktage", "Providertarife Wochenenden"})
            p.execute(QString("INSERT INTO [%1] (Providername, Beginn, Ende, Gebühren, Zeiteinheit, Abrechnungstakt) "
                              "VALUES (?, ?, ?, ?, ?, ?)")
                          .arg(table),
                      {db::Value(QString("Testtarif")), db::Value(0), db::Value(24),
                       db::Value(*Currency::parse("0.0150")), db::Value(std::int64_t(1)), db::Value(60.0)});
    }
    ASSERT_NO_FATAL_FAILURE(startCounter({"/UEW"}));
    ASSERT_EQ(MessageLinker::send(counterBox(), "BEENDEN", QString(), 10000), 1);
    ASSERT_TRUE(serveUntil([&] { return counter.state() == QProcess::NotRunning; }));
    {
        settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
        settings.save("Phonebook", "RASConnection_Büro", "");
        settings.save("Phonebook", "RASProvider_Büro", "Testtarif");
        settings.save("Options", "ShowZusammenfassung", "0");
        settings.save("Options", "RASConfirmConn", "0");
        settings.save("Options", "ShowConnections", "1");
        settings.save("DontShow", "ConnectionsStatusBarTip", "1");
        settings.sync();
    }

    // The counter starts the management program with its session.
    ASSERT_NO_FATAL_FAILURE(startCounter({}));
    const QString mainWindow = MessageLinker::runtimeDir() + "/" + MessageLinker::wellKnownHandle("Mein Vantrel");
    ASSERT_TRUE(serveUntil([&] { return QFileInfo::exists(mainWindow); }, 20000));
    QProcess pgrep;
    pgrep.start("pgrep", {"-f", QStringLiteral(VANTREL_BIN_DIR "/VNApp .*/hWnd ") + counterBox()});
    ASSERT_TRUE(pgrep.waitForFinished(5000));
    const QStringList pids = QString::fromLatin1(pgrep.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(pids.size(), 1);
    appPid = pids.first().toLongLong();

    // The program is up once its command box is open (its first box only took the session).
    ASSERT_TRUE(serveUntil([&] { return MessageLinker::exists(QString::number(appPid * 100 + 2)); }, 20000));

    // A connection of a few seconds: the counter records it (its crash-recovery record
    // appears), stores the row and sends the program to today's connections.
    const QString restore = qEnvironmentVariable("XDG_STATE_HOME") + "/vantrel/VNRestore.tmp";
    writeScript("[active]\nentry = Büro\nstate = 8192\nsent = 1000\nreceived = 5000\nip = 10.1.2.3\n");
    ASSERT_TRUE(serveUntil([&] { return QFileInfo::exists(restore); }, 20000)) << boxesShown().toStdString();
    serveUntil([] { return false; }, 3000);
    writeScript("[active]\nentry = Büro\nstate = 8193\nsent = 3000\nreceived = 25000\nip = 10.1.2.3\n");
    ASSERT_TRUE(serveUntil([&] { return storedRows() == 1; }, 20000)) << boxesShown().toStdString();
    ASSERT_TRUE(serveUntil([&] {
        return setting("CurrentSettings", "MyConnTimeframe") == QLatin1String("Meine Verbindungen von heute");
    }, 15000));
    serveUntil([] { return false; }, 2500);   // the read and its paint

    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    ASSERT_TRUE(showsSomething(screen));
    QDir().mkpath(test::outputDir());
    EXPECT_TRUE(screen.save(test::outputDir() + "/connlist_mainroad.png"));

    // The end through the counter closes the program; its list window stores the
    // columns it showed as it unloads.
    ASSERT_EQ(MessageLinker::send(counterBox(), "BEENDEN", QString(), 10000), 1);
    ASSERT_TRUE(serveUntil([&] { return counter.state() == QProcess::NotRunning; }, 15000));
    ASSERT_TRUE(serveUntil([&] { return !QFileInfo::exists(QString("/proc/%1").arg(appPid)); }, 15000));
    EXPECT_EQ(setting("CurrentSettings", "ConnectionListColumns"), "-DAT-BEG-END-DUR-UNT-EUR-ISP-DST-DTC-CAT");
    EXPECT_EQ(setting("CurrentSettings", "ConnectionListColumnWidth_Dauer"), "190");
}
