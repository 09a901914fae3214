#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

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

// Windows the meter opens. Everything does nothing by default; the meter window
// and the tests put their own in.
class MeterNotices {
public:
    virtual ~MeterNotices() = default;
    virtual void tariffChange(const TariffChangeNotice&) {}
    // frmHinweis / frmTipp with their tag ("Providertarif", "Rückruf", "RASVorlaufzeit").
    virtual void hint(const QString& tag, const QString& text) {}
    // frmKontingentWarnung: RefillProvider "Alla guud" = maximum fee reached, "" = free
    // time (bIsTraffic false) or free volume (true) used up.
    virtual void allowanceWarning(const QString& refillProvider, bool isTraffic) {}
    // Plain message box with the warning icon.
    virtual void warningMessage(const QString& text) {}
    // The info bar's rest bar is cleared and scaled to `maximum`.
    virtual void infoBarRestReset(int maximum) {}
};

// Step 12 of the tick: the crash-recovery record (written by a later part).
class RecoveryRecordWriter {
public:
    virtual ~RecoveryRecordWriter() = default;
    virtual void afterTick(const MeterState&, const QDateTime& now) {}
};

// Step 14 of the tick: info bar, full-screen browser and title-bar read-out.
class ReadoutSink {
public:
    virtual ~ReadoutSink() = default;
    virtual void afterTick(const MeterState&) {}
};

// Steps 13 and 17 of the tick: unit-end warning; warnings, suggestions and alarms.
class WarningChecker {
public:
    virtual ~WarningChecker() = default;
    virtual void unitEndWarning(MeterState&) {}
    virtual void checkWarnings(MeterState&) {}
};

// First-minute checks and hour notices.
class HourNoticeService {
public:
    virtual ~HourNoticeService() = default;
    virtual void runStartupChecks(MeterState&) {}
    virtual void showHourNotices(MeterState&, qint32 elapsed) {}
};

// End of a recording, keep-alive echo and the automatic hang-up by window title.
class ConnectionControl {
public:
    virtual ~ConnectionControl() = default;
    virtual void hangUpConnection(MeterState& s) { s.endRequested = true; }
    // The connection is gone: the window unloads and the recording ends.
    virtual void endRecording(MeterState& s) { s.endRequested = true; }
    virtual void sendPing() {}
    // The window watched by the automatic hang-up still shows.
    virtual bool watchedWindowVisible() { return true; }
    virtual void flashWatchedWindow(bool on) {}
};

// Billing-date routine and budget sums of the start window.
class StartWindowServices {
public:
    virtual ~StartWindowServices() = default;
    // ProviderlisteAktualisieren(True): closes the passed billing periods.
    virtual void providerlisteAktualisieren(bool recording) {}
    // DBNeuAngelegt: true when a new connection database is in place.
    virtual bool dbNeuAngelegt() { return false; }
    // BuildCategoriesDB and BuildProviderExtDB for the connection database.
    virtual void rebuildCategoryTables() {}
    // SendVNMessageApp: a command to the management program.
    virtual void sendVNMessageApp(const QString& command, const QString& parameter) {}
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
};

// Everything the meter takes from outside. Pointers to services may be null
// (then nothing happens); clock, settings and databases must be set.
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

// The service, or one that does nothing when none was given.
template <class T>
T& orDefault(T* service)
{
    static T none;
    return service ? *service : none;
}

} // namespace vantrel::meter
