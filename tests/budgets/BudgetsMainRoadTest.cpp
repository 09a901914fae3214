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

class BudgetsMainRoad : public test::ManagementRoad {
protected:
    // A click on the area's button `name`, the `index`th of that name (month row first).
    void clickButton(const QString& name, int index = 0)
    {
        const test::AtNode main = mainWindow();
        const auto found = [&] {
            const auto all = main.findAll([&](const test::AtNode& n) { return n.role() == QLatin1String("push button") && n.name() == name; });
            return int(all.size()) > index ? all[index] : test::AtNode();
        };
        const test::AtNode button = reader->waitFor(found);
        ASSERT_TRUE(button.valid()) << name.toStdString() << "\n" << main.dump().toStdString();
        ASSERT_TRUE(clickOn(button)) << name.toStdString();
    }

    // Whether a shown label of the main window contains `text`.
    bool shows(const QString& text)
    {
        return reader->waitUntil([&] { return mainWindow().labelTexts().join(u'|').contains(text); });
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

    // Wechseln zu > Budgets.
    keys(window, {"Escape", "alt+w", "b"});
    const test::AtNode main = mainWindow();
    ASSERT_TRUE(shows(QStringLiteral("Aktuelle Budgets"))) << main.labelTexts().join(u'|').toStdString() << rig->boxes().toStdString();
    EXPECT_TRUE(main.labelTexts().contains(QStringLiteral("Monatsbudget")) && main.labelTexts().contains(QStringLiteral("Wochenbudget")))
        << main.labelTexts().join(u'|').toStdString();
    EXPECT_EQ(main.findAll([](const test::AtNode& n) { return n.name() == QLatin1String("Jetzt festlegen..."); }).size(), 2u);
    EXPECT_EQ(main.unnamedControls().join(u'\n').toStdString(), "");
    photograph("budgets_road_area_empty.png");

    // Month: "Jetzt festlegen...", 25 in the dialog, OK, then OK on the result page.
    ASSERT_NO_FATAL_FAILURE(clickButton(QStringLiteral("Jetzt festlegen..."), 0));
    QString dialog = x.windowNamed("Neues Monatsbudget festlegen");
    ASSERT_FALSE(dialog.isEmpty()) << rig->boxes().toStdString();
    const test::AtNode monthDialog = windowOf(QStringLiteral("^Neues Monatsbudget festlegen$"));
    ASSERT_TRUE(monthDialog.valid());
    keys(dialog, {"ctrl+a", "type:25"});
    EXPECT_TRUE(reader->waitUntil([&] { return monthDialog.findByName(QStringLiteral("Budgethöhe")).text() == QLatin1String("25"); }))
        << monthDialog.dump().toStdString();
    EXPECT_EQ(monthDialog.unnamedControls().join(u'\n').toStdString(), "");
    photograph("budgets_road_month_dialog.png");
    keys(dialog, {"Return"});
    ASSERT_TRUE(serveUntil([&] { return budgetKey("MBudgetDM") == " 25"; }, 20000)) << rig->boxes().toStdString();
    // The result page: the amount and the period are gone, OK closes.
    EXPECT_TRUE(reader->waitUntil([&] { return !monthDialog.findByName(QStringLiteral("Abbrechen")).valid(); }))
        << monthDialog.dump().toStdString();
    EXPECT_FALSE(monthDialog.findByName(QStringLiteral("Budgethöhe")).valid());
    EXPECT_TRUE(monthDialog.findByName(QStringLiteral("OK"), QStringLiteral("push button")).valid());
    photograph("budgets_road_month_result.png");
    keys(dialog, {"Return"});
    EXPECT_EQ(budgetKey("MBudgetCurrent"), " 1");
    EXPECT_EQ(budgetKey("MBudgetTyp"), "0");
    EXPECT_TRUE(shows(QStringLiteral("25,00"))) << main.labelTexts().join(u'|').toStdString();

    // Week: the same with 10.
    ASSERT_NO_FATAL_FAILURE(clickButton(QStringLiteral("Jetzt festlegen..."), 0));
    dialog = x.windowNamed("Neues Wochenbudget festlegen");
    ASSERT_FALSE(dialog.isEmpty()) << rig->boxes().toStdString();
    keys(dialog, {"ctrl+a", "type:10", "Return"});
    ASSERT_TRUE(serveUntil([&] { return budgetKey("WBudgetDM") == " 10"; }, 20000)) << rig->boxes().toStdString();
    keys(dialog, {"Return"});
    EXPECT_EQ(budgetKey("WBudgetCurrent"), " 1");
    ASSERT_TRUE(closedWindow(QStringLiteral("^Neues Wochenbudget festlegen$")));
    EXPECT_TRUE(shows(QStringLiteral("10,00"))) << main.labelTexts().join(u'|').toStdString();
    EXPECT_TRUE(shows(QStringLiteral("25,00")));
    EXPECT_TRUE(main.findAll([](const test::AtNode& n) { return n.name() == QLatin1String("Jetzt festlegen..."); }).empty());
    photograph("budgets_road_area_two_budgets.png");

    // A connection the management program does not know of; deleting the month budget
    // tells the counter, which recomputes the week's used sum with it.
    connection(early.addSecs(120), 200);
    ASSERT_NO_FATAL_FAILURE(clickButton(QStringLiteral("Löschen"), 0));
    ASSERT_TRUE(serveUntil([&] { return budgetKey("MBudgetDM") == "0"; }, 20000)) << rig->boxes().toStdString();
    EXPECT_TRUE(rig->boxes().contains("Hiermit löschen Sie das aktuelle Monatsbudget."));
    EXPECT_TRUE(serveUntil([&] { return budgetKey("WBudgetCurrent") == " 3"; }, 20000)) << budgetKey("WBudgetCurrent").toStdString();
    // The month row offers a new budget again; the week's stays.
    EXPECT_TRUE(reader->waitUntil([&] {
        return main.findAll([](const test::AtNode& n) { return n.name() == QLatin1String("Jetzt festlegen..."); }).size() == 1;
    })) << main.dump().toStdString();
    EXPECT_TRUE(shows(QStringLiteral("10,00")));
    photograph("budgets_road_month_deleted.png");

    // "Frühere Budgets": the closed list; its row goes with the Delete key after the confirmation.
    ASSERT_TRUE(clickOn(reader->waitFor([&] { return main.findByName(QStringLiteral("Frühere Budgets")); })));
    EXPECT_TRUE(shows(QStringLiteral("Frühere, abgeschlossene Budgets"))) << main.labelTexts().join(u'|').toStdString();
    const auto closedRows = [&] {
        QStringList out;
        for (const QStringList& row : main.table().rows())
            out << row.value(0).trimmed();
        return out;
    };
    EXPECT_TRUE(reader->waitUntil([&] { return closedRows() == QStringList{QStringLiteral("01.11.2025 - 30.11.2025")}; }))
        << main.dump().toStdString();
    EXPECT_EQ(main.unnamedControls().join(u'\n').toStdString(), "");
    photograph("budgets_road_closed.png");
    ASSERT_TRUE(clickOn(main.table().cell(0, 0)));
    EXPECT_TRUE(reader->waitUntil([&] { return main.table().cell(0, 0).has(QStringLiteral("selected")); }));
    keys(window, {"Delete"});
    const QString confirm = x.windowNamed("Löschen bestätigen", 20000);
    ASSERT_FALSE(confirm.isEmpty()) << rig->boxes().toStdString();
    {
        const test::AtNode confirmWindow = windowOf(QStringLiteral("^Löschen bestätigen$"));
        EXPECT_TRUE(confirmWindow.valid());
        EXPECT_EQ(confirmWindow.unnamedControls().join(u'\n').toStdString(), "");
    }
    photograph("budgets_road_closed_delete.png");
    keys(confirm, {"Return"});
    EXPECT_TRUE(serveUntil([&] {
        try {
            db::Database d = db::Database::open(CounterProcess::dataFolder() + "Vantrel530.mdb", {false, true}, key);
            return d.scalar("SELECT Count(*) FROM Budgets").toDouble(-1) == 0;
        } catch (const db::DbError&) {
            return false;
        }
    }, 20000));
    EXPECT_TRUE(reader->waitUntil([&] { return closedRows().isEmpty(); })) << main.dump().toStdString();
    photograph("budgets_road_closed_empty.png");
}
