#pragma once
// The start of the list's roads with the real programs: the counter starts the
// management program, records one connection of a few seconds and, with
// "ShowConnections" on, switches the program to today's connections. The windows
// are read through the accessibility bus.
#include "AtSpi.h"
#include "CounterProcess.h"
#include "TestEnv.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "ipc/MessageLinker.h"
#include "settings/SettingsStore.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>

#include <gtest/gtest.h>

#include <memory>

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
        ASSERT_TRUE(bus.start()) << "needs dbus-daemon";
        bus.addTo(env);
        reader = std::make_unique<AtSpiReader>(bus);
        ASSERT_TRUE(reader->connected()) << "needs the accessibility bus launcher (at-spi2-core)";
    }
    // The rows of Verbindungen that match `where`; -1 when the file stays in use.
    qint64 count(const QString& where) const
    {
        qint64 n = -1;
        // The programs hold the file for a moment while they write: read once they let go.
        serveUntil([&] {
            try {
                db::Database d =
                    db::Database::open(dataFolder() + "Vantrel530.mdb", db::OpenOptions{false, true}, administratorKey());
                n = d.scalar("SELECT Count(*) FROM Verbindungen WHERE " + where).toLong();
                return true;
            } catch (const db::DbError&) {
                return false;
            }
        }, 20000);
        return n;
    }

    AccessibilityBus bus;
    std::unique_ptr<AtSpiReader> reader;
};

// The management program's main window as the accessibility tree shows it.
inline AtNode listMainWindow(const AtSpiReader& reader, qint64 appPid)
{
    return reader.waitFor([&] { return reader.window(appPid, QStringLiteral("Mein Vantrel( - .*)?")); });
}

// The status bar's count of a whole list of `rows` rows ("1 Verbindung", "300.001 Verbindungen").
inline QString listCountText(int rows)
{
    return rows == 1 ? QStringLiteral("1 Verbindung") : QLocale(QLocale::German).toString(rows) + QStringLiteral(" Verbindungen");
}

// The target, the tariff, and the options that send the program to today's list.
inline void prepareTodaysListRoad(CounterProcess& c)
{
    ASSERT_NO_FATAL_FAILURE(c.prepareTargetAndTariff());
    settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
    settings.save("Options", "ShowConnections", "1");
    settings.save("DontShow", "ConnectionsStatusBarTip", "1");
    settings.sync();
}

// `connectionsAfter`: the connections (base fees not counted) stored once the new one
// is; `shownRows`: the rows today's list then shows (base fees counted), read from its
// status bar within `readMs`.
inline void recordOneAndShowToday(CounterProcess& c, const AtSpiReader& reader, int connectionsAfter, int shownRows,
                                  qint64& appPid, int readMs = 20000)
{
    ASSERT_NO_FATAL_FAILURE(c.startCounter({}));
    ASSERT_TRUE(serveUntil([&] { return c.managementProgramPids().size() == 1; }, 20000));
    appPid = c.managementProgramPids().first().toLongLong();
    ASSERT_TRUE(serveUntil([&] { return ipc::MessageLinker::exists(QString::number(appPid * 100 + 2)); }, 20000));
    c.lineUp();
    ASSERT_TRUE(serveUntil([&] { return QFileInfo::exists(c.restoreFile()); }, 20000)) << c.boxes().toStdString();
    // A connection of a few seconds, as its meter window shows.
    ASSERT_TRUE(reader.waitForTimeAfter(QStringLiteral("Verbindungsdauer:"), 3)) << "the meter window shows no 3 seconds";
    c.lineDown();
    ASSERT_TRUE(serveUntil([&] { return c.rows().size() == connectionsAfter; }, 20000)) << c.boxes().toStdString();
    ASSERT_TRUE(serveUntil([&] {
        return storedSetting("CurrentSettings", "MyConnTimeframe") == QLatin1String("Meine Verbindungen von heute");
    }, 15000));
    // The window has read today's rows: its status bar counts them (read alone, as the
    // table of a long list has more cells than a walk through the window should visit).
    const AtNode main = listMainWindow(reader, appPid);
    ASSERT_TRUE(main.valid());
    const AtNode status = reader.waitFor([&] {
        return main.find([](const AtNode& n) { return n.role() == QLatin1String("status bar"); });
    });
    ASSERT_TRUE(status.valid()) << main.dump(3).toStdString();
    ASSERT_TRUE(reader.waitUntil([&] { return status.labelTexts().contains(listCountText(shownRows)); }, readMs))
        << status.labelTexts().join(u'|').toStdString();
}

} // namespace vantrel::test
