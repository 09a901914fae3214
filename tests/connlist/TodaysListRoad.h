#pragma once
// The start of the list's roads with the real programs: the counter starts the
// management program, records one connection of a few seconds and, with
// "ShowConnections" on, switches the program to today's connections.
#include "CounterProcess.h"
#include "TestEnv.h"

#include "db/Database.h"
#include "ipc/MessageLinker.h"
#include "settings/SettingsStore.h"

#include <QFileInfo>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace vantrel::test {

inline QString storedSetting(const QString& section, const QString& key)
{
    settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
    return settings.get(section, key);
}

// The counter process of those roads, on an X display.
class TodaysListRoadTest : public ::testing::Test, public CounterProcess {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X display (xvfb-run)";
        env.insert("QT_QPA_PLATFORM", "xcb");
    }
    // The rows of Verbindungen that match `where`.
    qint64 count(const QString& where) const
    {
        db::Database d = db::Database::open(dataFolder() + "Vantrel530.mdb", db::OpenOptions{false, true}, administratorKey());
        return d.scalar("SELECT Count(*) FROM Verbindungen WHERE " + where).toLong();
    }
};

// The target, the tariff, and the options that send the program to today's list.
inline void prepareTodaysListRoad(CounterProcess& c)
{
    ASSERT_NO_FATAL_FAILURE(c.prepareTargetAndTariff());
    settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
    settings.save("Options", "ShowConnections", "1");
    settings.save("DontShow", "ConnectionsStatusBarTip", "1");
    settings.sync();
}

// `connectionsAfter`: the connections (base fees not counted) stored once the new one is.
inline void recordOneAndShowToday(CounterProcess& c, int connectionsAfter, qint64& appPid)
{
    ASSERT_NO_FATAL_FAILURE(c.startCounter({}));
    ASSERT_TRUE(serveUntil([&] { return c.managementProgramPids().size() == 1; }, 20000));
    appPid = c.managementProgramPids().first().toLongLong();
    ASSERT_TRUE(serveUntil([&] { return ipc::MessageLinker::exists(QString::number(appPid * 100 + 2)); }, 20000));
    c.lineUp();
    ASSERT_TRUE(serveUntil([&] { return QFileInfo::exists(c.restoreFile()); }, 20000)) << c.boxes().toStdString();
    serveUntil([] { return false; }, 3000);
    c.lineDown();
    ASSERT_TRUE(serveUntil([&] { return c.rows().size() == connectionsAfter; }, 20000)) << c.boxes().toStdString();
    ASSERT_TRUE(serveUntil([&] {
        return storedSetting("CurrentSettings", "MyConnTimeframe") == QLatin1String("Meine Verbindungen von heute");
    }, 15000));
    serveUntil([] { return false; }, 2500);   // the read and its paint
}

} // namespace vantrel::test
