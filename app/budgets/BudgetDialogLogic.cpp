/*
 * Checks the input of the budget dialog, stores a week or month budget and supplies the dialog's
 * texts. The constructor keeps the stored billing period when a month budget is changed, both to
 * fill the fields and to notice a change later. ok() reads the amount, fixes the period, sums up
 * the charges already incurred from the connection database, and only then updates the caller's
 * budget area and the settings. Each refusal or read error returns before that point, so the old
 * budget remains. The result text depends on the values before the change, so comparisons with the
 * area have to precede its update.
 */
#include "budgets/BudgetDialogLogic.h"

#include "budget/BillingCalendar.h"
#include "budget/BudgetPeriod.h"
#include "budget/BudgetText.h"
#include "budget/BudgetUsage.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "format/CurrencyFormat.h"
#include "format/LocaleTable.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"

#include <limits>

namespace vantrel::app::budgets {

namespace {

// Field names that go into BudgetOutcome::focus and tell the dialog where to put the cursor after
// a refusal.
const QString kBudget = QStringLiteral("Budget");
const QString kTxtBeginn = QStringLiteral("txtBeginn");
const QString kTxtAbschluss = QStringLiteral("txtAbschluss");
const QString kCmbBeginn = QStringLiteral("cmbBeginn");
const QString kCmbAbschluss = QStringLiteral("cmbAbschluss");
const QString kRecomputed = QStringLiteral("Das Budget wurde anhand Ihrer gespeicherten Verbindungen neu berechnet und aktualisiert.");

BudgetOutcome refused(const QString& text, const QString& focus)
{
    return {BudgetOutcome::Kind::Refused, text, focus};
}

// A day field: a whole number in the range the old 16-bit field held.
std::optional<int> dayNumber(const QString& text)
{
    // toInt leaves `ok` false for text such as "1.5" or "3a" and for numbers too large for an int.
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    // "40000" fits an int but not 16 bits and is refused. "40" passes, because this is no calendar
    // check; ok() has the finished period checked afterwards.
    if (!ok || n < std::numeric_limits<qint16>::min() || n > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return n;
}

} // namespace

// Counterpart of budgetModeText; both must use the same spellings. The texts contain "Ä" where the
// enumerators have "Ae", so "MonatsbudgetAendern" would not match and would give MonatsbudgetNeu.
BudgetMode budgetModeOf(const QString& s)
{
    if (s == QStringLiteral("MonatsbudgetÄndern")) return BudgetMode::MonatsbudgetAendern;
    if (s == QStringLiteral("WochenbudgetNeu")) return BudgetMode::WochenbudgetNeu;
    if (s == QStringLiteral("WochenbudgetÄndern")) return BudgetMode::WochenbudgetAendern;
    return BudgetMode::MonatsbudgetNeu;
}

QString budgetModeText(BudgetMode mode)
{
    switch (mode) {
    case BudgetMode::MonatsbudgetNeu: return QStringLiteral("MonatsbudgetNeu");
    case BudgetMode::MonatsbudgetAendern: return QStringLiteral("MonatsbudgetÄndern");
    case BudgetMode::WochenbudgetNeu: return QStringLiteral("WochenbudgetNeu");
    case BudgetMode::WochenbudgetAendern: return QStringLiteral("WochenbudgetÄndern");
    }
    return {};
}

// `ctx` has been moved from, so the body has to read m_ctx. The context holds references to
// settings and clock, which must outlive this object.
BudgetDialogLogic::BudgetDialogLogic(BudgetDialogContext ctx, BudgetMode mode) : m_ctx(std::move(ctx)), m_mode(mode)
{
    // The other modes keep kind 0 and two invalid dates.
    if (m_mode != BudgetMode::MonatsbudgetAendern)
        return;
    const QString sec = m_ctx.sectionBudget;
    // Only "1", with or without blanks around it, counts as a billing period. A missing key or
    // another text such as "2" gives 0.
    m_storedKind = m_ctx.settings.get(sec, QStringLiteral("MBudgetTyp"), QStringLiteral("0")).trimmed() == QLatin1String("1") ? 1 : 0;
    if (m_storedKind == 1) {
        // A missing or unreadable date becomes an invalid QDate. storedPeriodInput then leaves its
        // fields empty, and ok() finds it different from a valid new date. The two dates stay as
        // loaded here, even after ok() has stored a new period.
        m_oldStart = billing::dateValue(m_ctx.settings.get(sec, QStringLiteral("MBudgetStart"))).value_or(QDate());
        m_oldEnd = billing::dateValue(m_ctx.settings.get(sec, QStringLiteral("MBudgetEnd"))).value_or(QDate());
    }
}

QString BudgetDialogLogic::caption() const
{
    switch (m_mode) {
    case BudgetMode::MonatsbudgetAendern: return QStringLiteral("Monatsbudget ändern");
    case BudgetMode::MonatsbudgetNeu: return QStringLiteral("Neues Monatsbudget festlegen");
    case BudgetMode::WochenbudgetAendern: return QStringLiteral("Wochenbudget ändern");
    case BudgetMode::WochenbudgetNeu: return QStringLiteral("Neues Wochenbudget festlegen");
    }
    return {};
}

QString BudgetDialogLogic::description() const
{
    const QString w = m_ctx.values.sWaehrung;
    switch (m_mode) {
    case BudgetMode::MonatsbudgetAendern:
        return QStringLiteral("Geben Sie in ") + w
            + QStringLiteral(" an, wie hoch das geänderte Budget für diesen Monat sein soll. Klicken Sie auf OK, um das neue "
                             "Budget zu verwenden.");
    case BudgetMode::MonatsbudgetNeu:
        return QStringLiteral("Geben Sie die Höhe Ihres Monatsbudgets in ") + w
            + QStringLiteral(" an.\rDies ist der Betrag, den Sie im aktuellen Monat durch Verbindungsgebühren auf keinen Fall "
                             "überschreiten möchten.");
    case BudgetMode::WochenbudgetAendern:
        return QStringLiteral("Geben Sie in ") + w
            + QStringLiteral(" an, wie hoch das geänderte Budget für diese Woche sein soll. Klicken Sie auf OK, um das neue "
                             "Budget zu verwenden.");
    case BudgetMode::WochenbudgetNeu:
        return QStringLiteral("Geben Sie die Höhe des neuen Budgets in ") + w
            + QStringLiteral(" an. Dies ist der Betrag, den Sie in dieser Woche durch Verbindungsgebühren auf keinen Fall "
                             "überschreiten möchten.");
    }
    return {};
}

QString BudgetDialogLogic::initialAmount(const CurrentBudgets& area) const
{
    // "0.00": the locale's decimal separator, no grouping.
    const auto shown = [&](Currency c) {
        // QString::number writes a point whatever the country, so the point is replaced
        // afterwards: 1250.5 becomes "1250.50" and, with a decimal comma, "1250,50". ok() reads
        // the field with the same locale table, so an untouched amount is read by the rules it was
        // written with.
        return QString::number(c.toDouble(), 'f', 2).replace(QLatin1Char('.'),
                                                             format::localeTable(m_ctx.values.bLand).decimalSeparator);
    };
    if (m_mode == BudgetMode::MonatsbudgetAendern)
        return shown(area.MBudgetDM);
    if (m_mode == BudgetMode::WochenbudgetAendern)
        return shown(area.WBudgetDM);
    // A new budget starts with an empty field, which ok() refuses until something has been typed.
    return {};
}

// Fills the month lists and is used again in ok() to recognise the chosen month. Both sides need
// the same names, because the choice comes back as text and not as a number.
QString BudgetDialogLogic::monthName(const QDate& date) const
{
    return format::localeTable(m_ctx.values.bLand).monthName(date.month());
}

QStringList BudgetDialogLogic::startMonths() const
{
    // Despite its name, `first` is today. addMonths shortens the day where needed, so 31 March
    // minus one month is the last day of February and no month is skipped.
    const QDate first = m_ctx.clock.now().date();
    return {monthName(first.addMonths(-1)), monthName(first)};
}

// The three names always differ, also across the turn of the year (December, January, February),
// so ok() can tell them apart without a year.
QStringList BudgetDialogLogic::endMonths() const
{
    const QDate first = m_ctx.clock.now().date();
    return {monthName(first), monthName(first.addMonths(1)), monthName(first.addMonths(2))};
}

// Gives the fields of the stored period; the amount stays empty here and comes from initialAmount.
// For kind 0 only the kind is filled in.
BudgetDialogInput BudgetDialogLogic::storedPeriodInput() const
{
    BudgetDialogInput in;
    in.periodKind = m_storedKind;
    if (m_storedKind != 1)
        return in;
    if (m_oldStart.isValid()) {
        in.txtBeginn = QString::number(m_oldStart.day());
        in.cmbBeginn = monthName(m_oldStart);
    }
    if (m_oldEnd.isValid()) {
        in.txtAbschluss = QString::number(m_oldEnd.day());
        in.cmbAbschluss = monthName(m_oldEnd);
    }
    return in;
}

QString BudgetDialogLogic::money(Currency amount) const
{
    return format::VNFormatCurrency(amount, 2, m_ctx.values);
}

// Describes the warnings the user will get, according to the alarm settings. ok() appends it to
// the texts for a new budget or a changed amount.
QString BudgetDialogLogic::warningText() const
{
    const QString o = m_ctx.sectionOptions;
    const QString alarmKey = monthMode() ? QStringLiteral("ShowConsumptionAlarmMonthBudget")
                                         : QStringLiteral("ShowConsumptionAlarmWeekBudget");
    // The general alarm and the one for this kind of budget must both be on. A missing key counts
    // as on, since the default is "1".
    const bool alarms = m_ctx.settings.get(o, QStringLiteral("ShowConsumptionAlarm"), QStringLiteral("1")).trimmed() == QLatin1String("1")
        && m_ctx.settings.get(o, alarmKey, QStringLiteral("1")).trimmed() == QLatin1String("1");
    if (!alarms)
        return QStringLiteral("Sie werden während Ihrer kommenden Verbindungen gewarnt, sobald Sie das Budget überschreiten. "
                              "Dann erscheint eine eindringliche Mahnung, das Budget zu berücksichtigen und auf weitere "
                              "Verbindungen zu verzichten.");
    // With the setting on, the text announces warnings at a quarter, half and three quarters of
    // the budget; with it off, one at each 10 percent.
    const QString steps = settings::switchOn(m_ctx.settings.get(o, QStringLiteral("ShowBudgetSuccessRange"), QStringLiteral("1")))
        ? QStringLiteral("Sie werden während Ihrer kommenden Verbindungen gewarnt, wenn Sie ein Viertel, die Hälfte und "
                         "Dreiviertel des Budgets überschritten haben.")
        : QStringLiteral("Sie werden während Ihrer kommenden Verbindungen gewarnt, wenn Sie jeweils 10 % des Budgets "
                         "überschritten haben.");
    return steps + QStringLiteral("\r Bei der endgültigen Überschreitung des Budgets erscheint eine eindringliche Mahnung, "
                                  "das Budget zu berücksichtigen und auf weitere Verbindungen zu verzichten.");
}

// `area` is both input and output: its old amount decides which text is shown, then it receives
// the new values. Its fields and the settings change only once all checks and the database read
// have succeeded.
BudgetOutcome BudgetDialogLogic::ok(const BudgetDialogInput& in, CurrentBudgets& area)
{
    const QString w = m_ctx.values.sWaehrung;
    if (in.amount.isEmpty())
        return refused(QStringLiteral("Geben Sie die Höhe des Budgets an."), kBudget);
    // Read once by the country's number rules; that value is checked and stored
    // ("12.5" used to pass the check as 12.5 and be stored as 125 in Germany).
    const auto parsed = billing::parseLocaleAmount(in.amount, format::localeTable(m_ctx.values.bLand), w);
    if (!parsed)
        return refused(QStringLiteral("Geben Sie einen gültigen Geldbetrag an."), kBudget);
    const Currency amount = *parsed;
    // Both limits are allowed. With a maximum of 3000, the amounts 1 and 3000 pass, while 0.50 and
    // 3000.50 are refused.
    if (amount < Currency::fromUnits(1) || amount > Currency::fromUnits(maximum()))
        return refused(QStringLiteral("Das Budget muss zwischen 1 und ") + QString::number(maximum()) + QLatin1Char(' ') + w
                           + QStringLiteral(" liegen!"),
                       kBudget);

    // Read once, so that period, week and end date rest on the same day even if midnight passes
    // during the call.
    const QDate today = m_ctx.clock.now().date();
    settings::SettingsStore& s = m_ctx.settings;
    const QString sec = m_ctx.sectionBudget;

    // Filled in month mode only. The week branch works from `today` and does not read it.
    billing::BudgetPeriod period;
    if (monthMode()) {
        // The day and month fields matter only for a billing period. For a calendar month,
        // whatever they contain is ignored.
        if (in.periodKind == 1) {
            // The four fields are first checked for being empty, then the days for being numbers.
            // The first failure returns, so the user sees one message at a time with the cursor in
            // the matching field.
            if (in.txtBeginn.trimmed().isEmpty())
                return refused(QStringLiteral("Geben Sie den ersten Tag des aktuellen Abrechnungszeitraums an."), kTxtBeginn);
            if (in.txtAbschluss.trimmed().isEmpty())
                return refused(QStringLiteral("Geben Sie den letzten Tag des aktuellen Abrechnungszeitraums an."), kTxtAbschluss);
            if (in.cmbBeginn.isEmpty())
                return refused(QStringLiteral("Geben Sie den Monat an, in dem der aktuelle Abrechnungszeitraum begonnen hat."),
                               kCmbBeginn);
            if (in.cmbAbschluss.isEmpty())
                return refused(QStringLiteral("Geben Sie den Monat an, in dem der aktuelle Abrechnungszeitraum enden wird."),
                               kCmbAbschluss);
            const auto first = dayNumber(in.txtBeginn);
            if (!first)
                return refused(QStringLiteral("Geben Sie den ersten Tag des Abrechnungszeitraums als ganze Zahl an."), kTxtBeginn);
            const auto last = dayNumber(in.txtAbschluss);
            if (!last)
                return refused(QStringLiteral("Geben Sie den letzten Tag des Abrechnungszeitraums als ganze Zahl an."),
                               kTxtAbschluss);
            // Set to the first of the month, so that addMonths below changes just the month.
            const QDate thisMonth(today.year(), today.month(), 1);
            // The lists offer two start months and three end months, so the last case of each
            // choice needs no comparison. In March, the name of March gives This and that of
            // February gives Previous; for the end, April gives Next and May AfterNext.
            const auto startMonth = in.cmbBeginn == monthName(thisMonth) ? billing::StartMonth::This : billing::StartMonth::Previous;
            const auto endMonth = in.cmbAbschluss == monthName(thisMonth)               ? billing::EndMonth::This
                                  : in.cmbAbschluss == monthName(thisMonth.addMonths(1)) ? billing::EndMonth::Next
                                                                                         : billing::EndMonth::AfterNext;
            period = billing::billingPeriodOf(today, *first, startMonth, *last, endMonth);
            const billing::PeriodFault fault = billing::checkBillingPeriod(period, today, m_ctx.values.bLand);
            // The two faults that concern the end of the period send the cursor to the last day;
            // the others send it to the first day.
            if (fault != billing::PeriodFault::None)
                return refused(billing::periodFaultText(fault),
                               fault == billing::PeriodFault::EndNotAfterToday || fault == billing::PeriodFault::EndNotAfterStart
                                   ? kTxtAbschluss : kTxtBeginn);
        } else {
            period = billing::calendarMonthOf(today);
        }
    }

    // The used sum first: nothing is written when it cannot be read.
    Currency used;
    try {
        // The connection lives only inside the try block and is gone before the settings are
        // written.
        db::Database conn = db::Database::open(m_ctx.connectionDatabase, {true, true}, m_ctx.databaseKey);
        // A month budget sums the connections of the chosen period, a week budget those of the
        // week that began on this week's Monday.
        used = monthMode() ? billing::monthUsage(conn, period.start, period.end)
                           : billing::weekUsage(conn, billing::mondayOf(today));
    } catch (const db::DbError& e) {
        // Number 3024 is answered as a missing database, without a focus because the dialog
        // closes. Other numbers are shown with their description and leave the dialog open for
        // another try.
        if (e.number() == 3024)
            return {BudgetOutcome::Kind::NoDatabase,
                    QStringLiteral("Das Budget kann nicht angelegt werden, da keine Verbindungsdatenbank vorhanden ist!"), {}};
        return {BudgetOutcome::Kind::ReadFailed,
                QStringLiteral("Die Gebühren des Budgetzeitraums konnten nicht gelesen werden.\rDas Budget wurde nicht "
                               "gespeichert.\r\rFehler ")
                    + QString::number(e.number()) + QStringLiteral(": ") + e.description(),
                kBudget};
    }

    // Not const, because the month branch still adds the last day of validity to it.
    QString warning = warningText();
    if (!monthMode()) {
        const QDate sunday = billing::comingSunday(today);
        QString text;
        if (m_mode == BudgetMode::WochenbudgetNeu)
            text = QStringLiteral("Für die aktuelle Woche wurde ein Budget in Höhe von ") + money(amount)
                + QStringLiteral(" festgelegt.\r\r") + warning;
        else if (amount == area.WBudgetDM)
            text = QStringLiteral("Das Wochenbudget wurde anhand Ihrer gespeicherten Verbindungen neu berechnet und aktualisiert.");
        else
            text = QStringLiteral("Das Budget für diese Woche wurde auf ") + money(amount) + QStringLiteral("\r geändert.\r\r")
                + warning;
        // Must stay below the comparison with area.WBudgetDM above; set earlier, a changed amount
        // would look unchanged and the user would get the text about a mere recalculation.
        area.WBudgetDM = amount;
        area.WBudgetCurrent = used;
        area.WBudgetEnd = sunday;
        s.save(sec, QStringLiteral("WBudgetCurrent"), billing::amountText(used));
        s.save(sec, QStringLiteral("WBudgetEnd"), billing::dateText(sunday));
        s.save(sec, QStringLiteral("WBudgetDM"), billing::amountText(amount));
        s.sync();
        return {BudgetOutcome::Kind::Stored, text, {}};
    }

    // Has to be noted before area.MBudgetDM is overwritten two lines further down. With 50 stored
    // and 60 entered it is true; computed later it would always be false.
    const bool amountChanged = amount != area.MBudgetDM;
    area.MBudgetEnd = period.end;
    area.MBudgetDM = amount;
    area.MBudgetCurrent = used;
    // Reduced to 0 or 1, the two values the constructor tells apart.
    s.save(sec, QStringLiteral("MBudgetTyp"), QString::number(in.periodKind == 1 ? 1 : 0));
    // The dates are written for a calendar month too, but the constructor reads them back only for
    // kind 1.
    s.save(sec, QStringLiteral("MBudgetStart"), billing::dateText(period.start));
    s.save(sec, QStringLiteral("MBudgetEnd"), billing::dateText(period.end));
    s.save(sec, QStringLiteral("MBudgetDM"), billing::amountText(amount));
    s.save(sec, QStringLiteral("MBudgetCurrent"), billing::amountText(used));
    s.sync();

    const QString endText = dayMonthText(period.end, m_ctx.values.bLand);
    QString text;
    // The first matching case decides the text: new budget, changed amount, changed period,
    // nothing changed. If amount and period both change, the message names the new amount and the
    // new last day, but not the old period.
    if (m_mode == BudgetMode::MonatsbudgetNeu) {
        warning += QStringLiteral("\r\rDas Budget gilt bis einschließlich ") + endText + QLatin1Char('.');
        text = (in.periodKind == 1
                    ? QStringLiteral("Für den aktuellen Telekom-Abrechnungszeitraum wurde ein Budget in Höhe von ") + money(amount)
                        + QStringLiteral(" angelegt.")
                    : QStringLiteral("Für den aktuellen Kalendermonat wurde ein Budget in Höhe von ") + money(amount)
                        + QStringLiteral(" festgelegt."))
            + QStringLiteral("\r\r") + warning;
    } else if (amountChanged) {
        warning += QStringLiteral("\r\rDas Budget gilt noch bis einschließlich ") + endText + QLatin1Char('.');
        text = QStringLiteral("Das Monatsbudget wurde auf ") + money(amount) + QStringLiteral(" geändert.\r\r") + warning;
    } else if (period.start != m_oldStart || period.end != m_oldEnd) {
        // With stored kind 0 the old dates are invalid, so this branch is reached even if the
        // calendar month is kept. Hence the inner cases: a stored billing period shows old and new
        // dates, a switch from kind 0 to 1 reports the adjustment, and a kept calendar month
        // counts as recalculated.
        if (m_storedKind == 1)
            text = QStringLiteral("Der Zeitraum für dieses Monatsbudget wurde geändert vom:\r\r") + billing::dateText(m_oldStart)
                + QLatin1Char('-') + billing::dateText(m_oldEnd) + QStringLiteral("\rauf\r") + billing::dateText(period.start)
                + QLatin1Char('-') + billing::dateText(period.end);
        else if (in.periodKind == 1)
            text = QStringLiteral("Das Monatsbudget wurde an den aktuellen Abrechnungszeitraum der Telekom angepasst.");
        else
            text = kRecomputed;
    } else {
        // Amount and billing period are both as before, so only the used sum may have changed.
        text = kRecomputed;
    }
    return {BudgetOutcome::Kind::Stored, text, {}};
}

} // namespace vantrel::app::budgets
