#pragma once
#include "RasMonitor.h"

#include "targets/IsdnStatusReceiver.h"
#include "targets/ManualTargetChoice.h"
#include "targets/frmDialerWarnfenster.h"
#include "targets/frmFoundRNAConn.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class Clock; class MessageBoxService; }
namespace vantrel::ras { class RasBackend; }
namespace vantrel::window { class ForeignWindows; }

namespace vantrel::counter {

struct CounterState;

// The target questions and notices of the running counter: the dial-up target
// dialog, the ISDN target dialog, the manual target dialog, the dialer warning and
// the found-connection notice, filled from the tariff database. The dialogs are the
// real forms; tests answer them on screen.
class TargetDialogs {
public:
    TargetDialogs(CounterState& state, settings::SettingsStore& settings, sys::MessageBoxService& messages,
                  ras::RasBackend& ras, sys::Clock& clock);
    ~TargetDialogs();

    // Tariffs of the user's country from VNProvider.dat, in the order returned;
    // empty when the database cannot be read.
    QStringList countryTariffs() const;
    // Tariffs whose dial-in number is the given one (Providereinwähldaten).
    QStringList dialInTariffs(const QString& number) const;
    // The number the target dialog checks for an entry: the pseudo entry of the
    // provider software dials its fixed number.
    QString entryNumber(const QString& target) const;

    // frmSetRasZoneNeu, modal; hangUp is its "Trennen".
    void askRasTarget(const QString& name, const QString& info, std::function<void()> hangUp);
    // frmSetISDNZone, modal; on Record `target` is the name typed.
    targets::IsdnTargetAnswer askIsdnTarget(const QString& number, const QString& helpText, QString& target);
    // frmVerbNeu, modal; "Starten" calls startNewConn with the choice.
    void askManualTarget(std::function<void(const targets::ManualTargetChoice&)> startNewConn);

    // frmDialerWarnfenster without waiting; onClosed runs when it closes. A window
    // that is open already is raised instead of a second one.
    void showDialerWarning(const QString& number, std::function<void()> onClosed);
    // The open warning (nullptr when none is shown).
    targets::frmDialerWarnfenster* dialerWarning() const { return m_dialer && m_dialer->isVisible() ? m_dialer : nullptr; }
    // The two web addresses of the warning (build settings).
    static targets::frmDialerWarnfenster::Addresses dialerAddresses();

    void showFoundConnection(const FoundConnectionNotice& notice);
    void closeFoundConnection();
    targets::frmFoundRNAConn* foundConnection() const { return m_found && m_found->isVisible() ? m_found : nullptr; }

    // The counter ends: the notices go.
    void closeAll();

private:
    CounterState& m_state;
    settings::SettingsStore& m_settings;
    sys::MessageBoxService& m_messages;
    ras::RasBackend& m_ras;
    sys::Clock& m_clock;
    QPointer<targets::frmDialerWarnfenster> m_dialer;
    QPointer<targets::frmFoundRNAConn> m_found;
    std::unique_ptr<window::ForeignWindows> m_foreign;   // made at the first notice
};

} // namespace vantrel::counter
