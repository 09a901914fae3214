/*
 * Feeds fixed figures to the builders of the German warning texts and compares wording, number
 * format and the values a window would show. No window, clock, settings file or database takes
 * part: input is plain amounts and seconds, a meter state or an allowance record, mostly with the
 * program values that decide how money is written. The table tests are independent row by row. The
 * allowance test, in contrast, keeps changing one input record, so its blocks depend on their
 * order.
 */
#include <gtest/gtest.h>

#include "WarnRig.h"
#include "warnings/AllowanceNoticeText.h"
#include "warnings/BudgetWarningText.h"
#include "warnings/PopupTexts.h"

using namespace vantrel;
using namespace vantrel::warnings;

namespace {
// Default program values already give the German form that the tests expect: comma decimals and
// the euro sign after the amount.
format::ProgramValues germany()
{
    return format::ProgramValues{};
}
// Country and currency sign are set together because the position of the sign changes as well: 5
// is written "Fr. 5" here but "5 €" with the German values.
format::ProgramValues switzerland()
{
    format::ProgramValues v;
    v.bLand = format::Switzerland;
    v.sWaehrung = QStringLiteral("Fr.");
    return v;
}
} // namespace

TEST(WarnPopupText, WarningTexts)
{
    struct Case { QString actual; const char* expected; };
    // Whole amounts lose their decimals (5 gives "5 €", raw 55000 gives "5,50 €"). Connection
    // times are split into hours and minutes with singular and plural forms: 3660 s is one hour
    // and one minute, 9000 s two hours and 30 minutes. The suggestion text gets a finished figure
    // as a string and tells duration from charge by its ending; there " 60 min" stays in minutes,
    // while 90 and 121 are split. Its flag switches to the wording for the whole day.
    const Case cases[] = {
        {text::moneyWarning(Currency::fromUnits(5), germany()), "Sie haben bereits 5 € verbraucht!"},
        {text::moneyWarning(Currency::fromRaw(55000), germany()), "Sie haben bereits 5,50 € verbraucht!"},
        {text::moneyWarning(Currency::fromUnits(5), switzerland()), "Sie haben bereits Fr. 5 verbraucht!"},
        {text::dataWarning(1234, 0), "Es wurden bereits 1.234 MB Daten übertragen!"},
        {text::timeWarning(60), "Sie sind seit einer Minute verbunden."},
        {text::timeWarning(1800), "Sie sind seit 30 Minuten verbunden!"},
        {text::timeWarning(3600), "Sie sind seit 1 Stunde verbunden!"},
        {text::timeWarning(3660), "Sie sind seit 1 Stunde und 1 Minute verbunden!"},
        {text::timeWarning(9000), "Sie sind seit 2 Stunden und 30 Minuten verbunden!"},
        {text::warningSwitchedOff(0), "Die Gebührenwarnung wurde für den Rest der Verbindung abgeschaltet!"},
        {text::warningSwitchedOff(1), "Die Datenvolumenwarnung wurde für den Rest der Verbindung abgeschaltet!"},
        {text::warningSwitchedOff(2), "Die Zeitwarnung wurde für den Rest der Verbindung abgeschaltet!"},
        {text::suggestBreak(QStringLiteral(" 90 min"), false, QStringLiteral("€")), "Sie sind bereits 1 Stunde und 30 Minuten verbunden!"},
        {text::suggestBreak(QStringLiteral(" 60 min"), false, QStringLiteral("€")), "Sie sind bereits 60 Minuten verbunden!"},
        {text::suggestBreak(QStringLiteral(" 1 min"), false, QStringLiteral("€")), "Sie sind bereits 1 Minute verbunden!"},
        {text::suggestBreak(QStringLiteral(" 121 min"), true, QStringLiteral("€")), "Sie waren heute bereits insgesamt\n2 Stunden und 1 Minute verbunden!"},
        {text::suggestBreak(QStringLiteral("1,50 €"), true, QStringLiteral("€")), "Sie haben heute bereits 1,50 € an Gebühren\nverbraucht!"},
        {text::suggestBreak(QStringLiteral("3 €"), false, QStringLiteral("€")), "Sie haben bereits 3 € an Gebühren\nverbraucht!"},
        {text::newHour(14), "Es wurde eben 14 Uhr."},
        {text::newDay(QDate(2004, 2, 4), 0), "Es ist jetzt Mittwoch, der 4. Februar."},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports every wrong text. The
    // expected strings are UTF-8 literals and need fromUtf8 for their umlauts.
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, QString::fromUtf8(c.expected));
}

TEST(WarnPopupText, BudgetNoticeAtStart)
{
    // The first argument picks week or month, then come the budget and the amount used. Using
    // exactly 10 of 10 counts as used up, not as exceeded.
    const auto week = text::budgetOver(true, Currency::fromUnits(10), Currency::fromUnits(10), germany());
    EXPECT_EQ(week.heading, QStringLiteral("Wochenbudget aufgebraucht!"));
    EXPECT_TRUE(week.text.startsWith(QStringLiteral("Das aktuelle Wochenbudget wurde aufgebraucht!")));
    // Raw 125000 is 12.50, which exceeds the budget of 10 by 2.50; that difference is the balance
    // expected below.
    const auto month = text::budgetOver(false, Currency::fromUnits(10), Currency::fromRaw(125000), germany());
    EXPECT_EQ(month.heading, QStringLiteral("Monatsbudget überschritten!"));
    EXPECT_EQ(month.period, QStringLiteral("Dieser Abrechnungsmonat"));
    EXPECT_EQ(month.saldo, QStringLiteral("2,50 €"));
}

namespace {
// Builds a budget of 20 of which the given percentage is used: 75 gives 15 used and 5 left, 107
// gives 21.40 and thus 1.40 too much. Week and month get the same figures, so a difference between
// the texts can come only from the kind passed to the text builder.
meter::MeterState budgetState(int percentOfTwenty)
{
    meter::MeterState s;
    s.budgets.sngMBudgetDM = Currency::fromUnits(20);
    s.budgets.sngMBudgetCurrent = Currency::fromUnits(20).mulDiv(percentOfTwenty, 100);
    s.budgets.sngWBudgetDM = s.budgets.sngMBudgetDM;
    s.budgets.sngWBudgetCurrent = s.budgets.sngMBudgetCurrent;
    return s;
}
} // namespace

TEST(WarnBudgetText, BudgetPercentHeadingsAndRows)
{
    // Kind 0 is the week and 1 the month. Below 100 % the notice depends on the alarm switch,
    // which is why the 75 % row without alarms shows nothing; the overrun at 107 % appears even
    // without it. From 108 % the text changes from just exceeded to further exceeded and names the
    // excess, here 8 %. The pie stops at 100. At exactly 100 % the heading already says exceeded,
    // but the rest is 0,00 and not red.
    struct Case { int kind; int percent; bool alarms; const char* heading; const char* text; const char* label7; const char* rest; bool red; int pie; bool show; };
    const Case cases[] = {
        {1, 75, true, "Monatsbudget", "Sie haben mittlerweile 75 % Ihres Monatsbudgets verbraucht.\n\nEvtl. sollten Sie die Verbindung jetzt trennen.", "Übrig:", "5,00 €", false, 75, true},
        {0, 50, true, "Wochenbudget", "Sie haben mittlerweile 50 % Ihres Wochenbudgets verbraucht.\n\nEvtl. sollten Sie die Verbindung jetzt trennen.", "Übrig:", "10,00 €", false, 50, true},
        {1, 75, false, "", "", "Übrig:", "", false, 0, false},
        {1, 107, false, "Monatsbudget überschritten!", "Sie haben eben Ihr Monatsbudget überschritten. Sie sollten jetzt die Verbindung trennen und auf weitere Verbindungen in diesem Monat verzichten, um das Budget nicht weiter zu überschreiten.", "Überschritten um:", "1,40 €", true, 100, true},
        {1, 108, true, "Monatsbudget weiter überschritten!", "Sie haben Ihr Monatsbudget mittlerweile um 8 % überschritten. Sie sollten jetzt die Verbindung sofort trennen und auf weitere Verbindungen in diesem Monat unter allen Umständen verzichten, um das Budget nicht noch mehr zu überschreiten.", "Überschritten um:", "1,60 €", true, 100, true},
        {0, 130, true, "Wochenbudget weiter überschritten!", "Sie haben Ihr Wochenbudget mittlerweile um 30 % überschritten. Sie sollten jetzt die Verbindung sofort trennen und auf weitere Verbindungen in dieser Woche unter allen Umständen verzichten, um das Budget nicht noch mehr zu überschreiten.", "Überschritten um:", "6,00 €", true, 100, true},
        {0, 100, true, "Wochenbudget überschritten!", "Sie haben eben Ihr Wochenbudget überschritten. Sie sollten jetzt die Verbindung trennen und auf weitere Verbindungen in dieser Woche verzichten, um das Budget nicht weiter zu überschreiten.", "Überschritten um:", "0,00 €", false, 100, true},
    };
    for (const Case& c : cases) {
        // The fourth argument is the alarm switch that the rows vary. The last one asks for the
        // sound and stays off here.
        const auto t = BudgetWarningText::make(c.kind, budgetState(c.percent), germany(), c.alarms, true, false);
        // Adds the percentage to each failure message, since the loop body looks the same for all
        // rows.
        SCOPED_TRACE(c.percent);
        EXPECT_EQ(t.show, c.show);
        // A notice that is not shown has no texts worth comparing, so the remaining columns of
        // such a row are fillers.
        if (!c.show)
            continue;
        EXPECT_EQ(t.heading, QString::fromUtf8(c.heading));
        EXPECT_EQ(t.text, QString::fromUtf8(c.text));
        EXPECT_EQ(t.label7, QString::fromUtf8(c.label7));
        EXPECT_EQ(t.budget, QStringLiteral("20,00 €"));
        EXPECT_EQ(t.rest, QString::fromUtf8(c.rest));
        EXPECT_EQ(t.restRed, c.red);
        EXPECT_EQ(t.piePercent, c.pie);
    }
}

TEST(WarnBudgetText, FreeTimeAndFreeVolume)
{
    meter::MeterState s;
    s.provName = QStringLiteral("Surf60");
    // Free time is held in seconds: 7200 in total with 5400 left means 1800 used, or 25 %. The
    // total is a whole number of hours and reads as 2 Freistunden in the sentence, whereas the
    // figures beside it stay in minutes: 120, 30 and 90.
    s.ProvFreiminutenGesamt = 7200;
    s.ProvFreiminutenRest = 5400;
    auto t = BudgetWarningText::make(2, s, germany(), true, true, true);
    EXPECT_EQ(t.heading, QStringLiteral("Internet-Freiminuten"));
    EXPECT_EQ(t.text, QStringLiteral("Sie haben mittlerweile 25 % Ihrer 2 Freistunden bei Surf60 verbraucht. Bitte bedenken Sie, dass zeitabhängige Nutzungsgebühren anfallen werden, sobald Sie Ihre Freiminuten komplett aufgebraucht haben werden."));
    EXPECT_EQ(t.label4, QStringLiteral("Freiminuten:"));
    EXPECT_EQ(t.budget + QLatin1Char('|') + t.used + QLatin1Char('|') + t.rest, QStringLiteral("120 min|30 min|90 min"));
    EXPECT_TRUE(t.playSound);
    // 5400 s is one and a half hours, not a whole number, so the sentence names 90 Freiminuten
    // instead of hours. Half of it is left, hence 50 %.
    s.ProvFreiminutenGesamt = 5400;
    s.ProvFreiminutenRest = 2700;
    t = BudgetWarningText::make(2, s, germany(), true, true, false);
    EXPECT_TRUE(t.text.contains(QStringLiteral("50 % Ihrer 90 Freiminuten bei Surf60")));

    // 259 of 1000 bytes is 25.9 %, and both text and pie must show 25: the percentage is not
    // rounded up to 26. The tiny byte counts serve only for the percentage; the MB figures come
    // ready formatted from the labels set below.
    s.cProvTrafficKontingent = 1000;
    s.cGesamtTrafficAbrechnungszeitraumBytes = 259;
    s.labels.lblVolumenFreiMB = QStringLiteral("1.000,00 MB");
    s.labels.lblVolumenVerbrauchtMB = QStringLiteral("259,00 MB");
    s.labels.lblVolumenUebrigMB = QStringLiteral("741,00 MB");
    t = BudgetWarningText::make(3, s, germany(), true, true, false);
    EXPECT_EQ(t.heading, QStringLiteral("Freies Datenvolumen"));
    EXPECT_EQ(t.text, QStringLiteral("Sie haben mittlerweile 25 % der 1.000,00 MB Ihres Freivolumens bei Surf60 verbraucht. Bitte bedenken Sie: Sobald Sie Ihr Freivolumen komplett aufgebraucht haben werden, wird nach verbrauchtem Datenvolumen abgerechnet!"));
    EXPECT_EQ(t.label4, QStringLiteral("Freivolumen:"));
    EXPECT_EQ(t.rest, QStringLiteral("741,00 MB"));
    EXPECT_EQ(t.piePercent, 25);
}

TEST(WarnAllowanceText, CasesAndUnits)
{
    // This record lives through the whole test. The refill provider selects the kind of notice and
    // bIsTraffic chooses between volume and minutes, so each block changes just those fields and
    // the figures its text needs.
    AllowanceNoticeInput in;
    in.provName = QStringLiteral("Surf60");
    in.nextBillingDate = QDate(2004, 3, 1);
    in.ProvFreiminutenGesamt = 3600;
    in.rateText = QStringLiteral("1,59 Cent/min");

    // This value acts as a marker for the reached maximum charge and not as a tariff name: the
    // expected text speaks of Surf60, taken from provName.
    in.RefillProvider = QStringLiteral("Alla guud");
    auto t = AllowanceNoticeText::make(in, germany());
    EXPECT_EQ(t.heading, QStringLiteral("Maximalgebühr"));
    EXPECT_EQ(t.text, QStringLiteral("Sie haben eben das monatliche Maximum für Gebühren bei Surf60 erreicht. \n\nSie können ab sofort Surf60 bis zum nächsten Abrechnungstag am 1. März nutzen, ohne dass zusätzliche Gebühren anfallen."));

    // With the tariff's own name here the notice reports a refill, and its amounts come from the
    // refill record instead of the quota of the running connection.
    in.RefillProvider = QStringLiteral("Surf60");
    in.bIsTraffic = true;
    // No free seconds, 1500000000 bytes and a base of 1000: divided by 1000 twice, that is 1500
    // MB.
    in.refill = {QStringLiteral("Surf60"), 0, 1500000000, 1000};
    t = AllowanceNoticeText::make(in, germany());
    EXPECT_EQ(t.heading, QStringLiteral("Freivolumen neu aufgefüllt!"));
    EXPECT_EQ(t.text, QStringLiteral("Ihr Freivolumenkontingent bei Surf60 wurde inzwischen neu aufgefüllt. Für den aktuellen Abrechnungsmonat stehen Ihnen nun wieder 1500 MB an freiem Datenvolumen zur Verfügung.\n\nVolumenbasierte Gebühren fallen bei der Nutzung von Surf60 erst dann wieder an, sobald Sie Ihr eben neu erhaltenes Freivolumen verbraucht haben werden."));
    // With base 1024 the same bytes are 1430.5 MB, and the fraction is cut off.
    in.refill.DatenvolumenBasis = 1024;
    EXPECT_TRUE(AllowanceNoticeText::make(in, germany()).text.contains(QStringLiteral(" 1430 MB ")));

    in.bIsTraffic = false;
    // 18000 s / 60 = 300 free minutes; the volume left in the record must not show up in this
    // text.
    in.refill.Freisekunden = 18000;
    t = AllowanceNoticeText::make(in, germany());
    EXPECT_EQ(t.heading, QStringLiteral("Freiminuten neu aufgefüllt!"));
    EXPECT_EQ(t.text, QStringLiteral("Ihr Freiminutenkontingent bei Surf60 wurde inzwischen neu aufgefüllt. Für den aktuellen Abrechnungsmonat stehen Ihnen nun wieder 300 Freiminuten zur Verfügung.\n\nZeitabhängige Gebühren fallen bei der Nutzung von Surf60 erst dann wieder an, sobald Sie Ihre eben neu erhaltenen Freiminuten verbraucht haben werden."));

    // An empty refill provider means that the allowance is used up. The amount due at the next
    // billing date then comes from the quota: 1073741824 / 1048576 = 1024 MB. The price of 0.015
    // per unit of 1048576 bytes becomes 1,50 Cent pro MB.
    in.RefillProvider.clear();
    in.bIsTraffic = true;
    in.cProvTrafficKontingent = 1073741824;
    in.cTrafficEinheitBytes = 1048576;
    in.slTrafficEinheitPreis = 0.015f;
    t = AllowanceNoticeText::make(in, germany());
    EXPECT_EQ(t.heading, QStringLiteral("Freivolumen aufgebraucht!"));
    EXPECT_EQ(t.priceText, QStringLiteral("1,50 Cent pro MB"));
    EXPECT_EQ(t.text, QStringLiteral("Sie haben eben Ihr monatliches Freivolumen bei Surf60 aufgebraucht. Ab sofort fallen Gebühren auf Datenvolumenbasis an (1,50 Cent pro MB).\n\nSie erhalten am 1. März erneut 1024 MB an Freivolumen bei Surf60."));
    EXPECT_EQ(t.lblFreivolumenVoll, QStringLiteral("Ihr Surf60-Freivolumen ist für diesen Abrechnungsmonat aufgebraucht. Sie erhalten am 1. März erneut 1024 MB an Freivolumen."));
    // Without a unit size there is no price per amount to name, so the whole sentence about new
    // charges drops out while the renewal date stays.
    in.cTrafficEinheitBytes = 0;
    EXPECT_EQ(AllowanceNoticeText::make(in, germany()).text, QStringLiteral("Sie haben eben Ihr monatliches Freivolumen bei Surf60 aufgebraucht.\n\nSie erhalten am 1. März erneut 1024 MB an Freivolumen bei Surf60."));

    // Back to minutes: the 3600 s set at the top are the 60 Freiminuten, and the price is the
    // ready-made rate text.
    in.bIsTraffic = false;
    in.provEnthaeltTelgebuehren = true;
    in.soundFlags = true;
    t = AllowanceNoticeText::make(in, germany());
    EXPECT_EQ(t.heading, QStringLiteral("Freiminuten aufgebraucht!"));
    EXPECT_EQ(t.text, QStringLiteral("Sie haben eben Ihre monatlichen Freiminuten bei Surf60 aufgebraucht. Ab sofort fallen auch zeitabhängige Surf60-Gebühren während der Verbindung an (zur Zeit 1,59 Cent/min).\n\nSie erhalten am 1. März erneut 60 Freiminuten bei Surf60."));
    EXPECT_EQ(t.lblFreistundenVoll, QStringLiteral("Ihre Surf60-Freiminuten sind für diesen Abrechnungsmonat aufgebraucht. Sie erhalten am 1. März erneut 60 Freiminuten."));
    EXPECT_TRUE(t.playSound);
    // When the provider's price does not include telephone charges, the text says that both add
    // up, and a warning about the extra cost replaces the sentence with the renewal date.
    in.provEnthaeltTelgebuehren = false;
    EXPECT_EQ(AllowanceNoticeText::make(in, germany()).text, QStringLiteral("Sie haben eben Ihre monatlichen Freiminuten bei Surf60 aufgebraucht. Ab sofort fallen zuzüglich zu den Telefongebühren auch zeitabhängige Surf60-Gebühren während der Verbindung an (zur Zeit 1,59 Cent/min).\n\nBitte denken Sie daran, dass diese zeitabhängigen Providergebühren eine erhebliche finanzielle Zusatzbelastung darstellen können!"));

    // The largest fitting unit is named and a count of one is left out, as with GB. 1000000 bytes
    // is no full binary megabyte and reads as 1000 KB, while 1572864 / 1048576 gives 1,5 MB.
    EXPECT_EQ(dataUnitText(1000000, 0), QStringLiteral(" pro 1000 KB"));
    EXPECT_EQ(dataUnitText(1073741824, 0), QStringLiteral(" pro GB"));
    EXPECT_EQ(dataUnitText(2097152, 0), QStringLiteral(" pro 2 MB"));
    EXPECT_EQ(dataUnitText(1572864, 0), QStringLiteral(" pro 1,5 MB"));
}
