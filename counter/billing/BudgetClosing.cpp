/*
 * Closes an ended week or month budget and leads the user to the next one. load must run first: it
 * records the old period, clears the budget and keeps the old amount and end date for the later
 * pages. After that next() drives the wizard, each page handler reading the user's entries from
 * the shared view and writing texts, visibility and the following page back into it. A week budget
 * is renewed in one step, while a month budget goes through the period page first. New values go
 * both into the meter's budget values and into the settings.
 */
#include "billing/BudgetClosing.h"

#include "budget/BillingCalendar.h"
#include "budget/BudgetPeriod.h"
#include "budget/BudgetText.h"
#include "budget/BudgetUsage.h"
#include "db/Database.h"
#include "format/CurrencyFormat.h"
#include "format/LocaleTable.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"

namespace vantrel::billing {

namespace {
// Object names of the form's controls, handed over through the view's focus field, so they must
// match the form exactly, umlaut included.
const QString kNeueHoehe = QStringLiteral("NeueHöhe");
const QString kTxtBeginn = QStringLiteral("txtBeginn");
const QString kTxtAbschluss = QStringLiteral("txtAbschluss");

// Accepts whole numbers from 1 up, with blanks around them: " 15 " gives 15, while "", "0" and
// "1.5" give nothing. There is no upper limit here; nextOnPeriod passes the finished period to
// checkBillingPeriod.
std::optional<int> dayNumber(const QString& text)
{
    bool ok = false;
    const int d = text.trimmed().toInt(&ok);
    if (!ok || d < 1)
        return std::nullopt;
    return d;
}
} // namespace

// Context and budget values are held by reference and must outlive the wizard. Clock and settings
// are used without a null test; only the message service may be missing.
BudgetClosing::BudgetClosing(const BillingContext& ctx, meter::BudgetValues& budgets, BudgetKind kind)
    : m_ctx(ctx), m_budgets(budgets), m_kind(kind)
{
}

QString BudgetClosing::money2(Currency amount) const
{
    return format::VNFormatCurrency(amount, 2, m_ctx.programValues());
}

// Follows the configured number of decimals, for the figures of the result page; money2 keeps two
// decimals for amounts inside sentences.
QString BudgetClosing::moneyResult(Currency amount) const
{
    return format::VNFormatCurrency(amount, m_ctx.iCurrencyDecimals, m_ctx.programValues());
}

// An invalid date gives an empty text, so a month budget whose stored start can't be read shows
// nothing before the dash.
QString BudgetClosing::dateFormat(const QDate& date, const QString& pattern) const
{
    if (!date.isValid())
        return {};
    return format::formatDate(QDateTime(date, QTime(0, 0)), pattern, format::localeTable(m_ctx.bLand));
}

QString BudgetClosing::monthName(const QDate& date) const
{
    return format::localeTable(m_ctx.bLand).monthName(date.month());
}

// Only reports; the caller has to return itself, which leaves the page as it is for another try.
// Without a message service just the focus is set.
void BudgetClosing::warn(const QString& text, const QString& focus)
{
    if (m_ctx.messages)
        m_ctx.messages->warning(text);
    m_view.focus = focus;
}

bool BudgetClosing::load()
{
    settings::SettingsStore& s = *m_ctx.settings;
    const QString sec = m_ctx.sectionBudget();
    const bool week = m_kind == BudgetKind::Week;
    const Currency amount = week ? m_budgets.sngWBudgetDM : m_budgets.sngMBudgetDM;
    const Currency used = week ? m_budgets.sngWBudgetCurrent : m_budgets.sngMBudgetCurrent;
    const QDate end = week ? m_budgets.dWBudgetEnd : m_budgets.dMBudgetEnd;
    QDate start;
    if (week) {
        // Only the end of a week is stored, so the start is derived: a Sunday the 14th gives
        // Monday the 8th, seven days with both ends counted.
        start = end.addDays(-6);
        m_view.lblZeitraum = QStringLiteral("Mo, ") + dateText(start) + QStringLiteral(" - So, ") + dateText(end);
    } else {
        start = dateValue(s.get(sec, QStringLiteral("MBudgetStart"))).value_or(QDate());
        // Currency keeps four decimals in a whole number, so a stored "1" has the raw value 10000
        // and gives 1. It must be read before the clearing below resets the key to "0".
        m_oldMonthKind = int(amountValue(s.get(sec, QStringLiteral("MBudgetTyp"))).raw() / 10000);
        m_view.lblZeitraum = dateFormat(start, QStringLiteral("d. mmmm")) + QStringLiteral(" - ")
                             + dateFormat(end, QStringLiteral("d. mmmm yyyy"));
        m_view.Label1 = QStringLiteral("Das letzte Monatsbudget wurde inzwischen abgeschlossen. Sie haben dabei "
                                       "folgenden Budgetabschluss erzielt:");
    }
    m_view.lblBudgetDM = moneyResult(amount);
    m_view.lblBudgetCurrent = moneyResult(used);
    const Currency saldo = amount - used;
    // Using up the budget exactly still counts as keeping it. With 40 planned and 45.50 used the
    // balance is -5.50 and the period is exceeded; with 40 used it is 0 and gets the plus sign.
    if (used > amount) {
        m_view.exceeded = true;
        m_view.Label6 = week ? QStringLiteral("Sie haben Ihr Budget überschritten!")
                             : QStringLiteral("Sie haben Ihr geplantes Budget überschritten!");
        m_view.lblSaldo = moneyResult(saldo);
    } else {
        m_view.lblSaldo = (week ? QStringLiteral("+") : QStringLiteral("+ ")) + moneyResult(saldo);
    }

    // The closed period's row. A row of the same period is there already: the
    // period is recorded. Any other failure keeps the budget, so the next start
    // closes it again (it used to be cleared and the period lost).
    try {
        db::Database conn = db::Database::open(m_ctx.connectionDatabase, {true, false}, m_ctx.databaseKey);
        try {
            conn.execute(QStringLiteral("INSERT INTO Budgets (BudgetZeitraum, Budgetbeginn, Budgettyp, BudgetDM, "
                                        "BudgetAbschluss, BudgetSaldo) VALUES (?, ?, ?, ?, ?, ?)"),
                         {db::Value(dateText(start) + QStringLiteral(" - ") + dateText(end)),
                          start.isValid() ? db::Value(OleDate::fromDate(start)) : db::Value(),
                          db::Value(week ? QStringLiteral("Wochenbudget") : QStringLiteral("Monatsbudget")),
                          db::Value(amount), db::Value(used), db::Value(saldo)});
        } catch (const db::DbError& e) {
            // Other errors go on to the outer catch, which also receives a failure to open the
            // database, so one message covers both.
            if (e.number() != db::JetError::DuplicateKey)
                throw;
        }
    } catch (const db::DbError& e) {
        if (m_ctx.messages)
            m_ctx.messages->warning(
                (week ? QStringLiteral("Das abgelaufene Wochenbudget") : QStringLiteral("Das abgelaufene Monatsbudget"))
                + QStringLiteral(" konnte nicht in der Verbindungsdatenbank gespeichert werden:\r") + e.description()
                + QStringLiteral("\rDer Budgetabschluss wird beim nächsten Start von Vantrel wiederholt."));
        m_view.page = WizardPage::Closed;
        return false;
    }

    // Copied before the budget values are zeroed: the option page offers the old amount again, and
    // the period page takes its first day from the old end.
    m_oldAmount = amount;
    m_oldEnd = end;
    if (week) {
        m_budgets.fWBudget = false;
        m_budgets.sngWBudgetDM = Currency();
        m_budgets.sngWBudgetCurrent = Currency();
        for (const char* key : {"WBudgetDM", "WBudgetCurrent", "WBudgetEnd"})
            s.save(sec, QString::fromLatin1(key), QStringLiteral("0"));
    } else {
        m_budgets.fMBudget = false;
        m_budgets.sngMBudgetDM = Currency();
        m_budgets.sngMBudgetCurrent = Currency();
        for (const char* key : {"MBudgetDM", "MBudgetCurrent", "MBudgetStart", "MBudgetEnd", "MBudgetTyp"})
            s.save(sec, QString::fromLatin1(key), QStringLiteral("0"));
    }
    // Synced before the wizard asks anything. Whoever quits on a later page is left without a
    // budget, and the closed one does not come back.
    s.sync();
    return true;
}

// The focus request is cleared first, so one left by a rejected entry is not repeated. A handler
// that rejects an entry leaves the page unchanged, and the same button tries again.
void BudgetClosing::next()
{
    m_view.focus.clear();
    switch (m_view.page) {
    case WizardPage::Result: nextOnResult(); break;
    case WizardPage::Options: nextOnOptions(); break;
    case WizardPage::Period: nextOnPeriod(); break;
    case WizardPage::Final: m_view.page = WizardPage::Closed; break;
    case WizardPage::Closed: break;
    }
}

// Moving on instead of closing means that a week budget which the user may not decline is still
// renewed when the window is closed on the result page. On later pages closing is allowed and
// drops whatever was not yet set up.
bool BudgetClosing::closeRequested()
{
    if (m_view.page == WizardPage::Result) {
        next();
        return false;
    }
    m_view.page = WizardPage::Closed;
    return true;
}

void BudgetClosing::optionClicked(int option)
{
    m_view.chosenOption = option;
    // A text typed earlier stays in the view when another option is clicked, but nextOnOptions
    // reads it only for option 3.
    m_view.neueHoeheVisible = option == 3;
    if (option == 3)
        m_view.focus = kNeueHoehe;
}

void BudgetClosing::periodKindClicked(int index)
{
    m_view.periodKind = index;
    // While the period frame is hidden its fields can't take the focus. The calendar month, index
    // 0, needs no entries and so asks for none.
    if (index == 1 && m_view.periodFrameVisible)
        m_view.focus = kTxtBeginn;
}

// Prepares the option page for everyone, then narrows it for users who may not change the budget.
// Their week budget is renewed at once and the wizard jumps to the final page; their month budget
// still needs a period, so they pass through the option page with the choice already made.
void BudgetClosing::nextOnResult()
{
    const QString old = money2(m_oldAmount);
    m_view.Option1Caption = QStringLiteral("Erneut Budget in Höhe von ") + old + QStringLiteral(" festlegen");
    m_view.option1Visible = m_view.option2Visible = m_view.option3Visible = m_view.label8Visible = true;
    m_view.frame1Visible = false;
    m_view.page = WizardPage::Options;
    const bool week = m_kind == BudgetKind::Week;
    m_view.Label1 = (week ? QStringLiteral("Soll für die aktuelle Woche automatisch wieder ein Budget in Höhe von ")
                          : QStringLiteral("Soll für den neuen Abrechnungsmonat automatisch wieder ein Budget in Höhe von "))
                    + old + QStringLiteral(" festgelegt werden?");
    // Either being Administrator or holding the right is enough for a free choice.
    if (m_ctx.isAdministrator || m_ctx.fRechtBudgetAendern)
        return;
    if (week) {
        renewWeek(m_oldAmount);
        return;
    }
    m_view.Label1 = QStringLiteral("Für den aktuellen Abrechnungsmonat wird erneut ein Budget in Höhe von ") + old
                    + QStringLiteral(" festgelegt.");
    // nextOnOptions goes by this number, so the next press takes the old amount. The option stays
    // visible but is moved away, and the hidden ones leave nothing else to click.
    m_view.chosenOption = 1;
    m_view.option1OutOfSight = true;
    m_view.option2Visible = m_view.option3Visible = m_view.label8Visible = false;
}

void BudgetClosing::nextOnOptions()
{
    // No new budget is wanted. load has already cleared the old one in memory and settings, so
    // nothing is left to store.
    if (m_view.chosenOption != 1 && m_view.chosenOption != 3) {
        m_view.page = WizardPage::Closed;
        return;
    }
    Currency amount = m_oldAmount;
    if (m_view.chosenOption == 3) {
        // Read once by the country's rules, and that value is checked and stored
        // ("3.500" used to pass the check as 3.5 and be stored as 3500).
        const auto parsed = parseLocaleAmount(m_view.NeueHoehe, format::localeTable(m_ctx.bLand), m_ctx.sWaehrung);
        if (!parsed) {
            warn(QStringLiteral("Geben Sie einen gültigen Währungsbetrag an, wie hoch das neue Budget sein soll."),
                 kNeueHoehe);
            return;
        }
        // Zero would fail the range check too, but gets its own request for an amount.
        if (*parsed == Currency()) {
            warn(QStringLiteral("Geben Sie in ") + m_ctx.sWaehrung + QStringLiteral(" an, wie hoch das neue Budget sein soll."),
                 kNeueHoehe);
            return;
        }
        // Both limits are allowed: 1 and 3000 pass, 0.99 and 3000.01 do not, and neither does a
        // negative amount.
        if (*parsed < Currency::fromUnits(1) || *parsed > Currency::fromUnits(3000)) {
            warn(QStringLiteral("Das Budget muss zwischen 1 und 3000 ") + m_ctx.sWaehrung + QStringLiteral(" liegen."),
                 kNeueHoehe);
            return;
        }
        amount = *parsed;
    }
    m_newAmount = amount;
    if (m_kind == BudgetKind::Week) {
        renewWeek(amount);
        return;
    }
    // The amount is set in memory only. fMBudget stays false and the settings stay cleared until
    // nextOnPeriod has a checked period and its usage.
    m_budgets.sngMBudgetCurrent = Currency();
    m_budgets.sngMBudgetDM = amount;
    const QDate today = m_ctx.clock->now().date();
    const QDate first(today.year(), today.month(), 1);
    // The lists hold month names without a year. On 20 January the start may be December or
    // January and the end January, February or March; nextOnPeriod turns the names back into
    // months relative to today.
    m_view.cmbBeginnItems = {monthName(first.addMonths(-1)), monthName(first)};
    m_view.cmbAbschlussItems = {monthName(first), monthName(first.addMonths(1)), monthName(first.addMonths(2))};
    m_view.Label1 = QStringLiteral("Geben Sie jetzt an, über welchen Zeitraum das neue Monatsbudget gelten soll.");
    // The last budget ran over an own billing period, so the new one is suggested to follow it
    // directly. An end on 14 March gives day 15 and March as the start, and only the end is left
    // to fill in. If that month is not in the list, the user has to pick one.
    if (m_oldMonthKind == 1) {
        m_view.periodKind = 1;
        const QDate after = m_oldEnd.addDays(1);
        if (after.isValid() && m_view.cmbBeginnItems.contains(monthName(after)))
            m_view.cmbBeginn = monthName(after);
        if (after.isValid())
            m_view.txtBeginn = QString::number(after.day());
        m_view.focus = kTxtAbschluss;
    }
    m_view.option1Visible = m_view.option2Visible = m_view.option3Visible = m_view.label8Visible = false;
    m_view.option1OutOfSight = false;
    m_view.neueHoeheVisible = false;
    m_view.periodFrameVisible = true;
    m_view.page = WizardPage::Period;
}

// Sets up the running week without a further page, from the option page or straight from the
// result page. Usage starts at 0 and is not summed from the database as it is for a month.
void BudgetClosing::renewWeek(Currency amount)
{
    settings::SettingsStore& s = *m_ctx.settings;
    const QString sec = m_ctx.sectionBudget();
    const QDate end = comingSunday(m_ctx.clock->now().date());
    m_budgets.fWBudget = true;
    m_budgets.sngWBudgetCurrent = Currency();
    m_budgets.sngWBudgetDM = amount;
    m_budgets.dWBudgetEnd = end;
    m_view.Label1 = QStringLiteral("Ein neues Wochenbudget in Höhe von ") + money2(amount)
                    + QStringLiteral(" wurde für diese Woche festgelegt.");
    m_view.Label8 = QStringLiteral("Das Budget wird am kommenden\n") + dateFormat(end, QStringLiteral("dddd, \"dem\" d. mmmm"))
                    + QStringLiteral(" abgeschlossen.");
    m_view.option1Visible = m_view.option2Visible = m_view.option3Visible = false;
    m_view.option1OutOfSight = false;
    m_view.neueHoeheVisible = false;
    m_view.label8Visible = true;
    // No start is saved, as load works it out from the end. The usage is written as well, so that
    // memory and settings agree.
    s.save(sec, QStringLiteral("WBudgetDM"), amountText(amount));
    s.save(sec, QStringLiteral("WBudgetCurrent"), QStringLiteral("0"));
    s.save(sec, QStringLiteral("WBudgetEnd"), dateText(end));
    s.sync();
    finalPage();
}

// Works in a fixed order: check the entries, read the usage, then change budget and settings. Each
// failure returns before the last step, so the page stays and no half-made budget is saved.
void BudgetClosing::nextOnPeriod()
{
    const QDate today = m_ctx.clock->now().date();
    const int year = today.year();
    const int month = today.month();
    QDate start, end;
    QString kindText;
    QString label1;
    if (m_view.periodKind == 1) {
        // A day that is no whole number counts as not given.
        const auto first = dayNumber(m_view.txtBeginn);
        const auto last = dayNumber(m_view.txtAbschluss);
        if (!first) {
            warn(QStringLiteral("Geben Sie den ersten Tag des aktuellen Abrechnungszeitraums an."), kTxtBeginn);
            return;
        }
        if (!last) {
            warn(QStringLiteral("Geben Sie den letzten Tag des aktuellen Abrechnungszeitraums an."), kTxtAbschluss);
            return;
        }
        // The month warnings name no control, so the focus is left where it is.
        if (m_view.cmbBeginn.isEmpty()) {
            warn(QStringLiteral("Geben Sie den Monat an, in dem der aktuelle Abrechnungszeitraum begonnen hat."), {});
            return;
        }
        if (m_view.cmbAbschluss.isEmpty()) {
            warn(QStringLiteral("Geben Sie den Monat an, in dem der aktuelle Abrechnungszeitraum enden wird."), {});
            return;
        }
        const QDate thisMonth(year, month, 1);
        // The end month is found by elimination: on 20 January "January" is This, "February" is
        // Next, and what remains, "March", is AfterNext. The start works the same way with two
        // months.
        const EndMonth endMonth = m_view.cmbAbschluss == monthName(thisMonth)               ? EndMonth::This
                                  : m_view.cmbAbschluss == monthName(thisMonth.addMonths(1)) ? EndMonth::Next
                                                                                              : EndMonth::AfterNext;
        const BudgetPeriod period = billingPeriodOf(
            today, *first, m_view.cmbBeginn == monthName(thisMonth) ? StartMonth::This : StartMonth::Previous, *last,
            endMonth);
        start = period.start;
        end = period.end;
        const PeriodFault fault = checkBillingPeriod(period, today, m_ctx.bLand);
        if (fault != PeriodFault::None) {
            // Faults of the end lead to the last day's field, the others to the first day's.
            warn(periodFaultText(fault), fault == PeriodFault::EndNotAfterToday || fault == PeriodFault::EndNotAfterStart
                                             ? kTxtAbschluss : kTxtBeginn);
            return;
        }
        // Saved as MBudgetTyp. When this budget is closed later, load reads the 1 back and
        // nextOnOptions fills in the following billing period; the 0 of a calendar month leaves
        // that page at its default.
        kindText = QStringLiteral("1");
        label1 = QStringLiteral("Ein neues Monatsbudget in Höhe von ") + money2(m_newAmount)
                 + QStringLiteral(" wurde für den aktuellen Telekom-Abrechnungszeitraum festgelegt.");
    } else {
        // The real calendar decides the month's length (2100 has no 29 February).
        const BudgetPeriod period = calendarMonthOf(today);
        start = period.start;
        end = period.end;
        kindText = QStringLiteral("0");
        label1 = QStringLiteral("Ein neues Monatsbudget in Höhe von ") + money2(m_newAmount)
                 + QStringLiteral(" wurde für den Kalendermonat ") + monthName(start) + QStringLiteral(" festgelegt.");
    }

    // The sum already used in the period. A failed read stores nothing: the
    // user hears of it and the page stays (a partial sum used to be stored as if complete).
    Currency used;
    try {
        db::Database conn = db::Database::open(m_ctx.connectionDatabase, {true, true}, m_ctx.databaseKey);
        // A budget can be set up in the middle of its period, so what was already used since the
        // start has to count.
        used = monthUsage(conn, start, end);
    } catch (const db::DbError& e) {
        warn(QStringLiteral("Die Gebühren des Budgetzeitraums konnten nicht gelesen werden:\r") + e.description()
                 + QStringLiteral("\rDas neue Monatsbudget wurde nicht festgelegt."),
             {});
        return;
    }

    settings::SettingsStore& s = *m_ctx.settings;
    const QString sec = m_ctx.sectionBudget();
    // From here on nothing returns early, so the values in memory and those in the settings change
    // together. The amount itself was put into the budget values by nextOnOptions and is saved
    // only now.
    m_budgets.dMBudgetEnd = end;
    m_budgets.fMBudget = true;
    m_budgets.sngMBudgetCurrent = used;
    m_view.Label1 = label1;
    m_view.Label8 = QStringLiteral("Das Budget gilt bis einschließlich \n")
                    + dateFormat(end, QStringLiteral("dddd, \"den\" d. mmmm")) + QStringLiteral(".\n\n")
                    + QStringLiteral("Sie können die Höhe und den Gültigkeitszeitraum des Budgets jederzeit wieder ändern.");
    m_view.label8Visible = true;
    m_view.periodFrameVisible = false;
    s.save(sec, QStringLiteral("MBudgetTyp"), kindText);
    s.save(sec, QStringLiteral("MBudgetDM"), amountText(m_budgets.sngMBudgetDM));
    s.save(sec, QStringLiteral("MBudgetCurrent"), amountText(used));
    s.save(sec, QStringLiteral("MBudgetStart"), dateText(start));
    s.save(sec, QStringLiteral("MBudgetEnd"), dateText(end));
    s.sync();
    finalPage();
}

// Common end of both kinds, reached after the settings are synced; the next press only closes the
// wizard. Swiss spelling has no ß, hence the other caption for country 2.
void BudgetClosing::finalPage()
{
    m_view.Command1Caption = m_ctx.bLand == 2 ? QStringLiteral("Schliessen") : QStringLiteral("Schließen");
    m_view.helpContextId = 1002;
    m_view.page = WizardPage::Final;
}

} // namespace vantrel::billing
