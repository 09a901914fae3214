#pragma once
#include "online/UpdateCheck.h"
#include "online/frmTarifupdate.h"

#include "db/Database.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace vantrel::sys { class MessageBoxService; class Clock; }
namespace vantrel::meter { struct MeterState; }
namespace vantrel::settings { class SettingsStore; }

namespace vantrel::counter {

// What the update port takes from the recording; every member is set by the caller.
struct UpdateServices {
    std::function<bool()> online;                         // another dial-up connection is active
    std::function<db::Database()> openProvider;           // VNProvider.dat, writable
    std::function<db::Database()> openConnections;        // the user's connection database, writable
    std::function<bool(const QString&)> isProviderUsed;   // a connection target has the tariff
    std::function<void()> raiseInfoBar;                   // the info bar on top again when it wants to be
};

// The counter's side of the update check and the update window: messages through the
// message-box service, the new-version notice, the meter's LastTime after each
// blocking message, the databases the jobs are applied to.
class CounterUpdatePort : public online::UpdateCheckPort, public online::UpdateApplyPort {
public:
    CounterUpdatePort(sys::MessageBoxService& boxes, sys::Clock& clock, settings::SettingsStore& settings,
                      meter::MeterState& state, QString userKey, int bLand, UpdateServices services, QWidget* parent);
    ~CounterUpdatePort() override;
    bool connectionAvailable() override;
    bool dialUpWatched() override;
    QString currentTargetName() override;
    void critical(const QString& text) override;
    void errorNotice(const QString& text) override;
    void doneNotice(const QString& text) override;
    void newVersion(const QString& version, const QString& webPage) override;
    void setLastTime() override;
    std::optional<QDate> readDataStand() override;
    void writeDataStand(const QDate& day) override;
    void jobsFound(const online::UpdateDownloads& downloads) override;

    db::Database openProviderForUpdate() override;
    db::Database openConnectionsForUpdate() override;
    bool isProviderUsed(const QString& tariffName) override;
    int countryCode() override;
    void jobFailed(const QString& text) override;
    void raiseInfoBar() override;

    online::frmTarifupdate* updateWindow() const { return m_window; }

private:
    sys::MessageBoxService& m_boxes;
    sys::Clock& m_clock;
    settings::SettingsStore& m_settings;
    meter::MeterState& m_state;
    QString m_userKey;
    int m_bLand;
    UpdateServices m_services;
    QPointer<QWidget> m_parent;
    QPointer<online::frmTarifupdate> m_window;
};

} // namespace vantrel::counter
