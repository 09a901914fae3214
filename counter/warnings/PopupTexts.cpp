/*
 * Builds the German sentences for the warning, suggestion, hour, day and budget windows. The
 * functions keep no state: each returns finished text from its arguments, with currency symbol,
 * decimals and country supplied by the program values or a parameter. Currency values count
 * ten-thousandths in their raw number, so 10000 raw is one whole unit. suggestBreak works
 * differently from the rest, as it parses an amount text made earlier and turns it into a
 * sentence.
 */
#include "PopupTexts.h"

#include "format/CurrencyFormat.h"
#include "meter/MeterText.h"

namespace vantrel::warnings::text {

QString moneyWarning(Currency a, const format::ProgramValues& v)
{
    if (a.raw() % 10000 != 0)
        return QStringLiteral("Sie haben bereits ") + format::VNFormatCurrency(a, v.iCurrencyDecimals, v)
            + QStringLiteral(" verbraucht!");
    const QString whole = QString::number(a.raw() / 10000);
    if (v.bLand == format::Switzerland)   // symbol first
        return QStringLiteral("Sie haben bereits ") + v.sWaehrung + QLatin1Char(' ') + whole + QStringLiteral(" verbraucht!");
    return QStringLiteral("Sie haben bereits ") + whole + QLatin1Char(' ') + v.sWaehrung + QStringLiteral(" verbraucht!");
}

QString dataWarning(qint32 mb, int bLand)
{
    return QStringLiteral("Es wurden bereits ") + meter::text::number(mb, QStringLiteral("#,##0"), bLand)
        + QStringLiteral(" MB Daten übertragen!");
}

QString timeWarning(qint32 s)
{
    if (s < 3600) {
        if (s <= 60)
            return QStringLiteral("Sie sind seit einer Minute verbunden.");
        return QStringLiteral("Sie sind seit ") + QString::number(s / 60) + QStringLiteral(" Minuten verbunden!");
    }
    const qint32 h = s / 3600;
    // Minutes within the hour, with leftover seconds dropped: 5430 s gives h = 1 and 90 % 60 = 30,
    // so "1 Stunde und 30 Minuten".
    const qint32 m = (s / 60) % 60;
    QString t = QStringLiteral("Sie sind seit ") + QString::number(h)
        + (h == 1 ? QStringLiteral(" Stunde") : QStringLiteral(" Stunden"));
    // Full hours leave the minutes out: 7200 s reads "2 Stunden".
    if (m != 0)
        t += QStringLiteral(" und ") + QString::number(m) + (m == 1 ? QStringLiteral(" Minute") : QStringLiteral(" Minuten"));
    return t + QStringLiteral(" verbunden!");
}

QString warningSwitchedOff(int callType)
{
    switch (callType) {
    case 1: return QStringLiteral("Die Datenvolumenwarnung wurde für den Rest der Verbindung abgeschaltet!");
    case 2: return QStringLiteral("Die Zeitwarnung wurde für den Rest der Verbindung abgeschaltet!");
    // Type 0 and unknown types share the charge text, matching the default case in
    // WarningPopupHost::warningPopup.
    default: return QStringLiteral("Die Gebührenwarnung wurde für den Rest der Verbindung abgeschaltet!");
    }
}

namespace {
// Val(): the leading number of a text, blanks skipped.
int leadingNumber(const QString& t)
{
    // Only blanks at the ends are dropped, then digits are taken up to the first other character:
    // "90 min" gives 90. A text that does not start with a digit gives 0.
    const QString s = t.trimmed();
    int i = 0;
    while (i < s.size() && s[i].isDigit())
        ++i;
    return s.left(i).toInt();
}
} // namespace

QString suggestBreak(const QString& anz, bool wholeDay, const QString& currency)
{
    const QString d = wholeDay ? QStringLiteral("heute ") : QString();
    // The currency test comes first, so a text holding the symbol counts as charges even if it
    // also contains "min". An empty symbol has to be excluded because contains() is true for an
    // empty string, which would turn times into charges.
    if (!currency.isEmpty() && anz.contains(currency))
        return QStringLiteral("Sie haben ") + d + QStringLiteral("bereits ") + anz + QStringLiteral(" an Gebühren")
            + QLatin1Char('\n') + QStringLiteral("verbraucht!");
    if (!anz.contains(QLatin1String("min")))
        return QString();
    const int n = leadingNumber(anz);
    QString duration;
    // Up to 60 the text stays in minutes, so 60 reads "60 Minuten". 61 becomes "1 Stunde und 1
    // Minute", and 120 just "2 Stunden".
    if (n <= 60) {
        duration = n < 2 ? QStringLiteral("1 Minute") : QString::number(n) + QStringLiteral(" Minuten");
    } else {
        const int h = n / 60;
        const int m = n % 60;
        duration = QString::number(h) + (h < 2 ? QStringLiteral(" Stunde") : QStringLiteral(" Stunden"));
        if (m == 1)
            duration += QStringLiteral(" und 1 Minute");
        else if (m > 0)
            duration += QStringLiteral(" und ") + QString::number(m) + QStringLiteral(" Minuten");
    }
    if (wholeDay)
        return QStringLiteral("Sie waren heute bereits insgesamt") + QLatin1Char('\n') + duration + QStringLiteral(" verbunden!");
    return QStringLiteral("Sie sind bereits ") + duration + QStringLiteral(" verbunden!");
}

QString newHour(int hour)
{
    return QStringLiteral("Es wurde eben ") + QString::number(hour) + QStringLiteral(" Uhr.");
}

QString newDay(const QDate& date, int bLand)
{
    static const char* const days[] = {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"};
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, hence the minus one. The date must be
    // valid: an invalid one gives 0, which is outside the array once reduced.
    return QStringLiteral("Es ist jetzt ") + QString::fromLatin1(days[date.dayOfWeek() - 1]) + QStringLiteral(", der ")
        + meter::text::dayMonth(date, bLand) + QLatin1Char('.');
}

BudgetOverText budgetOver(bool week, Currency amount, Currency sum, const format::ProgramValues& v)
{
    BudgetOverText t;
    // Only exact equality gets the "used up" wording; every other pair gets "exceeded". The caller
    // must therefore have established already that the budget is reached.
    const bool equal = amount == sum;
    if (week) {
        t.period = QStringLiteral("Diese Woche");
        if (equal) {
            t.heading = QStringLiteral("Wochenbudget aufgebraucht!");
            t.text = QStringLiteral("Das aktuelle Wochenbudget wurde aufgebraucht! Sie sollten auf weitere Verbindungen in dieser Woche möglichst verzichten, um das Budget nicht zu überschreiten. Das Wochenbudget kann allerdings auch nachträglich noch vergrößert werden.");
        } else {
            t.heading = QStringLiteral("Wochenbudget überschritten!");
            t.text = QStringLiteral("Das aktuelle Wochenbudget wurde bereits überschritten! Sie sollten auf weitere Verbindungen in dieser Woche möglichst verzichten, um das Budget nicht zu stark zu überschreiten. Das Wochenbudget kann allerdings auch nachträglich noch vergrößert werden.");
        }
    } else {
        t.period = QStringLiteral("Dieser Abrechnungsmonat");
        if (equal) {
            t.heading = QStringLiteral("Monatsbudget aufgebraucht!");
            t.text = QStringLiteral("Das aktuelle Monatsbudget wurde aufgebraucht! Sie sollten auf weitere Verbindungen in diesem Monat möglichst verzichten, um das Budget nicht zu überschreiten. Das Monatsbudget kann allerdings auch nachträglich noch vergrößert werden.");
        } else {
            t.heading = QStringLiteral("Monatsbudget überschritten!");
            t.text = QStringLiteral("Das aktuelle Monatsbudget wurde bereits überschritten! Sie sollten auf weitere Verbindungen in diesem Monat möglichst verzichten, um das Budget nicht zu stark zu überschreiten. Das Monatsbudget kann allerdings auch nachträglich noch vergrößert werden.");
        }
    }
    t.amount = format::VNFormatCurrency(amount, v.iCurrencyDecimals, v);
    t.sum = format::VNFormatCurrency(sum, v.iCurrencyDecimals, v);
    // The larger value comes first, so the balance carries no sign: 50 against 62 gives 12 either
    // way round.
    const Currency diff = sum > amount ? sum - amount : amount - sum;
    t.saldo = format::VNFormatCurrency(diff, v.iCurrencyDecimals, v);
    return t;
}

} // namespace vantrel::warnings::text
