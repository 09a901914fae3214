/*
 * Checks how a date, a holiday name and a country code become a day tariff and a holiday text, and
 * how that text becomes the greeting window. Table tests feed dayTypeOf and holidayGreeting
 * directly, since both get their input as arguments. The DateRoutine and form tests go through a
 * BillingRig, whose clock is moved by hand, so a change of date or a 90-second wait takes no real
 * time. DayState carries the result from one run of the routine to the next, so the order of the
 * calls matters there. A last, short test looks at the upgrade progress window.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "BillingRig.h"
#include "TestEnv.h"
#include "billing/DateRoutine.h"
#include "billing/HolidayGreeting.h"
#include "billing/frmFeiertagsgruss.h"
#include "billing/frmUpdate.h"

namespace vantrel::billing::test {
namespace {

TEST(BillingDayType, Table)
{
    struct Case {
        QDate date;
        // Country codes in these tests: 0 is Germany, 1 Austria, 2 Switzerland.
        int bLand;
        const char* holiday;
        int tagtarif;
        const char* isFeiertag;
    };
    // In these rows tagtarif 1 is a plain working day, 2 a weekend, 3 a holiday or a German
    // weekend in the Christmas period, and 5 a German working day in that period. A holiday name
    // outranks the weekday: 3 October 2026 is a Saturday and would give 2 without its name.
    const Case cases[] = {
        {QDate(2026, 3, 17), 0, "", 1, ""},                                       // Tuesday
        {QDate(2026, 3, 21), 0, "", 2, ""},                                       // Saturday
        {QDate(2026, 3, 22), 1, "", 2, ""},                                       // Sunday
        {QDate(2026, 10, 3), 0, "der 3. Oktober", 3, "Feiertag (3. Oktober)"},   // "der " is dropped
        {QDate(2026, 5, 14), 1, "Christi Himmelfahrt", 3, "Feiertag (Christi Himmelfahrt)"},
        {QDate(2024, 12, 28), 0, "", 3, "Wochenende in der Weihnachtszeit"},     // Saturday
        {QDate(2026, 12, 29), 0, "", 5, "Werktag in der Weihnachtszeit"},        // Tuesday
        {QDate(2026, 12, 27), 0, "", 3, "Wochenende in der Weihnachtszeit"},     // Sunday
        {QDate(2026, 12, 31), 0, "", 1, ""},                                      // after the period
        {QDate(2024, 12, 28), 1, "", 2, ""},                                      // Austria: no Christmas period
        {QDate(2026, 12, 29), 1, "", 1, ""},
        {QDate(2026, 12, 29), 2, "", 1, ""},
        {QDate(2026, 12, 26), 0, "2. Weihnachtstag", 3, "Feiertag (2. Weihnachtstag)"},
    };
    for (const Case& c : cases) {
        const DayState d = dayTypeOf(c.date, QString::fromUtf8(c.holiday), c.bLand);
        // The country goes into the message because 29 December 2026 stands in the table three
        // times, with 5 for Germany and 1 for the other two.
        EXPECT_EQ(d.tagtarif, c.tagtarif) << c.date.toString(Qt::ISODate).toStdString() << " " << c.bLand;
        EXPECT_EQ(d.IsFeiertag, QString::fromUtf8(c.isFeiertag)) << c.date.toString(Qt::ISODate).toStdString();
    }
}

TEST(BillingDateRoutine, RunsOncePerDateWithTheStoredHoliday)
{
    BillingRig rig(QDate(2026, 10, 2));   // Friday; the list of the new database has no 2026 rows
    // The row is for 3 October, so the run on the 2nd finds no name and Friday stays an ordinary
    // working day.
    rig.connections().execute(QStringLiteral("INSERT INTO Feiertage (Datum, Feiertag) VALUES (?, ?)"),
                              {db::Value(OleDate::fromDate(QDate(2026, 10, 3))), db::Value(QStringLiteral("der 3. Oktober"))});
    // The callbacks capture both variables by reference, so the test can flip visible later and
    // read calls. Both are declared before the routine and so outlive it.
    bool visible = false;
    QStringList calls;
    DateRoutine routine(rig.ctx, {[&] { return visible; }, [&] { calls << QStringLiteral("budgets"); },
                                  [&] { calls << QStringLiteral("tariffs"); }});
    DayState s;
    s.OnRun = true;
    EXPECT_FALSE(routine.run(s));   // the start is still running
    s.OnRun = false;
    // Succeeds on the same date as the refused call, so a run blocked by OnRun must not mark the
    // date as done.
    EXPECT_TRUE(routine.run(s));
    EXPECT_EQ(s.tagtarif, 1);
    EXPECT_EQ(s.lastDateText, QStringLiteral("02.10.2026"));
    EXPECT_FALSE(routine.run(s));   // same date
    EXPECT_TRUE(calls.isEmpty());   // start window hidden

    rig.clock.setNow(QDateTime(QDate(2026, 10, 3), QTime(0, 0, 2)));   // the date changes while the counter runs
    visible = true;
    EXPECT_TRUE(routine.run(s));
    // 3 October 2026 is a Saturday; 3 instead of 2 shows that the stored row was found.
    EXPECT_EQ(s.tagtarif, 3);
    EXPECT_EQ(s.IsFeiertag, QStringLiteral("Feiertag (3. Oktober)"));
    // Budgets are refreshed before tariffs, once each.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("budgets"), QStringLiteral("tariffs")}));

    // An unreadable database gives no holiday; the other rules still apply.
    rig.ctx.databaseKey = QByteArrayLiteral("wrong");
    // The date has to move on as well, or run would return false for a date it has already
    // handled. 4 October is a Sunday, hence the 2 below.
    rig.clock.setNow(QDateTime(QDate(2026, 10, 4), QTime(9, 0)));
    EXPECT_TRUE(routine.run(s));
    EXPECT_EQ(s.tagtarif, 2);
    // The state still held the text of 3 October before this run, so an empty value shows that it
    // was replaced.
    EXPECT_TRUE(s.IsFeiertag.isEmpty());
}

TEST(BillingHolidayGreeting, TextsByCountryAndDate)
{
    // hint says just whether a hint is expected. after is the holiday text as handed back: with
    // "der " in front for Germany, unchanged for Austria and Switzerland.
    struct Case {
        QDate date;
        int bLand;
        const char* isFeiertag;
        const char* title;
        const char* text;
        bool hint;
        HolidayGreetingText::Picture picture;
        const char* after;
    };
    using P = HolidayGreetingText::Picture;
    // The hint goes with a statutory holiday on a working day: Monday 5 October and Friday 25
    // December have it, Saturday 1 August does not. 24 and 31 December are Thursdays but no
    // statutory holidays, so they go without it.
    const Case cases[] = {
        {QDate(2026, 10, 3), 0, "Feiertag (3. Oktober)", "Schönen Feiertag!",
         "Heute ist Feiertag (3. Oktober), ein Feiertag in ganz Deutschland.", false, P::Holiday,
         "der Feiertag (3. Oktober)"},   // a Saturday: no hint
        {QDate(2026, 10, 5), 0, "Feiertag (X)", "Schönen Feiertag!",
         "Heute ist Feiertag (X), ein Feiertag in ganz Deutschland. Bei vielen Anbietern gelten heute vergünstigte Tarife.",
         true, P::Holiday, "der Feiertag (X)"},
        {QDate(2026, 12, 24), 0, "Feiertag (Heiligabend)", "Frohe Weihnachten!",
         "Heute ist Feiertag (Heiligabend). Dies ist zwar kein gesetzlicher Feiertag, dennoch gelten bei vielen "
         "Anbietern heute vergünstigte Tarife.",
         false, P::Christmas, "der Feiertag (Heiligabend)"},
        {QDate(2026, 12, 25), 0, "Feiertag (1. Weihnachtstag)", "Frohe Weihnachten!",
         "Heute ist Feiertag (1. Weihnachtstag), ein gesetzlicher Feiertag in ganz Deutschland. Bei vielen Anbietern "
         "gelten heute vergünstigte Tarife.",
         true, P::Christmas, "der Feiertag (1. Weihnachtstag)"},
        {QDate(2026, 12, 31), 0, "Feiertag (Silvester)", "Einen guten Rutsch!",
         "Heute ist Feiertag (Silvester). Dies ist zwar kein gesetzlicher Feiertag, dennoch gelten bei vielen "
         "Anbietern heute vergünstigte Tarife.",
         false, P::None, "der Feiertag (Silvester)"},
        {QDate(2026, 12, 8), 1, "Feiertag (Mariä Empfängnis)", "Schönen Feiertag!",
         "Heute ist Feiertag (Mariä Empfängnis), ein gesetzlicher Feiertag in Österreich. Bei vielen Abietern gelten "
         "heute vergünstigte Tarife.",
         true, P::FlagAustria, "Feiertag (Mariä Empfängnis)"},
        {QDate(2026, 8, 1), 2, "Feiertag (Bundesfeier)", "Schönen Feiertag!",
         "Heute ist Feiertag (Bundesfeier), ein gesetzlicher Feiertag in der gesamten Schweiz.", false,
         P::FlagSwitzerland, "Feiertag (Bundesfeier)"},
    };
    for (const Case& c : cases) {
        const HolidayGreetingText g = holidayGreeting(c.date, QString::fromUtf8(c.isFeiertag), c.bLand);
        const std::string label = c.date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(g.title, QString::fromUtf8(c.title)) << label;
        EXPECT_EQ(g.text, QString::fromUtf8(c.text)) << label;
        EXPECT_EQ(!g.hint.isEmpty(), c.hint) << label;
        EXPECT_EQ(g.picture, c.picture) << label;
        EXPECT_EQ(g.isFeiertagAfter, QString::fromUtf8(c.after)) << label;
    }
    // The loop compares only whether a hint exists, so its wording is checked once here.
    EXPECT_EQ(holidayGreeting(QDate(2026, 10, 5), QStringLiteral("X"), 0).hint,
              QStringLiteral("In der Regel berechnen heute die Anbieter die Wochenend-Tarife, obwohl heute kein "
                             "Wochenende ist. Vantrel berücksichtigt dies automatisch."));
}

TEST(BillingHolidayGreeting, FormClosesAfterNinetySecondsAndRemembersTheTick)
{
    BillingRig rig(QDate(2026, 12, 25));
    QString isFeiertag = QStringLiteral("Feiertag (1. Weihnachtstag)");
    // The form rewrites the string it is given, so a variable is passed and read back below. The
    // label keeps the text without "der ".
    frmFeiertagsgruss form(rig.ctx, isFeiertag);
    form.show();
    EXPECT_EQ(isFeiertag, QStringLiteral("der Feiertag (1. Weihnachtstag)"));
    EXPECT_EQ(form.lblTitel->text(), QStringLiteral("Frohe Weihnachten!"));
    EXPECT_TRUE(form.lblText->text().startsWith(QStringLiteral("Heute ist Feiertag (1. Weihnachtstag), ein gesetzlicher")));
    // Lets the window paint before the picture is taken; no check depends on the picture.
    QApplication::processEvents();
    form.grab().save(vantrel::test::outputDir() + QStringLiteral("/billing-holiday-greeting.png"));

    QTest::mouseClick(form.chkNichtMehrAnzeigen, Qt::LeftButton);
    // Two steps of 45000 ms make the 90 seconds: after the first the form must still be open,
    // after the second it must have closed without a click.
    rig.clock.advance(45000);
    EXPECT_TRUE(form.isVisible());
    rig.clock.advance(45000);
    EXPECT_FALSE(form.isVisible());
    // The key ends in the date, so the tick is stored for this one day.
    EXPECT_EQ(rig.settings->get(rig.ctx.sectionDontShow(), QStringLiteral("HolidayGreetings25.12.2026")), QStringLiteral("1"));

    // Closed by OK without the tick: nothing is remembered.
    BillingRig other(QDate(2026, 10, 3));
    QString text = QStringLiteral("Feiertag (3. Oktober)");
    frmFeiertagsgruss second(other.ctx, text);
    second.show();
    QTest::mouseClick(second.cmdOK, Qt::LeftButton);
    EXPECT_FALSE(second.isVisible());
    // A key that was not written reads as an empty string.
    EXPECT_TRUE(other.settings->get(other.ctx.sectionDontShow(), QStringLiteral("HolidayGreetings03.10.2026")).isEmpty());
}

TEST(BillingHolidayGreeting, UpgradeProgressWindow)
{
    auto* w = new frmUpdate;
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Vantrel"));
    EXPECT_EQ(w->Label1->text(), QStringLiteral("Verbindungsdatenbank umwandeln..."));
    delete w;
}

} // namespace
} // namespace vantrel::billing::test
