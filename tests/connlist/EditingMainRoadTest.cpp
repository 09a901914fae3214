// Editing recorded connections in the real programs on a private X server: the
// counter with the scripted Remote Access backend starts the management program,
// which shows today's connections; a double click on a row opens the properties
// panel, a typed comment is saved, the row is marked and another row deleted
// through the confirmation; the base-fee row and the add mode are shown. Each step
// leaves a picture; the database shows that the real window did the work.
#include "CounterProcess.h"
#include "TodaysListRoad.h"
#include "TestEnv.h"
#include "XDesktop.h"

#include "connlist/ConnectionListModel.h"

#include "db/Database.h"
#include "ipc/MessageLinker.h"
#include "settings/SettingsStore.h"
#include "types/Currency.h"
#include "types/OleDate.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QProcess>

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::ipc::MessageLinker;
using vantrel::test::serveUntil;

namespace {

class ConnectionEditingMainRoad : public test::TodaysListRoadTest {};

} // namespace

TEST_F(ConnectionEditingMainRoad, EditSaveMarkDeleteAndAddInTheRealWindow)
{
    test::XDesktop x;
    if (!x.start())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    env.insert("DISPLAY", x.display());
    ASSERT_NO_FATAL_FAILURE(test::prepareTodaysListRoad(*this));
    {
        // Two earlier connections and a monthly base fee of today.
        db::Database d = db::Database::open(dataFolder() + "Vantrel530.mdb", {}, administratorKey());
        const QDateTime now = QDateTime::currentDateTime();
        for (int i = 0; i < 2; ++i) {
            const QDateTime b = now.addSecs(-600LL * (i + 1));
            d.execute("INSERT INTO Verbindungen (Beginn, Ende, Dauer, DauerStr, Gebühren, Provider, Tarif, Verbindung, "
                      "Kommentar) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                      {OleDate::fromDateTime(b), OleDate::fromDateTime(b.addSecs(120)), 120, QStringLiteral("2 Minuten"),
                       Currency::fromRaw(300), QStringLiteral("Testtarif"), QStringLiteral("Testtarif"),
                       QStringLiteral("Büro"), QStringLiteral("Spiel")});
        }
        d.execute("INSERT INTO Verbindungen (Beginn, Gebühren, Provider, Tarif) VALUES (?, ?, ?, ?)",
                  {OleDate::fromDateTime(QDateTime(now.date(), QTime(0, 0, 1))), Currency::fromUnits(9),
                   QStringLiteral("Testtarif"), QStringLiteral("Monatsgrundgebühr")});
    }
    qint64 appPid = 0;
    ASSERT_NO_FATAL_FAILURE(test::recordOneAndShowToday(*this, 3, appPid));

    const QString window = x.windowNamed(QStringLiteral("Mein Vantrel"));
    ASSERT_FALSE(window.isEmpty());
    x.run({"windowraise", window});
    x.run({"windowfocus", "--sync", window});
    const auto wait = [](int ms) { serveUntil([] { return false; }, ms); };
    const auto find = [&](const QImage& picture) { return test::findPicture(test::screenOf(x.display()), picture); };
    const auto click = [&](QPoint at, int times = 1) {
        x.run({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "--repeat", QString::number(times),
               "1"});
        x.run({"mousemove", "0", "0"});
        wait(1200);
    };
    const QImage connection = app::connlist::smallRowImage(1).pixmap(16, 16).toImage();
    const QImage baseFee = app::connlist::smallRowImage(6).pixmap(16, 16).toImage();

    // A double click on the newest row (the connection just recorded) opens the panel.
    const auto first = find(connection);
    ASSERT_TRUE(first) << "no row on the screen";
    click(*first, 2);
    EXPECT_TRUE(x.picture("connlist_edit_panel.png"));

    // The comment box: the lower part of the panel at the right of the main window
    // (the largest visible window of that name).
    int wx = 0, wy = 0, ww = 0, wh = 0;
    for (const QString& id : x.run({"search", "--onlyvisible", "--name", "^Mein Vantrel$"}).split('\n')) {
        int gx = 0, gy = 0, gw = 0, gh = 0;
        for (const QString& line : x.run({"getwindowgeometry", "--shell", id}).split('\n')) {
            const int value = line.section('=', 1).toInt();
            if (line.startsWith("X=")) gx = value;
            if (line.startsWith("Y=")) gy = value;
            if (line.startsWith("WIDTH=")) gw = value;
            if (line.startsWith("HEIGHT=")) gh = value;
        }
        if (gw * gh > ww * wh) {
            wx = gx, wy = gy, ww = gw, wh = gh;
        }
    }
    ASSERT_GT(ww, 500);
    click(QPoint(wx + ww - 150, wy + wh - 110));
    x.run({"type", "--delay", "40", "neu"});
    wait(800);
    EXPECT_TRUE(x.picture("connlist_edit_changed.png"));
    x.run({"key", "Tab"});   // to "Änderungen speichern"
    x.run({"key", "space"});
    ASSERT_TRUE(serveUntil([&] { return count("Kommentar Like '*neu'") == 1; }, 10000));
    wait(1500);
    EXPECT_TRUE(x.picture("connlist_edit_saved.png"));

    // The mark tool marks the selected row.
    const auto markTool = find(QIcon(QStringLiteral(":/vnres/Kennzeichnen_16_XP")).pixmap(16, 16).toImage());
    ASSERT_TRUE(markTool);
    click(*markTool);
    ASSERT_TRUE(serveUntil([&] { return count("Gekennzeichnet = 1") == 1; }, 10000));
    EXPECT_EQ(count("Gekennzeichnet = 1 AND Kommentar Like '*neu'"), 1);

    // Another row and the Delete key: the confirmation, then the row is gone.
    const auto second = find(connection);
    ASSERT_TRUE(second);
    click(*second);
    x.run({"key", "Delete"});
    const QString confirm = x.windowNamed(QStringLiteral("Löschen der Verbindung bestätigen"), 10000);
    ASSERT_FALSE(confirm.isEmpty());
    EXPECT_TRUE(x.picture("connlist_delete_confirm.png", 500));
    x.run({"windowfocus", "--sync", confirm});
    x.run({"key", "Return"});
    ASSERT_TRUE(serveUntil([&] { return rows().size() == 2; }, 10000));
    wait(1500);

    // The base fee in the panel: no end, units or data.
    const auto fee = find(baseFee);
    ASSERT_TRUE(fee);
    click(*fee);
    EXPECT_TRUE(x.picture("connlist_basefee_panel.png", 500));

    // The add tool: the panel for a new connection.
    const auto addTool = find(QIcon(QStringLiteral(":/vnres/Hinzufuegen_16_XP")).pixmap(16, 16).toImage());
    ASSERT_TRUE(addTool);
    click(*addTool);
    EXPECT_TRUE(x.picture("connlist_add_panel.png", 500));

    ASSERT_EQ(MessageLinker::send(counterBox(), "BEENDEN", QString(), 10000), 1);
    ASSERT_TRUE(serveUntil([&] { return counter.state() == QProcess::NotRunning; }, 15000));
    ASSERT_TRUE(serveUntil([&] { return !QFileInfo::exists(QString("/proc/%1").arg(appPid)); }, 15000));
}
