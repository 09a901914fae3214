#pragma once
#include <QByteArray>
#include <QString>

#include "meter/MeterServices.h"
#include "meter/MeterState.h"

namespace vantrel::sys { class Clock; class MessageBoxService; class SoundPlayer; }
namespace vantrel::settings { class SettingsStore; }
namespace vantrel::ras { class RasBackend; }

namespace vantrel::record {

class StoreRetry;

enum class BudgetKind { Month, Week };

// What the counter does for the end of a recording, the summary and the restore.
// The running counter (CounterRuntime) implements it.
class RecordHost {
public:
    virtual ~RecordHost() = default;
    // DBNeuAngelegt: offers to create a new empty connection database; true when one is in place.
    virtual bool dbNeuAngelegt() = 0;
    // An expired budget period: MBudgetOut / WBudgetOut := True and the budget wizard, modal.
    virtual void closeExpiredBudgetPeriod(BudgetKind) = 0;
    // The handle of the management program's box (hWndMessageLinkerApp); empty when none.
    virtual QString managementBox() = 0;
    // Brings the management window to the front, or starts the management program and
    // waits (bounded) until it reported its window. True when it is there.
    virtual bool raiseOrStartManagement() = 0;
    // The confirmed summary's running budget sums, for the counter's own values.
    virtual void budgetSumsChanged(const meter::BudgetValues&) = 0;
    // The end of the confirmation: back to idle monitoring (idle tray icon, CheckRNA_Timer,
    // tmrAutoDial when auto-connect is on), or the end of the counter (start window unloads).
    virtual void returnToIdle() = 0;
    virtual void endCounter() = 0;
};

// Everything the recording's end, the summary and the restore take from outside.
// Clock, settings, host and the database paths must be set; a null message service shows
// nothing; a null Remote Access backend knows no active connection.
struct RecordContext {
    sys::Clock* clock = nullptr;
    settings::SettingsStore* settings = nullptr;
    sys::MessageBoxService* messages = nullptr;
    ras::RasBackend* ras = nullptr;
    sys::SoundPlayer* sound = nullptr;
    RecordHost* host = nullptr;
    // Rows that wait for a database held by another program; none: a busy database is
    // a failure with its message.
    StoreRetry* storeRetry = nullptr;

    meter::CounterValues counter;          // bLand, decimals, VNUserKey, iWinVersion
    QString sAppPath;                      // program folder with "/" (sounds)
    QString stateFolder;                   // where VNRestore.tmp lies
    QString connectionDatabase;            // sVerbindungsDB
    QByteArray databaseKey;                // its key (empty: unencrypted)
    QString providerDatabase;              // VNProvider.dat (no key)

    bool isAdministrator = true;
    bool fRechtBeenden = false;
    bool fRechtNichtSpeichern = false;
    bool autoBeenden = false;              // "/AutoBeenden" on the counter's command line
    QString Tarifzone;                     // start window values (empty in this system)
    QString Carrier;

    // The host; std::logic_error when none was set.
    RecordHost& requiredHost() const;
    // Message boxes; nothing shows without a message service.
    void showWarning(const QString& text) const;
    void showCritical(const QString& text) const;

    QString sectionBudget() const { return counter.VNUserKey + QStringLiteral("Budget"); }
    QString sectionOptions() const { return counter.sectionOptions(); }
    QString sectionCurrentSettings() const { return counter.sectionCurrentSettings(); }
};


} // namespace vantrel::record
