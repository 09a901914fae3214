#pragma once
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

#include "meter/MeterServices.h"
#include "warnings/ConnectionWarnings.h"
#include "warnings/HourNotices.h"
#include "window/ForeignWindows.h"

namespace vantrel::sys { class Clock; class MessageBoxService; class SoundPlayer; }
namespace vantrel::settings { class SettingsStore; }

namespace vantrel::warnings {

class frmGeldPopUp;
class frmZeitwechsel;
class frmSuggestBreak;
class frmBudgetWarnung;
class frmKontingentWarnung;
struct RefilledAllowance;

// The windows of the warnings for the meter window: makes the pop-ups from the
// checker's state, notes the foreground window in their Tag and gives it back.
class WarningPopupHost : public WarningWindows {
public:
    WarningPopupHost(sys::Clock& clock, settings::SettingsStore& settings, const meter::CounterValues& counter,
                     sys::SoundPlayer* sound, window::ForeignWindows* foreign, const QString& appPath);
    ~WarningPopupHost() override;

    // The checker whose flags "Warner abschalten" clears.
    void setChecker(ConnectionWarnings* checker) { m_checker = checker; }
    std::function<void()> hangUp;                                   // "Verbindung trennen"
    // Gives a window the foreground; unset: the foreign-window layer asks for it.
    std::function<void(window::ForeignWindows::Handle)> activate;
    std::function<void(bool red, bool muted)> setPhoneIcon;
    // Messages of the rating prompt and the clock synchronisation ("Vantrel").
    void setMessages(sys::MessageBoxService* messages) { m_messages = messages; }

    void warningPopup(const meter::MeterState&, const WarningState&) override;
    void closeNoticePopups() override;
    void suggestBreak(const meter::MeterState&, const WarningState&) override;
    void budgetWarning(const meter::MeterState&, const WarningState&) override;
    void unitWarningIcon(bool red, bool muted) override;
    // frmZeitwechsel for the hour notices.
    void timeChangeNotice(const QString& hinweis, bool newDay);
    void information(const QString& text);
    void warning(const QString& text);
    // frmKontingentWarnung (MeterNotices::allowanceWarning): fills the notice from the
    // meter state, writes the meter-window labels it changes and plays its sound.
    // `refill` is the tariff row for a refill (readRefilledAllowance).
    void allowanceNotice(const QString& refillProvider, bool isTraffic, meter::MeterState& s,
                         const RefilledAllowance& refill);
    QPointer<frmKontingentWarnung> allowanceWindow;
    // The end of the recording closes the open warnings.
    void closeAll();
    // The meter window comes back from the tray: the consumption alarms go.
    void closeBudgetWarnings();

    QList<QPointer<frmGeldPopUp>> warningPopups;
    QPointer<frmZeitwechsel> hourNotice;
    QPointer<frmSuggestBreak> suggestion;
    QList<QPointer<frmBudgetWarnung>> budgetWarnings;

private:
    QString option(const char* key, const char* def) const;
    std::function<void()> restorer();

    sys::Clock& m_clock;
    settings::SettingsStore& m_settings;
    meter::CounterValues m_counter;
    sys::SoundPlayer* m_sound;
    window::ForeignWindows* m_foreign;
    QString m_appPath;
    ConnectionWarnings* m_checker = nullptr;
    sys::MessageBoxService* m_messages = nullptr;
};

} // namespace vantrel::warnings
