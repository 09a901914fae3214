/*
 * Declares the adapter through which the clock synchronisation reaches the counter. It is handed
 * over as an online::ClockSyncPort, so the synchronisation needs no knowledge of the counter's
 * state, settings or windows; the overrides work with what the constructor received.
 */
#pragma once
#include "online/ClockSync.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace vantrel::sys { class MessageBoxService; class Clock; }
namespace vantrel::settings { class SettingsStore; }
namespace vantrel::meter { struct MeterState; }

namespace vantrel::counter {

// The counter's side of the clock synchronisation: boxes through the message-box
// service, the notices, the recording's start moved with the clock.
class CounterClockPort : public online::ClockSyncPort {
public:
    CounterClockPort(sys::MessageBoxService& boxes, sys::Clock& clock, settings::SettingsStore& settings,
                     meter::MeterState& state, QString userKey, int bLand, std::function<QWidget*()> meterWindow);
    void critical(const QString& text) override;
    void warning(const QString& text) override;
    void information(const QString& text) override;
    void notAllowed(const QString& text) override;
    void logFailed(const QString& text) override;
    void correctionNotice(const QString& heading, const QString& text) override;
    void moveConnectionStart(qint64 seconds) override;
    void setLastTime() override;

private:
    // Held by reference, like the clock, settings and meter state below: the caller owns all four,
    // and they must outlive this port.
    sys::MessageBoxService& m_boxes;
    sys::Clock& m_clock;
    settings::SettingsStore& m_settings;
    meter::MeterState& m_state;
    QString m_userKey;
    int m_bLand;
    // A function instead of a widget pointer, so no particular window is stored here.
    std::function<QWidget*()> m_meterWindow;
};

} // namespace vantrel::counter
