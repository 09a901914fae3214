// The connection list's main road with the real programs on an X server (run under
// xvfb-run with QT_QPA_PLATFORM=xcb): the counter with the scripted Remote Access
// backend starts the management program with its session, records a connection,
// and because "ShowConnections" is on it switches the program to today's
// connections; the real window reads and shows them. The screen is saved for a
// person to look at; the list's own traces (stored period, column order written
// when the window unloads) show that the real list did the work.
#include "CounterProcess.h"
#include "TodaysListRoad.h"
#include "TestEnv.h"
#include "XDesktop.h"

#include "db/Database.h"
#include "types/Currency.h"
#include "types/OleDate.h"

#include "ipc/MessageLinker.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::ipc::MessageLinker;
using vantrel::test::serveUntil;

namespace {

class ConnectionListMainRoad : public ::testing::Test, public test::CounterProcess {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X display (xvfb-run)";
        env.insert("QT_QPA_PLATFORM", "xcb");
    }

    // One stored row of the target "Büro".
    bool oneRowStored() const
    {
        const QStringList stored = rows();
        return stored.size() == 1 && stored.first().startsWith(QStringLiteral("Büro|"));
    }

    static QString setting(const QString& section, const QString& key)
    {
        settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
        return settings.get(section, key);
    }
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
    ASSERT_NO_FATAL_FAILURE(prepareTargetAndTariff());
    {
        settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
        settings.save("Options", "ShowConnections", "1");
        settings.save("DontShow", "ConnectionsStatusBarTip", "1");
        settings.sync();
    }

    // The counter starts the management program with its session.
    ASSERT_NO_FATAL_FAILURE(startCounter({}));
    const QString mainWindow = MessageLinker::runtimeDir() + "/" + MessageLinker::wellKnownHandle("Mein Vantrel");
    ASSERT_TRUE(serveUntil([&] { return QFileInfo::exists(mainWindow); }, 20000));
    const QStringList pids = managementProgramPids();
    ASSERT_EQ(pids.size(), 1);
    const qint64 appPid = pids.first().toLongLong();

    // The program is up once its command box is open (its first box only took the session).
    ASSERT_TRUE(serveUntil([&] { return MessageLinker::exists(QString::number(appPid * 100 + 2)); }, 20000));

    // A connection of a few seconds: the counter records it (its crash-recovery record
    // appears), stores the row and sends the program to today's connections.
    lineUp();
    ASSERT_TRUE(serveUntil([&] { return QFileInfo::exists(restoreFile()); }, 20000)) << boxes().toStdString();
    serveUntil([] { return false; }, 3000);
    lineDown();
    ASSERT_TRUE(serveUntil([&] { return oneRowStored(); }, 20000)) << boxes().toStdString();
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

// The list's tools in the real program on a private X server, driven as a user
// does: the search tool (its icon found on the screen and clicked) opens the search
// panel, a typed term and Enter filter the list, the second click closes it; Ctrl+A
// selects every row (the totals of the selection); the menu Ansicht → "Spalten
// auswählen..." opens the column chooser, whose OK stores the formats. Each step
// leaves a picture.
TEST_F(ConnectionListMainRoad, SearchSelectionAndColumnChooserInTheRealWindow)
{
    test::XDesktop x;
    if (!x.start())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    env.insert("DISPLAY", x.display());
    ASSERT_NO_FATAL_FAILURE(test::prepareTodaysListRoad(*this));
    {
        // Three earlier connections of today, two with a comment to search for.
        db::Database d = db::Database::open(dataFolder() + "Vantrel530.mdb", {}, administratorKey());
        const QDateTime now = QDateTime::currentDateTime();
        const char* comments[] = {"Bericht an Klaus", "Spiel", "Bericht fertig"};
        for (int i = 0; i < 3; ++i) {
            const QDateTime b = now.addSecs(-600LL * (i + 1));
            d.execute("INSERT INTO Verbindungen (Beginn, Ende, Dauer, DauerStr, Gebühren, Provider, Verbindung, Kommentar, "
                      "DatenGesamt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                      {OleDate::fromDateTime(b), OleDate::fromDateTime(b.addSecs(120 + i)), 120 + i,
                       QStringLiteral("2 Minuten, %1 Sekunden").arg(i), Currency::fromRaw(300), QStringLiteral("Testtarif"),
                       QStringLiteral("Büro"), QString::fromUtf8(comments[i]), Currency::fromUnits(1048576)});
        }
    }
    qint64 appPid = 0;
    ASSERT_NO_FATAL_FAILURE(test::recordOneAndShowToday(*this, 4, appPid));

    // There is no window manager: the window is raised and given the keyboard.
    const QString window = x.windowNamed(QStringLiteral("Mein Vantrel"));
    ASSERT_FALSE(window.isEmpty());
    const auto focus = [&](const QString& id) {
        x.run({"windowraise", id});
        x.run({"windowfocus", "--sync", id});
    };
    const auto keys = [&](const QStringList& names) {
        for (const QString& k : names) {
            x.run({"key", k});
            serveUntil([] { return false; }, 300);
        }
    };
    focus(window);
    const QImage searchIcon = QIcon(QStringLiteral(":/vnres/Suchen_16_XP")).pixmap(16, 16).toImage();
    ASSERT_FALSE(searchIcon.isNull());
    const auto searchTool = test::findPicture(test::screenOf(x.display()), searchIcon);
    ASSERT_TRUE(searchTool) << "the search tool is not on the screen";
    const auto clickSearch = [&] {
        x.run({"mousemove", QString::number(searchTool->x()), QString::number(searchTool->y()), "click", "1"});
    };

    // The search: the box has the keyboard once the panel opens.
    clickSearch();
    serveUntil([] { return false; }, 1000);
    x.run({"type", "--delay", "40", "bericht"});
    keys({"Return"});
    EXPECT_TRUE(x.picture("connlist_tools_search.png", 1500));
    clickSearch();   // closed: all of today's rows again
    x.run({"mousemove", "0", "0"});
    serveUntil([] { return false; }, 1500);

    // Every row selected: the status bar shows the selection's totals.
    keys({"ctrl+a"});
    EXPECT_TRUE(x.picture("connlist_tools_selection.png", 1200));

    // The column chooser from the View menu; Enter is its OK.
    keys({"alt+a", "u"});
    const QString chooser = x.windowNamed(QStringLiteral("Spalten auswählen"), 10000);
    ASSERT_FALSE(chooser.isEmpty());
    EXPECT_TRUE(x.picture("connlist_tools_chooser.png", 800));
    focus(chooser);
    keys({"Return"});
    ASSERT_TRUE(serveUntil([&] { return setting("Options", "MyConnShortDurationFormat") == QLatin1String("0"); }, 10000));
    EXPECT_EQ(setting("Options", "MyConnShowDataInBytes"), "1");

    ASSERT_EQ(MessageLinker::send(counterBox(), "BEENDEN", QString(), 10000), 1);
    ASSERT_TRUE(serveUntil([&] { return counter.state() == QProcess::NotRunning; }, 15000));
    ASSERT_TRUE(serveUntil([&] { return !QFileInfo::exists(QString("/proc/%1").arg(appPid)); }, 15000));
}
