/*
 * Builds the wording of the holiday greeting from the date, the day's holiday text and the country
 * number, without reading a clock or settings. Countries 1 and 2 are finished in an early branch;
 * other values go through a choice by month and day, after which the article and the weekday
 * tariff note are added.
 */
#include "billing/HolidayGreeting.h"

#include "budget/BudgetText.h"

namespace vantrel::billing {

HolidayGreetingText holidayGreeting(const QDate& today, const QString& isFeiertag, int bLand)
{
    HolidayGreetingText g;
    // Qt counts Monday as 1 and Sunday as 7, so this is Monday to Friday.
    const bool weekday = today.dayOfWeek() <= 5;
    const QString head = QStringLiteral("Heute ist ") + isFeiertag;
    g.isFeiertagAfter = isFeiertag;
    if (bLand == 1 || bLand == 2) {
        g.title = QStringLiteral("Schönen Feiertag!");
        g.picture = bLand == 1 ? HolidayGreetingText::Picture::FlagAustria
                               : HolidayGreetingText::Picture::FlagSwitzerland;
        const QString where = bLand == 1 ? QStringLiteral(", ein gesetzlicher Feiertag in Österreich.")
                                         : QStringLiteral(", ein gesetzlicher Feiertag in der gesamten Schweiz.");
        g.text = head + where;
        if (weekday) {
            g.text += QStringLiteral(" Bei vielen Abietern gelten heute vergünstigte Tarife.");
            g.hint = QStringLiteral("In der Regel berechnen heute die Anbieter die Wochenend-Tarife, obwohl heute "
                                    "kein Wochenende ist.");
        }
        return g;
    }

    const int d = today.day();
    const QString notLegal = QStringLiteral(". Dies ist zwar kein gesetzlicher Feiertag, dennoch gelten bei vielen "
                                            "Anbietern heute vergünstigte Tarife.");
    const QString legal = QStringLiteral(", ein gesetzlicher Feiertag in ganz Deutschland.");
    // Outside December one text serves all dates. In December the day decides: 24 and 31 get the
    // "not a legal holiday" wording, the other days the legal one.
    if (today.month() != 12) {
        g.title = QStringLiteral("Schönen Feiertag!");
        g.text = head + QStringLiteral(", ein Feiertag in ganz Deutschland.");
        g.picture = HolidayGreetingText::Picture::Holiday;
    } else if (d == 31) {
        g.title = QStringLiteral("Einen guten Rutsch!");
        g.text = head + notLegal;
    } else if (d == 24) {
        g.title = QStringLiteral("Frohe Weihnachten!");
        g.text = head + notLegal;
        g.picture = HolidayGreetingText::Picture::Christmas;
    } else if (d == 25 || d == 26) {
        g.title = QStringLiteral("Frohe Weihnachten!");
        g.text = head + legal;
        g.picture = HolidayGreetingText::Picture::Christmas;
    } else {
        g.title = QStringLiteral("Schönen Feiertag!");
        g.text = head + legal;
        g.picture = HolidayGreetingText::Picture::Holiday;
    }
    // Only the returned text gets the article, since head is already built: "Feiertag (Neujahr)"
    // becomes "der Feiertag (Neujahr)". Both spellings are tested because the search is
    // case-sensitive.
    if (isFeiertag.contains(QLatin1String("tag")) || isFeiertag.contains(QLatin1String("Tag")))
        g.isFeiertagAfter = QStringLiteral("der ") + isFeiertag;
    // 24 and 31 December are left out because their text already speaks of cheaper tariffs.
    // Thursday 25 December 2025 gets the sentence and the hint, Wednesday 24 December neither.
    if (weekday && !(today.month() == 12 && (d == 24 || d == 31))) {
        g.text += QStringLiteral(" Bei vielen Anbietern gelten heute vergünstigte Tarife.");
        g.hint = QStringLiteral("In der Regel berechnen heute die Anbieter die Wochenend-Tarife, obwohl heute kein "
                                "Wochenende ist. Vantrel berücksichtigt dies automatisch.");
    }
    return g;
}

// With the date in the key, a choice stored for one day does not silence the greeting of another.
QString holidayGreetingKey(const QDate& today)
{
    return QStringLiteral("HolidayGreetings") + dateText(today);
}

} // namespace vantrel::billing
