// The budgets area and the budget dialog as windows: what the rows show, the
// closed list, deletions and the dialog driven through its buttons; and in the
// management program, the command that reaches a counter.
#include "budgets/BudgetsHost.h"
#include "budgets/frmBudgetNeu.h"
#include "budgets/frmBudgets.h"
#include "shell/ManagementProgram.h"
#include "shell/frmVNMain.h"

#include "conndb/ConnectionDatabase.h"
#include "db/Database.h"
#include "ipc/MessageLinker.h"
#include "session/SessionChannel.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"
#include "sys/ProcessLauncher.h"
#include "FakeCounter.h"
#include "TestEnv.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::app;
using namespace vantrel::app::budgets;

namespace {

// Stands in for the program around the budgets area: it notes each command, tool run, question and
// status text, and answers from two switches. recording plays a running connection, confirm the
// user's reply to a removal.
struct RecordingHost : BudgetsHost {
    void sendToCounter(const QString& command) override { sent << command; }
    bool connectionRecorded() const override { return recording; }
    void runBudgetTool(const QString& tool) override { ranTools << tool; }
    bool confirmBudgetRemoval(const QString& text) override
    {
        asked << text;
        return confirm;
    }
    void setListToolEnabled(const QString& tool, bool on) override { tools[tool] = on; }
    void setListStatusText(const QString& text) override { status = text; }
    void openHelp(const QString& topic) override { help << topic; }
    QStringList sent, ranTools, asked, help;
    QMap<QString, bool> tools;
    QString status;
    bool recording = false;
    bool confirm = true;
};

// Runs `step` on the modal dialog once it is open.
void onDialog(const std::function<void(frmBudgetNeu*)>& step)
{
    // The timer is set before the click that opens the dialog. The click then blocks in the
    // dialog's own event loop, and that loop fires the timer. So onDialog must be called first,
    // and the step has to close the dialog or the click does not return. The step is captured by
    // value because it runs after this function has ended.
    QTimer::singleShot(0, [step] {
        auto* d = qobject_cast<frmBudgetNeu*>(QApplication::activeModalWidget());
        if (!d) {
            ADD_FAILURE() << "no budget dialog";
            return;
        }
        step(d);
    });
}

class BudgetsArea : public ::testing::Test {
protected:
    // Fills the log-on values with one user's sections and a new database, then sets the eight
    // budget keys to "0", which reads as no budget. The key given to BuildNewDB is the one that
    // closedRow and the area use later.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        values.sVerbindungsDB = dir.path() + "/Vantrel530.mdb";
        values.databaseKey = QByteArray(32, 'k');
        values.sSectionBudget = "Anna_Budget";
        values.sSectionOptions = "Anna_Options";
        values.sSectionCurrentSettings = "Anna_CurrentSettings";
        values.sWaehrung = QStringLiteral("€");
        ASSERT_FALSE(conndb::ConnectionDatabase::BuildNewDB(values.sVerbindungsDB, values.databaseKey, 0, false).failed);
        for (const char* k : {"MBudgetDM", "MBudgetCurrent", "MBudgetStart", "MBudgetEnd", "MBudgetTyp", "WBudgetDM",
                              "WBudgetCurrent", "WBudgetEnd"})
            store.save("Anna_Budget", k, "0");
    }
    // The balance is computed here as budget minus used, so a budget of 5 with 8 used is stored as
    // -3.
    void closedRow(const char* period, QDate begin, const char* type, int dm, int used)
    {
        db::Database d = db::Database::open(values.sVerbindungsDB, {}, values.databaseKey);
        d.execute("INSERT INTO Budgets (Budgetzeitraum, Budgetbeginn, Budgettyp, BudgetDM, BudgetAbschluss, BudgetSaldo) "
                  "VALUES (?, ?, ?, ?, ?, ?)",
                  {QString::fromUtf8(period), OleDate::fromDate(begin), QString::fromUtf8(type), Currency::fromUnits(dm),
                   Currency::fromUnits(used), Currency::fromUnits(dm - used)});
    }
    // Hands out the fixture's own objects, so keys and rights changed by a test after the area was
    // built still reach it.
    BudgetsServices services() { return {store, clock, boxes, values}; }
    // Reads the cells in the order shown, so one comparison checks both the content and the
    // sorting.
    QStringList column(QTreeWidget* list, int c)
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(c);
        return out;
    }

    QTemporaryDir dir;
    LogOnValues values;
    settings::SettingsStore store{test::homeDir() + QStringLiteral("/area.ini")};
    sys::ManualClock clock{QDateTime(QDate(2026, 3, 20), QTime(10, 0))};
    // Answers come from a list the test fills. As the deletion test shows, a question without a
    // prepared answer counts as cancelled.
    sys::ScriptedMessageBoxService boxes;
    RecordingHost host;
};

TEST_F(BudgetsArea, RowsShowTheKeysAndDeletingClearsThem)
{
    store.save("Anna_Budget", "MBudgetDM", " 20");
    store.save("Anna_Budget", "MBudgetCurrent", " 25.5");
    store.save("Anna_Budget", "MBudgetEnd", "31.03.2026");
    frmBudgets area(host, services(), nullptr);
    EXPECT_EQ(area.lblMonatsbudgetHeader->text(), "Monatsbudget (bis 31. März)");
    EXPECT_EQ(area.lblMBudgetRest->text(), "-5,50 €");
    EXPECT_EQ(area.lblMBudgetRest->palette().color(QPalette::WindowText), QColor(192, 0, 0));
    EXPECT_EQ(area.cmdMBudgetAendern->text(), "Ändern...");
    // The area was not shown in this test, so isVisible would be false for each child; isHidden
    // tells whether the row itself was hidden.
    EXPECT_FALSE(area.cmdMBudgetLoeschen->isHidden());
    EXPECT_TRUE(area.lblKeinMonatsbudget->isHidden());
    EXPECT_EQ(area.picDiagrammMonatsbudget->toolTip(), "100% des Monatsbudgets sind verbraucht");
    // A pixel inside the pie is compared because the drawing has no text to check.
    EXPECT_EQ(area.picDiagrammMonatsbudget->pixmap().toImage().pixel(52, 44), qRgb(113, 143, 249));   // full pie
    EXPECT_FALSE(area.lblKeinWochenbudget->isHidden());
    EXPECT_EQ(area.cmdWBudgetAendern->text(), "Jetzt festlegen...");
    EXPECT_TRUE(area.cmdWBudgetLoeschen->isHidden());
    EXPECT_FALSE(area.lblCityPlusBudgetVerdeck->isHidden());   // no CityPlus section
    EXPECT_FALSE(area.lblAeltereBudgets->isHidden());

    // Without the right the month can be neither changed nor deleted.
    values.rights.fKeinRechtBudgetAendern = true;
    // The right was taken away after the area was built, so it must be looked up at the click and
    // not once at the start.
    area.cmdMBudgetAendern->click();
    area.cmdMBudgetLoeschen->click();
    ASSERT_EQ(boxes.shown.size(), 2);
    EXPECT_TRUE(boxes.shown[0].text.startsWith("Es fehlt Ihnen die Berechtigung, das Monatsbudget zu ändern!\r"));
    EXPECT_TRUE(boxes.shown[1].text.startsWith("Es fehlt Ihnen die Berechtigung, das Monatsbudget zu löschen!\r"));
    values.rights.fKeinRechtBudgetAendern = false;

    // Cancel keeps it; OK writes "0" and tells the counter.
    area.cmdMBudgetLoeschen->click();
    EXPECT_EQ(store.get("Anna_Budget", "MBudgetDM"), " 20");
    boxes.answers = {sys::MessageBoxService::Answer::Ok};
    area.cmdMBudgetLoeschen->click();
    EXPECT_EQ(boxes.shown.last().text, "Hiermit löschen Sie das aktuelle Monatsbudget.");
    EXPECT_EQ(store.get("Anna_Budget", "MBudgetDM"), "0");
    EXPECT_EQ(store.get("Anna_Budget", "MBudgetEnd"), "0");
    // One command for the whole test so far: the two refusals and the cancelled deletion must not
    // reach the counter.
    EXPECT_EQ(host.sent, QStringList({"BUDGETS_AKTUALISIEREN"}));
    EXPECT_EQ(area.lblMonatsbudgetHeader->text(), "Monatsbudget");
    EXPECT_TRUE(area.picDiagrammMonatsbudget->pixmap().isNull());
    EXPECT_TRUE(area.Label13->isHidden());

    // While a connection is recorded the change buttons refuse.
    host.recording = true;
    // Earlier messages stay in the list, so the count is taken first to show that this click added
    // exactly one.
    const qsizetype before = boxes.shown.size();
    area.cmdWBudgetAendern->click();
    ASSERT_EQ(boxes.shown.size(), before + 1);
    EXPECT_TRUE(boxes.shown.last().text.startsWith("Es wird gerade eine Verbindung aufgezeichnet.\r"));
}

// The CityPlus row's "Aktualisieren..." is shown with the row and has no action: a click
// changes nothing and asks nothing.
TEST_F(BudgetsArea, CityPlusRefreshHasNoAction)
{
    // Here the flag is "1"; the rules test uses "True", and both switch the row on.
    store.save("CityPlus", "CityPlus", "1");
    store.save("CityPlus", "CPAvailable", "100");
    store.save("CityPlus", "CPCurrent", "40");
    frmBudgets area(host, services(), nullptr);
    ASSERT_FALSE(area.cmdCityPlusBudgetAktualisieren->isHidden());
    // Keeps the text from before the click, so the check does not depend on how the units are
    // formatted.
    const QString rest = area.lblCPRest->text();
    area.cmdCityPlusBudgetAktualisieren->click();
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_EQ(area.lblCPRest->text(), rest);
    EXPECT_EQ(store.get("CityPlus", "CPCurrent"), QString("40"));
}

TEST_F(BudgetsArea, ClosedListSortsFiltersAndDeletes)
{
    // The rows go in neither in date order nor in reverse, so the expected order cannot come from
    // the order of insertion.
    closedRow("01.01.2026 - 31.01.2026", {2026, 1, 1}, "Monatsbudget", 30, 20);
    closedRow("02.03.2026 - 08.03.2026", {2026, 3, 2}, "Wochenbudget", 5, 8);
    closedRow("01.02.2026 - 28.02.2026", {2026, 2, 1}, "Monatsbudget", 30, 30);
    frmBudgets area(host, services(), nullptr);
    area.show();
    EXPECT_EQ(column(area.Liste, 0),
              QStringList({" 02.03.2026 - 08.03.2026", " 01.02.2026 - 28.02.2026", " 01.01.2026 - 31.01.2026"}));
    EXPECT_EQ(column(area.Liste, 4), QStringList({"-3,00 €", "+0,00 €", "+10,00 €"}));
    // 30 + 5 + 30 = 65 in budgets against 20 + 8 + 30 = 58 used, which leaves the +7 below.
    EXPECT_EQ(area.Summe->text(), "65,00 €");
    EXPECT_EQ(area.Gesamtabschluss->text(), "+7,00 €");
    EXPECT_EQ(area.Liste->header()->sortIndicatorSection(), 0);

    // A real click on the header: oldest first, and the arrow says so.
    QHeaderView* header = area.Liste->header();
    // Goes through the header itself, so the signal connection is tested as well. The click lands
    // 20 pixels inside the section, away from the edge where it could start a resize.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 20, header->height() / 2));
    EXPECT_EQ(column(area.Liste, 0).first(), " 01.01.2026 - 31.01.2026");
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(column(area.Liste, 4).at(1), "+0,00 €");   // still met after the sort
    // This method counts columns from 1 while the header counts from 0, so column 2 is section 1
    // below.
    area.Liste_ColumnClick(2);
    EXPECT_EQ(column(area.Liste, 1), QStringList({"Monatsbudget", "Monatsbudget", "Wochenbudget"}));
    EXPECT_EQ(area.Liste->header()->sortIndicatorSection(), 1);

    // The filter works on the closed page only.
    area.cmbBereich->setCurrentIndex(2);
    area.cmbBereich_Click();
    // The page is still hidden, so choosing "Wochenbudgets" leaves all three rows in the list.
    EXPECT_EQ(area.Liste->topLevelItemCount(), 3);
    area.picBudgetsFruehere->show();
    area.cmbBereich_Click();
    EXPECT_EQ(column(area.Liste, 1), QStringList({"Wochenbudget"}));
    // The totals follow the filter: the one week budget has 5 - 8 = -3.
    EXPECT_EQ(area.Summe->text(), "5,00 €");
    EXPECT_EQ(area.Gesamtabschluss->text(), "-3,00 €");

    // Back to the unfiltered list before rows are selected, as the deletion needs two of the
    // three.
    area.cmbBereich->setCurrentIndex(0);
    area.cmbBereich_Click();
    area.BudgetsAeltereEntfernen();   // nothing selected: nothing asked
    EXPECT_TRUE(host.asked.isEmpty());
    area.Liste->topLevelItem(0)->setSelected(true);
    area.Liste->topLevelItem(1)->setSelected(true);
    host.confirm = false;
    // The refusal keeps the rows and their selection; the next call asks about the same two
    // without selecting them again.
    area.BudgetsAeltereEntfernen();
    EXPECT_EQ(area.Liste->topLevelItemCount(), 3);
    host.confirm = true;
    area.BudgetsAeltereEntfernen();
    ASSERT_EQ(host.asked.size(), 2);
    EXPECT_EQ(host.asked[1], "Sie beabsichtigen, die 2 markierten Budgets zu löschen.\r\r\rDieser Vorgang kann nicht "
                             "rückgängig gemacht werden.");
    EXPECT_EQ(area.Liste->topLevelItemCount(), 1);
    // The wording changes with the number: one budget is singular here, and none left has a text
    // of its own further down.
    EXPECT_EQ(host.status, "1 abgeschlossenes Budget");
    area.Liste->topLevelItem(0)->setSelected(true);
    area.BudgetsAeltereEntfernen();
    EXPECT_TRUE(host.asked.last().startsWith("Sie beabsichtigen, das markierte Budget zu löschen."));
    EXPECT_EQ(host.status, "Keine abgeschlossenen Budgets vorhanden");
    // The default of true makes the check fail if the tool was not reported at all, not just if it
    // was left enabled.
    EXPECT_FALSE(host.tools.value("tlEntfernen", true));
    area.Liste_ColumnClick(1);   // an empty list ignores header clicks
    EXPECT_EQ(area.Liste->topLevelItemCount(), 0);

    // The links run the page tools.
    emit area.lblAeltereBudgets->clicked();
    // Emitting the signal stands for a click on the link; the area answers by asking the host for
    // a tool and does not switch the page itself.
    emit area.lblAktuelleBudgets->clicked();
    EXPECT_EQ(host.ranTools, QStringList({"tlBudgetsFruehere", "tlBudgetsAktuelle"}));
}

TEST_F(BudgetsArea, DialogSetsAWeekBudgetAndRefreshesTheArea)
{
    frmBudgets area(host, services(), nullptr);
    onDialog([](frmBudgetNeu* d) {
        EXPECT_EQ(d->windowTitle(), "Neues Wochenbudget festlegen");
        // A week has no period to choose, so the part that unfolds for a month is out of reach.
        EXPECT_TRUE(d->cmdErweitern->isHidden());
        d->Budget->setText("abc");
        d->Command1->click();   // refused: the dialog stays
        d->Budget->setText("15");
        // Command1 has two roles: on the input page it checks and stores, on the result page it
        // closes the dialog. That is why a successful run needs two clicks, and the refused "abc"
        // one more before them.
        d->Command1->click();
        EXPECT_TRUE(d->resultPage());
        EXPECT_TRUE(d->Label3->text().startsWith("Für die aktuelle Woche wurde ein Budget in Höhe von 15,00 € festgelegt."));
        d->Command1->click();   // closes
    });
    area.cmdWBudgetAendern->click();
    // The refusal is the one message box; success is reported on the dialog's own second page.
    EXPECT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].text, "Geben Sie einen gültigen Geldbetrag an.");
    EXPECT_EQ(store.get("Anna_Budget", "WBudgetDM"), " 15");
    EXPECT_EQ(area.lblWochenbudgetHeader->text(), "Wochenbudget (bis 22. März)");
    EXPECT_EQ(area.cmdWBudgetAendern->text(), "Ändern...");
    EXPECT_EQ(host.sent, QStringList({"BUDGETS_AKTUALISIEREN"}));
    // The folded state is saved after a week dialog too, although it offers no unfolding.
    EXPECT_EQ(store.get("Anna_CurrentSettings", "NewBudgetDialogUnfolded"), "0");

    // The month dialog unfolds, takes a billing period and remembers the unfolding.
    onDialog([](frmBudgetNeu* d) {
        EXPECT_EQ(d->windowTitle(), "Neues Monatsbudget festlegen");
        // Two months can start a period, February and March on this date, while the end can also
        // lie in May.
        EXPECT_EQ(d->cmbBeginn->count(), 2);
        EXPECT_EQ(d->cmbAbschluss->itemText(2), "Mai");
        EXPECT_FALSE(d->txtBeginn->isEnabled());
        d->cmdErweitern->click();
        EXPECT_EQ(d->cmdErweitern->text(), "<< Reduzieren");
        // The second option is the billing period; choosing it is what enables the date fields, so
        // it has to come before they are filled.
        d->Option1[1]->click();
        EXPECT_TRUE(d->txtBeginn->isEnabled());
        d->Budget->setText("40");
        d->txtBeginn->setText("10");
        // Index 1 is March here but April in the box for the end, because that list starts a month
        // later. Together the fields give 10 March to 9 April, 30 days.
        d->cmbBeginn->setCurrentIndex(1);
        d->txtAbschluss->setText("9");
        d->cmbAbschluss->setCurrentIndex(1);
        d->Command1->click();
        EXPECT_TRUE(d->Label3->text().startsWith("Für den aktuellen Telekom-Abrechnungszeitraum wurde ein Budget in Höhe von "
                                                 "40,00 € angelegt."));
        d->Command1->click();
    });
    area.cmdMBudgetAendern->click();
    EXPECT_EQ(store.get("Anna_Budget", "MBudgetStart"), "10.03.2026");
    EXPECT_EQ(store.get("Anna_Budget", "MBudgetEnd"), "09.04.2026");
    EXPECT_EQ(area.lblMonatsbudgetHeader->text(), "Monatsbudget (bis 9. April)");
    EXPECT_EQ(store.get("Anna_CurrentSettings", "NewBudgetDialogUnfolded"), "1");
    EXPECT_EQ(host.sent.size(), 2);

    // "Ändern..." opens with the stored period and unfolded.
    onDialog([](frmBudgetNeu* d) {
        EXPECT_EQ(d->windowTitle(), "Monatsbudget ändern");
        // The amount is formatted for the country when shown, although the key holds " 40".
        EXPECT_EQ(d->Budget->text(), "40,00");
        EXPECT_TRUE(d->Option1[1]->isChecked());
        EXPECT_EQ(d->txtBeginn->text(), "10");
        EXPECT_EQ(d->cmbBeginn->currentText(), "März");
        EXPECT_EQ(d->cmbAbschluss->currentText(), "April");
        EXPECT_EQ(d->cmdErweitern->text(), "<< Reduzieren");
        d->Command2->click();
    });
    area.cmdMBudgetAendern->click();
    EXPECT_EQ(host.sent.size(), 2);   // cancel tells nobody
}

using test::FakeCounter;

TEST(BudgetsInTheManagementProgram, CommandsBothWays)
{
    const QString folder = test::homeDir() + QStringLiteral("/data/Anna/");
    QDir().mkpath(folder);
    // The database is built with the same key and folder that the session hands over below; with a
    // different key the program could not read it.
    const QByteArray key(64, 'a');
    ASSERT_FALSE(conndb::ConnectionDatabase::BuildNewDB(folder + "Vantrel530.mdb", key, 0, false).failed);
    FakeCounter counter;
    session::SessionInfo s;
    s.benutzername = s.ursprungsbenutzername = QStringLiteral("Anna");
    s.datenordner = folder;
    s.databaseKey = key;
    s.currencyDecimals = 2;
    s.waehrung = QStringLiteral("€");
    // The session is what the program receives from the counter at its start, so it has to be
    // complete before start is called.
    counter.session = s;

    sys::ScriptedMessageBoxService boxes;
    settings::SettingsStore store(test::homeDir() + QStringLiteral("/program.ini"));
    store.save("Anna_Budget", "WBudgetDM", " 10");
    store.save("Anna_Budget", "WBudgetCurrent", " 2.5");
    store.save("Anna_Budget", "WBudgetEnd", "08.02.2004");
    // No time is set. The end date of 29.02.2004 expected at the end relies on the clock starting
    // in February 2004.
    sys::ManualClock clock;
    sys::RecordingProcessLauncher launcher;
    ManagementProgram program({boxes, store, clock, launcher, QStringLiteral("/opt/vantrel"), 2000});
    // The arguments carry the user and the handle of the counter's message box, through which the
    // two programs find each other.
    ASSERT_EQ(program.start({"/Usr", "Anna", "/hWnd", counter.box.handle()}), -1);
    frmVNMain* w = program.window();
    w->ActivateAreaPublic(QStringLiteral("Budgets"));
    auto* area = qobject_cast<frmBudgets*>(w->areaContainer());
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->lblWBudgetCurrent->text(), "2,50 €");

    // The counter recomputed: its command refreshes the shown area.
    store.save("Anna_Budget", "WBudgetCurrent", " 7.25");
    // The label is checked right after this call, so the area must have been refreshed by the time
    // send returns. Without the command it would still show 2,50, since changing the key alone
    // does not redraw it.
    EXPECT_EQ(ipc::MessageLinker::send(counter.appHandle, QStringLiteral("BUDGETS_UND_VERBINDUNGEN_AKTUALISIEREN"), QString(), 5000), 1);
    EXPECT_EQ(area->lblWBudgetCurrent->text(), "7,25 €");

    // Deleting the week budget reaches the counter; so does the start page's link to a new month budget.
    boxes.answers = {sys::MessageBoxService::Answer::Ok};
    // Drops what the counter received during the start, so the exact comparisons below see just
    // the commands caused here.
    counter.received.clear();
    area->cmdWBudgetLoeschen->click();
    EXPECT_EQ(counter.received, QStringList({"BUDGETS_AKTUALISIEREN"}));
    EXPECT_EQ(store.get("Anna_Budget", "WBudgetDM"), "0");
    onDialog([](frmBudgetNeu* d) {
        EXPECT_EQ(d->windowTitle(), "Neues Monatsbudget festlegen");
        d->Budget->setText("25");
        d->Command1->click();
        d->Command1->click();
    });
    // The press blocks until the dialog is closed, as a click in the area does, so the step had to
    // be queued before it. The command for the counter goes out from here as well, which makes two
    // in total.
    w->startPageHost().pressBudgetButton(QStringLiteral("cmdMBudgetAendern"));
    EXPECT_EQ(counter.received, QStringList({"BUDGETS_AKTUALISIEREN", "BUDGETS_AKTUALISIEREN"}));
    EXPECT_EQ(store.get("Anna_Budget", "MBudgetEnd"), "29.02.2004");
}

} // namespace
