/*
 * Translates between the shared CounterState and the value structs that the meter code works with,
 * and brings up the management program. Budget values leave through budgetValues and return
 * through takeBudgetValues, so a field added to one has to be added to the other. meterDatabases
 * hands out closures that open the databases later, with the paths and key as they were when it
 * was called. Raising the management program works through hWndVNApp of the state, which is filled
 * while events are processed.
 */
#include "RuntimeContext.h"

#include "CounterState.h"
#include "frmStart.h"

#include "db/Database.h"
#include "ipc/MessageLinker.h"
#include "sys/SoundPlayer.h"
#include "userdb/ProviderDatabase.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

namespace vantrel::counter {

namespace {

QDate dateOf(const OleDate& d) { return d.toDateTime().date(); }

} // namespace

RuntimeContext::RuntimeContext(CounterState& state, settings::SettingsStore& settings,
                               sys::MessageBoxService& messages, ras::RasBackend& ras, sys::Clock& clock)
    : state(state), settings(settings), messages(messages), ras(ras), clock(clock)
{
}

RuntimeContext::~RuntimeContext() = default;

bool RuntimeContext::raiseOrStartManagement()
{
    // A running management program raises its main window when its box hears anything.
    if (!state.hWndVNApp.isEmpty() && ipc::MessageLinker::exists(state.hWndVNApp)) {
        ipc::MessageLinker::postText(state.hWndVNApp, QString::fromLatin1(ipc::kRestoreAppMessage));
        return true;
    }
    // A handle whose box is gone must be cleared first, because the wait below takes a non-empty
    // hWndVNApp as the sign that the newly started program has reported.
    state.hWndVNApp.clear();
    if (quitting || !form || !form->startManagementProgram())
        return false;
    // Its commands (VNAPP_HANDLE_SENT, VNAPP_MAINWINDOW_HANDLE_SENT) arrive while we wait.
    QDeadlineTimer deadline(kManagementWaitMs);
    // The deadline is looked at once per round, so a long event handler can stretch the wait. The
    // short sleep keeps the loop from spinning when no events are pending.
    while (state.hWndVNApp.isEmpty() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return !state.hWndVNApp.isEmpty();
}

void RuntimeContext::sendVNMessageApp(const QString& command, const QString& parameter)
{
    // Without a start window the command is dropped silently.
    if (form)
        form->SendVNMessageApp(command, parameter);
}

meter::CounterValues RuntimeContext::counterValues() const
{
    meter::CounterValues v;
    v.bLand = state.bLand;
    v.iCurrencyDecimals = state.iCurrencyDecimals;
    v.iWinVersion = state.iWinVersion;
    v.fWinNT = state.fWinNT;
    v.fShowTips = state.ShowTips != 0;
    // An empty currency leaves the default of CounterValues in place.
    if (!state.sWaehrung.isEmpty())
        v.sWaehrung = state.sWaehrung;
    v.VNUserKey = state.session.VNUserKey;
    return v;
}

meter::BudgetValues RuntimeContext::budgetValues() const
{
    meter::BudgetValues b;
    b.fMBudget = state.fMBudget;
    b.sngMBudgetDM = state.MBudgetDM;
    b.sngMBudgetCurrent = state.sngMBudgetCurrent;
    b.dMBudgetEnd = dateOf(state.dMBudgetEnd);
    b.fWBudget = state.fWBudget;
    b.sngWBudgetDM = state.WBudgetDM;
    b.sngWBudgetCurrent = state.sngWBudgetCurrent;
    b.dWBudgetEnd = dateOf(state.dWBudgetEnd);
    return b;
}

void RuntimeContext::takeBudgetValues(const meter::BudgetValues& b)
{
    state.fMBudget = b.fMBudget;
    state.MBudgetDM = b.sngMBudgetDM;
    state.sngMBudgetCurrent = b.sngMBudgetCurrent;
    // An invalid date becomes a default OleDate. A valid one is stored as the start of that day,
    // so budgetValues gives back the same day.
    state.dMBudgetEnd = b.dMBudgetEnd.isValid() ? OleDate::fromDateTime(b.dMBudgetEnd.startOfDay()) : OleDate();
    state.fWBudget = b.fWBudget;
    state.WBudgetDM = b.sngWBudgetDM;
    state.sngWBudgetCurrent = b.sngWBudgetCurrent;
    state.dWBudgetEnd = b.dWBudgetEnd.isValid() ? OleDate::fromDateTime(b.dWBudgetEnd.startOfDay()) : OleDate();
}

meter::MeterDatabases RuntimeContext::meterDatabases() const
{
    const QString providerPath = userdb::ProviderDatabase::defaultPath();
    const QString connectionPath = state.sVerbindungsDB;
    // Path and key are captured by value: an opener that was already handed out keeps them even if
    // the session in the state changes afterwards.
    const QByteArray key = state.session.databaseKey;
    meter::MeterDatabases d;
    d.openProvider = [providerPath] { return db::Database::open(providerPath, {false, true}); };
    d.openProviderWritable = [providerPath] { return db::Database::open(providerPath); };
    d.openConnections = [connectionPath, key] { return db::Database::open(connectionPath, {false, true}, key); };
    d.openConnectionsWritable = [connectionPath, key] { return db::Database::open(connectionPath, {}, key); };
    return d;
}

sys::SoundPlayer& RuntimeContext::soundPlayer() const
{
    // A player set in the platform takes precedence over the shared Qt one.
    return platform.sound ? *platform.sound : sys::QtSoundPlayer::instance();
}

} // namespace vantrel::counter
