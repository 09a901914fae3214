// The budgets with the real programs on a private X server: the counter with the
// scripted Remote Access backend logs the Administrator on and starts the
// management program with the session. Through the real windows a month and a
// week budget are set in the area "Budgets" (mouse on the area's buttons, keys in
// the dialog); deleting the month budget tells the counter, which recomputes the
// week's used sum from the connection database. Each step is photographed.
#include "ManagementRoad.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "ipc/MessageLinker.h"
#include "settings/SettingsStore.h"
#include "types/Currency.h"
#include "types/OleDate.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <iostream>

using namespace vantrel;
using vantrel::ipc::MessageLinker;
using vantrel::test::CounterProcess;
using vantrel::test::serveUntil;

namespace {

// The blue bar behind the month row's title: where the current budgets' panel is.
std::optional<QPoint> monthTitleBar(const QImage& screen)
{
    const auto blue = [](QRgb p) {
        return std::abs(qRed(p) - 0x1f) <= 6 && std::abs(qGreen(p) - 0x4f) <= 6 && std::abs(qBlue(p) - 0xa8) <= 6;
    };
    for (int y = 0; y + 18 <= screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            if (blue(screen.pixel(x, y)) && blue(screen.pixel(x, y + 17)))
                return QPoint(x, y);
    return std::nullopt;
}

class BudgetsMainRoad : public test::ManagementRoad {
protected:
    // A click on the button of the current panel whose row is at `py` (panel pixels from
    // the month bar at 5, 21): the main window moves the buttons with its width, so the
    // first drawn pixel right of the pies on that row is the button's edge.
    void clickButtonAt(int py)
    {
        const QImage screen = test::screenOf(x.display());
        const int y = bar.y() - 21 + py;
        int left = -1;
        for (int sx = bar.x() - 5 + 384; sx < screen.width() && left < 0; ++sx)
            if (screen.pixel(sx, y) != qRgb(255, 255, 255))
                left = sx;
        ASSERT_GT(left, 0) << "no button on row " << py;
        x.run({"mousemove", "--sync", QString::number(left + 30), QString::number(y)});
        serveUntil([] { return false; }, 200);
        x.run({"click", "1"});
        serveUntil([] { return false; }, 400);
    }

    QString budgetKey(const char* key)
    {
        settings::SettingsStore s(settings::SettingsStore::defaultFilePath());
        return s.get(QStringLiteral("Budget"), QString::fromLatin1(key));
    }

    void connection(const QDateTime& begin, int cents)
    {
        db::Database d = db::Database::open(CounterProcess::dataFolder() + "Vantrel530.mdb", {}, key);
        d.execute("INSERT INTO Verbindungen (Beginn, Ende, Dauer, Verbindung, [Gebühren]) VALUES (?, ?, ?, ?, ?)",
                  {OleDate::fromDateTime(begin), OleDate::fromDateTime(begin.addSecs(60)), 60, QStringLiteral("Büro"),
                   Currency::fromRaw(cents * 100LL)});
    }

    QByteArray key;
    QPoint bar;
};

} // namespace

TEST_F(BudgetsMainRoad, SetMonthAndWeekThenDeleteTellsTheCounter)
{
    ASSERT_NO_FATAL_FAILURE(rig->prepareTargetAndTariff());
    key = rig->administratorKey();
    ASSERT_FALSE(key.isEmpty());
    const QDateTime early(QDate::currentDate(), QTime(0, 0, 30));   // in this week and this month
    connection(early, 100);
    {
        db::Database d = db::Database::open(CounterProcess::dataFolder() + "Vantrel530.mdb", {}, key);
        d.execute("INSERT INTO Budgets (Budgetzeitraum, Budgetbeginn, Budgettyp, BudgetDM, BudgetAbschluss, BudgetSaldo) "
                  "VALUES (?, ?, ?, ?, ?, ?)",
                  {QStringLiteral("01.11.2025 - 30.11.2025"), OleDate::fromDate(QDate(2025, 11, 1)), QStringLiteral("Monatsbudget"),
                   Currency::fromUnits(30), Currency::fromUnits(20), Currency::fromUnits(10)});
    }
    // The question before the month budget is deleted is answered OK.
    rig->env.insert("VANTREL_MESSAGEBOX_ANSWERS", "ok,ok,ok");

    ASSERT_NO_FATAL_FAILURE(startWithManagementWindow());

    // Wechseln zu > Budgets. A busy machine may still be drawing: the keys come again then.
    std::optional<QPoint> found;
    for (int attempt = 0; attempt < 4 && !found; ++attempt) {
        keys(window, {"Escape", "alt+w", "b"});
        serveUntil([] { return false; }, 800);
        found = monthTitleBar(test::screenOf(x.display()));
    }
    ASSERT_TRUE(found.has_value()) << rig->boxes().toStdString();
    bar = *found;
    photograph("budgets_road_area_empty.png");

    // Month: "Jetzt festlegen...", 25 in the dialog, OK, then OK on the result page.
    ASSERT_NO_FATAL_FAILURE(clickButtonAt(58));
    QString dialog = x.windowNamed("Neues Monatsbudget festlegen");
    ASSERT_FALSE(dialog.isEmpty()) << rig->boxes().toStdString();
    keys(dialog, {"type:25"});
    photograph("budgets_road_month_dialog.png");
    keys(dialog, {"Return"});
    ASSERT_TRUE(serveUntil([&] { return budgetKey("MBudgetDM") == " 25"; }, 10000)) << rig->boxes().toStdString();
    photograph("budgets_road_month_result.png");
    keys(dialog, {"Return"});
    EXPECT_EQ(budgetKey("MBudgetCurrent"), " 1");
    EXPECT_EQ(budgetKey("MBudgetTyp"), "0");

    // Week: the same with 10.
    ASSERT_NO_FATAL_FAILURE(clickButtonAt(160));
    dialog = x.windowNamed("Neues Wochenbudget festlegen");
    ASSERT_FALSE(dialog.isEmpty()) << rig->boxes().toStdString();
    keys(dialog, {"type:10", "Return"});
    ASSERT_TRUE(serveUntil([&] { return budgetKey("WBudgetDM") == " 10"; }, 10000)) << rig->boxes().toStdString();
    keys(dialog, {"Return"});
    EXPECT_EQ(budgetKey("WBudgetCurrent"), " 1");
    photograph("budgets_road_area_two_budgets.png");

    // A connection the management program does not know of; deleting the month budget
    // tells the counter, which recomputes the week's used sum with it.
    connection(early.addSecs(120), 200);
    ASSERT_NO_FATAL_FAILURE(clickButtonAt(87));
    ASSERT_TRUE(serveUntil([&] { return budgetKey("MBudgetDM") == "0"; }, 10000)) << rig->boxes().toStdString();
    EXPECT_TRUE(rig->boxes().contains("Hiermit löschen Sie das aktuelle Monatsbudget."));
    EXPECT_TRUE(serveUntil([&] { return budgetKey("WBudgetCurrent") == " 3"; }, 10000)) << budgetKey("WBudgetCurrent").toStdString();
    photograph("budgets_road_month_deleted.png");

    // "Frühere Budgets": the closed list; its row goes with the Delete key after the confirmation.
    x.run({"mousemove", "--sync", QString::number(bar.x() - 5 + 30), QString::number(bar.y() - 21 + 275)});
    x.run({"click", "1"});
    serveUntil([] { return false; }, 800);
    photograph("budgets_road_closed.png");
    x.run({"mousemove", "--sync", QString::number(bar.x() - 5 + 60), QString::number(bar.y() - 21 + 78 + 36)});
    x.run({"click", "1"});
    serveUntil([] { return false; }, 400);
    keys(window, {"Delete"});
    const QString confirm = x.windowNamed("Löschen bestätigen", 10000);
    ASSERT_FALSE(confirm.isEmpty()) << rig->boxes().toStdString();
    photograph("budgets_road_closed_delete.png");
    keys(confirm, {"Return"});
    EXPECT_TRUE(serveUntil([&] {
        try {
            db::Database d = db::Database::open(CounterProcess::dataFolder() + "Vantrel530.mdb", {false, true}, key);
            return d.scalar("SELECT Count(*) FROM Budgets").toDouble(-1) == 0;
        } catch (const db::DbError&) {
            return false;
        }
    }, 10000));
    photograph("budgets_road_closed_empty.png");
}
