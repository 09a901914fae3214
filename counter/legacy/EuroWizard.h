#pragma once
#include <memory>

#include "conndb/VersionLadder.h"

class QWidget;

namespace vantrel::sys { class MessageBoxService; }

namespace vantrel::legacy {

class EuroConverter;

// How the Euro conversion is put to the user. Cancelled when he abandoned it; an error of
// the conversion reaches the caller's handler.
class EuroWizard {
public:
    virtual ~EuroWizard() = default;
    virtual conndb::EuroConversionOutcome run(EuroConverter& converter, int country) = 0;
};

// The wizard's window, frmEuroKonvertierung; its questions go through the message service.
class WindowEuroWizard : public EuroWizard {
public:
    WindowEuroWizard(sys::MessageBoxService& boxes, QWidget* owner) : m_boxes(boxes), m_owner(owner) {}
    conndb::EuroConversionOutcome run(EuroConverter& converter, int country) override;

private:
    sys::MessageBoxService& m_boxes;
    QWidget* m_owner;
};

// A counter without a person: no window, the wizard's pages as questions of the message
// service (so its answers drive them and nothing waits). Introduction and confirmation are
// OK/Cancel; a Cancel asks the wizard's "Möchten Sie wirklich abbrechen?", whose "Nein" goes
// on as "Weiter" / "Umrechnen" would. The currency is the wizard's default for the country;
// a backup is always made; the result is told as information.
class MessageEuroWizard : public EuroWizard {
public:
    explicit MessageEuroWizard(sys::MessageBoxService& boxes) : m_boxes(boxes) {}
    conndb::EuroConversionOutcome run(EuroConverter& converter, int country) override;

private:
    sys::MessageBoxService& m_boxes;
};

// The message-service form when nobody sits at the program, else the window.
std::unique_ptr<EuroWizard> makeEuroWizard(sys::MessageBoxService& boxes, bool unattended, QWidget* owner);

} // namespace vantrel::legacy
