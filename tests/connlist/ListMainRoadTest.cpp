// The connection list's main road with the real programs on an X server (run under
// xvfb-run with QT_QPA_PLATFORM=xcb): the counter with the scripted Remote Access
// backend starts the management program with its session, records a connection,
// and because "ShowConnections" is on it switches the program to today's
// connections; the real window reads and shows them. The window is read through
// the accessibility bus as a screen reader reads it (its rows, cells, status bar
// and dialogs); the screen is saved as evidence. The list's own traces (stored
// period, column order written when the window unloads) show that the real list
// did the work.
#include "AtSpi.h"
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

#include <memory>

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
        ASSERT_TRUE(bus.start()) << "needs dbus-daemon";
        bus.addTo(env);
        reader = std::make_unique<test::AtSpiReader>(bus);
        ASSERT_TRUE(reader->connected()) << "needs the accessibility bus launcher (at-spi2-core)";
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

    test::AtNode shownMainWindow(qint64 appPid) const
    {
        return reader->waitFor([&] { return reader->window(appPid, QStringLiteral("Mein Vantrel( - .*)?")); });
    }

    // The list's rows as shown: the cells' texts.
    static QList<QStringList> shownRows(const test::AtNode& window) { return window.table().rows(); }

    // The rows whose cells hold `text` (in any cell).
    static int rowsWith(const QList<QStringList>& rows, const QString& text)
    {
        int n = 0;
        for (const QStringList& row : rows)
            n += row.join(u'|').contains(text, Qt::CaseInsensitive) ? 1 : 0;
        return n;
    }

    test::AccessibilityBus bus;
    std::unique_ptr<test::AtSpiReader> reader;
};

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
    ASSERT_TRUE(reader->waitForTimeAfter(QStringLiteral("Verbindungsdauer:"), 3)) << "the meter window shows no 3 seconds";
    lineDown();
    ASSERT_TRUE(serveUntil([&] { return oneRowStored(); }, 20000)) << boxes().toStdString();
    ASSERT_TRUE(serveUntil([&] {
        return setting("CurrentSettings", "MyConnTimeframe") == QLatin1String("Meine Verbindungen von heute");
    }, 15000));
    // The window shows today's list: its one row, the target and the tariff in it,
    // the period in the title and the whole list's totals in the status bar.
    const test::AtNode main = shownMainWindow(appPid);
    ASSERT_TRUE(main.valid());
    EXPECT_TRUE(reader->waitUntil([&] { return rowsWith(shownRows(main), QStringLiteral("Büro")) == 1; }, 15000))
        << main.dump().toStdString();
    const QList<QStringList> shown = shownRows(main);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains(QStringLiteral("Testtarif"))) << shown.first().join(u'|').toStdString();
    EXPECT_TRUE(shown.first().join(u'|').contains(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))))
        << shown.first().join(u'|').toStdString();
    EXPECT_TRUE(reader->waitUntil([&] { return main.labelTexts().contains(QStringLiteral("1 Verbindung")); }, 10000))
        << main.labelTexts().join(u'|').toStdString();
    EXPECT_EQ(main.unnamedControls().join(u'\n').toStdString(), "");

    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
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
// is read through the accessibility bus and leaves a picture.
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
            // Earlier today, also when the test runs just after midnight.
            QDateTime b = now.addSecs(-600LL * (i + 1));
            if (b.date() != now.date())
                b = QDateTime(now.date(), QTime(0, 0)).addSecs(200LL * i);
            d.execute("INSERT INTO Verbindungen (Beginn, Ende, Dauer, DauerStr, Gebühren, Provider, Verbindung, Kommentar, "
                      "DatenGesamt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                      {OleDate::fromDateTime(b), OleDate::fromDateTime(b.addSecs(120 + i)), 120 + i,
                       QStringLiteral("2 Minuten, %1 Sekunden").arg(i), Currency::fromRaw(300), QStringLiteral("Testtarif"),
                       QStringLiteral("Büro"), QString::fromUtf8(comments[i]), Currency::fromUnits(1048576)});
        }
    }
    qint64 appPid = 0;
    ASSERT_NO_FATAL_FAILURE(test::recordOneAndShowToday(*this, *reader, 4, 4, appPid));

    // There is no window manager: the window is raised and given the keyboard.
    const QString window = x.windowNamed(QStringLiteral("Mein Vantrel"));
    ASSERT_FALSE(window.isEmpty());
    const test::AtNode main = shownMainWindow(appPid);
    ASSERT_TRUE(main.valid());
    const auto focus = [&](const QString& id) {
        x.run({"windowraise", id});
        x.run({"windowfocus", "--sync", id});
    };
    const auto rowCount = [&] { return shownRows(main).size(); };
    ASSERT_TRUE(reader->waitUntil([&] { return rowCount() == 4; }, 15000)) << main.dump().toStdString();
    focus(window);
    const QImage searchIcon = QIcon(QStringLiteral(":/vnres/Suchen_16_XP")).pixmap(16, 16).toImage();
    ASSERT_FALSE(searchIcon.isNull());
    const auto searchTool = test::findPicture(test::screenOf(x.display()), searchIcon);
    ASSERT_TRUE(searchTool) << "the search tool is not on the screen";
    const auto clickSearch = [&] {
        x.run({"mousemove", QString::number(searchTool->x()), QString::number(searchTool->y()), "click", "1"});
    };
    const auto focusedEdit = [&] {
        return main.find([](const test::AtNode& n) {
            return n.has(QStringLiteral("editable")) && n.has(QStringLiteral("focused"));
        });
    };

    // The search: the box has the keyboard once the panel opens; the typed term
    // and Enter leave the two rows whose comment holds it (the comment is no shown column).
    clickSearch();
    const test::AtNode searchBox = reader->waitFor(focusedEdit, 10000);
    ASSERT_TRUE(searchBox.valid()) << main.dump().toStdString();
    x.run({"type", "bericht"});
    ASSERT_TRUE(reader->waitUntil([&] { return searchBox.text() == QLatin1String("bericht"); }, 10000))
        << searchBox.text().toStdString();
    EXPECT_EQ(searchBox.name(), QStringLiteral("Suchbegriff in den Kommentaren"));
    EXPECT_EQ(main.unnamedControls().join(u'\n').toStdString(), "");
    x.run({"key", "Return"});
    EXPECT_TRUE(reader->waitUntil([&] { return rowCount() == 2; }, 15000)) << rowCount() << " rows";
    EXPECT_TRUE(x.picture("connlist_tools_search.png"));

    // Both found rows selected (a click into the list, then Ctrl+A): the status bar sums
    // exactly those two, 120 and 122 seconds, 0,03 € and 1 MB each.
    const auto cellAt = main.table().cell(0, 1).extents();
    ASSERT_TRUE(cellAt) << main.dump().toStdString();
    x.run({"mousemove", QString::number((*cellAt)[0] + (*cellAt)[2] / 2), QString::number((*cellAt)[1] + (*cellAt)[3] / 2),
           "click", "1"});
    x.run({"key", "ctrl+a"});
    EXPECT_TRUE(reader->waitUntil([&] { return main.labelTexts().contains(QStringLiteral("2 Verbindungen markiert")); },
                                  10000))
        << main.labelTexts().join(u'|').toStdString();
    for (const char* total : {"4 Minuten,  2 Sekunden", "0,06 €", "2,00 MB Daten"})
        EXPECT_TRUE(main.labelTexts().contains(QString::fromUtf8(total)))
            << total << " not in " << main.labelTexts().join(u'|').toStdString();
    EXPECT_TRUE(x.picture("connlist_tools_search_selection.png"));
    clickSearch();   // closed: all of today's rows again
    x.run({"mousemove", "0", "0"});
    EXPECT_TRUE(reader->waitUntil([&] { return rowCount() == 4; }, 15000)) << rowCount() << " rows";

    // Every row selected: the status bar shows the selection's totals (363 seconds
    // of the earlier three and the few of the recorded one).
    const QStringList before = main.labelTexts();
    x.run({"key", "ctrl+a"});
    EXPECT_TRUE(reader->waitUntil([&] { return main.labelTexts().contains(QStringLiteral("4 Verbindungen markiert")); },
                                  10000))
        << main.labelTexts().join(u'|').toStdString() << " before: " << before.join(u'|').toStdString();
    EXPECT_TRUE(main.labelTexts().join(u'|').contains(QStringLiteral("6 Minuten")))
        << main.labelTexts().join(u'|').toStdString();
    EXPECT_TRUE(x.picture("connlist_tools_selection.png"));

    // The column chooser from the View menu lists the columns in their order, the
    // shown ones checked; Enter is its OK.
    x.run({"key", "alt+a"});
    x.run({"key", "u"});
    const QString chooser = x.windowNamed(QStringLiteral("Spalten auswählen"), 10000);
    ASSERT_FALSE(chooser.isEmpty());
    const test::AtNode chooserWindow = reader->waitFor([&] { return reader->window(appPid, QStringLiteral("Spalten auswählen")); });
    ASSERT_TRUE(chooserWindow.valid());
    const test::AtNode columns = reader->waitFor([&] { return chooserWindow.table(); });
    ASSERT_TRUE(columns.valid()) << chooserWindow.dump().toStdString();
    const QList<QStringList> listed = columns.rows();
    ASSERT_GE(listed.size(), 10) << chooserWindow.dump().toStdString();
    EXPECT_EQ(listed.first().value(0), QStringLiteral("Datum"));
    EXPECT_TRUE(columns.cell(0, 0).has(QStringLiteral("checked"))) << columns.cell(0, 0).states().join(u',').toStdString();
    EXPECT_TRUE(chooserWindow.findByName(QStringLiteral("Nach oben"), QStringLiteral("push button")).valid());
    EXPECT_EQ(chooserWindow.unnamedControls().join(u'\n').toStdString(), "");
    EXPECT_TRUE(x.picture("connlist_tools_chooser.png"));
    focus(chooser);
    x.run({"key", "Return"});
    ASSERT_TRUE(serveUntil([&] { return setting("Options", "MyConnShortDurationFormat") == QLatin1String("0"); }, 10000));
    EXPECT_EQ(setting("Options", "MyConnShowDataInBytes"), "1");
    EXPECT_EQ(main.unnamedControls().join(u'\n').toStdString(), "");

    ASSERT_EQ(MessageLinker::send(counterBox(), "BEENDEN", QString(), 10000), 1);
    ASSERT_TRUE(serveUntil([&] { return counter.state() == QProcess::NotRunning; }, 15000));
    ASSERT_TRUE(serveUntil([&] { return !QFileInfo::exists(QString("/proc/%1").arg(appPid)); }, 15000));
}
