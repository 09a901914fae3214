// The statistics areas' main road with the real programs on a private X server:
// the counter (scripted Remote Access) starts the management program with its
// session and records a connection; through the real window's menu "Wechseln zu"
// the daily overview, the target breakdown, the monthly chart (hover, click)
// and the calendar (Page Up) are shown, and at the end the views store their begin dates as they unload.
// The areas are read through the accessibility bus as a screen reader reads them
// (rows, cells, the average line); the screens are saved for a person to look at.
#include "AtSpi.h"
#include "CounterProcess.h"
#include "TestEnv.h"
#include "XDesktop.h"

#include "db/Database.h"
#include "ipc/MessageLinker.h"
#include "settings/SettingsStore.h"
#include "types/Currency.h"
#include "types/OleDate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

using namespace vantrel;
using vantrel::ipc::MessageLinker;
using vantrel::test::serveUntil;

namespace {

class StatisticsMainRoad : public ::testing::Test, public test::CounterProcess {
protected:
    void SetUp() override
    {
        if (!x.start())
            GTEST_SKIP() << "needs Xvfb and xdotool";
        env.insert("DISPLAY", x.display());
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("LC_ALL", "de_DE.UTF-8");
        ASSERT_TRUE(bus.start()) << "needs dbus-daemon";
        bus.addTo(env);
        reader = std::make_unique<test::AtSpiReader>(bus);
        ASSERT_TRUE(reader->connected()) << "needs the accessibility bus launcher (at-spi2-core)";
    }

    static QString setting(const QString& key)
    {
        settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
        return settings.get("CurrentSettings", key);
    }

    // Earlier days of the Administrator's database: two targets, one connection
    // without a target name, one without a tariff.
    void earlierConnections(const QDate& today)
    {
        db::Database d = db::Database::open(dataFolder() + "Vantrel530.mdb", {}, administratorKey());
        const auto add = [&](int daysBack, int hour, int seconds, int cents, const QVariant& target, const QVariant& tarif,
                             qint64 bytes) {
            const QDateTime b(today.addDays(-daysBack), QTime(hour, 0));
            d.execute(QStringLiteral("INSERT INTO Verbindungen (Beginn, Ende, Dauer, Gebühren, Verbindung, Tarif, Einheiten, DatenGesamt) "
                                     "VALUES (?, ?, ?, ?, ?, ?, 1, ?)"),
                      {OleDate::fromDateTime(b), OleDate::fromDateTime(b.addSecs(seconds)), std::int64_t(seconds),
                       Currency::fromRaw(cents * 100), target.isNull() ? db::Value() : db::Value(target.toString()),
                       tarif.isNull() ? db::Value() : db::Value(tarif.toString()), Currency::fromUnits(bytes)});
        };
        add(4, 9, 1800, 45, "Büro", "Testtarif", 5'000'000);
        add(4, 20, 600, 15, "Heim", "Testtarif", 1'000'000);
        add(3, 10, 3725, 90, "Büro", "Testtarif", 12'000'000);
        add(2, 8, 300, 8, QVariant(), "Testtarif", 200'000);
        add(2, 9, 900, 0, "Heim", QVariant(), 0);
        add(1, 23, 5400, 120, "Büro", "Testtarif", 30'000'000);
    }

    // The area through the menu "Wechseln zu" and its access key, until the header
    // names it (again when the menu missed the key under load).
    bool showArea(const QString& window, const QString& key, const QString& caption)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            x.run({"windowactivate", "--sync", window});
            x.run({"windowfocus", "--sync", window});
            x.run({"key", "alt+w"});
            x.run({"key", key});
            if (reader->waitUntil([&] { return main.labelTexts().contains(caption); }, 5000))
                return true;
            x.run({"key", "Escape"});   // a menu left open
        }
        return false;
    }

    // Where the screen first shows `colour` (from the bottom up); null when nowhere.
    QPoint find(const QColor& colour) const
    {
        const QImage screen = test::screenOf(x.display());
        for (int yy = screen.height() - 1; yy > 0; --yy)
            for (int xx = 0; xx < screen.width(); ++xx)
                if (screen.pixelColor(xx, yy) == colour)
                    return {xx, yy};
        return {};
    }

    // The area, again when the menu missed the key under load, until `colour` shows.
    QPoint showAreaWith(const QString& window, const QString& key, const QString& caption, const QColor& colour)
    {
        QPoint at;
        if (showArea(window, key, caption))
            serveUntil([&] { return !(at = find(colour)).isNull(); }, 10000);
        return at;
    }

    // The rows of the shown list as "first cell|second cell|…", sorted.
    static QStringList shownRows(const test::AtNode& window)
    {
        QStringList out;
        for (const QStringList& row : window.table().rows())
            out << row.join(u'|');
        out.sort();
        return out;
    }

    test::XDesktop x;
    test::AtNode main;   // the management program's main window
    test::AccessibilityBus bus;
    std::unique_ptr<test::AtSpiReader> reader;
};

} // namespace

TEST_F(StatisticsMainRoad, DailyOverviewAndTargetBreakdownInTheRealWindow)
{
    ASSERT_NO_FATAL_FAILURE(prepareTargetAndTariff());
    {
        settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
        settings.save("DontShow", "ConnectionsStatusBarTip", "1");
        settings.sync();
    }
    const QDate today = QDate::currentDate();
    ASSERT_NO_FATAL_FAILURE(earlierConnections(today));

    // The counter starts the management program with its session.
    ASSERT_NO_FATAL_FAILURE(startCounter({}));
    // The shown main window (a hidden window may carry the same title).
    QString window;
    serveUntil([&] {
        window = x.run({"search", "--onlyvisible", "--name", "^Mein Vantrel$"}).section(u'\n', 0, 0);
        return !window.isEmpty();
    }, 30000);
    ASSERT_FALSE(window.isEmpty()) << "no main window";
    const QStringList pids = managementProgramPids();
    ASSERT_EQ(pids.size(), 1);
    const qint64 appPid = pids.first().toLongLong();
    ASSERT_TRUE(serveUntil([&] { return MessageLinker::exists(QString::number(appPid * 100 + 2)); }, 20000));
    x.run({"windowmove", "--sync", window, "0", "0"});

    // Today's connection, recorded by the counter.
    lineUp();
    ASSERT_TRUE(serveUntil([&] { return QFileInfo::exists(restoreFile()); }, 20000)) << boxes().toStdString();
    ASSERT_TRUE(reader->waitForTimeAfter(QStringLiteral("Verbindungsdauer:"), 2)) << "the meter window shows no 2 seconds";
    lineDown();
    ASSERT_TRUE(serveUntil([&] { return rows().size() == 7; }, 20000)) << rows().join(", ").toStdString();

    main = reader->waitFor([&] { return reader->window(appPid, QStringLiteral("Mein Vantrel")); });
    ASSERT_TRUE(main.valid());
    QFile dumps(test::outputDir() + QStringLiteral("/statistics_tree.txt"));
    dumps.open(QIODevice::WriteOnly);

    // Ta&gesübersicht: the five days with connections, the count of each, and the
    // average over them.
    const auto day = [&](int back) { return today.addDays(-back).toString(QStringLiteral("dd.MM.yyyy")); };
    ASSERT_TRUE(showArea(window, "g", QStringLiteral("Tagesübersicht")));
    EXPECT_TRUE(reader->waitUntil([&] { return shownRows(main).size() == 5; }, 15000))
        << shownRows(main).join(u'\n').toStdString();
    dumps.write(main.dump(30, 3000).toUtf8());
    {
        QStringList firstTwo;
        for (const QString& row : shownRows(main))   // "Mo, 14.12.2026|2|…"
            firstTwo << row.section(u'|', 0, 1).section(QStringLiteral(", "), 1);
        firstTwo.sort();
        QStringList expected = {day(4) + "|2", day(3) + "|1", day(2) + "|2", day(1) + "|1", day(0) + "|1"};
        expected.sort();
        EXPECT_EQ(firstTwo, expected)
            << shownRows(main).join(u'\n').toStdString();
    }
    EXPECT_TRUE(main.labelTexts().join(u'|').contains(QStringLiteral("Tagesdurchschnitt:")))
        << main.labelTexts().join(u'|').toStdString();
    EXPECT_EQ(main.unnamedControls().join(u'\n').toStdString(), "");
    ASSERT_TRUE(x.picture("statistics_tagesuebersicht.png"));

    // Zie&laufschlüsselung: one row a target with its connections of a tariff (the
    // one of "Heim" without a tariff counts nowhere), the one without a target as "(Unbekannt)".
    ASSERT_TRUE(showArea(window, "l", QStringLiteral("Zielaufschlüsselung")));
    const auto breakdown = [&] {
        QStringList firstTwo;
        for (const QString& row : shownRows(main))
            firstTwo << row.section(u'|', 0, 1);
        return firstTwo;
    };
    EXPECT_TRUE(reader->waitUntil([&] {
        return breakdown() == QStringList({QStringLiteral("(Unbekannt)|1"), QStringLiteral("Büro|4"), QStringLiteral("Heim|1")});
    }, 15000)) << shownRows(main).join(u'\n').toStdString();
    dumps.write(main.dump(30, 3000).toUtf8());
    EXPECT_EQ(main.unnamedControls().join(u'\n').toStdString(), "");
    ASSERT_TRUE(x.picture("statistics_zielaufschluesselung.png"));

    // &Monatsgrafik: this month's fees, day by day.
    QPoint bar = showAreaWith(window, "m", QStringLiteral("Monatsgrafik"), QColor(152, 24, 88));
    if (bar.isNull())
        x.picture("statistics_monatsgrafik_fehlt.png");
    ASSERT_FALSE(bar.isNull()) << "no fee bar on the screen";
    // The chart names this month.
    const QString thisMonth = QLocale(QLocale::German).standaloneMonthName(today.month()) + u' ' + QString::number(today.year());
    EXPECT_TRUE(main.labelTexts().contains(thisMonth)) << main.labelTexts().join(u'|').toStdString();
    EXPECT_EQ(main.unnamedControls().join(u'\n').toStdString(), "");
    ASSERT_TRUE(x.picture("statistics_monatsgrafik.png"));
    // The pointer on a fee bar shows the day's read-out; a click turns to the connection time.
    bar += QPoint(2, -4);
    x.run({"mousemove", QString::number(bar.x()), QString::number(bar.y())});
    x.run({"mousemove", QString::number(bar.x() + 1), QString::number(bar.y())});
    // The read-out: the day's time and fees.
    const QRegularExpression readout(QStringLiteral("\u00B7 \\d+,\\d\\d"));
    EXPECT_TRUE(reader->waitUntil([&] { return !main.labelTexts().filter(readout).isEmpty(); }))
        << main.labelTexts().join(u'|').toStdString();
    ASSERT_TRUE(x.picture("statistics_monatsgrafik_hover.png"));
    x.run({"click", "1"});
    EXPECT_TRUE(serveUntil([&] { return test::screenOf(x.display()).pixelColor(bar.x(), bar.y() + 2) == QColor(16, 84, 120); },
                           10000)) << "no connection-time bar after the click";
    EXPECT_TRUE(reader->waitUntil([&] { return main.findByName(QStringLiteral("Verbindungsdauer"), QStringLiteral("combo box")).valid(); },
                                  10000)) << main.dump().toStdString();
    ASSERT_TRUE(x.picture("statistics_monatsgrafik_dauer.png"));

    // The calendar: yesterday's late connection runs into today, drawn in the online blue.
    EXPECT_FALSE(showAreaWith(window, "a", QStringLiteral("Verbindungskalender"), QColor(0, 78, 152)).isNull())
        << "no online block in the calendar";
    EXPECT_EQ(main.unnamedControls().join(u'\n').toStdString(), "");
    ASSERT_TRUE(x.picture("statistics_verbindungskalender.png"));
    // Page Up: the week before; its days head the calendar.
    const auto week = [&] {
        return main.labelTexts().filter(QRegularExpression(QStringLiteral("^\\w\\w, \\d\\d\\.\\d\\d\\. - \\w\\w, \\d\\d\\.\\d\\d\\.$"))).value(0);
    };
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    const QString thisWeek = week();
    EXPECT_TRUE(thisWeek.contains(monday.toString(QStringLiteral("dd.MM.")))) << thisWeek.toStdString();
    x.run({"key", "Prior"});
    EXPECT_TRUE(reader->waitUntil([&] { return week().contains(monday.addDays(-7).toString(QStringLiteral("dd.MM."))); }, 10000))
        << week().toStdString();
    ASSERT_TRUE(x.picture("statistics_verbindungskalender_vorwoche.png"));

    // Back to the daily overview with the begin date the breakdown stored when it unloaded.
    EXPECT_TRUE(showArea(window, "g", QStringLiteral("Tagesübersicht")));
    EXPECT_EQ(setting(QString::fromUtf8("ZielaufschluesselungBeginDate")),
              today.addDays(-4).toString("dd.MM.yyyy"));
    EXPECT_EQ(setting("MonthChartType2"), QString::fromUtf8("Verbindungsdauer"));

    ASSERT_EQ(MessageLinker::send(counterBox(), "BEENDEN", QString(), 10000), 1);
    ASSERT_TRUE(serveUntil([&] { return counter.state() == QProcess::NotRunning; }, 15000));
    ASSERT_TRUE(serveUntil([&] { return !QFileInfo::exists(QString("/proc/%1").arg(appPid)); }, 15000));
    // The daily overview stored its begin as it unloaded with the closing window.
    EXPECT_EQ(setting(QString::fromUtf8("TagesübersichtBeginDate")), today.addDays(-4).toString("dd.MM.yyyy"));
}
