/*
 * Builds the texts, amounts and pie percentage of a warning from the meter state. kind 0 is the
 * weekly budget, 1 the monthly one, 2 the free minutes and any other value the free volume. Each
 * branch works out a percentage p, which enters the wording as it is and is limited only at the
 * end, for the pie. The caller has to look at show before using the rest.
 */
#include "BudgetWarningText.h"

#include "format/CurrencyFormat.h"

#include <algorithm>
#include <cmath>

namespace vantrel::warnings {

BudgetWarningText BudgetWarningText::make(int kind, const meter::MeterState& s, const format::ProgramValues& v,
                                          bool alarmsOn, bool budgetAlarmOn, bool soundFlags)
{
    BudgetWarningText t;
    // Set before any return, so it is filled in even when show turns out false.
    t.playSound = soundFlags;
    int p = 0;
    if (kind == 0 || kind == 1) {
        const bool week = kind == 0;
        const Currency a = week ? s.budgets.sngWBudgetDM : s.budgets.sngMBudgetDM;
        const Currency c = week ? s.budgets.sngWBudgetCurrent : s.budgets.sngMBudgetCurrent;
        // A budget of 0 counts as fully used (no division by zero).
        p = a > Currency() ? int(std::nearbyint(c.toDouble() / a.toDouble() * 100.0)) : 100;
        const QString name = week ? QStringLiteral("Wochenbudget") : QStringLiteral("Monatsbudget");
        const QString period = week ? QStringLiteral("in dieser Woche") : QStringLiteral("in diesem Monat");
        // The amounts decide here, not the rounded p: 19.95 of 20.00 gives p = 100 and is still
        // below the budget. Reaching the budget exactly counts as exceeded. The alarm switches are
        // not consulted in this case, only below the budget.
        if (c >= a) {
            t.label7 = QStringLiteral("Überschritten um:");
            // 21.00 of 20.00 gives p = 105 and the first wording; 22.00 gives 110 and the stronger
            // one, which names an excess of 10 %. A budget of 0 has p = 100 and so gets the first.
            if (p > 107) {
                t.heading = name + QStringLiteral(" weiter überschritten!");
                t.text = QStringLiteral("Sie haben Ihr ") + name + QStringLiteral(" mittlerweile um ") + QString::number(p - 100)
                    + QStringLiteral(" % überschritten. Sie sollten jetzt die Verbindung sofort trennen und auf weitere Verbindungen ")
                    + period + QStringLiteral(" unter allen Umständen verzichten, um das Budget nicht noch mehr zu überschreiten.");
            } else {
                t.heading = name + QStringLiteral(" überschritten!");
                t.text = QStringLiteral("Sie haben eben Ihr ") + name
                    + QStringLiteral(" überschritten. Sie sollten jetzt die Verbindung trennen und auf weitere Verbindungen ")
                    + period + QStringLiteral(" verzichten, um das Budget nicht weiter zu überschreiten.");
            }
        } else {
            if (!alarmsOn || !budgetAlarmOn) {
                // On this way out the texts, amounts and piePercent are not filled in.
                t.show = false;
                return t;
            }
            t.heading = name;
            t.text = QStringLiteral("Sie haben mittlerweile ") + QString::number(p) + QStringLiteral(" % Ihres ") + name
                + QStringLiteral("s verbraucht.") + QStringLiteral("\n\n") + QStringLiteral("Evtl. sollten Sie die Verbindung jetzt trennen.");
        }
        t.budget = format::VNFormatCurrency(a, v.iCurrencyDecimals, v);
        t.used = format::VNFormatCurrency(c, v.iCurrencyDecimals, v);
        // Subtracting the smaller from the larger keeps the amount from going negative; restRed
        // tells the two cases apart. With a budget of 20, both 22 and 18 used give 2, in red only
        // for 22.
        t.rest = format::VNFormatCurrency(c > a ? c - a : a - c, v.iCurrencyDecimals, v);
        t.restRed = c > a;
    } else if (kind == 2) {
        const qint32 g = s.ProvFreiminutenGesamt;
        const qint32 r = s.ProvFreiminutenRest;
        // g and r are seconds: 72000 in all with 18000 left gives 54000 / 72000, so 75 %. Without
        // an allowance it counts as fully used.
        p = g > 0 ? int(std::nearbyint(double(g - r) / double(g) * 100.0)) : 100;
        t.heading = QStringLiteral("Internet-Freiminuten");
        // Whole hours are named as hours: 72000 gives 20 Freistunden, 5400 gives 90 Freiminuten.
        // The test g > 0 keeps an allowance of 0 in minutes, since 0 % 3600 is 0 as well.
        const QString middle = g % 3600 == 0 && g > 0 ? QString::number(g / 3600) + QStringLiteral(" Freistunden bei ")
                                                      : QString::number(g / 60) + QStringLiteral(" Freiminuten bei ");
        t.text = QStringLiteral("Sie haben mittlerweile ") + QString::number(p) + QStringLiteral(" % Ihrer ") + middle + s.provName
            + QStringLiteral(" verbraucht. Bitte bedenken Sie, dass zeitabhängige Nutzungsgebühren anfallen werden, sobald Sie Ihre Freiminuten komplett aufgebraucht haben werden.");
        t.label4 = QStringLiteral("Freiminuten:");
        t.budget = QString::number(g / 60) + QStringLiteral(" min");
        t.used = QString::number((g - r) / 60) + QStringLiteral(" min");
        t.rest = QString::number(r / 60) + QStringLiteral(" min");
    } else {
        const qint64 k = s.cProvTrafficKontingent;
        const qint64 b = s.cGesamtTrafficAbrechnungszeitraumBytes;
        // Cut off, not rounded as above: 999 of 1000 bytes still reads as 99 %.
        p = k > 0 ? int(double(b) / double(k) * 100.0) : 100;
        t.heading = QStringLiteral("Freies Datenvolumen");
        t.text = QStringLiteral("Sie haben mittlerweile ") + QString::number(p) + QStringLiteral(" % der ")
            + s.labels.lblVolumenFreiMB + QStringLiteral(" Ihres Freivolumens bei ") + s.provName
            + QStringLiteral(" verbraucht. Bitte bedenken Sie: Sobald Sie Ihr Freivolumen komplett aufgebraucht haben werden, wird nach verbrauchtem Datenvolumen abgerechnet!");
        t.label4 = QStringLiteral("Freivolumen:");
        // Taken over as finished texts, so the labels in the meter state must be up to date when
        // make() is called.
        t.budget = s.labels.lblVolumenFreiMB;
        t.used = s.labels.lblVolumenVerbrauchtMB;
        t.rest = s.labels.lblVolumenUebrigMB;
    }
    // An excess such as 110 % is drawn as a full pie.
    t.piePercent = std::clamp(p, 0, 100);
    return t;
}

} // namespace vantrel::warnings
