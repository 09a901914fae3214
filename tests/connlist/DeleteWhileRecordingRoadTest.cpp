// Deleting many connections in the real management program while the real counter
// records: the delete runs in short steps with its progress window and "Abbrechen",
// the program answers meanwhile, and every connection the counter ends meanwhile is
// stored without a message box.
#include "CounterProcess.h"
#include "TodaysListRoad.h"
#include "TestEnv.h"
#include "XDesktop.h"

#include "connlist/ConnectionListModel.h"

#include "db/Database.h"
#include "ipc/MessageLinker.h"
#include "types/OleDate.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QIcon>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>

using namespace vantrel;
using vantrel::ipc::MessageLinker;
using vantrel::test::serveUntil;

namespace {

constexpr int kOldRows = 300000;
constexpr int kNewConnections = 20;

class ConnectionDeleteMainRoad : public test::TodaysListRoadTest {};

} // namespace

TEST_F(ConnectionDeleteMainRoad, TwentyConnectionsAreStoredWhileThreeHundredThousandAreDeleted)
{
    test::XDesktop x;
    if (!x.start())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    env.insert("DISPLAY", x.display());
    ASSERT_NO_FATAL_FAILURE(test::prepareTodaysListRoad(*this));
    {
        // Today's old connections, a quarter second apart and never on a whole second
        // (where the counter's new rows begin): one row, then set-based copies of all
        // rows so far, shifted behind them, until there are enough.
        db::Database d = db::Database::open(dataFolder() + "Vantrel530.mdb", {}, administratorKey());
        const double midnight = OleDate::fromDate(QDate::currentDate()).serial();
        const auto at = [&](double seconds) { return OleDate(midnight + seconds / 86400.0); };
        d.execute("INSERT INTO Verbindungen (Beginn, Ende, Dauer, DauerStr, Gebühren, Tarif, Verbindung) "
                  "VALUES (?, ?, 30, '30 Sekunden', 0, 'Testtarif', 'Alt')",
                  {at(0.1), at(30.1)});
        for (qint64 rows = 1; rows < kOldRows; rows *= 2)
            d.execute("INSERT INTO Verbindungen (Beginn, Ende, Dauer, DauerStr, Gebühren, Tarif, Verbindung) "
                      "SELECT Beginn + ?, Ende + ?, Dauer, DauerStr, Gebühren, Tarif, Verbindung FROM Verbindungen "
                      "WHERE Verbindung = 'Alt' AND Beginn < ?",
                      {rows * 0.25 / 86400.0, rows * 0.25 / 86400.0, at((kOldRows - rows) * 0.25)});
        ASSERT_EQ(d.scalar("SELECT Count(*) FROM Verbindungen WHERE Verbindung = 'Alt'").toLong(), kOldRows);
    }
    qint64 appPid = 0;
    ASSERT_NO_FATAL_FAILURE(test::recordOneAndShowToday(*this, *reader, kOldRows + 1, kOldRows + 1, appPid, 150000));
    const QString appBox = QString::number(appPid * 100 + 2);
    const QString window = x.windowNamed(QStringLiteral("Mein Vantrel"));
    ASSERT_FALSE(window.isEmpty());

    // A click on a row, everything selected and the Delete key, once the list has read
    // its rows (it shows them only then) and until it asks.
    const QImage connection = app::connlist::smallRowImage(1).pixmap(16, 16).toImage();
    QString confirm;
    ASSERT_TRUE(serveUntil([&] {
        x.run({"windowraise", window});
        x.run({"windowfocus", "--sync", window});
        const auto row = test::findPicture(test::screenOf(x.display()), connection);
        if (!row)
            return false;
        x.run({"mousemove", QString::number(row->x()), QString::number(row->y()), "click", "1"});
        x.run({"key", "--clearmodifiers", "ctrl+a", "Delete"});
        confirm = x.windowNamed(QStringLiteral("Löschen bestätigen"), 3000);
        return !confirm.isEmpty();
    }, 120000));
    x.run({"windowfocus", "--sync", confirm});
    x.run({"key", "Return"});

    // The progress window with "Abbrechen" comes up; the program answers while it deletes.
    const auto progressShown = [&] {
        return !x.run({"search", "--onlyvisible", "--pid", QString::number(appPid), "--name", "^Vantrel$"}).isEmpty();
    };
    ASSERT_TRUE(serveUntil(progressShown, 20000)) << boxes().toStdString();
    // What it shows: what it does, and the way to stop it.
    const test::AtNode progress = reader->waitFor([&] { return reader->window(appPid, QStringLiteral("Vantrel")); });
    ASSERT_TRUE(progress.valid());
    EXPECT_TRUE(reader->waitUntil([&] { return progress.labelTexts().contains(QStringLiteral("Verbindungen löschen...")); }))
        << progress.dump().toStdString();
    EXPECT_TRUE(progress.findByName(QStringLiteral("Abbrechen"), QStringLiteral("push button")).has(QStringLiteral("enabled")));
    EXPECT_EQ(progress.unnamedControls().join(u'\n').toStdString(), "");
    EXPECT_TRUE(x.picture("connlist_delete_progress.png"));
    int answers = 0;
    qint64 slowest = 0;
    const auto ask = [&] {
        QElapsedTimer t;
        t.start();
        if (MessageLinker::send(appBox, "BUDGETS_AKTUALISIEREN", QString(), 5000) == 1)
            ++answers;
        slowest = std::max(slowest, t.elapsed());
    };

    ask();

    // Twenty connections made and ended by the counter meanwhile: each one's record is
    // there from its first tick and goes once its row is stored (or waits for the file).
    for (int i = 0; i < kNewConnections; ++i) {
        if (progressShown())
            ask();
        lineUp();
        ASSERT_TRUE(serveUntil([&] { return QFileInfo::exists(restoreFile()); }, 20000)) << i;
        lineDown();
        ASSERT_TRUE(serveUntil([&] { return !QFileInfo::exists(restoreFile()); }, 20000)) << i;
    }
    EXPECT_GE(answers, 1) << "the delete ended before the first connection";
    EXPECT_LT(slowest, 2000);   // it used to be frozen for the whole delete

    // The row recorded before was selected with the old ones and goes with them, at a
    // moment the delete's pace decides; so only the twenty new rows are left once it ends.
    ASSERT_TRUE(serveUntil([&] { return count("Verbindung = 'Alt'") == 0; }, 120000)) << boxes().toStdString();
    ASSERT_TRUE(serveUntil([&] { return count("Verbindung = 'Büro'") == kNewConnections; }, 60000))
        << count("Verbindung = 'Büro'") << " of " << kNewConnections << "\n" << boxes().toStdString();
    EXPECT_EQ(boxes(), QString());

    ASSERT_EQ(MessageLinker::send(counterBox(), "BEENDEN", QString(), 10000), 1);
    ASSERT_TRUE(serveUntil([&] { return counter.state() == QProcess::NotRunning; }, 15000));
    ASSERT_TRUE(serveUntil([&] { return !QFileInfo::exists(QString("/proc/%1").arg(appPid)); }, 15000));
}
