/*
 * Drives the budget wizard that closes an ended week or month budget and offers a new one.
 * BudgetClosing holds the steps: load() records the ended period in the Budgets table and clears
 * its settings, then next() leads from the result page over the options and, for a month, the
 * period page to the final one. Two tests click through frmBudgetAbschluss; the others call the
 * logic directly and write entries into its view. Outcomes are read from the view, the
 * BudgetValues, the settings, the Budgets rows and the recorded message boxes.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "BillingRig.h"
#include "TestEnv.h"
#include "billing/BudgetClosing.h"
#include "billing/frmBudgetAbschluss.h"
#include "db/Recordset.h"

namespace vantrel::billing::test {
namespace {

void shot(QWidget& w, const QString& name)
{
    // Pending layout and paint events are handled first, so the picture shows the current page. No
    // check depends on the pictures.
    QApplication::processEvents();
    w.grab().save(vantrel::test::outputDir() + QLatin1Char('/') + name + QStringLiteral(".png"));
}

struct BudgetRow {
    QString zeitraum, typ;
    QDate beginn;
    Currency dm, abschluss, saldo;
};

QList<BudgetRow> budgetRows(BillingRig& rig)
{
    QList<BudgetRow> out;
    db::Database c = rig.connections();
    // Sorting by start date puts the earliest period at index 0. The database is opened with the
    // key in rig.ctx, so that key must be the right one by now.
    db::Recordset rs = c.openRecordset(QStringLiteral("SELECT * FROM Budgets ORDER BY Budgetbeginn"));
    for (; !rs.eof(); rs.moveNext())
        out.append({rs.field(QStringLiteral("BudgetZeitraum")).toString(), rs.field(QStringLiteral("Budgettyp")).toString(),
                    rs.field(QStringLiteral("Budgetbeginn")).toDate().date(),
                    rs.field(QStringLiteral("BudgetDM")).toCurrency(),
                    rs.field(QStringLiteral("BudgetAbschluss")).toCurrency(),
                    rs.field(QStringLiteral("BudgetSaldo")).toCurrency()});
    return out;
}

// A week budget of 20 € that ended on Sunday 15 March 2026 with 25 € used.
void endedWeek(BillingRig& rig, meter::BudgetValues& b)
{
    // The budget goes into b and into the settings alike, because closing is checked in both.
    b.sngWBudgetDM = cur("20");
    b.sngWBudgetCurrent = cur("25");
    b.dWBudgetEnd = QDate(2026, 3, 15);
    rig.setBudget("WBudgetDM", QStringLiteral(" 20"));
    rig.setBudget("WBudgetCurrent", QStringLiteral(" 25"));
    rig.setBudget("WBudgetEnd", QStringLiteral("15.03.2026"));
}

// A month budget of 40 € over the own billing period 20 February to 19 March 2026, 30 € used.
void endedMonth(BillingRig& rig, meter::BudgetValues& b, const char* kind = "1")
{
    b.sngMBudgetDM = cur("40");
    b.sngMBudgetCurrent = cur("30");
    b.dMBudgetEnd = QDate(2026, 3, 19);
    rig.setBudget("MBudgetDM", QStringLiteral(" 40"));
    rig.setBudget("MBudgetCurrent", QStringLiteral(" 30"));
    rig.setBudget("MBudgetStart", QStringLiteral("20.02.2026"));
    rig.setBudget("MBudgetEnd", QStringLiteral("19.03.2026"));
    // Kind "1" is the own billing period and "0" the calendar month; the wizard presets the period
    // page from it.
    rig.setBudget("MBudgetTyp", QString::fromLatin1(kind));
}

TEST(BillingBudgetWizard, WeekClosedAndRenewedThroughTheForm)
{
    BillingRig rig(QDate(2026, 3, 16));   // Monday
    // This right lets the user choose on the option page; the month test below gets there with
    // isAdministrator instead.
    rig.ctx.fRechtBudgetAendern = true;
    meter::BudgetValues b;
    endedWeek(rig, b);
    BudgetClosing logic(rig.ctx, b, BudgetKind::Week);
    frmBudgetAbschluss form(logic);
    // The ended week is recorded and cleared before any button is pressed, so the new row and the
    // "0" entries can be checked below while the result page is still open.
    ASSERT_TRUE(form.start());
    form.show();

    EXPECT_EQ(form.windowTitle(), QStringLiteral("Vantrel - Budget-Assistent"));
    EXPECT_EQ(form.lblZeitraum->text(), QStringLiteral("Mo, 09.03.2026 - So, 15.03.2026"));
    EXPECT_EQ(form.lblBudgetDM->text(), QStringLiteral("20,00 €"));
    EXPECT_EQ(form.lblBudgetCurrent->text(), QStringLiteral("25,00 €"));
    EXPECT_EQ(form.lblSaldo->text(), QStringLiteral("-5,00 €"));
    EXPECT_EQ(form.Label6->text(), QStringLiteral("Sie haben Ihr Budget überschritten!"));
    shot(form, QStringLiteral("billing-wizard-week-1-result"));

    const auto rows = budgetRows(rig);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].zeitraum, QStringLiteral("09.03.2026 - 15.03.2026"));
    EXPECT_EQ(rows[0].typ, QStringLiteral("Wochenbudget"));
    EXPECT_EQ(rows[0].beginn, QDate(2026, 3, 9));
    EXPECT_EQ(rows[0].saldo, cur("-5"));
    EXPECT_FALSE(b.fWBudget);
    EXPECT_EQ(rig.budget("WBudgetDM"), QStringLiteral("0"));
    EXPECT_EQ(rig.budget("WBudgetEnd"), QStringLiteral("0"));

    // Closing the window on the result page acts as "Weiter >".
    form.close();
    ASSERT_TRUE(form.isVisible());
    EXPECT_TRUE(form.Option1->isVisible());
    EXPECT_EQ(form.Option1->text(), QStringLiteral("Erneut Budget in Höhe von 20,00 € festlegen"));
    EXPECT_EQ(form.Label1->text(),
              QStringLiteral("Soll für die aktuelle Woche automatisch wieder ein Budget in Höhe von 20,00 € festgelegt werden?"));
    EXPECT_FALSE(form.NeueHoehe->isVisible());
    QTest::mouseClick(form.Option3, Qt::LeftButton);
    EXPECT_TRUE(form.NeueHoehe->isVisible());
    QTest::keyClicks(form.NeueHoehe, QStringLiteral("25,50"));
    shot(form, QStringLiteral("billing-wizard-week-2-options"));
    QTest::mouseClick(form.Command1, Qt::LeftButton);

    EXPECT_TRUE(rig.messages.shown.isEmpty());
    EXPECT_EQ(form.Label1->text(), QStringLiteral("Ein neues Wochenbudget in Höhe von 25,50 € wurde für diese Woche festgelegt."));
    // Today is Monday 16 March, so the new week ends on the Sunday six days later, 22 March.
    EXPECT_EQ(form.Label8->text(), QStringLiteral("Das Budget wird am kommenden\nSonntag, dem 22. März abgeschlossen."));
    EXPECT_EQ(form.Command1->text(), QStringLiteral("Schließen"));
    EXPECT_EQ(form.property("helpContextId").toInt(), 1002);
    shot(form, QStringLiteral("billing-wizard-week-3-final"));
    EXPECT_TRUE(b.fWBudget);
    EXPECT_EQ(b.sngWBudgetDM, cur("25.5"));
    EXPECT_EQ(b.dWBudgetEnd, QDate(2026, 3, 22));
    EXPECT_EQ(rig.budget("WBudgetDM"), QStringLiteral(" 25.5"));
    // A new week starts with the plain text "0", without the leading blank that amountText gives a
    // zero.
    EXPECT_EQ(rig.budget("WBudgetCurrent"), QStringLiteral("0"));
    EXPECT_EQ(rig.budget("WBudgetEnd"), QStringLiteral("22.03.2026"));
    QTest::mouseClick(form.Command1, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
}

TEST(BillingBudgetWizard, MonthClosedAndRenewedForTheOwnBillingPeriod)
{
    BillingRig rig(QDate(2026, 3, 20));
    rig.ctx.isAdministrator = true;
    meter::BudgetValues b;
    endedMonth(rig, b);
    // Of the three rows the new period, 20 March to 19 April, takes the 3 and the 7, which gives
    // the 10 checked at the end. The 50 began an hour before the new start.
    rig.addConnection(QDateTime(QDate(2026, 3, 19), QTime(23, 0)), "50");   // the old period
    rig.addConnection(QDateTime(QDate(2026, 3, 20), QTime(8, 0)), "3");
    rig.addConnection(QDateTime(QDate(2026, 4, 20), QTime(0, 0)), "7");    // midnight after the end counts
    BudgetClosing logic(rig.ctx, b, BudgetKind::Month);
    frmBudgetAbschluss form(logic);
    ASSERT_TRUE(form.start());
    form.show();
    EXPECT_EQ(form.lblZeitraum->text(), QStringLiteral("20. Februar - 19. März 2026"));
    EXPECT_EQ(form.lblSaldo->text(), QStringLiteral("+ 10,00 €"));
    EXPECT_EQ(form.Label6->text(), QStringLiteral("Sie haben Ihr Budget erfolgreich eingehalten!"));
    EXPECT_TRUE(form.Label1->text().startsWith(QStringLiteral("Das letzte Monatsbudget")));
    shot(form, QStringLiteral("billing-wizard-month-1-result"));
    const auto rows = budgetRows(rig);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].zeitraum, QStringLiteral("20.02.2026 - 19.03.2026"));
    EXPECT_EQ(rows[0].typ, QStringLiteral("Monatsbudget"));
    EXPECT_EQ(rows[0].dm, cur("40"));
    EXPECT_EQ(rows[0].abschluss, cur("30"));
    EXPECT_EQ(rows[0].saldo, cur("10"));
    // The kind is cleared along with the other month entries, so the wizard has to remember the
    // old kind itself for the period page.
    for (const char* key : {"MBudgetDM", "MBudgetCurrent", "MBudgetStart", "MBudgetEnd", "MBudgetTyp"})
        EXPECT_EQ(rig.budget(key), QStringLiteral("0")) << key;

    QTest::mouseClick(form.Command1, Qt::LeftButton);
    EXPECT_EQ(form.Label1->text(), QStringLiteral("Soll für den neuen Abrechnungsmonat automatisch wieder ein Budget in "
                                                  "Höhe von 40,00 € festgelegt werden?"));
    shot(form, QStringLiteral("billing-wizard-month-2-options"));
    QTest::mouseClick(form.Command1, Qt::LeftButton);   // Option1: the old amount

    // The old kind was the own period: it continues the day after the old end.
    ASSERT_TRUE(form.MBudgetZeitraumFrame->isVisible());
    EXPECT_TRUE(form.Option4[1]->isChecked());
    EXPECT_TRUE(form.txtBeginn->isEnabled());
    EXPECT_EQ(form.cmbBeginn->currentText(), QStringLiteral("März"));
    EXPECT_EQ(form.txtBeginn->text(), QStringLiteral("20"));
    // The end can lie in this month, the next or the one after, so the entries run März, April,
    // Mai.
    EXPECT_EQ(form.cmbAbschluss->count(), 3);
    EXPECT_EQ(form.cmbAbschluss->itemText(2), QStringLiteral("Mai"));
    form.cmbAbschluss->setCurrentIndex(1);   // April
    QTest::keyClicks(form.txtAbschluss, QStringLiteral("19"));
    shot(form, QStringLiteral("billing-wizard-month-3-period"));
    QTest::mouseClick(form.Command1, Qt::LeftButton);

    EXPECT_TRUE(rig.messages.shown.isEmpty());
    EXPECT_EQ(form.Label1->text(), QStringLiteral("Ein neues Monatsbudget in Höhe von 40,00 € wurde für den aktuellen "
                                                  "Telekom-Abrechnungszeitraum festgelegt."));
    EXPECT_EQ(form.Label8->text(), QStringLiteral("Das Budget gilt bis einschließlich \nSonntag, den 19. April.\n\n"
                                                  "Sie können die Höhe und den Gültigkeitszeitraum des Budgets jederzeit "
                                                  "wieder ändern."));
    shot(form, QStringLiteral("billing-wizard-month-4-final"));
    EXPECT_TRUE(b.fMBudget);
    EXPECT_EQ(b.sngMBudgetCurrent, cur("10"));
    EXPECT_EQ(b.dMBudgetEnd, QDate(2026, 4, 19));
    EXPECT_EQ(rig.budget("MBudgetDM"), QStringLiteral(" 40"));
    EXPECT_EQ(rig.budget("MBudgetCurrent"), QStringLiteral(" 10"));
    EXPECT_EQ(rig.budget("MBudgetStart"), QStringLiteral("20.03.2026"));
    EXPECT_EQ(rig.budget("MBudgetEnd"), QStringLiteral("19.04.2026"));
    EXPECT_EQ(rig.budget("MBudgetTyp"), QStringLiteral("1"));
}

// The logic alone from the option page on, for the tables below.
struct MonthOnOptions {
    // logic takes rig.ctx and b, so both are declared before it and exist when it is built.
    // endedMonth fills b only afterwards, so the amounts must be read in load(), not in the
    // constructor of BudgetClosing. EXPECT_TRUE is used because the ASSERT macros return from the
    // function and do not compile in a constructor.
    MonthOnOptions(const QDate& today, int bLand = 0) : rig(today, bLand), logic(rig.ctx, b, BudgetKind::Month)
    {
        endedMonth(rig, b, "0");
        EXPECT_TRUE(logic.load());
        // This next() leaves the result page, so a test starts with the options in view and
        // Option1, the old amount, preset.
        logic.next();
    }
    BillingRig rig;
    meter::BudgetValues b;
    BudgetClosing logic;
};

TEST(BillingBudgetWizard, NewAmountIsReadOnceByTheCountrysRules)
{
    struct Case {
        int bLand;
        const char* text;
        const char* message;   // nullptr: accepted
        const char* amount;
    };
    // In country 0 the comma is the decimal sign and a point groups thousands: "3.500" is 3500 and
    // over the limit, "2.500" is 2500, and "3.5" is no valid grouping and so no amount. Country 2
    // reads the point as decimal sign and the apostrophe as grouping. 3000 itself is still
    // allowed; 0 gets a message of its own, while 0,5 and -5 get the range message.
    const Case cases[] = {
        {0, "3.500", "Das Budget muss zwischen 1 und 3000 € liegen.", nullptr},   // 3500, not 3.5
        {0, "3,5", nullptr, "3.5"},
        {0, "2.500", nullptr, "2500"},
        {0, "3000", nullptr, "3000"},
        {0, "12 €", nullptr, "12"},
        {0, "3.5", "Geben Sie einen gültigen Währungsbetrag an, wie hoch das neue Budget sein soll.", nullptr},
        {0, "abc", "Geben Sie einen gültigen Währungsbetrag an, wie hoch das neue Budget sein soll.", nullptr},
        {0, "", "Geben Sie einen gültigen Währungsbetrag an, wie hoch das neue Budget sein soll.", nullptr},
        {0, "0", "Geben Sie in € an, wie hoch das neue Budget sein soll.", nullptr},
        {0, "0,5", "Das Budget muss zwischen 1 und 3000 € liegen.", nullptr},
        {0, "-5", "Das Budget muss zwischen 1 und 3000 € liegen.", nullptr},
        {2, "3.5", nullptr, "3.5"},
        {2, "2'500", nullptr, "2500"},
    };
    for (const Case& c : cases) {
        MonthOnOptions m(QDate(2026, 3, 20), c.bLand);
        m.logic.optionClicked(3);
        // view() gives a reference to the logic's own state; writing here stands for typing into
        // the form, and next() reads it.
        m.logic.view().NeueHoehe = QString::fromUtf8(c.text);
        m.logic.next();
        if (c.message) {
            ASSERT_EQ(m.rig.messages.shown.size(), 1) << c.text;
            EXPECT_EQ(m.rig.messages.shown[0].text, QString::fromUtf8(c.message)) << c.text;
            EXPECT_EQ(m.rig.messages.shown[0].icon, sys::MessageBoxService::Icon::Warning);
            EXPECT_EQ(m.logic.view().focus, QStringLiteral("NeueHöhe"));
            EXPECT_EQ(m.logic.view().page, WizardPage::Options);
        } else {
            EXPECT_TRUE(m.rig.messages.shown.isEmpty()) << c.text;
            EXPECT_EQ(m.logic.view().page, WizardPage::Period) << c.text;
            // The accepted amount is in b already on the period page; the settings get it once the
            // period has been accepted too.
            EXPECT_EQ(m.b.sngMBudgetDM, cur(c.amount)) << c.text;
        }
    }
}

TEST(BillingBudgetWizard, OwnBillingPeriodChecks)
{
    struct Case {
        QDate today;
        int bLand;
        const char* first;
        int startItem;   // index in cmbBeginn: 0 last month, 1 this month
        const char* last;
        int endItem;     // 0 this, 1 next, 2 the month after
        const char* message;
        QDate start, end;
    };
    const char* spread = "Start- und Enddatum des Abrechnungszeitraums liegen\rzu nah beieinander oder zu weit auseinander!";
    // The length is the difference of the two dates. 10 to 24 March is 14 days and refused, 25
    // March makes 15 and passes. 20 February to 19 April is 58 days, refused in country 0 but
    // accepted in country 1, where even the 73 days from 20 November to 1 February pass. A start
    // tomorrow or an end today is refused as well. A day past the month's end rolls over, so 31
    // April becomes 1 May.
    const Case cases[] = {
        {QDate(2026, 3, 20), 0, "20", 0, "19", 1, spread, {}, {}},                        // 58 days
        {QDate(2026, 3, 20), 1, "20", 0, "19", 1, nullptr, QDate(2026, 2, 20), QDate(2026, 4, 19)},
        {QDate(2026, 3, 20), 0, "10", 1, "24", 0, spread, {}, {}},                        // 14 days
        {QDate(2026, 3, 20), 0, "10", 1, "25", 0, nullptr, QDate(2026, 3, 10), QDate(2026, 3, 25)},   // 15 days
        {QDate(2026, 3, 20), 0, "21", 1, "25", 1, "Das Startdatum des Abrechnungszeitraums muss vor dem heutigen Datum liegen!", {}, {}},
        {QDate(2026, 3, 20), 0, "1", 0, "20", 0, "Das Ende des Abrechnungszeitraums muss nach dem heutigen Datum liegen!", {}, {}},
        {QDate(2026, 5, 20), 0, "31", 0, "10", 1, nullptr, QDate(2026, 5, 1), QDate(2026, 6, 10)},   // 31 April = 1 May
        {QDate(2026, 1, 10), 0, "20", 0, "25", 0, nullptr, QDate(2025, 12, 20), QDate(2026, 1, 25)},  // year wrap
        {QDate(2026, 12, 1), 1, "20", 0, "1", 2, nullptr, QDate(2026, 11, 20), QDate(2027, 2, 1)},   // December: February
        {QDate(2026, 3, 20), 0, "", 1, "25", 1, "Geben Sie den ersten Tag des aktuellen Abrechnungszeitraums an.", {}, {}},
        {QDate(2026, 3, 20), 0, "1", 1, "x", 1, "Geben Sie den letzten Tag des aktuellen Abrechnungszeitraums an.", {}, {}},
    };
    for (const Case& c : cases) {
        MonthOnOptions m(c.today, c.bLand);
        m.logic.next();   // Option1: renew
        ASSERT_EQ(m.logic.view().page, WizardPage::Period);
        BudgetWizardView& v = m.logic.view();
        // Choosing the own period moves the focus to the first day. The entries are written after
        // that, so they replace what the fields hold by then.
        m.logic.periodKindClicked(1);
        EXPECT_EQ(v.focus, QStringLiteral("txtBeginn"));
        v.txtBeginn = QString::fromLatin1(c.first);
        v.txtAbschluss = QString::fromLatin1(c.last);
        // The lists offer month names without a year, so the year must be worked out from today:
        // in January 2026 last month belongs to 2025, and in December 2026 position 2 is February
        // 2027.
        v.cmbBeginn = v.cmbBeginnItems.value(c.startItem);
        v.cmbAbschluss = v.cmbAbschlussItems.value(c.endItem);
        m.logic.next();
        const std::string label = c.today.toString(Qt::ISODate).toStdString() + " " + c.first + "-" + c.last;
        if (c.message) {
            ASSERT_EQ(m.rig.messages.shown.size(), 1) << label;
            EXPECT_EQ(m.rig.messages.shown[0].text, QString::fromUtf8(c.message)) << label;
            EXPECT_EQ(v.page, WizardPage::Period);
            EXPECT_EQ(m.rig.budget("MBudgetTyp"), QStringLiteral("0"));
        } else {
            EXPECT_TRUE(m.rig.messages.shown.isEmpty()) << label;
            EXPECT_EQ(v.page, WizardPage::Final) << label;
            EXPECT_EQ(m.rig.budget("MBudgetStart"), c.start.toString(QStringLiteral("dd.MM.yyyy"))) << label;
            EXPECT_EQ(m.rig.budget("MBudgetEnd"), c.end.toString(QStringLiteral("dd.MM.yyyy"))) << label;
        }
    }
}

TEST(BillingBudgetWizard, CalendarMonthEndsByTheRealCalendar)
{
    // 2100 is divisible by 4 but is no leap year in the Gregorian calendar, so February ends on
    // the 28th, whereas 2028 has a 29th.
    const std::pair<QDate, const char*> cases[] = {
        {QDate(2100, 2, 10), "28.02.2100"}, {QDate(2028, 2, 10), "29.02.2028"},
        {QDate(2026, 4, 10), "30.04.2026"}, {QDate(2026, 12, 10), "31.12.2026"},
    };
    for (const auto& [today, end] : cases) {
        MonthOnOptions m(today);
        // The first next() takes the old amount, the second the calendar month, which is preset
        // because the closed budget was of kind "0".
        m.logic.next();
        m.logic.next();   // calendar month
        EXPECT_EQ(m.rig.budget("MBudgetEnd"), QString::fromLatin1(end));
        EXPECT_EQ(m.rig.budget("MBudgetTyp"), QStringLiteral("0"));
        EXPECT_TRUE(m.logic.view().Label1.endsWith(
            QStringLiteral("wurde für den Kalendermonat %1 festgelegt.").arg(QLocale(QLocale::German).monthName(today.month()))));
    }
}

TEST(BillingBudgetWizard, UnstoredPeriodKeepsTheBudgetForTheNextStart)
{
    BillingRig rig(QDate(2026, 3, 16));
    meter::BudgetValues b;
    endedWeek(rig, b);
    // With the wrong key the Budgets row cannot be written. load() then returns false, closes the
    // wizard and leaves the old budget in the settings and in b, so it can be closed later.
    rig.ctx.databaseKey = QByteArrayLiteral("wrong");
    BudgetClosing logic(rig.ctx, b, BudgetKind::Week);
    EXPECT_FALSE(logic.load());
    EXPECT_EQ(logic.view().page, WizardPage::Closed);
    ASSERT_EQ(rig.messages.shown.size(), 1);
    EXPECT_TRUE(rig.messages.shown[0].text.startsWith(QStringLiteral("Das abgelaufene Wochenbudget konnte nicht")));
    EXPECT_EQ(rig.budget("WBudgetDM"), QStringLiteral(" 20"));
    EXPECT_EQ(rig.budget("WBudgetEnd"), QStringLiteral("15.03.2026"));
    EXPECT_EQ(b.sngWBudgetDM, cur("20"));

    // A row of the same period exists: the period counts as recorded and is cleared.
    rig.ctx.databaseKey = QByteArrayLiteral("k3y");
    ASSERT_TRUE(BudgetClosing(rig.ctx, b, BudgetKind::Week).load());
    meter::BudgetValues again;
    // endedWeek restores the settings of the week already recorded. The second load() succeeds
    // without adding a second row and still clears the entries, which covers a stop between
    // recording and clearing.
    endedWeek(rig, again);
    EXPECT_TRUE(BudgetClosing(rig.ctx, again, BudgetKind::Week).load());
    EXPECT_EQ(budgetRows(rig).size(), 1);
    EXPECT_EQ(rig.budget("WBudgetDM"), QStringLiteral("0"));
}

TEST(BillingBudgetWizard, FailedSumStoresNoNewMonthBudget)
{
    MonthOnOptions m(QDate(2026, 3, 20));
    m.logic.next();
    // The ended month was recorded in load(), so removing the file now makes the sum for the new
    // period fail, not the closing.
    QFile::remove(m.rig.ctx.connectionDatabase);
    m.logic.next();   // calendar month
    ASSERT_EQ(m.rig.messages.shown.size(), 1);
    EXPECT_TRUE(m.rig.messages.shown[0].text.startsWith(QStringLiteral("Die Gebühren des Budgetzeitraums")));
    EXPECT_EQ(m.logic.view().page, WizardPage::Period);
    EXPECT_FALSE(m.b.fMBudget);
    EXPECT_EQ(m.rig.budget("MBudgetDM"), QStringLiteral("0"));
    EXPECT_EQ(m.rig.budget("MBudgetCurrent"), QStringLiteral("0"));
}

TEST(BillingBudgetWizard, WithoutTheRightTheBudgetIsRenewedAsItWas)
{
    BillingRig rig(QDate(2026, 3, 15));   // a Sunday: the new week ends today
    rig.ctx.fRechtBudgetAendern = false;
    meter::BudgetValues b;
    endedWeek(rig, b);
    // b gets an end of 8 March, so the week being closed is the previous one and the new one runs
    // to today, 15 March.
    b.dWBudgetEnd = QDate(2026, 3, 8);
    BudgetClosing week(rig.ctx, b, BudgetKind::Week);
    ASSERT_TRUE(week.load());
    // Without the right, one next() leads from the result straight to the final page; the old 20 €
    // are stored without asking.
    week.next();
    EXPECT_EQ(week.view().page, WizardPage::Final);
    EXPECT_EQ(rig.budget("WBudgetDM"), QStringLiteral(" 20"));
    EXPECT_EQ(rig.budget("WBudgetEnd"), QStringLiteral("15.03.2026"));

    // load() closes the budget it is given and does not wait for its end: 19 March is still ahead
    // of the clock here.
    endedMonth(rig, b);
    BudgetClosing month(rig.ctx, b, BudgetKind::Month);
    ASSERT_TRUE(month.load());
    month.next();
    const BudgetWizardView& v = month.view();
    EXPECT_EQ(v.Label1, QStringLiteral("Für den aktuellen Abrechnungsmonat wird erneut ein Budget in Höhe von 40,00 € festgelegt."));
    // A month still passes through the option page, here as a notice without a choice, because the
    // period has to be picked next.
    EXPECT_TRUE(v.option1OutOfSight);
    EXPECT_FALSE(v.option2Visible || v.option3Visible || v.label8Visible);
    month.next();
    EXPECT_EQ(v.page, WizardPage::Period);
}

TEST(BillingBudgetWizard, DeclinedBudgetAndSwissButton)
{
    MonthOnOptions m(QDate(2026, 3, 20), 2);
    EXPECT_EQ(m.logic.view().lblBudgetDM, QStringLiteral("Fr. 40.00"));
    // Option 2 declines a new budget: the wizard closes and the amount stays at the "0" written by
    // load().
    m.logic.optionClicked(2);
    m.logic.next();
    EXPECT_EQ(m.logic.view().page, WizardPage::Closed);
    EXPECT_EQ(m.rig.budget("MBudgetDM"), QStringLiteral("0"));

    // A second rig is needed because the first wizard is closed. Country 2 writes ss where the
    // week test expects ß.
    MonthOnOptions ch(QDate(2026, 3, 20), 2);
    ch.logic.next();
    ch.logic.next();
    EXPECT_EQ(ch.logic.view().Command1Caption, QStringLiteral("Schliessen"));
}

} // namespace
} // namespace vantrel::billing::test

namespace vantrel::billing::test {
namespace {

TEST(BillingBudgetWizard, ResultTexts)
{
    struct Case {
        BudgetKind kind;
        const char* used;
        const char* saldo;
        const char* verdict;
        bool red;
    };
    // Using the budget exactly counts as kept: 40 of 40 gives a balance of zero, and one cent more
    // is over. The texts differ by kind: the month puts a blank after the plus sign and says
    // "geplantes Budget" when exceeded, the week does neither. The minus sign has no blank in
    // either.
    const Case cases[] = {
        {BudgetKind::Month, "40", "+ 0,00 €", "Sie haben Ihr Budget erfolgreich eingehalten!", false},
        {BudgetKind::Month, "40.01", "-0,01 €", "Sie haben Ihr geplantes Budget überschritten!", true},
        {BudgetKind::Week, "19.5", "+0,50 €", "Sie haben Ihr Budget erfolgreich eingehalten!", false},
        {BudgetKind::Week, "21", "-1,00 €", "Sie haben Ihr Budget überschritten!", true},
    };
    for (const Case& c : cases) {
        BillingRig rig(QDate(2026, 3, 20));
        meter::BudgetValues b;
        // Both budgets are set up and both get the used amount, but logic closes the one named by
        // c.kind.
        endedMonth(rig, b);
        endedWeek(rig, b);
        b.sngMBudgetCurrent = cur(c.used);
        b.sngWBudgetDM = cur("20");
        b.sngWBudgetCurrent = cur(c.used);
        BudgetClosing logic(rig.ctx, b, c.kind);
        ASSERT_TRUE(logic.load());
        EXPECT_EQ(logic.view().lblSaldo, QString::fromUtf8(c.saldo)) << c.used;
        EXPECT_EQ(logic.view().Label6, QString::fromUtf8(c.verdict)) << c.used;
        EXPECT_EQ(logic.view().exceeded, c.red) << c.used;
    }
}

} // namespace
} // namespace vantrel::billing::test
