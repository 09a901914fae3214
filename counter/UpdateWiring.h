#pragma once
#include "online/UpdateCheck.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace vantrel::sys { class MessageBoxService; class Clock; }
namespace vantrel::meter { struct MeterState; }

namespace vantrel::counter {

// The counter's side of the update check: messages through the message-box service,
// the new-version notice, the meter's LastTime after each blocking message.
class CounterUpdatePort : public online::UpdateCheckPort {
public:
    CounterUpdatePort(sys::MessageBoxService& boxes, sys::Clock& clock, meter::MeterState& state, std::function<bool()> online,
                      QWidget* parent);
    bool connectionAvailable() override;
    bool dialUpWatched() override;
    QString currentTargetName() override;
    void critical(const QString& text) override;
    void errorNotice(const QString& text) override;
    void doneNotice(const QString& text) override;
    void newVersion(const QString& version, const QString& webPage) override;
    void setLastTime() override;

private:
    sys::MessageBoxService& m_boxes;
    sys::Clock& m_clock;
    meter::MeterState& m_state;
    std::function<bool()> m_online;
    QPointer<QWidget> m_parent;
};

} // namespace vantrel::counter
