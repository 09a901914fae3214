#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

#include "meter/MeterServices.h"
#include "meter/MeterState.h"

namespace vantrel::sys { class Clock; }
namespace vantrel::settings { class SettingsStore; }

namespace vantrel::warnings {

class ConnectionWarnings;

// Windows and neighbouring services the hour notices and first-minute checks use.
// WarningPopupHost implements them; the online services it reaches through the
// counter's OnlineServices.
class HourNoticeWindows {
public:
    virtual ~HourNoticeWindows() = default;
    // frmZeitwechsel: at a new hour (newDay false) or at midnight.
    virtual void timeChangeNotice(const QString& hinweis, bool newDay) = 0;
    virtual void infoBarRestReset(int maximum) = 0;
    virtual bool isOnline() = 0;
    // frmSynchronizeTime.SynchronizeNow; returns false when the time client cannot run
    // at all (the old "control not registered").
    virtual bool synchronizeNow(bool manual) = 0;
    // frmTarifupdate.CheckforNewVersion with fUpdateCheckManually False.
    virtual void checkForNewVersion() = 0;
    // frmProviderBewerten already open: it gets the focus.
    virtual bool ratingWindowOpen() = 0;
    struct RatingRequest {
        QString sProviderToRate, sProviderToRate2;
        bool fProviderKommentarBerechtigung = false, fProviderKommentarBerechtigung2 = false;
        bool fManuellAusgefuehrt = false;
    };
    virtual void showRating(const RatingRequest&) = 0;
    virtual void information(const QString& text) = 0;
    virtual void warning(const QString& text) = 0;
};

// Tariffs of the recent connections, most used first, and whether a tariff may be rated.
class RatingData {
public:
    virtual ~RatingData() = default;
    struct Row { QString provider; int count = 0; };
    // Rows of `Verbindungen` ending after `since`, grouped by tariff.
    virtual std::vector<Row> recentTariffs(const QDate& since) = 0;
    // A delivered tariff (no SelbstAngelegtDatum).
    virtual bool ratable(const QString& provider) = 0;
};

// ShowHourNotices, RunStartupChecks and AskProviderRating of the meter window.
class HourNotices : public meter::HourNoticeService {
public:
    HourNotices(const sys::Clock& clock, settings::SettingsStore& settings, const meter::CounterValues& counter,
                HourNoticeWindows* windows, ConnectionWarnings* warnings, meter::StartWindowServices* startServices,
                meter::StartWindowValues* startWindow, RatingData* rating);

    // Read at the set-up: Hourchange, Daychange.
    void setNoticeOptions(bool hourChange, bool dayChange)
    {
        m_hourChange = hourChange;
        m_dayChange = dayChange;
    }
    bool fManualTimeSynchronization = false;

    void showHourNotices(meter::MeterState& s, qint32 elapsed) override;
    void runStartupChecks(meter::MeterState& s) override;
    void askProviderRating(meter::MeterState& s, bool manual);

private:
    void newBillingPeriod(meter::MeterState& s);
    QString todayText() const;
    QString option(const char* key, const char* def) const;

    const sys::Clock& m_clock;
    settings::SettingsStore& m_settings;
    meter::CounterValues m_counter;
    HourNoticeWindows* m_windows;
    ConnectionWarnings* m_warnings;
    meter::StartWindowServices* m_startServices;
    meter::StartWindowValues* m_startWindow;
    RatingData* m_rating;
    int m_hourGuard = -1;
    bool m_hourChange = true, m_dayChange = true;
};

} // namespace vantrel::warnings
