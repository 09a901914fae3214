/*
 * Connects the running counter with the billing, legacy and warning classes. The methods build an
 * input from the shared RuntimeContext, run the work and carry results back into the context, its
 * CounterState or the start window's values. Budget values travel as a local copy that counts only
 * once takeBudgetValues() has received it. The hooks capture this object, so it must outlive
 * whatever still holds them. Notices go to the message service instead of a window when the
 * counter runs unattended.
 */
#include "BillingWiring.h"

#include "CounterState.h"
#include "RuntimeContext.h"
#include "StartupSequence.h"
#include "frmStart.h"

#include "billing/BudgetClosing.h"
#include "billing/BudgetSums.h"
#include "billing/DateRoutine.h"
#include "billing/frmBudgetAbschluss.h"
#include "billing/frmFeiertagsgruss.h"
#include "billing/frmUpdate.h"
#include "conndb/ConnectionDatabase.h"
#include "sys/MessageBoxService.h"
#include "sys/PrivateFiles.h"
#include "userdb/ProviderDatabase.h"
#include "warnings/AllowanceNoticeText.h"
#include "warnings/RefilledAllowanceReader.h"
#include "warnings/frmBudgetUeber.h"
#include "warnings/frmKontingentWarnung.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace vantrel::counter {

BillingWiring::BillingWiring(RuntimeContext& context) : m_context(context) {}

BillingWiring::~BillingWiring() = default;

// Refills one member and returns a reference to it, so a later call also changes what an earlier
// reference shows. Take it anew for each job instead of keeping it across a change of user.
const billing::BillingContext& BillingWiring::billingContext()
{
    const CounterState& state = m_context.state;
    billing::BillingContext& c = m_billing;
    c.clock = &m_context.clock;
    c.settings = &m_context.settings;
    c.messages = &m_context.messages;
    c.ras = &m_context.ras;
    c.bLand = state.bLand;
    // An empty currency in the state does not erase the one already held in the structure.
    if (!state.sWaehrung.isEmpty())
        c.sWaehrung = state.sWaehrung;
    c.iCurrencyDecimals = state.iCurrencyDecimals;
    c.VNUserKey = state.session.VNUserKey;
    c.isAdministrator = state.session.isAdministrator();
    c.fRechtBudgetAendern = state.session.fRechtBudgetAendern;
    c.connectionDatabase = state.sVerbindungsDB;
    c.databaseKey = state.session.databaseKey;
    c.providerDatabase = userdb::ProviderDatabase::defaultPath();
    return c;
}

// The lambdas run while a tariff list update is in progress and lead back into this object, for
// example to recompute the budget sums.
billing::ProviderListHooks BillingWiring::providerListHooks()
{
    billing::ProviderListHooks hooks;
    hooks.budgetsAktualisieren = [this] { recomputeBudgets(); };
    hooks.dbNeuAngelegt = [this] { return dbNeuAngelegt(); };
    hooks.refillNotice = [this](const QString& tariff, bool isTraffic, bool modal) {
        refillNotice(tariff, isTraffic, modal);
    };
    hooks.euroConversionOfTariffs = [this] { legacy::LegacyStart(legacyContext()).tariffEuroConversion(); };
    return hooks;
}

// Returned by value, so folders, keys, country and today's date are a snapshot. A LegacyStart kept
// beyond midnight or a new log-on would go on with the old ones, which is why the callers here
// build one per call.
legacy::LegacyStartContext BillingWiring::legacyContext()
{
    const CounterState& state = m_context.state;
    legacy::LegacyStartContext lc;
    lc.settings = &m_context.settings;
    lc.messageBoxes = &m_context.messages;
    lc.startWindow = m_context.form;
    lc.unattended = m_context.unattended;
    lc.dataFolder = state.session.sDatenordner;
    lc.key = state.session.databaseKey;
    lc.userKey = state.session.VNUserKey;
    lc.programFolder = state.sAppPath;
    lc.providerDatabase = userdb::ProviderDatabase::defaultPath();
    lc.country = state.bLand;
    lc.today = m_context.clock.now().date();
    lc.recomputeBudgets = [this] { recomputeBudgets(); };
    // The tariff update window belongs to the online services, which this version does
    // not have: none can be open to close.
    lc.closeTariffUpdateWindow = [] {};
    return lc;
}

void BillingWiring::recomputeBudgets()
{
    // The sums are worked out on a copy; without the hand-back below, the counter would keep its
    // old values.
    meter::BudgetValues b = m_context.budgetValues();
    billing::BudgetSums(billingContext()).BudgetsAktualisieren(b);
    m_context.takeBudgetValues(b);
}

void BillingWiring::refreshTariffList()
{
    billing::ProviderListUpdate update(billingContext(), providerListHooks());
    // OnRun is the opposite of what the update asks for: while it is true, the start counts as
    // unfinished.
    update.setStartupFinished(!m_context.state.OnRun);
    update.ProviderlisteAktualisieren(false);
}

void BillingWiring::runDateRoutine()
{
    CounterState& state = m_context.state;
    billing::DateRoutine::Hooks hooks;
    hooks.startWindowVisible = [this] { return m_context.form && m_context.form->isVisible(); };
    // Two separate tests, not an either-or: if month and week have both run out, their closings
    // follow one another in the same pass, month first.
    hooks.closeExpiredBudgets = [this] {
        if (m_context.state.MBudgetOut)
            closeBudgetPeriod(BudgetKind::Month);
        if (m_context.state.WBudgetOut)
            closeBudgetPeriod(BudgetKind::Week);
    };
    hooks.refreshTariffList = [this] { refreshTariffList(); };
    // Four values go in but three come back; OnRun is input only.
    billing::DayState day;
    day.tagtarif = state.tagtarif;
    day.IsFeiertag = state.IsFeiertag;
    day.lastDateText = state.lastDateText;
    day.OnRun = state.OnRun;
    billing::DateRoutine(billingContext(), hooks).run(day);
    // Copied back only after run() has returned, so hooks called during the run do not find the
    // new day values in CounterState. The start window keeps its own copy of two of them, which
    // has to follow or it would differ from the state.
    state.tagtarif = day.tagtarif;
    state.IsFeiertag = day.IsFeiertag;
    state.lastDateText = day.lastDateText;
    m_context.startWindowValues.tagtarif = day.tagtarif;
    m_context.startWindowValues.IsFeiertag = day.IsFeiertag;
}

void BillingWiring::closeBudgetPeriod(BudgetKind kind)
{
    // The flag is cleared before exec() because the modal window runs an event loop. A date
    // routine started from that loop would otherwise find the flag still set and open the same
    // closing a second time.
    if (kind == BudgetKind::Month)
        m_context.state.MBudgetOut = false;
    else
        m_context.state.WBudgetOut = false;
    meter::BudgetValues b = m_context.budgetValues();
    billing::BudgetClosing logic(billingContext(), b,
                                 kind == BudgetKind::Month ? billing::BudgetKind::Month : billing::BudgetKind::Week);
    billing::frmBudgetAbschluss form(logic, m_context.form);
    // start() decides whether the window opens at all; the budget values are handed back in either
    // case.
    if (form.start())
        form.exec();
    m_context.takeBudgetValues(b);
}

// Picks limit, current sum and flag by the kind, so a weekly notice never mixes in monthly
// figures. The flag is cleared before the unattended branch, so a logged notice counts as
// delivered just like a shown one. It is the same flag that the date routine tests before it
// closes a period.
void BillingWiring::showBudgetExceededNotice(BudgetKind kind)
{
    CounterState& state = m_context.state;
    const bool week = kind == BudgetKind::Week;
    const warnings::text::BudgetOverText t =
        warnings::text::budgetOver(week, week ? state.WBudgetDM : state.MBudgetDM,
                                   week ? state.sngWBudgetCurrent : state.sngMBudgetCurrent,
                                   m_context.counterValues().programValues());
    (week ? state.WBudgetOut : state.MBudgetOut) = false;
    if (m_context.unattended) {
        m_context.messages.information(t.heading + QLatin1Char('\r') + t.text, QStringLiteral("Vantrel"));
        return;
    }
    warnings::frmBudgetUeber form(m_context.clock, t, m_context.form);
    form.exec();
}

void BillingWiring::takeOverOldData(const QString& versionText)
{
    legacy::LegacyStart start(legacyContext());
    const legacy::TakeoverResult result = start.takeOverOldData(versionText);
    // Without a value read by the takeover, the state keeps its previous UserHasISDN instead of
    // falling to 0.
    if (result.userHasIsdnRead)
        m_context.state.UserHasISDN = result.userHasIsdn ? 1 : 0;
    // The user declined to go on (or a stage failed); his message was shown. The counter
    // ends now: no further start step runs on a half-converted database.
    if (result.endProgram && m_context.form)
        emit m_context.form->quitRequested();
}

conndb::EuroConversionOutcome BillingWiring::euroConversion()
{
    legacy::LegacyStart start(legacyContext());
    return start.euroConversion();
}

void BillingWiring::showHolidayGreeting()
{
    // close() may already destroy the window; the QPointer is then null, and deleting null does
    // nothing. If the window was merely hidden, the delete removes it, so one greeting at most is
    // held here.
    if (m_holidayGreeting)
        m_holidayGreeting->close();
    delete m_holidayGreeting;
    auto* form = new billing::frmFeiertagsgruss(billingContext(), m_context.state.IsFeiertag);
    m_holidayGreeting = form;
    form->show();
    form->raise();
}

void BillingWiring::pleaseWait(bool shown)
{
    // Hiding without a window is harmless. A closed window that still exists is shown again next
    // time; if it was destroyed, the QPointer is null and a new one is made.
    if (!shown) {
        if (m_pleaseWait)
            m_pleaseWait->close();
        return;
    }
    if (!m_pleaseWait) {
        auto* form = new billing::frmUpdate;
        // With minimum and maximum both 0, Qt draws a busy indicator instead of a percentage.
        form->ProgressBar1->setRange(0, 0);   // the re-typing reports no steps
        m_pleaseWait = form;
    }
    m_pleaseWait->show();
    m_pleaseWait->raise();
    // This also delivers other pending events, such as timers, so their handlers can run before
    // this call returns.
    QCoreApplication::processEvents();   // painted before the long work starts
}

// The folder is created first because the new database goes into it. Messages and the reset of the
// sums follow the build result, independently of the return value. True needs both a question
// asked and a database created; one created without asking yields false.
bool BillingWiring::dbNeuAngelegt()
{
    CounterState& state = m_context.state;
    sys::PrivateFiles::makePath(state.session.sDatenordner);
    const conndb::DBNeuAngelegtResult result = conndb::ConnectionDatabase::DBNeuAngelegt(
        state.session.sDatenordner, state.session.databaseKey, state.bLand, [this](const QString& question) {
            return m_context.messages.questionYesNo(question, QString(), sys::MessageBoxService::Icon::Warning)
                == sys::MessageBoxService::Answer::Yes;
        });
    for (const QString& message : result.build.messages)
        m_context.messages.critical(message);
    if (result.build.resetBudgetSums)
        resetRunningBudgetSums(state, m_context.settings);
    return result.asked && result.created;
}

void BillingWiring::sendVNMessageApp(const QString& command, const QString& parameter)
{
    m_context.sendVNMessageApp(command, parameter);
}

void BillingWiring::providerlisteAktualisieren(bool recording)
{
    billing::ProviderListUpdate update(billingContext(), providerListHooks());
    update.setStartupFinished(!m_context.state.OnRun);
    // The session's state is passed only when a recording is reported and a session exists;
    // otherwise the update gets a null pointer, even with recording true.
    update.ProviderlisteAktualisieren(recording,
                                      recording && m_context.session ? &m_context.session->state() : nullptr);
}

// BuildCategoriesDB and BuildProviderExtDB on the current connection database.
void BillingWiring::rebuildCategoryTables()
{
    // The braced list is evaluated completely, in order, before the loop starts. Both tables are
    // therefore attempted even if the first step fails, and each failure gets its own message.
    const CounterState& state = m_context.state;
    for (const conndb::StepResult& step :
         {conndb::ConnectionDatabase::BuildCategoriesDB(state.sVerbindungsDB, state.session.databaseKey),
          conndb::ConnectionDatabase::BuildProviderExtDB(state.sVerbindungsDB, state.session.databaseKey)})
        if (!step.message.isEmpty())
            m_context.messages.critical(step.message);
}

void BillingWiring::refillNotice(const QString& tariff, bool isTraffic, bool modal)
{
    // A running session takes over the warning entirely; the modal flag then has no effect.
    if (m_context.session) {
        m_context.session->allowanceWarning(tariff, isTraffic);
        return;
    }
    warnings::AllowanceNoticeInput in;
    in.RefillProvider = tariff;
    in.bIsTraffic = isTraffic;
    in.refill = warnings::readRefilledAllowance(m_context.meterDatabases(), tariff);
    const warnings::AllowanceNoticeText t =
        warnings::AllowanceNoticeText::make(in, m_context.counterValues().programValues());
    // Must come before the modal branch: with nobody there to close the window, its loop would
    // keep the caller waiting.
    if (m_context.unattended) {
        m_context.messages.information(t.heading + QLatin1Char('\r') + t.text, QStringLiteral("Vantrel"));
        return;
    }
    auto* form = new warnings::frmKontingentWarnung(m_context.clock);
    // The modal wait below depends on this: closing destroys the form, and destroyed() ends the
    // loop. Without it the window would only be hidden and the loop would go on. The form must not
    // be touched after loop.exec().
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->fill(t);
    if (modal) {
        form->setWindowModality(Qt::ApplicationModal);
        QEventLoop loop;
        QObject::connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
        form->show();
        form->raise();
        loop.exec();
    } else {
        form->show();
        form->raise();
    }
}

} // namespace vantrel::counter
