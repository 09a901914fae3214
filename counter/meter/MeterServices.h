#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

#include "db/Database.h"
#include "format/ProgramValues.h"
#include "meter/MeterState.h"

namespace vantrel::sys { class Clock; }
namespace vantrel::settings { class SettingsStore; }
namespace vantrel::ras { class RasBackend; }

namespace vantrel::meter {

// The rate-change notice (frmTarifWechsel), filled by the tariff lookup.
struct TariffChangeNotice {
    bool pricier = false;               // warning icon and red difference line
    QString headline;
    QString hourLine;                   // "Es wurde inzwischen 14 Uhr."
    QString oldRate;                    // "Bisher:" line
    QString newRate;                    // "Ab sofort:" line
    QString difference;
};

// Windows the meter opens (the recording session shows them).
class MeterNotices {
public:
    virtual ~MeterNotices() = default;
    virtual void tariffChange(const TariffChangeNotice&) = 0;
    // frmHinweis / frmTipp with their tag ("Providertarif", "Rückruf", "RASVorlaufzeit").
    virtual void hint(const QString& tag, const QString& text) = 0;
    // frmKontingentWarnung: RefillProvider "Alla guud" = maximum fee reached, "" = free
    // time (bIsTraffic false) or free volume (true) used up.
    virtual void allowanceWarning(const QString& refillProvider, bool isTraffic) = 0;
    // Plain message box with the warning icon.
    virtual void warningMessage(const QString& text) = 0;
    // The info bar's rest bar is cleared and scaled to `maximum`.
    virtual void infoBarRestReset(int maximum) = 0;
};

// Step 12 of the tick: the crash-recovery record.
class RecoveryRecordWriter {
public:
    virtual ~RecoveryRecordWriter() = default;
    virtual void afterTick(const MeterState&, const QDateTime& now) = 0;
};

// Step 14 of the tick: info bar, full-screen browser and title-bar read-out.
class ReadoutSink {
public:
    virtual ~ReadoutSink() = default;
    virtual void afterTick(const MeterState&) = 0;
};

// Steps 13 and 17 of the tick: unit-end warning; warnings, suggestions and alarms.
class WarningChecker {
public:
    virtual ~WarningChecker() = default;
    virtual void unitEndWarning(MeterState&) = 0;
    virtual void checkWarnings(MeterState&) = 0;
};

// First-minute checks and hour notices.
class HourNoticeService {
public:
    virtual ~HourNoticeService() = default;
    virtual void runStartupChecks(MeterState&) = 0;
    virtual void showHourNotices(MeterState&, qint32 elapsed) = 0;
};

// End of a recording, keep-alive echo and the automatic hang-up by window title.
class ConnectionControl {
public:
    virtual ~ConnectionControl() = default;
    virtual void hangUpConnection(MeterState& s) = 0;
    // The connection is gone: the window unloads and the recording ends.
    virtual void endRecording(MeterState& s) = 0;
    virtual void sendPing() = 0;
    // The window watched by the automatic hang-up still shows.
    virtual bool watchedWindowVisible() = 0;
    virtual void flashWatchedWindow(bool on) = 0;
};

// Billing-date routine and budget sums of the start window.
class StartWindowServices {
public:
    virtual ~StartWindowServices() = default;
    // ProviderlisteAktualisieren(True): closes the passed billing periods.
    virtual void providerlisteAktualisieren(bool recording) = 0;
    // DBNeuAngelegt: true when a new connection database is in place.
    virtual bool dbNeuAngelegt() = 0;
    // BuildCategoriesDB and BuildProviderExtDB for the connection database.
    virtual void rebuildCategoryTables() = 0;
    // SendVNMessageApp: a command to the management program.
    virtual void sendVNMessageApp(const QString& command, const QString& parameter) = 0;
};

// Values of the start window the meter reads and the lookup writes.
struct StartWindowValues {
    int tagtarif = 1;                   // day type: 1 weekday, 2 weekend, 3 holiday, 5 Christmas weekday
    QString IsFeiertag;
    QString Tarifzone;
    QString Carrier;
    QString sManuellerProvider;         // tariff chosen for the next manual recording
    QString sISDNConnRufNr;
    QDate dNaechsteProviderBewertung;
};

// Program-wide values of the counter.
struct CounterValues {
    int bLand = 0;                      // 0 Germany, 1 Austria, 2 Switzerland
    int iCurrencyDecimals = 2;
    int iWinVersion = 5;
    bool fWinNT = true;
    bool fShowTips = true;
    QString sWaehrung = QStringLiteral("€");
    QString VNUserKey;                  // settings prefix ("" for the Administrator)
    format::ProgramValues programValues() const
    {
        format::ProgramValues v;
        v.bLand = bLand;
        v.sWaehrung = sWaehrung;
        v.iCurrencyDecimals = iCurrencyDecimals;
        return v;
    }
    QString sectionOptions() const { return VNUserKey + QStringLiteral("Options"); }
    QString sectionPhonebook() const { return VNUserKey + QStringLiteral("Phonebook"); }
    QString sectionDontShow() const { return VNUserKey + QStringLiteral("DontShow"); }
    QString sectionInfoBar() const { return VNUserKey + QStringLiteral("InfoBar"); }
    QString sectionCurrentSettings() const { return VNUserKey + QStringLiteral("CurrentSettings"); }
};

// Opens the databases for one piece of work. Each opener throws db::DbError.
struct MeterDatabases {
    std::function<db::Database()> openProvider;           // VNProvider.dat, read-only
    std::function<db::Database()> openProviderWritable;   // VNProvider.dat, for the billing-date fix
    std::function<db::Database()> openConnections;        // the user's connection database, read-only
    std::function<db::Database()> openConnectionsWritable;   // the same, for the online carrier updates
};

// Everything the meter takes from outside. Every pointer and opener must be set:
// the set-up refuses to start with a missing one (std::logic_error), so no step of
// the meter can be skipped by a service that was forgotten.
struct MeterContext {
    sys::Clock* clock = nullptr;
    settings::SettingsStore* settings = nullptr;
    ras::RasBackend* ras = nullptr;
    MeterDatabases databases;
    CounterValues counter;
    StartWindowValues* startWindow = nullptr;
    MeterNotices* notices = nullptr;
    RecoveryRecordWriter* recovery = nullptr;
    ReadoutSink* readout = nullptr;
    WarningChecker* warnings = nullptr;
    HourNoticeService* hourNotices = nullptr;
    ConnectionControl* control = nullptr;
    StartWindowServices* startServices = nullptr;
};

// Names of the services not set (empty when the context is complete).
QStringList missingServices(const MeterContext& ctx);
// Throws std::logic_error naming them.
void requireServices(const MeterContext& ctx);

} // namespace vantrel::meter
